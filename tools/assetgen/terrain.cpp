// SPDX-License-Identifier: GPL-3.0-or-later
// The terrain x/hood/hood.x and its textures. The height field is built around
// the play plane z = -13000: along it the ground rolls between the heights the
// game expects; toward the camera (smaller z) it only falls away, so it never
// hides the ship; behind it the ground rises into mountains that the fog
// swallows. Rows of vertices are dense near the plane and grow sparser with
// distance, each row zipped to the next, so there are no cracks.
#include "terrain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "common.h"
#include "image.h"
#include "xfile.h"

namespace gen {

namespace {

constexpr double PLANE_Z = -13000;
constexpr double PLAY_LEFT = -25000, PLAY_RIGHT = 15000;
constexpr double LOWEST = -12400, HIGHEST = -10500;
constexpr double FINE = 120;  // vertex spacing at the play plane
constexpr double LEVEL_AHEAD = 2 * FINE;
constexpr double FRONT_DEPTH = 4500, BACK_DEPTH = 93000;
constexpr double SAND_TILE = 400, ROCK_TILE = 500;

// Walls of high ground beyond the ends of the playing field.
double Wall(double x)
{
    return 7000 * Smoothstep(PLAY_RIGHT + 2000, PLAY_RIGHT + 15000, x) +
           7000 * Smoothstep(PLAY_LEFT - 2000, PLAY_LEFT - 15000, x);
}

// A tent-shaped ridge with rounded flanks.
double Ridge(double x, double centre, double halfWidth, double height)
{
    double t = 1 - std::fabs(x - centre) / halfWidth;
    return t > 0 ? height * t * t * (1.6 - 0.6 * t) : 0;
}

// The unscaled profile along the play plane: rolling hills and a few ridges.
// The two ridges within the stations' range stay below about 25 degrees: a
// station dropped onto anything steeper sinks a corner into the slope, is
// thrown out faster than it survives and blows up before anyone fires.
double RawProfile(double x)
{
    double h = 650 * Noise1(x / 9000, 0x101) + 280 * Noise1(x / 3100, 0x102) + 90 * Noise1(x / 950, 0x103) +
               22 * Noise1(x / 240, 0x104);
    h += Ridge(x, -19500, 900, 650) + Ridge(x, -7200, 1000, 300) + Ridge(x, 2600, 1600, 420) +
         Ridge(x, 11800, 700, 520);
    return h;
}

// Ridged noise in 0..1: sharp crests where plain noise crosses its middle.
double Ridged(double x, double y, uint64_t seed)
{
    double sum = 0, amplitude = 0.5;
    for (int i = 0; i < 5; ++i) {
        double n = 1 - std::fabs(ValueNoise(x, y, seed + i) * 2 - 1);
        sum += amplitude * n * n;
        x *= 2.03;
        y *= 2.03;
        amplitude *= 0.5;
    }
    return sum;
}

struct Crater {
    double x, dz, radius;
};

// A bowl with a raised rim; `d` is the distance from the centre in radii.
double CraterShape(double d)
{
    return 0.07 * std::exp(-((d - 1) / 0.25) * ((d - 1) / 0.25)) - 0.2 * Smoothstep(1.0, 0.0, d);
}

class HeightField {
public:
    HeightField()
    {
        // Fit the profile into the play band over the whole playing field.
        double lo = 1e30, hi = -1e30;
        for (double x = PLAY_LEFT; x <= PLAY_RIGHT; x += 10) {
            lo = std::min(lo, RawProfile(x));
            hi = std::max(hi, RawProfile(x));
        }
        scale = (HIGHEST - LOWEST) / (hi - lo);
        offset = LOWEST - lo * scale;
        // Small craters close behind the plane, where the camera looks, and
        // larger ones farther out.
        Rng rng(0xC7A7);
        for (int i = 0; i < 260; ++i) {
            double dz = i < 160 ? rng.Range(500, 5000) : rng.Range(5000, 30000);
            double radius = i < 160 ? rng.Range(120, 420) : rng.Range(400, 1500);
            craters.push_back({rng.Range(PLAY_LEFT - 8000, PLAY_RIGHT + 8000), dz, radius});
        }
    }

    // The ground under the play plane, before the walls at the ends.
    double Profile(double x) const { return RawProfile(x) * scale + offset; }

    double At(double x, double z) const
    {
        if (z <= PLANE_Z) {
            return InFront(x, PLANE_Z - z);
        }
        double dz = z - PLANE_Z;
        double hills = -11400 + 1900 * (Fractal(x / 7000, dz / 7000, 4, 0x201) - 0.5) +
                       300 * (Fractal(x / 1500, dz / 1500, 3, 0x202) - 0.5);
        double near = Smoothstep(250, 3500, dz);
        double mountains = Smoothstep(1500, 24000, dz) * (1200 + 11000 * Ridged(x / 15000 + 3.7, dz / 15000, 0x203)) +
                           Smoothstep(25000, 65000, dz) * 7000;
        // Stones and hummocks for the close view, kept off the strip where
        // stations stand so the ground there is level across the plane.
        double rubble = Smoothstep(60, 400, dz) * 40 * (Fractal(x / 160, dz / 160, 3, 0x204) - 0.5);
        return Lerp(Profile(x), hills, near) + rubble + Smoothstep(250, 900, dz) * Craters(x, dz) + mountains +
               Wall(x);
    }

private:
    // In front of the plane the ground only falls: it sinks with the distance
    // and its ridges melt toward the smoothed profile, so nothing there
    // rises above the plane's ground and ridges do not reach for the camera.
    double InFront(double x, double distance) const
    {
        // The first rows in front stay level with the plane, so a station
        // standing across it rests on ground with no slope toward the
        // camera: such a slope would push it off the plane it is held to.
        double ahead = std::max(0.0, distance - LEVEL_AHEAD);
        double plane = Profile(x);
        double smooth = 0;
        for (int k = -6; k <= 6; ++k) {
            smooth += Profile(x + k * 250) / 13;
        }
        double melt = Smoothstep(100, 1500, ahead) * std::max(0.0, plane - smooth);
        double bumps = 40 * Fractal(x / 700, ahead / 700, 3, 0x301) * Smoothstep(0, 500, ahead);
        return plane + Wall(x) - melt - 0.00011 * ahead * ahead - bumps;
    }

    double Craters(double x, double dz) const
    {
        double h = 0;
        for (const Crater& c : craters) {
            double dx = x - c.x, dy = dz - c.dz;
            double reach = 1.6 * c.radius;
            if (std::fabs(dx) < reach && std::fabs(dy) < reach) {
                h += c.radius * CraterShape(std::sqrt(dx * dx + dy * dy) / c.radius);
            }
        }
        return h;
    }

    double scale = 1, offset = 0;
    std::vector<Crater> craters;
};

// Spacing between rows at `dz` from the plane, and between columns in a row.
double RowStep(double dz) { return FINE + 0.09 * std::fabs(dz); }

double ColumnStep(double dz, double x)
{
    double outside = std::max({0.0, PLAY_LEFT - 1000 - x, x - PLAY_RIGHT - 1000});
    return std::max(FINE, 0.6 * RowStep(dz)) * (1 + outside / 4000);
}

std::vector<double> Columns(double dz)
{
    // The view widens with distance: cover what a camera anywhere over the
    // playing field can see.
    double reach = 3000 + 0.85 * std::max(0.0, dz);
    double left = PLAY_LEFT - reach, right = PLAY_RIGHT + reach;
    // Laid out both ways from one anchor, so rows of equal spacing share
    // their columns over the playing field: zipped between shifted columns,
    // ground that is level across the plane would tilt toward the camera.
    std::vector<double> xs;
    for (double x = PLAY_LEFT; x > left + 1; x -= ColumnStep(dz, x)) {
        xs.push_back(x);
    }
    xs.push_back(left);
    for (double x = PLAY_LEFT + ColumnStep(dz, PLAY_LEFT); x < right - 1; x += ColumnStep(dz, x)) {
        xs.push_back(x);
    }
    xs.push_back(right);
    std::sort(xs.begin(), xs.end());
    return xs;
}

std::vector<double> Rows()
{
    // The plane runs midway between two rows, through the middle of the
    // triangles: the game finds the ground with rays straight down the
    // plane, and a ray along a shared edge can slip between both triangles.
    // The rows either side carry the same heights, so along the plane the
    // ground is still the profile.
    std::vector<double> zs;
    for (double dz = -FINE / 2; dz > -FRONT_DEPTH; dz -= RowStep(dz)) {
        zs.push_back(PLANE_Z + dz);
    }
    zs.push_back(PLANE_Z - FRONT_DEPTH);
    for (double dz = FINE / 2; dz < BACK_DEPTH; dz += RowStep(dz)) {
        zs.push_back(PLANE_Z + dz);
    }
    zs.push_back(PLANE_Z + BACK_DEPTH);
    std::sort(zs.begin(), zs.end());
    return zs;
}

struct Grid {
    std::vector<Vec3> points;
    std::vector<Vec3> normals;
    std::vector<Face> triangles;   // indices into points; material filled later
};

void AddUpward(Grid& g, int a, int b, int c)
{
    Vec3 n = Cross(g.points[b] - g.points[a], g.points[c] - g.points[a]);
    if (n.y < 0) {
        std::swap(b, c);
    }
    g.triangles.push_back({a, b, c, 0});
}

// Triangulates the strip between two rows whatever their column counts.
void Zip(Grid& g, int a0, int aCount, int b0, int bCount)
{
    int i = 0, j = 0;
    while (i + 1 < aCount || j + 1 < bCount) {
        bool advanceA = j + 1 >= bCount ||
                        (i + 1 < aCount && g.points[a0 + i + 1].x <= g.points[b0 + j + 1].x);
        if (advanceA) {
            AddUpward(g, a0 + i, b0 + j, a0 + i + 1);
            ++i;
        } else {
            AddUpward(g, a0 + i, b0 + j, b0 + j + 1);
            ++j;
        }
    }
}

Grid BuildGrid(const HeightField& field)
{
    Grid g;
    std::vector<double> zs = Rows();
    // Every row in front of the plane shares the plane's columns, so each
    // quad there spans the same x as the plane's edge above it.
    std::vector<double> planeColumns = Columns(0);
    int previous = -1, previousCount = 0;
    for (double z : zs) {
        double dz = z - PLANE_Z;
        std::vector<double> xs = dz <= 0 ? planeColumns : Columns(dz);
        int first = static_cast<int>(g.points.size());
        for (double x : xs) {
            g.points.push_back({x, field.At(x, z), z});
        }
        if (previous >= 0) {
            Zip(g, previous, previousCount, first, static_cast<int>(xs.size()));
        }
        previous = first;
        previousCount = static_cast<int>(xs.size());
    }
    g.normals.assign(g.points.size(), Vec3{});
    for (const Face& f : g.triangles) {
        Vec3 n = Cross(g.points[f.b] - g.points[f.a], g.points[f.c] - g.points[f.a]);
        g.normals[f.a] = g.normals[f.a] + n;
        g.normals[f.b] = g.normals[f.b] + n;
        g.normals[f.c] = g.normals[f.c] + n;
    }
    for (Vec3& n : g.normals) {
        n = Normalise(n);
    }
    return g;
}

// Rock on slopes and crags, sand on the flats; the noise breaks up the line.
double Rockiness(Vec3 p, Vec3 n)
{
    double slope = 1 - n.y;
    double patch = Fractal(p.x / 1800, p.z / 1800, 3, 0x401) - 0.5;
    double height = Smoothstep(-9500, -6000, p.y);
    return slope * 5 + patch * 0.9 + height;
}

constexpr double ROCK_LINE = 0.55;

// Sand and rock are two materials; a triangle that the rock line crosses is
// cut along it, so the border follows the line instead of the triangle edges.
Mesh BuildMesh(const Grid& g)
{
    Mesh m;
    Material sand{"HoodSand", {0.68, 0.66, 0.64, 1}, 0, {0, 0, 0}, {0, 0, 0}, "textures\\hood_sand.tga"};
    Material rock{"HoodRock", {0.68, 0.65, 0.63, 1}, 0, {0, 0, 0}, {0, 0, 0}, "textures\\hood_rock.tga"};
    m.AddMaterial(sand);
    m.AddMaterial(rock);
    std::vector<Vec3> points = g.points, normals = g.normals;
    std::vector<double> rockiness(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        rockiness[i] = Rockiness(points[i], normals[i]);
    }
    // Where the rock line crosses an edge; shared by the edge's two triangles.
    std::map<std::pair<int, int>, int> crossings;
    auto crossing = [&](int a, int b) {
        auto key = std::minmax(a, b);
        auto found = crossings.find(key);
        if (found != crossings.end()) {
            return found->second;
        }
        double t = (ROCK_LINE - rockiness[a]) / (rockiness[b] - rockiness[a]);
        points.push_back(points[a] + (points[b] - points[a]) * t);
        normals.push_back(Normalise(normals[a] + (normals[b] - normals[a]) * t));
        rockiness.push_back(ROCK_LINE);
        int index = static_cast<int>(points.size()) - 1;
        crossings.emplace(key, index);
        return index;
    };
    // A point used by both materials is written twice, with each material's
    // own texture mapping: the reader splits the mesh that way anyway.
    std::map<std::pair<int, int>, int> written;
    auto vertex = [&](int point, int material) {
        auto key = std::make_pair(point, material);
        auto found = written.find(key);
        if (found != written.end()) {
            return found->second;
        }
        const Vec3& p = points[point];
        double u = p.x / (material ? ROCK_TILE : SAND_TILE);
        double v = material ? -p.y / ROCK_TILE + p.z / (3 * ROCK_TILE) : p.z / SAND_TILE;
        int index = m.AddVertex(p, normals[point], u, v);
        written.emplace(key, index);
        return index;
    };
    auto emit = [&](int a, int b, int c, int material) {
        m.AddFace(vertex(a, material), vertex(b, material), vertex(c, material), material);
    };
    for (const Face& f : g.triangles) {
        int corner[3] = {f.a, f.b, f.c};
        bool isRock[3];
        for (int k = 0; k < 3; ++k) {
            isRock[k] = rockiness[corner[k]] > ROCK_LINE;
        }
        if (isRock[0] == isRock[1] && isRock[1] == isRock[2]) {
            emit(f.a, f.b, f.c, isRock[0]);
            continue;
        }
        // Rotate (keeping the winding) so that corner 0 is the odd one out.
        int odd = isRock[0] == isRock[1] ? 2 : (isRock[0] == isRock[2] ? 1 : 0);
        int o = corner[odd], p = corner[(odd + 1) % 3], q = corner[(odd + 2) % 3];
        int op = crossing(o, p), oq = crossing(o, q);
        emit(o, op, oq, isRock[odd]);
        emit(op, p, q, !isRock[odd]);
        emit(op, q, oq, !isRock[odd]);
    }
    return m;
}

// Tiling ochre sand: wind ripples, grain and scattered pebbles.
Image SandTexture()
{
    const int size = 512;
    Image img(size, size);
    const Rgba dark{0.62, 0.45, 0.27, 1}, light{0.86, 0.7, 0.48, 1};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double broad = Fractal(x / 128.0, y / 128.0, 5, 0x501, 4);
            double warp = Fractal(x / 64.0, y / 64.0, 3, 0x502, 8);
            double ripple = 0.5 + 0.5 * std::sin(2 * PI * (3 * x + 16 * y) / size + warp * 6);
            double grain = Hash(x, y, 0x503);
            double t = 0.25 + 0.45 * broad + 0.12 * ripple + 0.18 * (grain - 0.5);
            Rgba c = Mix(dark, light, Clamp(t, 0.0, 1.0));
            double pebble = Hash(x / 3, y / 3, 0x504);
            if (pebble > 0.992) {
                c = Mix(c, Rgba{0.35, 0.22, 0.14, 1}, 0.6);
            } else if (pebble < 0.004) {
                c = Mix(c, Rgba{0.95, 0.85, 0.7, 1}, 0.5);
            }
            img.At(x, y) = c;
        }
    }
    return img;
}

// Tiling rust rock: strata that wander across, cracks and grit.
Image RockTexture()
{
    const int size = 512;
    Image img(size, size);
    const Rgba bands[] = {{0.58, 0.34, 0.2, 1}, {0.66, 0.42, 0.25, 1}, {0.5, 0.29, 0.18, 1}, {0.7, 0.5, 0.33, 1}};
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double warp = Fractal(x / 128.0, y / 128.0, 4, 0x601, 4);
            double layer = y / 512.0 * 24 + warp * 4.0;
            double f = layer - std::floor(layer);
            int k = static_cast<int>(std::floor(layer)) & 3;
            Rgba c = Mix(bands[k], bands[(k + 1) & 3], Smoothstep(0.75, 1.0, f));
            double grit = Hash(x, y, 0x603) - 0.5;
            double weather = Fractal(x / 16.0, y / 16.0, 3, 0x602, 32);
            double broad = Fractal(x / 32.0, y / 32.0, 4, 0x604, 16);
            double shade = 0.85 + 0.25 * broad + 0.12 * grit + 0.12 * (weather - 0.5);
            if (Hash(x / 2, y / 2, 0x605) > 0.995) {
                shade *= 0.6; // pits
            }
            img.At(x, y) = {c.r * shade, c.g * shade, c.b * shade, 1};
        }
    }
    return img;
}

} // namespace

void WriteTerrain(const std::string& root)
{
    HeightField field;
    Mesh mesh = BuildMesh(BuildGrid(field));
    std::printf("assetgen: terrain %zu vertices, %zu triangles\n", mesh.vertices.size(), mesh.faces.size());
    if (mesh.vertices.size() > 65535) {
        std::fprintf(stderr, "assetgen: terrain has %zu vertices, more than 16-bit indices reach\n",
                     mesh.vertices.size());
        std::exit(1);
    }
    WriteFile(root + "/x/hood/hood.x", EncodeXFile(mesh, "hood"));
    WriteFile(root + "/x/hood/hood_sand.tga", EncodeTga(SandTexture()));
    WriteFile(root + "/x/hood/hood_rock.tga", EncodeTga(RockTexture()));
}

} // namespace gen
