// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/timing.h"
#include "input/input.h"
#include "physics/physicsworld.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/passes.h"
#include "sound/soundmanager.h"

// Sets up and tears down the application object, handles window messages and buffers the keyboard
// input that the game's steps read. The message loop passes each message to MsgProc, which turns
// it into key, character, mouse, focus or quit state. A press sits in keys while held and moves to
// taps on release, and further unread presses are counted in pressesWaiting. ForgetUnreadTaps has
// to run after each step, as Frame does, or the waiting presses never come forward. The keyboard
// functions use g_App without a check, so an application must exist before they are called.
CAPPLICATION* g_App = nullptr;
CGAME* g_Game = nullptr;
bool g_Active = true;
bool g_PhysicsEnabled = true;
bool g_Paused = false;
uint8_t g_MouseButtons = 0;
uint8_t g_MouseButtonTaps = 0;

namespace {
bool g_CursorShown = false;
}

CAPPLICATION::CAPPLICATION()
{
    g_App = this;
    SeedRandom(static_cast<uint64_t>(std::time(nullptr)));
    std::memset(keys, 0, sizeof keys);
    std::memset(taps, 0, sizeof taps);
    std::memset(pressesWaiting, 0, sizeof pressesWaiting);
    lastChar = 0;
    typedAfterCount = 0;
    runTime = 0;
    stepAccumulator = 0;
    typingText = false;
    pausedWhenLeft = false;
    cameraSpeedScale = 1.0f;
    // The pointer is not kept here; the destructor deletes the renderer through g_Renderer, and
    // the physics world through g_Physics.
    new CRENDERER();
    CreateSoundManager();
    CreateInput();
    new CPHYSICSWORLD();
    g_CounterFrequency = PerformanceFrequency();
    g_FrameStart = ReadCounter();
}

CAPPLICATION::~CAPPLICATION()
{
    // Objects go first, while physics, input, sound and renderer still exist. Those four then go
    // in the reverse of the order the constructor made them.
    DeleteAllObjects();
    delete g_Physics;
    DestroyInput();
    DestroySoundManager();
    delete g_Renderer;
    g_App = nullptr;
}

// No dialog resources exist on this platform; the cursor still shows, as a
// dialog would need it.
int CAPPLICATION::DoDialog(const char*, void*)
{
    ShowMouseCursor(true);
    return -1;
}

int CAPPLICATION::DoMessageBox(const char* text, const char* caption, uint32_t)
{
    ShowMouseCursor(true);
    ShowPlatformMessageBox(caption, text);
    return 1;
}

// The mouse device changes hands only when the cursor's state changes: it is released before the
// cursor appears and taken back before it is hidden. A repeated show returns early, while a
// repeated hide skips AcquireMouse but still reaches ShowPlatformCursor.
void CAPPLICATION::ShowMouseCursor(bool show)
{
    if (show) {
        if (g_CursorShown)
            return;
        UnacquireMouse();
    } else if (g_CursorShown) {
        AcquireMouse();
    }
    g_CursorShown = show;
    ShowPlatformCursor(show);
}

void CAPPLICATION::Init() {}
void CAPPLICATION::Shutdown() {}
void CAPPLICATION::SetPaused(bool paused)
{
    // RunOneStep reads this flag and calls PausedStep in place of the physics step while it is
    // set.
    g_Paused = paused;
    if (g_SoundManager)
        g_SoundManager->PauseSounds(paused);
}
void CAPPLICATION::Unused(int32_t, int32_t) {}
bool CAPPLICATION::CanCollide(CGAMEOBJECT*, CGAMEOBJECT*) { return true; }
void CAPPLICATION::OnContact(CGAMEOBJECT*, CGAMEOBJECT*, VECTOR, VECTOR, float) {}
void CAPPLICATION::OnCollide(CGAMEOBJECT*, CGAMEOBJECT*) {}
void CAPPLICATION::OnSeparate(CGAMEOBJECT*, CGAMEOBJECT*) {}
void CAPPLICATION::Update(float) {}
bool CAPPLICATION::EscapeEndsProgram() const { return true; }
bool CAPPLICATION::ScreenTakesKeys() const { return false; }

namespace {

// The scan code is bits 16 to 23: an lparam of 0x00570001 gives 0x57, which is 87, SCAN_F11. The
// mask keeps the result within 0 to 255, so it can index the 256-entry key arrays directly.
int ScanCode(intptr_t lparam) { return static_cast<int>((lparam >> 16) & 0xFF); }

constexpr int SCAN_F11 = 87;
constexpr int SCAN_F12 = 88;

void ToggleFullscreen() { SetFullscreen(!Fullscreen()); }

// The display's own keys, in every state of the game.
void HandleDisplayKey(int scanCode)
{
    // Screenshots are only requested here; Frame saves them after it has drawn.
    if (scanCode == SCAN_F11)
        ToggleFullscreen();
    else if (scanCode == SCAN_F12 && g_Renderer)
        g_Renderer->RequestScreenshot();
}

// A press while an earlier one is still unread waits behind it.
void PressKey(int scanCode)
{
    // Two quick taps before a step: the first leaves taps at 1, so the second raises waiting to 1.
    // The first step to read the key consumes the tap, and ForgetUnreadTaps then turns the waiting
    // press into a tap for the next step.
    uint8_t& waiting = g_App->pressesWaiting[scanCode];
    if ((g_App->keys[scanCode] || g_App->taps[scanCode]) && waiting < UINT8_MAX)
        ++waiting;
    g_App->keys[scanCode] = 1;
}

// A press not yet read is kept for the next step.
void ReleaseKey(int scanCode)
{
    // KeyPressed clears keys when it reads a press, so releasing a key whose press was already
    // read leaves no tap and is not counted twice.
    if (g_App->keys[scanCode])
        g_App->taps[scanCode] = 1;
    g_App->keys[scanCode] = 0;
}

// A character beyond what can wait is dropped: no name is that long.
void TypeChar(int8_t c)
{
    // Zero marks lastChar as empty, so a character goes to the queue only while an earlier one is
    // still untaken.
    if (g_App->lastChar == 0)
        g_App->lastChar = c;
    else if (g_App->typedAfterCount < TYPED_AHEAD_LIMIT)
        g_App->typedAfter[g_App->typedAfterCount++] = c;
}

void PressMouseButton(uint8_t bit)
{
    g_MouseButtons |= bit;
    g_MouseButtonTaps |= bit;
}

// Leaving the window always pauses; coming back restores the pause as it
// was when the window was left, so a game paused with P stays paused.
void HandleActivation(bool active)
{
    if (active) {
        // The time spent in another window is not played back.
        RestartFrameClock();
        g_Active = true;
        // Goes through SetPaused so that the sounds resume or stay paused together with the game.
        g_App->SetPaused(g_App->pausedWhenLeft);
        return;
    }
    // A second loss of the focus must not take our own pause for the player's.
    if (g_Active)
        g_App->pausedWhenLeft = g_Paused;
    g_Active = false;
    g_App->SetPaused(true);
    if (g_Input)
        g_Input->UnacquireMouseDevice();
}

}  // namespace

intptr_t CAPPLICATION::MsgProc(WINDOW*, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    Log("MsgProc: umsg=%ld (%X) wparam=%ld (%X) lparam=%ld (%X)", long(message), unsigned(message), long(wparam),
        unsigned(wparam), long(lparam), unsigned(lparam));
    switch (message) {
    // Destroying the window does not stop the loop directly: the posted MSG_QUIT clears g_Running
    // when it is dispatched.
    case MSG_DESTROY: PostPlatformMessage({MSG_QUIT, 0, 0}); return 0;
    case MSG_PAINT:
        // A repaint draws the current scene without running a step.
        if (g_Renderer && g_Renderer->HasDevice())
            g_Renderer->DrawFrame();
        return 0;
    case MSG_CLOSE:
    case MSG_QUIT: g_Running = false; return 0;
    case MSG_ACTIVATEAPP:
        if (g_App)
            HandleActivation(wparam != 0);
        return 0;
    case MSG_KEYDOWN:
        // Auto-repeat is filtered out, so holding a key counts as one press and F11 held down
        // switches the display only once.
        if (!(lparam & KEY_REPEAT_BIT)) {
            PressKey(ScanCode(lparam));
            HandleDisplayKey(ScanCode(lparam));
        }
        return 0;
    case MSG_KEYUP: ReleaseKey(ScanCode(lparam)); return 0;
    case MSG_CHAR: TypeChar(static_cast<int8_t>(wparam & 0xFF)); return 0;
    case MSG_SYSKEYDOWN:
        if (wparam == KEY_F4)
            g_Running = false;
        else if (wparam == KEY_RETURN && !(lparam & KEY_REPEAT_BIT))
            ToggleFullscreen();
        return 0;
    case MSG_SYSCOMMAND: return 0;  // screen-saver and power requests are swallowed; nothing else arrives
    case MSG_MOUSEMOVE: return 0;
    case MSG_LBUTTONDOWN: PressMouseButton(1); return 0;
    // Only the held bit is cleared. A click that starts and ends between two reads leaves
    // g_MouseButtons at 0 but bit 1 still set in g_MouseButtonTaps.
    case MSG_LBUTTONUP: g_MouseButtons &= ~1; return 0;
    case MSG_RBUTTONDOWN: PressMouseButton(2); return 0;
    case MSG_RBUTTONUP: g_MouseButtons &= ~2; return 0;
    case MSG_MBUTTONDOWN: PressMouseButton(4); return 0;
    case MSG_MBUTTONUP: g_MouseButtons &= ~4; return 0;
    default: return 0;
    }
}

uint8_t KeyDown(int scanCode) { return g_App->keys[scanCode & 0xFF]; }

bool KeyPressed(int scanCode)
{
    uint8_t& key = g_App->keys[scanCode & 0xFF];
    uint8_t& tap = g_App->taps[scanCode & 0xFF];
    if (!key && !tap)
        return false;
    // Clearing both makes a second call in the same step return false, and KeyDown also reports 0
    // until the key is pressed again.
    key = 0;
    tap = 0;
    return true;
}

void ForgetUnreadTaps()
{
    for (int k = 0; k < 256; ++k) {
        uint8_t& waiting = g_App->pressesWaiting[k];
        // Both flags clear means the press was read, or there was none. Only then may a waiting
        // press move up; if the key is still set, the step ignored it and the queue behind it is
        // dropped.
        bool read = !g_App->keys[k] && !g_App->taps[k];
        if (read && waiting > 0) {
            g_App->taps[k] = 1;
            --waiting;
        } else {
            g_App->taps[k] = 0;
            if (!read)
                waiting = 0;
        }
    }
}

void ForgetPresses()
{
    for (int k = 0; k < 256; ++k)
        KeyPressed(k);
    // Without this, the next ForgetUnreadTaps would bring the waiting presses back as taps.
    std::memset(g_App->pressesWaiting, 0, sizeof g_App->pressesWaiting);
}

bool TakeNextTypedChar()
{
    // An untaken lastChar must not be overwritten. With A, B and C typed, lastChar is A and the
    // queue holds B and C; once A is taken, a call makes lastChar B and leaves C at the front.
    if (g_App->lastChar != 0 || g_App->typedAfterCount == 0)
        return false;
    g_App->lastChar = g_App->typedAfter[0];
    g_App->typedAfterCount -= 1;
    std::memmove(g_App->typedAfter, g_App->typedAfter + 1, size_t(g_App->typedAfterCount));
    return true;
}

void ForgetTypedChars()
{
    g_App->lastChar = 0;
    g_App->typedAfterCount = 0;
}

