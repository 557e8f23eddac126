// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "app/application.h"
#include "app/entry.h"
#include "platform/window.h"
#include "support/harness.h"

namespace {

constexpr int SCAN_ESCAPE = 1;
constexpr int SCAN_P = 25;

class FRAMECOUNTER : public CAPPLICATION {
public:
    void Frame() override { ++frames; }
    int frames = 0;
};

class Messages : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Running = true;
        g_Active = true;
        g_Paused = false;
        app = new FRAMECOUNTER();
    }
    void TearDown() override { delete app; }
    // Bypasses the queue, so the effect is there as soon as the call returns.
    void Send(uint32_t id, uintptr_t wparam = 0, intptr_t lparam = 0) { app->MsgProc(nullptr, id, wparam, lparam); }
    FRAMECOUNTER* app = nullptr;
};

}  // namespace

TEST_F(Messages, HeldKeyReportsOnePressDespiteRepeats)
{
    SendKeyDown(SCAN_P);
    for (int i = 0; i < 5; ++i)
        SendKeyDown(SCAN_P, true);
    EXPECT_TRUE(KeyPressed(SCAN_P));
    EXPECT_FALSE(KeyPressed(SCAN_P));
    EXPECT_FALSE(KeyDown(SCAN_P));  // consumed until the next physical press
    SendKeyDown(SCAN_P, true);
    EXPECT_FALSE(KeyPressed(SCAN_P));
    SendKeyUp(SCAN_P);
    SendKeyDown(SCAN_P);
    EXPECT_TRUE(KeyPressed(SCAN_P));
}

TEST_F(Messages, PressAndReleaseBeforeTheStepCountsAsOnePress)
{
    SendKeyDown(SCAN_P);
    SendKeyUp(SCAN_P);
    EXPECT_FALSE(KeyDown(SCAN_P));
    EXPECT_TRUE(KeyPressed(SCAN_P));
    EXPECT_FALSE(KeyPressed(SCAN_P));
    // A press already read leaves nothing behind at its release.
    SendKeyDown(SCAN_P);
    EXPECT_TRUE(KeyPressed(SCAN_P));
    SendKeyUp(SCAN_P);
    EXPECT_FALSE(KeyPressed(SCAN_P));
}

// Losing the focus twice in a row, as a window manager may report it, must
// not make the game's own pause look like the player's.
TEST_F(Messages, DeactivationPausesAndActivationRestoresThePauseAsItWas)
{
    for (bool pausedWithP : {false, true}) {
        for (int losses : {1, 2}) {
            app->SetPaused(pausedWithP);
            for (int i = 0; i < losses; ++i)
                Send(MSG_ACTIVATEAPP, 0);
            EXPECT_FALSE(g_Active);
            EXPECT_TRUE(g_Paused);
            Send(MSG_ACTIVATEAPP, 1);
            EXPECT_TRUE(g_Active);
            EXPECT_EQ(g_Paused, pausedWithP) << "paused with P: " << pausedWithP << ", losses: " << losses;
        }
    }
}

TEST_F(Messages, CloseQuitAndAltF4EndTheLoop)
{
    for (uint32_t id : {uint32_t(MSG_CLOSE), uint32_t(MSG_QUIT)}) {
        g_Running = true;
        Send(id);
        EXPECT_FALSE(g_Running);
    }
    g_Running = true;
    Send(MSG_SYSKEYDOWN, 112);  // Alt+F1 is swallowed
    EXPECT_TRUE(g_Running);
    Send(MSG_SYSKEYDOWN, KEY_F4);
    EXPECT_FALSE(g_Running);
}

// A logout's SIGTERM, Ctrl+C and a hang-up each reach the game as a quit
// request, which ends the loop as closing the window does.
TEST_F(Messages, StopSignalsArriveAsAQuitRequest)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(PlatformInit());
        raise(signal);
        bool quit = false;
        MESSAGE message;
        while (!quit && PeekPlatformMessage(message))
            quit = message.id == MSG_QUIT;
        EXPECT_TRUE(quit);
        PlatformShutdown();
    }
}

TEST_F(Messages, CharactersAndMouseButtonsAreKept)
{
    Send(MSG_CHAR, 'x');
    EXPECT_EQ(app->lastChar, 'x');
    g_MouseButtons = 0;
    Send(MSG_LBUTTONDOWN);
    Send(MSG_MBUTTONDOWN);
    // The buttons are bits: left 1, right 2, middle 4. Left and middle make 5; releasing left and
    // pressing right then gives 4 + 2 = 6.
    EXPECT_EQ(g_MouseButtons, 5);
    Send(MSG_LBUTTONUP);
    Send(MSG_RBUTTONDOWN);
    EXPECT_EQ(g_MouseButtons, 6);
    Send(MSG_RBUTTONUP);
    Send(MSG_MBUTTONUP);
    EXPECT_EQ(g_MouseButtons, 0);
}

TEST_F(Messages, EscapeEndsTheLoopWithoutAFurtherFrame)
{
    // SDL's dummy driver needs no display. The variable must be set before PlatformInit, as SDL
    // reads it when its video starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatformInit());
    // The scan code sits above the low 16 bits of the last field.
    PostPlatformMessage({MSG_KEYDOWN, 0, intptr_t(SCAN_ESCAPE) << 16 | 1});
    MessageLoop();
    EXPECT_EQ(app->frames, 0);
    EXPECT_FALSE(g_Running);
    PlatformShutdown();
}

TEST_F(Messages, InactiveLoopRunsOneFramePerMessage)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatformInit());
    g_Active = false;
    PostPlatformMessage({MSG_MOUSEMOVE, 0, 0});
    PostPlatformMessage({MSG_MOUSEMOVE, 0, 0});
    PostPlatformMessage({MSG_CLOSE, 0, 0});
    MessageLoop();
    // Each mouse move is followed by one frame; the close message ends the loop before a third.
    EXPECT_EQ(app->frames, 2);
    PlatformShutdown();
}

namespace {

// The real frame driver, counting the loop's passes and the steps they ran.
class STEPCOUNTER : public CAPPLICATION {
public:
    void Frame() override
    {
        ++passes;
        CAPPLICATION::Frame();
    }
    // On a loaded machine a late pass runs several steps at once, so the
    // loop may end a few steps past the thirtieth.
    void Update(float) override
    {
        if (++steps >= 30)
            g_Running = false;
    }
    int passes = 0;
    int steps = 0;
};

}  // namespace

TEST(MessageLoop, ActiveLoopSleepsBetweenStepsInsteadOfSpinning)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(PlatformInit());
    g_Running = true;
    g_Active = true;
    g_Paused = false;
    STEPCOUNTER* app = new STEPCOUNTER();
    MessageLoop();
    EXPECT_GE(app->steps, 30);
    // A pass that runs no step waits for the next one: about one pass a
    // step, where a spinning loop makes thousands.
    EXPECT_LT(app->passes, 3 * app->steps);
    delete app;
    PlatformShutdown();
}
