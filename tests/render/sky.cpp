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
    std::vector<SKYVERTEX> grid = BuildSkyGrid(Camera(GROUND, 0, 0), PROJECTION, 1024, 768);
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
    std::vector<SKYVERTEX> low = BuildSkyGrid(Camera(GROUND, 0, 0), PROJECTION, 1024, 768);
    std::vector<SKYVERTEX> high = BuildSkyGrid(Camera(GROUND + 5000, 0, 0), PROJECTION, 1024, 768);
    EXPECT_LT(VAt(high, 512, 384), VAt(low, 512, 384) - 0.02f) << "level ahead is above the horizon up there";
    EXPECT_LT(VAt(high, 512, 128), VAt(low, 512, 128) - 0.1f);
}

// Azimuths jump by a whole turn behind the camera's back; across one frame
// the texture coordinate must run on smoothly whichever way it looks.
TEST(SkyGrid, AcrossTheScreenTheImageRunsOnWithoutAJumpInEveryDirection)
{
    for (float yaw : {0.0f, 90.0f, 179.0f, 180.0f, -179.0f, -90.0f}) {
        SCOPED_TRACE(yaw);
        std::vector<SKYVERTEX> grid = BuildSkyGrid(Camera(GROUND, yaw, -5), PROJECTION, 1024, 768);
        ASSERT_FALSE(grid.empty());
        for (size_t i = 0; i + 1 < grid.size(); i += 3)
            for (size_t j = i; j < i + 3; ++j)
                EXPECT_LT(std::fabs(grid[j].u - grid[i].u), 0.5f);
    }
}

TEST(SkyGrid, LookingDownAtTheGroundDrawsNoSky)
{
    EXPECT_TRUE(BuildSkyGrid(Camera(GROUND + 300, 0, 60), PROJECTION, 1024, 768).empty());
}
