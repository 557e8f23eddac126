// SPDX-License-Identifier: GPL-3.0-or-later
// One fixed step of the real game at full load (see fullload.h): the object
// pass, the game's update and the physics step. Reports the median step,
// its ratio to the 0.0167 s step budget, and the heap allocations a step
// makes once play has settled (registry and particle list nodes only, by
// design), counted by a replaced operator new.
#include <benchmark/benchmark.h>

#include <chrono>

#include "fullload.h"
#include "support/allocation_counter.h"

namespace {

void FullLoadStep(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    FULLLOAD world(game);
    std::vector<double> steps;
    int64_t allocations = 0, mostInOneStep = 0, inFlight = 0;
    for (auto _ : state) {
        world.Refill();
        FULLLOAD::BeforeStep();
        int64_t before = AllocationCounts().allocations;
        auto start = std::chrono::steady_clock::now();
        FULLLOAD::Step();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        int64_t made = AllocationCounts().allocations - before;
        state.SetIterationTime(seconds);
        steps.push_back(seconds);
        allocations += made;
        mostInOneStep = std::max(mostInOneStep, made);
        inFlight += FULLLOAD::ProjectilesInFlight();
        DestroyPass();
    }
    double median = Median(steps);
    double count = double(std::max<size_t>(steps.size(), 1));
    state.counters["median_step_ms"] = median * 1000;
    state.counters["budget_ratio"] = median / STEP_SECONDS;
    state.counters["allocs_per_step"] = double(allocations) / count;
    state.counters["allocs_most"] = double(mostInOneStep);
    state.counters["shots_in_flight"] = double(inFlight) / count;
}

}  // namespace

BENCHMARK(FullLoadStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

BENCHMARK_MAIN();
