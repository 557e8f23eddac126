// The camera's view-cone test and the angle functions.
#pragma once

#include "math/transform.h"

class CGAMEOBJECT;

// True when the object's position lies strictly within the cone around the
// camera's forward vector whose cosine is 0.7.
bool IsInViewCone(CGAMEOBJECT* object);
void MatrixToAngles(VECTOR& out, MATRIX m);
void DirectionToAngles(VECTOR& out, VECTOR direction);
void DirectionToAnglesRad(VECTOR& out, VECTOR direction);
