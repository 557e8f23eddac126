#include "render/camera.h"

// The camera arrives with the render device; until then everything is in view.

bool IsInViewCone(CGAMEOBJECT*) { return true; }
void MatrixToAngles(VECTOR& out, MATRIX) { out = {}; }
void DirectionToAngles(VECTOR& out, VECTOR) { out = {}; }
void DirectionToAnglesRad(VECTOR& out, VECTOR) { out = {}; }
