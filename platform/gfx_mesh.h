// SPDX-License-Identifier: GPL-3.0-or-later
// Meshes read from DirectX .x files.
//
// A mesh is one array of FORMAT_POSITION_NORMAL_UV vertices and one array of
// 16-bit indices, three a face, whatever the file split into pieces. Its
// faces are sorted by material, each subset the contiguous run of one
// material's faces in material order, and within a subset the faces keep the
// order the file wrote them in. Like a managed resource its arrays are
// readable at any time (bounds, collision copies): it keeps them until it is
// first drawn, makes its device buffers then, and from there on reads them
// from those buffers, which keep what was written, instead of holding a
// second copy. A mesh can therefore be loaded before any device exists. Its
// device buffers belong to the device that first drew it, which must outlive
// the mesh.
//
// A mesh far larger than the view, a terrain, can be split into tiles: it
// then draws only the tiles the view can see, each subset's faces tile by
// tile, from an index buffer of its own in that order. The index array read
// back keeps the file's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/frustum.h"
#include "platform/gfx.h"

// The Assimp post-processing steps the reader asks for: with them Assimp
// hands back positions, face order and texture coordinates as the file wrote
// them, one aiMesh per material, and a vertex for every face corner, which
// the reader joins again.
extern const unsigned MESH_READ_STEPS;

// The faces of one material: a run of the index array.
struct MESHSUBSET {
    uint32_t faceStart = 0;
    uint32_t faceCount = 0;
};

// A square of the mesh's x-z extent: the box its faces fill, and where each
// subset's faces in it lie in the tiled index array.
struct MESHTILE {
    VECTOR low, high;
    std::vector<MESHSUBSET> runs;
};

// A material as the file gives it: diffuse (with its alpha), specular,
// emissive and power; ambient is 0, as the format holds none. The texture
// file name is as written, folders and backslashes included; empty for none.
struct MESHMATERIAL {
    MaterialRecord material;
    std::string textureName;
};

class GFXMESH {
public:
    GFXMESH(std::vector<VERTEX_NORMAL_UV> vertices, std::vector<uint16_t> indices, std::vector<MESHSUBSET> subsets);

    uint32_t FaceCount() const { return indexCount / 3; }
    uint32_t VertexCount() const { return vertexCount; }
    uint32_t SubsetCount() const { return uint32_t(subsets.size()); }
    VERTEXFORMAT Format() const { return FORMAT_POSITION_NORMAL_UV; }
    uint32_t VertexSize() const { return VertexStride(Format()); }
    // The vertex array; the first three floats of each vertex are its
    // position.
    const void* Vertices() const { return vertexBuffer ? vertexBuffer->Lock() : vertices.data(); }
    const uint16_t* Indices() const { return indexBuffer ? indexBuffer->Lock() : indices.data(); }
    const MESHSUBSET& Subset(uint32_t subset) const { return subsets[subset]; }

    // Draws the faces of one subset with the device's current states and
    // transforms; a subset out of range, or without faces, draws nothing. A
    // tiled mesh draws only the faces of the tiles the transforms' frustum
    // touches.
    void DrawSubset(GFXDEVICE& device, uint32_t subset);

    // Cuts the x-z extent into across x across squares and files each face
    // under the one holding its centre; squares without faces are dropped.
    void SplitIntoTiles(uint32_t across);
    const std::vector<MESHTILE>& Tiles() const { return tiles; }

private:
    // False when the device cannot make them.
    bool MakeDeviceBuffers(GFXDEVICE& device);
    bool MakeTiledIndexBuffer(GFXDEVICE& device);
    void DrawTilesInView(GFXDEVICE& device, uint32_t subset);

    uint32_t vertexCount;
    uint32_t indexCount;
    // Emptied once the device buffers hold them.
    std::vector<VERTEX_NORMAL_UV> vertices;
    std::vector<uint16_t> indices;
    std::vector<MESHSUBSET> subsets;
    std::unique_ptr<GFXVERTEXBUFFER> vertexBuffer;
    std::unique_ptr<GFXINDEXBUFFER> indexBuffer;
    std::vector<MESHTILE> tiles;
    // Emptied once its device buffer holds it.
    std::vector<uint16_t> tiledIndices;
    std::unique_ptr<GFXINDEXBUFFER> tiledIndexBuffer;
};

// Reads a .x file into a mesh and its material list, one material a subset.
// A file without materials yields an empty list and one subset. Null when the
// file cannot be read, holds no triangles or needs more than 16-bit indices;
// the reason is then written to `error`.
std::unique_ptr<GFXMESH> LoadMeshFromX(const char* path, std::vector<MESHMATERIAL>& materials, char* error,
                                       size_t errorSize);
