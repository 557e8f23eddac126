// SPDX-License-Identifier: GPL-3.0-or-later
#include "physics/physicsworld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/timing.h"
#include "scene/passes.h"
#include "support/harness.h"
#include "support/scenefixtures.h"

namespace {

// Runs the physics world on real ODE bodies and checks the logged collision callbacks, the joints
// and where bodies end up. Each test gets a new RECORDINGAPP, whose construction brings up the
// world behind g_Physics and whose deletion takes it down with the objects. Step drives one fixed
// step in its required order: objects tick, a touch pass opens, the world steps, the touch pass
// closes. Callbacks land in the global g_Events, which the tests count or index by position, so a
// test that reuses the log must clear it first.
class Physics : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Events.clear();
        app = new RECORDINGAPP();
        // g_Physics exists only once the application is made, so gravity has to be set after it.
        g_Physics->SetGravity(0, -20, 0);
    }

    // The application deletes every object, then the world.
    void TearDown() override
    {
        delete app;
        // The events hold raw pointers to objects that have just been deleted.
        g_Events.clear();
    }

    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            // The tick comes before the world moves, so an object's own update works from the
            // result of the step before.
            TickPass(STEP_SECONDS);
            BeginTouchPass();
            g_Physics->StepWorld(STEP_SECONDS);
            EndTouchPass();
        }
    }

    RECORDINGAPP* app = nullptr;
};

float BodySpeed(dBodyID body)
{
    // Read from ODE itself, so the speed can be held against the world's auto-disable threshold.
    const dReal* v = dBodyGetLinearVel(body);
    return float(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
}

TEST_F(Physics, WorldHasTheSettingsTheGameReliesOnAndTearsDown)
{
    dWorldID world = g_Physics->worldHandle;
    EXPECT_DOUBLE_EQ(dWorldGetERP(world), 0.2);
    EXPECT_DOUBLE_EQ(dWorldGetCFM(world), 1e-5);
    EXPECT_TRUE(dWorldGetAutoDisableFlag(world));
    EXPECT_NEAR(dWorldGetAutoDisableLinearThreshold(world), 0.001, 1e-12);
    EXPECT_NEAR(dWorldGetAutoDisableAngularThreshold(world), 0.001, 1e-12);
    EXPECT_EQ(dWorldGetAutoDisableSteps(world), 10);
    // With a time of 0, the ten idle steps alone decide when a body is put to rest.
    EXPECT_EQ(dWorldGetAutoDisableTime(world), 0);
    EXPECT_EQ(dSpaceGetClass(g_Physics->space), dHashSpaceClass);

    ASSERT_NE(g_Ray, nullptr);
    EXPECT_EQ(dGeomGetClass(g_Ray), dRayClass);
    EXPECT_EQ(dGeomGetSpace(g_Ray), g_Physics->space);
    // The ray shares the world's space, but with no mask bits and disabled it takes no part in the
    // ordinary collision pass. It is for direct tests against one geometry, as RayCast makes.
    EXPECT_EQ(dGeomGetCategoryBits(g_Ray), 0u);
    EXPECT_EQ(dGeomGetCollideBits(g_Ray), 0u);
    EXPECT_FALSE(dGeomIsEnabled(g_Ray));

    delete app;
    // Until the next application is made, TearDown must find null here and not the deleted one.
    app = nullptr;
    EXPECT_EQ(g_Physics, nullptr);
    EXPECT_EQ(g_Ray, nullptr);
    // ODE was closed and can be brought up again by the next world.
    app = new RECORDINGAPP();
    EXPECT_NE(g_Physics, nullptr);
}

struct MASKCASE {
    const char* pair;
    uint32_t categoryA, collideA, categoryB, collideB;
    bool reachesCanCollide;
};

// ODE takes a pair when either object's category meets the other's collide bits. Player and
// projectile: 0x8 & 0xFFFFFFC5 is 0, but 0x2 & 0xFFFFFFC7 is 2, so one direction is enough. Two
// players: 0x2 & 0xFFFFFFC5 is 0 both ways, and the callback is never asked.
TEST_F(Physics, OnlyPairsWhoseMasksMeetReachCanCollide)
{
    const MASKCASE cases[] = {
        {"player and projectile", 0x2, 0xFFFFFFC5, 0x8, 0xFFFFFFC7, true},
        {"station and terrain", 0xFFFFFFFF, 0xFFFFFFFF, 0x4, 0xFFFFFFFB, true},
        {"two players", 0x2, 0xFFFFFFC5, 0x2, 0xFFFFFFC5, false},
        {"two projectiles", 0x8, 0xFFFFFFC7, 0x8, 0xFFFFFFC7, false},
        {"projectile and bomb", 0x8, 0xFFFFFFC7, 0x10, 0xFFFFFFC5, false},
        {"player and cluster bomb", 0x2, 0xFFFFFFC5, 0x20, 0xFFFFFFC5, false},
    };
    for (const MASKCASE& c : cases) {
        SCOPED_TRACE(c.pair);
        g_Events.clear();
        RECORDER* a = MakeBox({10, 10, 10}, 100, {0, 0, 0});
        // Two units apart, boxes of this size overlap, so the masks alone decide the outcome.
        RECORDER* b = MakeBox({10, 10, 10}, 100, {2, 0, 0});
        a->SetCollisionBits(c.categoryA, c.collideA);
        b->SetCollisionBits(c.categoryB, c.collideB);
        Step();
        EXPECT_EQ(CountEvents(EV_CAN_COLLIDE), c.reachesCanCollide ? 1 : 0);
        EXPECT_EQ(CountEvents(EV_CONTACT) > 0, c.reachesCanCollide);
        // Both go before the next case, whose boxes are placed in the same spots.
        delete a;
        delete b;
    }
}

TEST_F(Physics, SolidPairReportsEveryContactPointThenOneCollide)
{
    FLOOR* floor = new FLOOR(20, 100);
    // Half of the height 10 below a centre at 4.9 puts the underside 0.1 into the floor, enough
    // for contacts on the first step.
    RECORDER* box = MakeBox({40, 10, 40}, 500, {0, 4.9f, 0});
    floor->SetTouchTracking(true);
    box->SetTouchTracking(true);
    Step();

    // One question, three events for each of eight contacts, and one collide: 26 in all.
    ASSERT_EQ(g_Events.size(), 1u + 8 * 3 + 1);
    EXPECT_EQ(g_Events.front().kind, EV_CAN_COLLIDE);
    CGAMEOBJECT* a = g_Events.front().a;
    CGAMEOBJECT* b = g_Events.front().b;
    // Which object comes first is up to the collision pass. Either order passes, but the later
    // events must keep to the one seen here.
    EXPECT_TRUE((a == floor && b == box) || (a == box && b == floor));
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Contact i takes entries 1 + 3i to 3 + 3i, so the last one ends at 24 and the collide is
        // entry 25.
        const EVENT& first = g_Events[1 + 3 * i];
        const EVENT& second = g_Events[2 + 3 * i];
        const EVENT& contact = g_Events[3 + 3 * i];
        ASSERT_EQ(first.kind, EV_CONTACT_POINT);
        ASSERT_EQ(second.kind, EV_CONTACT_POINT);
        ASSERT_EQ(contact.kind, EV_CONTACT);
        EXPECT_EQ(first.a, a);
        EXPECT_EQ(second.a, b);
        EXPECT_EQ(contact.a, a);
        EXPECT_EQ(first.normal, contact.normal);
        // Each object gets the normal from its own side, so the second sees it reversed.
        EXPECT_EQ(second.normal, -contact.normal);
        // The joint is made before the point is reported.
        EXPECT_EQ(contact.joints, i + 1);
    }
    EXPECT_EQ(g_Events.back().kind, EV_COLLIDE);
    EXPECT_EQ(g_Events.back().a, a);
    EXPECT_EQ(g_Events.back().joints, 8);
    // No contact joint outlives its step.
    EXPECT_EQ(dBodyGetNumJoints(box->body), 0);
    EXPECT_TRUE(box->IsTouching(floor));
    EXPECT_TRUE(floor->IsTouching(box));
}

TEST_F(Physics, NonSolidPairTouchesButPassesThrough)
{
    FLOOR* floor = new FLOOR(20, 100);
    RECORDER* box = MakeBox({10, 10, 10}, 100, {0, 4.9f, 0});
    box->SetSolid(false);
    box->SetTouchTracking(true);
    Step();

    EXPECT_EQ(CountEvents(EV_CAN_COLLIDE), 1);
    EXPECT_EQ(CountEvents(EV_CONTACT_POINT), 0);
    EXPECT_EQ(CountEvents(EV_CONTACT), 0);
    // The pair is still asked about and still reports its collide, but no joint is made, so
    // nothing holds the box up.
    ASSERT_EQ(CountEvents(EV_COLLIDE), 1);
    EXPECT_EQ(g_Events.back().joints, 0);
    EXPECT_TRUE(box->IsTouching(floor));
    // Only tracking objects keep touches.
    EXPECT_FALSE(floor->IsTouching(box));
    Step(90);
    // With its centre below -10, even the box's top, five higher, is under the floor.
    EXPECT_LT(box->position.y, -10);
}

TEST_F(Physics, RefusedPairGetsNoContactsAndNoTouches)
{
    FLOOR* floor = new FLOOR(20, 100);
    RECORDER* box = MakeBox({10, 10, 10}, 100, {0, 4.9f, 0});
    floor->SetTouchTracking(true);
    box->SetTouchTracking(true);
    app->allowCollisions = false;
    Step();

    EXPECT_EQ(CountEvents(EV_CAN_COLLIDE), 1);
    // The question is the only event: a refusal stops the collide as well as the contacts, though
    // both objects track touches.
    EXPECT_EQ(g_Events.size(), 1u);
    EXPECT_TRUE(box->touching.empty());
    EXPECT_TRUE(floor->touching.empty());
}

TEST_F(Physics, RayStraightDownHitsTheFloorAtTheHeightDifference)
{
    FLOOR* floor = new FLOOR(10, 100);
    // FLT_MAX stands for a ray without a limit and must give the same hit as a modest length.
    for (float length : {400.0f, FLT_MAX}) {
        SCOPED_TRACE(length);
        RAYHIT* hit = RayCast(floor->geom, 3, 57.5f, -7, 0, -1, 0, length);
        // A hit is returned as a pointer to the one global RayHit, which the next hit overwrites.
        ASSERT_EQ(hit, &RayHit);
        EXPECT_NEAR(hit->position.x, 3, 1e-4);
        EXPECT_NEAR(hit->position.y, 0, 1e-4);
        EXPECT_NEAR(hit->position.z, -7, 1e-4);
        EXPECT_NEAR(hit->distance, 57.5f, 1e-4);
        EXPECT_NEAR(std::fabs(hit->normal.y), 1, 1e-4);
        EXPECT_EQ(hit->object, floor);
    }

    // Misses leave the last hit alone.
    EXPECT_EQ(RayCast(floor->geom, 500, 57.5f, 0, 0, -1, 0, 400), nullptr);
    // A ray 400 long starting 500 up ends 100 short of the floor. A null geometry counts as a miss
    // too.
    EXPECT_EQ(RayCast(floor->geom, 3, 500, -7, 0, -1, 0, 400), nullptr);
    EXPECT_EQ(RayCast(nullptr, 3, 57.5f, -7, 0, -1, 0, 400), nullptr);
    EXPECT_NEAR(RayHit.distance, 57.5f, 1e-4);
    EXPECT_EQ(RayHit.object, floor);
}

TEST_F(Physics, BoxLeftOnTheFloorFreezesAfterTenQuietSteps)
{
    // Inside one cell: the box meets two triangles.
    new FLOOR(4, 100);
    RECORDER* box = MakeBox({10, 10, 10}, 500, {12.5f, 5, 12.5f});
    int quiet = 0;
    int step = 0;
    // The limit of 200 steps ends the loop if the box never comes to rest.
    while (dBodyIsEnabled(box->body) && step < 200) {
        Step();
        ++step;
        // Only consecutive quiet steps count; a single faster one starts again from zero.
        quiet = BodySpeed(box->body) < 0.001f ? quiet + 1 : 0;
    }
    ASSERT_FALSE(dBodyIsEnabled(box->body)) << "still moving after " << step << " steps";
    EXPECT_GE(quiet, 10);
    // The world is set to ten idle steps, and this count, taken after each step, may run one over.
    EXPECT_LE(quiet, 11);
    EXPECT_NEAR(box->position.y, 5, 0.05);

    // Frozen: no longer integrated, even under gravity.
    VECTOR rest = box->position;
    Step(60);
    EXPECT_EQ(box->position, rest);
    box->EnableBody();
    EXPECT_TRUE(dBodyIsEnabled(box->body));
}

TEST_F(Physics, BallJointTethersTwoBodiesUntilDestroyed)
{
    RECORDER* ship = MakeBox({10, 10, 10}, 250, {0, 0, 0});
    RECORDER* pod = MakeBox({10, 10, 10}, 100, {0, -50, 0});
    ship->DisableGravity();
    // A sideways push makes the pod swing; hanging straight down, it would not test the joint's
    // turning.
    dBodySetLinearVel(pod->body, 30, 0, 0);

    dJointID joint = g_Physics->CreateBallJoint();
    ASSERT_NE(joint, nullptr);
    g_Physics->AttachJoint(joint, ship->body, pod->body);
    // ODE stores the anchor relative to both bodies, so they must be attached first. With the
    // anchor at the ship's centre, the pod is held at its present distance of 50.
    g_Physics->SetBallAnchor(joint, ship->position.x, ship->position.y, ship->position.z);
    EXPECT_EQ(dJointGetType(joint), dJointTypeBall);
    Step(120);
    VECTOR apart = pod->position - ship->position;
    EXPECT_NEAR(Vec3Length(apart), 50, 0.5);
    EXPECT_GT(std::fabs(apart.x), 5);  // it swung

    // The world's contact cleanup leaves the tether alone.
    EXPECT_EQ(dBodyGetNumJoints(pod->body), 1);
    g_Physics->DestroyJoint(joint);
    EXPECT_EQ(dBodyGetNumJoints(pod->body), 0);
    // A null joint must be accepted by all three calls and do nothing.
    g_Physics->AttachJoint(nullptr, ship->body, pod->body);
    g_Physics->SetBallAnchor(nullptr, 0, 0, 0);
    g_Physics->DestroyJoint(nullptr);
}

TEST_F(Physics, FrameDriverStepsTheWorldAndDeletesDoomedObjects)
{
    UseTestClock();
    RECORDER* box = MakeBox({10, 10, 10}, 100, {0, 100, 0});
    RECORDER* doomed = MakeBox({10, 10, 10}, 100, {50, 100, 0});
    doomed->Destroy();
    // Starting the frame at the test clock's present time with an empty accumulator makes the
    // advance below the only time to be stepped.
    g_FrameStart = ReadCounter();
    app->stepAccumulator = 0;
    // The extra millisecond keeps rounding from losing the third step.
    AdvanceTestClock(3 * STEP_SECONDS + 0.001);
    app->Frame();
    RestoreRealClock();

    // Three steps, the object's pose pulled before each: it shows two.
    EXPECT_LT(box->position.y, 100);
    // The body has fallen one step further than the pose the object shows.
    EXPECT_GT(box->position.y, dBodyGetPosition(box->body)[1]);
    // The pointer is only compared, never followed, as the object is gone by now.
    EXPECT_EQ(std::count(g_Objects.begin(), g_Objects.end(), doomed), 0);
}

}  // namespace
