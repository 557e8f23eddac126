// SPDX-License-Identifier: GPL-3.0-or-later
// The loudest the mix gets: a minute of autopilot play (shots, bombs,
// stations and the ship blowing up) at the real pace, heard through SDL's
// disk audio driver, with no window. Reports the largest sample of the
// recording, its level below full scale, how many samples reached full
// scale (clipped), and the share of its half seconds that were silent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "fullload.h"

namespace {

constexpr int64_t PLAY_STEPS = 3600;

// A half second whose loudest sample stays under this (-50 dBFS) is silent.
constexpr int SILENT_BELOW = 104;

struct MIXPEAK {
    int peak = 0;
    int64_t fullScale = 0;
    int64_t samples = 0;
    int64_t halfSeconds = 0;
    int64_t silentHalfSeconds = 0;
};

MIXPEAK ReadPeak(const std::string& path)
{
    MIXPEAK result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return result;
    int16_t block[4096];
    size_t count;
    // Two channels of samples a frame.
    const int64_t halfSecond = AUDIO_FREQUENCY;
    int windowPeak = 0;
    while ((count = std::fread(block, sizeof block[0], std::size(block), file)) > 0) {
        for (size_t i = 0; i < count; ++i) {
            int magnitude = std::abs(int(block[i]));
            result.peak = std::max(result.peak, magnitude);
            result.fullScale += magnitude >= 32767;
            windowPeak = std::max(windowPeak, magnitude);
            if ((result.samples + int64_t(i) + 1) % halfSecond == 0) {
                ++result.halfSeconds;
                result.silentHalfSeconds += windowPeak < SILENT_BELOW;
                windowPeak = 0;
            }
        }
        result.samples += int64_t(count);
    }
    std::fclose(file);
    return result;
}

void MixPeak(benchmark::State& state)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    std::string recording = folder.path + "/heard.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", recording.c_str(), 1);
    AUTOPILOTLOG log;
    for (auto _ : state) {
        auto game = std::make_unique<GAMEHARNESS>();
        AUTOPILOT pilot(*game);
        // The device plays in real time, so the steps keep its pace: sounds
        // overlap as they would for a player.
        auto start = std::chrono::steady_clock::now();
        while (game->steps < PLAY_STEPS && pilot.Pass())
            std::this_thread::sleep_until(start + std::chrono::duration<double>(double(game->steps) * STEP_SECONDS));
        log = pilot.log;
        game.reset();  // closes the device, so the recording is complete
    }
    MIXPEAK mix = ReadPeak(recording);
    state.counters["peak_sample"] = mix.peak;
    state.counters["peak_dbfs"] = mix.peak > 0 ? 20 * std::log10(mix.peak / 32767.0) : -1000;
    state.counters["full_scale_samples"] = double(mix.fullScale);
    state.counters["seconds_heard"] = double(mix.samples) / 2 / AUDIO_FREQUENCY;
    state.counters["silent_half_second_share"] =
        mix.halfSeconds > 0 ? double(mix.silentHalfSeconds) / double(mix.halfSeconds) : 0;
    state.counters["bombs"] = double(log.bombs + log.clusterBombs);
    state.counters["shots"] = double(log.shots);
}

}  // namespace

BENCHMARK(MixPeak)->Unit(benchmark::kSecond)->Iterations(1);

BENCHMARK_MAIN();
