// SPDX-License-Identifier: GPL-3.0-or-later
// The program's run state, which every floor above the platform may read or
// end: its window and title, whether the loop runs, the exit code, and the
// logging entry point.
#pragma once

struct WINDOW;

constexpr const char* WINDOW_TITLE = "O R B I A N T   3 D";

extern WINDOW* g_hWnd;
extern bool g_Running;
// The process exit code; a subsystem that cannot run the game sets it
// non-zero and ends the loop.
extern int g_ExitCode;

// Logging entry point: the call sites stay, the output is nothing.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
