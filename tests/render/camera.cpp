// SPDX-License-Identifier: GPL-3.0-or-later
// The camera's matrices and vectors, the view cone and the angle functions.
#include <cmath>

#include "recording_fixture.h"
#include "render/camera.h"

namespace {

// Checks the camera setters, the view cone and the conversions from a matrix or a direction back
// to angles against vectors worked out by hand. The camera tests run on the RecordingRenderer
// fixture, whose device logs its calls, so a change to the renderer's own matrices can be told
// from one sent to the device. The cone and conversion tests are parameterised over tables whose
// case names become the test names. Angles are pitch, yaw and roll in x, y and z, in degrees
// except where radians are named, and a positive pitch turns +z downwards.
void ExpectVector(VECTOR actual, VECTOR expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Multiplies the two and expects the identity, which avoids relying on MatrixInverse for the
// answer.
void ExpectInverse(const MATRIX& a, const MATRIX& b)
{
    MATRIX product = MatrixMultiply(a, b);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(product.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f);
}

}  // namespace

TEST_F(RecordingRenderer, LookAtGivesForwardUpPositionAndAnInverseCamera)
{
    renderer->SetCameraLookAt({0, 0, -200}, {0, 0, 0}, {0, 1, 0});
    ExpectVector(renderer->cameraForward, {0, 0, 1});
    ExpectVector(renderer->cameraUp, {0, 1, 0});
    ExpectVector(renderer->cameraPosition, {0, 0, -200});
    ExpectInverse(renderer->camera, renderer->view);
    QUATERNION q = renderer->cameraOrientation;
    // No rotation is w = 1 or w = -1, as q and -q are the same turn, so the sign is dropped.
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-5f);
}

TEST_F(RecordingRenderer, AnglesTurnTheCameraAndOrientationPlacesIt)
{
    renderer->SetCameraAngles({10, 20, 30}, {0, 90, 0});
    ExpectVector(renderer->cameraForward, {1, 0, 0});
    ExpectVector(renderer->cameraUp, {0, 1, 0});
    ExpectVector(renderer->cameraPosition, {10, 20, 30});
    // With row vectors the position is the fourth row of the camera matrix.
    ExpectVector({renderer->camera.m[3][0], renderer->camera.m[3][1], renderer->camera.m[3][2]}, {10, 20, 30});
    ExpectInverse(renderer->camera, renderer->view);

    renderer->SetCameraAngles({0, 0, 0}, {-90, 0, 0});
    // A pitch of -90 looks straight up, which tips the camera's own up vector back to -z.
    ExpectVector(renderer->cameraForward, {0, 1, 0});
    ExpectVector(renderer->cameraUp, {0, 0, -1});
}

TEST_F(RecordingRenderer, TheViewReachesTheDeviceOnlyThroughApplyView)
{
    // Drops the calls made while the device was created, so the counts below start from zero.
    ClearLog();
    renderer->SetCameraLookAt({5, 0, 0}, {5, 0, 10}, {0, 1, 0});
    EXPECT_EQ(device->calls.size(), 0u);
    renderer->ApplyView();
    ASSERT_EQ(device->Count(CALL_SETTRANSFORM), 1);
    // With the eye at x = 5 and no turn, the view moves the world by -5.
    EXPECT_FLOAT_EQ(device->transforms[TRANSFORM_VIEW].m[3][0], -5);
}

struct CONECASE {
    const char* name;
    VECTOR position;
    bool inView;
};

// Test names carry the case name, never the bytes of the case.
void PrintTo(const CONECASE& c, std::ostream* os) { *os << c.name; }

// RecordingRenderer is already a test fixture, so only the parameter interface is added to it.
class ViewCone : public RecordingRenderer, public ::testing::WithParamInterface<CONECASE> {};

// The cosine between the camera's forward and the direction to the point must exceed 0.7, a half
// angle of about 45.6 degrees. cos 45 is 0.7071 and passes; cos 46 is 0.6947 and fails.
TEST_P(ViewCone, HoldsStrictlyWithinCosinePointSeven)
{
    renderer->SetCameraLookAt({0, 0, -200}, {0, 0, 0}, {0, 1, 0});
    EXPECT_EQ(IsInViewCone(GetParam().position), GetParam().inView);
}

constexpr float RADIANS_45 = 45 * DEG_TO_RAD;
constexpr float RADIANS_46 = 46 * DEG_TO_RAD;

// The angled positions lie 100 units from the eye at z = -200, not from the origin. A point at the
// eye has no direction and counts as out of view.
INSTANTIATE_TEST_SUITE_P(
    Positions, ViewCone,
    ::testing::Values(
        CONECASE{"Ahead", {0, 0, 500}, true},
        CONECASE{"FortyFiveDegrees", {100 * std::sin(RADIANS_45), 0, -200 + 100 * std::cos(RADIANS_45)}, true},
        CONECASE{"FortySixDegrees", {100 * std::sin(RADIANS_46), 0, -200 + 100 * std::cos(RADIANS_46)}, false},
        CONECASE{"Behind", {0, 0, -500}, false},
        CONECASE{"AtTheEye", {0, 0, -200}, false}),
    [](const ::testing::TestParamInfo<CONECASE>& info) { return std::string(info.param.name); });

struct ANGLECASE {
    const char* name;
    MATRIX matrix;
    VECTOR degrees;
};

void PrintTo(const ANGLECASE& c, std::ostream* os) { *os << c.name; }

class MatrixAngles : public ::testing::TestWithParam<ANGLECASE> {};

// Negative angles are expected a full turn higher: a yaw of -30 comes back as 330.
TEST_P(MatrixAngles, AreBroughtIntoZeroToThreeSixty)
{
    VECTOR angles;
    MatrixToAngles(angles, GetParam().matrix);
    ExpectVector(angles, GetParam().degrees, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Rotations, MatrixAngles,
    ::testing::Values(ANGLECASE{"Identity", MatrixIdentity(), {0, 0, 0}},
                      ANGLECASE{"Yaw30", MatrixRotationYawPitchRoll(30 * DEG_TO_RAD, 0, 0), {0, 30, 0}},
                      ANGLECASE{"YawMinus30", MatrixRotationYawPitchRoll(-30 * DEG_TO_RAD, 0, 0), {0, 330, 0}},
                      ANGLECASE{"Pitch20", MatrixRotationYawPitchRoll(0, 20 * DEG_TO_RAD, 0), {20, 0, 0}},
                      // Pitched straight down after a yaw of 30: m12 and m22
                      // are exactly zero, so the yaw is read as roll.
                      ANGLECASE{"PitchedDown",
                                {{{0.8660254f, 0, -0.5f, 0}, {0.5f, 0, 0.8660254f, 0}, {0, -1, 0, 0}, {0, 0, 0, 1}}},
                                {90, 0, 30}}),
    [](const ::testing::TestParamInfo<ANGLECASE>& info) { return std::string(info.param.name); });

TEST(MatrixAngles, ARotationRoundedJustPastUnitStillGivesAPitch)
{
    MATRIX m = MatrixRotationYawPitchRoll(0, 90 * DEG_TO_RAD, 0);
    // This element is minus the sine of the pitch. Rounding can push it just past -1, where an
    // arcsine without a limit on its argument gives NaN.
    m.m[2][1] = -1.0000001f;
    VECTOR angles;
    MatrixToAngles(angles, m);
    EXPECT_FALSE(std::isnan(angles.x));
    EXPECT_NEAR(angles.x, 90, 1e-3f);
}

struct DIRECTIONCASE {
    const char* name;
    VECTOR direction;
    VECTOR degrees;
};

void PrintTo(const DIRECTIONCASE& c, std::ostream* os) { *os << c.name; }

class DirectionAngles : public ::testing::TestWithParam<DIRECTIONCASE> {};

TEST_P(DirectionAngles, TurnPlusZOntoTheDirection)
{
    VECTOR degrees, radians;
    DirectionToAngles(degrees, GetParam().direction);
    // Both versions get the same direction, so their results may differ only by the factor from
    // degrees to radians.
    DirectionToAnglesRad(radians, GetParam().direction);
    ExpectVector(degrees, GetParam().degrees, 1e-3f);
    ExpectVector(radians, GetParam().degrees * DEG_TO_RAD, 1e-5f);
    // The pitch and yaw found turn +z onto the direction.
    MATRIX turn = MatrixRotationYawPitchRoll(radians.y, radians.x, 0);
    // A rotation keeps length, so the turned unit vector is compared with the normalised
    // direction; the case itself need not have length 1.
    ExpectVector(Vec3TransformNormal({0, 0, 1}, turn), Vec3Normalize(GetParam().direction), 1e-5f);
}

// Straight up has no horizontal part, so its yaw is expected as 0. (0, -30, -30) drops 30 over a
// horizontal 30, a pitch of 45, and points along -z, a yaw of 180.
INSTANTIATE_TEST_SUITE_P(Directions, DirectionAngles,
                         ::testing::Values(DIRECTIONCASE{"Forward", {0, 0, 1}, {0, 0, 0}},
                                           DIRECTIONCASE{"Right", {1, 0, 0}, {0, 90, 0}},
                                           DIRECTIONCASE{"Up", {0, 1, 0}, {-90, 0, 0}},
                                           DIRECTIONCASE{"LongBackDown", {0, -30, -30}, {45, 180, 0}}),
                         [](const ::testing::TestParamInfo<DIRECTIONCASE>& info) {
                             return std::string(info.param.name);
                         });
