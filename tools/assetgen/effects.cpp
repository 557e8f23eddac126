// SPDX-License-Identifier: GPL-3.0-or-later
// The effect sprites under tga/effects/ and the corner logo tga/gmark.tga.
// Every sprite's alpha falls to zero before its border, so no quad edge shows;
// colours keep their hue where alpha is low, so filtering leaves no dark rim.
// Fire, blasts and smoke are flipbooks (render/flipbook.h): their frames,
// drawn from noise that moves on with the frame's age, share one atlas.
#include "effects.h"

#include <cmath>
#include <vector>

#include "common.h"
#include "image.h"
#include "render/flipbook.h"

namespace gen {

namespace {

// Pixel centre in -1..1 with y pointing up (the top row is drawn at the top).
void Coord(const Image& img, int x, int y, double& u, double& v)
{
    u = (x + 0.5) / img.Width() * 2 - 1;
    v = 1 - (y + 0.5) / img.Height() * 2;
}

// Falls from 1 to 0 between `start` and the rim.
double RimFade(double r, double start) { return 1 - Smoothstep(start, 0.97, r); }

Rgba Shade(Rgba halo, Rgba core, double coreWeight, double alpha)
{
    Rgba c = Mix(halo, core, Clamp(coreWeight, 0.0, 1.0));
    c.a = Clamp(alpha, 0.0, 1.0);
    return c;
}

// Fractal noise whose lookup is pushed about by two more noises: the curling,
// torn look of fire and smoke rather than the blobs of plain noise.
double Turbulence(double u, double v, double scale, uint64_t seed)
{
    double wu = Fractal(u * scale * 0.5 + 3.1, v * scale * 0.5 + 1.7, 3, seed + 11) - 0.5;
    double wv = Fractal(u * scale * 0.5 + 8.3, v * scale * 0.5 + 5.9, 3, seed + 23) - 0.5;
    return Fractal((u + 0.6 * wu) * scale + 20, (v + 0.6 * wv) * scale + 20, 5, seed);
}

// `grain` > 0 breaks the halo into flecks: a spark, not a disc.
Image Glow(int size, Rgba halo, Rgba core, double grain, uint64_t seed)
{
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double r = std::sqrt(u * u + v * v);
            double centre = std::exp(-(r / 0.2) * (r / 0.2));
            double flecks = 1 + grain * (Turbulence(u, v, 5, seed) - 0.5) * 2 * Smoothstep(0.1, 0.4, r);
            double glow = std::exp(-(r / 0.48) * (r / 0.48)) * flecks;
            img.At(x, y) = Shade(halo, core, centre * 1.3, (centre + 0.75 * glow) * RimFade(r, 0.6));
        }
    }
    return img;
}

// A shot: a white-hot core, a saturated rim and a thin dark edge, so it
// stands out bright on a dark sky and dark on bright sand.
Image Shot(int size, Rgba rim)
{
    Image img(size, size);
    const Rgba core{1, 1, 1, 0}, edge{0.06, 0.03, 0.02, 0};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double r = std::sqrt(u * u + v * v);
            Rgba c = Mix(core, rim, Smoothstep(0.2, 0.45, r));
            c = Mix(c, edge, Smoothstep(0.55, 0.68, r));
            c.a = 1 - Smoothstep(0.72, 0.9, r);
            img.At(x, y) = c;
        }
    }
    return img;
}

// `frames` pictures of `draw` over their life, FLIPBOOK_SIDE across and
// down, the first top left.
template <typename Draw>
Image Flipbook(int cell, int frames, Draw draw)
{
    Image atlas(cell * FLIPBOOK_SIDE, cell * FLIPBOOK_SIDE);
    for (int k = 0; k < frames; ++k) {
        Image frame = draw(double(k) / (frames - 1));
        const int left = (k % FLIPBOOK_SIDE) * cell, top = (k / FLIPBOOK_SIDE) * cell;
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                atlas.At(left + x, top + y) = frame.At(x, y);
    }
    return atlas;
}

// Thin rays that taper toward their tips; `rays` of them, evenly turned.
double Rays(double u, double v, int rays, double shortFactor, int size)
{
    double r = std::sqrt(u * u + v * v);
    double angle = std::atan2(v, u);
    double sum = 0;
    for (int k = 0; k < rays; ++k) {
        double a = PI * k / (rays / 2.0);
        double along = r * std::cos(angle - a);
        double across = std::fabs(r * std::sin(angle - a));
        if (along <= 0) {
            continue;
        }
        double reach = (k % 2 == 1 && rays == 8) ? shortFactor : 1.0;
        double strength = reach < 1 ? 0.9 : 1.0;
        double t = along / reach;
        if (t >= 1) {
            continue;
        }
        double width = (size < 100 ? 0.06 : 0.035) * (1 - t) + 0.006;
        // Each ray flickers along its length instead of fading evenly.
        double flicker = 0.65 + 0.7 * Fractal(t * 9 + k * 7.3, k * 3.1, 3, 0xF1A);
        sum += std::exp(-(across / width) * (across / width)) * std::pow(1 - t, 1.6) * strength * flicker;
    }
    return sum;
}

Image Flare(int size, int rays)
{
    Image img(size, size);
    const Rgba halo{1.0, 0.85, 0.65, 0}, core{1, 1, 1, 0};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double r = std::sqrt(u * u + v * v);
            double centre = std::exp(-(r / 0.1) * (r / 0.1));
            // A torn corona around the hot core.
            double corona = 0.55 + 0.9 * (Turbulence(u, v, 6, 0xF1B) - 0.5);
            double glow = 0.45 * std::exp(-(r / 0.3) * (r / 0.3)) * corona;
            double ray = Rays(u, v, rays, 0.65, size);
            img.At(x, y) = Shade(halo, core, centre + ray * 0.8, (centre + glow + ray) * RimFade(r, 0.8));
        }
    }
    return img;
}

// A flipbook frame's picture falls to clear this far from its centre, so
// that even the mip levels whose texels span 8 of the top level's keep a
// clear band between one frame and the next.
constexpr double CELL_RIM = 0.86;

double CellFade(double r, double start) { return 1 - Smoothstep(start, CELL_RIM, r); }

// A teardrop flame, round at the bottom, licking upward; at `t` of its life
// the tongues have risen on and the flame burns lower and redder.
Image Candle(int size, double t)
{
    Image img(size, size);
    const double rising = 1.6 * t;
    const Rgba edge{0.85, 0.22, 0.04, 0}, body{1.0, 0.58, 0.12, 0}, core{1.0, 0.97, 0.7, 0};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double rise = Clamp((v + 0.3) / 1.15, 0.0, 1.0);
            double sway = 0.12 * rise * (Fractal(v * 3.0 + 1.7 - rising, 0.3, 3, 0xCA7) * 2 - 1);
            // Tongues: the outline is torn by turbulence that grows upward.
            double torn = Turbulence(u, v - 0.2 - rising, 4, 0xCA8) - 0.5;
            double du = u - sway - 0.18 * rise * torn;
            double width = v < -0.3 ? std::sqrt(std::fmax(0.0, 0.2025 - (v + 0.3) * (v + 0.3)))
                                    : 0.45 * std::pow(1 - rise, 0.75);
            width *= (1 + 0.7 * torn * rise) * (1 - 0.35 * t);
            double inside = width > 0 ? 1 - std::fabs(du) / width : 0;
            double flame = Smoothstep(0.0, 0.6, inside) * (0.75 + 0.5 * Turbulence(u, v - rising, 7, 0xCA9));
            // White-hot at the root, cooling to orange and red at the tips.
            double heat = Clamp(inside * (1 - 0.7 * rise) * (0.8 + 0.5 * Turbulence(u, v - rising, 5, 0xCAA)) *
                                    (1 - 0.45 * t),
                                0.0, 1.0);
            Rgba c = heat < 0.5 ? Mix(edge, body, heat * 2) : Mix(body, core, (heat - 0.5) * 2);
            double r = std::sqrt(u * u + (v + 0.2) * (v + 0.2));
            double glow = 0.3 * std::exp(-(r / 0.45) * (r / 0.45));
            c.a = Clamp(flame + glow, 0.0, 1.0) * CellFade(std::sqrt(u * u + v * v), 0.6);
            img.At(x, y) = c;
        }
    }
    return img;
}

// A billowing explosion cloud: overlapping puffs, each lit from above so the
// billows show. At `t` of its life it has bloomed from a small white-hot
// heart, rolled outward and cooled, and breaks up into dark red rags.
Image Cloud(int size, double t)
{
    Image img(size, size);
    Rng rng(0x2E2);
    struct Puff {
        double u, v, r;
    };
    std::vector<Puff> puffs{{0, 0, 0.4}};
    const double bloom = 0.75 + 0.3 * Smoothstep(0.0, 0.35, t);
    for (int k = 0; k < 16; ++k) {
        double a = rng.Range(0, 2 * PI), d = rng.Range(0.1, 0.42);
        // The puffs roll outward and turn as the cloud grows.
        a += 0.6 * t * (k % 2 ? 1 : -1);
        d *= bloom;
        puffs.push_back({std::cos(a) * d, std::sin(a) * d, rng.Range(0.2, 0.34) * (1.25 - d) * bloom});
    }
    puffs[0].r *= bloom;
    const Rgba edge{0.45, 0.2, 0.08, 0}, body{1.0, 0.6, 0.22, 0}, core{1.0, 0.97, 0.82, 0};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double density = 0, light = 0;
            for (const Puff& p : puffs) {
                double du = (u - p.u) / p.r, dv = (v - p.v) / p.r;
                double d2 = du * du + dv * dv;
                if (d2 >= 1) {
                    continue;
                }
                double cover = (1 - d2) * (1 - d2);
                density += cover;
                // Upper-left of each puff catches the light.
                light += cover * (0.55 + 0.45 * (dv * 0.7 - du * 0.7));
            }
            double grain = Turbulence(u * (1.1 - 0.3 * t) + 0.7 * t, v * (1.1 - 0.3 * t) - 0.5 * t, 4, 0xC10);
            double r = std::sqrt(u * u + v * v);
            double shade = density > 0 ? light / density : 0;
            double cooling = 0.35 + 0.65 * (1 - Smoothstep(0.1, 0.9, t));
            double heat = Clamp(((1.15 - 1.3 * r) * (0.55 + 0.6 * shade) + 0.6 * (grain - 0.5)) * cooling +
                                    0.25 * (1 - Smoothstep(0.0, 0.2, t)),
                                0.0, 1.0);
            // Burnt-out, smoky rims around a white-hot heart.
            Rgba c = heat < 0.5 ? Mix(edge, body, heat * 2) : Mix(body, core, (heat - 0.5) * 2);
            c = Mix(Rgba{0.22, 0.16, 0.12, 0}, c, Smoothstep(0.05, 0.35, heat));
            // The edge is eaten away by the turbulence, so it ends in rags.
            // Late in its life the turbulence eats ever more of it.
            double body = density * 0.8 + (grain - 0.5) * (1.4 + 2.0 * t) - 0.3 * r - 0.9 * t * t;
            c = Mix(Rgba{0.3, 0.2, 0.14, 0}, c, Smoothstep(0.0, 0.7, body));
            c.a = Smoothstep(0.0, 0.75, body) * CellFade(r, 0.62);
            img.At(x, y) = c;
        }
    }
    return img;
}

// A soft grey-brown puff of billows: smoke, dust and the ship's ground
// shadow. The billows catch a little light on their upper side; at `t` of
// its life the puff has spread, its billows have churned and it thins out.
Image Smoke(int size, double t)
{
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double u, v;
            Coord(img, x, y, u, v);
            double r = std::sqrt(u * u + v * v) / (0.85 + 0.15 * t);
            double su = u + 0.5 * t, sv = v - 0.35 * t;
            double billows = Turbulence(su, sv, 3, 0x5A0);
            double lit = Turbulence(su + 0.04, sv - 0.06, 3, 0x5A0) - billows;
            double body = std::pow(1 - Smoothstep(0.0, 0.92, r), 1.2);
            double tone = Clamp(0.24 + 0.18 * billows + 0.8 * lit, 0.1, 0.45);
            double alpha = 0.9 * body * Smoothstep(0.05 + 0.15 * t, 0.55 + 0.1 * t, billows * (0.7 + 0.8 * body)) *
                           (1 - 0.45 * t) * CellFade(std::sqrt(u * u + v * v), 0.7);
            img.At(x, y) = {tone, tone * 0.88, tone * 0.76, Clamp(alpha, 0.0, 1.0)};
        }
    }
    return img;
}

// 5 x 7 glyphs of the logo's letters, a row a string.
const char* Glyph(char c)
{
    switch (c) {
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'B': return "####.#...##...#####.#...##...#####.";
    case 'I': return "#####..#....#....#....#....#..#####";
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'T': return "#####..#....#....#....#....#....#..";
    case '3': return "####.....#....#.###.....#....#####.";
    case 'D': return "####.#...##...##...##...##...#####.";
    default: return nullptr;
    }
}

// Coverage of the lit glyph cells at a point in logo pixels.
double TextCoverage(const char* text, double px, double py, double left, double top, double cell)
{
    double col = (px - left) / cell, row = (py - top) / cell;
    int glyph = static_cast<int>(std::floor(col / 6));
    int gx = static_cast<int>(std::floor(col)) - glyph * 6, gy = static_cast<int>(std::floor(row));
    if (glyph < 0 || glyph >= static_cast<int>(std::char_traits<char>::length(text)) || gx >= 5 || gy < 0 ||
        gy >= 7) {
        return 0;
    }
    const char* bits = Glyph(text[glyph]);
    return bits && bits[gy * 5 + gx] == '#' ? 1 : 0;
}

// A small ringed planet beside "ORBIANT" over "3D", light over a dark
// outline; narrow enough to stand at W - 96 clear of the version text.
double LogoLetters(double px, double py)
{
    return std::fmax(TextCoverage("ORBIANT", px, py, 21, 0, 1), TextCoverage("3D", px, py, 36, 8, 1));
}

Image Logo()
{
    const int w = 64, h = 16, ss = 4;
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            double fill = 0, outline = 0;
            for (int sy = 0; sy < ss; ++sy) {
                for (int sx = 0; sx < ss; ++sx) {
                    double px = x + (sx + 0.5) / ss, py = y + (sy + 0.5) / ss;
                    double letter = LogoLetters(px, py);
                    double near = 0;
                    for (int k = 0; k < 8 && near == 0; ++k) {
                        double a = PI * k / 4;
                        near = LogoLetters(px + std::cos(a), py + std::sin(a));
                    }
                    double du = px - 9.5, dv = py - 8;
                    double planet = du * du + dv * dv < 20 ? 1 : 0;
                    // The ring passes behind the planet above its middle.
                    bool onRing = std::fabs(std::sqrt(du * du / 4 + dv * dv * 2.2) - 4.2) < 0.5;
                    double ring = onRing && (dv > 0.3 || planet == 0) ? 1 : 0;
                    fill += std::fmax(letter, std::fmax(planet, ring));
                    outline += near;
                }
            }
            fill /= ss * ss;
            outline /= ss * ss;
            double t = (y - 1) / 14.0;
            Rgba light{Lerp(0.92, 1.0, t), Lerp(0.95, 0.62, t), Lerp(1.0, 0.25, t), 0};
            Rgba c = Mix(Rgba{0.08, 0.06, 0.05, 0}, light, fill);
            c.a = Clamp(fill + 0.6 * outline, 0.0, 1.0);
            img.At(x, y) = c;
        }
    }
    return img;
}

void Save(const std::string& root, const char* name, const Image& img)
{
    WriteFile(root + "/tga/" + name, EncodeTga(img));
}

} // namespace

void WriteEffects(const std::string& root)
{
    Save(root, "effects/dotblue.tga", Glow(64, {0.5, 0.68, 1.0, 0}, {1, 1, 1, 0}, 0, 0));
    Save(root, "effects/dotorang.tga", Shot(64, {1.0, 0.45, 0.05, 0}));
    const int fire = FlipbookFrames("tga/effects/candle.tga");
    Save(root, "effects/candle.tga", Flipbook(128, fire, [](double t) { return Candle(128, t); }));
    Save(root, "effects/flare4.tga", Flare(128, 4));
    Save(root, "effects/flare8.tga", Flare(64, 8));
    const int blast = FlipbookFrames("tga/effects/new2.tga");
    Save(root, "effects/new2.tga", Flipbook(128, blast, [](double t) { return Cloud(128, t); }));
    const int smoke = FlipbookFrames("tga/effects/shadow1.tga");
    Save(root, "effects/shadow1.tga", Flipbook(128, smoke, [](double t) { return Smoke(128, t); }));
    Save(root, "gmark.tga", Logo());
}

} // namespace gen
