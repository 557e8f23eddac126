// SPDX-License-Identifier: GPL-3.0-or-later
// Quaternions, 4x4 matrices and the transform operations of the game.
// Matrices are row-major for row vectors (a point is v * M, the translation is
// the fourth row), left-handed; yaw turns about y, pitch about x, roll about z.
#pragma once

#include "math/vector.h"

struct QUATERNION {
    float x = 0, y = 0, z = 0, w = 1;
};

struct MATRIX {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

MATRIX MatrixIdentity();
MATRIX MatrixMultiply(const MATRIX& a, const MATRIX& b);
// The inverse; a singular matrix yields the identity.
MATRIX MatrixInverse(const MATRIX& a);
MATRIX MatrixRotationQuaternion(QUATERNION q);
// Roll about z, then pitch about x, then yaw about y; radians.
MATRIX MatrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// S * R * T: scale about the origin, rotate about the origin, then translate.
MATRIX MatrixTransformation(VECTOR scale, QUATERNION rotation, VECTOR translation);
MATRIX MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
MATRIX MatrixLookAtLH(VECTOR eye, VECTOR at, VECTOR up);

QUATERNION QuaternionRotationMatrix(const MATRIX& m);
QUATERNION QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// The rotation that applies a first and b second: its matrix is M(a) * M(b).
QUATERNION QuaternionMultiply(QUATERNION a, QUATERNION b);

// v * M without the translation row.
VECTOR Vec3TransformNormal(VECTOR v, const MATRIX& m);
// v * M with the translation row (w taken as 1, no division).
VECTOR Vec3TransformPoint(VECTOR v, const MATRIX& m);
