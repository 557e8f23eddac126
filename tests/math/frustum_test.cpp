// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "math/frustum.h"

namespace {

// A camera at the origin looking along +z: 90 degrees up and down and across,
// near 1, far 1000.
FRUSTUM Camera(const MATRIX& world = MatrixIdentity())
{
    MATRIX projection = MatrixPerspectiveFovLH(90 * DEG_TO_RAD, 1, 1, 1000);
    return FrustumFromMatrix(MatrixMultiply(world, projection));
}

struct BOXCASE {
    const char* name;
    VECTOR low, high;
    bool touches;
};

TEST(Frustum, KeepsBoxesInOrAcrossTheViewAndDropsThoseWhollyOutside)
{
    const BOXCASE cases[] = {
        {"ahead", {-1, -1, 10}, {1, 1, 12}, true},
        {"around the camera", {-5, -5, -5}, {5, 5, 5}, true},
        {"across the far plane", {-1, -1, 990}, {1, 1, 1010}, true},
        {"across the left edge", {-30, 0, 10}, {-5, 1, 12}, true},
        {"behind", {-1, -1, -12}, {1, 1, -10}, false},
        {"before the near plane", {-0.1f, -0.1f, 0.2f}, {0.1f, 0.1f, 0.5f}, false},
        {"beyond the far plane", {-1, -1, 1010}, {1, 1, 1020}, false},
        {"left", {-30, -1, 10}, {-20, 1, 12}, false},
        {"right", {20, -1, 10}, {30, 1, 12}, false},
        {"below", {-1, -30, 10}, {1, -20, 12}, false},
        {"above", {-1, 20, 10}, {1, 30, 12}, false},
    };
    FRUSTUM frustum = Camera();
    for (const BOXCASE& c : cases)
        EXPECT_EQ(FrustumTouchesBox(frustum, c.low, c.high), c.touches) << c.name;
}

TEST(Frustum, BuiltWithAWorldMatrixTestsBoxesInTheObjectsOwnSpace)
{
    MATRIX world = MatrixTransformation({1, 1, 1}, {}, {0, 0, 500});
    FRUSTUM frustum = Camera(world);
    // 500 along z in the world: ahead of the camera, not behind it.
    EXPECT_TRUE(FrustumTouchesBox(frustum, {-1, -1, -12}, {1, 1, -10}));
    // At 1010 to 1020 in the world.
    EXPECT_FALSE(FrustumTouchesBox(frustum, {-1, -1, 510}, {1, 1, 520}));
}

}  // namespace
