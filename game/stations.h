// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers the station and pod placement share.
#pragma once

struct RAYHIT;

// Draws for a free station spot before the field is walked for one.
constexpr int FREE_SPOT_DRAWS = 1000;

// The ground straight below (x, -10000) in the play plane, or null where the
// terrain has none.
RAYHIT* GroundBelow(float x);
