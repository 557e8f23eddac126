// SPDX-License-Identifier: GPL-3.0-or-later
// The largest resident set of the game: started in a real window with the
// OpenGL device, then a minute of autopilot play with every frame drawn.
// Run it under X. Reports the peak against the 200 MB target and, as every
// benchmark here does, the time of a whole pass (step and frame) against
// the 0.0167 s step budget.
#include <benchmark/benchmark.h>

#include <chrono>

#include "fullload.h"
#include "windowed.h"

namespace {

constexpr int64_t PLAY_STEPS = 3600;
constexpr double TARGET_BYTES = 200.0 * (1 << 20);

void PeakMemory(benchmark::State& state)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    for (auto _ : state) {
        GAMEHARNESS game({.window = true});
        if (SkippedWithoutDevice(state))
            break;
        AUTOPILOT pilot(game);
        std::vector<double> passes;
        while (game.steps < PLAY_STEPS) {
            auto start = std::chrono::steady_clock::now();
            if (!pilot.Pass())
                break;
            passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        double median = Median(passes);
        state.SetIterationTime(median);
        state.counters["median_pass_ms"] = median * 1000;
        state.counters["budget_ratio"] = median / STEP_SECONDS;
    }
    double peak = double(PeakResidentBytes());
    state.counters["peak_resident_mb"] = peak / (1 << 20);
    state.counters["target_ratio"] = peak / TARGET_BYTES;
}

}  // namespace

BENCHMARK(PeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return RunWithTheGamesHeap(argc, argv); }
