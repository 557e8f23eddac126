// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/timing.h"
#include "input/input.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "render/text.h"
#include "support/harness.h"

namespace {

constexpr int SCAN_TAB = 15;
constexpr int SCAN_ENTER = 28;
constexpr int SCAN_GRAVE = 41;
constexpr int SCAN_LCONTROL = 29;
constexpr int SCAN_F = 33;
constexpr int SCAN_C = 46;
constexpr int SCAN_P = 25;

// Counts the game updates that really ran (a frozen step returns at once)
// and, when asked, the presses of P they read.
class TESTAPP : public CAPPLICATION {
public:
    void Update(float) override
    {
        if (g_PhysicsEnabled)
            ++updates;
        // KeyPressed consumes the press it reports, so with readP off a press stays unread by the
        // game.
        if (readP && KeyPressed(SCAN_P))
            ++pPresses;
    }
    void PausedStep(float frameSeconds) override { pausedDeltas.push_back(frameSeconds); }
    int updates = 0;
    bool readP = true;
    int pPresses = 0;
    std::vector<float> pausedDeltas;
};

class FrameDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseTestClock();
        g_Running = true;
        g_Active = true;
        g_PhysicsEnabled = true;
        g_Paused = false;
        SingleStepMode = false;
        OverlayFps = OverlayTiming = OverlayCamPos = false;
        DebugCameraSpeed = 100;
        app = new TESTAPP();
        g_Renderer->screenWidth = 1024;
        g_Renderer->screenHeight = 768;
        g_Renderer->sceneStill = false;
    }
    void TearDown() override
    {
        delete app;
        SingleStepMode = false;
        g_PhysicsEnabled = true;
        RestoreRealClock();
    }
    void RunFrame(double seconds)
    {
        AdvanceTestClock(seconds);
        app->Frame();
    }
    TESTAPP* app = nullptr;
};

}  // namespace

TEST_F(FrameDriver, FiftyMillisecondsRunTwoStepsAndCarryTheRest)
{
    RunFrame(0.05);
    EXPECT_EQ(g_StepsThisFrame, 2);
    EXPECT_EQ(app->updates, 2);
    // Two steps of 0.0167 s use 0.0334 s, which leaves 0.0166 s for the next frame.
    EXPECT_NEAR(app->stepAccumulator, 0.0166f, 1e-5f);
    EXPECT_NEAR(app->runTime, 0.05f, 1e-6f);
}

TEST_F(FrameDriver, ZeroDeltaRunsNothingAndKeepsTheFps)
{
    RunFrame(0.02);
    float fps = g_SmoothedFps, instant = g_InstantFps;
    RunFrame(0);
    EXPECT_EQ(g_StepsThisFrame, 0);
    EXPECT_EQ(g_SmoothedFps, fps);
    EXPECT_EQ(g_InstantFps, instant);
}

TEST_F(FrameDriver, TabRunsTheGameAtOneTenthWhileRunTimeKeepsRealTime)
{
    SendKeyDown(SCAN_TAB);
    RunFrame(0.334);
    EXPECT_EQ(app->updates, 2);  // 0.0334 s of game time
    EXPECT_NEAR(app->runTime, 0.334f, 1e-5f);
    EXPECT_TRUE(KeyDown(SCAN_TAB));  // held: nobody consumed it
    SendKeyUp(SCAN_TAB);
}

TEST_F(FrameDriver, SingleStepModeAdvancesOneStepPerEnterPress)
{
    SendKeyDown(SCAN_GRAVE);
    // The extra 0.1 ms keeps rounding from leaving the accumulator just short of a full step.
    RunFrame(STEP_SECONDS + 1e-4);
    ASSERT_TRUE(SingleStepMode);
    EXPECT_FALSE(g_PhysicsEnabled);
    // The frame that switched the mode may have counted an update of its own, so counting starts
    // again here.
    app->updates = 0;
    RunFrame(3 * STEP_SECONDS);
    EXPECT_EQ(app->updates, 0);
    SendKeyDown(SCAN_ENTER);
    SendKeyDown(SCAN_ENTER, true);  // auto-repeat while held
    // There is time for three steps, but one physical press lets a single update through and the
    // auto-repeat adds none.
    RunFrame(3 * STEP_SECONDS);
    EXPECT_EQ(app->updates, 1);
    SendKeyUp(SCAN_ENTER);
}

TEST_F(FrameDriver, DebugCameraSpeedStaysWithinOneAndTwoToTheTwentieth)
{
    SingleStepMode = true;
    g_Input->mouseMotion.z = 120;  // wheel away from the user halves the speed
    // Whole-number halving runs 100, 50, 25, 12, 6, 3, 1, well within the steps one frame may run.
    // One more would give 0, and doubling could never bring the speed back from there.
    RunFrame(20 * STEP_SECONDS);
    EXPECT_EQ(DebugCameraSpeed, 1);
    g_Input->mouseMotion.z = -120;
    RunFrame(STEP_SECONDS + 1e-4);
    EXPECT_EQ(DebugCameraSpeed, 2);
    // Forty notches toward the user would double past a 32-bit int.
    g_Input->mouseMotion.z = -120;
    // From 2, nineteen doublings reach 1 << 20; the remaining frames must leave it there. The
    // wheel value is set once and acts again in every frame.
    for (int frame = 0; frame < 40; ++frame)
        RunFrame(STEP_SECONDS + 1e-4);
    EXPECT_EQ(DebugCameraSpeed, 1 << 20);
    g_Input->mouseMotion.z = 0;
}

TEST_F(FrameDriver, OverlayLinesStackUpwardSkippingDisabledOnes)
{
    SendKeyDown(SCAN_LCONTROL);
    SendKeyDown(SCAN_F);
    RunFrame(STEP_SECONDS + 1e-4);
    SendKeyDown(SCAN_C);
    // F is still held here, but its press was used up in the frame before, so the FPS line is not
    // toggled off again.
    RunFrame(STEP_SECONDS);
    SendKeyUp(SCAN_LCONTROL);
    ASSERT_TRUE(OverlayFps);
    ASSERT_TRUE(OverlayCamPos);
    ASSERT_FALSE(OverlayTiming);
    ASSERT_EQ(g_TextCount, 2);
    EXPECT_EQ(std::string(g_TextQueue[0].text).rfind("FPS", 0), 0u);
    EXPECT_EQ(g_TextQueue[0].y, 768 - 15);
    EXPECT_EQ(std::string(g_TextQueue[1].text).rfind("CAM_POS ", 0), 0u);
    // The disabled timing line leaves no gap: the camera line sits directly above the FPS line, 15
    // pixels higher.
    EXPECT_EQ(g_TextQueue[1].y, 768 - 30);
    EXPECT_EQ(g_TextQueue[0].colour, 0xFF7F7F7Fu);
}

TEST_F(FrameDriver, PausedStepsGetTheFrameDeltaInsteadOfPhysics)
{
    g_Paused = true;
    RunFrame(0.04);
    // 0.04 s holds two whole steps, and each is given the full 0.04 rather than the step length.
    ASSERT_EQ(app->pausedDeltas.size(), 2u);
    EXPECT_NEAR(app->pausedDeltas[0], 0.04f, 1e-6f);
}

TEST_F(FrameDriver, AStallRunsAtMostAQuarterSecondOfSteps)
{
    RunFrame(0.2);
    EXPECT_EQ(g_StepsThisFrame, 11);  // below the limit every step runs
    RunFrame(30);
    // The first frame left about 0.0163 s over. The limit covers that carry as well: added on top
    // of 0.25 s it would make 15 steps.
    EXPECT_EQ(g_StepsThisFrame, 14);  // 0.25 s of 0.0167 s steps
    EXPECT_LT(app->stepAccumulator, STEP_SECONDS);
    EXPECT_NEAR(app->runTime, 30.2f, 1e-3f);  // the pulsing colours keep real time
}

TEST_F(FrameDriver, ComingBackToTheWindowDoesNotReplayTheTimeAway)
{
    for (bool pausedWithP : {true, false}) {
        app->SetPaused(pausedWithP);
        RunFrame(STEP_SECONDS);
        app->MsgProc(nullptr, MSG_ACTIVATEAPP, 0, 0);
        AdvanceTestClock(30);
        app->MsgProc(nullptr, MSG_ACTIVATEAPP, 1, 0);
        app->Frame();
        EXPECT_EQ(g_StepsThisFrame, 0) << "paused with P: " << pausedWithP;
        RunFrame(STEP_SECONDS);
        EXPECT_EQ(g_StepsThisFrame, 1) << "paused with P: " << pausedWithP;
        EXPECT_EQ(g_Paused, pausedWithP);
    }
}

TEST_F(FrameDriver, TheFrameRateCountsDrawnFramesNotPassesOfTheLoop)
{
    // Four passes a step: the loop woke for messages between steps.
    for (int pass = 0; pass < 40; ++pass) {
        RunFrame(STEP_SECONDS / 4);
        if (g_StepsThisFrame > 0) {
            // Counting passes would give about 240 frames a second instead of 60.
            EXPECT_NEAR(g_InstantFps, 1 / STEP_SECONDS, 2) << "pass " << pass;
        }
    }
}

// The renderer says whether its last frame's 3D scene stood still (shown
// from the kept picture); this is the pace that follows from it.
TEST_F(FrameDriver, AStillWorldIsDrawnEveryFourthStep)
{
    g_Renderer->sceneStill = true;
    int drawn = 0;
    for (int frame = 0; frame < 40; ++frame) {
        g_InstantFps = 0;
        RunFrame(STEP_SECONDS);
        drawn += g_InstantFps != 0;
    }
    EXPECT_EQ(drawn, 10);
    EXPECT_NEAR(g_InstantFps, 1 / (4 * STEP_SECONDS), 0.5f);
    g_Renderer->sceneStill = false;
    RunFrame(STEP_SECONDS);
    EXPECT_NEAR(g_InstantFps, 1 / STEP_SECONDS, 1);  // a moving world is drawn every frame again
}

TEST_F(FrameDriver, ATapBetweenStepsIsOnePressForTheNextStepOnly)
{
    SendKeyDown(SCAN_P);
    SendKeyUp(SCAN_P);
    RunFrame(STEP_SECONDS / 2);  // a pass without a step keeps it
    // Three steps run here, and the first to read the key takes the press from the other two.
    RunFrame(3 * STEP_SECONDS);
    EXPECT_EQ(app->pPresses, 1);
    // A tap nobody reads in the step after it is gone: a key never reported
    // a press once it was up.
    app->readP = false;
    SendKeyDown(SCAN_P);
    SendKeyUp(SCAN_P);
    RunFrame(STEP_SECONDS);
    app->readP = true;
    RunFrame(STEP_SECONDS);
    EXPECT_EQ(app->pPresses, 1);
}

// A slow frame brings several presses of one key at once: each is a press
// for a step of its own, those the frame's steps cannot take wait for the
// next frame's, and one still held counts as well.
TEST_F(FrameDriver, EveryPressOfAKeyCountsHoweverCloseTogether)
{
    struct {
        int presses;
        bool lastHeld;
        int stepsPerFrame;
    } cases[] = {{2, false, 1}, {2, true, 4}, {6, false, 4}, {8, true, 3}};
    for (auto c : cases) {
        app->pPresses = 0;
        for (int i = 0; i < c.presses; ++i) {
            SendKeyDown(SCAN_P);
            if (i + 1 < c.presses || !c.lastHeld)
                SendKeyUp(SCAN_P);
        }
        for (int frame = 0; frame < 10; ++frame)
            RunFrame(c.stepsPerFrame * STEP_SECONDS + 1e-4);
        EXPECT_EQ(app->pPresses, c.presses) << c.presses << " presses, " << c.stepsPerFrame << " steps a frame";
        SendKeyUp(SCAN_P);
        RunFrame(STEP_SECONDS);
    }
}

TEST(Random, ScaledDrawsStayBelowN)
{
    EXPECT_EQ(ScaleRandom(32767, 10), 9);
    EXPECT_EQ(ScaleRandom(0, 10), 0);
    for (int draw : {0, 1, 16383, 32767}) {
        EXPECT_EQ(ScaleRandom(draw, 0), 0);
        EXPECT_EQ(ScaleRandom(draw, 1), 0);
    }
    SeedRandom(99);
    bool seen[10] = {};
    for (int i = 0; i < 1000; ++i) {
        int r = Random(10);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 10);
        seen[r] = true;
    }
    for (int r = 0; r < 10; ++r)
        EXPECT_TRUE(seen[r]) << r;
}

// A seed gives one sequence, and draws for what is only heard never move it.
TEST(Random, TheGameStreamIsTheSeedsAloneWhateverTheCosmeticStreamDraws)
{
    auto draws = [](int cosmeticDraws) {
        SeedRandom(2027);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            for (int k = 0; k < cosmeticDraws; ++k)
                CosmeticRandom(3);
            out.push_back(Random(32768));
        }
        return out;
    };
    std::vector<int> quiet = draws(0);
    EXPECT_EQ(draws(0), quiet);
    EXPECT_EQ(draws(2), quiet);
    SeedRandom(2028);
    EXPECT_NE(Random(32768), quiet[0]);
}
