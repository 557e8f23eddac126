// Helpers the station and pod placement share.
#pragma once

#include "game/world.h"

struct RAYHIT;

// Draws for a free station spot before the fixed fallback spot is used.
constexpr int FREE_SPOT_DRAWS = 1000;

// The ground straight below (x, -10000, z), or null where the terrain has none.
RAYHIT* GroundBelow(float x, float z = PLAY_PLANE_Z);
