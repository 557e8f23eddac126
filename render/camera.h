// SPDX-License-Identifier: GPL-3.0-or-later
// The camera's view-cone test and the angle functions.
#pragma once

#include "math/transform.h"

class CGAMEOBJECT;

// True when the object's position lies strictly within the cone around the
// camera's forward vector whose cosine is 0.7.
bool IsInViewCone(CGAMEOBJECT* object);
bool IsInViewCone(VECTOR position);
// Pitch, yaw and roll in degrees, each in 0..360, of a rotation matrix.
void MatrixToAngles(VECTOR& out, MATRIX m);
// The pitch and yaw that turn +z onto the direction, in degrees or radians.
void DirectionToAngles(VECTOR& out, VECTOR direction);
void DirectionToAnglesRad(VECTOR& out, VECTOR direction);
