// The graphics device the renderer and the scene objects draw through.
// One OpenGL implementation for the game and one recording implementation
// for tests sit behind it.
#pragma once

#include "math/transform.h"

enum GFX_TRANSFORM { TRANSFORM_WORLD, TRANSFORM_VIEW, TRANSFORM_PROJECTION };

class GFXDEVICE {
public:
    virtual ~GFXDEVICE() = default;
    virtual void SetTransform(GFX_TRANSFORM which, const MATRIX& matrix) = 0;
};
