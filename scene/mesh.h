// Mesh objects drawn from DirectX .x files, through a reference-counted cache
// shared by every object showing the same file.
#pragma once

#include "platform/gfx.h"
#include "scene/object3d.h"

struct TEXTURE;
struct GFXMESH;

class C3DMESH : public C3DOBJECT {
public:
    C3DMESH();
    ~C3DMESH() override;
    void SetFile(const char* path) override;
    void Draw() override;
    void ComputeBounds() override;
    void DestroyGeom() override;
    void CreateTriMeshGeom() override;
    virtual void Load(const char* path);

    float* collisionVertices = nullptr;
    int32_t* collisionIndices = nullptr;
    uint32_t materialCount = 0;
    MaterialRecord* materials = nullptr;
    TEXTURE** textures = nullptr;
    GFXMESH* mesh = nullptr;
};

extern OBJLIST<CGAMEOBJECT> g_Meshes;
