// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/harness.h"

#include <cstdlib>

#include <filesystem>

#include "app/application.h"
#include "platform/window.h"

namespace {

// Tests are silent unless they listen on purpose: those pick SDL's disk driver
// before opening audio.
[[maybe_unused]] const bool g_SilentAudio = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// A settings change in a test goes to a folder of the test program's own,
// removed at exit, never to the player's.
char g_ConfigFolder[] = "/tmp/orbiant-config-XXXXXX";
void RemoveConfigFolder() { std::filesystem::remove_all(g_ConfigFolder); }
[[maybe_unused]] const bool g_OwnConfig = mkdtemp(g_ConfigFolder) &&
                                          setenv("XDG_CONFIG_HOME", g_ConfigFolder, 1) == 0 &&
                                          std::atexit(RemoveConfigFolder) == 0;

constexpr int64_t TEST_FREQUENCY = 1000000000;
int64_t g_TestNow = 0;
int64_t TestCounter() { return g_TestNow; }
}  // namespace

void UseTestClock() { SetPerformanceCounterSource(TestCounter, TEST_FREQUENCY); }

// Adding 0.5 rounds to the nearest tick: 1/60 s moves the clock 16,666,667.
void AdvanceTestClock(double seconds) { g_TestNow += static_cast<int64_t>(seconds * TEST_FREQUENCY + 0.5); }

void RestoreRealClock() { SetPerformanceCounterSource(nullptr, 0); }

void SendKeyDown(int scanCode, bool repeat)
{
    // The scan code sits from bit 16 up, above a repeat count of 1, so code 1 gives 0x10001.
    intptr_t lparam = intptr_t(scanCode) << 16 | 1 | (repeat ? KEY_REPEAT_BIT : 0);
    g_App->MsgProc(g_hWnd, MSG_KEYDOWN, 0, lparam);
}

void SendKeyUp(int scanCode) { g_App->MsgProc(g_hWnd, MSG_KEYUP, 0, intptr_t(scanCode) << 16 | 1); }

