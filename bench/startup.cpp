// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first frame: the window, the game object with its whole
// world built, textures, meshes and sounds loaded, and the first frame
// drawn and presented by the OpenGL device. Run it under X. Reports the
// median, its ratio to the 0.0167 s step budget, and the largest resident
// set the process reached.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "fullload.h"
#include "windowed.h"

namespace {

void StartToFirstFrame(benchmark::State& state)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    std::vector<double> starts;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        auto game = std::make_unique<GAMEHARNESS>(HARNESSOPTIONS{.window = true});
        if (SkippedWithoutDevice(state))
            break;
        while (game->frames == 0 && game->Pass(STEP_SECONDS)) {
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        starts.push_back(seconds);
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
    double median = Median(starts);
    state.counters["median_start_s"] = median;
    state.counters["budget_ratio"] = median / STEP_SECONDS;
    state.counters["peak_resident_mb"] = double(PeakResidentBytes()) / (1 << 20);
}

}  // namespace

BENCHMARK(StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) { return RunWithTheGamesHeap(argc, argv); }
