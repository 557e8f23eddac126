// SPDX-License-Identifier: GPL-3.0-or-later
// The sky behind the scene, tga/sky.tga: dusk over a dusty ochre moon, with
// stars and a far ringless planet in the dark high sky. Across,
// the image wraps around the horizon; down, it runs from high sky at the top
// row to the horizon at HORIZON_ROW, and from there to the bottom it is the
// fog's colour exactly, so fogged terrain melts into it. The renderer maps
// elevations onto the same rows (render/sky.cpp).
#include "sky.h"

#include <cmath>

#include "common.h"
#include "image.h"

namespace gen {

namespace {

constexpr int WIDTH = 1024, HEIGHT = 256;
constexpr double HORIZON = 0.875;       // of the height, where the fog begins
constexpr double FOG = 63.0 / 255.0;    // the game's fog colour, 0.25 packed

// Colours from the horizon up: grey haze, warm dust, rust dusk, dark violet.
Rgba Gradient(double height)
{
    const Rgba fog{FOG, FOG, FOG, 1}, dust{0.40, 0.32, 0.24, 1}, dusk{0.27, 0.19, 0.16, 1},
        high{0.10, 0.085, 0.11, 1};
    if (height < 0.12)
        return Mix(fog, dust, Smoothstep(0.0, 0.12, height));
    if (height < 0.45)
        return Mix(dust, dusk, Smoothstep(0.12, 0.45, height));
    return Mix(dusk, high, Smoothstep(0.45, 1.0, height));
}

// Long, faint streaks of dust hanging in layers, and wisps of distant cloud
// low over the horizon; both wrap across the image.
double Dust(double u, double height)
{
    double bands = Fractal(u * 6, height * 22, 4, 0x5C1, 6) - 0.5;
    double drift = Fractal(u * 3 + 0.37, height * 9, 3, 0x5C2, 3) - 0.5;
    return 0.10 * bands + 0.06 * drift;
}

double Cloud(double u, double height)
{
    double puffs = Fractal(u * 10, height * 14, 5, 0x5C3, 10);
    double layer = std::exp(-std::pow((height - 0.22) / 0.12, 2));
    return layer * Smoothstep(0.52, 0.75, puffs);
}

// Points of light that come out as the sky darkens: few and faint low
// down, more and brighter toward the top; each one texel, bluish or warm.
// None in the top rows: the renderer stretches the top row over the sky
// above it, and a star there would be a streak.
Rgba Stars(int x, int y, double height)
{
    double out = Smoothstep(0.3, 0.75, height) * (1 - Smoothstep(0.9, 0.95, height));
    if (out <= 0)
        return {};
    double pick = Hash(x, y, 0x57A);
    if (pick > 0.006 * out)
        return {};
    double level = (0.35 + 0.65 * Hash(x, y, 0x57B)) * out;
    double warm = Hash(x, y, 0x57C);
    return {level * (0.85 + 0.15 * warm), level * 0.9, level * (1.0 - 0.15 * warm), 1};
}

// One far planet high to the right of the view's usual heading, lit from
// the low sun's side: a banded disc with a bright limb and a dark crescent.
constexpr double PLANET_U = 0.07, PLANET_HEIGHT = 0.68;
// Its radius in texels: the renderer gives rows and columns the same angle.
constexpr double PLANET_RADIUS = 29;

// The planet's colour and cover at a texel.
Rgba Planet(int x, int y)
{
    double cx = PLANET_U * WIDTH, cy = (1 - PLANET_HEIGHT) * HORIZON * HEIGHT;
    double dx = (x + 0.5 - cx) / PLANET_RADIUS, dy = (y + 0.5 - cy) / PLANET_RADIUS;
    double r2 = dx * dx + dy * dy;
    if (r2 >= 1.05)
        return {};
    double cover = 1 - Smoothstep(0.92, 1.05, r2);
    double z = std::sqrt(std::fmax(0.0, 1 - r2));
    // The sun low on the left: lit where the surface faces it.
    double light = Clamp(-0.75 * dx - 0.2 * dy + 0.6 * z, 0.0, 1.0);
    double bands = 0.5 + 0.5 * std::sin(dy * 9 + 1.3 * (Fractal(dx * 3, dy * 8, 3, 0x91A) - 0.5));
    Rgba surface = Mix(Rgba{0.55, 0.62, 0.70, 1}, Rgba{0.78, 0.74, 0.66, 1}, bands);
    double shade = 0.08 + 0.92 * std::pow(light, 0.8);
    return {surface.r * shade, surface.g * shade, surface.b * shade, cover};
}

Image Sky()
{
    Image img(WIDTH, HEIGHT);
    for (int y = 0; y < HEIGHT; ++y) {
        double v = (y + 0.5) / HEIGHT;
        double height = 1 - v / HORIZON;  // 0 at the horizon, 1 at the top row
        for (int x = 0; x < WIDTH; ++x) {
            if (height <= 0) {
                img.At(x, y) = {FOG, FOG, FOG, 1};
                continue;
            }
            double u = static_cast<double>(x) / WIDTH;
            // The texture fades into the plain gradient toward the horizon,
            // and toward the top row, which the renderer stretches over the
            // sky above the image when the ship flies high.
            double reach = Smoothstep(0.0, 0.1, height) * (1 - Smoothstep(0.85, 0.97, height));
            Rgba c = Gradient(height);
            double dust = 1 + Dust(u, height) * reach;
            c = {c.r * dust, c.g * dust, c.b * dust, 1};
            c = Mix(c, Rgba{0.55, 0.45, 0.34, 1}, 0.35 * Cloud(u, height) * reach);
            Rgba star = Stars(x, y, height);
            c = {std::fmax(c.r, star.r), std::fmax(c.g, star.g), std::fmax(c.b, star.b), 1};
            Rgba planet = Planet(x, y);
            c = Mix(c, planet, planet.a);
            c.a = 1;
            img.At(x, y) = c;
        }
    }
    return img;
}

} // namespace

void WriteSky(const std::string& root) { WriteFile(root + "/tga/sky.tga", EncodeTga(Sky())); }

} // namespace gen
