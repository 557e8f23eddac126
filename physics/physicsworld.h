// SPDX-License-Identifier: GPL-3.0-or-later
// The rigid-body world, its collision pass and ray queries, on ODE.
#pragma once

#include <ode/ode.h>

#include <vector>

#include "math/vector.h"

class CGAMEOBJECT;

// At most this many contact points are made for one pair in one step.
constexpr int MAX_CONTACTS = 8;

class CPHYSICSWORLD {
public:
    CPHYSICSWORLD();
    virtual ~CPHYSICSWORLD();
    virtual void SetGravity(float x, float y, float z);
    // Collision pass, one world step, then the step's contacts are dropped.
    virtual void StepWorld(float stepSeconds);

    // The tractor beam's tether: a ball joint that belongs to no joint
    // group, so it lasts until DestroyJoint. A missing joint does nothing.
    dJointID CreateBallJoint();
    void AttachJoint(dJointID joint, dBodyID first, dBodyID second);
    void SetBallAnchor(dJointID joint, float x, float y, float z);
    void DestroyJoint(dJointID joint);
    // The collision pass meets pairs in the space's order, which every move
    // reshuffles: this puts the geometries in the order given until the next
    // pass, whatever moved before.
    void ResetGeomOrder(const std::vector<dGeomID>& geoms);

    dJointGroupID contactGroup = nullptr;
    dSpaceID space = nullptr;
    dWorldID worldHandle = nullptr;
};

// The result of the last ray that hit.
struct RAYHIT {
    VECTOR position;
    VECTOR normal;
    float distance = 0;
    CGAMEOBJECT* object = nullptr;
};

extern CPHYSICSWORLD* g_Physics;
// The one ray geometry; disabled and masked out so the collision pass never
// sees it.
extern dGeomID g_Ray;
extern RAYHIT RayHit;

// Casts a ray from (px, py, pz) along the unit direction (dx, dy, dz) against
// one geometry. Answers &RayHit on a hit, otherwise null (RayHit unchanged).
RAYHIT* RayCast(dGeomID target, float px, float py, float pz, float dx, float dy, float dz, float length);
