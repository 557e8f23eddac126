// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/asset_support.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/gfx_mesh.h"

// Gives the asset tests their way into the game folder: full paths, meshes read through Assimp,
// sounds read through SDL, and ground heights. ReadMesh and LoadSound both build their paths with
// GamePath. HeightMap sorts the terrain's triangles into a square grid once, when it is built, and
// At then searches only the cell under the point.
std::string GamePath(const std::string& relative) { return std::string(ORB_GAME_DIR) + "/" + relative; }

const aiScene* ReadMesh(Assimp::Importer& importer, const std::string& relative)
{
    // The importer owns the scene, so the pointer is good only while the importer lives and has
    // not read another file.
    return importer.ReadFile(GamePath(relative), MESH_READ_STEPS);
}

std::string TextureName(const aiMaterial* material)
{
    aiString path;
    if (material->GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS) {
        return "";
    }
    return path.C_Str();
}

std::string FileNamePart(const std::string& name)
{
    // Both separators count, since a mesh may carry a Windows path: textures\hood_sand.tga gives
    // hood_sand.tga.
    size_t cut = name.find_last_of("/\\");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

HeightMap::HeightMap(const aiScene* scene)
{
    double maxX = -1e30, maxZ = -1e30;
    minX = minZ = 1e30;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            // Three corners are read from each face, so the scene must already be split into
            // triangles.
            const unsigned* i = mesh->mFaces[f].mIndices;
            const aiVector3D &a = mesh->mVertices[i[0]], &b = mesh->mVertices[i[1]], &c = mesh->mVertices[i[2]];
            triangles.push_back({a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z});
            for (const aiVector3D* p : {&a, &b, &c}) {
                minX = std::min<double>(minX, p->x);
                maxX = std::max<double>(maxX, p->x);
                minZ = std::min<double>(minZ, p->z);
                maxZ = std::max<double>(maxZ, p->z);
            }
        }
    }
    // The extra column holds the far edge: a width of 1000 with cells of 500 puts maxX at index 2,
    // which needs three columns.
    columns = static_cast<int>((maxX - minX) / cellSize) + 1;
    rows = static_cast<int>((maxZ - minZ) / cellSize) + 1;
    cells.resize(static_cast<size_t>(columns) * rows);
    for (size_t t = 0; t < triangles.size(); ++t) {
        const Triangle& q = triangles[t];
        // A triangle is listed in each cell its bounding box touches: from 400 to 1100 past minX
        // it fills columns 0 to 2.
        int x0 = static_cast<int>((std::min({q.ax, q.bx, q.cx}) - minX) / cellSize);
        int x1 = static_cast<int>((std::max({q.ax, q.bx, q.cx}) - minX) / cellSize);
        int z0 = static_cast<int>((std::min({q.az, q.bz, q.cz}) - minZ) / cellSize);
        int z1 = static_cast<int>((std::max({q.az, q.bz, q.cz}) - minZ) / cellSize);
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                cells[static_cast<size_t>(z) * columns + x].push_back(static_cast<int>(t));
            }
        }
    }
}

std::optional<double> HeightMap::At(double x, double z) const
{
    // floor matters just outside the grid: 100 before minX gives -0.2, which a bare cast would
    // turn into column 0.
    int cx = static_cast<int>(std::floor((x - minX) / cellSize));
    int cz = static_cast<int>(std::floor((z - minZ) / cellSize));
    if (cx < 0 || cz < 0 || cx >= columns || cz >= rows) {
        return std::nullopt;
    }
    std::optional<double> best;
    for (int t : cells[static_cast<size_t>(cz) * columns + cx]) {
        const Triangle& q = triangles[t];
        double d = (q.bz - q.cz) * (q.ax - q.cx) + (q.cx - q.bx) * (q.az - q.cz);
        // Seen from above, a vertical triangle has no area, and the weights below would divide by
        // zero.
        if (d == 0) {
            continue;
        }
        double l1 = ((q.bz - q.cz) * (x - q.cx) + (q.cx - q.bx) * (z - q.cz)) / d;
        double l2 = ((q.cz - q.az) * (x - q.cx) + (q.ax - q.cx) * (z - q.cz)) / d;
        double l3 = 1 - l1 - l2;
        // The small slack keeps a point on a shared edge from missing both triangles through
        // rounding.
        const double eps = -1e-9;
        if (l1 >= eps && l2 >= eps && l3 >= eps) {
            double y = l1 * q.ay + l2 * q.by + l3 * q.cy;
            // Where surfaces lie over each other, the highest counts as the ground.
            if (!best || y > *best) {
                best = y;
            }
        }
    }
    return best;
}

bool LoadSound(const std::string& relative, Sound& sound)
{
    SDL_AudioSpec wave;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(GamePath(relative).c_str(), &wave, &data, &length)) {
        return false;
    }
    sound.rate = wave.freq;
    sound.channels = wave.channels;
    sound.pcm16 = wave.format == AUDIO_S16LSB;
    // The length is in bytes, two to a sample. The values mean something only when pcm16 is true.
    sound.samples.resize(length / 2);
    SDL_memcpy(sound.samples.data(), data, sound.samples.size() * 2);
    SDL_FreeWAV(data);
    return true;
}
