// For the benchmarks that draw in a real window. Apart from the world they
// measure (fullload.h), which a test shares and so cannot name the benchmark
// library.
#pragma once

#include <benchmark/benchmark.h>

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
