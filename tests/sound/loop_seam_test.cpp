// SPDX-License-Identifier: GPL-3.0-or-later
// The game's looped sounds as the mixer plays them round and round: where a
// loop's end meets its start again, neither the value nor the slope jumps
// more than anywhere inside the loop.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include <SDL.h>

#include "soundfixture.h"

namespace {

using LoopSeam = SoundTest;

// Every sound the game starts looped.
constexpr const char* LOOPED_SOUNDS[] = {"snd/thrustlp.wav", "snd/mislerun.wav", "snd/static.wav",
                                         "snd/fliklite.wav"};

// The largest step and the largest bend (second difference) between
// neighbouring samples of a channel.
struct ROUGHNESS {
    double step = 0;
    double bend = 0;
};

template <typename SAMPLEAT>
ROUGHNESS Roughness(size_t count, SAMPLEAT at)
{
    ROUGHNESS r;
    for (size_t i = 1; i + 1 < count; ++i) {
        double previous = at(i - 1), here = at(i), next = at(i + 1);
        r.step = std::max(r.step, std::fabs(next - here));
        r.bend = std::max(r.bend, std::fabs(next - 2 * here + previous));
    }
    return r;
}

}  // namespace

TEST_F(LoopSeam, EveryLoopedSoundJoinsItsEndToItsStartWithoutATick)
{
    for (const char* name : LOOPED_SOUNDS) {
        SCOPED_TRACE(name);
        std::filesystem::copy_file(std::filesystem::path(ORB_GAME_DIR) / name, name,
                                   std::filesystem::copy_options::overwrite_existing);
        SDL_AudioSpec format;
        Uint8* data = nullptr;
        Uint32 bytes = 0;
        ASSERT_NE(SDL_LoadWAV(name, &format, &data, &bytes), nullptr) << SDL_GetError();
        ASSERT_EQ(format.channels, 1);
        std::vector<int16_t> loop(bytes / 2);
        std::memcpy(loop.data(), data, loop.size() * 2);
        SDL_FreeWAV(data);
        // Inside the loop only: the wrap is what is under test.
        ROUGHNESS inside = Roughness(loop.size(), [&](size_t i) { return loop[i] * double(AUDIO_HEADROOM); });

        CreateSoundManager();
        g_SoundManager->StartLoopedSound(name);
        // Two seams and a little of the loop's third round.
        size_t wanted = 2 * loop.size() + loop.size() / 4;
        EXPECT_TRUE(PlayUntil([&](const std::vector<HEARDFRAME>& f) {
            auto first = std::find_if(f.begin(), f.end(), Sounding);
            return size_t(f.end() - first) > wanted;
        }));
        std::vector<HEARDFRAME> heard = HeardStream();
        ASSERT_GT(heard.size(), 2 * loop.size()) << "fewer than two seams were heard";
        ROUGHNESS mixed = Roughness(heard.size(), [&](size_t i) { return double(heard[i].left); });
        // The mixer rounds each sample after its gain.
        EXPECT_LE(mixed.step, inside.step + 2);
        EXPECT_LE(mixed.bend, inside.bend + 4);
    }
}
