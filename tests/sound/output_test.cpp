// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <cstdlib>

#include "app/application.h"
#include "scene/object3d.h"
#include "soundfixture.h"

namespace {

using SoundOutput = SoundTest;

constexpr const char* HUM = "snd/hum.wav";
constexpr int AMPLITUDE = 8000;
const VECTOR LISTENER{1000, -11000, -13300};
const VECTOR FORWARD{0, 0, 1};
const VECTOR UP{0, 1, 0};

// The loop's square wave is never 0: a silence after sound is a pause.
size_t TrailingSilence(const std::vector<HEARDFRAME>& frames)
{
    size_t silent = 0;
    for (auto frame = frames.rbegin(); frame != frames.rend() && frame->left == 0; ++frame)
        ++silent;
    return silent == frames.size() ? 0 : silent;
}

// The longest silence with sound before and after it.
long LongestPause(const std::vector<HEARDFRAME>& frames)
{
    long silentRun = 0, longest = 0;
    bool sounded = false;
    for (const HEARDFRAME& frame : frames) {
        if (frame.left == 0) {
            ++silentRun;
            continue;
        }
        if (sounded)
            longest = std::max(longest, silentRun);
        sounded = true;
        silentRun = 0;
    }
    return longest;
}

// The amplitude after a level in hundredths of a decibel, below the mix's
// headroom.
float Attenuated(int level) { return AMPLITUDE * AUDIO_HEADROOM * std::pow(10.0f, level / 2000.0f); }

}  // namespace

TEST_F(SoundOutput, AnOwnedSoundFollowsItsOwnerFromRightToLeft)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CreateSoundManager();
    g_SoundManager->SetDistanceScale(1.25f);
    g_SoundManager->SetListener(LISTENER, FORWARD, UP);
    C3DOBJECT owner;
    owner.SetPosition(LISTENER.x + 400, LISTENER.y, LISTENER.z);  // 500 scaled units: -5 dB, all right
    g_SoundManager->StartLoopedSound(HUM, &owner);
    Wait(0.05);  // the rest of a frame passes before the next step places it
    auto rightOnly = [](const HEARDFRAME& frame) { return frame.left == 0 && frame.right != 0; };
    auto leftOnly = [](const HEARDFRAME& frame) { return frame.right == 0 && frame.left != 0; };
    ASSERT_TRUE(PlayUntil([&](const std::vector<HEARDFRAME>& f) { return Count(f, rightOnly) > 4410; }));
    owner.SetPosition(LISTENER.x - 400, LISTENER.y, LISTENER.z);
    ASSERT_TRUE(PlayUntil([&](const std::vector<HEARDFRAME>& f) { return Count(f, leftOnly) > 4410; }));

    int rightCount = 0, leftCount = 0, both = 0;
    size_t lastRight = 0, firstLeft = SIZE_MAX;
    std::vector<HEARDFRAME> heard = Heard();
    for (size_t i = 0; i < heard.size(); ++i) {
        const HEARDFRAME& frame = heard[i];
        if (frame.left == 0) {
            EXPECT_NEAR(std::abs(frame.right), Attenuated(-500), AMPLITUDE * 0.01f) << "frame " << i;
            ++rightCount;
            lastRight = i;
        } else if (frame.right == 0) {
            EXPECT_NEAR(std::abs(frame.left), Attenuated(-500), AMPLITUDE * 0.01f) << "frame " << i;
            ++leftCount;
            firstLeft = std::min(firstLeft, i);
        } else {
            ++both;
        }
    }
    // Not one frame at full level or centred, not even before the first step.
    EXPECT_EQ(both, 0);
    EXPECT_GT(rightCount, 4410);
    EXPECT_GT(leftCount, 4410);
    EXPECT_LT(lastRight, firstLeft);
}

TEST_F(SoundOutput, TheFarSideLosesThePanInHundredthsOfADecibel)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CreateSoundManager();
    g_SoundManager->SetListener(LISTENER, FORWARD, UP);
    C3DOBJECT owner;
    // 1000 units away, a tenth of the way to the right: volume -1000, pan 1000.
    owner.SetPosition(LISTENER.x + 100, LISTENER.y, LISTENER.z + std::sqrt(1000.0f * 1000.0f - 100.0f * 100.0f));
    g_SoundManager->StartLoopedSound(HUM, &owner);
    ASSERT_TRUE(PlayUntil([](const std::vector<HEARDFRAME>& f) { return Count(f, Sounding) > 4410; }));

    std::vector<HEARDFRAME> heard = Heard();
    ASSERT_GT(heard.size(), 4410u);
    for (const HEARDFRAME& frame : heard) {
        ASSERT_NEAR(std::abs(frame.right), Attenuated(-1000), Attenuated(-1000) * 0.03f);
        ASSERT_NEAR(20 * std::log10(float(std::abs(frame.left)) / float(std::abs(frame.right))), -10.0f, 0.3f);
    }
}

TEST_F(SoundOutput, AnUnownedSoundStaysFullAndCentredWhereverTheListenerGoes)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CreateSoundManager();
    g_SoundManager->SetDistanceScale(1.25f);
    g_SoundManager->SetListener({-20000, 0, 0}, FORWARD, UP);
    g_SoundManager->StartLoopedSound(HUM);
    for (int i = 0; i < 15; ++i) {
        g_SoundManager->SetListener({-20000.0f + 3000.0f * i, 500, -13000}, FORWARD, UP);
        PlayFor(STEP_SECONDS);
    }
    ASSERT_TRUE(PlayUntil([](const std::vector<HEARDFRAME>& f) { return Count(f, Sounding) > 4410; }));

    std::vector<HEARDFRAME> heard = Heard();
    ASSERT_GT(heard.size(), 4410u);
    for (const HEARDFRAME& frame : heard) {
        ASSERT_EQ(std::abs(frame.left), AMPLITUDE * AUDIO_HEADROOM);
        ASSERT_EQ(frame.right, frame.left);
    }
}

// A loop that follows no owner keeps the level it was given across the
// steps, as the wind does between changes of the ship's speed.
TEST_F(SoundOutput, AnUnownedSoundKeepsTheVolumeItIsGiven)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CreateSoundManager();
    SOUNDHANDLE hum = g_SoundManager->StartLoopedSound(HUM);
    g_SoundManager->SetSoundVolume(hum, -600);
    PlayFor(0.25);

    int atLevel = 0, otherwise = 0;
    for (const HEARDFRAME& frame : Heard()) {
        bool level = std::fabs(std::abs(frame.left) - Attenuated(-600)) <= AMPLITUDE * 0.01f;
        atLevel += level && frame.right == frame.left;
        otherwise += !level;
    }
    EXPECT_GT(atLevel, 4410);
    // At most what the device mixed before the level was set.
    EXPECT_LT(otherwise, 441);
}

TEST_F(SoundOutput, PausingTheGameHoldsALoopUntilItResumes)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CAPPLICATION* app = new CAPPLICATION();
    g_SoundManager->StartLoopedSound(HUM);
    auto heardSome = [](const std::vector<HEARDFRAME>& f) { return Count(f, Sounding) > 0; };
    ASSERT_TRUE(PlayUntil(heardSome));
    app->SetPaused(true);
    ASSERT_TRUE(PlayUntil([](const std::vector<HEARDFRAME>& f) { return TrailingSilence(f) > 44100 / 4; }))
        << "the loop went on in the pause";
    app->SetPaused(false);
    ASSERT_TRUE(PlayUntil([](const std::vector<HEARDFRAME>& f) { return LongestPause(f) > 44100 / 5; }))
        << "the loop did not resume";
    EXPECT_GT(LongestPause(HeardStream()), 44100 / 5);
    delete app;
}

// Waves at the device's rate are read as they are, others through the
// mixer's own converter; a damaged size plays what the file holds.
TEST_F(SoundOutput, EveryKindOfWavePlaysAtItsLevel)
{
    struct CASE {
        const char* what;
        WAVESHAPE shape;
        bool exact;  // sample for sample, not resampled
    };
    const CASE cases[] = {
        {"mono", {}, true},
        {"stereo", {.channels = 2}, true},
        {"with a chunk before the samples", {.listChunk = true}, true},
        {"claiming more samples than it holds", {.claimedFrames = 10000000}, true},
        {"at another rate", {.rate = 22050}, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        WriteWave(HUM, 4410, AMPLITUDE, c.shape);
        CreateSoundManager();
        g_SoundManager->StartSound(HUM);
        // All of it, exactly; resampled, more than it holds.
        size_t whole = c.exact ? 4410 : 6001;
        EXPECT_TRUE(PlayUntil([&](const std::vector<HEARDFRAME>& f) { return Count(f, Sounding) >= whole; }));
        std::vector<HEARDFRAME> heard = Heard();
        if (!c.exact) {
            EXPECT_GT(heard.size(), 6000u);
            continue;
        }
        ASSERT_EQ(heard.size(), 4410u);
        for (size_t i = 0; i < heard.size(); ++i) {
            int16_t expected = (i / 32) % 2 ? int16_t(-AMPLITUDE * AUDIO_HEADROOM) : int16_t(AMPLITUDE * AUDIO_HEADROOM);
            ASSERT_EQ(heard[i].left, expected) << "frame " << i;
            ASSERT_EQ(heard[i].right, c.shape.channels == 2 ? -expected : expected) << "frame " << i;
        }
    }
}

// A mono wave is spread into both sides as its channel mixes it. A channel
// freed by a stop mid-sound and taken by a stereo wave, then by the mono one
// again, plays each from its own start, untouched by the one before.
TEST_F(SoundOutput, AChannelReusedAfterAStopPlaysEachWaveFromItsStart)
{
    constexpr const char* TONE = "snd/tone.wav";
    constexpr size_t LENGTH = 4410;
    WriteWave(HUM, int(LENGTH), AMPLITUDE);
    WriteWave(TONE, int(LENGTH), AMPLITUDE, {.channels = 2});
    CreateSoundManager();
    SOUNDHANDLE hum = g_SoundManager->StartLoopedSound(HUM);
    ASSERT_TRUE(PlayUntil([&](const std::vector<HEARDFRAME>& f) { return Count(f, Sounding) > LENGTH / 3; }));
    g_SoundManager->StopSound(hum);
    g_SoundManager->StartSound(TONE);
    WaitUntilPlayedOut(g_SoundManager->playingSounds.back().voice);
    g_SoundManager->StartSound(HUM);
    WaitUntilPlayedOut(g_SoundManager->playingSounds.back().voice);

    // The square wave is never 0, so nothing of either is dropped as silence.
    std::vector<HEARDFRAME> heard = Heard();
    ASSERT_GT(heard.size(), 2 * LENGTH);
    const size_t toneStart = heard.size() - 2 * LENGTH;
    auto expected = [](size_t frame) {
        return (frame / 32) % 2 ? int16_t(-AMPLITUDE * AUDIO_HEADROOM) : int16_t(AMPLITUDE * AUDIO_HEADROOM);
    };
    for (size_t i = 0; i < heard.size(); ++i) {
        bool tone = i >= toneStart && i < toneStart + LENGTH;
        size_t frame = i < toneStart ? i : (i - toneStart) % LENGTH;
        ASSERT_EQ(heard[i].left, expected(frame)) << "frame " << i;
        ASSERT_EQ(heard[i].right, tone ? -expected(frame) : expected(frame)) << "frame " << i;
    }
}
