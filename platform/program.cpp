// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/program.h"

// Defines the shared run state; Log discards whatever it is given.
WINDOW* g_hWnd = nullptr;
bool g_Running = true;
int g_ExitCode = 0;

void Log(const char*, ...) {}
