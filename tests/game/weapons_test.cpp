// SPDX-License-Identifier: GPL-3.0-or-later
// Projectiles, the bombs, the static gun and the blast rule.
#include "tests/game/entityfixture.h"

namespace {

using Weapons = EntityTest;

const VECTOR SHIP_AT{-5000, GROUND_Y + 500, PLAY_PLANE_Z};

// Visibility marks a slot as taken: a hidden sprite is a free one.
bool InFlight(int i) { return g_Projectiles[i]->object->IsVisible(); }

// A shot is tried only in the slot under the cursor. The cursor moves on whether or not that slot
// was free, and wraps to 0 after PROJECTILE_COUNT calls.
TEST_F(Weapons, FullRingDropsTheShotButTheCursorMovesOn)
{
    for (int i = 0; i < PROJECTILE_COUNT; ++i)
        game->FireProjectile(g_Player, {0, 1, 0}, 250);
    for (int i = 0; i < PROJECTILE_COUNT; ++i)
        ASSERT_TRUE(InFlight(i)) << i;
    EXPECT_EQ(g_ProjectileCursor, 0);
    // Ages the flying shots from 2.0 to 1.5 seconds of life. A slot overwritten by the next call
    // would read 2.0 again, so the two outcomes can be told apart.
    game->UpdateWeapons(0.5f);

    game->FireProjectile(g_Player, {0, 1, 0}, 250);
    EXPECT_EQ(g_ProjectileCursor, 1);
    EXPECT_FLOAT_EQ(g_Projectiles[0]->life, 1.5f);

    // Slot 1 is the one under the cursor now, so freeing it lets the very next call fly. Removal
    // has to switch off the body and the geom as well as hide the sprite, or an unseen shot could
    // still hit something.
    game->RemoveProjectile(g_Projectiles[1]->object);
    EXPECT_FALSE(InFlight(1));
    EXPECT_FALSE(dBodyIsEnabled(g_Projectiles[1]->object->body));
    EXPECT_FALSE(dGeomIsEnabled(g_Projectiles[1]->object->geom));
    game->FireProjectile(g_Player, {0, 1, 0}, 250);
    EXPECT_TRUE(InFlight(1));
    EXPECT_EQ(g_Projectiles[1]->life, 2.0f);
    EXPECT_EQ(g_ProjectileCursor, 2);
}

TEST_F(Weapons, ShotStartsOutsideTheShooterWithItsVelocityAdded)
{
    Place(g_Player, SHIP_AT);
    dBodySetLinearVel(g_Player->body, 100, 0, 0);
    game->FireProjectile(g_Player, {0, 1, 0}, 250);

    ProjectileRecord* shot = g_Projectiles[0];
    EXPECT_EQ(shot->owner, g_Player);
    // The start lies 1.25 ship radii from the ship's centre along the firing direction, which puts
    // the shot's centre outside the ship.
    EXPECT_EQ(shot->object->position, (SHIP_AT + VECTOR{0, 1.25f * SHIP_RADIUS, 0}));
    EXPECT_TRUE(dBodyIsEnabled(shot->object->body));
    EXPECT_TRUE(dGeomIsEnabled(shot->object->geom));
    // The 100 along x comes from the ship, the 250 along y from the shot's own speed.
    EXPECT_EQ(Velocity(shot->object), (VECTOR{100, 250, 0}));
}

TEST_F(Weapons, ShotFadesOverItsLastSecondThenLeavesFlight)
{
    game->FireProjectile(g_Player, {1, 0, 0}, 250);
    C3DSPRITE* shot = g_Projectiles[0]->object;
    struct {
        float dt;
        float alpha;
    } const steps[] = {{0.5f, 1}, {0.5f, 1}, {0.25f, 0.75f}, {0.5f, 0.25f}};
    // Alpha is the life left, capped at 1. From 2 seconds the steps leave 1.5, 1.0, 0.75 and 0.25,
    // so the first two rows stay opaque and the last two show the life itself.
    for (const auto& step : steps) {
        game->UpdateWeapons(step.dt);
        ASSERT_TRUE(shot->IsVisible());
        EXPECT_FLOAT_EQ(shot->alpha, step.alpha);
    }
    // Uses up the last 0.25, so life reaches exactly 0 and the shot is parked.
    game->UpdateWeapons(0.25f);
    EXPECT_FALSE(shot->IsVisible());
    EXPECT_FALSE(dBodyIsEnabled(shot->body));
}

// A blast source parked at a point, as a bomb is when it goes off.
void PutBombAt(VECTOR at)
{
    g_Bomb->SetPositionVector(at);
    g_Bomb->Show();
}

TEST_F(Weapons, WideAreaBombDestroysStationsWithin1000)
{
    ClearField();
    const VECTOR at{0, GROUND_Y + 20, PLAY_PLANE_Z};
    C3DMESH* near = g_Stations[0];
    C3DMESH* far = g_Stations[1];
    for (C3DMESH* station : {near, far}) {
        station->SetActive(true);
        station->Show();
    }
    // The two stations stand one unit inside and one unit outside the limit of 1000, on opposite
    // sides so that the direction of the push shows too.
    Place(near, at + VECTOR{999, 0, 0});
    Place(far, at + VECTOR{-1001, 0, 0});
    // The far station has to be asleep before the blast, or its movement at the end would not show
    // that the blast woke it.
    ASSERT_FALSE(dBodyIsEnabled(far->body));
    PutBombAt(at);
    game->Blast(g_Bomb, 100000000);

    EXPECT_FALSE(near->IsActive());
    EXPECT_TRUE(far->IsActive());
    // Pushed away along x at twice the blast's force at that distance.
    EXPECT_NEAR(Force(far).x, -2 * 100000000.0f / 1001, 1);
    EXPECT_EQ(Force(far).z, 0);
    EXPECT_EQ(g_Score, 100);
    // A station frozen at rest moves with the push at once.
    g_Physics->StepWorld(STEP_SECONDS);
    EXPECT_LT(Velocity(far).x, 0);
}

TEST_F(Weapons, WreckIsPushedButNotDestroyedAgain)
{
    ClearField();
    C3DMESH* wreck = g_Stations[3];
    // Shown but not made active, which is the state of a wreck: the blast still finds it, but it
    // must not score or count a second time.
    wreck->Show();
    Place(wreck, {0, 0, PLAY_PLANE_Z});
    // Only 10 below the wreck, far inside the destroying range, so distance cannot be what spares
    // it. The push comes out upward.
    PutBombAt({0, -10, PLAY_PLANE_Z});
    int left = g_StationsLeft;
    game->Blast(g_Bomb, 100000000);

    EXPECT_GT(Force(wreck).y, 0);
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_StationsLeft, left);
}

TEST_F(Weapons, ShipIsDestroyedWithin133OfAnExplodingPod)
{
    // 133 and 134 lie on either side of the limit. The ship is pushed in both rounds by strength
    // over distance, about 751880 and 746269, without the doubling that stations get.
    for (float distance : {133.0f, 134.0f}) {
        ClearField();
        // Both rounds share one world. Forces add up on a body until a physics step clears them,
        // and none runs here, so the first round's push would otherwise be counted in the second.
        game->destroyedBy.clear();
        dBodySetForce(g_Player->body, 0, 0, 0);
        C3DMESH* pod = g_FuelPods[0];
        pod->Show();
        Place(pod, {0, GROUND_Y + 18, PLAY_PLANE_Z});
        Place(g_Player, pod->position + VECTOR{0, distance, 0});
        game->PodDestroyed(pod);

        EXPECT_EQ(game->destroyedBy.size(), distance < 133.4f ? 1u : 0u) << distance;
        EXPECT_NEAR(Force(g_Player).y, 100000000.0f / distance, 1) << distance;
    }
}

TEST_F(Weapons, ExplodingPodsSetEachOtherOff)
{
    ClearField();
    C3DMESH* first = g_FuelPods[0];
    C3DMESH* second = g_FuelPods[1];
    C3DMESH* third = g_FuelPods[2];
    for (C3DMESH* pod : {first, second, third})
        pod->Show();
    // The second is within 166.7 of the first, the third 170 beyond the second.
    Place(first, {0, GROUND_Y + 18, PLAY_PLANE_Z});
    Place(second, {160, GROUND_Y + 18, PLAY_PLANE_Z});
    Place(third, {330, GROUND_Y + 18, PLAY_PLANE_Z});
    // Set by hand to match the three pods shown. The 1 left at the end then means that exactly two
    // were counted: the first, and the second it set off.
    g_Pods = 3;
    game->PodDestroyed(first);

    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(third->IsVisible());
    // The third survives, but the blasts to its left still push it to the right.
    EXPECT_GT(Force(third).x, 0);
    EXPECT_EQ(g_Pods, 1);
}

TEST_F(Weapons, ShipIsNotHurtByItsOwnBlast)
{
    ClearField();
    // The ship is the source here, at distance zero from itself, so the blast has to leave its own
    // source out.
    game->Blast(g_Player, 25000000);
    EXPECT_TRUE(game->destroyedBy.empty());
}

TEST_F(Weapons, BombFallsFromTheShipAndExplodes)
{
    Place(g_Player, SHIP_AT);
    // The z of 7 is there to be dropped: the bomb takes over the ship's x and y velocity but
    // starts with none across the play plane.
    dBodySetLinearVel(g_Player->body, 30, -5, 7);
    game->LaunchBomb();
    game->PlayBombLaunchSound();
    EXPECT_TRUE(g_Bomb->IsVisible());
    EXPECT_EQ(g_Bomb->position, SHIP_AT);
    EXPECT_EQ(Velocity(g_Bomb), (VECTOR{30, -5, 0}));
    EXPECT_NE(g_BombRunSound, NO_SOUND);
    EXPECT_TRUE(SoundStarted("snd/mislaunc.wav"));

    game->DetonateBomb();
    EXPECT_EQ(g_BombRunSound, NO_SOUND);
    EXPECT_TRUE(SoundStarted("snd/sound57.wav"));
    EXPECT_FALSE(g_Bomb->IsVisible());
    EXPECT_FALSE(dGeomIsEnabled(g_Bomb->geom));
    EXPECT_FALSE(dBodyIsEnabled(g_Bomb->body));
    // A detonation adds three flashes. Their sizes are compared from the front of the live list,
    // so the order in which they were added matters too.
    ASSERT_EQ(g_LiveParticles.size(), 3u);
    float sizes[] = {256, 256, 128};
    int i = 0;
    for (ParticleRecord* flash : g_LiveParticles)
        EXPECT_EQ(flash->sprite->radius, sizes[i++]);
}

TEST_F(Weapons, BombFlickersAndLeavesATrailEvery50Milliseconds)
{
    game->LaunchBomb();
    // Three steps of a sixtieth of a second make 0.05. After two steps only 0.033 has passed and
    // there is no puff yet; the third step brings the first one.
    for (int step = 1; step <= 3; ++step) {
        game->UpdateWeapons(STEP_SECONDS);
        // The flicker changes the size from step to step, so only its range is fixed. x and y must
        // agree to keep the sprite square.
        EXPECT_GE(g_Bomb->scale.x, 16);
        EXPECT_LE(g_Bomb->scale.x, 31);
        EXPECT_EQ(g_Bomb->scale.x, g_Bomb->scale.y);
        EXPECT_EQ(g_Bomb->scale.z, 1);
        EXPECT_EQ(g_LiveParticles.size(), step < 3 ? 0u : 1u) << step;
    }
    // After a puff the timer starts again from the full interval.
    EXPECT_EQ(static_cast<BombData*>(g_Bomb->userData)->trailTimer, 0.05f);
    EXPECT_EQ(g_LiveParticles.back()->growth, -32);
}

TEST_F(Weapons, BombletsComeOutOneStepAfterTheCarrierBursts)
{
    Place(g_Player, SHIP_AT);
    game->LaunchClusterBomb();
    // Moved away from the ship, so that bomblets starting at the ship instead of at the carrier
    // would be noticed.
    Place(g_ClusterBomb, SHIP_AT + VECTOR{50, -300, 0});
    game->BurstClusterBomb();
    EXPECT_FALSE(g_ClusterBomb->IsVisible());
    // The burst only raises this flag. The next UpdateWeapons call brings the bomblets out and
    // lowers it.
    EXPECT_TRUE(g_BombletsPending);
    for (C3DSPRITE* bomblet : g_Bomblets)
        EXPECT_FALSE(bomblet->IsVisible());

    game->UpdateWeapons(STEP_SECONDS);
    EXPECT_FALSE(g_BombletsPending);
    for (C3DSPRITE* bomblet : g_Bomblets) {
        EXPECT_TRUE(bomblet->IsVisible());
        // The start is worked out from the carrier after it has been hidden, so its position has
        // to last from the burst until this update.
        EXPECT_EQ(bomblet->position, (g_ClusterBomb->position + VECTOR{0, 10, 0}));
        VECTOR v = Velocity(bomblet);
        // The bomblets spread to both sides but start upward, at between 25 and 74.
        EXPECT_GE(v.x, -75);
        EXPECT_LE(v.x, 74);
        EXPECT_GE(v.y, 25);
        EXPECT_LE(v.y, 74);
        EXPECT_EQ(v.z, 0);
    }

    game->DetonateBomblet(g_Bomblets[2]);
    EXPECT_FALSE(g_Bomblets[2]->IsVisible());
    EXPECT_FALSE(dBodyIsEnabled(g_Bomblets[2]->body));
    // One of three sounds is played, and which one is not fixed.
    EXPECT_TRUE(SoundStarted("snd/explomedi1.wav") || SoundStarted("snd/explomedi2.wav") ||
                SoundStarted("snd/explomedi3.wav"));
}

// A bomb, carrier or bomblet in the air, the way each is launched.
struct FLIGHT {
    const char* name;
    // Starts the flight and returns the object to follow. The lambdas in the table capture
    // nothing, so they convert to this plain function pointer.
    C3DSPRITE* (*launch)(EntityGame& game);
};

// The test library looks this up by the type of its argument, so it has to stay in the namespace
// of FLIGHT. Without it a failing case is shown as raw bytes instead of a name.
void PrintTo(const FLIGHT& flight, std::ostream* out) { *out << flight.name; }

const FLIGHT FLIGHTS[] = {
    {"bomb",
     [](EntityGame& game) {
         game.LaunchBomb();
         game.PlayBombLaunchSound();
         return g_Bomb;
     }},
    {"carrier",
     [](EntityGame& game) {
         game.LaunchClusterBomb();
         return g_ClusterBomb;
     }},
    {"bomblet",
     [](EntityGame& game) {
         game.LaunchClusterBomb();
         game.BurstClusterBomb();
         // An update of no length brings the bomblets out without using up any of their flight
         // time.
         game.UpdateWeapons(0);
         return g_Bomblets[3];
     }},
};

// Runs each of its tests once for each row of FLIGHTS. SetUp launches the object, the test ends
// its flight, and ExpectEndedUnspent checks what is left behind.
class UnspentFlight : public Weapons, public ::testing::WithParamInterface<FLIGHT> {
protected:
    void SetUp() override
    {
        Weapons::SetUp();
        ClearField();
        Place(g_Player, SHIP_AT);
        bomb = GetParam().launch(*game);
        // A failure here stops the test body from running, so the tests can rely on an object in
        // flight.
        ASSERT_TRUE(bomb->IsVisible());
        // The handle is kept because the global goes back to NO_SOUND when the flight ends, and
        // the sound manager could then no longer be asked about this loop.
        loop = g_BombRunSound;
        flashes = g_LiveParticles.size();
    }

    // Parked with no blast, its loop silent, its weapon free and no bomblets
    // to come.
    void ExpectEndedUnspent()
    {
        EXPECT_FALSE(bomb->IsVisible());
        EXPECT_FALSE(dBodyIsEnabled(bomb->body));
        EXPECT_FALSE(dGeomIsEnabled(bomb->geom));
        // A detonation would add flashes, so an unchanged count means there was none.
        EXPECT_EQ(g_LiveParticles.size(), flashes);
        EXPECT_EQ(g_BombRunSound, NO_SOUND);
        if (loop != NO_SOUND) {
            EXPECT_FALSE(g_SoundManager->IsSoundPlaying(loop));
        }
        EXPECT_FALSE(g_BombletsPending);
        // Gives a wrongly pending burst its chance to bring the bomblets out before they are
        // looked for.
        game->UpdateWeapons(0);
        // Checked for the carrier only. In the bomblet case the others were launched as well and
        // may still be flying.
        if (bomb == g_ClusterBomb) {
            for (C3DSPRITE* bomblet : g_Bomblets)
                EXPECT_FALSE(bomblet->IsVisible());
        }
    }

    C3DSPRITE* bomb = nullptr;
    SOUNDHANDLE loop = NO_SOUND;
    size_t flashes = 0;  // the launch's and the trail's so far
};

TEST_P(UnspentFlight, BelowTheLowestGroundEndsWithoutABlast)
{
    Place(bomb, {-40000, GROUND_Y - 1001, PLAY_PLANE_Z});  // past the ground's end, under its bottom
    game->UpdateWeapons(STEP_SECONDS);
    ExpectEndedUnspent();
}

TEST_P(UnspentFlight, TenSecondsInTheAirEndWithoutABlast)
{
    Place(bomb, {-40000, GROUND_Y + 5000, PLAY_PLANE_Z});
    // Nineteen halves make 9.5 seconds, during which the object must stay up. The twentieth, after
    // the loop, reaches 10. No physics step runs, so it does not fall meanwhile.
    for (int half = 1; half < 20; ++half) {
        game->UpdateWeapons(0.5f);
        ASSERT_TRUE(bomb->IsVisible()) << half;
    }
    // Counted again because the trail may have changed the number during the flight.
    flashes = g_LiveParticles.size();
    game->UpdateWeapons(0.5f);
    ExpectEndedUnspent();
}

INSTANTIATE_TEST_SUITE_P(Weapons, UnspentFlight, ::testing::ValuesIn(FLIGHTS));

TEST_F(Weapons, BombLaunchedAgainAfterAnUnspentFlightGetsItsFullTime)
{
    game->LaunchBomb();
    Place(g_Bomb, {-40000, GROUND_Y - 1001, PLAY_PLANE_Z});
    game->UpdateWeapons(9.5f);
    ASSERT_FALSE(g_Bomb->IsVisible());
    Place(g_Player, SHIP_AT);
    game->LaunchBomb();
    // If the first flight's 9.5 seconds were still counted, this would make 19 and end the bomb
    // before its ten seconds.
    game->UpdateWeapons(9.5f);
    EXPECT_TRUE(g_Bomb->IsVisible());
}

TEST_F(Weapons, StaticGunBurnsFuelAndDamagesOnlyWhereTheBeamMeetsTheGround)
{
    struct {
        const char* aim;
        float roll;
        float height;
        float beamEndY;
        bool damages;
    } const cases[] = {
        {"at the sky", 0, 300, GROUND_Y + 700, false},
        {"at the ground", 180, 300, GROUND_Y, true},
    };
    // The beam reaches 400. Upward from 300 above the ground it ends in the air at 700. Rolled by
    // 180 degrees it meets the ground after 300 and stops there, and only then does it do damage.
    for (const auto& c : cases) {
        ClearField();
        g_Fuel = 100;
        const VECTOR below{-5000, GROUND_Y, PLAY_PLANE_Z};
        Place(g_Player, below + VECTOR{0, c.height, 0});
        g_Player->SetRotation(0, 0, c.roll);
        // A station on the ground under the ship, one just along the beam
        // upward, and a pod just within reach of the spot on the ground.
        C3DMESH* under = g_Stations[0];
        C3DMESH* above = g_Stations[1];
        for (C3DMESH* station : {under, above}) {
            station->SetActive(true);
            station->Show();
        }
        Place(under, below + VECTOR{0, 20, 0});
        // 390 is inside the beam's reach of 400, so in the first case the beam ends beyond this
        // station's centre and still must not harm it.
        Place(above, g_Player->position + VECTOR{0, 390, 0});
        C3DMESH* pod = g_FuelPods[0];
        pod->Show();
        Place(pod, below + VECTOR{25, 0, 0});

        StaticGunStep(STEP_SECONDS);
        // Fuel burns at 20 a second whether or not the beam hits: one step takes about 0.33 and
        // leaves 99.67.
        EXPECT_FLOAT_EQ(g_Fuel, 100 - 20 * STEP_SECONDS) << c.aim;
        EXPECT_TRUE(g_StaticBeam->IsVisible()) << c.aim;
        EXPECT_EQ(g_StaticBeam->lineStart, g_Player->position) << c.aim;
        EXPECT_NEAR(g_StaticBeam->lineEnd.y, c.beamEndY, 0.01f) << c.aim;
        EXPECT_NEAR(g_StaticBeam->lineEnd.x, below.x, 0.01f) << c.aim;
        EXPECT_GE(g_StaticBeam->lineWidth, 2) << c.aim;
        EXPECT_LE(g_StaticBeam->lineWidth, 9) << c.aim;
        EXPECT_NE(g_StaticSound, NO_SOUND) << c.aim;
        EXPECT_EQ(!under->IsActive(), c.damages) << c.aim;
        EXPECT_EQ(!pod->IsVisible(), c.damages) << c.aim;
        EXPECT_TRUE(above->IsActive()) << c.aim;
        // The second case must find no sound running, or its own check for a started sound would
        // prove nothing.
        game->StopStaticGunSound();
        EXPECT_EQ(g_StaticSound, NO_SOUND);
    }
}

}  // namespace
