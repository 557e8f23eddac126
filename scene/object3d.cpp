// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/object3d.h"

#include <cstdio>
#include <cstdlib>

#include "physics/physicsworld.h"
#include "platform/gfx.h"
#include "render/renderer.h"

// Keeps a scene object's position, rotation and scale, and ties them to an optional ODE body and
// collision geometry. SetPosition, SetRotation and Rotate push the new placement to the body, or
// to the geometry when there is no body; Tick reads it back from the body, and Draw turns it into
// the world matrix. CreateBody takes its shape sizes from the bounds and radius, so these must be
// set before it is called.
OBJLIST<CGAMEOBJECT> g_3DObjects;

namespace {

// Euler angles in degrees, (x, y, z) = (pitch, yaw, roll).
QUATERNION EulerQuaternion(float x, float y, float z)
{
    return QuaternionRotationYawPitchRoll(y * DEG_TO_RAD, x * DEG_TO_RAD, z * DEG_TO_RAD);
}

// ODE keeps quaternions as w, x, y, z; the scene keeps x, y, z, w.
void ToOde(QUATERNION q, dQuaternion out)
{
    out[0] = q.w;
    out[1] = q.x;
    out[2] = q.y;
    out[3] = q.z;
}

// Reads up to three comma-separated numbers; components that do not parse
// stay 0.
VECTOR ParseVector(const char* text)
{
    float values[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        float value = std::strtof(text, &end);
        // Parsing stops at the first gap: "1,,3" gives (1, 0, 0) and "1,2" gives (1, 2, 0).
        // Testing for the comma before stepping over it keeps `text` from passing the end of the
        // string.
        if (end == text)
            break;
        values[i] = value;
        if (*end != ',')
            break;
        text = end + 1;
    }
    return {values[0], values[1], values[2]};
}

}  // namespace

C3DOBJECT::C3DOBJECT()
{
    AppendName("C3DOBJECT");
    flags |= OBJ_VIEW_CULL | OBJ_HAS_POSITION;
    g_3DObjects.push_back(this);
}

C3DOBJECT::~C3DOBJECT()
{
    // A derived class with more to free must do so in its own destructor, as C3DMESH does; its
    // DestroyGeom override can no longer be reached from here.
    if (geom)
        dGeomDestroy(geom);
    if (body)
        dBodyDestroy(body);
    g_3DObjects.remove(this);
}

void C3DOBJECT::Tick(float) { SyncFromBody(); }

void ApplyFlatShapeStates(const C3DOBJECT& object)
{
    bool blended = object.alpha < 1.0f || (object.flags & OBJ_BLENDED);
    g_Renderer->SetCulling(false);
    g_Renderer->SetAlphaBlend(blended);
    g_Renderer->SetZWrite(!blended);
}

void C3DOBJECT::Draw()
{
    world = MatrixTransformation(scale, rotation, position);
    if (GFXDEVICE* device = RendererDevice())
        device->SetTransform(TRANSFORM_WORLD, world);
}

void C3DOBJECT::SetPropertyVector(const char* key, float x, float y, float z)
{
    // Written in the form ParseVector reads: (1, 2.5, 0) becomes "1.000000,2.500000,0.000000".
    char text[PROPERTY_VALUE_SIZE];
    std::snprintf(text, sizeof text, "%f,%f,%f", double(x), double(y), double(z));
    SetProperty(key, text);
}

VECTOR C3DOBJECT::GetPropertyVector(const char* key)
{
    const char* value = GetProperty(key);
    // A missing property gives the same result as a stored zero vector.
    return value ? ParseVector(value) : VECTOR{};
}

void C3DOBJECT::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }

void C3DOBJECT::SetPosition(float x, float y, float z)
{
    // A geometry attached to a body shares the body's placement, so it needs setting by itself
    // only when there is no body.
    if (body)
        dBodySetPosition(body, x, y, z);
    else if (geom)
        dGeomSetPosition(geom, x, y, z);
    position = {x, y, z};
}

void C3DOBJECT::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }

void C3DOBJECT::SetRotation(float x, float y, float z)
{
    rotation = EulerQuaternion(x, y, z);
    PushRotation();
}

void C3DOBJECT::SetQuaternion(float x, float y, float z, float w) { rotation = {x, y, z, w}; }

void C3DOBJECT::Rotate(float x, float y, float z)
{
    rotation = QuaternionMultiply(rotation, EulerQuaternion(x, y, z));
    PushRotation();
}

void C3DOBJECT::SetScaleVector(VECTOR s) { SetScale(s.x, s.y, s.z); }
// Shows at the next Draw; bounds and collision shapes keep their old size until they are made
// anew.
void C3DOBJECT::SetScale(float x, float y, float z) { scale = {x, y, z}; }
void C3DOBJECT::SetReserved(int32_t value) { reserved = value; }
void C3DOBJECT::ComputeBounds() {}

// Always removes the old geometry and body first, so SHAPE_NONE, or any kind out of range, just
// clears them. A static object gets a geometry without a body. ODE starts new bodies and
// geometries at the origin and the current placement is not passed on, so set position and
// rotation after this call.
void C3DOBJECT::CreateBody(int kind, float mass, bool withGeom, bool isStatic)
{
    DestroyGeom();
    if (body) {
        dBodyDestroy(body);
        body = nullptr;
    }
    shapeKind = SHAPE_NONE;
    if (kind <= SHAPE_NONE || kind > SHAPE_TRIMESH || !g_Physics)
        return;
    // The geometry comes before the body so that CreateRigidBody can attach it.
    if (withGeom)
        CreateShapeGeom(kind);
    if (!isStatic)
        CreateRigidBody(kind, mass);
    if (withGeom)
        SetSolid(true);
    shapeKind = kind;
}

void C3DOBJECT::DestroyGeom()
{
    if (!geom)
        return;
    dGeomDestroy(geom);
    geom = nullptr;
}

void C3DOBJECT::CreateBoxGeom(float lx, float ly, float lz)
{
    DestroyGeom();
    if (g_Physics)
        AdoptGeom(dCreateBox(g_Physics->space, lx, ly, lz));
}

void C3DOBJECT::CreateCylinderGeom(float radius, float length)
{
    DestroyGeom();
    if (g_Physics)
        AdoptGeom(dCreateCCylinder(g_Physics->space, radius, length));
}

// A box rather than ODE's own plane, which is infinite and cannot be attached to a body.
void C3DOBJECT::CreatePlaneGeom(float lx, float ly, float lz) { CreateBoxGeom(lx, ly, lz); }

void C3DOBJECT::CreateSphereGeom(float sphereRadius)
{
    DestroyGeom();
    if (g_Physics)
        AdoptGeom(dCreateSphere(g_Physics->space, sphereRadius));
}

// There are no triangles at this level, so SHAPE_TRIMESH gives a geometry only in a class that
// overrides this.
void C3DOBJECT::CreateTriMeshGeom() {}

// ODE considers a pair when either one's category shares a bit with the other's collide mask. The
// bits live in the geometry alone: they must be set again after it is recreated.
void C3DOBJECT::SetCollisionBits(uint32_t category, uint32_t collide)
{
    if (!geom)
        return;
    dGeomSetCategoryBits(geom, category);
    dGeomSetCollideBits(geom, collide);
}

void C3DOBJECT::DisableGravity()
{
    if (body)
        dBodySetGravityMode(body, 0);
}

void C3DOBJECT::EnableGravity()
{
    if (body)
        dBodySetGravityMode(body, 1);
}

void C3DOBJECT::DisableGeom()
{
    if (geom)
        dGeomDisable(geom);
}

void C3DOBJECT::EnableGeom()
{
    if (geom)
        dGeomEnable(geom);
}

void C3DOBJECT::DisableBody()
{
    if (body)
        dBodyDisable(body);
}

// dBodyEnable also restarts the idle counters of auto-disable.
void C3DOBJECT::EnableBody()
{
    if (body)
        dBodyEnable(body);
}

void C3DOBJECT::SyncFromBody()
{
    if (!body)
        return;
    const dReal* p = dBodyGetPosition(body);
    const dReal* q = dBodyGetQuaternion(body);
    // Scale is left alone, as ODE has none. The quaternion is reordered the opposite way to ToOde:
    // ODE's identity (1, 0, 0, 0) becomes (0, 0, 0, 1).
    position = {float(p[0]), float(p[1]), float(p[2])};
    rotation = {float(q[1]), float(q[2]), float(q[3]), float(q[0])};
}

void C3DOBJECT::PushRotation()
{
    dQuaternion q;
    ToOde(rotation, q);
    if (body)
        dBodySetQuaternion(body, q);
    else if (geom)
        dGeomSetQuaternion(geom, q);
}

VECTOR C3DOBJECT::Extents() const { return boundsMax - boundsMin; }

void C3DOBJECT::CreateShapeGeom(int kind)
{
    // Bounds from (-1, 0, -2) to (1, 3, 2) give a box of 2 by 3 by 4.
    VECTOR size = Extents();
    switch (kind) {
    case SHAPE_BOX: CreateBoxGeom(size.x, size.y, size.z); break;
    case SHAPE_CYLINDER: CreateCylinderGeom(size.x, size.y); break;
    case SHAPE_PLANE: CreatePlaneGeom(size.x, 1.0f, size.z); break;
    case SHAPE_SPHERE: CreateSphereGeom(radius); break;
    case SHAPE_TRIMESH: CreateTriMeshGeom(); break;
    }
}

void C3DOBJECT::CreateRigidBody(int kind, float mass)
{
    VECTOR size = Extents();
    dMass massRecord;
    dMassSetZero(&massRecord);
    // The Total functions take the mass itself, not a density. A triangle mesh gets the inertia of
    // its bounding box.
    switch (kind) {
    case SHAPE_BOX:
    case SHAPE_TRIMESH: dMassSetBoxTotal(&massRecord, mass, size.x, size.y, size.z); break;
    // Along y, although the capped-cylinder geometry lies along its local z.
    case SHAPE_CYLINDER: dMassSetCylinderTotal(&massRecord, mass, 2, size.x, size.y); break;
    case SHAPE_PLANE: dMassSetBoxTotal(&massRecord, mass, size.x, 1.0, size.z); break;
    case SHAPE_SPHERE: dMassSetSphereTotal(&massRecord, mass, radius); break;
    }
    body = dBodyCreate(g_Physics->worldHandle);
    // Bounds that were never set (a mesh that failed to load) give a mass
    // without inertia, which ODE aborts on; such a body keeps ODE's unit mass.
    if (dMassCheck(&massRecord))
        dBodySetMass(body, &massRecord);
    if (geom)
        dGeomSetBody(geom, body);
    dBodySetData(body, this);
    SetUpdating(true);
}

void C3DOBJECT::AdoptGeom(dGeomID created)
{
    geom = created;
    // During CreateBody `body` is still null here, which leaves the geometry unattached until
    // CreateRigidBody; a geometry replaced later joins the existing body at once.
    dGeomSetBody(geom, body);
    dGeomSetData(geom, this);
}
