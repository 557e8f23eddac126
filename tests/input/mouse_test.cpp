// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/input_fixture.h"

#include <vector>

namespace {

class MouseTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        Start();
        // A fatal failure here keeps the test body from running without the mouse.
        ASSERT_TRUE(g_Input->mouseAcquired) << "relative mouse mode refused: " << SDL_GetError();
    }
};

TEST_F(MouseTest, HeldButtonIsPressedOnTheFirstStepOnly)
{
    PushMouseButton(SDL_BUTTON_LEFT, true);
    for (int step = 0; step < 3; ++step) {
        Step();
        EXPECT_TRUE(MouseButtonDown(1)) << "step " << step;
        EXPECT_EQ(MouseButtonPressed(1), step == 0) << "step " << step;
    }
    PushMouseButton(SDL_BUTTON_LEFT, false);
    Step();
    EXPECT_FALSE(MouseButtonDown(1));
    EXPECT_FALSE(MouseButtonPressed(1));
}

TEST_F(MouseTest, AClickShorterThanAStepIsOnePress)
{
    PushMouseButton(SDL_BUTTON_LEFT, true);
    // Both events arrive in one pump, so the final state alone would miss the click. The press is
    // reported first and the release shows a step later.
    PushMouseButton(SDL_BUTTON_LEFT, false);
    Step();
    EXPECT_TRUE(MouseButtonPressed(1));
    Step();
    EXPECT_FALSE(MouseButtonDown(1));
    EXPECT_FALSE(MouseButtonPressed(1));
}

TEST_F(MouseTest, ButtonsMapToLeftRightMiddleBits)
{
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    PushMouseButton(SDL_BUTTON_MIDDLE, true);
    // The extra button must leave no bit, so the mask is exactly 6.
    PushMouseButton(SDL_BUTTON_X1, true);
    Step();
    EXPECT_EQ(g_Input->mouseButtons, 2u | 4u);
}

TEST_F(MouseTest, ChordIsPressedOnTheStepItsSecondButtonGoesDown)
{
    PushMouseButton(SDL_BUTTON_LEFT, true);
    Step();
    // A mask counts as pressed on the step when all its buttons are first down together, not when
    // one of them is.
    EXPECT_FALSE(MouseButtonPressed(1 | 2));
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    Step();
    EXPECT_TRUE(MouseButtonPressed(1 | 2));
    Step();
    EXPECT_FALSE(MouseButtonPressed(1 | 2));
    EXPECT_TRUE(MouseButtonDown(1 | 2));
}

TEST_F(MouseTest, MotionIsSummedBetweenReadsAndTheWheelCountsNotches)
{
    PushMouseMotion(3, -2);
    PushMouseMotion(4, 1);
    PushWheel(1);
    PushWheel(1);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 7.0f);
    EXPECT_EQ(g_Input->mouseMotion.y, -1.0f);
    // A notch is worth 120, so two give 240.
    EXPECT_EQ(g_Input->mouseMotion.z, 240.0f);

    // A wheel set to natural scrolling still reads in its physical direction;
    // a smooth wheel reads fractions of a notch.
    PushWheel(1, true);
    // The flipped notch counts as -120 and the quarter notch as -30, together -150.
    PushWheel(-0.25f);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.z, -150.0f);

    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 0.0f);
    EXPECT_EQ(g_Input->mouseMotion.z, 0.0f);
}

// The player's sensitivity scales the motion the ship turns by; the wheel
// still counts notches.
TEST_F(MouseTest, SensitivityScalesTheMotionButNotTheWheel)
{
    g_Input->mouseSensitivity = 2.5f;
    PushMouseMotion(4, -2);
    PushWheel(1);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 10.0f);
    EXPECT_EQ(g_Input->mouseMotion.y, -5.0f);
    EXPECT_EQ(g_Input->mouseMotion.z, 120.0f);
}

// A slow frame runs several steps on one read of the device: each step gets
// its share, so the fastest turn does not fall with the frame rate.
TEST_F(MouseTest, AFramesMotionIsSharedOverItsStepsAndTheWheelGoesToTheFirst)
{
    struct CASE {
        int x, y, steps;
        std::vector<int> xs, ys;
    };
    for (const CASE& c :
         {CASE{8, -4, 4, {2, 2, 2, 2}, {-1, -1, -1, -1}}, CASE{7, -7, 4, {1, 2, 2, 2}, {-1, -2, -2, -2}},
          CASE{1, 0, 3, {0, 0, 1}, {0, 0, 0}}, CASE{5, 3, 1, {5}, {3}}}) {
        PushMouseMotion(c.x, c.y);
        PushWheel(1);
        Pump();
        g_Input->ShareMotionOver(c.steps);
        for (int step = 0; step < c.steps; ++step) {
            g_Input->UpdateDevices(STEP_SECONDS);
            EXPECT_EQ(g_Input->mouseMotion.x, float(c.xs[size_t(step)]))
                << c.x << " over " << c.steps << ", step " << step;
            EXPECT_EQ(g_Input->mouseMotion.y, float(c.ys[size_t(step)]))
                << c.y << " over " << c.steps << ", step " << step;
            EXPECT_EQ(g_Input->mouseMotion.z, step == 0 ? 120.0f : 0.0f);
        }
    }
    // A frame of one step after them has nothing left over.
    g_Input->ShareMotionOver(1);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 0.0f);
}

TEST_F(MouseTest, UnacquiredMouseFollowsTheMessageByteAndRepeatsItsMotion)
{
    PushMouseMotion(5, -6);
    PushWheel(-1);
    Step();
    PushMouseMotion(9, 9);  // never read
    // Pumped but not read, so the 9, 9 is pending when the mouse is given up and must be dropped.
    Pump();
    UnacquireMouse();
    EXPECT_FALSE(g_Input->mouseAcquired);

    // Buttons now come from this byte, while the motion stays at the last one read, 5, -6 and
    // -120, whatever is pushed.
    g_MouseButtons = 4;
    PushMouseMotion(7, 7);
    PushWheel(1);
    Step();
    EXPECT_TRUE(MouseButtonPressed(4));
    EXPECT_EQ(g_Input->mouseMotion.x, 5.0f);
    EXPECT_EQ(g_Input->mouseMotion.y, -6.0f);
    EXPECT_EQ(g_Input->mouseMotion.z, -120.0f);
    Step();
    EXPECT_TRUE(MouseButtonDown(4));
    EXPECT_FALSE(MouseButtonPressed(4));
    EXPECT_EQ(g_Input->mouseMotion.x, 5.0f);
    g_MouseButtons = 0;
    Step();
    EXPECT_FALSE(MouseButtonDown(4));

    // Taken again, it reads only what moves from then on.
    PushMouseMotion(7, 7);
    // Pumped before the mouse is taken, so the 7, 7 must not be added to the 1, 2 below.
    Pump();
    AcquireMouse();
    EXPECT_TRUE(g_Input->mouseAcquired);
    PushMouseMotion(1, 2);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 1.0f);
    EXPECT_EQ(g_Input->mouseMotion.y, 2.0f);
    EXPECT_EQ(g_Input->mouseMotion.z, 0.0f);
}

// Thrust and fire in flight are the flying mouse's: a menu opened later,
// which frees the pointer, sees none of them as a fresh click (a right
// click there goes back, and would close the menu as it opens).
TEST_F(MouseTest, ClicksInFlightAreNoPressOnTheScreenThatOpensAfter)
{
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    Step();
    PushMouseButton(SDL_BUTTON_RIGHT, false);
    PushMouseButton(SDL_BUTTON_LEFT, true);
    PushMouseButton(SDL_BUTTON_LEFT, false);
    // What the window's button messages leave, as the program dispatches
    // them (this fixture only pumps).
    g_MouseButtonTaps = 1 | 2;
    Step();
    Step();
    UnacquireMouse();
    Step();
    EXPECT_FALSE(MouseButtonPressed(1));
    EXPECT_FALSE(MouseButtonPressed(2));
    AcquireMouse();
}

TEST_F(MouseTest, DeactivatedMouseRestsUntilTheGameIsBackInFront)
{
    PushMouseButton(SDL_BUTTON_RIGHT, true);
    PushMouseMotion(8, 0);
    Step();
    ASSERT_TRUE(MouseButtonDown(2));

    // What the application does on losing the foreground.
    g_Active = false;
    g_Input->UnacquireMouseDevice();
    PushMouseMotion(8, 0);
    Step();
    // Unlike UnacquireMouse, this leaves the flag set, which lets a later step take the device
    // back unasked.
    EXPECT_TRUE(g_Input->mouseAcquired);
    EXPECT_FALSE(MouseButtonDown(2));
    EXPECT_EQ(g_Input->mouseMotion.x, 0.0f);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, 0.0f);

    g_Active = true;
    Step();  // takes the device back
    PushMouseMotion(-3, 4);
    Step();
    EXPECT_EQ(g_Input->mouseMotion.x, -3.0f);
    EXPECT_EQ(g_Input->mouseMotion.y, 4.0f);
    // No release was ever pushed, so the button is still held and counts as a new press once the
    // mouse is read again.
    EXPECT_TRUE(MouseButtonPressed(2));
}

TEST_F(MouseTest, ReleasedDevicesLeaveTheMouseAlone)
{
    g_Input->ReleaseDevices();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    // After the release, asking for the mouse must not turn relative mode on again.
    AcquireMouse();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
}

}  // namespace
