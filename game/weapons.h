// SPDX-License-Identifier: GPL-3.0-or-later
// Weapon state shared between the weapons, the ship's controls and the tests.
#pragma once

#include "sound/soundmanager.h"

// Next record of the 75-projectile ring to use.
extern int g_ProjectileCursor;
// Set when the carrier bursts; the bomblets come out at the next weapons step.
extern bool g_BombletsPending;
extern SOUNDHANDLE g_BombRunSound;
extern SOUNDHANDLE g_StaticSound;

// One step of the static gun, for the ship's control to run on g_Game while
// the trigger is held with fuel above 25: burns fuel, draws the beam to the
// ground (or 400 ahead) and damages what stands where it lands.
void StaticGunStep(float dt);
