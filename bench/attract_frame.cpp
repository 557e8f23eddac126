// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of the attract screen, the screen a player who starts the game
// and leaves it sees: the terrain under the slowly moving camera, the title
// and the high-score table, drawn by the OpenGL device in a real window.
// Run it under Xvfb with a 1024 x 768 screen (xvfb-run -s "-screen 0
// 1024x768x24") and LP_NUM_THREADS=4, pinned to four cores. Reports the
// median frame and the median CPU time a frame takes over all the process's
// threads, Mesa's rasteriser threads included: at 60 frames a second, 1 ms of
// CPU a frame is 3.6 CPU seconds a minute.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

#include "fullload.h"
#include "windowed.h"

namespace {

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void AttractFrame(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    if (SkippedWithoutDevice(state))
        return;
    // The camera settles and the table shows.
    game.Run(120);
    std::vector<double> frames, cpu;
    for (auto _ : state) {
        FULLLOAD::BeforeStep();
        FULLLOAD::Step();
        auto start = std::chrono::steady_clock::now();
        double cpuStart = ProcessCpuSeconds();
        g_Renderer->ApplyView();
        // The present waits for the rasteriser threads to finish the frame.
        g_Renderer->DrawFrame();
        cpu.push_back(ProcessCpuSeconds() - cpuStart);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        DestroyPass();
    }
    state.counters["median_frame_ms"] = Median(frames) * 1000;
    state.counters["median_cpu_ms"] = Median(cpu) * 1000;
    state.counters["cpu_s_a_minute_at_60"] = Median(cpu) * 3600;
}

}  // namespace

BENCHMARK(AttractFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

BENCHMARK_MAIN();
