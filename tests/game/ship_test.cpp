// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>

#include "worldfixture.h"

namespace {

// Bits of the mouse button mask. In the ship's controls RIGHT thrusts, LEFT fires the primary gun
// and MIDDLE uses the selected weapon.
constexpr uint32_t LEFT = 1, RIGHT = 2, MIDDLE = 4;
// The keyboard scan code of the space bar, used as an index into the key array.
constexpr int SCAN_SPACE = 0x39;

using ShipTest = ShipFixture;

// ODE hands back a pointer into the body itself, so the three numbers are copied out before a
// later step can change them.
VECTOR AngularVelocity(C3DOBJECT* object)
{
    const dReal* w = dBodyGetAngularVel(object->body);
    return {float(w[0]), float(w[1]), float(w[2])};
}

// The state is spoiled first, with a grounded, inactive ship and a raised station value, so that
// each check proves RespawnPlayer restored something. Only x is carried over; height, depth and
// rotation are set afresh.
TEST_F(ShipTest, RespawnPlacesAnUprightShip750AboveTheGround)
{
    g_StationValue = 1600;
    g_Player->flags |= OBJ_GROUNDED;
    g_Player->flags &= ~OBJ_ACTIVE;
    g_Player->position.x = 1234;
    game->RespawnPlayer();
    EXPECT_EQ(g_Player->position.x, 1234);
    EXPECT_EQ(g_Player->position.y, GROUND_Y + 750);
    EXPECT_EQ(g_Player->position.z, PLAY_PLANE_Z);
    QUATERNION q = g_Player->rotation;
    EXPECT_EQ(q.w, 1);
    EXPECT_TRUE(g_Player->IsVisible());
    EXPECT_TRUE(g_Player->IsActive());
    EXPECT_FALSE(g_Player->flags & OBJ_GROUNDED);
    EXPECT_TRUE(dGeomIsEnabled(g_Player->geom));
    EXPECT_TRUE(dBodyIsEnabled(g_Player->body));
    // A new ship also ends the run of rising station values, so 1600 falls back to 100.
    EXPECT_EQ(g_StationValue, 100);
    EXPECT_EQ(game->Count("PlayRespawnSound"), 1);
}

TEST_F(ShipTest, RespawnWithNoGroundBelowUsesTheProbeHeight)
{
    // The geom is disabled as well as the pointer dropped, so neither a collision query nor the
    // global can find the ground.
    g_Terrain->DisableGeom();
    g_Terrain = nullptr;
    game->RespawnPlayer();
    EXPECT_EQ(g_Player->position.y, -10000);
}

TEST_F(ShipTest, WithoutInputTheShipFallsWithoutTurningOrLeavingThePlane)
{
    float startY = g_Player->position.y;
    // Sixty steps of 0.0167 seconds make about one second of free fall.
    Step(60);
    EXPECT_LT(g_Player->position.y, startY - 5);
    EXPECT_NEAR(g_Player->position.x, -5000, 0.01);
    EXPECT_EQ(g_Player->position.z, PLAY_PLANE_Z);
    EXPECT_NEAR(g_Player->rotation.w, 1, 1e-6);
    EXPECT_EQ(g_Fuel, 100);
    EXPECT_TRUE(g_Player->IsActive());
}

// One setting of the thrust controls. The amount is the expected thrust from 0 to 1, and it scales
// the force, the fuel burnt and the flames' alpha alike. A negative stickY means thrust.
struct THRUSTCASE {
    const char* name;
    float stickY;
    bool rightButton;
    float amount;
};
// GoogleTest finds this function by argument lookup and prints the case's name in failures instead
// of its raw bytes.
void PrintTo(const THRUSTCASE& c, std::ostream* os) { *os << c.name; }

class ThrustTest : public ShipFixture, public ::testing::WithParamInterface<THRUSTCASE> {};

// At rest the drag adds nothing, so the force is the thrust alone.
TEST_P(ThrustTest, ThrustPushesAlongTheShipAndBurnsFuel)
{
    THRUSTCASE c = GetParam();
    // The second stick of the first controller gives thrust; the first stick turns the ship.
    g_Input->controllerSticks[0][1] = {0, c.stickY, 0};
    if (c.rightButton)
        HoldMouse(RIGHT);
    game->UpdatePlayer(STEP_SECONDS);
    VECTOR force = Force(g_Player);
    EXPECT_EQ(force.x, 0);
    // The force carries the step length as a factor: full thrust is 0.0167 * 5000000 = 83500 and
    // half is 41750. Half thrust burns 0.5 * 0.0167 * 1.5 = 0.012525 fuel in that step.
    EXPECT_NEAR(force.y, c.amount * STEP_SECONDS * 5000000, 0.5);
    EXPECT_FLOAT_EQ(g_Fuel, 100 - c.amount * STEP_SECONDS * 1.5f);
    for (C3DSPRITE* flame : g_FlameSprites)
        EXPECT_EQ(flame->alpha, c.amount);
    EXPECT_EQ(g_ThrustSound != NO_SOUND, c.amount > 0);
}

// The last argument names each test after its case. GoogleTest needs these names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Controls, ThrustTest,
                         ::testing::Values(THRUSTCASE{"Idle", 0, false, 0},
                                           THRUSTCASE{"HalfStickDown", -0.5f, false, 0.5f},
                                           THRUSTCASE{"RightButtonOverridesStick", 0.3f, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShipTest, ThrustBurnsTheLastFuelThenStops)
{
    HoldMouse(RIGHT);
    g_Fuel = 0.5f;
    game->UpdatePlayer(STEP_SECONDS);
    // One step at full thrust burns 0.0167 * 1.5 = 0.02505, and 0.5 - 0.02505 = 0.47495.
    EXPECT_NEAR(g_Fuel, 0.47495f, 1e-6);
    // Less fuel is left than a step burns. The tank stops at zero rather than going negative, and
    // the engine still runs for this step, so the sound goes on until the next update.
    g_Fuel = 0.01f;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(g_Fuel, 0);
    EXPECT_NE(g_ThrustSound, NO_SOUND);
    // ODE adds up forces until the world is stepped, and no step runs here. Without this the
    // thrust of the two earlier updates would still be on the body.
    dBodySetForce(g_Player->body, 0, 0, 0);
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(Force(g_Player).y, 0);
    EXPECT_EQ(g_ThrustSound, NO_SOUND);
    EXPECT_EQ(g_FlameSprites[0]->alpha, 0);
}

// A roll of 30 degrees leans the nose towards negative x, so the full 83500 splits into -0.5 of it
// sideways and 0.866 of it upward, about -41750 and 72313.
TEST_F(ShipTest, ThrustFollowsTheShipsTilt)
{
    g_Player->SetRotation(0, 0, 30);
    HoldMouse(RIGHT);
    game->UpdatePlayer(STEP_SECONDS);
    VECTOR force = Force(g_Player);
    float full = STEP_SECONDS * 5000000;
    EXPECT_NEAR(force.x, -0.5f * full, 1);
    EXPECT_NEAR(force.y, 0.8660254f * full, 1);
}

// Pitch and yaw are pushed back towards zero while flying, never on the ground.
TEST_F(ShipTest, UprightTorqueKeepsTheShipFlatInThePlane)
{
    // The torque opposes the angle in degrees: a pitch of 10 gives -10 * 0.0167 * 1000000 =
    // -167000, and a yaw of -20 gives +334000. The margin of 20 covers rounding as the angles pass
    // through the rotation.
    struct {
        VECTOR angles;
        bool grounded;
        VECTOR torque;
    } cases[] = {{{10, 0, 0}, false, {-10 * STEP_SECONDS * 1000000, 0, 0}},
                 {{0, -20, 0}, false, {0, 20 * STEP_SECONDS * 1000000, 0}},
                 {{10, 0, 0}, true, {}}};
    for (auto c : cases) {
        // Torque piles up on the body like force does, so each case starts from zero.
        dBodySetTorque(g_Player->body, 0, 0, 0);
        g_Player->flags = c.grounded ? g_Player->flags | OBJ_GROUNDED : g_Player->flags & ~OBJ_GROUNDED;
        g_Player->SetRotationVector(c.angles);
        game->UpdatePlayer(STEP_SECONDS);
        const dReal* t = dBodyGetTorque(g_Player->body);
        EXPECT_NEAR(t[0], c.torque.x, 20) << c.angles.x << " " << c.angles.y;
        EXPECT_NEAR(t[1], c.torque.y, 20) << c.angles.x << " " << c.angles.y;
        EXPECT_EQ(t[2], 0);
    }
}

// Drag grows with sideways speed: 100 to the right gives -100 * 5000 * 0.0167 = -8350. The fall of
// 40 draws no force, so gravity alone rules the vertical motion.
TEST_F(ShipTest, DragSlowsSidewaysMotionOnly)
{
    SetVelocity(g_Player, {100, -40, 0});
    game->UpdatePlayer(STEP_SECONDS);
    VECTOR force = Force(g_Player);
    EXPECT_NEAR(force.x, -100 * 5000 * STEP_SECONDS, 0.5);
    EXPECT_EQ(force.y, 0);
}

TEST_F(ShipTest, TurningFollowsMouseAndStickUpToFullRate)
{
    // A mouse motion of 10 or a stick at 1 gives the full rate of 5.5. Half of either gives 2.75,
    // motion to the right spins negatively, and a motion of -50 is held at 5.5. A stick at -2
    // against a mouse motion of 10 still ends at the full rate, in the stick's direction.
    struct {
        float mouseX, stickX, spin;
    } cases[] = {{5, 0, -2.75f}, {-50, 0, 5.5f}, {0, 0.5f, -2.75f}, {10, -2, 5.5f}};
    for (auto c : cases) {
        g_Input->mouseMotion.x = c.mouseX;
        g_Input->controllerSticks[0][0] = {c.stickX, 0, 0};
        game->UpdatePlayer(STEP_SECONDS);
        EXPECT_NEAR(AngularVelocity(g_Player).z, c.spin, 1e-5) << c.mouseX << " " << c.stickX;
    }
}

TEST_F(ShipTest, GroundedShipDoesNotTurn)
{
    g_Player->flags |= OBJ_GROUNDED;
    // In the air this motion would spin the ship at -5.5, so the zero below comes from the
    // grounded flag.
    g_Input->mouseMotion.x = 10;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(AngularVelocity(g_Player).z, 0);
}

TEST_F(ShipTest, GroundedShipTiltedPastSixtyDegreesIsDestroyed)
{
    // The limit lies between 59 and 61 degrees and applies to either side. Even a roll of 90 is
    // harmless in the air.
    struct {
        float roll;
        bool grounded, destroyed;
    } cases[] = {{59, true, false}, {61, true, true}, {-61, true, true}, {90, false, false}};
    for (auto c : cases) {
        // An earlier case may have destroyed the ship. Respawning brings it back upright and not
        // grounded, and the call list is cleared afterwards so that the respawn's own calls do not
        // count.
        game->RespawnPlayer();
        game->calls.clear();
        g_Player->SetRotation(0, 0, c.roll);
        if (c.grounded)
            g_Player->flags |= OBJ_GROUNDED;
        game->UpdatePlayer(STEP_SECONDS);
        EXPECT_EQ(game->Count("DestroyPlayer"), c.destroyed ? 1 : 0) << c.roll;
        EXPECT_EQ(g_Player->IsActive(), !c.destroyed) << c.roll;
    }
}

// The shot leaves along the ship's up axis, which is its nose, at speed 250. It takes a fresh
// press to fire: when the button is merely held in the second update the count stays at 1.
TEST_F(ShipTest, PrimaryFireShootsAlongTheNose)
{
    PressMouse(LEFT);
    game->UpdatePlayer(STEP_SECONDS);
    ASSERT_EQ(game->Count("FireProjectile"), 1);
    EXPECT_EQ(game->shotSpeed, 250);
    EXPECT_EQ(game->shotDirection.x, 0);
    EXPECT_EQ(game->shotDirection.y, 1);
    HoldMouse(LEFT);
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(game->Count("FireProjectile"), 1);
}

// Weapon 0 drops a bomb and weapon 1 a cluster bomb, each with its own stock and its own sprite. A
// visible sprite means one is in flight and blocks the next launch without costing stock.
TEST_F(ShipTest, AlternateFireDropsABombOnlyWithStockAndNoneInFlight)
{
    struct {
        int weapon, stock;
        bool inFlight;
        const char* launch;
        int launches;
    } cases[] = {{0, 2, false, "LaunchBomb", 1},        {0, 0, false, "LaunchBomb", 0},
                 {0, 2, true, "LaunchBomb", 0},         {1, 2, false, "LaunchClusterBomb", 1},
                 {1, 0, false, "LaunchClusterBomb", 0}, {1, 2, true, "LaunchClusterBomb", 0}};
    for (auto c : cases) {
        game->calls.clear();
        g_Weapon = c.weapon;
        g_Bombs = g_ClusterBombs = c.stock;
        C3DSPRITE* bomb = c.weapon == 0 ? g_Bomb : g_ClusterBomb;
        c.inFlight ? bomb->Show() : bomb->Hide();
        // Both button states are cleared so that the press counts as new in every case.
        g_Input->mouseButtons = g_Input->previousMouseButtons = 0;
        PressMouse(MIDDLE);
        game->UpdatePlayer(STEP_SECONDS);
        SCOPED_TRACE(std::string(c.launch) + " stock " + std::to_string(c.stock));
        EXPECT_EQ(game->Count(c.launch), c.launches);
        EXPECT_EQ(c.weapon == 0 ? g_Bombs : g_ClusterBombs, c.stock - c.launches);
        // With another weapon selected the static gun's sound is stopped in the update, whether or
        // not a bomb was dropped.
        EXPECT_EQ(game->Count("StopStaticGunSound"), 1);
    }
}

TEST_F(ShipTest, StaticGunFiresWhileHeldWithFuelAbove25)
{
    // The fuel has to be above 25, not equal to it: exactly 25 does not fire even with the button
    // held.
    struct {
        float fuel;
        bool held, fires;
    } cases[] = {{50, true, true}, {25, true, false}, {50, false, false}};
    for (auto c : cases) {
        game->calls.clear();
        g_Weapon = 2;
        g_Fuel = c.fuel;
        // Setting the previous state too makes this a held button rather than a new press, as this
        // gun fires for as long as the button is down.
        g_Input->mouseButtons = g_Input->previousMouseButtons = c.held ? MIDDLE : 0;
        // The beam starts visible, so the cases that do not fire must hide it.
        g_StaticBeam->Show();
        game->UpdatePlayer(STEP_SECONDS);
        SCOPED_TRACE(std::to_string(c.fuel) + (c.held ? " held" : " released"));
        EXPECT_EQ(g_StaticBeam->IsVisible(), c.fires);
        EXPECT_EQ(game->Count("StopStaticGunSound"), c.fires ? 0 : 1);
        EXPECT_EQ(g_Fuel < c.fuel, c.fires);
    }
}

// Each update that sees the key also clears it, so one press switches the beam once and the test
// has to set the key again.
TEST_F(ShipTest, SpaceTogglesTheTractorBeam)
{
    g_App->keys[SCAN_SPACE] = 1;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(game->Count("StartTractorBeam"), 1);
    EXPECT_EQ(g_App->keys[SCAN_SPACE], 0);
    // With the line in view the beam counts as on, and the same key now stops it.
    g_TractorLine->Show();
    g_App->keys[SCAN_SPACE] = 1;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(game->Count("StopTractorBeam"), 1);
}

// A wheel notch is 120, and the weapon changes once two have added up to 240, after which the sum
// returns to zero. Wheel up steps down through the weapons and wraps from 0 to 2; wheel down wraps
// from 2 to 0.
TEST_F(ShipTest, TwoWheelNotchesChangeTheWeaponOneDoesNothing)
{
    struct {
        int weapon;
        float wheel;
        int afterOne, afterTwo;
    } cases[] = {{1, 120, 1, 0}, {0, 120, 0, 2}, {1, -120, 1, 2}, {2, -120, 2, 0}};
    for (auto c : cases) {
        g_Weapon = c.weapon;
        g_WheelAccumulator = 0;
        // The motion stays set, so the second update reads it as a second notch.
        g_Input->mouseMotion.z = c.wheel;
        game->UpdatePlayer(STEP_SECONDS);
        EXPECT_EQ(g_Weapon, c.afterOne);
        EXPECT_EQ(g_WheelAccumulator, int(c.wheel));
        game->UpdatePlayer(STEP_SECONDS);
        EXPECT_EQ(g_Weapon, c.afterTwo);
        EXPECT_EQ(g_WheelAccumulator, 0);
    }
}

TEST_F(ShipTest, HatUpAndDownSelectAtOnce)
{
    g_Input->controllerButtons[0][15] = 1;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(g_Weapon, 2);
    // Button 15 is still down, and marking it as down before keeps it from counting as a new press
    // alongside button 12.
    g_Input->previousControllerButtons[0][15] = 1;
    g_Input->controllerButtons[0][12] = 1;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(g_Weapon, 0);
}

// From 250 above the ground the shadow has alpha 0.5 and lies one unit above the surface, at the
// ship's x. The same update leaves the ground hit behind, with the distance of 250. Game over
// hides the shadow.
TEST_F(ShipTest, ShadowLiesOnTheGroundBelowTheShip)
{
    PlaceShip(-4000, GROUND_Y + 250);
    game->UpdatePlayer(STEP_SECONDS);
    ASSERT_TRUE(g_PlayerShadow->IsVisible());
    EXPECT_NEAR(g_PlayerShadow->alpha, 0.5f, 1e-4);
    EXPECT_NEAR(g_PlayerShadow->position.x, -4000, 1e-3);
    EXPECT_NEAR(g_PlayerShadow->position.y, GROUND_Y + 1, 1e-3);
    // The plane's face turns to the ground's normal.
    VECTOR facing = Vec3TransformNormal({0, 0, 1}, MatrixRotationQuaternion(g_PlayerShadow->rotation));
    EXPECT_NEAR(facing.y, 1, 1e-5);
    ASSERT_TRUE(g_GroundHit);
    EXPECT_NEAR(g_GroundHit->distance, 250, 1e-3);
    g_GameOver = true;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_FALSE(g_PlayerShadow->IsVisible());
}

// The dust starts on the ground, not at the ship. Its life fits 1 - height / 300 with a floor of
// 0.25: 150 gives 0.5, while 280 would give 0.07 and is raised to 0.25. At 301 nothing is spawned.
TEST_F(ShipTest, ThrustNearTheGroundRaisesDust)
{
    PlaceShip(-5000, GROUND_Y + 150);
    game->SetThrust(1);
    // This has to be an ASSERT, because the next line reads the first spawn and would run off an
    // empty list.
    ASSERT_EQ(game->Count("SpawnParticle"), 1);
    const SPAWN& dust = game->spawns[0];
    EXPECT_NEAR(dust.position.y, GROUND_Y, 1e-3);
    EXPECT_NEAR(dust.life, 0.5f, 0.01f);
    EXPECT_EQ(dust.size, 32);
    EXPECT_EQ(dust.growth, 64);
    EXPECT_EQ(dust.velocity.y, 0);
    EXPECT_GE(dust.acceleration.y, 50);
    EXPECT_EQ(dust.texture, "tga/effects/shadow1.tga");
    game->spawns.clear();
    PlaceShip(-5000, GROUND_Y + 301);
    game->SetThrust(1);
    EXPECT_TRUE(game->spawns.empty());
    PlaceShip(-5000, GROUND_Y + 280);
    game->SetThrust(1);
    ASSERT_EQ(game->spawns.size(), 1u);
    EXPECT_EQ(game->spawns[0].life, 0.25f);
}

// The glows trail from the tail, opposite the nose, however the ship is turned.
TEST_F(ShipTest, FlameTrailsBehindTheTail)
{
    g_Player->radius = 34;
    g_Player->SetRotation(0, 0, 90);
    MATRIX r = MatrixRotationQuaternion(g_Player->rotation);
    game->PlaceThrusterFlame(r);
    VECTOR nose = Vec3TransformNormal({0, 1, 0}, r);
    for (int i = 0; i < 3; ++i) {
        VECTOR offset = g_FlameSprites[i]->position - g_Player->position;
        // With a radius of 34 the first glow sits 20 behind the centre and the next two follow at
        // 24 and 28.
        float expected = 0.588235f * 34 + 4.0f * float(i);
        // The offset along the nose and the offset's length have the same size, which leaves no
        // room for a sideways shift.
        EXPECT_NEAR(Vec3Dot(offset, nose), -expected, 1e-3);
        EXPECT_NEAR(Vec3Length(offset), expected, 1e-3);
    }
}

// The box comes to rest with its centre 20 above the ground, so the ship starts with a gap of 10.
// The landing happens through real physics steps: contact sets the grounded flag, and thrust has
// to lift the ship clear before the flag goes.
TEST_F(ShipTest, SoftLandingGroundsTheShipAndLiftingOffClearsIt)
{
    GiveShipABox();
    PlaceShip(-5000, GROUND_Y + 30);
    SetVelocity(g_Player, {0, -20, 0});
    ASSERT_TRUE(StepUntil([] { return g_Player->flags & OBJ_GROUNDED; }, 120));
    // Half a second more lets the ship settle before its height is measured.
    Step(30);
    EXPECT_TRUE(g_Player->IsActive());
    EXPECT_NEAR(g_Player->position.y, GROUND_Y + 20, 1);
    HoldMouse(RIGHT);
    ASSERT_TRUE(StepUntil([] { return !(g_Player->flags & OBJ_GROUNDED); }, 120));
    EXPECT_TRUE(g_Player->IsActive());
    EXPECT_GT(g_Player->position.y, GROUND_Y + 20);
}

TEST_F(ShipTest, FallingWreckExplodesWhereItMeetsTheGround)
{
    GiveShipABox();
    PlaceShip(-5000, GROUND_Y + 200);
    game->DestroyPlayer(nullptr);
    SetVelocity(g_Player, {0, -150, 0});
    // At 150 or faster the 180 units down to the resting height take at most 1.2 seconds, well
    // inside the 120 steps, which are about 2 seconds.
    ASSERT_TRUE(StepUntil([] { return !g_Player->IsVisible(); }, 120));
    EXPECT_EQ(game->Count("ExplodeWreck"), 1);
    // The height shows that the wreck blew up at the ground and not on the way down.
    EXPECT_NEAR(g_Player->position.y, GROUND_Y + 20, 10);
}

// The wind lies under a game while it is under way, wreck included, and
// stops with it; one loop, not one a step.
TEST_F(ShipTest, TheWindBlowsOnlyWhileAGameIsUnderWay)
{
    g_GameOver = false;
    game->UpdatePlayer(STEP_SECONDS);
    SOUNDHANDLE wind = g_WindSound;
    EXPECT_NE(wind, NO_SOUND);
    EXPECT_TRUE(g_SoundManager->IsSoundPlaying(wind));
    // A wreck this fast does not count as at rest, so it stays in the air and the wind is tested
    // with a wreck in flight.
    SetVelocity(g_Player, {0, -300, 0});
    game->DestroyPlayer(nullptr);
    game->UpdatePlayer(STEP_SECONDS);
    // The same handle after a second update means that the running loop was kept and no new one
    // was started.
    EXPECT_EQ(g_WindSound, wind);
    g_GameOver = true;
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(g_WindSound, NO_SOUND);
    EXPECT_FALSE(g_SoundManager->IsSoundPlaying(wind));
}

TEST_F(ShipTest, DestroyedShipBecomesAWreckThatKeepsFlying)
{
    // The speed is far above the limit of 30 below which a wreck explodes, so the update further
    // down must leave it burning.
    SetVelocity(g_Player, {0, -200, 0});
    // The loop is started by hand so that DestroyPlayer has a sound to stop.
    g_ThrustSound = g_SoundManager->StartLoopedSound("snd/thrustlp.wav");
    game->DestroyPlayer(nullptr);
    EXPECT_FALSE(g_Player->IsActive());
    EXPECT_TRUE(g_Player->IsVisible());
    EXPECT_EQ(g_ThrustSound, NO_SOUND);
    EXPECT_EQ(game->Count("SpawnDebris"), 1);
    // Falling fast, it burns but does not explode yet.
    game->calls.clear();
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(game->Count("ExplodeWreck"), 0);
    EXPECT_TRUE(g_Player->IsVisible());
}

TEST_F(ShipTest, WreckAtRestExplodes)
{
    // Both limits must hold and both are strict: a speed below 30 and a spin below 10. A speed of
    // exactly 30 without spin keeps the wreck going, and so does a spin of exactly 10 without
    // speed.
    struct {
        VECTOR velocity, spin;
        bool explodes;
    } cases[] = {{{0, -29.9f, 0}, {0, 0, 9.9f}, true}, {{0, -30, 0}, {}, false}, {{}, {0, 0, 10}, false}};
    for (auto c : cases) {
        game->RespawnPlayer();
        game->DestroyPlayer(nullptr);
        game->calls.clear();
        SetVelocity(g_Player, c.velocity);
        dBodySetAngularVel(g_Player->body, c.spin.x, c.spin.y, c.spin.z);
        game->UpdatePlayer(STEP_SECONDS);
        EXPECT_EQ(game->Count("ExplodeWreck"), c.explodes ? 1 : 0) << c.velocity.y << " " << c.spin.z;
    }
}

TEST_F(ShipTest, ExplodingWreckLeavesTheScene)
{
    game->DestroyPlayer(nullptr);
    g_PlayerShadow->Show();
    // An old count has to be cleared, since the wait for the next ship starts at the explosion.
    g_RespawnTimer = 3;
    game->calls.clear();
    game->ExplodeWreck();
    EXPECT_FALSE(g_Player->IsVisible());
    EXPECT_FALSE(dGeomIsEnabled(g_Player->geom));
    EXPECT_FALSE(dBodyIsEnabled(g_Player->body));
    EXPECT_FALSE(g_PlayerShadow->IsVisible());
    EXPECT_EQ(g_RespawnTimer, 0);
    EXPECT_EQ(game->blastStrength, 25000000);
    // The list is compared in full, so both the order of the steps and their number are fixed:
    // debris, two flashes, the blast, then the tractor beam.
    std::vector<std::string> expected = {"ExplodeWreck", "SpawnDebris", "SpawnFlash",
                                         "SpawnFlash",   "Blast",       "StopTractorBeam"};
    EXPECT_EQ(game->calls, expected);
    EXPECT_EQ(game->spawns[0].texture, "tga/effects/flare4.tga");
    EXPECT_EQ(game->spawns[1].texture, "tga/effects/new2.tga");
}

// What is in stock when the ship is lost, and whether that ends the game.
struct LOSSCASE {
    const char* name;
    int ships;
    float fuel;
    bool gameOver;
};
void PrintTo(const LOSSCASE& c, std::ostream* os) { *os << c.name; }

class ShipLossTest : public ShipFixture, public ::testing::WithParamInterface<LOSSCASE> {};

TEST_P(ShipLossTest, FiveSecondsAfterTheWreckANewShipOrTheEnd)
{
    LOSSCASE c = GetParam();
    g_Ships = c.ships;
    g_Fuel = c.fuel;
    game->DestroyPlayer(nullptr);
    game->ExplodeWreck();
    for (int i = 0; i < 299; ++i)
        game->UpdatePlayer(STEP_SECONDS);
    EXPECT_FALSE(g_GameOver);
    EXPECT_FALSE(g_Player->IsVisible());
    game->UpdatePlayer(STEP_SECONDS);
    EXPECT_EQ(g_GameOver, c.gameOver);
    EXPECT_EQ(g_Player->IsActive(), !c.gameOver);
    EXPECT_EQ(g_Ships, c.gameOver ? c.ships : c.ships - 1);
}

INSTANTIATE_TEST_SUITE_P(Rule, ShipLossTest,
                         ::testing::Values(LOSSCASE{"SpareShip", 2, 50, false}, LOSSCASE{"NoSpareShip", 0, 50, true},
                                           LOSSCASE{"NoFuel", 2, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The flat test ground spans x from -55000 to 45000 at GROUND_Y.
TEST_F(ShipTest, AShipLostInTheSkyIsWreckedWhereItIs)
{
    // The points lie 10 beyond each limit, and one lies 10 inside the upper limit, which is
    // FOG_END above the ground.
    struct {
        const char* name;
        float x, y;
        bool alive, wrecked;
    } cases[] = {
        {"past the left edge", -55010, GROUND_Y + 500, true, true},
        {"past the right edge", 45010, GROUND_Y + 500, true, true},
        {"below the lowest point", -5000, GROUND_Y - 10, true, true},
        {"higher than the fog lets one see", -5000, GROUND_Y + FOG_END + 10, true, true},
        {"high but in sight", -5000, GROUND_Y + FOG_END - 10, true, false},
        {"a wreck past the edge", 45010, GROUND_Y + 500, false, true},
    };
    for (auto c : cases) {
        game->RespawnPlayer();
        if (!c.alive)
            game->DestroyPlayer(nullptr);
        PlaceShip(c.x, c.y);
        // Moving at 300 the wreck is not at rest, so an explosion can only come from where it is.
        SetVelocity(g_Player, {0, 300, 0});
        game->calls.clear();
        game->UpdatePlayer(STEP_SECONDS);
        // A live ship out of bounds is destroyed and exploded within the same update, so both
        // counts are 1. A wreck is already destroyed and only explodes.
        EXPECT_EQ(game->Count("DestroyPlayer"), c.alive && c.wrecked ? 1 : 0) << c.name;
        EXPECT_EQ(game->Count("ExplodeWreck"), c.wrecked ? 1 : 0) << c.name;
        EXPECT_EQ(g_Player->IsVisible(), !c.wrecked) << c.name;
    }
}

TEST_F(ShipTest, TheShipAfterOneLostPastTheEdgeComesBackAboveTheGround)
{
    PlaceShip(45010, GROUND_Y + 500);
    game->UpdatePlayer(STEP_SECONDS);
    ASSERT_FALSE(g_Player->IsVisible());
    // The limit of 400 steps is about 6.7 seconds, enough for the wait of five.
    ASSERT_TRUE(StepUntil([] { return g_Player->IsActive(); }, 400));
    // The new ship does not come back at 45010, where there is no ground, but at 44000, which is
    // 1000 inside the right edge.
    EXPECT_EQ(g_Player->position.x, 44000);
    EXPECT_EQ(g_Player->position.y, GROUND_Y + 750);
}

// Thrust held through all the fuel took the ship up for ever, and the game
// never ended.
TEST(ShipInTheRealGame, ThrustHeldThroughTheFuelEndsTheGame)
{
    // The folder object is declared before the game and is therefore destroyed after it.
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    game.Run(3);
    game.SetButtons(LEFT);
    game.Run(2);
    game.SetButtons(RIGHT);
    ASSERT_FALSE(g_GameOver);
    // The loop is capped at 36000 steps so that a game that never ends fails the test instead of
    // hanging it. A full tank of 100 burnt at 1.5 a second lasts about 67 seconds, far less than
    // the cap allows.
    for (int step = 0; step < 60 * 600 && !g_GameOver; ++step)
        game.Run(1);
    game.SetButtons(0);
    EXPECT_TRUE(g_GameOver);
    EXPECT_EQ(g_Fuel, 0);
}

TEST_F(ShipTest, CameraBacksOffCloseToTheGround)
{
    // The distance fits 1000 minus the height, kept between 200 and 400: 700 gives 300, 400 would
    // give 600 and is held at 400, and 3000 is held at 200. The camera also sits a quarter of that
    // distance above the ship.
    struct {
        float height, distance;
    } cases[] = {{400, 400}, {600, 400}, {700, 300}, {800, 200}, {3000, 200}};
    for (auto c : cases) {
        PlaceShip(-5000, GROUND_Y + c.height);
        game->UpdatePlayer(STEP_SECONDS);
        // With 0 as the second argument the camera goes straight to its place, so no easing blurs
        // the distances.
        game->UpdateCamera(STEP_SECONDS, 0);
        VECTOR eye = g_Renderer->cameraPosition;
        VECTOR ship = g_Player->position;
        EXPECT_NEAR(eye.z, ship.z - c.distance, 1e-2) << c.height;
        EXPECT_NEAR(eye.y, ship.y + c.distance / 4, 1e-2) << c.height;
        EXPECT_EQ(eye.x, ship.x);
    }
}

TEST_F(ShipTest, CameraEasesTowardsItsPlace)
{
    g_Terrain = nullptr;
    VECTOR ship = g_Player->position;
    // The camera starts 1200 behind the ship, which leaves 1000 to go; one step moves it 25.05, to
    // 1174.95 behind.
    g_Renderer->SetCameraLookAt({ship.x, ship.y, ship.z - 1200}, ship, {0, 1, 0});
    game->UpdatePlayer(STEP_SECONDS);
    // No ground below: the target is 200 behind; a 1.5 rate covers 2.5% of
    // the 1000 left in one step.
    EXPECT_NEAR(g_Renderer->cameraPosition.z, ship.z - 1200 + 1000 * STEP_SECONDS * 1.5f, 1e-2);
}

}  // namespace
