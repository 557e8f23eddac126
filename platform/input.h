// SPDX-License-Identifier: GPL-3.0-or-later
// The mouse and the game controllers as devices the input layer reads once
// per step. The window's message pump feeds them the device events.
#pragma once

#include <cstdint>

// Mouse buttons, the same bits the window messages keep.
constexpr uint32_t MOUSE_LEFT = 1;
constexpr uint32_t MOUSE_RIGHT = 2;
constexpr uint32_t MOUSE_MIDDLE = 4;
// Wheel units of one notch; positive is away from the user.
constexpr int32_t WHEEL_NOTCH = 120;

struct MOUSESTATE {
    int32_t x = 0;  // motion since the last read, in the device's units
    int32_t y = 0;
    int32_t wheel = 0;
    uint32_t buttons = 0;  // MOUSE_* bits held now
};

// The mouse of the window; false when there is no video and so no mouse.
bool OpenPlatformMouse();
void ClosePlatformMouse();
// Acquired means relative mode: the cursor hidden, the pointer kept in the
// window and motion summed for the next read. False when it is refused.
bool AcquirePlatformMouse();
void UnacquirePlatformMouse();
// The motion since the last read, then cleared; false while not acquired.
bool ReadPlatformMouse(MOUSESTATE& state);

// Where the free pointer is while the mouse is not acquired, as fractions
// of the window's width and height from its top left, and the wheel since
// the last read; false while acquired or while the pointer is outside the
// window.
struct POINTERSTATE {
    float across = 0;
    float down = 0;
    int32_t wheel = 0;
};
bool ReadPlatformPointer(POINTERSTATE& state);

constexpr int MAX_CONTROLLERS = 4;
constexpr int CONTROLLER_BUTTONS = 32;
// Axes read -AXIS_RANGE..AXIS_RANGE; y is positive towards the user.
constexpr int32_t AXIS_RANGE = 16384;
// The hat in hundredths of degrees clockwise from up, or this when centred.
constexpr uint32_t HAT_CENTRED = 0xFFFFFFFF;

// A gamepad's buttons, in the order of the classic PC dual-stick pad:
//   0 A (south), 1 B (east), 2 X (west), 3 Y (north),
//   4 left shoulder, 5 right shoulder, 6 left trigger, 7 right trigger
//   (down past half travel), 8 back, 9 start, 10 left stick click,
//   11 right stick click, 16 guide, 17 share/misc, 18-21 paddles,
//   22 touchpad click.
// Buttons 12-15 stay up: the d-pad arrives as the hat. A joystick without a
// known layout gives its own buttons 0-31, its axes 0-3 and its first hat.
struct CONTROLLERSTATE {
    int32_t leftX = 0;
    int32_t leftY = 0;
    int32_t rightX = 0;
    int32_t rightY = 0;
    uint8_t buttons[CONTROLLER_BUTTONS] = {};  // 1 down
    uint32_t hat = HAT_CENTRED;
};

enum CONTROLLERREAD {
    CONTROLLER_READ,
    CONTROLLER_UNREADABLE,  // unplugged, and the removal not yet delivered
    CONTROLLER_REMOVED,     // the removal has come: close it
};

struct CONTROLLER;

// Starts the joystick and game-controller services; false when unavailable.
bool StartPlatformControllers();
void StopPlatformControllers();
// Opens an attached gamepad or joystick that is not open yet (wheels, flight
// sticks, throttles, dance pads, guitars and drums are not taken); null when
// there is none or MAX_CONTROLLERS are open.
CONTROLLER* OpenNewPlatformController();
void ClosePlatformController(CONTROLLER* controller);
CONTROLLERREAD ReadPlatformController(CONTROLLER* controller, CONTROLLERSTATE& state);
