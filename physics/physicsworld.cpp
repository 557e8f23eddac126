// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/physicsworld.h"

#include <cstdarg>

#include "app/application.h"
#include "scene/gameobject.h"

CPHYSICSWORLD* g_Physics = nullptr;
dGeomID g_Ray = nullptr;
RAYHIT RayHit;

namespace {

// The world's constants. ODE's own defaults differ (CFM 1e-10, speed
// thresholds 0.01, auto-disable off), so every one is set explicitly.
constexpr dReal WORLD_ERP = 0.2;
constexpr dReal WORLD_CFM = 1e-5;
constexpr dReal IDLE_SPEED = 0.001;
constexpr int IDLE_STEPS = 10;
constexpr dReal IDLE_TIME = 0;

// The largest finite float: unbounded friction without ODE's dInfinity,
// which is a true infinity in this build.
constexpr dReal CONTACT_FRICTION = 3.4028235e38;

bool MasksMeet(dGeomID g1, dGeomID g2)
{
    return (dGeomGetCategoryBits(g1) & dGeomGetCollideBits(g2)) ||
           (dGeomGetCollideBits(g1) & dGeomGetCategoryBits(g2));
}

VECTOR ToVector(const dReal* v)
{
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Joins the two bodies at one contact point and tells both objects and the
// game about it; the second object sees the normal reversed.
void MakeContact(CGAMEOBJECT* a, CGAMEOBJECT* b, dGeomID g1, dGeomID g2, dContact& contact)
{
    contact.surface.mode = 0;
    contact.surface.mu = CONTACT_FRICTION;
    dJointID joint = dJointCreateContact(g_Physics->worldHandle, g_Physics->contactGroup, &contact);
    dJointAttach(joint, dGeomGetBody(g1), dGeomGetBody(g2));
    VECTOR p = ToVector(contact.geom.pos);
    VECTOR n = ToVector(contact.geom.normal);
    float depth = static_cast<float>(contact.geom.depth);
    a->OnContactPoint(b, p.x, p.y, p.z, n.x, n.y, n.z, depth);
    b->OnContactPoint(a, p.x, p.y, p.z, -n.x, -n.y, -n.z, depth);
    g_App->OnContact(a, b, p, n, depth);
}

// ODE reports a contact set its solver finds degenerate ("LCP internal
// error") as a message and carries on with a usable answer; boxes resting on
// a mesh under unbounded friction meet that now and then. It means nothing to
// a player, so messages are dropped. Errors and debug checks keep ODE's own
// handlers, which stop the program.
void DropMessage(int, const char*, va_list) {}

void NotifyTouch(CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    bool aTracks = (a->flags & OBJ_TRACK_TOUCH) != 0;
    bool bTracks = (b->flags & OBJ_TRACK_TOUCH) != 0;
    if (aTracks)
        a->AddTouch(b);
    if (bTracks)
        b->AddTouch(a);
    if (aTracks || bTracks)
        g_App->OnCollide(a, b);
}

void NearCallback(void*, dGeomID g1, dGeomID g2)
{
    if (!MasksMeet(g1, g2))
        return;
    auto* a = static_cast<CGAMEOBJECT*>(dGeomGetData(g1));
    auto* b = static_cast<CGAMEOBJECT*>(dGeomGetData(g2));
    if (!g_App->CanCollide(a, b))
        return;
    dContact contacts[MAX_CONTACTS];
    int count = dCollide(g1, g2, MAX_CONTACTS, &contacts[0].geom, sizeof(dContact));
    if (count < 1)
        return;
    if ((a->flags & OBJ_SOLID) && (b->flags & OBJ_SOLID))
        for (int i = 0; i < count; ++i)
            MakeContact(a, b, g1, g2, contacts[i]);
    NotifyTouch(a, b);
}

}  // namespace

CPHYSICSWORLD::CPHYSICSWORLD()
{
    g_Physics = this;
    dInitODE2(0);
    dSetMessageHandler(DropMessage);
    worldHandle = dWorldCreate();
    dWorldSetERP(worldHandle, WORLD_ERP);
    dWorldSetCFM(worldHandle, WORLD_CFM);
    dWorldSetAutoDisableLinearThreshold(worldHandle, IDLE_SPEED);
    dWorldSetAutoDisableAngularThreshold(worldHandle, IDLE_SPEED);
    dWorldSetAutoDisableSteps(worldHandle, IDLE_STEPS);
    dWorldSetAutoDisableTime(worldHandle, IDLE_TIME);
    dWorldSetAutoDisableFlag(worldHandle, 1);
    space = dHashSpaceCreate(nullptr);
    contactGroup = dJointGroupCreate(0);
    g_Ray = dCreateRay(space, 0);
    dGeomSetCategoryBits(g_Ray, 0);
    dGeomSetCollideBits(g_Ray, 0);
    dGeomDisable(g_Ray);
}

CPHYSICSWORLD::~CPHYSICSWORLD()
{
    dGeomDestroy(g_Ray);
    g_Ray = nullptr;
    dJointGroupDestroy(contactGroup);
    dSpaceDestroy(space);
    dWorldDestroy(worldHandle);
    dCloseODE();
    dSetMessageHandler(nullptr);
    g_Physics = nullptr;
}

void CPHYSICSWORLD::SetGravity(float x, float y, float z) { dWorldSetGravity(worldHandle, x, y, z); }

void CPHYSICSWORLD::StepWorld(float stepSeconds)
{
    dSpaceCollide(space, nullptr, NearCallback);
    dWorldStep(worldHandle, stepSeconds);
    dJointGroupEmpty(contactGroup);
}

// A geometry moved goes to the front of the space's list, unless it has
// moved since the last pass already. Once the space is clean, moving each
// in place, the last first, leaves them in the order given; all stay
// marked as moved, so nothing else reorders them before the next pass.
void CPHYSICSWORLD::ResetGeomOrder(const std::vector<dGeomID>& geoms)
{
    dSpaceClean(space);
    for (auto geom = geoms.rbegin(); geom != geoms.rend(); ++geom) {
        const dReal* p = dGeomGetPosition(*geom);
        dReal x = p[0], y = p[1], z = p[2];
        dGeomSetPosition(*geom, x, y, z);
    }
}

dJointID CPHYSICSWORLD::CreateBallJoint() { return dJointCreateBall(worldHandle, nullptr); }

void CPHYSICSWORLD::AttachJoint(dJointID joint, dBodyID first, dBodyID second)
{
    if (joint)
        dJointAttach(joint, first, second);
}

void CPHYSICSWORLD::SetBallAnchor(dJointID joint, float x, float y, float z)
{
    if (joint)
        dJointSetBallAnchor(joint, x, y, z);
}

void CPHYSICSWORLD::DestroyJoint(dJointID joint)
{
    if (joint)
        dJointDestroy(joint);
}

RAYHIT* RayCast(dGeomID target, float px, float py, float pz, float dx, float dy, float dz, float length)
{
    // A terrain whose mesh never loaded has no geometry: nothing to hit.
    if (!target || !g_Ray)
        return nullptr;
    dGeomRaySetLength(g_Ray, length);
    dGeomRaySet(g_Ray, px, py, pz, dx, dy, dz);
    dContactGeom contact;
    if (dCollide(g_Ray, target, 1, &contact, sizeof contact) == 0)
        return nullptr;
    RayHit.position = ToVector(contact.pos);
    RayHit.normal = ToVector(contact.normal);
    RayHit.distance = static_cast<float>(contact.depth);
    RayHit.object = static_cast<CGAMEOBJECT*>(dGeomGetData(target));
    return &RayHit;
}
