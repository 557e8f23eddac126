// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/sky.h"

#include <cmath>

#include "render/renderer.h"

namespace {

constexpr int COLUMNS = 16;
constexpr int ROWS = 12;
constexpr float TWO_PI = 6.2831853f;
// The image wraps this many times around the horizon.
constexpr float TURNS = 4;
// The play plane's highest ground, and how far off the fog hides it: the
// horizon the camera sees dips below level as it climbs over that ground,
// and the dark high sky above it comes into view.
constexpr float GROUND_Y = -10400;
constexpr float HORIZON_DISTANCE = 80000;

struct SKYFRAME {
    VECTOR right, up, forward;
    float forwardAzimuth;
    // The horizon's height on the Mercator scale (below), and the image
    // heights that scale's unit spans: rows and columns stand for the same
    // angle wherever the sky is, so a star stays a point and the planet round.
    float horizon;
    float rowsPerUnit;
};

SKYFRAME Frame(const MATRIX& camera, float imageAspect)
{
    SKYFRAME f;
    f.right = {camera.m[0][0], camera.m[0][1], camera.m[0][2]};
    f.up = {camera.m[1][0], camera.m[1][1], camera.m[1][2]};
    f.forward = {camera.m[2][0], camera.m[2][1], camera.m[2][2]};
    f.forwardAzimuth = std::atan2(f.forward.x, f.forward.z);
    float climb = std::fmax(0.0f, camera.m[3][1] - GROUND_Y);
    f.horizon = -std::asinh(climb / HORIZON_DISTANCE);
    f.rowsPerUnit = TURNS / TWO_PI * imageAspect;
    return f;
}

// The texture coordinates of the direction through a point of the screen
// (-1..1 both ways, y up). Azimuths are taken around the camera's own, so
// the coordinates never jump within one frame; a whole turn is a whole
// number of images, so a jump between frames does not show. Heights go on
// the Mercator scale, asinh of the slope, whose unit is as long up as one
// radian of azimuth is across at every elevation.
SKYVERTEX Corner(const SKYFRAME& f, const MATRIX& projection, float sx, float sy, int32_t width, int32_t height)
{
    float cx = sx / projection.m[0][0], cy = sy / projection.m[1][1];
    VECTOR d = f.right * cx + f.up * cy + f.forward;
    float azimuth = std::atan2(d.x, d.z) - f.forwardAzimuth;
    azimuth = std::remainder(azimuth, TWO_PI) + f.forwardAzimuth;
    float rise = std::asinh(d.y / std::sqrt(d.x * d.x + d.z * d.z));
    float v = SKY_HORIZON_V - (rise - f.horizon) * f.rowsPerUnit;
    return {(sx + 1) * 0.5f * float(width), (1 - sy) * 0.5f * float(height), azimuth / TWO_PI * TURNS,
            std::fmin(std::fmax(v, 0.0f), 1.0f)};
}

}  // namespace

std::vector<SKYVERTEX> BuildSkyGrid(const MATRIX& camera, const MATRIX& projection, int32_t width, int32_t height,
                                    float imageAspect)
{
    const SKYFRAME f = Frame(camera, imageAspect);
    SKYVERTEX grid[ROWS + 1][COLUMNS + 1];
    for (int row = 0; row <= ROWS; ++row)
        for (int column = 0; column <= COLUMNS; ++column)
            grid[row][column] = Corner(f, projection, float(column) / COLUMNS * 2 - 1, 1 - float(row) / ROWS * 2,
                                       width, height);
    std::vector<SKYVERTEX> triangles;
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column) {
            const SKYVERTEX& a = grid[row][column];
            const SKYVERTEX& b = grid[row][column + 1];
            const SKYVERTEX& c = grid[row + 1][column];
            const SKYVERTEX& d = grid[row + 1][column + 1];
            if (std::fmin(std::fmin(a.v, b.v), std::fmin(c.v, d.v)) >= SKY_HORIZON_V)
                continue;
            triangles.insert(triangles.end(), {a, b, c, c, b, d});
        }
    return triangles;
}

void CRENDERER::SetSky(TEXTURE* texture) { sky = texture; }

void CRENDERER::DrawSky()
{
    if (!sky || !device || sky->height <= 0)
        return;
    std::vector<SKYVERTEX> triangles =
        BuildSkyGrid(camera, projection, screenWidth, screenHeight, float(sky->width) / float(sky->height));
    Device()->DrawSky(sky, triangles.data(), uint32_t(triangles.size()));
}
