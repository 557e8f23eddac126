// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the asset generator: a seeded random source, small vector
// maths and value noise. Everything here is deterministic, so the generator
// writes the same bytes on every run.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace gen {

constexpr double PI = 3.14159265358979323846;

// SplitMix64: tiny, fast and good enough for textures, terrain and noise.
class Rng {
public:
    explicit Rng(uint64_t seed) : state(seed) {}
    uint64_t Next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [lo, hi).
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    // Uniform in [-1, 1).
    double Signed() { return Range(-1.0, 1.0); }

private:
    uint64_t state;
};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(Vec3 a, Vec3 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3 a) { return std::sqrt(Dot(a, a)); }
inline Vec3 Normalise(Vec3 a)
{
    double l = Length(a);
    return l > 0 ? a * (1.0 / l) : Vec3{0, 1, 0};
}

inline double Clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline double Lerp(double a, double b, double t) { return a + (b - a) * t; }
inline double Smoothstep(double e0, double e1, double v)
{
    double t = Clamp((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Integer hash to [0, 1): the lattice values of the noise functions.
inline double Hash(int64_t x, int64_t y, uint64_t seed)
{
    uint64_t h = static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
                 static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^ seed * 0x165667B19E3779F9ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Smooth value noise in [0, 1). A positive period makes it tile with that
// many lattice cells on both axes.
double ValueNoise(double x, double y, uint64_t seed, int period = 0);
// Sum of octaves of value noise, normalised to about [0, 1).
double Fractal(double x, double y, int octaves, uint64_t seed, int period = 0);
// One-dimensional smooth noise in [-1, 1).
double Noise1(double x, uint64_t seed);

// Creates the folders of path and writes bytes; stops the program on failure.
void WriteFile(const std::string& path, const std::string& bytes);

} // namespace gen
