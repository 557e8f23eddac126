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

// The amplitude after a level in hundredths of a decibel.
float Attenuated(int level) { return AMPLITUDE * std::pow(10.0f, level / 2000.0f); }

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
    PlayFor(0.25);
    owner.SetPosition(LISTENER.x - 400, LISTENER.y, LISTENER.z);
    PlayFor(0.25);

    int rightOnly = 0, leftOnly = 0, both = 0;
    size_t lastRight = 0, firstLeft = SIZE_MAX;
    std::vector<HEARDFRAME> heard = Heard();
    for (size_t i = 0; i < heard.size(); ++i) {
        const HEARDFRAME& frame = heard[i];
        if (frame.left == 0) {
            EXPECT_NEAR(std::abs(frame.right), Attenuated(-500), AMPLITUDE * 0.01f) << "frame " << i;
            ++rightOnly;
            lastRight = i;
        } else if (frame.right == 0) {
            EXPECT_NEAR(std::abs(frame.left), Attenuated(-500), AMPLITUDE * 0.01f) << "frame " << i;
            ++leftOnly;
            firstLeft = std::min(firstLeft, i);
        } else {
            ++both;
        }
    }
    // Not one frame at full level or centred, not even before the first step.
    EXPECT_EQ(both, 0);
    EXPECT_GT(rightOnly, 4410);
    EXPECT_GT(leftOnly, 4410);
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
    PlayFor(0.2);

    std::vector<HEARDFRAME> heard = Heard();
    ASSERT_GT(heard.size(), 4410u);
    for (const HEARDFRAME& frame : heard) {
        ASSERT_NEAR(std::abs(frame.right), Attenuated(-1000), Attenuated(-1000) * 0.02f);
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

    std::vector<HEARDFRAME> heard = Heard();
    ASSERT_GT(heard.size(), 4410u);
    for (const HEARDFRAME& frame : heard) {
        ASSERT_NEAR(std::abs(frame.left), AMPLITUDE, 1);  // loading converts through floats
        ASSERT_EQ(frame.right, frame.left);
    }
}

TEST_F(SoundOutput, PausingTheGameHoldsALoopUntilItResumes)
{
    WriteWave(HUM, 2205, AMPLITUDE);
    CAPPLICATION* app = new CAPPLICATION();
    g_SoundManager->StartLoopedSound(HUM);
    PlayFor(0.2);
    app->SetPaused(true);
    PlayFor(0.6);
    app->SetPaused(false);
    PlayFor(0.2);
    DestroySoundManager();

    // The loop's square wave is never 0: a silence between sounds is the
    // pause, and sound after it is the resumed loop.
    std::FILE* file = std::fopen((folder / "heard.raw").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    HEARDFRAME frame;
    bool heard = false;
    long silentRun = 0, longestPause = 0;
    while (std::fread(&frame, sizeof frame, 1, file) == 1) {
        if (frame.left == 0) {
            silentRun += heard;
            continue;
        }
        heard = true;
        longestPause = std::max(longestPause, silentRun);
        silentRun = 0;
    }
    std::fclose(file);
    EXPECT_GT(longestPause, 44100 / 5);
    delete app;
}
