// SPDX-License-Identifier: GPL-3.0-or-later
#include "icons.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common.h"
#include "image.h"
#include "models.h"
#include "xfile.h"

namespace gen {

namespace {

// Samples per pixel along each axis: the small sizes need smooth edges.
constexpr int SUPERSAMPLE = 4;
// The ship fills this share of the icon's side.
constexpr double FILL = 0.92;

// x and y are pixel positions with y growing downward. The depth is the turned model's z, and
// smaller means nearer the viewer.
struct Projected {
    double x, y, depth;
};

// Nose toward the upper right, the canopy side toward the viewer.
Vec3 Turn(Vec3 p)
{
    // An eighth of a turn clockwise about z takes a nose at (0, 1) to about (0.71, 0.71). z stays
    // as it was, so it can serve as depth.
    const double angle = -PI / 4;
    double c = std::cos(angle), s = std::sin(angle);
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

Rgba Shade(const Material& m, Vec3 normal)
{
    // The light stands up, to the left and on the viewer's side, which is -z. Faces turned away
    // from it still get the 0.35 base.
    const Vec3 towardLight = Normalise({-0.4, 0.5, -1.0});
    double lit = 0.35 + 0.65 * std::max(0.0, Dot(normal, towardLight));
    return {Clamp(m.diffuse.r * lit + m.emissive.x, 0, 1), Clamp(m.diffuse.g * lit + m.emissive.y, 0, 1),
            Clamp(m.diffuse.b * lit + m.emissive.z, 0, 1), 1};
}

// Twice the signed area of the triangle a, b, (x, y). The sign tells the side of the line a-b the
// point is on, and zero means on it.
double Edge(const Projected& a, const Projected& b, double x, double y)
{
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// A depth-buffered rasterisation of every face at the supersampled size.
Image Rasterise(const Mesh& ship, int side)
{
    std::vector<Vec3> turned;
    // One range covers both axes, so the ship keeps its proportions.
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Vertex& v : ship.vertices) {
        turned.push_back(Turn(v.position));
        lo = std::min({lo, turned.back().x, turned.back().y});
        hi = std::max({hi, turned.back().x, turned.back().y});
    }
    // For a 16 pixel icon, side is 64 and the larger range spans 58.88 samples, leaving at least
    // 2.56 free at each border.
    double scale = side * FILL / (hi - lo), centre = (lo + hi) / 2;
    auto project = [&](Vec3 p) {
        return Projected{side / 2.0 + (p.x - centre) * scale, side / 2.0 - (p.y - centre) * scale, p.z};
    };
    Image image(side, side);
    std::vector<double> depth(size_t(side) * side, std::numeric_limits<double>::max());
    for (const Face& f : ship.faces) {
        Projected a = project(turned[f.a]), b = project(turned[f.b]), c = project(turned[f.c]);
        double area = Edge(a, b, c.x, c.y);
        // A face seen edge-on covers nothing, and its area is a divisor below.
        if (area == 0)
            continue;
        Vec3 normal = Normalise(Cross(turned[f.b] - turned[f.a], turned[f.c] - turned[f.a]));
        Rgba colour = Shade(ship.materials[f.material], normal);
        // Clipping the bounding box to the image keeps the indexes into depth and image valid.
        int x0 = std::max(0, int(std::min({a.x, b.x, c.x}))), x1 = std::min(side - 1, int(std::max({a.x, b.x, c.x})));
        int y0 = std::max(0, int(std::min({a.y, b.y, c.y}))), y1 = std::min(side - 1, int(std::max({a.y, b.y, c.y})));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                double px = x + 0.5, py = y + 0.5;
                // Each weight is 1 at its own corner and 0 on the opposite edge. Dividing by the
                // signed area makes them positive inside for either winding, so no face is culled
                // and the depth test alone hides the far side.
                double wa = Edge(b, c, px, py) / area, wb = Edge(c, a, px, py) / area, wc = 1 - wa - wb;
                if (wa < 0 || wb < 0 || wc < 0)
                    continue;
                // Plain linear blending is exact here because the projection is parallel.
                double z = wa * a.depth + wb * b.depth + wc * c.depth;
                double& nearest = depth[size_t(y) * side + x];
                if (z < nearest) {
                    nearest = z;
                    image.At(x, y) = colour;
                }
            }
        }
    }
    return image;
}

// Box-filtered down to the icon's size, colours weighted by coverage.
Image Reduce(const Image& big, int size)
{
    // big must measure size * SUPERSAMPLE on each side, as WriteIcons arranges.
    Image icon(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            Rgba sum;
            for (int j = 0; j < SUPERSAMPLE; ++j) {
                for (int i = 0; i < SUPERSAMPLE; ++i) {
                    const Rgba& p = big.At(x * SUPERSAMPLE + i, y * SUPERSAMPLE + j);
                    // Weighting by alpha keeps empty samples from darkening the outline. With 4 of
                    // 16 samples covered, the colour is the mean of those 4 and alpha is 4 / 16 =
                    // 0.25.
                    sum = {sum.r + p.r * p.a, sum.g + p.g * p.a, sum.b + p.b * p.a, sum.a + p.a};
                }
            }
            double n = SUPERSAMPLE * SUPERSAMPLE;
            icon.At(x, y) = sum.a > 0 ? Rgba{sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n} : Rgba{};
        }
    }
    return icon;
}

} // namespace

void WriteIcons(const std::string& folder)
{
    // The mesh is built once and rasterised afresh for each size.
    Mesh ship = ShipMesh();
    for (int size : ICON_SIZES) {
        std::string name = std::to_string(size) + "x" + std::to_string(size);
        WriteFile(folder + "/" + name + "/orbiant3d.png", EncodePng(Reduce(Rasterise(ship, size * SUPERSAMPLE), size)));
    }
}

} // namespace gen
