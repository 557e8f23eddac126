// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/input.h"

#include <algorithm>
#include <cmath>

#include "platform/input_sdl.h"

// Gathers SDL's mouse events and polls its controllers to fill the state structures callers read.
// HandleInputEvent sums motion and wheel and tracks buttons in g_Mouse, which the mouse and
// pointer reads copy out and then clear of what was summed. Device events only raise flags: an
// arrival or removal asks for a new scan, and a removal also marks the open record. A record is in
// use while its joystick is set, so a removed controller keeps its slot until
// ClosePlatformController is called.
struct CONTROLLER {
    SDL_GameController* pad = nullptr;  // set when SDL knows the device's layout
    SDL_Joystick* joystick = nullptr;   // null while the record is free
    // SDL's instance ID, by which removal events name a device; the index used for opening can
    // shift as devices come and go.
    SDL_JoystickID id = -1;
    bool removed = false;
};

namespace {

bool g_MouseOpen = false;
bool g_MouseAcquired = false;
// Motion summed while acquired since the last read, and the buttons as they
// stand.
MOUSESTATE g_Mouse;
// Buttons that went down since the last read: a click that is over before
// the read still reads as down once.
uint32_t g_MouseTapped = 0;

bool g_ControllersStarted = false;
// Set when a device came or went, so that one may now be taken.
bool g_ScanForControllers = true;
CONTROLLER g_Controllers[MAX_CONTROLLERS];

// A trigger counts as a button once it is pulled half way.
constexpr int16_t TRIGGER_DOWN = 16384;

struct PADBUTTON {
    SDL_GameControllerButton sdl;
    int button;
};

constexpr PADBUTTON PAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, 0},
    {SDL_CONTROLLER_BUTTON_B, 1},
    {SDL_CONTROLLER_BUTTON_X, 2},
    {SDL_CONTROLLER_BUTTON_Y, 3},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 4},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 5},
    {SDL_CONTROLLER_BUTTON_BACK, 8},
    {SDL_CONTROLLER_BUTTON_START, 9},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, 10},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, 11},
    {SDL_CONTROLLER_BUTTON_GUIDE, 16},
    {SDL_CONTROLLER_BUTTON_MISC1, 17},
    {SDL_CONTROLLER_BUTTON_PADDLE1, 18},
    {SDL_CONTROLLER_BUTTON_PADDLE2, 19},
    {SDL_CONTROLLER_BUTTON_PADDLE3, 20},
    {SDL_CONTROLLER_BUTTON_PADDLE4, 21},
    {SDL_CONTROLLER_BUTTON_TOUCHPAD, 22},
};
// SDL reports triggers as axes, so they are missing from the table and fill the two slots it skips
// after the shoulders.
constexpr int PAD_LEFT_TRIGGER = 6;
constexpr int PAD_RIGHT_TRIGGER = 7;

uint32_t MouseBit(uint8_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return MOUSE_LEFT;
    case SDL_BUTTON_RIGHT: return MOUSE_RIGHT;
    case SDL_BUTTON_MIDDLE: return MOUSE_MIDDLE;
    // Other buttons give no bit, so both setting and clearing with this mask leave the state
    // unchanged.
    default: return 0;
    }
}

void AddMotion(const SDL_MouseMotionEvent& motion)
{
    if (!g_MouseAcquired)
        return;
    g_Mouse.x += motion.xrel;
    g_Mouse.y += motion.yrel;
}

// SDL reports a wheel set to "natural" scrolling flipped; the game wants the
// physical direction, in fractions of a notch for smooth wheels.
void AddWheel(const SDL_MouseWheelEvent& wheel)
{
    // Tests for open rather than acquired, since ReadPlatformPointer reports the wheel while the
    // pointer is free.
    if (!g_MouseOpen)
        return;
    float notches = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.preciseY : wheel.preciseY;
    // A quarter notch, 0.25, adds 30; a flipped -1 adds 120.
    g_Mouse.wheel += static_cast<int32_t>(std::lround(notches * WHEEL_NOTCH));
}

void MarkRemoved(SDL_JoystickID id)
{
    for (CONTROLLER& controller : g_Controllers)
        if (controller.joystick && controller.id == id)
            controller.removed = true;
    g_ScanForControllers = true;
}

bool IsOpen(SDL_JoystickID id)
{
    for (const CONTROLLER& controller : g_Controllers)
        if (controller.joystick && controller.id == id)
            return true;
    return false;
}

CONTROLLER* FreeRecord()
{
    for (CONTROLLER& controller : g_Controllers)
        if (!controller.joystick)
            return &controller;
    return nullptr;
}

// Gamepads and plain joysticks only: a wheel, a flight stick or a throttle
// would steer the ship with the wrong axes.
bool IsTaken(SDL_JoystickType type)
{
    switch (type) {
    case SDL_JOYSTICK_TYPE_GAMECONTROLLER:
    case SDL_JOYSTICK_TYPE_UNKNOWN:
    case SDL_JOYSTICK_TYPE_ARCADE_STICK:
    case SDL_JOYSTICK_TYPE_ARCADE_PAD: return true;
    default: return false;
    }
}

bool OpenDevice(int index, CONTROLLER& record)
{
    // True only when SDL has a mapping for the device, which is why the player's mappings are
    // loaded before the first scan.
    if (SDL_IsGameController(index)) {
        record.pad = SDL_GameControllerOpen(index);
        // This joystick belongs to the pad and goes when the pad is closed.
        record.joystick = record.pad ? SDL_GameControllerGetJoystick(record.pad) : nullptr;
    } else {
        record.joystick = SDL_JoystickOpen(index);
    }
    if (!record.joystick) {
        record = CONTROLLER{};
        return false;
    }
    record.id = SDL_JoystickInstanceID(record.joystick);
    record.removed = false;
    return true;
}

// The product stays within 32 bits: -32768 * 16384 is -536870912, and dividing by 32767 truncates
// to -16384, so both ends of the travel land exactly on the range.
int32_t ScaledAxis(int16_t value) { return int32_t(value) * AXIS_RANGE / SDL_JOYSTICK_AXIS_MAX; }

// dx: -1 left, 1 right; dy: -1 down, 1 up.
uint32_t HatAngle(int dx, int dy)
{
    // Rows run from down to up and columns from left to right: up and right, dx 1 and dy 1, picks
    // ANGLES[2][2], 4500.
    static constexpr uint32_t ANGLES[3][3] = {
        {22500, 18000, 13500},
        {27000, HAT_CENTRED, 9000},
        {31500, 0, 4500},
    };
    return ANGLES[dy + 1][dx + 1];
}

uint32_t HatFromMask(uint8_t mask)
{
    // Opposite directions cancel, which keeps each difference within -1..1 and so inside the angle
    // table.
    int dx = ((mask & SDL_HAT_RIGHT) ? 1 : 0) - ((mask & SDL_HAT_LEFT) ? 1 : 0);
    int dy = ((mask & SDL_HAT_UP) ? 1 : 0) - ((mask & SDL_HAT_DOWN) ? 1 : 0);
    return HatAngle(dx, dy);
}

uint32_t HatFromPad(SDL_GameController* pad)
{
    int dx = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) -
             SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    int dy = SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP) -
             SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    return HatAngle(dx, dy);
}

void ReadPad(SDL_GameController* pad, CONTROLLERSTATE& state)
{
    state.leftX = ScaledAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX));
    state.leftY = ScaledAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    state.rightX = ScaledAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX));
    state.rightY = ScaledAxis(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY));
    for (const PADBUTTON& button : PAD_BUTTONS)
        state.buttons[button.button] = SDL_GameControllerGetButton(pad, button.sdl) ? 1 : 0;
    // A trigger axis runs from 0 to 32767 rather than both ways from a centre, so the threshold is
    // half of its whole travel.
    state.buttons[PAD_LEFT_TRIGGER] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT) >= TRIGGER_DOWN;
    state.buttons[PAD_RIGHT_TRIGGER] = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT) >= TRIGGER_DOWN;
    state.hat = HatFromPad(pad);
}

void ReadJoystick(SDL_Joystick* joystick, CONTROLLERSTATE& state)
{
    int32_t* axes[] = {&state.leftX, &state.leftY, &state.rightX, &state.rightY};
    // A device with two axes fills only the left stick; the right one keeps the zeros the caller
    // reset it to.
    int axisCount = std::min(SDL_JoystickNumAxes(joystick), 4);
    for (int axis = 0; axis < axisCount; ++axis)
        *axes[axis] = ScaledAxis(SDL_JoystickGetAxis(joystick, axis));
    // Keeps a device with more buttons than the state has room for from writing past the array.
    int buttonCount = std::min(SDL_JoystickNumButtons(joystick), CONTROLLER_BUTTONS);
    for (int button = 0; button < buttonCount; ++button)
        state.buttons[button] = SDL_JoystickGetButton(joystick, button) ? 1 : 0;
    if (SDL_JoystickNumHats(joystick) > 0)
        state.hat = HatFromMask(SDL_JoystickGetHat(joystick, 0));
}

}  // namespace

void HandleInputEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_MOUSEMOTION: AddMotion(event.motion); break;
    case SDL_MOUSEBUTTONDOWN:
        // Recorded even while not acquired, so a button held through an acquisition reads as down.
        g_Mouse.buttons |= MouseBit(event.button.button);
        g_MouseTapped |= MouseBit(event.button.button);
        break;
    case SDL_MOUSEBUTTONUP: g_Mouse.buttons &= ~MouseBit(event.button.button); break;
    case SDL_MOUSEWHEEL: AddWheel(event.wheel); break;
    case SDL_JOYDEVICEADDED: g_ScanForControllers = true; break;
    // For a removal, which holds the instance ID; for an arrival it would be a device index.
    case SDL_JOYDEVICEREMOVED: MarkRemoved(event.jdevice.which); break;
    default: break;
    }
}

bool OpenPlatformMouse()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    g_Mouse = MOUSESTATE{};
    g_MouseTapped = 0;
    g_MouseOpen = true;
    return true;
}

void ClosePlatformMouse()
{
    UnacquirePlatformMouse();
    g_MouseOpen = false;
}

bool AcquirePlatformMouse()
{
    if (!g_MouseOpen || SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
        return false;
    g_MouseAcquired = true;
    // A notch turned over a menu is not a weapon change in flight.
    g_Mouse.wheel = 0;
    return true;
}

void UnacquirePlatformMouse()
{
    // Leaves relative mode only if it was entered here, so closing a mouse that was never acquired
    // does not touch SDL's mode.
    if (g_MouseAcquired)
        SDL_SetRelativeMouseMode(SDL_FALSE);
    g_MouseAcquired = false;
    // Motion not read by now would reach the ship only after the next
    // acquisition, long after it was made.
    g_Mouse.x = g_Mouse.y = g_Mouse.wheel = 0;
    g_MouseTapped = 0;
}

bool ReadPlatformMouse(MOUSESTATE& state)
{
    if (!g_MouseAcquired)
        return false;
    state = g_Mouse;
    // A left press and release between two reads leaves buttons at 0 but tapped at 1: this read
    // reports 1, the next 0.
    state.buttons |= g_MouseTapped;
    g_Mouse.x = g_Mouse.y = g_Mouse.wheel = 0;
    g_MouseTapped = 0;
    return true;
}

bool ReadPlatformPointer(POINTERSTATE& state)
{
    if (!g_MouseOpen || g_MouseAcquired)
        return false;
    SDL_Window* window = SDL_GetMouseFocus();
    int width = 0, height = 0;
    if (window)
        SDL_GetWindowSize(window, &width, &height);
    // Also catches a pointer outside the window, where the sizes are still 0, and prevents a
    // division by zero.
    if (width <= 0 || height <= 0)
        return false;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    // Measures to the pixel's centre: in a window 1000 wide, x 0 gives 0.0005 and x 999 gives
    // 0.9995, so neither edge is reached.
    state.across = (float(x) + 0.5f) / float(width);
    state.down = (float(y) + 0.5f) / float(height);
    state.wheel = g_Mouse.wheel;
    g_Mouse.wheel = 0;
    return true;
}

bool StartPlatformControllers()
{
    g_ControllersStarted = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
    if (g_ControllersStarted)
        LoadPlayerControllerMappings();
    // Makes the first open call look through the devices already attached.
    g_ScanForControllers = true;
    return g_ControllersStarted;
}

void StopPlatformControllers()
{
    if (!g_ControllersStarted)
        return;
    // Closed while the SDL services still run, since the handles belong to them. Pointers callers
    // kept now lead to blank records.
    for (CONTROLLER& controller : g_Controllers)
        if (controller.joystick)
            ClosePlatformController(&controller);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    g_ControllersStarted = false;
}

CONTROLLER* OpenNewPlatformController()
{
    if (!g_ControllersStarted || !g_ScanForControllers)
        return nullptr;
    // With no free record the scan flag stays set, so a waiting device is found once a slot is
    // released.
    CONTROLLER* record = FreeRecord();
    if (!record)
        return nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
        if (IsOpen(SDL_JoystickGetDeviceInstanceID(index)) || !IsTaken(SDL_JoystickGetDeviceType(index)))
            continue;
        // The flag also stays set after a success, so repeated calls open one device each until
        // none is left. A device that fails to open is passed over for the next.
        if (OpenDevice(index, *record))
            return record;
    }
    // The whole list gave nothing new: later calls return at once until a device event or a
    // restart sets the flag again.
    g_ScanForControllers = false;
    return nullptr;
}

void ClosePlatformController(CONTROLLER* controller)
{
    if (controller->pad)
        SDL_GameControllerClose(controller->pad);
    else
        SDL_JoystickClose(controller->joystick);
    *controller = CONTROLLER{};
}

CONTROLLERREAD ReadPlatformController(CONTROLLER* controller, CONTROLLERSTATE& state)
{
    // Checked before the handle is asked anything; from here on the record can only be closed.
    if (controller->removed)
        return CONTROLLER_REMOVED;
    if (!SDL_JoystickGetAttached(controller->joystick))
        return CONTROLLER_UNREADABLE;
    // Reset only once the device is known to be attached, so the other results leave the caller's
    // state as it was. Controls the device lacks then read as zero, and a missing hat as centred.
    state = CONTROLLERSTATE{};
    if (controller->pad)
        ReadPad(controller->pad, state);
    else
        ReadJoystick(controller->joystick, state);
    return CONTROLLER_READ;
}
