// SPDX-License-Identifier: GPL-3.0-or-later
#include "xfile.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace gen {

// Collects a mesh in three growing lists and writes it as a text-format DirectX .x file. Faces
// refer to vertices and materials by position in those lists, so the indices returned by the Add
// methods stay valid as more is appended. The flat and outward helpers choose the winding from a
// point inside the solid, then pass the triangle to AddFace. EncodeXFile only reads the mesh, and
// relies on list order to tie faces, normals, texture coordinates and materials together.
int Mesh::AddMaterial(const Material& m)
{
    materials.push_back(m);
    return static_cast<int>(materials.size()) - 1;
}

int Mesh::AddVertex(Vec3 position, Vec3 normal, double u, double v)
{
    vertices.push_back({position, Normalise(normal), u, v});
    return static_cast<int>(vertices.size()) - 1;
}

void Mesh::AddFace(int a, int b, int c, int material) { faces.push_back({a, b, c, material}); }

// Orients a face by comparing its cross product with the direction from `inside` to its centroid.
// The three vertices must already be added. For (0,0,0), (1,0,0), (0,1,0) the product points to
// +z; with `inside` at (0,0,5) the dot product is negative, so b and c swap. The stored vertex
// normals do not change.
void Mesh::AddFaceOutward(int a, int b, int c, int material, Vec3 inside)
{
    Vec3 pa = vertices[a].position, pb = vertices[b].position, pc = vertices[c].position;
    if (Dot(Cross(pb - pa, pc - pa), (pa + pb + pc) * (1.0 / 3.0) - inside) < 0) {
        std::swap(b, c);
    }
    AddFace(a, b, c, material);
}

void Mesh::AddFlat(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int material, double texelScale)
{
    Vec3 n = Cross(b - a, c - a);
    // The length is twice the triangle's area. Without this test a collapsed triangle would have
    // no direction to normalise.
    if (Length(n) < 1e-9) {
        return; // degenerate: a pointed end of a loft
    }
    // The normal is flipped along with the winding, so lighting and the visible side agree.
    if (Dot(n, (a + b + c) * (1.0 / 3.0) - inside) < 0) {
        std::swap(b, c);
        n = n * -1.0;
    }
    n = Normalise(n);
    // Project onto the plane of the axis the face looks along most.
    double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    auto uv = [&](Vec3 p, double& u, double& v) {
        // Dropping the dominant axis gives the least stretched of the three projections; ties go
        // to x, then y. A normal of (0.2, 0.9, 0.3) selects y, so the point (4, 7, 2) at scale 0.5
        // maps to (2, 1).
        if (ax >= ay && ax >= az) {
            u = p.z;
            v = -p.y;
        } else if (ay >= az) {
            u = p.x;
            v = p.z;
        } else {
            u = p.x;
            v = -p.y;
        }
        u *= texelScale;
        v *= texelScale;
    };
    double u, v;
    uv(a, u, v);
    // Each triangle gets three vertices of its own; sharing them with a neighbour would force one
    // normal on both and lose the hard edge.
    int ia = AddVertex(a, n, u, v);
    uv(b, u, v);
    int ib = AddVertex(b, n, u, v);
    uv(c, u, v);
    int ic = AddVertex(c, n, u, v);
    AddFace(ia, ib, ic, material);
}

// The corners must run around the outline, because the split follows the diagonal a-c. If a and b
// coincide, the first half is dropped and the second still closes the shape.
void Mesh::AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, int material, double texelScale)
{
    AddFlat(a, b, c, inside, material, texelScale);
    AddFlat(a, c, d, inside, material, texelScale);
}

// Moves the middle of the bounding box, not the average of the vertices, to the origin: x from 0
// to 10 becomes -5 to 5. Any `inside` point used afterwards must be in the shifted coordinates.
void Mesh::Centre()
{
    Vec3 lo{DBL_MAX, DBL_MAX, DBL_MAX}, hi{-DBL_MAX, -DBL_MAX, -DBL_MAX};
    for (const Vertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    }
    Vec3 mid = (lo + hi) * 0.5;
    for (Vertex& v : vertices) {
        v.position = v.position - mid;
    }
}

namespace {

// Shortest fixed-point text of v with at most `decimals` places.
void Num(std::string& out, double v, int decimals)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    char* end = text + std::char_traits<char>::length(text);
    // Only digits after a point may be trimmed, or 100 would become 1. With two places, 2.50
    // becomes 2.5 and 3.00 becomes 3.
    if (decimals > 0) {
        while (end[-1] == '0') {
            --end;
        }
        if (end[-1] == '.') {
            --end;
        }
    }
    *end = '\0';
    // A tiny negative such as -0.001 at two places trims down to -0. Comparing three characters
    // includes the terminator, so -0.5 does not match.
    if (std::char_traits<char>::compare(text, "-0", 3) == 0) {
        text[0] = '0';
        text[1] = '\0';
    }
    out += text;
}

void Separator(std::string& out, size_t i, size_t count) { out += i + 1 < count ? ",\n" : ";\n"; }

void Count(std::string& out, const char* indent, size_t n)
{
    out += indent;
    out += std::to_string(n);
    out += ";\n";
}

// Each entry starts with its corner count, and its own semicolon comes before the list separator:
// `3;0,1,2;,` inside the list and `3;0,1,2;;` at its end.
void Faces(std::string& out, const std::vector<Face>& faces, const char* indent)
{
    Count(out, indent, faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        out += indent;
        out += "3;" + std::to_string(faces[i].a) + "," + std::to_string(faces[i].b) + "," +
               std::to_string(faces[i].c) + ";";
        Separator(out, i, faces.size());
    }
}

void Colour(std::string& out, double r, double g, double b)
{
    Num(out, r, 4);
    out += ";";
    Num(out, g, 4);
    out += ";";
    Num(out, b, 4);
    out += ";";
}

// The format holds no ambient colour, so a face no light reaches would be
// black; a glow of its own colour keeps a shadowed side readable.
constexpr double EMISSIVE_FLOOR = 0.15;

void WriteMaterial(std::string& out, const Material& m)
{
    out += "    Material " + m.name + " {\n      ";
    Colour(out, m.diffuse.r, m.diffuse.g, m.diffuse.b);
    Num(out, m.diffuse.a, 4);
    // One semicolon ends the alpha value, the other the whole colour.
    out += ";;\n      ";
    Num(out, m.power, 3);
    out += ";\n      ";
    Colour(out, m.specular.x, m.specular.y, m.specular.z);
    out += ";\n      ";
    // The floor applies per channel: a diffuse red of 0.68 with no glow is written as 0.102, while
    // a stronger glow is kept.
    Colour(out, std::max(m.emissive.x, EMISSIVE_FLOOR * m.diffuse.r),
           std::max(m.emissive.y, EMISSIVE_FLOOR * m.diffuse.g), std::max(m.emissive.z, EMISSIVE_FLOOR * m.diffuse.b));
    out += ";\n";
    if (!m.texture.empty()) {
        out += "      TextureFilename {\n        \"" + m.texture + "\";\n      }\n";
    }
    out += "    }\n";
}

} // namespace

std::string EncodeXFile(const Mesh& mesh, const std::string& name)
{
    std::string out = "xof 0303txt 0032\n\nMesh " + name + " {\n";
    const size_t n = mesh.vertices.size();
    Count(out, "  ", n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = mesh.vertices[i].position;
        out += "  ";
        Num(out, p.x, 2);
        out += ";";
        Num(out, p.y, 2);
        out += ";";
        Num(out, p.z, 2);
        out += ";";
        Separator(out, i, n);
    }
    Faces(out, mesh.faces, "  ");

    out += "  MeshNormals {\n";
    Count(out, "    ", n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3& q = mesh.vertices[i].normal;
        out += "    ";
        Num(out, q.x, 3);
        out += ";";
        Num(out, q.y, 3);
        out += ";";
        Num(out, q.z, 3);
        out += ";";
        Separator(out, i, n);
    }
    // The same indices serve again because normals are written one per vertex, in vertex order.
    Faces(out, mesh.faces, "    ");
    out += "  }\n";

    out += "  MeshTextureCoords {\n";
    Count(out, "    ", n);
    for (size_t i = 0; i < n; ++i) {
        out += "    ";
        Num(out, mesh.vertices[i].u, 4);
        out += ";";
        Num(out, mesh.vertices[i].v, 4);
        out += ";";
        Separator(out, i, n);
    }
    out += "  }\n";

    // Materials are written inline: the reader has trouble with references.
    out += "  MeshMaterialList {\n";
    Count(out, "    ", mesh.materials.size());
    Count(out, "    ", mesh.faces.size());
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        out += "    " + std::to_string(mesh.faces[i].material);
        Separator(out, i, mesh.faces.size());
    }
    // Must follow the order of the material list, since the face entries above select materials by
    // position.
    for (const Material& m : mesh.materials) {
        WriteMaterial(out, m);
    }
    out += "  }\n}\n";
    return out;
}

} // namespace gen
