// SPDX-License-Identifier: GPL-3.0-or-later
// A game whose terrain mesh is missing: the ship, stations and pods load,
// but there is no ground, so every wave is placed by the fallback and falls
// through the play plane. The autopilot plays a minute of it, starting games
// and placing waves. Reports the slowest step (a pass of one step: the
// game's update, the physics and the recorded frame), the median, and the
// slowest step's ratio to the 0.0167 s step budget.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "fullload.h"

namespace {

// The game folder's meshes and their textures, all but the terrain's folder.
void LinkMeshesButTheTerrain()
{
    namespace fs = std::filesystem;
    fs::create_directory("x");
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(ORB_GAME_DIR) / "x"))
        if (entry.path().filename() != "hood")
            fs::create_symlink(entry.path(), fs::path("x") / entry.path().filename());
}

void NoTerrainStep(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR, "x");
    LinkMeshesButTheTerrain();
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    std::vector<double> steps;
    for (auto _ : state) {
        pilot.Drive();
        auto start = std::chrono::steady_clock::now();
        game.Pass(STEP_SECONDS);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
    }
    double slowest = steps.empty() ? 0 : *std::max_element(steps.begin(), steps.end());
    state.counters["slowest_step_ms"] = slowest * 1000;
    state.counters["median_step_ms"] = Median(steps) * 1000;
    state.counters["budget_ratio"] = slowest / STEP_SECONDS;
    state.counters["games"] = double(pilot.log.gamesStarted);
}

}  // namespace

// A minute of play at 60 steps a second.
BENCHMARK(NoTerrainStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3600);

BENCHMARK_MAIN();
