// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game, run by a program instead of a player: the real CGAME on
// the recording device (no window) or on OpenGL in a real window, the
// random streams and every new game seeded with a fixed value, the test clock, and the
// message loop's passes run as fast as the machine allows. Input is scripted
// through the same globals and messages the platform would feed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/gfx.h"

class RECORDINGDEVICE;

// A fresh working folder for one game, entered for its lifetime and then
// removed: the game keeps "hiscore.dat" there. The asset folders of the
// game folder given are linked in, except those named in `leaveOut` (for
// example "x tga").
class GAMEFOLDER {
public:
    explicit GAMEFOLDER(const std::string& gameFolder, const std::string& leaveOut = "");
    ~GAMEFOLDER();
    GAMEFOLDER(const GAMEFOLDER&) = delete;
    GAMEFOLDER& operator=(const GAMEFOLDER&) = delete;

    std::string path;

private:
    std::string previous;
};

struct HARNESSOPTIONS {
    // A real window with the OpenGL device; otherwise the recording device
    // and no window at all.
    bool window = false;
    uint64_t seed = 12345;
};

class GAMEHARNESS {
public:
    explicit GAMEHARNESS(const HARNESSOPTIONS& options = {});
    ~GAMEHARNESS();
    GAMEHARNESS(const GAMEHARNESS&) = delete;
    GAMEHARNESS& operator=(const GAMEHARNESS&) = delete;

    // One pass of the message loop with the clock moved on by `seconds`:
    // waiting messages dispatched, Escape checked, Frame run. False once the
    // loop would have ended.
    bool Pass(double seconds);
    // Passes of one step each until `steps` fixed steps have run.
    void Run(int64_t steps);

    // The mouse buttons held (MOUSE_* bits) and this step's motion; the
    // input layer reads them as it reads a mouse it has not acquired.
    void SetButtons(uint32_t buttons);
    void SetMotion(float x, float wheel);
    void KeyDown(int scanCode);
    void KeyUp(int scanCode);
    void TypeChar(char character);

    // The next frame drawn, read back (window only; empty otherwise).
    const GFXIMAGE& CaptureFrame();
    // The device calls of the next frame drawn (recording device only).
    const RECORDINGDEVICE* RecordFrame();

    // Fixed steps run so far, and frames presented.
    int64_t steps = 0;
    int64_t frames = 0;

private:
    bool window;
    bool recordFrame = false;
};

// The game's flags, counters, cursors and sound handles that live outside
// Init, put back as a fresh program starts with them, so that no test sees
// what a game before it in the same program left: no game under way, no
// name half typed, no weapon in flight.
void ResetGameGlobals();

// Scene objects whose position, rotation, scale or body state is not a
// finite number.
int CountNonFinitePoses();

// The process's largest and current resident set, in bytes.
int64_t PeakResidentBytes();
int64_t CurrentResidentBytes();
