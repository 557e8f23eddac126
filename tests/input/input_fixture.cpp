// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/input_fixture.h"

VIRTUALPAD::VIRTUALPAD(SDL_JoystickType type, int axes, int buttons, int hats)
{
    int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    // A constructor cannot use the ASSERT macros, which return a value-less result, so the failure
    // is recorded and the pad goes on with a null handle and id -1.
    if (index < 0)
        ADD_FAILURE() << "no virtual joystick: " << SDL_GetError();
    joystick_ = index < 0 ? nullptr : SDL_JoystickOpen(index);
    // The instance id stays with the device, while its index shifts as others come and go.
    id_ = joystick_ ? SDL_JoystickInstanceID(joystick_) : -1;
    // Triggers rest fully released.
    if (type == SDL_JOYSTICK_TYPE_GAMECONTROLLER && axes >= 6) {
        // An axis left at 0 would read as a trigger pulled half way.
        SetAxis(4, SDL_JOYSTICK_AXIS_MIN);
        SetAxis(5, SDL_JOYSTICK_AXIS_MIN);
    }
}

VIRTUALPAD::~VIRTUALPAD()
{
    // Does nothing if the test has already detached the pad; the open handle still needs closing.
    Detach();
    if (joystick_)
        SDL_JoystickClose(joystick_);
}

// These set the virtual device's state, which reaches the game when SDL next updates its
// joysticks, hence a Step after them.
void VIRTUALPAD::SetAxis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
void VIRTUALPAD::SetButton(int button, bool down) { SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0); }
void VIRTUALPAD::SetHat(uint8_t mask) { SDL_JoystickSetVirtualHat(joystick_, 0, mask); }

void VIRTUALPAD::Detach()
{
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        if (SDL_JoystickGetDeviceInstanceID(index) == id_) {
            SDL_JoystickDetachVirtual(index);
            // Detaching changes the indices, so the walk must not go on.
            return;
        }
}

void InputTest::SetUpTestSuite()
{
    ASSERT_TRUE(PlatformInit()) << PlatformError();
    // Held here as well, so that virtual devices outlive an input object.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
}

void InputTest::TearDownTestSuite()
{
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    PlatformShutdown();
}

void InputTest::SetUp()
{
    // These globals outlive a test. The input object is left to Start, so a test can attach
    // devices first.
    g_MouseButtons = 0;
    g_Active = true;
}

// May run after a test's own DestroyInput.
void InputTest::TearDown() { DestroyInput(); }

void InputTest::Pump()
{
    // The messages are dropped; reading them is what brings device changes in.
    MESSAGE message;
    while (PeekPlatformMessage(message)) {
    }
}

void InputTest::Step()
{
    // Pumped first, so that the update sees events queued since the last step.
    Pump();
    g_Input->UpdateDevices(STEP_SECONDS);
}

void InputTest::PushMouseButton(uint8_t button, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&event);
}

void InputTest::PushMouseMotion(int32_t dx, int32_t dy)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.xrel = dx;
    event.motion.yrel = dy;
    SDL_PushEvent(&event);
}

void InputTest::PushWheel(float notches, bool flipped)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    // The whole-number field cuts fractions off: half a notch gives 0 here and 0.5 in preciseY.
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}
