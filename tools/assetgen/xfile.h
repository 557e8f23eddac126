// SPDX-License-Identifier: GPL-3.0-or-later
// Triangle meshes with per-face materials, and their DirectX .x text form.
#pragma once

#include <string>
#include <vector>

#include "common.h"
#include "image.h"

namespace gen {

struct Material {
    std::string name;
    Rgba diffuse;           // alpha below 1 draws the subset translucent
    double power = 0;       // the game drops specular below 20
    Vec3 specular;
    Vec3 emissive;
    std::string texture;    // as an exporter would write it, folder and all; empty for none
};

struct Vertex {
    Vec3 position;
    Vec3 normal;
    double u = 0, v = 0;
};

struct Face {
    int a, b, c;
    int material;
};

// Front faces wind clockwise seen from outside: Cross(b - a, c - a) points out.
struct Mesh {
    std::vector<Material> materials;
    std::vector<Vertex> vertices;
    std::vector<Face> faces;

    int AddMaterial(const Material& m);
    int AddVertex(Vec3 position, Vec3 normal, double u, double v);
    void AddFace(int a, int b, int c, int material);
    // AddFace, turned so that the triangle faces away from `inside`.
    void AddFaceOutward(int a, int b, int c, int material, Vec3 inside);
    // A flat-shaded triangle with its own vertices, turned so that its normal
    // points away from inside; texture coordinates by box projection.
    void AddFlat(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int material, double texelScale);
    // Two flat triangles a-b-c and a-c-d.
    void AddFlatQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, int material, double texelScale);
    // Moves every vertex so that the bounding box is centred on the origin.
    void Centre();
};

std::string EncodeXFile(const Mesh& mesh, const std::string& name);

} // namespace gen
