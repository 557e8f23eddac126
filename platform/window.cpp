// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/window_sdl.h"

#include "platform/gl/gfx_gl.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <string>

#include "platform/input_sdl.h"

struct WINDOW {
    SDL_Window* sdl = nullptr;
    // The size it takes while not full screen.
    int width = 1024;
    int height = 768;
};

namespace {

std::deque<MESSAGE> g_MessageQueue;
int64_t (*g_CounterSource)() = nullptr;
int64_t g_CounterFrequency = 0;
bool g_ScreenSaverWasOn = false;
bool g_ScreenSaverSuspended = false;
int g_InstanceSocket = -1;
// The last key went down with the left Alt held: that key is a command and
// types nothing. AltGr (the right Alt) still types, as the third letters of
// international layouts need it.
bool g_CommandKey = false;
// What SIGHUP did before we took it over, put back at shutdown.
struct sigaction g_HangUpBefore {};
bool g_HangUpForwarded = false;

// Keyboard set-1 scan codes for the keys of a standard keyboard, indexed by
// SDL's scan code. Extended keys (arrows, the right-hand modifiers, the
// navigation block) share their codes with the keypad as on a real keyboard.
struct KEYCODE {
    SDL_Scancode sdl;
    uint8_t set1;
    bool extended;
};

constexpr KEYCODE KEY_TABLE[] = {
    {SDL_SCANCODE_ESCAPE, 1, false},     {SDL_SCANCODE_1, 2, false},
    {SDL_SCANCODE_2, 3, false},          {SDL_SCANCODE_3, 4, false},
    {SDL_SCANCODE_4, 5, false},          {SDL_SCANCODE_5, 6, false},
    {SDL_SCANCODE_6, 7, false},          {SDL_SCANCODE_7, 8, false},
    {SDL_SCANCODE_8, 9, false},          {SDL_SCANCODE_9, 10, false},
    {SDL_SCANCODE_0, 11, false},         {SDL_SCANCODE_MINUS, 12, false},
    {SDL_SCANCODE_EQUALS, 13, false},    {SDL_SCANCODE_BACKSPACE, 14, false},
    {SDL_SCANCODE_TAB, 15, false},       {SDL_SCANCODE_Q, 16, false},
    {SDL_SCANCODE_W, 17, false},         {SDL_SCANCODE_E, 18, false},
    {SDL_SCANCODE_R, 19, false},         {SDL_SCANCODE_T, 20, false},
    {SDL_SCANCODE_Y, 21, false},         {SDL_SCANCODE_U, 22, false},
    {SDL_SCANCODE_I, 23, false},         {SDL_SCANCODE_O, 24, false},
    {SDL_SCANCODE_P, 25, false},         {SDL_SCANCODE_LEFTBRACKET, 26, false},
    {SDL_SCANCODE_RIGHTBRACKET, 27, false}, {SDL_SCANCODE_RETURN, 28, false},
    {SDL_SCANCODE_LCTRL, 29, false},     {SDL_SCANCODE_A, 30, false},
    {SDL_SCANCODE_S, 31, false},         {SDL_SCANCODE_D, 32, false},
    {SDL_SCANCODE_F, 33, false},         {SDL_SCANCODE_G, 34, false},
    {SDL_SCANCODE_H, 35, false},         {SDL_SCANCODE_J, 36, false},
    {SDL_SCANCODE_K, 37, false},         {SDL_SCANCODE_L, 38, false},
    {SDL_SCANCODE_SEMICOLON, 39, false}, {SDL_SCANCODE_APOSTROPHE, 40, false},
    {SDL_SCANCODE_GRAVE, 41, false},     {SDL_SCANCODE_LSHIFT, 42, false},
    {SDL_SCANCODE_BACKSLASH, 43, false}, {SDL_SCANCODE_Z, 44, false},
    {SDL_SCANCODE_X, 45, false},         {SDL_SCANCODE_C, 46, false},
    {SDL_SCANCODE_V, 47, false},         {SDL_SCANCODE_B, 48, false},
    {SDL_SCANCODE_N, 49, false},         {SDL_SCANCODE_M, 50, false},
    {SDL_SCANCODE_COMMA, 51, false},     {SDL_SCANCODE_PERIOD, 52, false},
    {SDL_SCANCODE_SLASH, 53, false},     {SDL_SCANCODE_RSHIFT, 54, false},
    {SDL_SCANCODE_KP_MULTIPLY, 55, false}, {SDL_SCANCODE_LALT, 56, false},
    {SDL_SCANCODE_SPACE, 57, false},     {SDL_SCANCODE_CAPSLOCK, 58, false},
    {SDL_SCANCODE_F1, 59, false},        {SDL_SCANCODE_F2, 60, false},
    {SDL_SCANCODE_F3, 61, false},        {SDL_SCANCODE_F4, 62, false},
    {SDL_SCANCODE_F5, 63, false},        {SDL_SCANCODE_F6, 64, false},
    {SDL_SCANCODE_F7, 65, false},        {SDL_SCANCODE_F8, 66, false},
    {SDL_SCANCODE_F9, 67, false},        {SDL_SCANCODE_F10, 68, false},
    {SDL_SCANCODE_NUMLOCKCLEAR, 69, false}, {SDL_SCANCODE_SCROLLLOCK, 70, false},
    {SDL_SCANCODE_KP_7, 71, false},      {SDL_SCANCODE_KP_8, 72, false},
    {SDL_SCANCODE_KP_9, 73, false},      {SDL_SCANCODE_KP_MINUS, 74, false},
    {SDL_SCANCODE_KP_4, 75, false},      {SDL_SCANCODE_KP_5, 76, false},
    {SDL_SCANCODE_KP_6, 77, false},      {SDL_SCANCODE_KP_PLUS, 78, false},
    {SDL_SCANCODE_KP_1, 79, false},      {SDL_SCANCODE_KP_2, 80, false},
    {SDL_SCANCODE_KP_3, 81, false},      {SDL_SCANCODE_KP_0, 82, false},
    {SDL_SCANCODE_KP_PERIOD, 83, false}, {SDL_SCANCODE_F11, 87, false},
    {SDL_SCANCODE_F12, 88, false},       {SDL_SCANCODE_KP_ENTER, 28, true},
    {SDL_SCANCODE_RCTRL, 29, true},      {SDL_SCANCODE_KP_DIVIDE, 53, true},
    {SDL_SCANCODE_RALT, 56, true},       {SDL_SCANCODE_HOME, 71, true},
    {SDL_SCANCODE_UP, 72, true},         {SDL_SCANCODE_PAGEUP, 73, true},
    {SDL_SCANCODE_LEFT, 75, true},       {SDL_SCANCODE_RIGHT, 77, true},
    {SDL_SCANCODE_END, 79, true},        {SDL_SCANCODE_DOWN, 80, true},
    {SDL_SCANCODE_PAGEDOWN, 81, true},   {SDL_SCANCODE_INSERT, 82, true},
    {SDL_SCANCODE_DELETE, 83, true},
};

const KEYCODE* FindKey(SDL_Scancode scancode)
{
    for (const KEYCODE& key : KEY_TABLE)
        if (key.sdl == scancode)
            return &key;
    return nullptr;
}

uintptr_t VirtualKey(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return 112 + (scancode - SDL_SCANCODE_F1);
    if (scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER)
        return KEY_RETURN;
    return 0;
}

void QueueKey(const SDL_KeyboardEvent& key)
{
    bool down = key.type == SDL_KEYDOWN;
    if (down)
        g_CommandKey = (key.keysym.mod & KMOD_LALT) != 0;
    if (key.keysym.mod & KMOD_ALT) {
        intptr_t repeat = down && key.repeat ? KEY_REPEAT_BIT : 0;
        g_MessageQueue.push_back({down ? MSG_SYSKEYDOWN : MSG_SYSKEYUP, VirtualKey(key.keysym.scancode), repeat});
        return;
    }
    const KEYCODE* code = FindKey(key.keysym.scancode);
    if (!code)
        return;
    intptr_t lparam = intptr_t(code->set1) << 16 | (code->extended ? intptr_t(1) << 24 : 0) | 1;
    if (down && key.repeat)
        lparam |= KEY_REPEAT_BIT;
    g_MessageQueue.push_back({down ? MSG_KEYDOWN : MSG_KEYUP, 0, lparam});
}

void QueueText(const char* text)
{
    if (g_CommandKey)
        return;
    // The game's text entry is plain ASCII; other characters are not typed.
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < 128)
            g_MessageQueue.push_back({MSG_CHAR, static_cast<unsigned char>(*c), 0});
}

void QueueMouseButton(const SDL_MouseButtonEvent& button)
{
    bool down = button.type == SDL_MOUSEBUTTONDOWN;
    uint32_t id = MSG_NONE;
    if (button.button == SDL_BUTTON_LEFT)
        id = down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP;
    else if (button.button == SDL_BUTTON_RIGHT)
        id = down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP;
    else if (button.button == SDL_BUTTON_MIDDLE)
        id = down ? MSG_MBUTTONDOWN : MSG_MBUTTONUP;
    if (id != MSG_NONE)
        g_MessageQueue.push_back({id, 0, 0});
}

void QueueWindowEvent(const SDL_WindowEvent& window)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: g_MessageQueue.push_back({MSG_ACTIVATEAPP, 1, 0}); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: g_MessageQueue.push_back({MSG_ACTIVATEAPP, 0, 0}); break;
    case SDL_WINDOWEVENT_EXPOSED: g_MessageQueue.push_back({MSG_PAINT, 0, 0}); break;
    case SDL_WINDOWEVENT_CLOSE: g_MessageQueue.push_back({MSG_CLOSE, 0, 0}); break;
    default: break;
    }
}

// Turns one SDL event into zero or more queued messages; the input devices
// see every event first.
void Translate(const SDL_Event& event)
{
    HandleInputEvent(event);
    switch (event.type) {
    case SDL_QUIT: g_MessageQueue.push_back({MSG_QUIT, 0, 0}); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: QueueKey(event.key); break;
    case SDL_TEXTINPUT: QueueText(event.text.text); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: QueueMouseButton(event.button); break;
    case SDL_MOUSEMOTION: g_MessageQueue.push_back({MSG_MOUSEMOVE, 0, 0}); break;
    case SDL_WINDOWEVENT: QueueWindowEvent(event.window); break;
    default: break;
    }
}

// The desktop the video driver opened: the X server, the Wayland socket, or
// the driver itself for the rest (a console has one desktop).
std::string DesktopName()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string name = driver ? driver : "none";
    if (name == "x11") {
        const char* display = SDL_getenv("DISPLAY");
        return name + X11ServerName(display ? display : "");
    }
    if (name == "wayland") {
        const char* socket = SDL_getenv("WAYLAND_DISPLAY");
        return name + ":" + (socket && *socket ? socket : "wayland-0");
    }
    return name;
}

// SDL turns SIGTERM and SIGINT into a quit request; a hang-up (the terminal
// or the session going away) ends the game the same way, through SDL's own
// handler.
void ForwardHangUp(int) { raise(SIGTERM); }

// Only where SDL handles SIGTERM, and not where the process was started
// with hang-ups ignored (nohup).
void ForwardHangUps()
{
    struct sigaction terminate {};
    if (sigaction(SIGTERM, nullptr, &terminate) != 0 || terminate.sa_handler == SIG_DFL ||
        terminate.sa_handler == SIG_IGN)
        return;
    if (sigaction(SIGHUP, nullptr, &g_HangUpBefore) != 0 || g_HangUpBefore.sa_handler != SIG_DFL)
        return;
    struct sigaction forward {};
    forward.sa_handler = ForwardHangUp;
    sigemptyset(&forward.sa_mask);
    g_HangUpForwarded = sigaction(SIGHUP, &forward, nullptr) == 0;
}

void RestoreHangUps()
{
    if (g_HangUpForwarded)
        sigaction(SIGHUP, &g_HangUpBefore, nullptr);
    g_HangUpForwarded = false;
}

// Drivers that put the window in front of a person. Wayland is asked only
// inside a Wayland session: elsewhere its library complains on stderr.
const char* WindowDrivers() { return SDL_getenv("WAYLAND_DISPLAY") ? "x11,wayland,KMSDRM" : "x11,KMSDRM"; }

bool TakeQueued(MESSAGE& message)
{
    if (g_MessageQueue.empty())
        return false;
    message = g_MessageQueue.front();
    g_MessageQueue.pop_front();
    return true;
}

}  // namespace

SDL_Window* SdlWindow(WINDOW* window) { return window ? window->sdl : nullptr; }

std::string X11ServerName(const std::string& display)
{
    size_t colon = display.rfind(':');
    if (colon == std::string::npos)
        return display;
    std::string host = display.substr(0, colon);
    for (const char* protocol : {"unix/", "tcp/", "inet/", "inet6/"}) {
        if (host.rfind(protocol, 0) == 0) {
            host = std::strcmp(protocol, "unix/") == 0 ? "" : host.substr(std::strlen(protocol));
            break;
        }
    }
    if (host == "unix")
        host.clear();
    const char* digits = display.c_str() + colon + 1;
    char* end = nullptr;
    unsigned long number = std::strtoul(digits, &end, 10);
    if (end == digits || (*end != '\0' && *end != '.'))
        return display;
    return host + ":" + std::to_string(number);
}

bool PlatformInit()
{
    // We switch the screen saver off ourselves and restore what we found.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A driver the user named is taken at their word (tests choose the dummy
    // one). Otherwise SDL would fall back to one that draws nowhere, and the
    // game would run unseen for ever, holding the single-instance guard.
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if (!named || !*named)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, WindowDrivers());
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
        ForwardHangUps();
        return true;
    }
    if (!named || !*named)
        SDL_SetError("no display (set DISPLAY, or name a video driver in SDL_VIDEODRIVER)");
    return false;
}

void PlatformShutdown()
{
    g_MessageQueue.clear();
    RestoreHangUps();
    SDL_Quit();
}

const char* PlatformError() { return SDL_GetError(); }

WINDOW* CreatePlatformWindow(const char* title, bool windowed)
{
    PrepareGlWindow();
    // Made at the desktop's size, the window covers the screen even where no
    // window manager turns it full screen (a bare X server).
    SDL_DisplayMode size{};
    if (windowed || SDL_GetDesktopDisplayMode(0, &size) != 0 || size.w <= 0 || size.h <= 0) {
        size.w = 1024;
        size.h = 768;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_Window* sdl =
        SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, size.w, size.h, flags);
    if (!sdl)
        return nullptr;
    SDL_StartTextInput();
    return new WINDOW{sdl};
}

void SetPlatformFullscreen(WINDOW* window, bool on)
{
    if (!window || on == PlatformFullscreen(window))
        return;
    if (on) {
        // At the desktop's size first, for a desktop with no window manager
        // to make it so (a bare X server).
        SDL_DisplayMode desktop{};
        if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window->sdl), &desktop) == 0) {
            SDL_SetWindowPosition(window->sdl, 0, 0);
            SDL_SetWindowSize(window->sdl, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(window->sdl, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window->sdl, 0);
    SDL_SetWindowSize(window->sdl, window->width, window->height);
    SDL_SetWindowPosition(window->sdl, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool PlatformFullscreen(WINDOW* window)
{
    return window && (SDL_GetWindowFlags(window->sdl) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SetPlatformWindowSize(WINDOW* window, int32_t width, int32_t height)
{
    if (!window || width <= 0 || height <= 0)
        return;
    window->width = width;
    window->height = height;
    if (!PlatformFullscreen(window))
        SDL_SetWindowSize(window->sdl, width, height);
}

void DestroyPlatformWindow(WINDOW* window)
{
    if (!window)
        return;
    SDL_StopTextInput();
    SDL_DestroyWindow(window->sdl);
    delete window;
}

bool PeekPlatformMessage(MESSAGE& message)
{
    SDL_Event event;
    while (g_MessageQueue.empty() && SDL_PollEvent(&event))
        Translate(event);
    return TakeQueued(message);
}

bool WaitAndTakePlatformMessage(MESSAGE& message)
{
    SDL_Event event;
    while (g_MessageQueue.empty()) {
        if (!SDL_WaitEvent(&event))
            return false;
        Translate(event);
    }
    return TakeQueued(message);
}

void WaitWithoutTakingPlatformMessage(int milliseconds)
{
    SDL_Event event;
    if (g_MessageQueue.empty() && SDL_WaitEventTimeout(&event, milliseconds))
        Translate(event);
}

void PostPlatformMessage(const MESSAGE& message) { g_MessageQueue.push_back(message); }

bool AcquireSingleInstance(const char* name)
{
    // An abstract-namespace socket: no file to leave behind or to be
    // pre-created by someone else, and it vanishes with the process.
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    int length = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "%s-%u-%s", name,
                               static_cast<unsigned>(getuid()), DesktopName().c_str());
    if (length < 0)
        length = 0;
    size_t used = std::min(sizeof address.sun_path, size_t(length) + 1);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + used)) != 0) {
        close(fd);
        return false;
    }
    g_InstanceSocket = fd;
    return true;
}

void ShowPlatformMessageBox(const char* caption, const char* text)
{
    std::fprintf(stderr, "%s: %s\n", caption, text);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption, text, nullptr);
}

void ShowPlatformCursor(bool show) { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

int64_t PerformanceFrequency()
{
    return g_CounterSource ? g_CounterFrequency : int64_t(SDL_GetPerformanceFrequency());
}

int64_t PerformanceCounter()
{
    return g_CounterSource ? g_CounterSource() : int64_t(SDL_GetPerformanceCounter());
}

void SetPerformanceCounterSource(int64_t (*counter)(), int64_t frequency)
{
    g_CounterSource = counter;
    g_CounterFrequency = frequency;
}

void SuspendScreenSaver()
{
    g_ScreenSaverWasOn = SDL_IsScreenSaverEnabled();
    SDL_DisableScreenSaver();
    g_ScreenSaverSuspended = true;
}

void RestoreScreenSaver()
{
    if (g_ScreenSaverSuspended && g_ScreenSaverWasOn)
        SDL_EnableScreenSaver();
    g_ScreenSaverSuspended = false;
}
