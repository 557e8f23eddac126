// Helpers shared by the test programs: a test clock for the frame driver and
// scripted window messages.
#pragma once

#include <cstdint>

// Replaces the performance counter with a clock that moves only when told.
void UseTestClock();
void AdvanceTestClock(double seconds);
void RestoreRealClock();

// Delivers a key press or release with its set-1 scan code to g_App.
void SendKeyDown(int scanCode, bool repeat = false);
void SendKeyUp(int scanCode);

// Mesa's driver leaves allocations behind when it is unloaded at display
// close, which the leak checker then cannot attribute to it. Call once a GL
// context exists: the loaded drivers stay mapped until the process ends.
void KeepGlDriverLoaded();
