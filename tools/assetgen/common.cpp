// SPDX-License-Identifier: GPL-3.0-or-later
#include "common.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gen {

namespace {

// Makes repeatable noise from hashed lattice values, and writes finished files to disk. ValueNoise
// blends the four lattice corners around a point, with Wrap making the edges meet and Fade
// smoothing the joins between cells; Fractal sums octaves of it and Noise1 reads it along one
// line.
int64_t Wrap(int64_t i, int period)
{
    if (period <= 0) {
        return i;
    }
    // The remainder takes the dividend's sign: with period 4, -1 gives -1 and becomes 3.
    int64_t r = i % period;
    return r < 0 ? r + period : r;
}

double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }

} // namespace

double ValueNoise(double x, double y, uint64_t seed, int period)
{
    double fx = std::floor(x), fy = std::floor(y);
    int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    double tx = Fade(x - fx), ty = Fade(y - fy);
    int64_t x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    int64_t y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    double a = Lerp(Hash(x0, y0, seed), Hash(x1, y0, seed), tx);
    double b = Lerp(Hash(x0, y1, seed), Hash(x1, y1, seed), tx);
    return Lerp(a, b, ty);
}

double Fractal(double x, double y, int octaves, uint64_t seed, int period)
{
    double sum = 0, weight = 0, amplitude = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, seed + static_cast<uint64_t>(i) * 101, period);
        weight += amplitude;
        amplitude *= 0.5;
        x *= 2;
        y *= 2;
        // Doubles with the frequency so each octave still tiles: 4 cells, then 8. Zero stays zero,
        // meaning no tiling.
        period *= 2;
    }
    return sum / weight;
}

double Noise1(double x, uint64_t seed) { return ValueNoise(x, 0.5, seed) * 2.0 - 1.0; }

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::filesystem::path p(path);
    if (p.has_parent_path()) {
        std::filesystem::create_directories(p.parent_path());
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked too, since buffered bytes may only fail to be written then.
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

} // namespace gen
