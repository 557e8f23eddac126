// SPDX-License-Identifier: GPL-3.0-or-later
#include <filesystem>
#include <string>

#include "soundfixture.h"

namespace {

using SoundManager = SoundTest;

constexpr const char* HUM = "snd/hum.wav";      // 50 ms, played looped
constexpr const char* CLICK = "snd/click.wav";  // 1.5 ms, long over by the first question

}  // namespace

TEST_F(SoundManager, TwoStartsOfOneNameAreSeparateInstances)
{
    WriteWave(HUM, 2205);
    CreateSoundManager();
    SOUNDHANDLE first = g_SoundManager->StartLoopedSound(HUM);
    SOUNDHANDLE second = g_SoundManager->StartLoopedSound(HUM);
    EXPECT_NE(first, NO_SOUND);
    EXPECT_NE(first, second);
    EXPECT_EQ(g_SoundManager->soundCache.size(), 1u);

    g_SoundManager->StopSound(first);
    PlayFor(0.3);  // past the start grace, so the device itself is asked
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(first));
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(second));
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 1u);
}

TEST_F(SoundManager, ANameDifferingInCaseUsesTheCachedFile)
{
    WriteWave(HUM, 2205);
    CreateSoundManager();
    g_SoundManager->PreloadSound(HUM);
    std::filesystem::remove(HUM);  // from here on only the cache can play it
    g_SoundManager->PreloadSound("SND/HUM.WAV");
    SOUNDHANDLE sound = g_SoundManager->StartLoopedSound("Snd/Hum.Wav");
    PlayFor(0.3);
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(sound));
    ASSERT_EQ(g_SoundManager->soundCache.size(), 1u);
    EXPECT_STREQ(g_SoundManager->soundCache[0].name, HUM);
}

TEST_F(SoundManager, AFileThatCannotLoadIsCachedOnceAndPlaysNothing)
{
    std::FILE* garbage = std::fopen("snd/garbage.wav", "wb");
    ASSERT_NE(garbage, nullptr);
    std::fputs("not a wave file", garbage);
    std::fclose(garbage);
    CreateSoundManager();
    for (const char* name : {"snd/missing.wav", "snd/garbage.wav"}) {
        SCOPED_TRACE(name);
        g_SoundManager->PreloadSound(name);
        SOUNDHANDLE once = g_SoundManager->StartSound(name);
        SOUNDHANDLE looped = g_SoundManager->StartLoopedSound(name);
        EXPECT_NE(once, NO_SOUND);
        EXPECT_NE(looped, NO_SOUND);
        EXPECT_NE(once, looped);
        // No record, so not even the start grace makes it playing.
        EXPECT_FALSE(g_SoundManager->IsSoundPlaying(once));
        EXPECT_FALSE(g_SoundManager->IsSoundPlaying(looped));
        g_SoundManager->StopSound(looped);
    }
    EXPECT_TRUE(g_SoundManager->playingSounds.empty());
    ASSERT_EQ(g_SoundManager->soundCache.size(), 2u);
    EXPECT_EQ(g_SoundManager->soundCache[0].clip, nullptr);
    EXPECT_EQ(g_SoundManager->soundCache[1].clip, nullptr);
}

TEST_F(SoundManager, NamesMustFitIn127Characters)
{
    std::string tooLong = "snd/" + std::string(124, 'a');
    std::string longest = tooLong.substr(0, 127);
    // Both files exist: a name cut short must not play the wrong one.
    WriteWave(tooLong.c_str(), 2205);
    WriteWave(longest.c_str(), 2205);
    CreateSoundManager();

    g_SoundManager->PreloadSound(nullptr);
    EXPECT_EQ(g_SoundManager->StartSound(nullptr), NO_SOUND);
    EXPECT_EQ(g_SoundManager->StartLoopedSound(nullptr), NO_SOUND);
    g_SoundManager->PreloadSound(tooLong.c_str());
    SOUNDHANDLE refused = g_SoundManager->StartLoopedSound(tooLong.c_str());
    EXPECT_NE(refused, NO_SOUND);
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(refused));
    EXPECT_TRUE(g_SoundManager->soundCache.empty());
    EXPECT_TRUE(g_SoundManager->playingSounds.empty());

    SOUNDHANDLE fits = g_SoundManager->StartLoopedSound(longest.c_str());
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(fits));
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 1u);
}

TEST_F(SoundManager, AFinishedOneShotIsRetiredByTheFirstSweepPastTheGrace)
{
    WriteWave(CLICK, 64);
    CreateSoundManager();
    SOUNDHANDLE click = g_SoundManager->StartSound(CLICK);
    WaitUntilPlayedOut(g_SoundManager->playingSounds.at(0).voice);
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(click));  // the step it started, though the device is done
    Steps(11);                                            // age 0.1837
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(click));
    Steps(1);  // age 0.2004: now the device is asked, but this sweep saw it younger
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(click));
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 1u);
    Steps(1);
    EXPECT_TRUE(g_SoundManager->playingSounds.empty());
}

TEST_F(SoundManager, AStaleHandleNeverTouchesALaterSoundOnItsChannel)
{
    WriteWave(CLICK, 64);
    WriteWave(HUM, 2205);
    CreateSoundManager();
    SOUNDHANDLE click = g_SoundManager->StartSound(CLICK);
    WaitUntilPlayedOut(g_SoundManager->playingSounds.at(0).voice);
    SOUNDHANDLE hum = g_SoundManager->StartLoopedSound(HUM);
    ASSERT_EQ(g_SoundManager->playingSounds.size(), 2u);
    // The click's channel was free again, so the hum took it.
    ASSERT_EQ(g_SoundManager->playingSounds[0].voice.channel, g_SoundManager->playingSounds[1].voice.channel);

    Steps(13);
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(click));
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 1u);
    g_SoundManager->StopSound(click);
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(hum));
}

TEST_F(SoundManager, ALoopedSoundPlaysPastItsLengthUntilStopped)
{
    WriteWave(CLICK, 64);
    CreateSoundManager();
    SOUNDHANDLE looped = g_SoundManager->StartLoopedSound(CLICK);
    SOUNDHANDLE once = g_SoundManager->StartSound(CLICK);
    PlayFor(0.3);
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(looped));
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(once));
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 1u);

    g_SoundManager->StopSound(looped);
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(looped));
    EXPECT_TRUE(g_SoundManager->playingSounds.empty());
}

TEST(SoundPlacement, VolumeFollowsScaledDistanceAndPanTheWorldX)
{
    struct CASE {
        VECTOR offset;
        float scale;
        int volume;
        int pan;
    };
    const CASE cases[] = {
        {{0.5f, 0, 0}, 1.0f, -1, 10000},       // nearer than one unit costs as much as one
        {{0, 8000, 0}, 1.25f, -10000, 0},      // 10000 scaled units is silence
        {{0, 0, -30000}, 1.0f, -10000, 0},     // and so is anything further
        {{-400, 0, 0}, 1.25f, -500, -10000},
        {{300, 0, 400}, 1.0f, -500, 6000},     // the x share of the direction, whichever way the camera looks
        {{0, 123.9f, 0}, 1.0f, -123, 0},       // truncated toward zero
        {{0, 0, 0}, 1.25f, -1, 0},             // at the listener: no direction, centred
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << "," << c.offset.z << " scale "
                                        << c.scale);
        SOUNDLEVEL level = PlaceSound(c.offset, c.scale);
        EXPECT_EQ(level.volume, c.volume);
        EXPECT_EQ(level.pan, c.pan);
    }
}
