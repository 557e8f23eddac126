// SPDX-License-Identifier: GPL-3.0-or-later
// For the benchmarks that draw in a real window. Apart from the world they
// measure (fullload.h), which a test shares and so cannot name the benchmark
// library.
#pragma once

#include <benchmark/benchmark.h>
#include <malloc.h>

#include "render/renderer.h"

// True, with the benchmark marked as skipped, when the harness could make no
// OpenGL device.
inline bool SkippedWithoutDevice(benchmark::State& state)
{
    if (g_Renderer->HasDevice())
        return false;
    state.SkipWithError("no OpenGL device: run under X");
    return true;
}

// The main of a benchmark that reports the resident set: the heap policy the
// game's own main sets first, so that what is measured is the game's.
inline int RunWithTheGamesHeap(int argc, char** argv)
{
    mallopt(M_ARENA_MAX, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
