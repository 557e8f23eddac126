// SPDX-License-Identifier: GPL-3.0-or-later
// Mesh objects drawn from DirectX .x files, through a reference-counted cache
// shared by every object showing the same file.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <vector>

#include "platform/gfx.h"
#include "platform/gfx_mesh.h"
#include "scene/object3d.h"

constexpr int MESH_PATH_SIZE = 96;

// One loaded mesh file and what its users share.
struct MeshCacheEntry {
    // The path given to Load, upper-cased.
    char path[MESH_PATH_SIZE] = {};
    std::unique_ptr<GFXMESH> mesh;
    std::vector<MaterialRecord> materials;
    // The textures themselves belong to the renderer's texture cache.
    std::vector<TEXTURE*> textures;
    uint32_t materialCount = 0;
    // The C3DMESH objects using the entry.
    int32_t refCount = 0;
};

class C3DMESH : public C3DOBJECT {
public:
    C3DMESH();
    ~C3DMESH() override;
    void SetFile(const char* path) override;
    void Draw() override;
    void ComputeBounds() override;
    void DestroyGeom() override;
    void CreateTriMeshGeom() override;
    // A file that cannot be loaded leaves the object without a mesh: it then
    // draws and collides as nothing and its bounds stay as they were.
    virtual void Load(const char* path);

    // Opaque subsets first, then, blended and without depth writes, the
    // subsets whose material or object alpha is below 1.
    void DrawSubsets();

    float* collisionVertices = nullptr;
    int32_t* collisionIndices = nullptr;
    uint32_t materialCount = 0;
    MaterialRecord* materials = nullptr;
    TEXTURE** textures = nullptr;
    GFXMESH* mesh = nullptr;

private:
    // The smaller of the subset's diffuse alpha and the object's.
    float SubsetAlpha(uint32_t subset) const;
    void DrawSubset(GFXDEVICE& device, uint32_t subset, bool translucent);
    void FreeCollisionCopies();
};

extern OBJLIST<CGAMEOBJECT> g_Meshes;
// In load order.
extern std::list<MeshCacheEntry> g_MeshCache;

// Starts reading a mesh file on a thread of its own, so that the read goes
// on while the caller waits for something else. The file's first Load takes
// what was read, waiting for the read if it is not done. The thread only
// reads the file: the load makes the materials, textures and device buffers.
void PrereadMesh(const char* path);
// Ends the reads no load took, waiting for those still running, and frees
// what they read: once start-up is over, nothing will take them.
void DropMeshPrereads();
// Fills a new entry's materials and textures from the file's material list.
// A specular power below 20 is dropped, and a material without specular
// power has black specular. Textures are looked for in the mesh's own folder,
// whatever folder the file names.
void LoadMaterials(MeshCacheEntry& entry, const char* meshPath, const std::vector<MESHMATERIAL>& list);
// "folder/" + "/" + the texture's file name and extension: "x/hood/hood.x"
// and "textures\sand.tga" give "x/hood//sand.tga".
void MeshTexturePath(const char* meshPath, const char* textureName, char* out, size_t size);
// One user of the mesh's entry has gone.
void ReleaseMesh(GFXMESH* mesh);
// Frees every entry no object uses any more.
void ManageMeshes();
