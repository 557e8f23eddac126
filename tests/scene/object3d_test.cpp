// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/object3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/application.h"
#include "physics/physicsworld.h"
#include "scene/passes.h"

namespace {

// The sine and cosine of 45 degrees. A quaternion holds half the angle, so a turn of 90 degrees
// about one axis has H in that axis and H in w.
constexpr float H = 0.70710678f;
constexpr float EPS = 1e-5f;

// Gives each test its own physics world, in which the bodies and geometries of its objects are
// made. Tests may leave objects behind, as TearDown deletes them all.
class Object3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        physics = new CPHYSICSWORLD();
        physics->SetGravity(0, -20, 0);
    }

    void TearDown() override
    {
        // Objects go before the world: deleting one also removes its geometry and body, which
        // needs the world they were made in to be still there.
        DeleteAllObjects();
        delete physics;
    }

    CPHYSICSWORLD* physics = nullptr;
};

// The bounds lie evenly about the origin, so a size of 10 gives -5..5 on each axis. They are set
// directly because a plain object loads no mesh, and CreateBody takes the shape's size from them.
C3DOBJECT* MakeObject(VECTOR size, float radius = 0)
{
    C3DOBJECT* object = new C3DOBJECT();
    object->boundsMin = size * -0.5f;
    object->boundsMax = size * 0.5f;
    object->radius = radius;
    return object;
}

// Compares component by component, so the sign counts: q and -q are the same rotation, but only
// one of them passes.
void ExpectQuaternion(QUATERNION q, float x, float y, float z, float w)
{
    EXPECT_NEAR(q.x, x, EPS);
    EXPECT_NEAR(q.y, y, EPS);
    EXPECT_NEAR(q.z, z, EPS);
    EXPECT_NEAR(q.w, w, EPS);
}

// ODE order is w, x, y, z.
QUATERNION FromOde(const dReal* q) { return {float(q[1]), float(q[2]), float(q[3]), float(q[0])}; }

// Asks the geometry itself, which also works for a static collider that has no body to ask.
QUATERNION GeomQuaternion(dGeomID geom)
{
    dQuaternion q;
    dGeomGetQuaternion(geom, q);
    return FromOde(q);
}

void ExpectMatrix(const MATRIX& a, const MATRIX& b)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a.m[i][j], b.m[i][j], EPS) << i << "," << j;
}

// The flags are compared as a whole, so an additional default flag fails too. The constructor puts
// the object in the global list and the destructor takes it out.
TEST_F(Object3D, StartsAsAViewCulledPositionedObject)
{
    C3DOBJECT* object = new C3DOBJECT();
    EXPECT_EQ(object->flags, OBJ_VIEW_CULL | OBJ_HAS_POSITION);
    EXPECT_EQ(g_3DObjects.back(), object);
    EXPECT_EQ(object->scale, (VECTOR{1, 1, 1}));
    ExpectQuaternion(object->rotation, 0, 0, 0, 1);
    EXPECT_EQ(object->alpha, 1.0f);
    delete object;
    EXPECT_TRUE(g_3DObjects.empty());
}

// The same yaw goes to an object with a body and to one without. It gives x, y, z, w = 0, H, 0, H,
// which ODE holds as H, 0, H, 0, so a missed reordering shows at once.
TEST_F(Object3D, YawOfNinetyDegreesReachesTheBodyInOdeOrder)
{
    C3DOBJECT* moving = MakeObject({10, 10, 10});
    moving->CreateBody(SHAPE_BOX, 100, true, false);
    C3DOBJECT* fixed = MakeObject({10, 10, 10});
    fixed->CreateBody(SHAPE_BOX, 100, true, true);
    for (C3DOBJECT* object : {moving, fixed})
        object->SetRotation(0, 90, 0);

    ExpectQuaternion(moving->rotation, 0, H, 0, H);
    const dReal* q = dBodyGetQuaternion(moving->body);
    EXPECT_NEAR(q[0], H, EPS);
    EXPECT_NEAR(q[1], 0, EPS);
    EXPECT_NEAR(q[2], H, EPS);
    EXPECT_NEAR(q[3], 0, EPS);
    // A body-less collider turns its geometry instead.
    ExpectQuaternion(GeomQuaternion(fixed->geom), 0, H, 0, H);
    // The yaw turns the local x axis to -z in these left-handed axes.
    VECTOR x = Vec3TransformNormal({1, 0, 0}, MatrixRotationQuaternion(moving->rotation));
    EXPECT_NEAR(x.z, -1, EPS);
}

// Two turns of 45 degrees about one axis add up to 90 but say nothing about order, so the second
// half uses two different axes.
TEST_F(Object3D, RotateComposesTheCurrentRotationFirst)
{
    C3DOBJECT* object = MakeObject({10, 10, 10});
    object->CreateBody(SHAPE_BOX, 100, true, false);
    object->Rotate(0, 45, 0);
    object->Rotate(0, 45, 0);
    ExpectQuaternion(object->rotation, 0, H, 0, H);
    ExpectQuaternion(FromOde(dBodyGetQuaternion(object->body)), 0, H, 0, H);

    // With rotations that do not commute: the matrix of the result is the
    // matrix of the old rotation times that of the new one.
    object->SetRotation(90, 0, 0);
    object->Rotate(0, 0, 90);
    // Vectors are multiplied from the left, so the left matrix acts first: 90 degrees of pitch,
    // then 90 of roll. Comparing matrices also avoids the question of the quaternion's sign.
    MATRIX expected = MatrixMultiply(MatrixRotationYawPitchRoll(0, 90 * DEG_TO_RAD, 0),
                                     MatrixRotationYawPitchRoll(0, 0, 90 * DEG_TO_RAD));
    ExpectMatrix(MatrixRotationQuaternion(object->rotation), expected);
}

// The sphere needs only the radius, so no bounds are set. The links are checked both ways, since
// physics code gets from a geometry or body back to its object through the data pointer.
TEST_F(Object3D, SphereBodyOfRadiusTenAndMassTwentyFive)
{
    C3DOBJECT* object = new C3DOBJECT();
    object->radius = 10;
    object->SetPosition(5, 6, 7);
    object->CreateBody(SHAPE_SPHERE, 25.0f, true, false);

    ASSERT_NE(object->geom, nullptr);
    ASSERT_NE(object->body, nullptr);
    EXPECT_EQ(dGeomGetClass(object->geom), dSphereClass);
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(object->geom), 10);
    dMass mass;
    dBodyGetMass(object->body, &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 25);
    EXPECT_EQ(dGeomGetBody(object->geom), object->body);
    EXPECT_EQ(dGeomGetData(object->geom), object);
    EXPECT_EQ(dBodyGetData(object->body), object);
    EXPECT_EQ(dGeomGetSpace(object->geom), physics->space);
    EXPECT_TRUE(object->flags & OBJ_SOLID);
    EXPECT_TRUE(object->flags & OBJ_UPDATING);
    EXPECT_EQ(object->shapeKind, SHAPE_SPHERE);
    // The new body sits at the origin until placed.
    const dReal* p = dBodyGetPosition(object->body);
    // The position of 5, 6, 7 was set before the body existed and is not carried over; if it were,
    // the sum would be 18.
    EXPECT_EQ(p[0] + p[1] + p[2], 0);
}

struct SHAPECASE {
    int kind;
    int geomClass;
    VECTOR geomSize;  // box sides, or capsule radius and length
};

// All three kinds start from bounds of 4 by 6 by 8. The cylinder becomes a capsule with radius 4
// from x and length 6 from y. The plane becomes a box 1 high that ignores the 6.
TEST_F(Object3D, EveryShapeKindGetsItsGeometryAndMass)
{
    const SHAPECASE cases[] = {
        {SHAPE_BOX, dBoxClass, {4, 6, 8}},
        {SHAPE_CYLINDER, dCapsuleClass, {4, 6, 0}},
        {SHAPE_PLANE, dBoxClass, {4, 1, 8}},
    };
    for (const SHAPECASE& c : cases) {
        SCOPED_TRACE(c.kind);
        C3DOBJECT* object = MakeObject({4, 6, 8});
        object->CreateBody(c.kind, 50, true, false);
        ASSERT_NE(object->geom, nullptr);
        EXPECT_EQ(dGeomGetClass(object->geom), c.geomClass);
        // The size has to be read with the call for its class, as ODE's getters each accept only
        // their own kind of geometry.
        if (c.geomClass == dBoxClass) {
            dVector3 sides;
            dGeomBoxGetLengths(object->geom, sides);
            EXPECT_EQ((VECTOR{float(sides[0]), float(sides[1]), float(sides[2])}), c.geomSize);
        } else {
            dReal radius, length;
            dGeomCapsuleGetParams(object->geom, &radius, &length);
            EXPECT_EQ(radius, c.geomSize.x);
            EXPECT_EQ(length, c.geomSize.y);
        }
        dMass mass;
        dBodyGetMass(object->body, &mass);
        EXPECT_DOUBLE_EQ(mass.mass, 50);
        EXPECT_EQ(object->shapeKind, c.kind);
        delete object;
    }
}

TEST_F(Object3D, StaticColliderAndNoneKind)
{
    // Later counts are compared with this one, so the test does not depend on the world starting
    // out empty.
    int geomsBefore = dSpaceGetNumGeoms(physics->space);
    C3DOBJECT* object = MakeObject({4, 6, 8});
    object->CreateBody(SHAPE_BOX, 50, true, true);
    EXPECT_NE(object->geom, nullptr);
    EXPECT_EQ(object->body, nullptr);
    EXPECT_EQ(dGeomGetBody(object->geom), nullptr);
    EXPECT_TRUE(object->flags & OBJ_SOLID);
    // A static collider has no simulated pose to fetch, so it is solid but not marked for
    // updating.
    EXPECT_FALSE(object->flags & OBJ_UPDATING);
    object->SetPosition(1, 2, 3);
    const dReal* p = dGeomGetPosition(object->geom);
    EXPECT_EQ((VECTOR{float(p[0]), float(p[1]), float(p[2])}), (VECTOR{1, 2, 3}));

    // A rigid body again, then nothing at all.
    object->CreateBody(SHAPE_BOX, 50, true, false);
    // One more than at the start and not two: creating a body again first removes the geometry of
    // the one before.
    EXPECT_EQ(dSpaceGetNumGeoms(physics->space), geomsBefore + 1);
    object->CreateBody(SHAPE_NONE, 50, true, false);
    EXPECT_EQ(object->geom, nullptr);
    EXPECT_EQ(object->body, nullptr);
    EXPECT_EQ(object->shapeKind, SHAPE_NONE);
    EXPECT_EQ(dSpaceGetNumGeoms(physics->space), geomsBefore);

    // Unset bounds give a box without inertia: the body keeps a usable mass.
    C3DOBJECT* unsized = new C3DOBJECT();
    unsized->CreateBody(SHAPE_BOX, 250, true, false);
    EXPECT_NE(unsized->body, nullptr);
    delete unsized;
    EXPECT_EQ(dSpaceGetNumGeoms(physics->space), geomsBefore);
}

// Separates the writes that reach the simulation from those that stay in the object. Once there is
// a body, its pose wins at the next update pass.
TEST_F(Object3D, PoseWritesFollowTheOwner)
{
    C3DOBJECT* visual = new C3DOBJECT();
    visual->SetPosition(1, 2, 3);
    EXPECT_EQ(visual->position, (VECTOR{1, 2, 3}));
    visual->Tick(STEP_SECONDS);  // nothing to pull from
    EXPECT_EQ(visual->position, (VECTOR{1, 2, 3}));

    C3DOBJECT* object = MakeObject({10, 10, 10});
    object->CreateBody(SHAPE_BOX, 100, true, false);
    object->SetPosition(1, 2, 3);
    const dReal* p = dBodyGetPosition(object->body);
    EXPECT_EQ((VECTOR{float(p[0]), float(p[1]), float(p[2])}), (VECTOR{1, 2, 3}));

    // Orientation and scale written directly never reach the simulation.
    object->SetQuaternion(0, H, 0, H);
    object->SetScale(2, 3, 4);
    // The body still has no rotation and the box still has sides of 10, not 20, although the
    // object itself now holds a yaw and a scale.
    ExpectQuaternion(FromOde(dBodyGetQuaternion(object->body)), 0, 0, 0, 1);
    dVector3 sides;
    dGeomBoxGetLengths(object->geom, sides);
    EXPECT_EQ(sides[0], 10);

    // After a step and the update pass the object shows the simulated pose.
    physics->StepWorld(STEP_SECONDS);
    // Stepping moves only the body; this pass copies its pose to the object. Gravity has pulled it
    // below 2 by then, and the yaw written directly is replaced by the body's own rotation.
    TickPass(STEP_SECONDS);
    EXPECT_LT(object->position.y, 2);
    EXPECT_FLOAT_EQ(object->position.y, float(dBodyGetPosition(object->body)[1]));
    ExpectQuaternion(object->rotation, 0, 0, 0, 1);
}

TEST_F(Object3D, SwitchesReachTheBodyAndGeometry)
{
    C3DOBJECT* object = MakeObject({10, 10, 10});
    object->CreateBody(SHAPE_BOX, 100, true, false);
    // The second mask has every bit except 3, 4 and 5. The category 0x8 is bit 3, so the object's
    // own category is among those left out.
    object->SetCollisionBits(0x8, 0xFFFFFFC7);
    EXPECT_EQ(dGeomGetCategoryBits(object->geom), 0x8u);
    EXPECT_EQ(dGeomGetCollideBits(object->geom), 0xFFFFFFC7u);
    object->DisableGravity();
    EXPECT_FALSE(dBodyGetGravityMode(object->body));
    object->EnableGravity();
    EXPECT_TRUE(dBodyGetGravityMode(object->body));
    object->DisableGeom();
    EXPECT_FALSE(dGeomIsEnabled(object->geom));
    object->EnableGeom();
    EXPECT_TRUE(dGeomIsEnabled(object->geom));
    object->DisableBody();
    EXPECT_FALSE(dBodyIsEnabled(object->body));
    object->EnableBody();
    EXPECT_TRUE(dBodyIsEnabled(object->body));

    // Without a body or geometry every switch does nothing.
    C3DOBJECT* visual = new C3DOBJECT();
    visual->SetCollisionBits(0, 0);
    visual->DisableGravity();
    visual->DisableGeom();
    visual->DisableBody();
    visual->EnableBody();
    visual->SyncFromBody();
    // None of the switches may create a body or geometry as a side effect.
    EXPECT_EQ(visual->body, nullptr);
}

// Vectors are stored as text with six decimals and commas between, so the values are chosen to
// survive that exactly. A missing property reads as zeros.
TEST_F(Object3D, VectorPropertiesRoundTrip)
{
    C3DOBJECT* object = new C3DOBJECT();
    object->SetPropertyVector("SPOT", 1.5f, -2, 3e6f);
    EXPECT_STREQ(object->GetProperty("SPOT"), "1.500000,-2.000000,3000000.000000");
    EXPECT_EQ(object->GetPropertyVector("SPOT"), (VECTOR{1.5f, -2, 3e6f}));
    EXPECT_EQ(object->GetPropertyVector("ABSENT"), (VECTOR{}));
    // What does not parse reads 0.
    object->SetProperty("PART", "4,abc,6");
    // Reading stops at the first part that is not a number, so z is 0 as well and not the 6 that
    // follows.
    EXPECT_EQ(object->GetPropertyVector("PART"), (VECTOR{4, 0, 0}));
    object->SetProperty("TEXT", "none");
    EXPECT_EQ(object->GetPropertyVector("TEXT"), (VECTOR{}));
}

// Each wrong order would give another point. Here (1, 0, 0) is scaled to (2, 0, 0), turned to (0,
// 0, -2) and moved by (1, 2, 3) to (1, 2, 1).
TEST_F(Object3D, DrawBuildsScaleThenRotationThenTranslation)
{
    C3DOBJECT* object = new C3DOBJECT();
    object->SetScale(2, 2, 2);
    object->SetRotation(0, 90, 0);
    object->SetPosition(1, 2, 3);
    // The world matrix is read only after this call, since drawing is what builds it from scale,
    // rotation and position.
    object->Draw();
    VECTOR p = Vec3TransformPoint({1, 0, 0}, object->world);
    EXPECT_NEAR(p.x, 1, EPS);
    EXPECT_NEAR(p.y, 2, EPS);
    EXPECT_NEAR(p.z, 1, EPS);
}

}  // namespace
