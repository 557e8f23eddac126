// SPDX-License-Identifier: GPL-3.0-or-later
// The input tests run on SDL's virtual joysticks and on mouse events pushed
// into SDL's queue, both read through the real message pump.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/application.h"
#include "input/input.h"
#include "platform/window.h"

// A virtual device. A gamepad has SDL's standard layout: buttons in the
// order of SDL_GameControllerButton (A, B, X, Y, back, guide, start, stick
// clicks, shoulders, d-pad up, down, left, right), axes left x, left y,
// right x, right y, left trigger, right trigger.
class VIRTUALPAD {
public:
    explicit VIRTUALPAD(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER, int axes = 6, int buttons = 15,
                        int hats = 0);
    ~VIRTUALPAD();
    VIRTUALPAD(const VIRTUALPAD&) = delete;
    VIRTUALPAD& operator=(const VIRTUALPAD&) = delete;

    void SetAxis(int axis, int16_t value);
    void SetButton(int button, bool down);
    void SetHat(uint8_t mask);
    // Unplugs it; SDL queues the removal for the message pump.
    void Detach();

private:
    SDL_Joystick* joystick_ = nullptr;
    SDL_JoystickID id_ = -1;
};

// No window is opened: with one, SDL holds joystick input back whenever the
// window is not in front, which another test's window may take.
class InputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    void Start() { CreateInput(); }
    // One pass of the message loop, with nothing dispatched.
    void Pump();
    // That, then one fixed step of input.
    void Step();
    void PushMouseButton(uint8_t button, bool down);
    void PushMouseMotion(int32_t dx, int32_t dy);
    void PushWheel(float notches, bool flipped = false);
};
