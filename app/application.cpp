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

CAPPLICATION* g_App = nullptr;
CGAME* g_Game = nullptr;
WINDOW* g_hWnd = nullptr;
bool g_Running = true;
bool g_Active = true;
bool g_PhysicsEnabled = true;
bool g_Paused = false;
uint8_t g_MouseButtons = 0;
uint8_t g_MouseButtonTaps = 0;
int g_ExitCode = 0;

namespace {
bool g_CursorShown = false;
}

CAPPLICATION::CAPPLICATION()
{
    g_App = this;
    SeedRandom(static_cast<uint64_t>(std::time(nullptr)));
    std::memset(keys, 0, sizeof keys);
    std::memset(taps, 0, sizeof taps);
    lastChar = 0;
    runTime = 0;
    stepAccumulator = 0;
    typingText = false;
    cameraSpeedScale = 1.0f;
    new CRENDERER();
    CreateSoundManager();
    CreateInput();
    new CPHYSICSWORLD();
    g_CounterFrequency = PerformanceFrequency();
    g_FrameStart = ReadCounter();
}

CAPPLICATION::~CAPPLICATION()
{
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

namespace {

int ScanCode(intptr_t lparam) { return static_cast<int>((lparam >> 16) & 0xFF); }

// A press not yet read is kept for the next step.
void ReleaseKey(int scanCode)
{
    if (g_App->keys[scanCode])
        g_App->taps[scanCode] = 1;
    g_App->keys[scanCode] = 0;
}

void PressMouseButton(uint8_t bit)
{
    g_MouseButtons |= bit;
    g_MouseButtonTaps |= bit;
}

void HandleActivation(bool active)
{
    // The time spent in another window is not played back.
    if (active)
        RestartFrameClock();
    g_Active = active;
    g_App->SetPaused(!active);
    if (!active && g_Input)
        g_Input->UnacquireMouseDevice();
}

}  // namespace

intptr_t CAPPLICATION::MsgProc(WINDOW*, uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    Log("MsgProc: umsg=%ld (%X) wparam=%ld (%X) lparam=%ld (%X)", long(message), unsigned(message), long(wparam),
        unsigned(wparam), long(lparam), unsigned(lparam));
    switch (message) {
    case MSG_DESTROY: PostPlatformMessage({MSG_QUIT, 0, 0}); return 0;
    case MSG_PAINT:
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
        if (!(lparam & KEY_REPEAT_BIT))
            keys[ScanCode(lparam)] = 1;
        return 0;
    case MSG_KEYUP: ReleaseKey(ScanCode(lparam)); return 0;
    case MSG_CHAR: lastChar = static_cast<int8_t>(wparam & 0xFF); return 0;
    case MSG_SYSKEYDOWN:
        if (wparam == KEY_F4)
            g_Running = false;
        return 0;
    case MSG_SYSCOMMAND: return 0;  // screen-saver and power requests are swallowed; nothing else arrives
    case MSG_MOUSEMOVE: return 0;
    case MSG_LBUTTONDOWN: PressMouseButton(1); return 0;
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
    key = 0;
    tap = 0;
    return true;
}

void ForgetUnreadTaps() { std::memset(g_App->taps, 0, sizeof g_App->taps); }

void Log(const char*, ...) {}
