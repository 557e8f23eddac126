// SPDX-License-Identifier: GPL-3.0-or-later
// The player's ship: its own state between steps.
#pragma once

#include <cstdint>
#include <optional>

#include "physics/physicsworld.h"
#include "sound/soundmanager.h"

// The thrust loop while it runs.
extern SOUNDHANDLE g_ThrustSound;
// The wind loop while a game is under way.
extern SOUNDHANDLE g_WindSound;
// Seconds since the wreck exploded.
extern float g_RespawnTimer;
// Time gathered towards the wreck's next puffs.
extern float g_WreckSmokeTimer;
// This step's ray straight down from the ship, read by the chase camera. A
// copy, so later ray queries in the step cannot change what the camera sees.
extern std::optional<RAYHIT> g_GroundHit;
// Wheel motion not yet turned into a weapon change.
extern int32_t g_WheelAccumulator;

class CGAME;
// A game ended from the menu leaves no ship flying over the attract screen:
// the ship is taken out quietly, its thrust, gun and beam stopped.
void RetireShip(CGAME& game);
