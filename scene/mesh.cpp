#include "scene/mesh.h"

// Mesh loading arrives with the drawn scene classes; until then a mesh object
// has no mesh and draws and collides as nothing.

OBJLIST<CGAMEOBJECT> g_Meshes;

C3DMESH::C3DMESH()
{
    AppendName("C3DMESH");
    g_Meshes.push_back(this);
}

C3DMESH::~C3DMESH() { g_Meshes.remove(this); }

void C3DMESH::SetFile(const char* path)
{
    SetProperty("FILE", path);
    Load(path);
}

void C3DMESH::Draw() { C3DOBJECT::Draw(); }
void C3DMESH::ComputeBounds() {}
void C3DMESH::DestroyGeom() { C3DOBJECT::DestroyGeom(); }
void C3DMESH::CreateTriMeshGeom() {}
void C3DMESH::Load(const char*) { ComputeBounds(); }
