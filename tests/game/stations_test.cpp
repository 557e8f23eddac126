// SPDX-License-Identifier: GPL-3.0-or-later
// Station placement, the guns, the wrecks, toppling and the scoring of a
// destroyed station.
#include "tests/game/entityfixture.h"

#include "game/stations.h"

namespace {

using Stations = EntityTest;

TEST_F(Stations, WaveStandsTwentyUprightStationsOnFreeGround)
{
    // A pod is put inside the stretch where stations are drawn, so that keeping clear of pods is
    // really tested.
    g_FuelPods[4]->SetPositionVector({-7000, GROUND_Y + POD_RADIUS, PLAY_PLANE_Z});
    // A station lying on its side, as a toppled one would, has to be stood upright again by the
    // new wave.
    g_Stations[7]->SetRotation(0, 0, 90);
    game->SetupStations();

    EXPECT_EQ(g_StationsLeft, STATION_COUNT);
    for (int i = 0; i < STATION_COUNT; ++i) {
        C3DMESH* station = g_Stations[i];
        EXPECT_TRUE(station->IsActive()) << i;
        EXPECT_TRUE(station->IsVisible()) << i;
        EXPECT_TRUE(dGeomIsEnabled(station->geom)) << i;
        EXPECT_FLOAT_EQ(station->position.y, GROUND_Y + STATION_RADIUS) << i;
        EXPECT_EQ(station->position.z, PLAY_PLANE_Z) << i;
        EXPECT_GE(station->position.x, -15000) << i;
        EXPECT_LE(station->position.x, 4999) << i;
        EXPECT_FLOAT_EQ(station->rotation.w, 1) << i;
        EXPECT_GE(StationOf(i).fireTimer, 0.2f) << i;
        EXPECT_LE(StationOf(i).fireTimer, 9) << i;
        EXPECT_EQ(StationOf(i).fuelReserve, 5) << i;
        // Comparing with the earlier stations only checks each pair once. Centres two radii apart
        // mean that two stations may touch but not overlap.
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Vec3Length(station->position - g_Stations[j]->position), 2 * STATION_RADIUS) << i << j;
        for (C3DMESH* pod : g_FuelPods)
            EXPECT_GE(Vec3Length(station->position - pod->position), STATION_RADIUS + POD_RADIUS) << i;
    }
}

TEST_F(Stations, EveryStationOfAWaveComesDownOntoTheGround)
{
    // The fixture's stations are asleep, as a body at rest from the last wave is.
    game->SetupStations();
    // About two seconds of physics. A body left asleep would hang where it was placed, so the wave
    // has to wake each one.
    for (int step = 0; step < 120; ++step)
        g_Physics->StepWorld(STEP_SECONDS);
    for (int i = 0; i < STATION_COUNT; ++i) {
        EXPECT_TRUE(dBodyIsEnabled(g_Stations[i]->body)) << i;
        const dReal* at = dBodyGetPosition(g_Stations[i]->body);
        EXPECT_NEAR(float(at[1]), GROUND_Y + 20, 1) << i;  // half the box's height
    }
}

TEST_F(Stations, WithoutGroundAWaveIsSpreadAlongThePlayPlane)
{
    // The ground is put back right after the call, so that only SetupStations runs without it.
    C3DMESH* ground = g_Terrain;
    g_Terrain = nullptr;
    game->SetupStations();
    g_Terrain = ground;
    EXPECT_EQ(g_StationsLeft, STATION_COUNT);
    for (int i = 0; i < STATION_COUNT; ++i) {
        VECTOR at = g_Stations[i]->position;
        EXPECT_EQ(at.z, PLAY_PLANE_Z) << i;
        EXPECT_GE(at.x, -15000) << i;
        // Spacing still holds without ground, although no height is checked here.
        for (int j = 0; j < i; ++j)
            EXPECT_GE(Vec3Length(at - g_Stations[j]->position), 2 * STATION_RADIUS) << i << " " << j;
    }
}

TEST_F(Stations, CrowdedFieldFallsBackToAFreeSpotOnTheGround)
{
    // Every draw is refused: the field is full from -15000 to 4000.
    ClearField();
    // Twenty stations of radius 1000 stand 1000 apart, from -15000 to 4000. A free spot needs 2000
    // between centres and lies 1000 higher than these, so it must be at least 1732 to the side of
    // each. The furthest draw, 4999, is only 999 from the last station.
    for (int i = 0; i < STATION_COUNT; ++i) {
        g_Stations[i]->radius = 1000;
        g_Stations[i]->SetActive(true);
        Place(g_Stations[i], {-15000 + 1000.0f * float(i), GROUND_Y, PLAY_PLANE_Z});
    }
    VECTOR spot = game->FindFreeSpot(g_Stations[0]);
    EXPECT_FLOAT_EQ(spot.y, GROUND_Y + 1000);
    EXPECT_EQ(spot.z, PLAY_PLANE_Z);
    for (C3DMESH* station : g_Stations)
        EXPECT_GE(Vec3Length(spot - station->position), 2000);
}

TEST_F(Stations, FireIntervalsShortenWithTheLevel)
{
    // The longest interval is 9 divided by the level: 9 at level 1 and 4.5 at level 2. Level 50
    // would give 0.18, below the shortest interval, so 0.2 is used and every timer is the same.
    struct {
        int level;
        float shortest;
        float longest;
    } const cases[] = {{1, 0.2f, 9}, {2, 0.2f, 4.5f}, {50, 0.2f, 0.2f}};
    for (const auto& c : cases) {
        g_Level = c.level;
        // Both start outside the possible range, so the first timer replaces them. Twenty waves
        // give 400 draws for each level, enough to meet both ends of the range.
        float lowest = 100, highest = 0;
        for (int wave = 0; wave < 20; ++wave) {
            game->SetupStations();
            for (int i = 0; i < STATION_COUNT; ++i) {
                lowest = std::min(lowest, StationOf(i).fireTimer);
                highest = std::max(highest, StationOf(i).fireTimer);
            }
        }
        EXPECT_FLOAT_EQ(lowest, c.shortest) << c.level;
        EXPECT_FLOAT_EQ(highest, c.longest) << c.level;
    }
}

// One station on the ground with the ship at an offset from it.
class StationGun : public Stations {
protected:
    void SetUp() override
    {
        Stations::SetUp();
        ClearField();
        station = g_Stations[0];
        station->SetActive(true);
        station->Show();
        Place(station, {0, GROUND_Y + STATION_RADIUS, PLAY_PLANE_Z});
    }

    void ShipAt(VECTOR offset) { Place(g_Player, station->position + offset); }

    // The cursor names the next slot to fill, so the last shot is one behind it. Adding the count
    // before the remainder keeps the index from going negative: a cursor of 0 gives the last slot.
    ProjectileRecord* LastShot() { return g_Projectiles[(g_ProjectileCursor + PROJECTILE_COUNT - 1) % PROJECTILE_COUNT]; }

    C3DMESH* station = nullptr;
};

// The range is strict: at exactly 750 the gun neither fires nor counts down. At 749 the step of
// 0.0167 uses up the 0.01 left, one shot goes out and a new interval of at least 0.2 is drawn.
TEST_F(StationGun, HoldsFireAndItsTimerFrom750Away)
{
    StationOf(0).fireTimer = 0.01f;
    ShipAt({750, 0, 0});
    game->UpdateStationGun(station, STEP_SECONDS);
    EXPECT_EQ(StationOf(0).fireTimer, 0.01f);
    EXPECT_EQ(g_ProjectileCursor, 0);

    ShipAt({749, 0, 0});
    game->UpdateStationGun(station, STEP_SECONDS);
    EXPECT_EQ(g_ProjectileCursor, 1);
    EXPECT_EQ(LastShot()->owner, station);
    EXPECT_GE(StationOf(0).fireTimer, 0.2f);
    EXPECT_TRUE(SoundStarted("snd/sound49.wav"));
}

// The timer keeps what it has left when the target is gone, and a ship that is not active counts
// as gone even at a distance of 300. The values 0.25 and 0.75 are exact in a float, so they can be
// compared for equality.
TEST_F(StationGun, TimerRunsDownOnlyWhileTheShipIsInRange)
{
    StationOf(0).fireTimer = 1;
    ShipAt({0, 300, 0});
    game->UpdateStationGun(station, 0.25f);
    EXPECT_EQ(StationOf(0).fireTimer, 0.75f);
    EXPECT_EQ(g_ProjectileCursor, 0);

    g_Player->SetActive(false);
    game->UpdateStationGun(station, 0.25f);
    EXPECT_EQ(StationOf(0).fireTimer, 0.75f);
}

TEST_F(StationGun, AimErrsUpwardAndShotSpeedRisesFromLevel5)
{
    // The speed fits 62.5 times the level with a floor of 250: level 4 just reaches the floor, 5
    // gives 312.5 and 8 gives 500.
    struct {
        int level;
        float speed;
    } const cases[] = {{1, 250}, {4, 250}, {5, 312.5f}, {8, 500}};
    for (const auto& c : cases) {
        g_Level = c.level;
        StationOf(0).fireTimer = 0;
        ShipAt({500, 0, 0});
        // At run time 0 the error is (0, 1/6), added to the unit aim.
        game->UpdateStationGun(station, STEP_SECONDS);
        VECTOR v = Velocity(LastShot()->object);
        EXPECT_FLOAT_EQ(v.x, c.speed) << c.level;
        // The aim is not brought back to unit length after the error is added, so the shot keeps
        // its full speed in x and gains a sixth of it in y: at 250 that is 41.67.
        EXPECT_FLOAT_EQ(v.y, c.speed / 6) << c.level;
        // The shot starts 1.25 radii from the centre, on the ship's side and outside the station's
        // own radius.
        EXPECT_EQ(LastShot()->object->position.x, station->position.x + 1.25f * STATION_RADIUS) << c.level;
    }
}

// Toppling needs both the angle and the ground. A tilt of 70 degrees is survived, 90 is not, and a
// station on its side in the air is left alone until it lands.
TEST_F(Stations, StationOnItsSideOnTheGroundIsDestroyedByTheNextUpdate)
{
    struct {
        const char* pose;
        float roll;
        bool grounded;
        bool destroyed;
    } const cases[] = {
        {"upright on the ground", 0, true, false},
        {"tilted 70 degrees on the ground", 70, true, false},
        {"on its side on the ground", 90, true, true},
        {"on its side in the air", 90, false, false},
    };
    for (const auto& c : cases) {
        // A fresh wave for each pose revives the station that the case before may have destroyed.
        game->SetupStations();
        C3DMESH* station = g_Stations[5];
        station->SetRotation(0, 0, c.roll);
        station->flags = c.grounded ? station->flags | OBJ_GROUNDED : station->flags & ~OBJ_GROUNDED;
        game->UpdateStations(STEP_SECONDS);
        EXPECT_EQ(!station->IsActive(), c.destroyed) << c.pose;
    }
}

TEST_F(Stations, DestroyedStationIsThrownUpAndAwayFromTheCause)
{
    ClearField();
    C3DMESH* station = g_Stations[0];
    station->SetActive(true);
    station->Show();
    Place(station, {0, GROUND_Y + STATION_RADIUS, PLAY_PLANE_Z});
    C3DMESH* other = g_Stations[1];
    other->SetActive(true);
    Place(other, station->position + VECTOR{500, 0, 0});
    // The bomb is 50 away, at -30 in x and -40 in z, so the direction away from it is (0.6, 0,
    // 0.8). The station gets 1200000 and 1600000 along those axes, with the full 2000000 upward on
    // top.
    Place(g_Bomb, station->position + VECTOR{-30, 0, -40});

    game->StationDestroyed(station, g_Bomb);
    EXPECT_FALSE(station->IsActive());
    EXPECT_TRUE(station->IsVisible());
    EXPECT_NEAR(Force(station).x, 2000000 * 0.6f, 1);
    EXPECT_NEAR(Force(station).y, 2000000, 1);
    EXPECT_NEAR(Force(station).z, 2000000 * 0.8f, 1);
    EXPECT_EQ(g_LiveParticles.size(), 2u);
    EXPECT_TRUE(SoundStarted("snd/explo1s.wav") || SoundStarted("snd/explo2s.wav") ||
                SoundStarted("snd/explo3s.wav") || SoundStarted("snd/explo4s.wav") ||
                SoundStarted("snd/explo5s.wav") || SoundStarted("snd/explo6s.wav"));

    // Without a cause there is no direction to be pushed away in, so the force is straight up.
    game->StationDestroyed(other, nullptr);
    EXPECT_EQ(Force(other), (VECTOR{0, 2000000, 0}));
    // Frozen at rest, it still leaves the ground at once.
    g_Physics->StepWorld(STEP_SECONDS);
    EXPECT_GT(Velocity(other).y, 0);
}

// At level 2 the value grows by 500 with each station in a row, so the third is worth 100 + 2 *
// 500 = 1100.
TEST_F(Stations, ThreeStationsInARowAtLevel2Score100Then600Then1100)
{
    g_Level = 2;
    game->SetupStations();
    const int32_t points[] = {100, 600, 1100};
    for (int i = 0; i < 3; ++i) {
        int32_t before = g_Score;
        game->StationDestroyed(g_Stations[i], nullptr);
        EXPECT_EQ(g_Score - before, points[i]) << i;
    }
    EXPECT_EQ(g_StationsLeft, STATION_COUNT - 3);
    EXPECT_FALSE(g_LevelComplete);
}

TEST_F(Stations, LastStationStartsTheLevelCompleteSequence)
{
    game->SetupStations();
    // The stale 7 has to be back at zero once the last station falls.
    g_LevelCompleteTime = 7;
    // All but one are destroyed first, to show that neither the sequence nor its sound starts
    // early.
    for (int i = 0; i < STATION_COUNT - 1; ++i)
        game->StationDestroyed(g_Stations[i], nullptr);
    EXPECT_FALSE(g_LevelComplete);
    EXPECT_FALSE(SoundStarted("snd/sound136.wav"));

    game->StationDestroyed(g_Stations[STATION_COUNT - 1], nullptr);
    EXPECT_EQ(g_StationsLeft, 0);
    EXPECT_TRUE(g_LevelComplete);
    EXPECT_EQ(g_LevelCompleteTime, 0);
    EXPECT_TRUE(SoundStarted("snd/sound136.wav"));
}

TEST_F(Stations, WreckBurnsWithFlamesAndSmokeEveryQuarterSecond)
{
    // The others stand alive, far out of the ship's range.
    g_Stations[2]->SetActive(false);
    const float steps[] = {0.1f, 0.1f, 0.1f};
    // The first update emits at once and sets the timer to 0.25. Three more steps of 0.1 leave
    // 0.15, then 0.05, then less than zero, so the next flame and smoke come with the third and
    // raise the count from 2 to 4.
    const size_t live[] = {2, 2, 4};
    game->UpdateStations(0.1f);
    ASSERT_EQ(g_LiveParticles.size(), 2u);
    // Each burst puts the flame in the list before the smoke, so with just two particles the front
    // is the flame and the back is the smoke.
    ParticleRecord* flame = g_LiveParticles.front();
    ParticleRecord* smoke = g_LiveParticles.back();
    EXPECT_EQ(flame->life, 2);
    EXPECT_EQ(flame->sprite->radius, 128);
    EXPECT_EQ(flame->growth, 16);
    EXPECT_GE(flame->velocity.y, 40);
    EXPECT_LE(flame->velocity.y, 69);
    EXPECT_EQ(smoke->life, 4);
    EXPECT_EQ(smoke->sprite->radius, 96);
    EXPECT_EQ(smoke->growth, 0);
    EXPECT_GE(smoke->velocity.x, -15);
    EXPECT_LE(smoke->velocity.x, 14);
    EXPECT_FLOAT_EQ(StationOf(2).smokeTimer, 0.25f);
    for (int i = 0; i < 3; ++i) {
        game->UpdateStations(steps[i]);
        EXPECT_EQ(g_LiveParticles.size(), live[i]) << i;
    }
}

}  // namespace
