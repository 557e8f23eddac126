// SPDX-License-Identifier: GPL-3.0-or-later
// The replay file: a header that says which game it holds and which build
// recorded it, then, deflated, what the game read in each step (coded as
// the bytes that changed since the step before, with runs of unchanged
// steps counted) and a world hash every HASH_INTERVAL steps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/highscores.h"
#include "input/input.h"

constexpr uint32_t REPLAY_FORMAT_VERSION = 3;
constexpr int HASH_INTERVAL = 60;
constexpr const char* REPLAY_EXTENSION = ".orbreplay";
// Ten hours of play: more is a damaged count, not a game.
constexpr uint32_t MAX_REPLAY_STEPS = 10 * 3600 * 60;

// What the game read in one step: the mouse and the first pad as the input
// layer left them, and the keyboard as the step found it.
struct STEPINPUT {
    float motion[3] = {}; // x, y, wheel
    float sticks[4] = {}; // left x, y, right x, y
    uint32_t padButtons = 0;
    uint32_t hat = 0;
    // The menu row the free pointer was over (or POINTER_OFF_ROWS or
    // NO_POINTER): the row, not the place, so the replay points at the same
    // row whatever the picture's shape or the text's size.
    int32_t pointedRow = NO_POINTER;
    uint8_t mouseButtons = 0;
    int8_t lastChar = 0;
    uint8_t paused = 0; // the world held, by P or by the window losing the focus
    // Bit 0: the mouse was read as acquired; bits 1 and 2: the device of the
    // last input, which the controls card shows; bit 3: the free pointer
    // moved (the menus choose the row under it only then).
    uint8_t devices = 0;
    uint8_t keys[32] = {}; // one bit a scan code
    uint8_t taps[32] = {};
};
static_assert(sizeof(STEPINPUT) == 108, "the file codes a step as these bytes");

struct REPLAY {
    std::string build;
    uint64_t seed = 0;
    uint32_t playOptions = 0;
    int64_t startTime = 0;
    int32_t score = 0;
    char name[HIGHSCORE_NAME_SIZE] = {};
    // The input before the first step, then one a step.
    std::vector<STEPINPUT> inputs;
    std::vector<uint64_t> hashes;

    uint32_t Steps() const { return inputs.empty() ? 0 : uint32_t(inputs.size() - 1); }
};

// This program's build: its version, compiler, flags and physics library.
std::string ReplayBuildId();

std::vector<uint8_t> EncodeReplay(const REPLAY& replay);

struct REPLAYERROR {
    std::string what;
    uint32_t step = 0;
};

// False with the reason and the step where reading stopped when the bytes
// are not a whole replay of this format and build.
bool DecodeReplay(const std::vector<uint8_t>& bytes, REPLAY& replay, REPLAYERROR& error);

// The header alone (build, score, name, start time), for keeping and listing.
bool DecodeReplayHeader(const std::vector<uint8_t>& bytes, REPLAY& replay);
