// The sky behind the scene, tga/sky.tga: dusk over a dusty ochre moon. Across,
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

constexpr int WIDTH = 512, HEIGHT = 256;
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
            // The texture fades into the plain gradient toward the horizon.
            double reach = Smoothstep(0.0, 0.1, height);
            Rgba c = Gradient(height);
            double dust = 1 + Dust(u, height) * reach;
            c = {c.r * dust, c.g * dust, c.b * dust, 1};
            c = Mix(c, Rgba{0.55, 0.45, 0.34, 1}, 0.35 * Cloud(u, height) * reach);
            c.a = 1;
            img.At(x, y) = c;
        }
    }
    return img;
}

} // namespace

void WriteSky(const std::string& root) { WriteFile(root + "/tga/sky.tga", EncodeTga(Sky())); }

} // namespace gen
