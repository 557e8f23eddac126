// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers shared by the test programs: a test clock for the frame driver and
// scripted window messages.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

// Replaces the performance counter with a clock that moves only when told.
void UseTestClock();
void AdvanceTestClock(double seconds);
void RestoreRealClock();

// Delivers a key press or release with its set-1 scan code to g_App.
void SendKeyDown(int scanCode, bool repeat = false);
void SendKeyUp(int scanCode);

// KeepGlDriverLoaded, for tests that make a GL context of their own.
#include "platform/gl/gfx_gl.h"

// Sets an environment variable for one scope, or clears it when the value
// is null.
class SCOPEDENV {
public:
    SCOPEDENV(const char* name, const char* value) : name(name)
    {
        if (const char* old = std::getenv(name))
            previous = old, hadValue = true;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~SCOPEDENV()
    {
        if (hadValue)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};
