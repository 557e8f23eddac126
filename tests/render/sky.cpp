// SPDX-License-Identifier: GPL-3.0-or-later
// The sky's grid: which way each corner looks decides its place in the
// backdrop image, so the horizon holds the fog's colour and the sky moves
// with the camera's height.
#include <gtest/gtest.h>

#include <cmath>

#include "render/sky.h"

namespace {

constexpr float GROUND = -10400;  // where the horizon lies level
const MATRIX PROJECTION = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 10, 100000);
constexpr float IMAGE_ASPECT = 4;  // tga/sky.tga is 1024 x 256

MATRIX Camera(float height, float yawDegrees, float pitchDegrees)
{
    QUATERNION q = QuaternionRotationYawPitchRoll(yawDegrees * DEG_TO_RAD, pitchDegrees * DEG_TO_RAD, 0);
    return MatrixTransformation({1, 1, 1}, q, {-5000, height, -13200});
}

// The v of the corner nearest a back-buffer point; -1 when none is near.
float VAt(const std::vector<SKYVERTEX>& grid, float x, float y)
{
    for (const SKYVERTEX& corner : grid)
        if (std::fabs(corner.x - x) < 1 && std::fabs(corner.y - y) < 1)
            return corner.v;
    return -1;
}

}  // namespace

TEST(SkyGrid, ALevelCameraOnTheGroundSeesTheFogAtTheHorizonAndSkyAboveIt)
{
    std::vector<SKYVERTEX> grid = BuildSkyGrid(Camera(GROUND, 0, 0), PROJECTION, 1024, 768, IMAGE_ASPECT);
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid.size() % 3, 0u);
    EXPECT_NEAR(VAt(grid, 512, 384), SKY_HORIZON_V, 1e-4f) << "the screen's middle row is the horizon";
    float top = VAt(grid, 512, 0);
    EXPECT_LT(top, SKY_HORIZON_V - 0.2f);
    EXPECT_GE(top, 0);
    for (const SKYVERTEX& corner : grid) {
        EXPECT_GE(corner.v, 0);
        EXPECT_LE(corner.v, 1);
    }
}

TEST(SkyGrid, ClimbingLowersTheHorizonAndBringsTheHighSkyDown)
{
    std::vector<SKYVERTEX> low = BuildSkyGrid(Camera(GROUND, 0, 0), PROJECTION, 1024, 768, IMAGE_ASPECT);
    std::vector<SKYVERTEX> high = BuildSkyGrid(Camera(GROUND + 5000, 0, 0), PROJECTION, 1024, 768, IMAGE_ASPECT);
    EXPECT_LT(VAt(high, 512, 384), VAt(low, 512, 384) - 0.02f) << "level ahead is above the horizon up there";
    EXPECT_LT(VAt(high, 512, 320), VAt(low, 512, 320) - 0.1f);
}

// Azimuths jump by a whole turn behind the camera's back; across one frame
// the texture coordinate must run on smoothly whichever way it looks.
TEST(SkyGrid, AcrossTheScreenTheImageRunsOnWithoutAJumpInEveryDirection)
{
    for (float yaw : {0.0f, 90.0f, 179.0f, 180.0f, -179.0f, -90.0f}) {
        SCOPED_TRACE(yaw);
        std::vector<SKYVERTEX> grid = BuildSkyGrid(Camera(GROUND, yaw, -5), PROJECTION, 1024, 768, IMAGE_ASPECT);
        ASSERT_FALSE(grid.empty());
        for (size_t i = 0; i + 1 < grid.size(); i += 3)
            for (size_t j = i; j < i + 3; ++j)
                EXPECT_LT(std::fabs(grid[j].u - grid[i].u), 0.5f);
    }
}

TEST(SkyGrid, LookingDownAtTheGroundDrawsNoSky)
{
    EXPECT_TRUE(BuildSkyGrid(Camera(GROUND + 300, 0, 60), PROJECTION, 1024, 768, IMAGE_ASPECT).empty());
}

namespace {

// Which way a back-buffer point of the grid looks, as azimuth and elevation.
struct LOOK {
    float azimuth, elevation;
};

LOOK LookAt(const MATRIX& camera, const MATRIX& projection, const SKYVERTEX& corner, int32_t width, int32_t height)
{
    float cx = (corner.x / float(width) * 2 - 1) / projection.m[0][0];
    float cy = (1 - corner.y / float(height) * 2) / projection.m[1][1];
    VECTOR d{camera.m[0][0] * cx + camera.m[1][0] * cy + camera.m[2][0],
             camera.m[0][1] * cx + camera.m[1][1] * cy + camera.m[2][1],
             camera.m[0][2] * cx + camera.m[1][2] * cy + camera.m[2][2]};
    return {std::atan2(d.x, d.z), std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z))};
}

// How much more one way than the other a small round patch of sky spreads
// over the image: the ratio of the singular values of the map from angles
// on the sky (east, north) to texels, taken over one grid triangle.
float Stretch(const LOOK& a, const LOOK& b, const LOOK& c, const SKYVERTEX& ta, const SKYVERTEX& tb,
              const SKYVERTEX& tc)
{
    float slant = std::cos((a.elevation + b.elevation + c.elevation) / 3);
    float e1 = std::remainder(b.azimuth - a.azimuth, 6.2831853f) * slant, n1 = b.elevation - a.elevation;
    float e2 = std::remainder(c.azimuth - a.azimuth, 6.2831853f) * slant, n2 = c.elevation - a.elevation;
    float u1 = (tb.u - ta.u) * 1024, v1 = (tb.v - ta.v) * 256;
    float u2 = (tc.u - ta.u) * 1024, v2 = (tc.v - ta.v) * 256;
    float det = e1 * n2 - e2 * n1;
    // J = [du dv] * inverse([de dn]).
    float j00 = (u1 * n2 - u2 * n1) / det, j01 = (u2 * e1 - u1 * e2) / det;
    float j10 = (v1 * n2 - v2 * n1) / det, j11 = (v2 * e1 - v1 * e2) / det;
    float q = std::hypot((j00 + j11) / 2, (j10 - j01) / 2), r = std::hypot((j00 - j11) / 2, (j10 + j01) / 2);
    return (q + r) / std::fabs(q - r);
}

}  // namespace

// The game's own view, pitched down at the ship, from the ground up to far
// above the hills and at each picture shape: wherever the image is not held
// at its top or bottom row, a patch of sky keeps its shape in the image, so
// a star texel stays a point and the planet's disc stays round.
TEST(SkyGrid, RowsAndColumnsStandForTheSameAngleAtEveryHeightAndPictureShape)
{
    const float pitch = std::atan(0.5f) / DEG_TO_RAD;
    for (int32_t width : {960, 1024, 1365, 1820})
        for (float climb : {0.0f, 2000.0f, 8000.0f, 20000.0f, 40000.0f, 100000.0f}) {
            SCOPED_TRACE(testing::Message() << width << " wide, " << climb << " up");
            const MATRIX projection = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, float(width) / 768, 10, 100000);
            const MATRIX camera = Camera(GROUND + climb, 0, pitch);
            std::vector<SKYVERTEX> grid = BuildSkyGrid(camera, projection, width, 768, IMAGE_ASPECT);
            int measured = 0;
            for (size_t i = 0; i + 5 < grid.size(); i += 6) {
                const SKYVERTEX &a = grid[i], &b = grid[i + 1], &c = grid[i + 2];
                if (std::fmin(std::fmin(a.v, b.v), c.v) <= 0 || std::fmax(std::fmax(a.v, b.v), c.v) >= 1)
                    continue;
                ++measured;
                EXPECT_LT(Stretch(LookAt(camera, projection, a, width, 768), LookAt(camera, projection, b, width, 768),
                                  LookAt(camera, projection, c, width, 768), a, b, c),
                          1.1f)
                    << "at " << a.x << ", " << a.y;
            }
            EXPECT_GT(measured, 0);
        }
}
