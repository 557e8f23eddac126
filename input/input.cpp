// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/input.h"

#include <algorithm>
#include <cstring>

#include "app/application.h"

CINPUT* g_Input = nullptr;

namespace {

constexpr int32_t DEAD_ZONE = 2048;
constexpr int BUTTON_HAT_DOWN = 12;
constexpr int BUTTON_HAT_LEFT = 13;
constexpr int BUTTON_HAT_RIGHT = 14;
constexpr int BUTTON_HAT_UP = 15;

// Two notches of the wheel: one weapon step.
constexpr float WEAPON_WHEEL = 240;

// Set-1 scan codes; an extended key shares the code of its keypad twin.
constexpr uint8_t SCAN_Q = 16, SCAN_E = 18, SCAN_Z = 44, SCAN_X = 45;
constexpr uint8_t SCAN_UP = 72, SCAN_PAGE_UP = 73, SCAN_LEFT = 75, SCAN_RIGHT = 77, SCAN_PAGE_DOWN = 81;

// A press shorter than a step is still held for that one step.
bool ScanHeld(uint8_t scan) { return scan && g_App && (g_App->keys[scan] || g_App->taps[scan]); }

// The hat presses the buttons of the directions it leans to; a diagonal
// presses two. It only ever sets a button, so a real button there still
// counts, and other angles (centred among them) press nothing.
void FoldHat(uint8_t* buttons, uint32_t degrees)
{
    if (degrees == 315 || degrees == 0 || degrees == 45)
        buttons[BUTTON_HAT_UP] = 1;
    if (degrees == 315 || degrees == 270 || degrees == 225)
        buttons[BUTTON_HAT_LEFT] = 1;
    if (degrees == 225 || degrees == 180 || degrees == 135)
        buttons[BUTTON_HAT_DOWN] = 1;
    if (degrees == 135 || degrees == 90 || degrees == 45)
        buttons[BUTTON_HAT_RIGHT] = 1;
}

}  // namespace

const KEYBINDINGS DEFAULT_KEYS{
    {SCAN_LEFT, SCAN_RIGHT, SCAN_UP, SCAN_Z, SCAN_X, SCAN_Q, SCAN_E, SCAN_PAGE_UP, SCAN_PAGE_DOWN}};

CINPUT::CINPUT() { g_Input = this; }

CINPUT::~CINPUT()
{
    UnacquireMouse();
    g_Input = nullptr;
}

void CINPUT::CreateDevices()
{
    mouseDevice = OpenPlatformMouse();
    AcquireMouse();
    controllerService = StartPlatformControllers();
    TakeNewControllers();
}

void CINPUT::ReleaseDevices()
{
    for (CONTROLLER*& device : controllerDevices) {
        if (device)
            ClosePlatformController(device);
        device = nullptr;
    }
    controllerCount = 0;
    if (mouseDevice)
        ClosePlatformMouse();
    mouseDevice = false;
    if (controllerService)
        StopPlatformControllers();
    controllerService = false;
}

void CINPUT::UpdateDevices(float)
{
    UpdateMouse();
    for (int k = 0; k < MAX_CONTROLLERS; ++k)
        if (controllerDevices[k])
            UpdateController(k);
    TakeNewControllers();
    NoteDeviceInUse();
    AddKeyboardFlight();
}

bool CINPUT::ActionHeld(KEYACTION action) const { return ScanHeld(keyBindings.scan[action]); }

// Each press of a weapon key is one weapon step, however close together
// the presses come: a step takes one, the next step the next.
bool CINPUT::ActionPressed(KEYACTION action) const
{
    return keyBindings.scan[action] && g_App && KeyPressed(keyBindings.scan[action]);
}

void CINPUT::AddKeyboardFlight()
{
    // Unread, the mouse repeats its last motion: only the keys' part changes.
    mouseMotion -= keyMotion;
    keyMotion = {};
    if (!keyboardFlying)
        return;
    keyMotion.x = KEY_TURN_MOTION * (float(ActionHeld(KEY_TURN_RIGHT)) - float(ActionHeld(KEY_TURN_LEFT)));
    if (ActionPressed(KEY_PREVIOUS_WEAPON) || ActionPressed(KEY_PREVIOUS_WEAPON_2))
        keyMotion.z += WEAPON_WHEEL;
    if (ActionPressed(KEY_NEXT_WEAPON) || ActionPressed(KEY_NEXT_WEAPON_2))
        keyMotion.z -= WEAPON_WHEEL;
    mouseMotion += keyMotion;
    if (ActionHeld(KEY_THRUST))
        mouseButtons |= MOUSE_RIGHT;
    if (ActionHeld(KEY_FIRE))
        mouseButtons |= MOUSE_LEFT;
    if (ActionHeld(KEY_ALTERNATE))
        mouseButtons |= MOUSE_MIDDLE;
}

// Any of the flying keys counts for the keyboard; a pad's button or stick
// for the pad; a mouse button or motion for the mouse.
void CINPUT::NoteDeviceInUse()
{
    for (uint8_t scan : keyBindings.scan)
        if (ScanHeld(scan))
            lastDevice = INPUTDEVICE::KEYBOARD;
    VECTOR moved = mouseMotion - keyMotion;
    if (mouseButtons != 0 || moved.x != 0 || moved.z != 0)
        lastDevice = INPUTDEVICE::MOUSE;
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b)
        if (controllerButtons[0][b])
            lastDevice = INPUTDEVICE::PAD;
    if (controllerSticks[0][0].x != 0 || controllerSticks[0][1].y != 0)
        lastDevice = INPUTDEVICE::PAD;
}

void CINPUT::UnacquireMouseDevice()
{
    if (mouseDevice)
        UnacquirePlatformMouse();
}

void CINPUT::UpdateMouse()
{
    previousMouseButtons = mouseButtons;
    if (!mouseAcquired) {
        mouseButtons = g_MouseButtons | g_MouseButtonTaps;
        g_MouseButtonTaps = 0;
        ReadPointer();
        return;
    }
    pointerFree = pointerMoved = false;
    // The window's clicks are the free pointer's; while the mouse flies,
    // they are read from the device, and one left waiting would be a click
    // on the next screen that frees the pointer.
    g_MouseButtonTaps = 0;
    MOUSESTATE state;
    if (ReadPlatformMouse(state)) {
        TakeMotionShare(state);
        keyMotion = {};
        mouseButtons = state.buttons;
        return;
    }
    // A deactivation released the device. The mouse rests, so the ship does
    // not keep turning or thrusting, and is taken again once the game is
    // back in front.
    mouseMotion = {};
    keyMotion = {};
    pendingX = pendingY = 0;
    mouseButtons = 0;
    if (g_Active)
        AcquirePlatformMouse();
}

// A free pointer points; it does not turn anything. The wheel still counts.
void CINPUT::ReadPointer()
{
    POINTERSTATE state;
    const bool wasFree = pointerFree;
    pointerFree = mouseDevice && ReadPlatformPointer(state);
    pointerMoved = false;
    if (!pointerFree)
        return;
    const VECTOR now{state.across, state.down, 0};
    pointerMoved = wasFree && (now.x != pointer.x || now.y != pointer.y);
    pointer = now;
    mouseMotion = {0, 0, float(state.wheel)};
    keyMotion = {};
    pendingX = pendingY = 0;
}

void CINPUT::ShareMotionOver(int steps) { stepsLeft = std::max(steps, 1); }

// Whole device units, the remainder carried to the frame's later steps, so
// the frame's steps together turn by exactly what the device moved; the
// player's sensitivity then scales each step's share. The wheel goes to the
// first step whole: a notch is one choice, not a slope.
void CINPUT::TakeMotionShare(const MOUSESTATE& read)
{
    pendingX += read.x;
    pendingY += read.y;
    int32_t x = pendingX / stepsLeft;
    int32_t y = pendingY / stepsLeft;
    pendingX -= x;
    pendingY -= y;
    stepsLeft = std::max(stepsLeft - 1, 1);
    mouseMotion = {float(x) * mouseSensitivity, float(y) * mouseSensitivity, float(read.wheel)};
}

void CINPUT::UpdateController(int k)
{
    CONTROLLERSTATE state;
    switch (ReadPlatformController(controllerDevices[k], state)) {
    case CONTROLLER_READ: StoreController(k, state); break;
    case CONTROLLER_UNREADABLE: HoldController(k); break;
    case CONTROLLER_REMOVED: FreeController(k); break;
    }
}

void CINPUT::StoreController(int k, const CONTROLLERSTATE& state)
{
    controllerSticks[k][0] = {AxisValue(state.leftX), AxisValue(state.leftY), 0};
    controllerSticks[k][1] = {AxisValue(state.rightX), AxisValue(state.rightY), 0};
    for (int b = 0; b < CONTROLLER_BUTTONS; ++b) {
        previousControllerButtons[k][b] = controllerButtons[k][b];
        controllerButtons[k][b] = state.buttons[b] ? 1 : 0;
    }
    previousHatDirection[k] = hatDirection[k];
    hatDirection[k] = state.hat / 100;
    FoldHat(controllerButtons[k], hatDirection[k]);
}

// An unreadable controller reads as it did: the same state again, so a
// press already reported is not reported twice.
void CINPUT::HoldController(int k)
{
    std::memcpy(previousControllerButtons[k], controllerButtons[k], sizeof controllerButtons[k]);
    previousHatDirection[k] = hatDirection[k];
}

// A controller that is gone reads as one that never was: released and
// centred, its slot free for the next one plugged in.
void CINPUT::FreeController(int k)
{
    ClosePlatformController(controllerDevices[k]);
    controllerDevices[k] = nullptr;
    --controllerCount;
    controllerSticks[k][0] = controllerSticks[k][1] = VECTOR{};
    std::memset(controllerButtons[k], 0, sizeof controllerButtons[k]);
    std::memset(previousControllerButtons[k], 0, sizeof previousControllerButtons[k]);
    hatDirection[k] = 0;
    previousHatDirection[k] = 0;
}

// Controllers plugged in take the lowest free slots.
void CINPUT::TakeNewControllers()
{
    if (!controllerService)
        return;
    for (CONTROLLER*& device : controllerDevices) {
        if (device)
            continue;
        device = OpenNewPlatformController();
        if (!device)
            return;
        ++controllerCount;
    }
}

float AxisValue(int32_t raw)
{
    int32_t d = raw >= 0 ? std::max(raw - DEAD_ZONE, 0) : std::min(raw + DEAD_ZONE, 0);
    return static_cast<float>(d) * 6.1035156e-5f * 1.1428572f;
}

void CreateInput()
{
    new CINPUT();
    g_Input->CreateDevices();
}

void DestroyInput()
{
    if (!g_Input)
        return;
    g_Input->ReleaseDevices();
    delete g_Input;
}

void AcquireMouse()
{
    if (!g_Input || !g_Input->mouseDevice)
        return;
    if (AcquirePlatformMouse())
        g_Input->mouseAcquired = true;
}

void UnacquireMouse()
{
    if (!g_Input || !g_Input->mouseDevice)
        return;
    UnacquirePlatformMouse();
    g_Input->mouseAcquired = false;
}

bool MouseButtonDown(uint32_t mask) { return (g_Input->mouseButtons & mask) == mask; }

bool MouseButtonPressed(uint32_t mask)
{
    return (g_Input->mouseButtons & mask) == mask && (g_Input->previousMouseButtons & mask) != mask;
}

bool ControllerButtonDown(int controller, int button) { return g_Input->controllerButtons[controller][button] != 0; }

bool ControllerButtonPressed(int controller, int button)
{
    return g_Input->controllerButtons[controller][button] != 0 &&
           g_Input->previousControllerButtons[controller][button] == 0;
}

void GetControllerStick(VECTOR& out, int controller, int stick) { out = g_Input->controllerSticks[controller][stick]; }
