// The program's start and stop sequence around the message loop.
#pragma once

// Runs the whole program; the process exit code.
int RunProgram();

void CreateMainWindow();
void DestroyMainWindow();
void CreateGame();
void DestroyGame();
void MessageLoop();
