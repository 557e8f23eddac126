// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start and stop sequence around the message loop.
#pragma once

// Runs the whole program with its command line; the process exit code.
int RunProgram(int argc, const char* const* argv);

void CreateMainWindow();
void DestroyMainWindow();
void CreateGame();
void DestroyGame();
void MessageLoop();
