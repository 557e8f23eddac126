#include "scene/object3d.h"

// The rigid-body binding arrives with the physics layer; until then a 3D
// object keeps its pose in its own fields.

OBJLIST<CGAMEOBJECT> g_3DObjects;

C3DOBJECT::C3DOBJECT()
{
    AppendName("C3DOBJECT");
    flags |= OBJ_VIEW_CULL | OBJ_HAS_POSITION;
    g_3DObjects.push_back(this);
}

C3DOBJECT::~C3DOBJECT() { g_3DObjects.remove(this); }
void C3DOBJECT::Tick(float) {}
void C3DOBJECT::Draw() {}
void C3DOBJECT::SetPropertyVector(const char*, float, float, float) {}
VECTOR C3DOBJECT::GetPropertyVector(const char*) { return {}; }
void C3DOBJECT::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }
void C3DOBJECT::SetPosition(float x, float y, float z) { position = {x, y, z}; }
void C3DOBJECT::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }
void C3DOBJECT::SetRotation(float, float, float) {}
void C3DOBJECT::SetQuaternion(float x, float y, float z, float w) { rotation = {x, y, z, w}; }
void C3DOBJECT::Rotate(float, float, float) {}
void C3DOBJECT::SetScaleVector(VECTOR s) { SetScale(s.x, s.y, s.z); }
void C3DOBJECT::SetScale(float x, float y, float z) { scale = {x, y, z}; }
void C3DOBJECT::SetReserved(int32_t value) { reserved = value; }
void C3DOBJECT::ComputeBounds() {}
void C3DOBJECT::CreateBody(int, float, bool, bool) {}
void C3DOBJECT::DestroyGeom() {}
void C3DOBJECT::CreateBoxGeom(float, float, float) {}
void C3DOBJECT::CreateCylinderGeom(float, float) {}
void C3DOBJECT::CreatePlaneGeom(float lx, float ly, float lz) { CreateBoxGeom(lx, ly, lz); }
void C3DOBJECT::CreateSphereGeom(float) {}
void C3DOBJECT::CreateTriMeshGeom() {}
void C3DOBJECT::SetCollisionBits(uint32_t, uint32_t) {}
void C3DOBJECT::DisableGravity() {}
void C3DOBJECT::EnableGravity() {}
void C3DOBJECT::DisableGeom() {}
void C3DOBJECT::EnableGeom() {}
void C3DOBJECT::DisableBody() {}
void C3DOBJECT::EnableBody() {}
void C3DOBJECT::SyncFromBody() {}
