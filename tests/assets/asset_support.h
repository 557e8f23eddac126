// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the asset tests: paths into the game folder, meshes through the
// reader the game uses, the terrain as a height field, sounds as samples.
#pragma once

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

std::string GamePath(const std::string& relative);

// Reads a mesh with the options the game uses; null when it cannot.
const aiScene* ReadMesh(Assimp::Importer& importer, const std::string& relative);

// The texture file name a material names, or empty.
std::string TextureName(const aiMaterial* material);
// The part of a name after its last slash or backslash.
std::string FileNamePart(const std::string& name);

// The terrain seen from above: the ground height under a point.
class HeightMap {
public:
    explicit HeightMap(const aiScene* scene);
    std::optional<double> At(double x, double z) const;

private:
    struct Triangle {
        double ax, ay, az, bx, by, bz, cx, cy, cz;
    };
    std::vector<Triangle> triangles;
    std::vector<std::vector<int>> cells;
    double minX = 0, minZ = 0, cellSize = 500;
    int columns = 0, rows = 0;
};

struct Sound {
    int rate = 0;
    int channels = 0;
    bool pcm16 = false;
    std::vector<int16_t> samples;   // interleaved
    double Seconds() const { return rate && channels ? double(samples.size()) / channels / rate : 0; }
};

// Loads through SDL_LoadWAV; false when SDL cannot read the file.
bool LoadSound(const std::string& relative, Sound& sound);
