// SPDX-License-Identifier: GPL-3.0-or-later
// The stations and pods of a wave on the real terrain, and a shot crossing
// the real collision pass, with the world the construction builds.
#include "game/effects.h"
#include "game/stations.h"
#include "worldfixture.h"

namespace {

using Wave = WorldFixture<CGAME>;

// One fixed step as the frame driver runs it.
void FrameStep(CGAME& game)
{
    // The step order is fixed: tick pass, game update, then physics. The physics step sits between
    // the begin and end of the touch pass, so the contacts it finds belong to that pass.
    TickPass(STEP_SECONDS);
    game.Update(STEP_SECONDS);
    BeginTouchPass();
    g_Physics->StepWorld(STEP_SECONDS);
    EndTouchPass();
}

// Turns the local up axis by the object's rotation. The y of the result is 1 when upright, 0 lying
// on a side and negative upside down.
VECTOR UpOf(const C3DOBJECT* object)
{
    return Vec3TransformNormal({0, 1, 0}, MatrixRotationQuaternion(object->rotation));
}

TEST_F(Wave, StationsAndPodsStandOnTheTerrainAndStayStanding)
{
    ASSERT_EQ(g_Pods, POD_COUNT);
    ASSERT_EQ(g_StationsLeft, STATION_COUNT);
    for (int i = 0; i < POD_COUNT; ++i) {
        C3DMESH* pod = g_FuelPods[i];
        RAYHIT* ground = GroundBelow(pod->position.x);
        ASSERT_NE(ground, nullptr) << i;
        EXPECT_EQ(pod->position.x, -15000 + 2000.0f * float(i));
        EXPECT_NEAR(pod->position.y, ground->position.y + pod->radius, 0.01f) << i;
    }
    for (int i = 0; i < STATION_COUNT; ++i) {
        C3DMESH* station = g_Stations[i];
        EXPECT_GT(station->radius, 0) << i;
        EXPECT_NE(station->position.y, -10000) << i << " was not given a free spot";
        // Compares each pair once. Bounding spheres may touch but not cross.
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Vec3Length(station->position - g_Stations[j]->position),
                      station->radius + g_Stations[j]->radius)
                << i << " overlaps " << j;
    }

    // Five seconds of the attract screen: everything settles on the ground.
    for (int step = 0; step < 300; ++step)
        FrameStep(*game);
    EXPECT_EQ(g_StationsLeft, STATION_COUNT);
    for (int i = 0; i < STATION_COUNT; ++i) {
        C3DMESH* station = g_Stations[i];
        EXPECT_TRUE(station->IsActive()) << i;
        // 0.2 allows a lean of up to about 78 degrees, so a station may rest on a slope but not
        // lie on its side.
        EXPECT_GT(UpOf(station).y, 0.2f) << i;
        EXPECT_NEAR(station->position.z, PLAY_PLANE_Z, 0.01f) << i;
    }
    for (C3DMESH* pod : g_FuelPods) {
        EXPECT_TRUE(pod->IsVisible());
        EXPECT_NEAR(pod->position.z, PLAY_PLANE_Z, 0.01f);
    }
}

TEST_F(Wave, ShotFromTheShipDestroysAStationThroughTheCollisionPass)
{
    g_GameOver = false;
    game->RespawnPlayer();
    C3DMESH* station = g_Stations[0];
    VECTOR ship = g_Player->position;
    // Straight above the ship, in the path of a shot going up at 250, so the gap takes about a
    // second to cross.
    station->SetPosition(ship.x, ship.y + 250, PLAY_PLANE_Z);
    game->FireProjectile(g_Player, {0, 1, 0}, 250);
    ProjectileRecord* shot = g_Projectiles[0];
    ASSERT_TRUE(shot->object->IsVisible());

    int step = 0;
    // The cap of 120 steps, two seconds, ends the loop if the shot misses. The game update is left
    // out here, so the hit comes from the tick and touch passes alone.
    while (station->IsActive() && step < 120) {
        TickPass(STEP_SECONDS);
        BeginTouchPass();
        g_Physics->StepWorld(STEP_SECONDS);
        EndTouchPass();
        ++step;
    }
    EXPECT_FALSE(station->IsActive());
    EXPECT_FALSE(shot->object->IsVisible());
    EXPECT_EQ(g_Score, 100);
    EXPECT_EQ(g_StationsLeft, STATION_COUNT - 1);
}

}  // namespace
