// SPDX-License-Identifier: GPL-3.0-or-later
// The window, its messages and the few desktop services the shell needs.
// Only this folder talks to SDL; the rest of the program sees these calls.
#pragma once

#include <cstdint>

// Message ids, with the meanings the application's message handler expects.
enum MESSAGEID : uint32_t {
    MSG_NONE = 0,
    MSG_DESTROY,
    MSG_PAINT,
    MSG_CLOSE,
    MSG_QUIT,
    MSG_ACTIVATEAPP,  // wparam: 1 gained, 0 lost
    MSG_KEYDOWN,      // lparam: scan code in bits 16-23, 0x4000 when auto-repeating
    MSG_KEYUP,
    MSG_CHAR,         // wparam: the character in its low byte
    MSG_SYSKEYDOWN,   // wparam: virtual key (KEY_F4, KEY_RETURN); lparam: 0x4000 when auto-repeating
    MSG_SYSKEYUP,
    MSG_SYSCOMMAND,   // wparam: SYSCOMMAND_*
    MSG_MOUSEMOVE,
    MSG_LBUTTONDOWN,
    MSG_LBUTTONUP,
    MSG_RBUTTONDOWN,
    MSG_RBUTTONUP,
    MSG_MBUTTONDOWN,
    MSG_MBUTTONUP,
};

constexpr uintptr_t KEY_RETURN = 13;
constexpr uintptr_t KEY_F4 = 115;
constexpr uintptr_t SYSCOMMAND_SCREENSAVE = 0xF140;
constexpr uintptr_t SYSCOMMAND_MONITORPOWER = 0xF170;
constexpr intptr_t KEY_REPEAT_BIT = 0x4000;

struct MESSAGE {
    uint32_t id = MSG_NONE;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
};

struct WINDOW;

// Starts the video and event services; false when no display can be reached
// (a driver that shows no window to anyone counts as none, unless the user
// named it in SDL_VIDEODRIVER).
bool PlatformInit();
void PlatformShutdown();
// Last platform error, for the one-line reports on stderr.
const char* PlatformError();

// A desktop-fullscreen window with the title, or a 1024 x 768 one when
// windowed; null on failure.
WINDOW* CreatePlatformWindow(const char* title, bool windowed = false);
void DestroyPlatformWindow(WINDOW* window);
// Covers the desktop, or becomes a window of the size last given (1024 x 768
// until one is), at once.
void SetPlatformFullscreen(WINDOW* window, bool on);
bool PlatformFullscreen(WINDOW* window);
// The size the window has while not full screen, in screen pixels.
void SetPlatformWindowSize(WINDOW* window, int32_t width, int32_t height);

// The message pump: Peek takes a message if one is there and returns at
// once; WaitAndTake blocks until it can take one.
bool PeekPlatformMessage(MESSAGE& message);
bool WaitAndTakePlatformMessage(MESSAGE& message);
// Sleeps until a message arrives or the time is up; the message stays queued
// for the next Peek.
void WaitWithoutTakingPlatformMessage(int milliseconds);
// Queues a message as if the platform had delivered it (tests, quit requests).
void PostPlatformMessage(const MESSAGE& message);

// Holds a lock for the user and the desktop the platform opened (so after
// PlatformInit) for the life of the process; false when another instance
// holds it.
bool AcquireSingleInstance(const char* name);

// Shows a message box (and prints the text on stderr, which is all a machine
// without a display gets).
void ShowPlatformMessageBox(const char* caption, const char* text);
// The same for a process that has shut the platform down and only waits
// for the answer: the box runs in a process of its own, never holds the
// pointer, and a SIGTERM, SIGINT or SIGHUP closes it and ends the wait at
// once. Those signals stay held when it returns: the process only ends then.
void ShowDetachedMessageBox(const char* caption, const char* text);
void ShowPlatformCursor(bool show);

int64_t PerformanceFrequency();
int64_t PerformanceCounter();
// Replaces the counter with a test clock; null restores the real one.
void SetPerformanceCounterSource(int64_t (*counter)(), int64_t frequency);

// The screen saver is kept off while the game runs; Restore turns it back on
// only if it was on before.
void SuspendScreenSaver();
void RestoreScreenSaver();
