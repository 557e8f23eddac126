// SPDX-License-Identifier: GPL-3.0-or-later
// The player's ship, its wreck, respawn and the chase camera.
#include "game/ship.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/application.h"
#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "input/input.h"
#include "render/camera.h"
#include "render/renderer.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

SOUNDHANDLE g_ThrustSound = NO_SOUND;
SOUNDHANDLE g_WindSound = NO_SOUND;
// Seconds since the wreck exploded; ExplodeWreck zeroes it and UpdateWreck counts it up.
float g_RespawnTimer = 0;
float g_WreckSmokeTimer = 0;
// Holds a copy of this step's hit below the ship, or nothing where the ray finds no ground;
// UpdateCamera reads it.
std::optional<RAYHIT> g_GroundHit;
int32_t g_WheelAccumulator = 0;

namespace {

constexpr uint32_t MOUSE_LEFT = 1;
constexpr uint32_t MOUSE_RIGHT = 2;
constexpr uint32_t MOUSE_MIDDLE = 4;
constexpr int SCAN_SPACE = 0x39;

constexpr int PAD_FIRE = 0;
constexpr int PAD_ALTERNATE = 1;
constexpr int PAD_TRACTOR = 3;
constexpr int PAD_HAT_DOWN = 12;
constexpr int PAD_HAT_UP = 15;

constexpr float TURN_RATE = 5.5f;      // radians per second at full deflection
constexpr float MOUSE_TURN = 0.1f;     // turn deflection per unit of mouse motion
constexpr float FUEL_BURN = 1.5f;      // per second at full thrust
constexpr float THRUST_FORCE = 5000000;
constexpr float DRAG_FORCE = 5000;
constexpr float UPRIGHT_TORQUE = 1000000;
constexpr float SHOT_SPEED = 250;
// The wind lies low under the game, from a breath at rest to a rush at
// full speed, in hundredths of a decibel.
constexpr int WIND_CALM_VOLUME = -2200;
constexpr int WIND_RUSH_VOLUME = -900;
constexpr float WIND_RUSH_SPEED = 400;
constexpr float STATIC_GUN_MIN_FUEL = 25;
constexpr int WHEEL_NOTCHES = 240;     // two notches of 120
constexpr float UPRIGHT_LIMIT = 0.5f;  // cosine of 60 degrees
constexpr float REST_SPEED = 30;
constexpr float REST_SPIN = 10;
constexpr float RESPAWN_DELAY = 5;
constexpr float RESPAWN_HEIGHT = 750;
constexpr float RESPAWN_PROBE_Y = -10000;
constexpr float DUST_REACH = 300;
constexpr float PUFF_INTERVAL = 0.05f;
constexpr float WRECK_BLAST = 25000000;
constexpr float CAMERA_RATE = 1.5f;
// A new ship never comes closer than this to the terrain's side edges.
constexpr float EDGE_MARGIN = 1000;

constexpr VECTOR UP{0, 1, 0};

VECTOR ToVector(const dReal* v) { return {float(v[0]), float(v[1]), float(v[2])}; }

// Without a body an object counts as standing still.
VECTOR LinearVelocity(C3DOBJECT* object)
{
    return object->body ? ToVector(dBodyGetLinearVel(object->body)) : VECTOR{};
}

float AngularSpeed(C3DOBJECT* object)
{
    return object->body ? Vec3Length(ToVector(dBodyGetAngularVel(object->body))) : 0.0f;
}

dGeomID TerrainGeom() { return g_Terrain ? g_Terrain->geom : nullptr; }

RAYHIT* GroundBelow(VECTOR from) { return RayCast(TerrainGeom(), from.x, from.y, from.z, 0, -1, 0, FLT_MAX); }

bool Grounded(C3DOBJECT* object) { return (object->flags & OBJ_GROUNDED) != 0; }

// The terrain's extent, the play plane's x and y; false without a terrain.
bool TerrainBox(float& minX, float& maxX, float& minY, float& maxY)
{
    dGeomID terrain = TerrainGeom();
    if (!terrain)
        return false;
    dReal box[6];
    dGeomGetAABB(terrain, box);
    minX = float(box[0]);
    maxX = float(box[1]);
    minY = float(box[2]);
    maxY = float(box[3]);
    return true;
}

// Past the terrain's side edges or below its lowest point nothing is left
// to land on, and higher above its highest point than the fog lets one see
// the ship could only come back after many minutes of falling: either way
// the game would never go on.
bool LostInTheSky(VECTOR p)
{
    float minX, maxX, minY, maxY;
    if (!TerrainBox(minX, maxX, minY, maxY))
        return false;
    return p.x < minX || p.x > maxX || p.y < minY || p.y > maxY + FOG_END;
}

// Where a new ship comes in: above the terrain, however far past its edges
// the last one was lost.
float IntoTerrain(float x)
{
    float minX, maxX, minY, maxY;
    if (!TerrainBox(minX, maxX, minY, maxY) || maxX - minX <= 2 * EDGE_MARGIN)
        return x;
    return std::clamp(x, minX + EDGE_MARGIN, maxX - EDGE_MARGIN);
}

// The static gun's beam shows only in steps in which the gun fires.
void StopStaticGun(CGAME& game)
{
    if (g_StaticBeam->IsVisible())
        g_StaticBeam->Hide();
    game.StopStaticGunSound();
}

void Steer(dBodyID body)
{
    VECTOR stick;
    GetControllerStick(stick, 0, 0);
    // Mouse and stick add up before the clamp: motion 4 with stick 0.3 gives -0.7, a turn of -3.85
    // radians per second.
    float w = std::clamp(-MOUSE_TURN * g_Input->mouseMotion.x - stick.x, -1.0f, 1.0f);
    // Setting the velocity outright, not adding torque, makes the turn stop as soon as the input
    // does. It also clears any pitch and yaw spin.
    dBodySetAngularVel(body, 0, 0, TURN_RATE * w);
}

// The wind plays while a game is under way, louder the faster the ship
// moves, and stops with the game.
void UpdateWind(bool underWay)
{
    if (!underWay) {
        if (g_WindSound != NO_SOUND)
            g_SoundManager->StopSound(g_WindSound);
        g_WindSound = NO_SOUND;
        return;
    }
    // A loop plays until it is stopped; the step asks nothing of the device.
    if (g_WindSound == NO_SOUND)
        g_WindSound = g_SoundManager->StartLoopedSound("snd/wind.wav");
    float rush = std::min(Vec3Length(LinearVelocity(g_Player)) / WIND_RUSH_SPEED, 1.0f);
    g_SoundManager->SetSoundVolume(g_WindSound,
                                   WIND_CALM_VOLUME + int(rush * float(WIND_RUSH_VOLUME - WIND_CALM_VOLUME)));
}

void StopThrustSound()
{
    if (g_ThrustSound != NO_SOUND)
        g_SoundManager->StopSound(g_ThrustSound);
    g_ThrustSound = NO_SOUND;
}

void Thrust(CGAME& game, float dt, const MATRIX& r)
{
    // Returning before SetThrust leaves the flames at the zero UpdatePlayer gave them.
    if (g_Fuel <= 0) {
        StopThrustSound();
        return;
    }
    VECTOR stick;
    GetControllerStick(stick, 0, 1);
    // The stick thrusts whichever way it is pushed, and the mouse button overrides it with full
    // thrust.
    float amount = MouseButtonDown(MOUSE_RIGHT) ? 1.0f : std::fabs(stick.y);
    game.SetThrust(amount);
    g_Fuel -= amount * dt * FUEL_BURN;
    if (g_Fuel <= 0)
        g_Fuel = 0;
    VECTOR push = Vec3TransformNormal({0, amount, 0}, r);
    // No input gives a zero push, which is what ends the engine loop.
    if (push.x == 0 && push.y == 0) {
        StopThrustSound();
        return;
    }
    // The handle marks the engine as running, so the ignition sound plays once per burn and the
    // loop is not started again each step.
    if (g_ThrustSound == NO_SOUND) {
        g_SoundManager->StartSound("snd/thrust.wav");
        g_ThrustSound = g_SoundManager->StartLoopedSound("snd/thrustlp.wav");
    }
    push *= dt * THRUST_FORCE;
    dBodyAddForce(g_Player->body, push.x, push.y, push.z);
}

// Sideways and depth motion bleeds away; the fall does not.
void Drag(float dt)
{
    // At a sideways speed of 100 and a step of 0.01 seconds the opposing force is 5000.
    VECTOR v = LinearVelocity(g_Player);
    dBodyAddForce(g_Player->body, -v.x * DRAG_FORCE * dt, 0, -v.z * DRAG_FORCE * dt);
}

// Pitch and yaw are pushed back to zero, so the ship stays flat in the plane.
void KeepUpright(float dt, const MATRIX& r)
{
    VECTOR a;
    MatrixToAngles(a, r);
    // Angles above 180 become negative so that the torque takes the short way back: 350 turns into
    // -10.
    if (a.x > 180)
        a.x -= 360;
    if (a.y > 180)
        a.y -= 360;
    // Roll gets no torque here, since it is the player's to steer.
    dBodyAddTorque(g_Player->body, a.x * dt * -UPRIGHT_TORQUE, a.y * dt * -UPRIGHT_TORQUE, 0);
}

// The nose comes from this step's rotation: the world matrix is only
// refreshed when the ship is drawn, a frame behind when a frame runs steps.
void FirePrimary(CGAME& game, const MATRIX& r)
{
    if (!ControllerButtonPressed(0, PAD_FIRE) && !MouseButtonPressed(MOUSE_LEFT))
        return;
    VECTOR nose = Vec3TransformNormal(UP, r);
    nose.z = 0;
    game.FireProjectile(g_Player, nose, SHOT_SPEED);
    g_SoundManager->StartSound("snd/sound49d.wav");
}

void DropBomb(CGAME& game)
{
    // There is one bomb object, reused for each drop. While it is still visible the press is
    // ignored and costs no stock.
    if (g_Bombs <= 0 || g_Bomb->IsVisible())
        return;
    game.LaunchBomb();
    game.PlayBombLaunchSound();
    g_Bombs -= 1;
}

void DropClusterBomb(CGAME& game)
{
    if (g_ClusterBombs <= 0 || g_ClusterBomb->IsVisible())
        return;
    game.LaunchClusterBomb();
    game.PlayClusterLaunchSound();
    g_ClusterBombs -= 1;
}

void FireAlternate(CGAME& game, float dt)
{
    // The static gun fires for as long as the button is held, while the bombs below need a fresh
    // press.
    if (g_Weapon == 2) {
        bool held = ControllerButtonDown(0, PAD_ALTERNATE) || MouseButtonDown(MOUSE_MIDDLE);
        if (g_Fuel > STATIC_GUN_MIN_FUEL && held)
            StaticGunStep(dt);
        else
            StopStaticGun(game);
        return;
    }
    // Reached with either bomb selected, so changing weapon in mid-fire also ends the beam and its
    // sound.
    StopStaticGun(game);
    if (!ControllerButtonPressed(0, PAD_ALTERNATE) && !MouseButtonPressed(MOUSE_MIDDLE))
        return;
    if (g_Weapon == 0)
        DropBomb(game);
    else if (g_Weapon == 1)
        DropClusterBomb(game);
}

void ToggleTractorBeam(CGAME& game)
{
    if (!ControllerButtonPressed(0, PAD_TRACTOR) && !KeyPressed(SCAN_SPACE))
        return;
    // The line's visibility serves as the on/off state. If StartTractorBeam finds no target the
    // line stays hidden, and the next press tries again.
    if (g_TractorLine->IsVisible())
        game.StopTractorBeam();
    else
        game.StartTractorBeam();
}

void SelectWeapon(int32_t weapon)
{
    g_SoundManager->StartSound("snd/sound8.wav");
    g_Weapon = weapon;
    // Starting from zero makes the next change need two new notches.
    g_WheelAccumulator = 0;
}

// One wheel notch alone changes nothing; two in the same direction do.
void ChooseWeapon()
{
    // Opposite notches cancel: 120 followed by -120 leaves 0.
    g_WheelAccumulator = static_cast<int32_t>(float(g_WheelAccumulator) + g_Input->mouseMotion.z);
    // Both directions wrap around: up goes 0, 2, 1, 0 and down goes 0, 1, 2, 0.
    if (ControllerButtonPressed(0, PAD_HAT_UP) || g_WheelAccumulator >= WHEEL_NOTCHES)
        SelectWeapon(g_Weapon == 0 ? 2 : g_Weapon - 1);
    else if (ControllerButtonPressed(0, PAD_HAT_DOWN) || g_WheelAccumulator <= -WHEEL_NOTCHES)
        SelectWeapon(g_Weapon == 2 ? 0 : g_Weapon + 1);
}

// Touching the ground tilted by more than 60 degrees is a crash.
void CheckLanding(CGAME& game, const MATRIX& r)
{
    // The rotated up vector's height is the cosine of the tilt: 45 degrees gives 0.71 and lands,
    // 70 degrees gives 0.34 and crashes.
    if (Grounded(g_Player) && Vec3TransformNormal(UP, r).y < UPRIGHT_LIMIT)
        game.DestroyPlayer(nullptr);
}

void FlyShip(CGAME& game, float dt, const MATRIX& r)
{
    game.PinToPlane(g_Player, PLAY_PLANE_Z);
    if (g_Player->body) {
        if (!Grounded(g_Player))
            Steer(g_Player->body);
        Thrust(game, dt, r);
        Drag(dt);
        if (!Grounded(g_Player))
            KeepUpright(dt, r);
        FirePrimary(game, r);
        FireAlternate(game, dt);
        ToggleTractorBeam(game);
        ChooseWeapon();
    }
    CheckLanding(game, r);
}

// The wreck burns until it rests or reaches the ground; once it has exploded
// the next ship comes after the delay, or the game ends.
void UpdateWreck(CGAME& game, float dt)
{
    if (g_Player->IsVisible()) {
        game.EmitWreckSmoke(dt, true, true);
        StopStaticGun(game);
        // Both speeds must be low in the same step, so a wreck that hangs still but spins burns
        // on. One without a body counts as at rest and explodes at once.
        if (Vec3Length(LinearVelocity(g_Player)) < REST_SPEED && AngularSpeed(g_Player) < REST_SPIN)
            game.ExplodeWreck();
        return;
    }
    g_Player->DisableBody();
    if (Grounded(g_Player))
        game.EmitWreckSmoke(dt, false, true);
    g_RespawnTimer += dt;
    // A respawn sets the active flag again, which takes UpdatePlayer out of this branch before a
    // second ship can be lost.
    if (g_RespawnTimer > RESPAWN_DELAY)
        LoseShip();
}

// A ship or a wreck lost in the sky is wrecked where it is, as a crash: the
// wreck has no ground to meet, so it explodes at once.
void WreckInTheSky(CGAME& game)
{
    if (g_Player->IsActive())
        game.DestroyPlayer(nullptr);
    game.ExplodeWreck();
}

// The ray down from the ship feeds the camera and places the shadow.
void TrackGround()
{
    // Cleared first, so that the camera does not work from an old hit when the ray is skipped or
    // misses.
    g_GroundHit.reset();
    if (!g_Player->geom)
        return;
    RAYHIT* hit = GroundBelow(g_Player->position);
    if (hit)
        g_GroundHit = *hit;
    if (!hit || !g_Player->IsVisible() || g_GameOver) {
        g_PlayerShadow->Hide();
        return;
    }
    // The shadow fades with height: 0.8 at a distance of 100, 0.5 at 250 and gone from 500 on.
    g_PlayerShadow->alpha = std::clamp(1 - 0.002f * hit->distance, 0.0f, 1.0f);
    VECTOR angles;
    DirectionToAngles(angles, hit->normal);
    g_PlayerShadow->SetRotationVector(angles);
    // Adding the normal lifts the shadow off the surface, so that it does not lie within the
    // ground.
    g_PlayerShadow->SetPositionVector(hit->position + hit->normal);
    g_PlayerShadow->Show();
}

// Exhaust blowing dust off the ground close below the tail.
void RaiseDust(CGAME& game)
{
    float jitter = 0;
    if (Random(10) > 8)
        jitter = 0.1f;
    else if (Random(10) > 8)
        jitter = -0.1f;
    VECTOR exhaust = Vec3TransformNormal({jitter, -1, 0}, MatrixRotationQuaternion(g_Player->rotation));
    VECTOR p = g_Player->position;
    RAYHIT* hit = RayCast(TerrainGeom(), p.x, p.y, p.z, exhaust.x, exhaust.y, exhaust.z, DUST_REACH);
    if (!hit)
        return;
    float life = std::max(1 - hit->distance / DUST_REACH, 0.25f);
    VECTOR velocity{float(Random(150) - 75), 0, 0};
    VECTOR acceleration{0, float(Random(50) + 50), 0};
    game.SpawnParticle(hit->position, velocity, acceleration, {}, life, 32, 64, EFFECT_WHITE,
                       "tga/effects/shadow1.tga");
}

// A puff's drift: a little sideways, upward.
VECTOR PuffVelocity() { return {float(Random(30) - 15), float(Random(15) + 15), 0}; }

}  // namespace

void CGAME::UpdatePlayer(float dt)
{
    // Nothing to fly before the world exists.
    if (!g_Player)
        return;
    SetThrust(0);
    MATRIX r = MatrixRotationQuaternion(g_Player->rotation);
    if (!g_GameOver) {
        if (g_Player->IsVisible() && LostInTheSky(g_Player->position))
            WreckInTheSky(*this);
        else if (g_Player->IsActive())
            FlyShip(*this, dt, r);
        else
            UpdateWreck(*this, dt);
    }
    UpdateWind(!g_GameOver);
    TrackGround();
    UpdateTractorBeam(dt);
    PlaceThrusterFlame(r);
    if (!SingleStepMode)
        UpdateCamera(dt, CAMERA_RATE);
}

void CGAME::SetThrust(float amount)
{
    for (C3DSPRITE* flame : g_FlameSprites)
        flame->alpha = amount;
    if (amount > 0)
        RaiseDust(*this);
}

// The three glows trail below the tail, 4 apart, the largest nearest.
void CGAME::PlaceThrusterFlame(const MATRIX& rotation)
{
    // For a radius of 34 the glows sit 20, 24 and 28 below the centre.
    float offset = -0.588235f * g_Player->radius;
    for (int i = 0; i < 3; ++i) {
        VECTOR at = g_Player->position + Vec3TransformNormal({0, offset - 4.0f * float(i), 0}, rotation);
        g_FlameSprites[i]->SetPositionVector(at);
    }
}

void CGAME::EmitWreckSmoke(float dt, bool fire, bool smoke)
{
    g_WreckSmokeTimer += dt;
    if (g_WreckSmokeTimer < PUFF_INTERVAL)
        return;
    bool grounded = Grounded(g_Player);
    if (fire) {
        VECTOR v = PuffVelocity();
        if (grounded)
            v.y = 2 * std::fabs(v.y);
        SpawnParticle(g_Player->position, v, {}, {}, 1, 128, -32, EFFECT_WHITE, "tga/effects/candle.tga");
    }
    if (smoke) {
        VECTOR v = PuffVelocity();
        if (grounded) {
            v.x = 0.5f * v.x;
            v.y = 3 * std::fabs(v.y);
        }
        SpawnParticle(g_Player->position, v, {}, {}, 2, 48, 32, EFFECT_WHITE, "tga/effects/shadow1.tga");
    }
    g_WreckSmokeTimer -= PUFF_INTERVAL;
}

// The body keeps flying: the wreck tumbles until it rests or meets the ground.
void CGAME::DestroyPlayer(CGAMEOBJECT*)
{
    if (!g_Player)
        return;
    PlayShipHitSound();
    // Clearing this flag is what hands the ship to UpdateWreck; the body stays enabled and keeps
    // its motion.
    g_Player->flags &= ~OBJ_ACTIVE;
    SpawnDebris(g_Player);
}

void CGAME::PlayShipHitSound()
{
    static const char* const sounds[] = {"snd/explomini1.wav", "snd/explomini2.wav", "snd/explomini3.wav"};
    g_SoundManager->StartSound(sounds[CosmeticRandom(3)]);
    StopThrustSound();
}

void CGAME::ExplodeWreck()
{
    if (!g_Player)
        return;
    PlayWreckSound();
    SpawnDebris(g_Player);
    SpawnFlash(g_Player->position, 0.5f, 128, 1024, EFFECT_ORANGE, "tga/effects/flare4.tga");
    SpawnFlash(g_Player->position, 1, 256, 512, EFFECT_ORANGE, "tga/effects/new2.tga");
    Blast(g_Player, WRECK_BLAST);
    StopTractorBeam();
    g_Player->Hide();
    g_Player->DisableGeom();
    g_Player->DisableBody();
    g_PlayerShadow->Hide();
    g_RespawnTimer = 0;
}

void CGAME::PlayWreckSound()
{
    static const char* const sounds[] = {"snd/explolrg1.wav", "snd/explolrg2.wav", "snd/explolrg3.wav"};
    g_SoundManager->StartSound(sounds[CosmeticRandom(3)]);
}

// The new ship comes 750 above the ground where the last wreck ended, or
// above the terrain's nearest edge when that was past it.
void CGAME::RespawnPlayer()
{
    if (!g_Player)
        return;
    ResetStationValue();
    StopBody(g_Player);
    g_Player->EnableGeom();
    g_Player->EnableBody();
    float x = IntoTerrain(g_Player->position.x);
    RAYHIT* hit = GroundBelow({x, RESPAWN_PROBE_Y, PLAY_PLANE_Z});
    float y = hit ? hit->position.y + RESPAWN_HEIGHT : RESPAWN_PROBE_Y;
    g_Player->SetPosition(x, y, PLAY_PLANE_Z);
    g_Player->SetRotation(0, 0, 0);
    g_Player->Show();
    g_Player->flags |= OBJ_ACTIVE;
    g_Player->flags &= ~OBJ_GROUNDED;
    if (!g_GameOver)
        PlayRespawnSound();
}

void RetireShip(CGAME& game)
{
    if (!g_Player)
        return;
    StopThrustSound();
    StopStaticGun(game);
    game.StopTractorBeam();
    game.SetThrust(0);
    g_Player->flags &= ~OBJ_ACTIVE;
    g_Player->Hide();
    g_Player->DisableGeom();
    g_Player->DisableBody();
    g_PlayerShadow->Hide();
}

void CGAME::PlayRespawnSound() { g_SoundManager->StartSound("snd/sound243.wav"); }

// Close to the ground the camera backs off to show more of it.
void CGAME::UpdateCamera(float dt, float rate)
{
    if (!g_Player)
        return;
    // The distance is 200 with the ground 800 or more away, 300 at 700, and 400 from 600 down.
    float d = g_GroundHit ? std::clamp(1000 - g_GroundHit->distance, 200.0f, 400.0f) : 200.0f;
    VECTOR ship = g_Player->position;
    VECTOR eye{ship.x, ship.y + d / 4, ship.z - d};
    VECTOR at{ship.x, ship.y - d / 4, ship.z};
    // A rate of 0 jumps straight to the new place. Otherwise the eye covers a share of the gap: 3
    // percent for a step of 0.02 seconds at rate 1.5.
    if (rate != 0) {
        VECTOR current = g_Renderer->cameraPosition;
        eye = current + (eye - current) * (dt * rate);
    }
    g_Renderer->SetCameraLookAt(eye, at, UP);
}

void CGAME::PinToPlane(C3DOBJECT* object, float z)
{
    if (object)
        object->SetPosition(object->position.x, object->position.y, z);
}

void CGAME::StopBody(C3DOBJECT* object)
{
    if (!object || !object->body)
        return;
    dBodySetLinearVel(object->body, 0, 0, 0);
    dBodySetAngularVel(object->body, 0, 0, 0);
    // Forces already added in this step are cleared too, or they would set the body moving again
    // at the next physics step.
    dBodySetForce(object->body, 0, 0, 0);
    dBodySetTorque(object->body, 0, 0, 0);
}
