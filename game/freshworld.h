// SPDX-License-Identifier: GPL-3.0-or-later
// Every game starts from the same world: whatever the attract screen or the
// last game left is put back, so that a game is a function of its seed and
// of the input of its steps alone.
#pragma once

#include <cstdint>

class CGAME;

// Where a new game's seed comes from: by default the clock; a replay hands
// over the seed it recorded, a test a fixed one.
extern uint64_t (*g_NewGameSeed)();
// The seed the game under way started from.
extern uint64_t g_GameSeed;

// A seed from the wall clock, different for games started in one second.
uint64_t ClockSeed();

// Draws the new game's seed and puts the world back to its start: the
// beam stopped, shots and bombs parked and still, the last wave's stations
// and pods gone, the particle pool full in index order, no touches, timers
// at zero, and the collision space in the order the world was built in.
void MakeWorldFresh(CGAME& game);
