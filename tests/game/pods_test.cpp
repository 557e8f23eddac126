// SPDX-License-Identifier: GPL-3.0-or-later
// Pod placement and destruction, and the tractor beam with its fuel intake.
#include "tests/game/entityfixture.h"

#include "scene/passes.h"

namespace {

using Pods = EntityTest;

// The ship hangs 500 above the ground, so objects placed around it at the offsets used below (150
// at most) stay well clear of the ground.
const VECTOR SHIP_AT{-5000, GROUND_Y + 500, PLAY_PLANE_Z};

// The expected row starts at -15000 and goes right in steps of 2000: pod 5 stands at -5000, the
// same x as SHIP_AT, and pod 9 at 3000.
float PodX(int i) { return -15000 + 2000.0f * float(i); }

TEST_F(Pods, WavePlacesTenPodsAlongTheGroundWithFullReserves)
{
    // One pod out of play and another nearly drained give SetupPods something to repair:
    // visibility, body and geom for pod 6, the reserve for pod 2. A wave set up over untouched
    // pods would not prove this.
    game->PodDestroyed(g_FuelPods[6]);
    PodOf(2).fuelReserve = 1;
    game->SetupPods();

    EXPECT_EQ(g_Pods, POD_COUNT);
    for (int i = 0; i < POD_COUNT; ++i) {
        C3DMESH* pod = g_FuelPods[i];
        EXPECT_TRUE(pod->IsVisible()) << i;
        EXPECT_TRUE(dGeomIsEnabled(pod->geom)) << i;
        EXPECT_TRUE(dBodyIsEnabled(pod->body)) << i;
        EXPECT_EQ(pod->position, (VECTOR{PodX(i), GROUND_Y + POD_RADIUS, PLAY_PLANE_Z})) << i;
        EXPECT_EQ(PodOf(i).fuelReserve, 15) << i;
    }
}

TEST_F(Pods, DestroyedPodLeavesPlayAndCountsOff)
{
    ClearField();
    C3DMESH* pod = g_FuelPods[3];
    pod->Show();
    pod->EnableBody();
    g_Pods = 4;
    game->PodDestroyed(pod);

    EXPECT_FALSE(pod->IsVisible());
    EXPECT_FALSE(dBodyIsEnabled(pod->body));
    EXPECT_FALSE(dGeomIsEnabled(pod->geom));
    EXPECT_EQ(g_Pods, 3);
    EXPECT_TRUE(SoundStarted("snd/sound240.wav"));
    ASSERT_EQ(g_LiveParticles.size(), 2u);
    // The order in the list matters here: the particle that grows by 2048 must come before the one
    // with the sprite of radius 256.
    EXPECT_EQ(g_LiveParticles.front()->growth, 2048);
    EXPECT_EQ(g_LiveParticles.back()->sprite->radius, 256);
}

// The ship in the air with a few candidates around it and the rest of the
// field out of the way.
class TractorBeam : public Pods {
protected:
    void SetUp() override
    {
        Pods::SetUp();
        ClearField();
        Place(g_Player, SHIP_AT);
    }

    static C3DMESH* PodAt(int i, VECTOR offset)
    {
        C3DMESH* pod = g_FuelPods[i];
        pod->Show();
        Place(pod, SHIP_AT + offset);
        return pod;
    }

    // With `alive` false the station is inactive but shown, which makes it a wreck. A wreck can be
    // latched and towed like a living station.
    static C3DMESH* StationAt(int i, VECTOR offset, bool alive)
    {
        C3DMESH* station = g_Stations[i];
        station->Show();
        station->SetActive(alive);
        Place(station, SHIP_AT + offset);
        return station;
    }

    // Target and joint must agree: a target left set without a joint, or a joint to another
    // object, does not count as held.
    static bool Held(const C3DOBJECT* object) { return g_TractorTarget == object && g_TractorJoint; }
};

TEST_F(TractorBeam, LatchesStrictlyWithin150)
{
    // Hidden or not, a station stays a candidate where it stands, so it comes last.
    for (bool pod : {true, false}) {
        // The offset is exactly the limit, which must not latch. Moved in by 0.1, the same object
        // must.
        C3DMESH* candidate = pod ? PodAt(0, {0, -150, 0}) : StationAt(0, {0, -150, 0}, true);
        game->StartTractorBeam();
        EXPECT_FALSE(g_TractorJoint) << pod;
        EXPECT_FALSE(g_TractorLine->IsVisible()) << pod;
        EXPECT_EQ(g_TractorSound, NO_SOUND) << pod;

        Place(candidate, SHIP_AT + VECTOR{0, -149.9f, 0});
        game->StartTractorBeam();
        EXPECT_TRUE(Held(candidate)) << pod;
        EXPECT_TRUE(g_TractorLine->IsVisible()) << pod;
        EXPECT_NE(g_TractorSound, NO_SOUND) << pod;
        EXPECT_EQ(dJointGetBody(g_TractorJoint, 0), g_Player->body) << pod;
        EXPECT_EQ(dJointGetBody(g_TractorJoint, 1), candidate->body) << pod;
        game->StopTractorBeam();
        // The pod still stands at 149.9 when the station has its turn at 150. Left visible, it
        // would be latched and the station's first check would fail.
        candidate->Hide();
    }
}

TEST_F(TractorBeam, NearestWinsAndStationsComeFirstOnATie)
{
    struct {
        const char* layout;
        float stationDistance;
        float podDistance;
        bool stationWins;
    } const cases[] = {
        {"station nearer", 90, 100, true},
        {"pod nearer", 100, 90, false},
        {"equal distances", 100, 100, true},
    };
    for (const auto& c : cases) {
        C3DMESH* wreck = StationAt(4, {c.stationDistance, 0, 0}, false);
        C3DMESH* pod = PodAt(2, {-c.podDistance, 0, 0});
        // A second pod within range but farther than either candidate, at 140 against 100 at most.
        // It has the lower index, so taking the first pod in range instead of the nearest would
        // show.
        PodAt(1, {0, 140, 0});
        game->StartTractorBeam();
        EXPECT_TRUE(Held(c.stationWins ? static_cast<C3DOBJECT*>(wreck) : pod)) << c.layout;
        game->StopTractorBeam();
        EXPECT_FALSE(g_TractorJoint) << c.layout;
        EXPECT_EQ(g_TractorTarget, nullptr) << c.layout;
        EXPECT_FALSE(g_TractorLine->IsVisible()) << c.layout;
        EXPECT_EQ(g_TractorSound, NO_SOUND) << c.layout;
    }
}

TEST_F(TractorBeam, HeldObjectSwingsOnAFixedTether)
{
    // The offset 60, -80 is 100 long, the length the tether must keep below.
    C3DMESH* pod = PodAt(0, {60, -80, 0});
    game->StartTractorBeam();
    ASSERT_TRUE(Held(pod));
    dBodySetLinearVel(g_Player->body, 200, 50, 0);
    for (int step = 0; step < 60; ++step) {
        TickPass(STEP_SECONDS);
        g_Physics->StepWorld(STEP_SECONDS);
    }
    // In the loop the tick goes before the world step, so one more tick follows the last step
    // before the positions are read.
    TickPass(STEP_SECONDS);
    // Towed along behind the ship, at the distance it was latched at.
    EXPECT_GT(pod->position.x, SHIP_AT.x + 60 + 20);
    EXPECT_NEAR(Vec3Length(pod->position - g_Player->position), 100, 1);
}

TEST_F(TractorBeam, SiphoningAFullPodFrom50For15SecondsReaches65)
{
    C3DMESH* pod = PodAt(0, {0, -100, 0});
    game->StartTractorBeam();
    g_Fuel = 50;
    // The text queue is emptied by hand before an update, so that FindText sees what this step
    // wrote and not an earlier countdown.
    g_TextCount = 0;
    game->UpdateTractorBeam(STEP_SECONDS);
    const SCREENTEXT* text = FindText("FUEL LEFT 15");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->x, 1024 - 124);
    EXPECT_EQ(text->y, 25);
    EXPECT_EQ(text->colour, PackColour(0, 1, 0, 1));
    EXPECT_NE(g_SiphonSound, NO_SOUND);

    // The update above was the first step. Fuel flows at one unit a second, so the reserve of 15
    // lasts about 15 seconds of steps; the limit of 2000 ends the loop if the reserve never
    // drains.
    int steps = 1;
    bool countedDown = false;
    while (PodOf(0).fuelReserve > 0 && steps < 2000) {
        g_TextCount = 0;
        game->UpdateTractorBeam(STEP_SECONDS);
        // The text shows 07 for a part of the countdown only, so the match is remembered once
        // seen.
        countedDown |= FindText("FUEL LEFT 07") != nullptr;
        ++steps;
    }
    EXPECT_TRUE(countedDown);
    EXPECT_EQ(steps, 899);
    EXPECT_NEAR(g_Fuel, 65, 0.05f);

    // Used up: still towing, but no text and no intake.
    float fuel = g_Fuel;
    g_TextCount = 0;
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_EQ(g_Fuel, fuel);
    EXPECT_EQ(g_TextCount, 0);
    EXPECT_TRUE(Held(pod));
    EXPECT_TRUE(g_TractorLine->IsVisible());
}

// The two limits differ on purpose of the rule tested: 99.5 starts no intake, but an intake begun
// at 98.99 passes 99 and goes on to 100.
TEST_F(TractorBeam, IntakeStartsBelow99AndRunsUntilExactlyFull)
{
    PodAt(0, {0, -100, 0});
    game->StartTractorBeam();
    g_Fuel = 99.5f;
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_EQ(g_Fuel, 99.5f);
    EXPECT_FALSE(g_Siphoning);

    g_Fuel = 98.99f;
    int steps = 0;
    while (g_Fuel < 100 && steps < 200) {
        game->UpdateTractorBeam(STEP_SECONDS);
        ++steps;
    }
    EXPECT_EQ(g_Fuel, 100);
    // The missing 1.01 units take a little over 60 steps, so the 61st fills the tank, and the
    // exact 100 above shows that its surplus is cut off.
    EXPECT_EQ(steps, 61);
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_FALSE(g_Siphoning);

    // After a full tank the intake must have ended: back at 99.5 it does not resume, as it would
    // if the siphoning state had survived.
    g_Fuel = 99.5f;
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_EQ(g_Fuel, 99.5f);
}

TEST_F(TractorBeam, WreckCanBeSiphonedForItsReserve)
{
    C3DMESH* wreck = StationAt(0, {120, 0, 0}, false);
    game->StartTractorBeam();
    ASSERT_TRUE(Held(wreck));
    g_Fuel = 10;
    // The reserve covers one step and part of a second. The second step still takes a full step's
    // fuel, since the reserve is above zero when it begins, and the third takes nothing.
    StationOf(0).fuelReserve = 0.02f;
    game->UpdateTractorBeam(STEP_SECONDS);
    game->UpdateTractorBeam(STEP_SECONDS);
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_FLOAT_EQ(g_Fuel, 10 + 2 * STEP_SECONDS);
    // A reserve runs below zero by at most one step.
    EXPECT_FLOAT_EQ(StationOf(0).fuelReserve, 0.02f - 2 * STEP_SECONDS);
}

TEST_F(TractorBeam, BeamPulsesBetweenTheShipAndItsTarget)
{
    C3DMESH* pod = PodAt(0, {0, -100, 0});
    game->StartTractorBeam();
    g_PlayTime = 0.1f;
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_EQ(g_TractorLine->lineStart, g_Player->position);
    EXPECT_EQ(g_TractorLine->lineEnd, pod->position);
    // The width is 4 times the absolute sine of ten times the play time: at 0.1 that is sin(1) *
    // 4, about 3.37.
    EXPECT_FLOAT_EQ(g_TractorLine->lineWidth, std::fabs(std::sin(1.0f)) * 4);

    game->StopTractorBeam();
    // With no beam, an update must clear a siphoning flag left set.
    g_Siphoning = true;
    game->UpdateTractorBeam(STEP_SECONDS);
    EXPECT_FALSE(g_Siphoning);
}

TEST_F(TractorBeam, DestroyingTheHeldPodReleasesTheBeam)
{
    C3DMESH* pod = PodAt(0, {0, -100, 0});
    game->StartTractorBeam();
    ASSERT_TRUE(Held(pod));
    game->PodDestroyed(pod);
    EXPECT_FALSE(g_TractorJoint);
    EXPECT_EQ(g_TractorTarget, nullptr);
    EXPECT_FALSE(g_TractorLine->IsVisible());
}

TEST_F(TractorBeam, NewWaveKeepsAHeldPodButReleasesAndMovesAHeldStation)
{
    // Pod 5's own place in the wave is straight below the ship, so the height tells whether
    // SetupPods left it on the beam or put it back on the ground.
    C3DMESH* pod = PodAt(5, {0, -100, 0});
    game->StartTractorBeam();
    ASSERT_TRUE(Held(pod));
    PodOf(5).fuelReserve = 3;
    game->SetupPods();
    EXPECT_TRUE(Held(pod));
    EXPECT_EQ(pod->position, (SHIP_AT + VECTOR{0, -100, 0}));
    // A held pod keeps its position but is otherwise part of the new wave: refilled from 3 to 15
    // and counted.
    EXPECT_EQ(PodOf(5).fuelReserve, 15);
    EXPECT_EQ(g_Pods, POD_COUNT);
    game->StopTractorBeam();

    ClearField();
    C3DMESH* station = StationAt(9, {100, 0, 0}, false);
    game->StartTractorBeam();
    ASSERT_TRUE(Held(station));
    // The station goes back to the ground, about 500 below the ship, so the beam has to let go of
    // it; the wreck also becomes active again.
    game->SetupStations();
    EXPECT_FALSE(g_TractorJoint);
    EXPECT_FALSE(g_TractorLine->IsVisible());
    EXPECT_TRUE(station->IsActive());
    EXPECT_FLOAT_EQ(station->position.y, GROUND_Y + STATION_RADIUS);
}

}  // namespace
