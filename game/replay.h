// SPDX-License-Identifier: GPL-3.0-or-later
// Every game is recorded, from the start click to game over, into the
// replay folder; a replay plays one back in place of the player's input,
// checking the world against the recording as it goes.
#pragma once

#include <string>

#include "game/replayfile.h"

// The exit code of a replay that cannot be read or parts from its recording.
constexpr int REPLAY_FAILED = 3;

// The frame driver's calls around each frame and step: the keyboard as a
// step finds it, the devices once the step has read them, and the step's
// end, after its physics.
void ReplayFrameBegins();
void ReplayFrameEnds();
void StepInputBegins();
void StepInputRead();
void StepInputEnds();
// False once a replay has played its last step or stopped at a mismatch.
bool StepInputAvailable();
// The game time a frame of a replay runs for the clock's dt: none while the
// replay is paused, four steps a frame while it runs fast.
float ReplayFrameSeconds(float dt);

// The game flow's calls: a new game starts from its fresh world; the game
// is over (a name may follow); the name is entered.
void RecordingStarts();
void RecordingEnds(bool nameFollows);
void RecordingNamed(const char* name);
// The program ends: a game under way or a name not yet entered is kept as
// it stands.
void KeepUnfinishedRecording();

// "replays" beside the table.
std::string ReplayFolder();
// The whole file read and checked; false with one line for the player
// (naming the file and the step) in `message`.
bool LoadReplay(const char* path, REPLAY& replay, std::string& message);
// From the next step on, the game reads the replay's input; a new game
// takes the replay's seed.
void StartReplay(REPLAY replay, const char* path);
bool ReplayPlaying();

// One step of the attract screen: R (pad: X) plays the last game, and after
// 20 s without input the best entry's game plays behind the attract texts.
void AttractScreenStep();
// The attract screen's replay is running: its texts still show.
bool AttractReplayPlaying();
