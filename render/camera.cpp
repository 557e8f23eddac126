// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/camera.h"

#include <algorithm>
#include <cmath>

#include "render/renderer.h"
#include "scene/object3d.h"

namespace {

// Rounding can carry a unit component a hair past 1; asin would then give
// NaN angles.
float SafeAsin(float value) { return std::asin(std::clamp(value, -1.0f, 1.0f)); }

// One correction is enough because the callers pass asin and atan2 results, which lie within
// -180..180: -90 becomes 270.
float WrapDegrees(float degrees)
{
    if (degrees >= 360)
        return degrees - 360;
    if (degrees < 0)
        return degrees + 360;
    return degrees;
}

}  // namespace

// Builds the camera-to-world matrix at unit scale and inverts it for the view. Only members change
// here; the device sees the new view at the next ApplyView.
void CRENDERER::SetCameraOrientation(VECTOR position, QUATERNION orientation)
{
    camera = MatrixTransformation({1, 1, 1}, orientation, position);
    view = MatrixInverse(camera);
    UpdateCameraVectors();
    cameraOrientation = orientation;
    cameraPosition = position;
}

void CRENDERER::SetCameraAngles(VECTOR position, VECTOR anglesDegrees)
{
    // The quaternion function takes yaw first, so y goes before x.
    QUATERNION q = QuaternionRotationYawPitchRoll(anglesDegrees.y * DEG_TO_RAD, anglesDegrees.x * DEG_TO_RAD,
                                                  anglesDegrees.z * DEG_TO_RAD);
    SetCameraOrientation(position, q);
}

// Works the other way round from SetCameraOrientation: the view comes first, and camera and
// orientation are derived from it. The eye and the target must differ, and up must not be parallel
// to the line between them.
void CRENDERER::SetCameraLookAt(VECTOR eye, VECTOR at, VECTOR up)
{
    view = MatrixLookAtLH(eye, at, up);
    camera = MatrixInverse(view);
    cameraOrientation = QuaternionRotationMatrix(camera);
    UpdateCameraVectors();
    cameraPosition = eye;
}

void CRENDERER::UpdateCameraVectors()
{
    // The rows of the camera matrix are its axes in world space, so this has to follow each change
    // of camera.
    cameraForward = {camera.m[2][0], camera.m[2][1], camera.m[2][2]};
    cameraUp = {camera.m[1][0], camera.m[1][1], camera.m[1][2]};
}

void CRENDERER::ApplyView()
{
    if (device)
        Device()->SetTransform(TRANSFORM_VIEW, view);
}

bool IsInViewCone(VECTOR position)
{
    if (!g_Renderer)
        return false;
    // A cosine of 0.7 is about 45.6 degrees to each side. Looking along +z, an offset of (1, 0, 1)
    // gives 0.707 and is inside; (1.1, 0, 1) gives 0.673 and is outside. Distance plays no part.
    VECTOR direction = Vec3Normalize(position - g_Renderer->cameraPosition);
    return Vec3Dot(direction, g_Renderer->cameraForward) > 0.7f;
}

// Only objects with a position are culled, and only those are 3D objects.
bool IsInViewCone(CGAMEOBJECT* object) { return IsInViewCone(static_cast<C3DOBJECT*>(object)->position); }

void MatrixToAngles(VECTOR& out, MATRIX m)
{
    out.x = SafeAsin(-m.m[2][1]) * RAD_TO_DEG;
    // Pitched straight up or down, yaw and roll turn about the same axis and cannot be told apart,
    // so yaw is set to 0 and roll takes the whole turn.
    if (m.m[0][1] == 0 && m.m[1][1] == 0) {
        out.y = 0;
        out.z = std::atan2(m.m[1][0], m.m[0][0]) * RAD_TO_DEG;
    } else {
        out.y = std::atan2(m.m[2][0], m.m[2][2]) * RAD_TO_DEG;
        out.z = std::atan2(-m.m[0][1], m.m[1][1]) * RAD_TO_DEG;
    }
    out.x = WrapDegrees(out.x);
    out.y = WrapDegrees(out.y);
    out.z = WrapDegrees(out.z);
}

// +x gives a yaw of 90 degrees and straight up a pitch of -90. Unlike MatrixToAngles, nothing is
// wrapped, so angles can be negative.
void DirectionToAnglesRad(VECTOR& out, VECTOR direction)
{
    VECTOR v = Vec3Normalize(direction);
    out.x = SafeAsin(-v.y);
    out.y = std::atan2(v.x, v.z);
    out.z = 0;
}

void DirectionToAngles(VECTOR& out, VECTOR direction)
{
    DirectionToAnglesRad(out, direction);
    out.x *= RAD_TO_DEG;
    out.y *= RAD_TO_DEG;
}
