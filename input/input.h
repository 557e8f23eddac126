// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse and game controllers, read once per fixed step.
#pragma once

#include <cstdint>

#include "math/vector.h"
#include "platform/input.h"

// The buttons the game names, as this layer numbers them: the classic pad's
// order, with the hat's d-pad as 12 to 15.
constexpr int PAD_A = 0;
constexpr int PAD_B = 1;
constexpr int PAD_BACK = 8;
constexpr int PAD_START = 9;
constexpr int PAD_DOWN = 12;
constexpr int PAD_LEFT = 13;
constexpr int PAD_RIGHT = 14;
constexpr int PAD_UP = 15;

// The keyboard's flying actions, each on one key (set-1 scan code, 0 for
// none). The weapon choice has two keys each way.
enum KEYACTION {
    KEY_TURN_LEFT,
    KEY_TURN_RIGHT,
    KEY_THRUST,
    KEY_FIRE,
    KEY_ALTERNATE,
    KEY_PREVIOUS_WEAPON,
    KEY_NEXT_WEAPON,
    KEY_PREVIOUS_WEAPON_2,
    KEY_NEXT_WEAPON_2,
    KEY_ACTION_COUNT
};

struct KEYBINDINGS {
    uint8_t scan[KEY_ACTION_COUNT];
};

// Left, Right, Up, Z, X, Q, E, Page Up, Page Down: clear of the debug keys
// and their left Control.
extern const KEYBINDINGS DEFAULT_KEYS;

// Mouse motion a turning key adds each step: 0.8 of the full turn rate, half
// a turn in about 0.7 s.
constexpr float KEY_TURN_MOTION = 8;

// The device that gave the last input, for the help card.
enum class INPUTDEVICE { MOUSE, KEYBOARD, PAD };

// The menu row under the free pointer, as the screens read it in a step: a
// row's number, or one of these.
constexpr int32_t POINTER_OFF_ROWS = -1;
constexpr int32_t NO_POINTER = -2;  // the mouse is acquired, absent or outside

class CINPUT {
public:
    CINPUT();
    virtual ~CINPUT();
    virtual void CreateDevices();
    virtual void ReleaseDevices();
    virtual void UpdateDevices(float stepSeconds);

    // The application's deactivation releases the mouse device without
    // touching mouseAcquired.
    void UnacquireMouseDevice();
    // The frame about to run this many steps: the motion that arrived for
    // the frame is shared out over them, so a hand movement turns the ship
    // as far and as smoothly at any frame rate.
    void ShareMotionOver(int steps);

    bool mouseAcquired = false;
    uint32_t mouseButtons = 0;
    uint32_t previousMouseButtons = 0;
    VECTOR mouseMotion{};  // x, y and wheel (z) of the last read
    // While the mouse is not acquired, the pointer's place as fractions of
    // the window (x across, y down), when it is over the window, and
    // whether it moved since the read before (never on its first read).
    bool pointerFree = false;
    bool pointerMoved = false;
    VECTOR pointer{};
    // Set each step by the game's screens from the pointer, or by a replay.
    int32_t pointedRow = NO_POINTER;
    int32_t controllerCount = 0;
    VECTOR controllerSticks[MAX_CONTROLLERS][2]{};
    uint8_t controllerButtons[MAX_CONTROLLERS][CONTROLLER_BUTTONS]{};
    uint8_t previousControllerButtons[MAX_CONTROLLERS][CONTROLLER_BUTTONS]{};
    uint32_t hatDirection[MAX_CONTROLLERS]{};  // whole degrees; HAT_CENTRED / 100 when centred
    uint32_t previousHatDirection[MAX_CONTROLLERS]{};
    // What the flying keys added to this step's mouse motion.
    VECTOR keyMotion{};
    bool controllerService = false;  // the joystick services started
    CONTROLLER* controllerDevices[MAX_CONTROLLERS]{};
    bool mouseDevice = false;
    // The player's knobs: a factor on the mouse's motion, and the flying keys.
    float mouseSensitivity = 1;
    KEYBINDINGS keyBindings = DEFAULT_KEYS;
    // Off while the keys mean something else (a name typed, a menu open).
    bool keyboardFlying = true;
    INPUTDEVICE lastDevice = INPUTDEVICE::MOUSE;

private:
    void TakeMotionShare(const MOUSESTATE& read);

    void UpdateMouse();
    void ReadPointer();
    // The flying keys, read as the mouse they stand for: turning as motion,
    // thrust and fire as buttons, the weapon keys as two wheel notches.
    void AddKeyboardFlight();
    void NoteDeviceInUse();
    bool ActionHeld(KEYACTION action) const;
    bool ActionPressed(KEYACTION action) const;
    void UpdateController(int controller);
    void StoreController(int controller, const CONTROLLERSTATE& state);
    void HoldController(int controller);
    void FreeController(int controller);
    void TakeNewControllers();

    // Motion read but not yet given to a step, and the steps left to share it.
    int32_t pendingX = 0;
    int32_t pendingY = 0;
    int stepsLeft = 1;
};

extern CINPUT* g_Input;

void CreateInput();
void DestroyInput();
void AcquireMouse();
void UnacquireMouse();
bool MouseButtonDown(uint32_t mask);
bool MouseButtonPressed(uint32_t mask);
bool ControllerButtonDown(int controller, int button);
bool ControllerButtonPressed(int controller, int button);
void GetControllerStick(VECTOR& out, int controller, int stick);

// A raw axis in -16384..16384 as -1..1, with a dead zone of 2048 either side
// of the centre.
float AxisValue(int32_t raw);
