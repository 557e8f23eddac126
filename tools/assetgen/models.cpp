// SPDX-License-Identifier: GPL-3.0-or-later
// The ship, the enemy station and the fuel pod, with their textures. Each
// model is centred on its bounding box, because the game sizes a box body from
// the bounds and puts it at the object's origin.
#include "models.h"

#include <cmath>

#include "common.h"
#include "image.h"
#include "xfile.h"

namespace gen {

namespace {

// One ring of a loft around the y axis: half width across x, and how far it
// reaches toward -z (the side the camera sees) and toward +z.
struct Ring {
    double y, halfWidth, front, back;
};

Vec3 RingPoint(const Ring& r, int k, int sides, Vec3 centre)
{
    double a = 2 * PI * (k + 0.5) / sides;
    double s = std::sin(a);
    return {centre.x + r.halfWidth * std::cos(a), r.y, centre.z + s * (s < 0 ? r.front : r.back)};
}

// A faceted body through the rings, closed with flat caps at both ends.
void Loft(Mesh& mesh, const Ring* rings, int count, int sides, Vec3 centre, int material, double texel)
{
    for (int i = 0; i + 1 < count; ++i) {
        Vec3 inside{centre.x, (rings[i].y + rings[i + 1].y) / 2, centre.z};
        for (int k = 0; k < sides; ++k) {
            Vec3 a = RingPoint(rings[i], k, sides, centre), b = RingPoint(rings[i], k + 1, sides, centre);
            Vec3 c = RingPoint(rings[i + 1], k + 1, sides, centre), d = RingPoint(rings[i + 1], k, sides, centre);
            mesh.AddFlatQuad(a, b, c, d, inside, material, texel);
        }
    }
    for (int end : {0, count - 1}) {
        const Ring& r = rings[end];
        Vec3 mid{centre.x, r.y, centre.z};
        Vec3 inside{centre.x, end == 0 ? r.y + 1 : r.y - 1, centre.z};
        for (int k = 0; k < sides; ++k) {
            Vec3 a = RingPoint(r, k, sides, centre), b = RingPoint(r, k + 1, sides, centre);
            mesh.AddFlat(mid, a, b, inside, material, texel);
        }
    }
}

// An axis-aligned box.
void Box(Mesh& mesh, Vec3 lo, Vec3 hi, int material, double texel)
{
    Vec3 c = (lo + hi) * 0.5;
    Vec3 p[8];
    for (int i = 0; i < 8; ++i) {
        p[i] = {i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    }
    const int quads[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        mesh.AddFlatQuad(p[q[0]], p[q[1]], p[q[2]], p[q[3]], c, material, texel);
    }
}

// A faceted cylinder from `base` along the unit direction `axis`.
void Cylinder(Mesh& mesh, Vec3 base, Vec3 axis, double radius, double length, int sides, int material, double texel)
{
    Vec3 side = Normalise(Cross(axis, std::fabs(axis.z) < 0.9 ? Vec3{0, 0, 1} : Vec3{1, 0, 0}));
    Vec3 up = Cross(side, axis);
    Vec3 tip = base + axis * length, mid = base + axis * (length / 2);
    auto at = [&](Vec3 origin, int k) {
        double a = 2 * PI * k / sides;
        return origin + side * (radius * std::cos(a)) + up * (radius * std::sin(a));
    };
    for (int k = 0; k < sides; ++k) {
        mesh.AddFlatQuad(at(base, k), at(base, k + 1), at(tip, k + 1), at(tip, k), mid, material, texel);
        mesh.AddFlat(base, at(base, k), at(base, k + 1), mid, material, texel);
        mesh.AddFlat(tip, at(tip, k), at(tip, k + 1), mid, material, texel);
    }
}

// A smooth ring around the y axis (a torus of `tube` thickness).
void Torus(Mesh& mesh, Vec3 centre, double radius, double tube, int material)
{
    const int around = 16, across = 6;
    int first = static_cast<int>(mesh.vertices.size());
    for (int i = 0; i < around; ++i) {
        double a = 2 * PI * i / around;
        Vec3 dir{std::cos(a), 0, std::sin(a)};
        for (int j = 0; j < across; ++j) {
            double b = 2 * PI * j / across;
            Vec3 n = dir * std::cos(b) + Vec3{0, std::sin(b), 0};
            mesh.AddVertex(centre + dir * radius + n * tube, n, static_cast<double>(i) / around,
                           static_cast<double>(j) / across);
        }
    }
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            int a = first + i * across + j, b = first + ((i + 1) % around) * across + j;
            int c = first + ((i + 1) % around) * across + (j + 1) % across, d = first + i * across + (j + 1) % across;
            double ang = 2 * PI * (i + 0.5) / around;
            Vec3 tubeCentre = centre + Vec3{std::cos(ang), 0, std::sin(ang)} * radius;
            mesh.AddFaceOutward(a, b, c, material, tubeCentre);
            mesh.AddFaceOutward(a, c, d, material, tubeCentre);
        }
    }
}

// A smooth upper hemisphere.
void Dome(Mesh& mesh, Vec3 centre, double radius, double squash, int material, double texel)
{
    const int around = 20, up = 7;
    int first = static_cast<int>(mesh.vertices.size());
    for (int j = 0; j <= up; ++j) {
        double b = 0.5 * PI * j / up;
        for (int i = 0; i <= around; ++i) {
            double a = 2 * PI * i / around;
            Vec3 n{std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b)};
            Vec3 p = centre + Vec3{n.x * radius, n.y * radius * squash, n.z * radius};
            mesh.AddVertex(p, Normalise({n.x, n.y / squash, n.z}), p.x * texel, -p.y * texel);
        }
    }
    for (int j = 0; j < up; ++j) {
        for (int i = 0; i < around; ++i) {
            int a = first + j * (around + 1) + i, b = a + 1, c = b + around + 1, d = a + around + 1;
            mesh.AddFaceOutward(a, b, c, material, centre);
            if (j + 1 < up) {
                mesh.AddFaceOutward(a, c, d, material, centre);
            }
        }
    }
}

Material Make(const char* name, Rgba diffuse, double power, Vec3 specular, Vec3 emissive, const char* texture)
{
    return {name, diffuse, power, specular, emissive, texture};
}

// Light-grey hull plating with panel seams, access hatches and a little grime.
Image HullTexture()
{
    const int size = 256;
    Image img(size, size);
    Rng rng(0x5417);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double grime = Fractal(x / 32.0, y / 32.0, 4, 0x511, 8);
            int px = x / 64, py = y / 32;
            double panel = Hash(px + (py % 2) * 7, py, 0x512) * 0.06;
            bool seam = (x + (py % 2) * 32) % 64 == 0 || y % 32 == 0;
            double g = 0.8 + panel - 0.08 * grime;
            if (seam) {
                g -= 0.28;
            }
            bool rivet = (y % 32 == 4 || y % 32 == 28) && (x % 8 == 4);
            if (rivet) {
                g -= 0.12;
            }
            img.At(x, y) = {g, g * 1.01, g * 1.04, 1};
        }
    }
    // A darker stripe and two hatches.
    for (int y = 120; y < 136; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba& p = img.At(x, y);
            p = {p.r * 0.55, p.g * 0.58, p.b * 0.65, 1};
        }
    }
    for (int k = 0; k < 2; ++k) {
        int x0 = 40 + static_cast<int>(rng.Range(0, 120)), y0 = 160 + 40 * k;
        for (int y = y0; y < y0 + 20; ++y) {
            for (int x = x0; x < x0 + 30; ++x) {
                if (y == y0 || y == y0 + 19 || x == x0 || x == x0 + 29) {
                    Rgba& p = img.At(x, y);
                    p = {p.r * 0.7, p.g * 0.7, p.b * 0.7, 1};
                }
            }
        }
    }
    return img;
}

// Dark, scratched steel plates with rivets and rust-coloured dust in the seams.
Image MetalTexture()
{
    const int size = 256;
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double brushed = Fractal(x / 64.0, y / 4.0, 3, 0x6E1, 4) - 0.5;
            double blotch = Fractal(x / 32.0, y / 32.0, 4, 0x6E2, 8);
            int plate = static_cast<int>(Hash(x / 64, y / 64, 0x6E3) * 4);
            double g = 0.55 + 0.06 * plate + 0.1 * brushed - 0.15 * blotch;
            int sx = x % 64, sy = y % 64;
            bool seam = sx == 0 || sy == 0;
            bool rivet = (sx == 5 || sx == 59) && (sy == 5 || sy == 59 || sy == 32);
            double dust = Smoothstep(0.55, 0.8, blotch) * 0.35;
            if (seam) {
                g *= 0.45;
                dust += 0.3;
            }
            if (rivet) {
                g += 0.2;
            }
            Rgba steel{g, g * 1.02, g * 1.08, 1};
            img.At(x, y) = Mix(steel, Rgba{0.55, 0.33, 0.18, 1}, dust);
        }
    }
    return img;
}

// Yellow and black hazard bands across the middle of a plated crate side.
Image HazardTexture()
{
    const int size = 256;
    Image img(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double wear = Fractal(x / 24.0, y / 24.0, 4, 0xAA1, 10);
            Rgba c;
            if (y >= 88 && y < 168) {
                bool yellow = ((x + y) / 20) % 2 == 0;
                c = yellow ? Rgba{0.95, 0.75, 0.1, 1} : Rgba{0.08, 0.08, 0.07, 1};
            } else {
                double g = 0.5 + 0.05 * (y < 88 ? 1 : -1);
                c = {g * 0.9, g * 0.92, g * 0.85, 1};
                if ((x % 32 == 16) && (y % 44 == 22)) {
                    c = {0.3, 0.3, 0.3, 1}; // bolt heads
                }
            }
            if (y == 88 || y == 167 || y == 87 || y == 168) {
                c = {0.2, 0.2, 0.2, 1};
            }
            // Scuffs and dust from the moon's surface.
            c = Mix(c, Rgba{0.6, 0.45, 0.3, 1}, Smoothstep(0.6, 0.85, wear) * 0.6);
            img.At(x, y) = c;
        }
    }
    return img;
}

// A sleek arrowhead: a faceted fuselage, swept wings, a canopy on the side the
// camera sees, and the engine ring at the tail. Nose along +y.
Mesh Ship()
{
    Mesh m;
    const double texel = 1.0 / 40;
    const char* plating = "maps\\bigship1_hull.tga";
    int hull = m.AddMaterial(Make("Hull", {0.86, 0.87, 0.9, 1}, 40, {0.6, 0.6, 0.6}, {0.04, 0.04, 0.05}, plating));
    int trim = m.AddMaterial(Make("Trim", {0.42, 0.45, 0.52, 1}, 25, {0.4, 0.4, 0.45}, {0.02, 0.02, 0.03}, plating));
    int canopy = m.AddMaterial(Make("Canopy", {0.25, 0.55, 1.0, 1}, 60, {1, 1, 1}, {0.15, 0.45, 1.0}, ""));
    int engine = m.AddMaterial(Make("EngineRing", {1.0, 0.55, 0.15, 1}, 0, {0, 0, 0}, {1.0, 0.45, 0.05}, ""));
    int nozzle = m.AddMaterial(Make("Nozzle", {0.12, 0.12, 0.14, 1}, 0, {0, 0, 0}, {0.05, 0.02, 0.0}, ""));

    // The fuselage ends short of the swept wingtips, so the engine sits
    // where the game puts the thruster flame: 0.588 of the radius below the
    // centre.
    const Ring body[] = {
        {22, 0.4, 0.4, 0.3}, {14, 2.8, 2.6, 2.0}, {4, 4.8, 4.2, 3.2}, {-3, 5.2, 4.4, 3.4}, {-8, 4.4, 3.6, 2.9}};
    Loft(m, body, 5, 8, {0, 0, 0}, hull, texel);

    const Ring bubble[] = {{15, 0.3, 0.3, 0.1}, {11, 1.8, 3.8, 0.1}, {5, 2.6, 5.4, 0.1}, {-1, 1.6, 4.6, 0.1}};
    Loft(m, bubble, 4, 8, {0, 0, -0.6}, canopy, texel);

    for (double side : {-1.0, 1.0}) {
        // A wing plate, thick at the root and thin at the tip.
        const Vec3 outline[4] = {
            {side * 4.6, 3, 0}, {side * 19.5, -14, 0}, {side * 18.5, -18, 0}, {side * 4.4, -7.5, 0}};
        const double thickness[4] = {1.0, 0.35, 0.35, 1.0};
        Vec3 top[4], bottom[4];
        for (int k = 0; k < 4; ++k) {
            top[k] = outline[k] + Vec3{0, 0, -1.2 * thickness[k]};
            bottom[k] = outline[k] + Vec3{0, 0, thickness[k]};
        }
        Vec3 inside{side * 10, -8, 0};
        m.AddFlatQuad(top[0], top[1], top[2], top[3], inside, hull, texel);
        m.AddFlatQuad(bottom[0], bottom[1], bottom[2], bottom[3], inside, hull, texel);
        for (int k = 0; k < 4; ++k) {
            int n = (k + 1) % 4;
            m.AddFlatQuad(top[k], top[n], bottom[n], bottom[k], inside, k == 0 ? trim : hull, texel);
        }
        // A wingtip fin toward the camera side.
        Vec3 finLo{side * 18.2, -17.5, -0.4}, finHi{side * 19.2, -12, -0.4};
        Vec3 finTip = finHi + Vec3{0, -1.5, -4}, finFoot = finLo + Vec3{0, 0, -3};
        for (double faces : {21.0, 17.0}) {
            m.AddFlatQuad(finLo, finHi, finTip, finFoot, {side * faces, -15, -1}, trim, texel);
        }
    }

    Torus(m, {0, -9.6, 0}, 3.8, 1.3, engine);
    const Ring bell[] = {{-8, 3.5, 3.1, 2.5}, {-11, 2.9, 2.6, 2.1}};
    Loft(m, bell, 2, 8, {0, 0, 0}, nozzle, texel);
    m.Centre();
    return m;
}

// A squat bunker: sloped armoured walls, a dome with a gun, red lamps.
Mesh Station()
{
    Mesh m;
    const double texel = 1.0 / 64;
    const char* plates = "spaceship13_metal.tga";
    int metal = m.AddMaterial(Make("Armour", {0.55, 0.56, 0.6, 1}, 30, {0.35, 0.35, 0.38}, {0.02, 0.02, 0.02}, plates));
    int dome = m.AddMaterial(Make("Dome", {0.62, 0.64, 0.7, 1}, 50, {0.6, 0.6, 0.65}, {0.02, 0.02, 0.03}, plates));
    int dark = m.AddMaterial(Make("Gun", {0.2, 0.2, 0.22, 1}, 20, {0.3, 0.3, 0.3}, {0, 0, 0}, ""));
    int lamp = m.AddMaterial(Make("Lamp", {1.0, 0.15, 0.1, 1}, 0, {0, 0, 0}, {1.0, 0.1, 0.05}, ""));

    const Ring walls[] = {{0, 41, 31, 31}, {4, 41, 31, 31}, {6, 38, 29, 29}, {22, 31, 23, 23}};
    Loft(m, walls, 4, 8, {0, 0, 0}, metal, texel);
    const Ring collar[] = {{21, 19, 19, 19}, {25, 18, 18, 18}};
    Loft(m, collar, 2, 12, {0, 0, 0}, dark, texel);
    Dome(m, {0, 25, 0}, 16, 0.85, dome, texel);

    // The gun: a breech block on the dome and a long barrel raised to the right.
    Vec3 axis = Normalise({std::cos(55 * PI / 180), std::sin(55 * PI / 180), 0});
    Vec3 pivot{3, 33, 0};
    Box(m, pivot + Vec3{-5, -4, -4}, pivot + Vec3{5, 4, 4}, dark, texel);
    Cylinder(m, pivot, axis, 2.0, 27, 8, dark, texel);
    Cylinder(m, pivot + axis * 25, axis, 2.8, 4, 8, metal, texel);

    // Lamps at the corners of the roof and beside the door on the camera side.
    for (int k = 0; k < 8; k += 2) {
        Vec3 p = RingPoint(walls[3], k, 8, {0, 0, 0});
        Box(m, p + Vec3{-1.5, 0, -1.5}, p + Vec3{1.5, 2.5, 1.5}, lamp, texel);
    }
    // A blast door on the camera side with a lamp either side of it.
    Box(m, {-10, 6, -27.5}, {10, 17, -22}, dark, texel);
    for (double x : {-7.5, 7.5}) {
        Box(m, {x - 1.2, 13, -28.3}, {x + 1.2, 16, -27.3}, lamp, texel);
    }
    m.Centre();
    return m;
}

// A fuel crate: banded sides in a dark frame, a green window on each side.
Mesh Pod()
{
    Mesh m;
    const double s = 36, texel = 1.0 / s, bar = 1.4;
    const char* hazard = "envcube_hazard.tga";
    int crate = m.AddMaterial(Make("Crate", {0.9, 0.9, 0.88, 1}, 20, {0.3, 0.3, 0.3}, {0.03, 0.03, 0.02}, hazard));
    int frame = m.AddMaterial(Make("Frame", {0.22, 0.22, 0.24, 1}, 30, {0.4, 0.4, 0.4}, {0, 0, 0}, ""));
    int window = m.AddMaterial(Make("FuelWindow", {0.2, 0.8, 0.3, 1}, 60, {0.8, 1, 0.8}, {0.15, 0.9, 0.25}, ""));

    Box(m, {0, 0, 0}, {s, s, s}, crate, texel);
    // The twelve edge bars of the frame.
    for (int axis = 0; axis < 3; ++axis) {
        for (int k = 0; k < 4; ++k) {
            double a = (k & 1) ? s : 0, b = (k & 2) ? s : 0;
            Vec3 lo, hi;
            if (axis == 0) {
                lo = {-bar, a - bar, b - bar};
                hi = {s + bar, a + bar, b + bar};
            } else if (axis == 1) {
                lo = {a - bar, -bar, b - bar};
                hi = {a + bar, s + bar, b + bar};
            } else {
                lo = {a - bar, b - bar, -bar};
                hi = {a + bar, b + bar, s + bar};
            }
            Box(m, lo, hi, frame, texel);
        }
    }
    // Windows above the band, standing a little proud of each side.
    const double w0 = 11, w1 = 25, h0 = 25, h1 = 31, out = 0.6;
    Box(m, {w0, h0, -out}, {w1, h1, 0.5}, window, texel);
    Box(m, {w0, h0, s - 0.5}, {w1, h1, s + out}, window, texel);
    Box(m, {-out, h0, w0}, {0.5, h1, w1}, window, texel);
    Box(m, {s - 0.5, h0, w0}, {s + out, h1, w1}, window, texel);
    m.Centre();
    return m;
}

} // namespace

Mesh ShipMesh() { return Ship(); }

void WriteModels(const std::string& root)
{
    WriteFile(root + "/x/bigship1_01.x", EncodeXFile(Ship(), "bigship1"));
    WriteFile(root + "/x/bigship1_hull.tga", EncodeTga(HullTexture()));
    WriteFile(root + "/x/spaceship 13_01.x", EncodeXFile(Station(), "spaceship13"));
    WriteFile(root + "/x/spaceship13_metal.tga", EncodeTga(MetalTexture()));
    WriteFile(root + "/x/envcube_01.x", EncodeXFile(Pod(), "envcube"));
    WriteFile(root + "/x/envcube_hazard.tga", EncodeTga(HazardTexture()));
}

} // namespace gen
