// SPDX-License-Identifier: GPL-3.0-or-later
#include <memory>
#include <vector>

#include "input/input_fixture.h"

namespace {

// Virtual gamepad button and axis indices (SDL's standard order).
constexpr int VPAD_A = 0;
constexpr int VPAD_LEFTX = 0;
constexpr int VPAD_LEFTY = 1;
constexpr int VPAD_RIGHTX = 2;
constexpr int VPAD_RIGHTY = 3;
constexpr int VPAD_LEFT_TRIGGER = 4;
constexpr int VPAD_RIGHT_TRIGGER = 5;

using ControllerTest = InputTest;

VECTOR Stick(int controller, int stick)
{
    VECTOR v;
    GetControllerStick(v, controller, stick);
    return v;
}

// The buttons of a controller that are down, as a list.
std::vector<int> ButtonsDown(int controller = 0)
{
    // Filled in rising order, so an expected list must be written lowest button first.
    std::vector<int> down;
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        if (ControllerButtonDown(controller, b))
            down.push_back(b);
    return down;
}

// The dead zone is 2048 wide and full scale is at 16384, with the value rising from zero at the
// zone's edge: 9216 gives (9216 - 2048) / (16384 - 2048) = 7168 / 14336 = 0.5.
TEST(AxisValue, HasADeadZoneAndReachesFullScale)
{
    struct CASE {
        int32_t raw;
        float value;
    };
    const CASE cases[] = {{0, 0}, {2048, 0}, {-2048, 0}, {9216, 0.5f}, {16384, 1}, {-16384, -1}, {-9216, -0.5f}};
    for (const CASE& c : cases)
        EXPECT_FLOAT_EQ(AxisValue(c.raw), c.value) << "raw " << c.raw;
    // The edge itself still counts as dead; one step past it must already give something.
    EXPECT_GT(AxisValue(2049), 0.0f);
}

TEST_F(ControllerTest, SticksComeFromBothThumbsticks)
{
    VIRTUALPAD pad;
    Start();
    pad.SetAxis(VPAD_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    // In SDL the minimum of a y axis is up, and the game keeps that sign: up reads as -1.
    pad.SetAxis(VPAD_LEFTY, SDL_JOYSTICK_AXIS_MIN);
    pad.SetAxis(VPAD_RIGHTX, 1000);  // inside the dead zone
    pad.SetAxis(VPAD_RIGHTY, 18432);  // 9216 of 16384: half way from the dead zone out
    Step();
    // SDL's range is lopsided, -32768 to 32767, yet both ends must come out as full scale.
    EXPECT_FLOAT_EQ(Stick(0, 0).x, 1.0f);
    EXPECT_FLOAT_EQ(Stick(0, 0).y, -1.0f);
    EXPECT_EQ(Stick(0, 0).z, 0.0f);
    EXPECT_EQ(Stick(0, 1).x, 0.0f);
    EXPECT_FLOAT_EQ(Stick(0, 1).y, 0.5f);
}

TEST_F(ControllerTest, GamepadButtonsFollowThePadOrder)
{
    VIRTUALPAD pad;
    Start();
    struct CASE {
        SDL_GameControllerButton sdl;
        int button;
    };
    // The game's numbers part from SDL's after Y: the left shoulder is 9 in SDL and 4 here, back
    // is 4 there and 8 here. The gaps are filled elsewhere: 6 and 7 by the triggers, 12 to 15 by
    // the hat.
    const CASE cases[] = {
        {SDL_CONTROLLER_BUTTON_A, 0},         {SDL_CONTROLLER_BUTTON_B, 1},
        {SDL_CONTROLLER_BUTTON_X, 2},         {SDL_CONTROLLER_BUTTON_Y, 3},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4}, {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_BACK, 8},      {SDL_CONTROLLER_BUTTON_START, 9},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10}, {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
        {SDL_CONTROLLER_BUTTON_GUIDE, 16},
    };
    for (const CASE& c : cases) {
        pad.SetButton(c.sdl, true);
        Step();
        // Comparing the whole list also catches a button that sets off a second one.
        EXPECT_EQ(ButtonsDown(), std::vector<int>{c.button}) << SDL_GameControllerGetStringForButton(c.sdl);
        pad.SetButton(c.sdl, false);
        // Lets the release be read, so that the next case starts with nothing down.
        Step();
    }
    // SDL reports the triggers as axes; the game turns them into buttons 6 and 7.
    pad.SetAxis(VPAD_LEFT_TRIGGER, SDL_JOYSTICK_AXIS_MAX);
    pad.SetAxis(VPAD_RIGHT_TRIGGER, SDL_JOYSTICK_AXIS_MAX);
    Step();
    EXPECT_EQ(ButtonsDown(), (std::vector<int>{6, 7}));
}

TEST_F(ControllerTest, HeldButtonIsPressedOnTheFirstStepOnly)
{
    VIRTUALPAD pad;
    Start();
    pad.SetButton(VPAD_A, true);
    for (int step = 0; step < 3; ++step) {
        Step();
        EXPECT_TRUE(ControllerButtonDown(0, 0)) << "step " << step;
        // A press is the change from up to down between two steps, so steps 1 and 2 see the button
        // down but not pressed.
        EXPECT_EQ(ControllerButtonPressed(0, 0), step == 0) << "step " << step;
    }
}

TEST_F(ControllerTest, HatFoldsIntoDirectionButtons)
{
    // Four raw buttons take numbers 0 to 3 at most and none is held, so what shows up in the list
    // comes from the hat.
    VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 4, 1);
    Start();
    struct CASE {
        uint8_t mask;
        uint32_t degrees;
        std::vector<int> down;
    };
    // Degrees run clockwise from up, and the buttons are 12 down, 13 left, 14 right, 15 up; a
    // diagonal holds two, as 225 gives 12 and 13. The hat is not centred between cases, so a
    // direction left over from the case before would show in the list.
    const CASE cases[] = {
        {SDL_HAT_RIGHTUP, 45, {14, 15}}, {SDL_HAT_UP, 0, {15}},        {SDL_HAT_RIGHT, 90, {14}},
        {SDL_HAT_DOWN, 180, {12}},       {SDL_HAT_LEFTDOWN, 225, {12, 13}}, {SDL_HAT_LEFTUP, 315, {13, 15}},
        {SDL_HAT_CENTERED, HAT_CENTRED / 100, {}},
    };
    for (const CASE& c : cases) {
        stick.SetHat(c.mask);
        Step();
        EXPECT_EQ(g_Input->hatDirection[0], c.degrees) << "hat mask " << int(c.mask);
        EXPECT_EQ(ButtonsDown(), c.down) << "hat mask " << int(c.mask);
    }
}

TEST_F(ControllerTest, GamepadDpadIsTheHat)
{
    VIRTUALPAD pad;
    Start();
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Step();
    EXPECT_EQ(g_Input->hatDirection[0], 45u);
    EXPECT_EQ(ButtonsDown(), (std::vector<int>{14, 15}));
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.SetButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    Step();
    // Direction buttons have the same press edge as real ones: 12 was up on the step before.
    EXPECT_TRUE(ControllerButtonPressed(0, 12));
    EXPECT_EQ(ButtonsDown(), std::vector<int>{12});
}

TEST_F(ControllerTest, OnlyFourGamepadsOrJoysticksAreTaken)
{
    // Attached ahead of the pads and holding an axis and a button, so that if one were taken it
    // would use up a slot and show there.
    VIRTUALPAD wheel(SDL_JOYSTICK_TYPE_WHEEL, 2, 4, 0);
    VIRTUALPAD flight(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 4, 0);
    VIRTUALPAD throttle(SDL_JOYSTICK_TYPE_THROTTLE, 2, 4, 0);
    for (VIRTUALPAD* other : {&wheel, &flight, &throttle}) {
        other->SetAxis(0, SDL_JOYSTICK_AXIS_MAX);
        other->SetButton(0, true);
    }
    // Each pad shows which it is by the one button it holds: A, B, X, Y and
    // back, which read as buttons 0, 1, 2, 3 and 8.
    std::unique_ptr<VIRTUALPAD> pads[5];
    for (int i = 0; i < 5; ++i) {
        pads[i] = std::make_unique<VIRTUALPAD>();
        pads[i]->SetButton(i, true);
    }
    Start();
    Step();
    // Fatal on failure, since the loop below reads four slots.
    ASSERT_EQ(g_Input->controllerCount, 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(ButtonsDown(k), std::vector<int>{k}) << "slot " << k;
        EXPECT_EQ(Stick(k, 0).x, 0.0f) << "slot " << k;
    }

    // The waiting fifth pad takes the slot the second one frees.
    pads[1]->Detach();
    Step();
    Step();
    EXPECT_EQ(g_Input->controllerCount, 4);
    // The fifth pad holds raw button 4, which is back and reads as 8.
    EXPECT_EQ(ButtonsDown(1), std::vector<int>{8});
}

TEST_F(ControllerTest, ControllerPluggedInLaterTakesTheLowestFreeSlot)
{
    Start();
    Step();
    EXPECT_EQ(g_Input->controllerCount, 0);
    EXPECT_EQ(Stick(0, 0).x, 0.0f);

    VIRTUALPAD first;
    first.SetAxis(VPAD_LEFTX, SDL_JOYSTICK_AXIS_MAX);
    auto second = std::make_unique<VIRTUALPAD>();
    second->SetButton(VPAD_A, true);
    // A newly attached device gets two steps before it is checked, an unplugged one a single step.
    Step();
    Step();
    EXPECT_EQ(g_Input->controllerCount, 2);
    EXPECT_FLOAT_EQ(Stick(0, 0).x, 1.0f);
    EXPECT_TRUE(ControllerButtonDown(1, 0));

    // Unplugged, it reads as a controller that was never there.
    first.Detach();
    Step();
    // The count drops to 1 but the second pad stays in slot 1: slots do not close up, so the count
    // is no upper bound for the slots in use.
    EXPECT_EQ(g_Input->controllerCount, 1);
    EXPECT_EQ(Stick(0, 0).x, 0.0f);
    EXPECT_TRUE(ControllerButtonDown(1, 0));

    VIRTUALPAD third;
    third.SetButton(VPAD_A, true);
    Step();
    Step();
    EXPECT_EQ(g_Input->controllerCount, 2);
    // The first pad never held A, so A in slot 0 can come only from the third.
    EXPECT_TRUE(ControllerButtonDown(0, 0));
}

TEST_F(ControllerTest, UnreadableControllerKeepsItsValuesForThatStep)
{
    VIRTUALPAD pad;
    Start();
    pad.SetAxis(VPAD_RIGHTY, SDL_JOYSTICK_AXIS_MAX);
    pad.SetButton(VPAD_A, true);
    Step();
    ASSERT_TRUE(ControllerButtonPressed(0, 0));

    // Unplugged, and the removal not yet through the message pump.
    pad.Detach();
    // Called without Step, which would pump the removal first; the device is gone while its slot
    // still looks taken.
    g_Input->UpdateDevices(STEP_SECONDS);
    EXPECT_TRUE(ControllerButtonDown(0, 0));
    // The previous buttons have to move on even when the read fails, or the edge from the step
    // before would stand.
    EXPECT_FALSE(ControllerButtonPressed(0, 0)) << "one press reported twice";
    EXPECT_FLOAT_EQ(Stick(0, 1).y, 1.0f);

    // This step pumps the removal, and only then do the kept values fall to zero.
    Step();
    EXPECT_FALSE(ControllerButtonDown(0, 0));
    EXPECT_EQ(Stick(0, 1).y, 0.0f);
    EXPECT_EQ(g_Input->controllerCount, 0);
}

}  // namespace
