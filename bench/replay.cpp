// SPDX-License-Identifier: GPL-3.0-or-later
// The replays: the size a minute of play takes on disk, autopiloted and
// with random input, and what recording costs a step (the input copied,
// coded later, and a world hash every 60 steps), against the 0.0167 s step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "fullload.h"
#include "game/replay.h"
#include "game/state.h"
#include "math/pcg32.h"
#include "support/autopilot.h"

namespace {

constexpr int64_t MINUTE = 60 * 60;
constexpr int64_t MINUTES = 5;

// The replay folder's one file, once the harness has kept the game.
double KilobytesPerMinute()
{
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder())) {
        REPLAY replay;
        std::string message;
        if (LoadReplay(entry.path().c_str(), replay, message))
            return double(std::filesystem::file_size(entry.path())) / 1024 / (double(replay.Steps()) / MINUTE);
    }
    return 0;
}

void AutopilotReplaySize(benchmark::State& state)
{
    WithoutAudioDevice();
    double size = 0;
    for (auto _ : state) {
        GAMEFOLDER folder(ORB_GAME_DIR);
        {
            GAMEHARNESS game;
            AUTOPILOT pilot(game);
            while (g_GameOver)
                pilot.Pass();
            pilot.Play(MINUTES * MINUTE);
        }
        size = KilobytesPerMinute();
    }
    state.counters["KB_per_minute"] = size;
}

// Thrust, turns and clicks drawn anew every few steps, as a restless hand.
void RandomInputReplaySize(benchmark::State& state)
{
    WithoutAudioDevice();
    double size = 0;
    for (auto _ : state) {
        GAMEFOLDER folder(ORB_GAME_DIR);
        {
            GAMEHARNESS game;
            PCG32 draw(5);
            game.SetButtons(1);
            game.Run(2);
            for (int64_t s = 0; s < MINUTES * MINUTE; s += 4) {
                game.SetButtons((draw.Next() % 3 ? 2 : 0) | (draw.Next() % 8 == 0 ? 1 : 0));
                game.SetMotion(float(int(draw.Next() % 31) - 15), 0);
                game.Run(4);
                // A game that ends starts again at the next click.
            }
        }
        size = KilobytesPerMinute();
    }
    state.counters["KB_per_minute"] = size;
}

void RecordingCostPerStep(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    while (g_GameOver)
        pilot.Pass();
    pilot.Play(10 * 60);
    std::vector<double> steps;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        StepInputBegins();
        StepInputRead();
        StepInputEnds();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
    }
    double mean = 0;
    for (double s : steps)
        mean += s;
    mean /= double(std::max<size_t>(steps.size(), 1));
    state.counters["mean_us"] = mean * 1e6;
    state.counters["budget_ratio"] = mean / STEP_SECONDS;
}

}  // namespace

BENCHMARK(AutopilotReplaySize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RandomInputReplaySize)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RecordingCostPerStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(60000);

BENCHMARK_MAIN();
