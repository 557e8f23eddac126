// SPDX-License-Identifier: GPL-3.0-or-later
#include "math/transform.h"

#include <cmath>

// Builds, combines and applies the 4x4 matrices and quaternions behind placing, turning and
// viewing things. A default MATRIX is the identity, so the builders write just the entries that
// differ from it. Angles become a quaternion first, MatrixRotationQuaternion turns that into a
// matrix, and MatrixTransformation adds scale and translation to the result.
// QuaternionRotationMatrix goes the other way, so its signs must stay matched to those of
// MatrixRotationQuaternion. No state is shared between calls.
MATRIX MatrixIdentity() { return MATRIX{}; }

MATRIX MatrixMultiply(const MATRIX& a, const MATRIX& b)
{
    MATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

MATRIX MatrixInverse(const MATRIX& a)
{
    // Gauss-Jordan elimination with partial pivoting, in double for accuracy.
    double w[4][8];
    // The left half starts as a copy of a and the right half as the identity; the row operations
    // that reduce the left to the identity turn the right into the inverse.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            w[i][j] = a.m[i][j];
            w[i][j + 4] = i == j ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        // Taking the largest entry left in the column avoids dividing by a zero or tiny diagonal,
        // which even an invertible matrix can have.
        for (int row = col + 1; row < 4; ++row)
            if (std::fabs(w[row][col]) > std::fabs(w[pivot][col]))
                pivot = row;
        if (std::fabs(w[pivot][col]) < 1e-30)
            return MATRIX{};
        if (pivot != col)
            for (int j = 0; j < 8; ++j)
                std::swap(w[pivot][j], w[col][j]);
        double scale = 1.0 / w[col][col];
        for (int j = 0; j < 8; ++j)
            w[col][j] *= scale;
        // Rows above the pivot are cleared as well as those below, so no back substitution is
        // needed.
        for (int row = 0; row < 4; ++row) {
            if (row == col)
                continue;
            // Saved first, because the loop overwrites w[row][col] when j reaches col.
            double factor = w[row][col];
            for (int j = 0; j < 8; ++j)
                w[row][j] -= factor * w[col][j];
        }
    }
    MATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(w[i][j + 4]);
    return r;
}

// Expects a unit quaternion, as nothing here normalises it. A quarter turn about z has z = w =
// 0.7071, giving m[0][1] = 1 and m[1][0] = -1, so (1, 0, 0) goes to (0, 1, 0).
MATRIX MatrixRotationQuaternion(QUATERNION q)
{
    MATRIX r;
    r.m[0][0] = 1 - 2 * (q.y * q.y + q.z * q.z);
    r.m[0][1] = 2 * (q.x * q.y + q.z * q.w);
    r.m[0][2] = 2 * (q.x * q.z - q.y * q.w);
    r.m[1][0] = 2 * (q.x * q.y - q.z * q.w);
    r.m[1][1] = 1 - 2 * (q.x * q.x + q.z * q.z);
    r.m[1][2] = 2 * (q.y * q.z + q.x * q.w);
    r.m[2][0] = 2 * (q.x * q.z + q.y * q.w);
    r.m[2][1] = 2 * (q.y * q.z - q.x * q.w);
    r.m[2][2] = 1 - 2 * (q.x * q.x + q.y * q.y);
    return r;
}

MATRIX MatrixRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    return MatrixRotationQuaternion(QuaternionRotationYawPitchRoll(yaw, pitch, roll));
}

MATRIX MatrixTransformation(VECTOR scale, QUATERNION rotation, VECTOR translation)
{
    MATRIX r = MatrixRotationQuaternion(rotation);
    const float s[3] = {scale.x, scale.y, scale.z};
    // Row i is where axis i ends up, so scaling rows applies the scale before the rotation;
    // scaling columns would apply it after.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] *= s[i];
    r.m[3][0] = translation.x;
    r.m[3][1] = translation.y;
    r.m[3][2] = translation.z;
    return r;
}

// Takes the full vertical angle in radians and maps depth to 0 at zNear and 1 at zFar after the
// divide by w. With planes 1 and 100, z = 100 gives 101.01 - 1.01 = 100, and 100 / 100 = 1. The
// planes must differ.
MATRIX MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar)
{
    float yScale = 1.0f / std::tan(fovY / 2);
    MATRIX r;
    r.m[0][0] = yScale / aspect;
    r.m[1][1] = yScale;
    r.m[2][2] = zFar / (zFar - zNear);
    // Copies view-space z into w for the perspective divide; the identity's 1 in m[3][3] has to be
    // cleared to match.
    r.m[2][3] = 1;
    r.m[3][2] = -zNear * zFar / (zFar - zNear);
    r.m[3][3] = 0;
    return r;
}

MATRIX MatrixLookAtLH(VECTOR eye, VECTOR at, VECTOR up)
{
    VECTOR zAxis = Vec3Normalize(at - eye);
    // An up parallel to the view direction makes this cross product zero, and the x and y axes
    // then stay zero.
    VECTOR xAxis = Vec3Normalize(Vec3Cross(up, zAxis));
    VECTOR yAxis = Vec3Cross(zAxis, xAxis);
    MATRIX r;
    const VECTOR axes[3] = {xAxis, yAxis, zAxis};
    // The axes go into columns, which inverts the camera's rotation, and the dot products move the
    // eye to the origin.
    for (int j = 0; j < 3; ++j) {
        r.m[0][j] = axes[j].x;
        r.m[1][j] = axes[j].y;
        r.m[2][j] = axes[j].z;
        r.m[3][j] = -Vec3Dot(axes[j], eye);
    }
    return r;
}

QUATERNION QuaternionRotationMatrix(const MATRIX& a)
{
    const auto& m = a.m;
    QUATERNION q;
    float trace = m[0][0] + m[1][1] + m[2][2];
    // Each branch divides by s, four times the component it takes from the square root, so the
    // branches pick one that is well away from zero. A half turn about x has diagonal 1, -1, -1
    // and trace -1; the second branch gets s = 4 and x = 1. The input must be a rotation without
    // scale.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q.w = 0.25f * s;
        q.x = (m[1][2] - m[2][1]) / s;
        q.y = (m[2][0] - m[0][2]) / s;
        q.z = (m[0][1] - m[1][0]) / s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2;
        q.w = (m[1][2] - m[2][1]) / s;
        q.x = 0.25f * s;
        q.y = (m[0][1] + m[1][0]) / s;
        q.z = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2;
        q.w = (m[2][0] - m[0][2]) / s;
        q.x = (m[0][1] + m[1][0]) / s;
        q.y = 0.25f * s;
        q.z = (m[1][2] + m[2][1]) / s;
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2;
        q.w = (m[0][1] - m[1][0]) / s;
        q.x = (m[2][0] + m[0][2]) / s;
        q.y = (m[1][2] + m[2][1]) / s;
        q.z = 0.25f * s;
    }
    return q;
}

QUATERNION QuaternionRotationYawPitchRoll(float yaw, float pitch, float roll)
{
    float cy = std::cos(yaw / 2), sy = std::sin(yaw / 2);
    float cp = std::cos(pitch / 2), sp = std::sin(pitch / 2);
    float cr = std::cos(roll / 2), sr = std::sin(roll / 2);
    QUATERNION q;
    q.x = cy * sp * cr + sy * cp * sr;
    q.y = sy * cp * cr - cy * sp * sr;
    q.z = cy * cp * sr - sy * sp * cr;
    q.w = cy * cp * cr + sy * sp * sr;
    return q;
}

QUATERNION QuaternionMultiply(QUATERNION a, QUATERNION b)
{
    // The Hamilton product b * a, so that a acts first on row vectors.
    QUATERNION r;
    r.w = b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z;
    r.x = b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y;
    r.y = b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x;
    r.z = b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w;
    return r;
}

VECTOR Vec3TransformNormal(VECTOR v, const MATRIX& a)
{
    const auto& m = a.m;
    return {v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0],
            v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
            v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2]};
}

VECTOR Vec3TransformPoint(VECTOR v, const MATRIX& a)
{
    return Vec3TransformNormal(v, a) + VECTOR{a.m[3][0], a.m[3][1], a.m[3][2]};
}
