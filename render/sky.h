// SPDX-License-Identifier: GPL-3.0-or-later
// The sky drawn behind the scene: a coarse grid over the screen whose corners
// carry the texture coordinates of the direction they look in, so the driver
// fills it with one plain texture read a pixel.
#pragma once

#include <vector>

#include "math/transform.h"
#include "platform/gfx.h"

// The row of tga/sky.tga, as a fraction of its height, where the horizon
// lies; the image holds the fog's colour from there down.
constexpr float SKY_HORIZON_V = 0.875f;

// Triangles over the back buffer for a camera (camera to world) and a
// perspective projection, for an image `imageAspect` times as wide as it is
// high. Cells that lie wholly below the horizon are left out: the ground
// covers them.
std::vector<SKYVERTEX> BuildSkyGrid(const MATRIX& camera, const MATRIX& projection, int32_t width, int32_t height,
                                    float imageAspect);
