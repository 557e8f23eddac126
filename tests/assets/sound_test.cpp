// SPDX-License-Identifier: GPL-3.0-or-later
// The sounds fit their roles: loops repeat without a click, explosions of the
// three sizes differ, one-shots start and end in silence.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "assets/asset_support.h"
#include "game/world.h"

namespace {

Sound Load(const char* file)
{
    Sound s;
    EXPECT_TRUE(LoadSound(file, s)) << file;
    return s;
}

double Rms(const std::vector<int16_t>& v, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count; ++i) {
        sum += double(v[i]) * v[i];
    }
    return std::sqrt(sum / count);
}

TEST(Sounds, LoopsJoinTheirStartWithoutAJump)
{
    for (const char* file :
         {"snd/thrustlp.wav", "snd/mislerun.wav", "snd/static.wav", "snd/fliklite.wav", "snd/wind.wav"}) {
        SCOPED_TRACE(file);
        Sound s = Load(file);
        ASSERT_EQ(s.channels, 1);
        const std::vector<int16_t>& v = s.samples;
        const size_t n = v.size();
        // The curvature at a sample: a click shows as a second difference far
        // beyond what the sound has elsewhere.
        auto bend = [&](size_t i) { return std::fabs(double(v[(i + 1) % n]) - 2.0 * v[i] + v[(i + n - 1) % n]); };
        double sum = 0;
        for (size_t i = 1; i + 1 < n; ++i) {
            sum += bend(i) * bend(i);
        }
        double rms = std::sqrt(sum / (n - 2));
        EXPECT_LE(bend(n - 1), 4 * rms + 2) << "the wrap from the last sample to the first jumps";
        EXPECT_LE(bend(0), 4 * rms + 2) << "the wrap from the last sample to the first jumps";
        // Nor does the level change across the seam.
        size_t window = s.rate / 50;
        double end = Rms(v, n - window, window), start = Rms(v, 0, window);
        EXPECT_LT(std::max(end, start) / std::min(end, start), 2.0);
    }
}

// How long a sound stays loud: the time of the last 20 ms window within
// 20 dB of the loudest one.
double LoudSeconds(const Sound& s)
{
    size_t window = s.rate / 50;
    double loudest = 0;
    for (size_t i = 0; i + window <= s.samples.size(); i += window) {
        loudest = std::max(loudest, Rms(s.samples, i, window));
    }
    double last = 0;
    for (size_t i = 0; i + window <= s.samples.size(); i += window) {
        if (Rms(s.samples, i, window) > loudest * 0.1) {
            last = double(i + window) / s.rate;
        }
    }
    return last;
}

// Zero crossings a second over the first half second: lower for deeper sounds.
double Brightness(const Sound& s)
{
    size_t n = std::min<size_t>(s.samples.size(), s.rate / 2);
    int crossings = 0;
    for (size_t i = 1; i < n; ++i) {
        crossings += (s.samples[i - 1] < 0) != (s.samples[i] < 0);
    }
    return crossings / (double(n) / s.rate);
}

TEST(Sounds, ExplosionsOfTheThreeSizesDiffer)
{
    const char* sizes[3][3] = {{"snd/explomini1.wav", "snd/explomini2.wav", "snd/explomini3.wav"},
                               {"snd/explomedi1.wav", "snd/explomedi2.wav", "snd/explomedi3.wav"},
                               {"snd/explolrg1.wav", "snd/explolrg2.wav", "snd/explolrg3.wav"}};
    double length[3] = {}, bright[3] = {};
    for (int k = 0; k < 3; ++k) {
        for (const char* file : sizes[k]) {
            Sound s = Load(file);
            length[k] += LoudSeconds(s) / 3;
            bright[k] += Brightness(s) / 3;
        }
    }
    EXPECT_LT(length[0] * 1.5, length[1]);
    EXPECT_LT(length[1] * 1.5, length[2]);
    EXPECT_GT(bright[0], bright[1] * 1.2);
    EXPECT_GT(bright[1], bright[2] * 1.1);
}

TEST(Sounds, OneShotsStartAndEndInSilence)
{
    for (const char* file : PRELOADED_SOUNDS) {
        std::string name = file;
        if (name == "snd/thrustlp.wav" || name == "snd/mislerun.wav" || name == "snd/static.wav" ||
            name == "snd/fliklite.wav") {
            continue;
        }
        SCOPED_TRACE(file);
        Sound s = Load(file);
        EXPECT_LT(std::abs(int(s.samples.front())), 300);
        EXPECT_LT(std::abs(int(s.samples.back())), 300);
    }
}

} // namespace
