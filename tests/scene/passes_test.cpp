// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/passes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/scenefixtures.h"

namespace {

// Drives the scene's per-step passes over hand-made objects and checks the global object lists,
// the touch lists and the event log they leave. The fixture empties g_Events and builds an
// application before each test, then sets a fixed gravity. Step runs tick, touch and physics
// passes in one fixed order; tests about a single pass call that pass themselves. Touches come
// either from real contacts between a floor and a box or from AddTouch, which needs no physics.
class Passes : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_Events.clear();
        app = new RECORDINGAPP();
        g_Physics->SetGravity(0, -20, 0);
    }

    void TearDown() override
    {
        delete app;
        g_Events.clear();
    }

    // One step the way the frame driver runs it.
    void Step()
    {
        TickPass(STEP_SECONDS);
        // Has to come before the physics step: it fills the stale lists from the touches known so
        // far, and EndTouchPass reports those that the step did not renew.
        BeginTouchPass();
        g_Physics->StepWorld(STEP_SECONDS);
        EndTouchPass();
    }

    RECORDINGAPP* app = nullptr;
};

class COUNTER : public CGAMEOBJECT {
public:
    void Tick(float) override { ++ticks; }
    void Draw() override { ++draws; }
    int ticks = 0;
    int draws = 0;
};

TEST_F(Passes, DestroyedObjectTicksAndDrawsUntilTheFrameEnds)
{
    COUNTER* doomed = new COUNTER();
    COUNTER* hidden = new COUNTER();
    doomed->SetUpdating(true);
    doomed->Show();
    doomed->Destroy();
    // The second call must not queue the object again, or DestroyPass would meet the same pointer
    // twice.
    doomed->Destroy();
    EXPECT_EQ(std::count(g_DoomedObjects.begin(), g_DoomedObjects.end(), doomed), 1);
    EXPECT_TRUE(doomed->flags & OBJ_DOOMED);

    TickPass(STEP_SECONDS);
    DrawPass();
    EXPECT_EQ(doomed->ticks, 1);
    EXPECT_EQ(doomed->draws, 1);
    EXPECT_EQ(hidden->draws, 0);

    DestroyPass();
    EXPECT_TRUE(g_DoomedObjects.empty());
    // The object is gone after DestroyPass, so only its address is compared here; it must not be
    // dereferenced.
    EXPECT_EQ(std::count(g_Objects.begin(), g_Objects.end(), doomed), 0);
    EXPECT_TRUE(g_UpdateObjects.empty());
    EXPECT_TRUE(g_VisibleObjects.empty());
}

struct TRACKING {
    bool floorTracks;
    bool boxTracks;
    int separations;
};

TEST_F(Passes, SeparationComesOncePerTrackingSideAfterOneStepApart)
{
    const TRACKING cases[] = {{true, true, 2}, {true, false, 1}, {false, true, 1}};
    for (const TRACKING& c : cases) {
        SCOPED_TRACE(testing::Message() << "floor " << c.floorTracks << ", box " << c.boxTracks);
        // Also drops the previous case's events, which still point at its deleted floor and box.
        g_Events.clear();
        FLOOR* floor = new FLOOR(1, 100);
        // With sides of 10 the box reaches 5 below its centre, so at y 4.95 it starts 0.05 under y
        // 0 and touches from the first step.
        RECORDER* box = MakeBox({10, 10, 10}, 100, {0, 4.95f, 0});
        floor->SetTouchTracking(c.floorTracks);
        box->SetTouchTracking(c.boxTracks);

        for (int i = 0; i < 5; ++i)
            Step();
        EXPECT_EQ(CountEvents(EV_COLLIDE), 5);
        EXPECT_EQ(CountEvents(EV_SEPARATE), 0);
        EXPECT_EQ(box->IsTouching(floor), c.boxTracks);
        EXPECT_EQ(floor->IsTouching(box), c.floorTracks);
        EXPECT_EQ(floor->touching.size() + box->touching.size(), size_t(c.separations));

        box->SetPosition(0, 100, 0);
        Step();
        EXPECT_EQ(CountEvents(EV_SEPARATE), c.separations);
        // Each tracking side reports the pair from its own turn.
        int fromFloor = 0, fromBox = 0;
        for (const EVENT& event : g_Events)
            if (event.kind == EV_SEPARATE) {
                fromFloor += event.a == floor && event.b == box;
                fromBox += event.a == box && event.b == floor;
            }
        EXPECT_EQ(fromFloor, c.floorTracks ? 1 : 0);
        EXPECT_EQ(fromBox, c.boxTracks ? 1 : 0);
        EXPECT_TRUE(floor->touching.empty());
        EXPECT_TRUE(box->touching.empty());
        EXPECT_TRUE(floor->stale.empty());
        EXPECT_TRUE(box->stale.empty());

        // The pair has already been reported and forgotten, so another step apart must add
        // nothing.
        Step();
        EXPECT_EQ(CountEvents(EV_SEPARATE), c.separations);
        delete box;
        delete floor;
    }
}

TEST_F(Passes, DeletedObjectIsPurgedFromEveryTouchList)
{
    CGAMEOBJECT* a = new CGAMEOBJECT();
    CGAMEOBJECT* b = new CGAMEOBJECT();
    CGAMEOBJECT* gone = new CGAMEOBJECT();
    a->SetTouchTracking(true);
    b->SetTouchTracking(true);
    a->AddTouch(gone);
    BeginTouchPass();  // `gone` is now in a's stale list too
    // Added after the pass, so b holds the object in its touching list alone, while a has it in
    // the stale list.
    b->AddTouch(gone);
    // b stops tracking but keeps its list, and may track again later.
    b->SetTouchTracking(false);

    delete gone;
    EXPECT_TRUE(a->touching.empty());
    EXPECT_TRUE(a->stale.empty());
    EXPECT_TRUE(b->touching.empty());
    b->SetTouchTracking(true);
    // A pointer left in b's list would become stale here and be reported by EndTouchPass as a
    // separation from a deleted object.
    BeginTouchPass();
    EndTouchPass();
    EXPECT_EQ(CountEvents(EV_SEPARATE), 0);
}

}  // namespace
