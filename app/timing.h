// SPDX-License-Identifier: GPL-3.0-or-later
// Timing, the random-number function and the frame driver's debug state.
#pragma once

#include <cstdint>

int64_t ReadCounter();
// Seconds from counter to now; counter becomes now.
float ElapsedSeconds(int64_t& counter);
// 0 .. n-1 for n >= 1, n never returned, from the game's stream cut to 15
// bits: the world's course depends on these draws.
int Random(int n);
// The same range from the cosmetic stream, for choices that change nothing
// but what is heard or seen.
int CosmeticRandom(int n);
// Both streams start again from the seed.
void SeedRandom(uint64_t seed);
// A 15-bit draw (0..32767) scaled to 0 .. n-1; the factor sits just below
// 1/32767 so that the largest draw still gives n - 1.
int ScaleRandom(int draw, int n);

// The most game time one frame runs: after a longer stall the rest is
// dropped.
constexpr float MAX_CATCH_UP_SECONDS = 0.25f;

// The next frame measures its time from now (on activation: the time spent
// in another window is not played back).
void RestartFrameClock();
// Seconds until the next fixed step is due; 0 or less when it is.
float SecondsToNextStep();

// Read by the frame driver and set by the constructor and the message loop.
extern int64_t g_CounterFrequency;
extern int64_t g_FrameStart;

// Debug state, exposed for the overlay and for tests.
extern bool OverlayFps;
extern bool OverlayTiming;
extern bool OverlayCamPos;
extern bool SingleStepMode;
extern int32_t DebugCameraSpeed;
extern int16_t g_StepsThisFrame;
extern float g_InstantFps;
extern float g_SmoothedFps;
