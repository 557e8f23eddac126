// SPDX-License-Identifier: GPL-3.0-or-later
#include <set>

#include "scene/object3d.h"
#include "soundfixture.h"
#include "support/harness.h"

namespace {

using SoundFailure = SoundTest;

// Takes the audio output away in two ways, from the start and in the middle of play, and checks
// that the sound manager's calls still work. Starting a sound must go on giving new, usable
// handles, and stopping, querying and tearing down must not depend on a device. The first test
// goes through a whole application whose Update makes the calls; the second calls g_SoundManager
// directly. In both, the audio driver has to be chosen before the manager is created.
constexpr const char* HUM = "snd/hum.wav";

// Calls the sound manager each step the way the game does: one-shots, an
// owned sound, a loop held for a while and then stopped.
class NOISYAPP : public CAPPLICATION {
public:
    void Update(float) override
    {
        handles.push_back(g_SoundManager->StartSound(HUM));
        handles.push_back(g_SoundManager->StartSound(HUM, &owner));
        // The loop starts on one update and stops on the next, so 30 updates start it 15 times and
        // collect 30 + 30 + 15 = 75 handles.
        if (loop == NO_SOUND) {
            loop = g_SoundManager->StartLoopedSound(HUM, &owner);
            handles.push_back(loop);
        } else {
            // Asked before the stop, while the handle should still be held; each true answer adds
            // one.
            heardPlaying += g_SoundManager->IsSoundPlaying(loop);
            g_SoundManager->StopSound(loop);
            loop = NO_SOUND;
        }
        ++updates;
    }
    C3DOBJECT owner;
    SOUNDHANDLE loop = NO_SOUND;
    std::vector<SOUNDHANDLE> handles;
    int heardPlaying = 0;
    int updates = 0;
};

}  // namespace

TEST_F(SoundFailure, WithNoAudioDeviceTheGameRunsOnInSilence)
{
    WriteWave(HUM, 2205);
    UseAudioDriver("no-such-driver", "");
    UseTestClock();
    g_Running = true;
    g_Paused = false;
    NOISYAPP* app = new NOISYAPP();
    ASSERT_NE(g_SoundManager, nullptr);
    g_SoundManager->PreloadSound(HUM);
    for (int frame = 0; frame < 30; ++frame) {
        // One step of test time before each frame gives one update per frame, hence exactly 30.
        AdvanceTestClock(STEP_SECONDS);
        app->Frame();
    }

    EXPECT_EQ(app->updates, 30);
    EXPECT_EQ(app->heardPlaying, 0);
    std::set<SOUNDHANDLE> distinct(app->handles.begin(), app->handles.end());
    // Handles must stay distinct even though nothing plays, or stopping one sound could hit
    // another.
    EXPECT_EQ(distinct.size(), app->handles.size());
    EXPECT_EQ(distinct.count(NO_SOUND), 0u);
    EXPECT_TRUE(g_SoundManager->playingSounds.empty());
    ASSERT_EQ(g_SoundManager->soundCache.size(), 1u);  // the file is fine; there is nothing to load it into
    EXPECT_EQ(g_SoundManager->soundCache[0].clip, nullptr);
    delete app;
    EXPECT_EQ(g_SoundManager, nullptr);
    RestoreRealClock();
}

TEST_F(SoundFailure, ADeviceLostWhilePlayingLeavesEveryCallWorking)
{
    WriteWave(HUM, 2205);
    // The first write to a full disk fails, and SDL drops the device.
    UseAudioDriver("disk", "/dev/full");
    CreateSoundManager();
    C3DOBJECT owner;
    SOUNDHANDLE looped = g_SoundManager->StartLoopedSound(HUM, &owner);
    SOUNDHANDLE once = g_SoundManager->StartSound(HUM);
    EXPECT_EQ(g_SoundManager->playingSounds.size(), 2u);
    PlayFor(0.3);

    SOUNDHANDLE later = g_SoundManager->StartSound(HUM, &owner);
    EXPECT_NE(later, NO_SOUND);
    EXPECT_NE(later, looped);
    EXPECT_NE(later, once);
    PlayFor(0.1);
    g_SoundManager->StopSound(looped);
    g_SoundManager->StopSound(later);
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(looped));
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(later));
    // The one-shot was never stopped, so the teardown also has to cope with a sound left over from
    // the lost device.
    DestroySoundManager();
    EXPECT_EQ(g_SoundManager, nullptr);
}
