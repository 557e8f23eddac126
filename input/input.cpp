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
        return;
    }
    MOUSESTATE state;
    if (ReadPlatformMouse(state)) {
        TakeMotionShare(state);
        mouseButtons = state.buttons;
        return;
    }
    // A deactivation released the device. The mouse rests, so the ship does
    // not keep turning or thrusting, and is taken again once the game is
    // back in front.
    mouseMotion = {};
    pendingX = pendingY = 0;
    mouseButtons = 0;
    if (g_Active)
        AcquirePlatformMouse();
}

void CINPUT::ShareMotionOver(int steps) { stepsLeft = std::max(steps, 1); }

// Whole device units, the remainder carried to the frame's later steps, so
// the frame's steps together turn by exactly what the device moved. The
// wheel goes to the first step whole: a notch is one choice, not a slope.
void CINPUT::TakeMotionShare(const MOUSESTATE& read)
{
    pendingX += read.x;
    pendingY += read.y;
    int32_t x = pendingX / stepsLeft;
    int32_t y = pendingY / stepsLeft;
    pendingX -= x;
    pendingY -= y;
    stepsLeft = std::max(stepsLeft - 1, 1);
    mouseMotion = {float(x), float(y), float(read.wheel)};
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
