// SPDX-License-Identifier: GPL-3.0-or-later
// The part of space a camera sees, as six planes, for skipping what lies
// wholly outside it.
#pragma once

#include "math/transform.h"

struct FRUSTUM {
    // a, b, c, d of each plane; a point (x, y, z) is on the inner side when
    // a x + b y + c z + d >= 0.
    float planes[6][4] = {};
};

// The frustum of a transform to clip space (row vectors, depth 0 to 1, as
// the devices take it), in the space the transform starts from: world *
// view * projection gives it in the object's own space.
FRUSTUM FrustumFromMatrix(const MATRIX& toClip);

// False only when the axis-aligned box from low to high lies wholly on the
// outer side of a plane. A box near a corner of the frustum may pass though
// it misses: a test, not a clip.
bool FrustumTouchesBox(const FRUSTUM& frustum, VECTOR low, VECTOR high);
