// SPDX-License-Identifier: GPL-3.0-or-later
// RGBA images in floating point and their 32-bit TGA and PNG forms.
#pragma once

#include <string>
#include <vector>

namespace gen {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

inline Rgba Mix(Rgba p, Rgba q, double t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

class Image {
public:
    Image(int width, int height) : w(width), h(height), pixels(static_cast<size_t>(width) * height) {}
    int Width() const { return w; }
    int Height() const { return h; }
    Rgba& At(int x, int y) { return pixels[static_cast<size_t>(y) * w + x]; }
    const Rgba& At(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }

private:
    int w, h;
    std::vector<Rgba> pixels;
};

// Uncompressed 32-bit true-colour TGA, top row first, channels clamped to 0..1.
std::string EncodeTga(const Image& image);
// 8-bit RGBA PNG, top row first, channels clamped to 0..1.
std::string EncodePng(const Image& image);

} // namespace gen
