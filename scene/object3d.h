// SPDX-License-Identifier: GPL-3.0-or-later
// A scene object with a place in the 3D world, optionally bound to a
// collision geometry and a rigid body of the physics world.
#pragma once

#include <ode/ode.h>

#include "math/transform.h"
#include "scene/gameobject.h"

constexpr int SHAPE_NONE = 0;
constexpr int SHAPE_BOX = 1;
constexpr int SHAPE_CYLINDER = 2;
constexpr int SHAPE_PLANE = 3;
constexpr int SHAPE_SPHERE = 4;
constexpr int SHAPE_TRIMESH = 5;

class C3DOBJECT : public CGAMEOBJECT {
public:
    C3DOBJECT();
    ~C3DOBJECT() override;
    void Tick(float stepSeconds) override;
    void Draw() override;

    virtual void SetPropertyVector(const char* key, float x, float y, float z);
    virtual VECTOR GetPropertyVector(const char* key);
    virtual void SetPositionVector(VECTOR position);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotationVector(VECTOR angles);
    virtual void SetRotation(float x, float y, float z);
    virtual void SetQuaternion(float x, float y, float z, float w);
    virtual void Rotate(float x, float y, float z);
    virtual void SetScaleVector(VECTOR scale);
    virtual void SetScale(float x, float y, float z);
    virtual void SetReserved(int32_t value);
    virtual void ComputeBounds();
    virtual void CreateBody(int kind, float mass, bool withGeom, bool isStatic);
    virtual void DestroyGeom();
    virtual void CreateBoxGeom(float lx, float ly, float lz);
    virtual void CreateCylinderGeom(float radius, float length);
    virtual void CreatePlaneGeom(float lx, float ly, float lz);
    virtual void CreateSphereGeom(float radius);
    virtual void CreateTriMeshGeom();
    virtual void SetCollisionBits(uint32_t category, uint32_t collide);
    virtual void DisableGravity();
    virtual void EnableGravity();
    virtual void DisableGeom();
    virtual void EnableGeom();
    virtual void DisableBody();
    virtual void EnableBody();
    virtual void SyncFromBody();

    int32_t shapeKind = 0;
    int32_t reserved = 0;
    float radius = 0;
    float alpha = 1.0f;
    VECTOR boundsMin{};
    VECTOR boundsMax{};
    VECTOR position{};
    VECTOR scale{1, 1, 1};
    QUATERNION rotation{};
    MATRIX world;
    dBodyID body = nullptr;
    dGeomID geom = nullptr;

protected:
    // Takes a geometry just made in the world's space: attaches it to the
    // body, if any, and points its user data at this object.
    void AdoptGeom(dGeomID created);

private:
    // Hands `rotation` to the body, or to a body-less geometry.
    void PushRotation();
    // boundsMax - boundsMin.
    VECTOR Extents() const;
    void CreateShapeGeom(int kind);
    // A body with the mass of the shape, carrying the geometry, ticked every step.
    void CreateRigidBody(int kind, float mass);
};

extern OBJLIST<CGAMEOBJECT> g_3DObjects;

// The renderer's states for a flat shape seen from both sides (sprites,
// planes and beams): no culling; blended, without writing depth, when the
// object is see-through or flagged blended. Needs a renderer.
void ApplyFlatShapeStates(const C3DOBJECT& object);
