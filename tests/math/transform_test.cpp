// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "math/colour.h"
#include "math/transform.h"

namespace {

// Checks the matrix, quaternion and colour packing helpers against answers reached another way:
// hand-built axis rotations, products taken in a known order and literal vectors. The element-wise
// comparison here and the vector one after it serve the transform tests, with a default tolerance
// of 1e-5 that results carrying larger translations loosen to 1e-4. Matrices act on row vectors,
// so in MatrixMultiply(a, b) the transform a is applied first. The tests share no state and can
// run in any order.
void ExpectNear(const MATRIX& a, const MATRIX& b, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], tolerance) << "element " << i << "," << j;
}

void ExpectVec(VECTOR a, VECTOR b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Rotation matrices built axis by axis, for row vectors in a left-handed world.
MATRIX RotationX(float a)
{
    // Only the four elements of the turning plane are written; the rest relies on a
    // default-constructed MATRIX being the identity.
    MATRIX r;
    r.m[1][1] = std::cos(a), r.m[1][2] = std::sin(a);
    r.m[2][1] = -std::sin(a), r.m[2][2] = std::cos(a);
    return r;
}
MATRIX RotationY(float a)
{
    MATRIX r;
    // The minus is in the first row here, unlike X and Z: (0, 0, 1) picks out row 2, (sin a, 0,
    // cos a), which at 90 degrees is +x.
    r.m[0][0] = std::cos(a), r.m[0][2] = -std::sin(a);
    r.m[2][0] = std::sin(a), r.m[2][2] = std::cos(a);
    return r;
}
MATRIX RotationZ(float a)
{
    MATRIX r;
    r.m[0][0] = std::cos(a), r.m[0][1] = std::sin(a);
    r.m[1][0] = -std::sin(a), r.m[1][1] = std::cos(a);
    return r;
}

}  // namespace

TEST(Transform, YawOf90DegreesTurnsZOntoX)
{
    QUATERNION q = QuaternionRotationYawPitchRoll(90 * DEG_TO_RAD, 0, 0);
    EXPECT_NEAR(q.x, 0, 1e-6);
    // A quaternion holds half the angle: sin 45 and cos 45 are both 0.7071068.
    EXPECT_NEAR(q.y, 0.7071068f, 1e-6);
    EXPECT_NEAR(q.z, 0, 1e-6);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6);
    ExpectVec(Vec3TransformNormal({0, 0, 1}, MatrixRotationQuaternion(q)), {1, 0, 0});
}

TEST(Transform, YawPitchRollAppliesRollThenPitchThenYaw)
{
    const float yaw = 0.7f, pitch = -0.4f, roll = 1.1f;
    // Row vectors meet the leftmost factor first, so roll stands on the left.
    MATRIX expected = MatrixMultiply(MatrixMultiply(RotationZ(roll), RotationX(pitch)), RotationY(yaw));
    ExpectNear(MatrixRotationYawPitchRoll(yaw, pitch, roll), expected);
}

TEST(Transform, QuaternionProductAppliesFirstArgumentFirst)
{
    QUATERNION a = QuaternionRotationYawPitchRoll(0.3f, 0.5f, -0.2f);
    QUATERNION b = QuaternionRotationYawPitchRoll(-1.0f, 0.1f, 0.8f);
    ExpectNear(MatrixRotationQuaternion(QuaternionMultiply(a, b)),
               MatrixMultiply(MatrixRotationQuaternion(a), MatrixRotationQuaternion(b)));
}

TEST(Transform, QuaternionFromMatrixRoundTripsOnEveryBranch)
{
    // Angles chosen so that each of the four extraction branches is taken.
    const VECTOR cases[] = {{0.2f, 0.1f, 0.3f}, {3.0f, 0.1f, 0.0f}, {0.0f, 3.0f, 0.1f}, {0.1f, 0.0f, 3.0f}};
    for (VECTOR c : cases) {
        // Each case holds pitch, yaw and roll in x, y and z. Matrices are compared because q and
        // -q are the same rotation.
        MATRIX m = MatrixRotationYawPitchRoll(c.y, c.x, c.z);
        ExpectNear(MatrixRotationQuaternion(QuaternionRotationMatrix(m)), m);
    }
}

TEST(Transform, TransformationIsScaleThenRotateThenTranslate)
{
    QUATERNION q = QuaternionRotationYawPitchRoll(90 * DEG_TO_RAD, 0, 0);
    MATRIX world = MatrixTransformation({2, 3, 4}, q, {10, 20, 30});
    // (0, 0, 1) scales to (0, 0, 4), the yaw turns it to (4, 0, 0), then it moves.
    ExpectVec(Vec3TransformPoint({0, 0, 1}, world), {14, 20, 30}, 1e-4f);
}

TEST(Transform, InverseUndoesAWorldMatrix)
{
    MATRIX world = MatrixTransformation({2, 1, 0.5f}, QuaternionRotationYawPitchRoll(0.4f, 1.2f, -0.7f), {5, -3, 8});
    // With an uneven scale and a translation, a mere transpose would not pass.
    ExpectNear(MatrixMultiply(world, MatrixInverse(world)), MatrixIdentity());
}

TEST(Transform, LookAtMapsEyeToOriginAndTargetOntoPlusZ)
{
    VECTOR eye{0, 0, -200}, at{0, 0, 0};
    MATRIX view = MatrixLookAtLH(eye, at, {0, 1, 0});
    ExpectVec(Vec3TransformPoint(eye, view), {0, 0, 0});
    ExpectVec(Vec3TransformPoint(at, view), {0, 0, 200}, 1e-4f);
    ExpectVec(Vec3TransformPoint({1, 0, 0}, view), {1, 0, 200}, 1e-4f);
    MATRIX camera = MatrixInverse(view);
    // Rows 2 and 1 of the inverted view are the camera's forward and up in the world.
    ExpectVec({camera.m[2][0], camera.m[2][1], camera.m[2][2]}, {0, 0, 1});
    ExpectVec({camera.m[1][0], camera.m[1][1], camera.m[1][2]}, {0, 1, 0});
}

TEST(Transform, PerspectiveMapsNearAndFarToDepthZeroAndOne)
{
    MATRIX p = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 10, 100000);
    // The row vector (0, 0, z, 1) takes its depth from column 2 and its w from column 3.
    auto depth = [&](float z) { return (z * p.m[2][2] + p.m[3][2]) / (z * p.m[2][3] + p.m[3][3]); };
    EXPECT_NEAR(depth(10), 0, 1e-6);
    EXPECT_NEAR(depth(100000), 1, 1e-6);
    // This is cot 30, half the field of view; the x scale divides it by the 4:3 aspect.
    EXPECT_NEAR(p.m[1][1], 1.7320508f, 1e-5);
    EXPECT_NEAR(p.m[0][0], 1.7320508f * 0.75f, 1e-5);
}

TEST(Transform, NormalisingZeroGivesZero)
{
    // A plain division by the length would give NaN, which EXPECT_NEAR rejects.
    ExpectVec(Vec3Normalize({0, 0, 0}), {0, 0, 0});
    ExpectVec(Vec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
}

TEST(Colour, PackingTruncatesAndWraps)
{
    // 0.25 * 255 is 63.75, cut to 63 or 0x3F. Negatives are cut toward zero and wrap in a byte:
    // -2.55 becomes -2, then 254.
    EXPECT_EQ(PackColour(0.25f, 0.25f, 0.25f, 1.0f), 0xFF3F3F3Fu);
    EXPECT_EQ(PackColour(1, 1, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(PackChannel(-0.01f), 254u);
    EXPECT_EQ(PackChannel(-1.0f), 1u);
    EXPECT_EQ(PackColour(0, 0, 0, -0.5f) >> 24, 0x81u);
}
