// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain answers the height rules the game relies on.
#include <assimp/Importer.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "assets/asset_support.h"

namespace {

constexpr double PLANE_Z = -13000;

class Terrain : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        static Assimp::Importer importer;
        const aiScene* scene = ReadMesh(importer, "x/hood/hood.x");
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        map = std::make_unique<HeightMap>(scene);
    }
    static double Ground(double x, double z)
    {
        std::optional<double> h = map->At(x, z);
        EXPECT_TRUE(h.has_value()) << "no ground at " << x << ", " << z;
        return h.value_or(0);
    }
    static std::unique_ptr<HeightMap> map;
};

std::unique_ptr<HeightMap> Terrain::map;

TEST_F(Terrain, PlayPlaneGroundLiesInItsBand)
{
    double lowest = 1e9, highest = -1e9;
    for (double x = -25000; x <= 15000; x += 7) {
        double y = Ground(x, PLANE_Z);
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GE(lowest, -12500);
    EXPECT_LE(highest, -10400);
    // Rolling, not flat: the band is well used.
    EXPECT_GT(highest - lowest, 1200);
}

TEST_F(Terrain, GroundInFrontOfThePlaneNeverRisesAboveIt)
{
    const double ahead[] = {0.5, 5, 30, 61, 90, 150, 250, 400, 700, 1200, 2000, 3500};
    for (double x = -27000; x <= 17000; x += 13) {
        double plane = Ground(x, PLANE_Z);
        for (double d : ahead) {
            // Within what two written decimals leave of a point where the
            // rock border cuts a triangle.
            ASSERT_LE(Ground(x, PLANE_Z - d), plane + 0.01) << "x " << x << ", " << d << " in front";
        }
    }
}

TEST_F(Terrain, StationsFindStandableGroundAcrossTheirRange)
{
    // A station is about 80 wide; where it lands the ground under it must be
    // gentle enough to stand on, and the play plane must not be one flat plain.
    int steep = 0, standable = 0, spots = 0;
    for (double x = -15000; x < 5000; x += 20, ++spots) {
        double slope = std::fabs(Ground(x + 40, PLANE_Z) - Ground(x - 40, PLANE_Z)) / 80;
        double degrees = std::atan(slope) * 57.29578;
        standable += degrees < 35;
        steep += degrees > 20;
    }
    EXPECT_GT(standable, spots * 9 / 10);
    EXPECT_GT(steep, 0);
    // Across the plane the ground is level under the station's depth too.
    for (double x = -15000; x < 5000; x += 250) {
        EXPECT_NEAR(Ground(x, PLANE_Z + 40), Ground(x, PLANE_Z - 40), 25) << x;
    }
}

TEST_F(Terrain, MountainsRiseBehindAndTheGroundReachesIntoTheFog)
{
    double highest = -1e9;
    for (double x = -30000; x <= 20000; x += 250) {
        for (double z = 10000; z <= 40000; z += 250) {
            highest = std::max(highest, Ground(x, z));
        }
    }
    EXPECT_GT(highest, -6000);
    // The ground goes on to where the fog is total (80000 from the camera)
    // and as wide as a camera over either end of the field can see, so the
    // view never ends in an edge. The view is 75 degrees wide.
    for (double cameraX : {-25000.0, 15000.0}) {
        for (double z : {-12000.0, 0.0, 30000.0, 66000.0}) {
            double halfWidth = 0.8 * (z + 13400);
            Ground(cameraX - halfWidth, z);
            Ground(cameraX + halfWidth, z);
        }
    }
}

} // namespace
