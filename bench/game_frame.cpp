// SPDX-License-Identifier: GPL-3.0-or-later
// One frame of the real game at full load (see fullload.h), drawn by the
// OpenGL device in a real window: the view applied, the scene, sprites and
// texts drawn and presented, at each graphics quality (0 auto, 1 low, 2
// medium, 3 high). Run it under Xvfb with a 1024 x 768 screen (xvfb-run -s
// "-screen 0 1024x768x24") for Mesa's software renderer at the game's own
// size. Reports the median frame, its ratio to the 0.0167 s step budget and
// the size really drawn. With ORB_FRAME_FOLDER set, it writes the first
// frame at each quality there (game_frame_<quality>.png), so two builds'
// pictures can be compared.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "fullload.h"
#include "windowed.h"

namespace {

void FullLoadFrame(benchmark::State& state)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    if (SkippedWithoutDevice(state))
        return;
    SetGraphicsQuality(QUALITY(state.range(0)));
    FULLLOAD world(game);
    const GFXIMAGE& frame = game.CaptureFrame();
    if (const char* folder = std::getenv("ORB_FRAME_FOLDER")) {
        std::string path = std::string(folder) + "/game_frame_" + std::to_string(state.range(0)) + ".png";
        SaveImagePng(frame, path.c_str());
    }
    state.counters["drawn_width"] = frame.width;
    state.counters["drawn_height"] = frame.height;
    std::vector<double> frames;
    for (auto _ : state) {
        world.Refill();
        FULLLOAD::BeforeStep();
        FULLLOAD::Step();
        auto start = std::chrono::steady_clock::now();
        g_Renderer->ApplyView();
        g_Renderer->DrawFrame();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds);
        DestroyPass();
    }
    double median = Median(frames);
    state.counters["median_frame_ms"] = median * 1000;
    state.counters["budget_ratio"] = median / STEP_SECONDS;
    state.counters["objects_drawn"] = g_Renderer->objectsDrawn;
}

}  // namespace

BENCHMARK(FullLoadFrame)
    ->ArgName("quality")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(5.0);

BENCHMARK_MAIN();
