// SPDX-License-Identifier: GPL-3.0-or-later
// Three-float vectors of the left-handed, y-up world.
#pragma once

#include <cmath>

// Supplies the arithmetic, products and normalising of three-float vectors, passed by value and
// inline. The compound operators rest on the plain ones, and Vec3Normalize on Vec3Length and
// Vec3Dot, so a change to a basic one reaches the others.
constexpr float DEG_TO_RAD = 0.017453292f;
constexpr float RAD_TO_DEG = 57.295776f;

struct VECTOR {
    float x = 0, y = 0, z = 0;
};

inline VECTOR operator+(VECTOR a, VECTOR b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline VECTOR operator-(VECTOR a, VECTOR b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline VECTOR operator-(VECTOR a) { return {-a.x, -a.y, -a.z}; }
inline VECTOR operator*(VECTOR a, float s) { return {a.x * s, a.y * s, a.z * s}; }
inline VECTOR operator*(float s, VECTOR a) { return a * s; }
inline VECTOR& operator+=(VECTOR& a, VECTOR b) { return a = a + b; }
inline VECTOR& operator-=(VECTOR& a, VECTOR b) { return a = a - b; }
inline VECTOR& operator*=(VECTOR& a, float s) { return a = a * s; }
// Exact comparison without tolerance; a NaN component makes a vector unequal even to itself.
inline bool operator==(VECTOR a, VECTOR b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

inline float Vec3Dot(VECTOR a, VECTOR b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: x cross y gives +z, and swapping the operands flips the sign.
inline VECTOR Vec3Cross(VECTOR a, VECTOR b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Vec3Length(VECTOR a) { return std::sqrt(Vec3Dot(a, a)); }

// A zero vector stays zero rather than turning into NaNs.
inline VECTOR Vec3Normalize(VECTOR a)
{
    float length = Vec3Length(a);
    return length > 0 ? a * (1.0f / length) : VECTOR{};
}
