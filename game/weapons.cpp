// SPDX-License-Identifier: GPL-3.0-or-later
// Projectiles, bombs, the cluster bomb, the static gun and blasts.
#include "game/weapons.h"

#include <algorithm>
#include <limits>

#include "app/application.h"
#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/state.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

int g_ProjectileCursor = 0;
bool g_BombletsPending = false;
SOUNDHANDLE g_BombRunSound = NO_SOUND;
SOUNDHANDLE g_StaticSound = NO_SOUND;

namespace {

constexpr float PROJECTILE_LIFE = 2.0f;
// A shot starts this many shooter radii from the shooter's centre.
constexpr float MUZZLE_OFFSET = 1.25f;
constexpr float TRAIL_INTERVAL = 0.05f;

constexpr float BOMB_STRENGTH = 100000000.0f;
constexpr float SMALL_BLAST_STRENGTH = 25000000.0f;
// The ship feels every blast as a wide-area bomb, whatever its strength.
constexpr float SHIP_BLAST_STRENGTH = 100000000.0f;
constexpr float STATION_BLAST_THRESHOLD = 100000.0f;
constexpr float POD_BLAST_THRESHOLD = 150000.0f;
constexpr float SHIP_BLAST_THRESHOLD = 750000.0f;

// A bomb that has met nothing by then never will: past the end of the
// terrain it would fall for ever and hold its weapon.
constexpr float BOMB_FLIGHT_LIMIT = 10.0f;

constexpr float STATIC_GUN_RANGE = 400.0f;
constexpr float STATIC_GUN_FUEL_PER_SECOND = 20.0f;
constexpr float STATIC_GUN_DAMAGE_RADIUS = 30.0f;

BombData* BombDataOf(C3DOBJECT* bomb) { return static_cast<BombData*>(bomb->userData); }

// A flash is left behind whenever the trail timer runs out.
void TickTrail(CGAME& game, C3DSPRITE* object, float dt, float size, float growth, const char* texture)
{
    BombData* data = BombDataOf(object);
    if (!data) {
        return;
    }
    data->trailTimer -= dt;
    if (data->trailTimer > 0) {
        return;
    }
    game.SpawnFlash(object->position, 0.5f, size, growth, EFFECT_WHITE, texture);
    data->trailTimer = TRAIL_INTERVAL;
}

// The bottom of the terrain's bounds; without a terrain nothing is below it.
float LowestGround()
{
    if (!g_Terrain || !g_Terrain->geom) {
        return -std::numeric_limits<float>::infinity();
    }
    dReal bounds[6];
    dGeomGetAABB(g_Terrain->geom, bounds);
    return float(bounds[2]);
}

// Counts a bomb's flight on; true once it is below all ground or too long in
// the air.
bool FlightIsOver(C3DOBJECT* bomb, float dt)
{
    BombData* data = BombDataOf(bomb);
    if (data) {
        data->flightTime += dt;
    }
    bool tooLong = data && data->flightTime >= BOMB_FLIGHT_LIMIT;
    return tooLong || bomb->position.y < LowestGround();
}

void StartFlight(C3DOBJECT* bomb)
{
    if (BombData* data = BombDataOf(bomb)) {
        data->flightTime = 0;
    }
}

void StopBombRunSound()
{
    if (g_BombRunSound != NO_SOUND) {
        g_SoundManager->StopSound(g_BombRunSound);
        g_BombRunSound = NO_SOUND;
    }
}

VECTOR LinearVelocity(const C3DOBJECT* object)
{
    const dReal* v = dBodyGetLinearVel(object->body);
    return {float(v[0]), float(v[1]), float(v[2])};
}

// Brings a parked weapon object back into play at a point.
void Deploy(CGAME& game, C3DOBJECT* object, VECTOR at)
{
    game.StopBody(object);
    object->SetPositionVector(at);
    object->EnableGeom();
    object->EnableBody();
    object->Show();
}

void Park(C3DOBJECT* object)
{
    object->DisableGeom();
    object->DisableBody();
    object->Hide();
}

// Parks a bomb whose flight is over, without a blast; whether it did.
bool EndedUnspent(C3DOBJECT* bomb, float dt)
{
    if (!FlightIsOver(bomb, dt)) {
        return false;
    }
    Park(bomb);
    return true;
}

// Drops a bomb or carrier at the ship, carrying the ship's motion in the plane.
void DropFromShip(CGAME& game, C3DSPRITE* bomb)
{
    if (!bomb || !g_Player) {
        return;
    }
    Deploy(game, bomb, g_Player->position);
    StartFlight(bomb);
    if (g_Player->body && bomb->body) {
        VECTOR v = LinearVelocity(g_Player);
        dBodySetLinearVel(bomb->body, v.x, v.y, 0);
    }
}

// The two flashes of a carrier burst and of a bomblet.
void SmallExplosionFlashes(CGAME& game, VECTOR at)
{
    game.SpawnFlash(at, 1, 64, 128, EFFECT_ORANGE, "tga/effects/new2.tga");
    game.SpawnFlash(at, 1, 128, 256, EFFECT_WHITE, "tga/effects/shadow1.tga");
}

// Distance from a blast to a target, never below 1, and the unit push away
// from the blast.
struct BLASTREACH {
    float distance;
    VECTOR away;
};

BLASTREACH ReachOf(const C3DOBJECT* source, const C3DOBJECT* target)
{
    VECTOR offset = target->position - source->position;
    return {std::max(Vec3Length(offset), 1.0f), Vec3Normalize(offset)};
}

// Pushes a target away in the play plane with the given force. A body frozen
// at rest is woken first: ODE would keep the force on it unapplied until some
// later touch woke it, and the push would come then instead of now.
void Push(C3DOBJECT* target, VECTOR away, float force)
{
    if (target->body) {
        target->EnableBody();
        dBodyAddForce(target->body, force * away.x, force * away.y, 0);
    }
}

}  // namespace

void CGAME::FireProjectile(C3DOBJECT* shooter, VECTOR direction, float speed)
{
    ProjectileRecord* record = g_Projectiles[g_ProjectileCursor];
    g_ProjectileCursor = (g_ProjectileCursor + 1) % PROJECTILE_COUNT;
    // A record still in flight drops the shot; the cursor has moved on anyway.
    if (!shooter || !record || record->object->IsVisible()) {
        return;
    }
    C3DSPRITE* shot = record->object;
    float offset = MUZZLE_OFFSET * shooter->radius;
    VECTOR muzzle{shooter->position.x + direction.x * offset, shooter->position.y + direction.y * offset,
                  PLAY_PLANE_Z};
    Deploy(*this, shot, muzzle);
    record->owner = shooter;
    record->life = PROJECTILE_LIFE;
    if (shooter->body && shot->body) {
        VECTOR v = LinearVelocity(shooter);
        dBodySetLinearVel(shot->body, v.x + direction.x * speed, v.y + direction.y * speed, 0);
    }
}

void CGAME::RemoveProjectile(C3DOBJECT* projectile)
{
    projectile->DisableBody();
    projectile->DisableGeom();
    projectile->Hide();
}

void CGAME::UpdateWeapons(float dt)
{
    for (ProjectileRecord* record : g_Projectiles) {
        if (!record || !record->object->IsVisible()) {
            continue;
        }
        record->life -= dt;
        if (record->life <= 0) {
            RemoveProjectile(record->object);
        } else {
            // A shot fades out over its last second.
            record->object->alpha = std::min(record->life, 1.0f);
        }
    }
    if (g_Bomb && g_Bomb->IsVisible()) {
        if (EndedUnspent(g_Bomb, dt)) {
            StopBombRunSound();
        } else {
            float flicker = float(Random(16) + 16);
            g_Bomb->SetScale(flicker, flicker, 1);
            TickTrail(*this, g_Bomb, dt, 32, -32, "tga/effects/flare8.tga");
        }
    }
    // A carrier that ends unspent releases no bomblets.
    if (g_ClusterBomb && g_ClusterBomb->IsVisible()) {
        if (!EndedUnspent(g_ClusterBomb, dt)) {
            TickTrail(*this, g_ClusterBomb, dt, 64, -64, "tga/effects/candle.tga");
        }
    } else if (g_BombletsPending) {
        ReleaseBomblets();
    }
    for (C3DSPRITE* bomblet : g_Bomblets) {
        if (bomblet && bomblet->IsVisible() && !EndedUnspent(bomblet, dt)) {
            TickTrail(*this, bomblet, dt, 32, -32, "tga/effects/candle.tga");
        }
    }
}

void CGAME::PlayProjectileGroundSound(C3DOBJECT* projectile)
{
    g_SoundManager->StartSound("snd/damhit1.wav", projectile);
}

void CGAME::PlayProjectileHitSound(C3DOBJECT* projectile) { g_SoundManager->StartSound("snd/sound34.wav", projectile); }

void CGAME::LaunchBomb() { DropFromShip(*this, g_Bomb); }

void CGAME::PlayBombLaunchSound()
{
    g_SoundManager->StartSound("snd/mislaunc.wav");
    g_BombRunSound = g_SoundManager->StartLoopedSound("snd/mislerun.wav", g_Bomb);
}

void CGAME::DetonateBomb()
{
    StopBombRunSound();
    PlayBombBlastSound();
    VECTOR at = g_Bomb->position;
    SpawnFlash(at, 0.5f, 256, 4096, EFFECT_ORANGE, "tga/effects/flare4.tga");
    SpawnFlash(at, 3, 256, 1024, EFFECT_ORANGE, "tga/effects/new2.tga");
    SpawnFlash(at, 2, 128, 512, EFFECT_WHITE, "tga/effects/shadow1.tga");
    Blast(g_Bomb, BOMB_STRENGTH);
    Park(g_Bomb);
}

void CGAME::PlayBombBlastSound() { g_SoundManager->StartSound("snd/sound57.wav", g_Bomb); }

void CGAME::LaunchClusterBomb() { DropFromShip(*this, g_ClusterBomb); }

void CGAME::PlayClusterLaunchSound() { g_SoundManager->StartSound("snd/sound65.wav"); }

void CGAME::BurstClusterBomb()
{
    PlayClusterBurstSound();
    SmallExplosionFlashes(*this, g_ClusterBomb->position);
    Blast(g_ClusterBomb, SMALL_BLAST_STRENGTH);
    Park(g_ClusterBomb);
    // Bomblets cannot be placed inside the collision pass that burst the
    // carrier; the next weapons step throws them out.
    g_BombletsPending = true;
}

void CGAME::PlayClusterBurstSound() { g_SoundManager->StartSound("snd/crushpnh.wav", g_ClusterBomb); }

void CGAME::ReleaseBomblets()
{
    g_BombletsPending = false;
    if (!g_ClusterBomb) {
        return;
    }
    VECTOR carrier = g_ClusterBomb->position;
    for (C3DSPRITE* bomblet : g_Bomblets) {
        if (!bomblet) {
            continue;
        }
        Deploy(*this, bomblet, {carrier.x, carrier.y + 10, carrier.z});
        StartFlight(bomblet);
        float vx = float(Random(150) - 75);
        float vy = float(Random(50) + 25);
        if (bomblet->body) {
            dBodySetLinearVel(bomblet->body, vx, vy, 0);
        }
    }
}

void CGAME::DetonateBomblet(C3DOBJECT* bomblet)
{
    PlayBombletSound(bomblet);
    SmallExplosionFlashes(*this, bomblet->position);
    Blast(bomblet, SMALL_BLAST_STRENGTH);
    Park(bomblet);
}

void CGAME::PlayBombletSound(C3DOBJECT* bomblet)
{
    static const char* const sounds[] = {"snd/explomedi1.wav", "snd/explomedi2.wav", "snd/explomedi3.wav"};
    g_SoundManager->StartSound(sounds[std::min(CosmeticRandom(3), 2)], bomblet);
}

void CGAME::StartStaticGunSound()
{
    if (g_StaticSound == NO_SOUND) {
        g_StaticSound = g_SoundManager->StartLoopedSound("snd/static.wav");
    }
}

void CGAME::StopStaticGunSound()
{
    if (g_StaticSound != NO_SOUND) {
        g_SoundManager->StopSound(g_StaticSound);
        g_StaticSound = NO_SOUND;
    }
}

void StaticGunStep(float dt)
{
    if (!g_Game || !g_Player) {
        return;
    }
    CGAME& game = *g_Game;
    g_Fuel -= dt * STATIC_GUN_FUEL_PER_SECOND;
    VECTOR origin = g_Player->position;
    VECTOR nose = Vec3TransformNormal({0, 1, 0}, MatrixRotationQuaternion(g_Player->rotation));
    VECTOR end = origin + STATIC_GUN_RANGE * nose;
    // The beam only looks for the ground; what stands near where it lands burns.
    RAYHIT* hit = nullptr;
    if (g_Terrain && g_Terrain->geom) {
        hit = RayCast(g_Terrain->geom, origin.x, origin.y, origin.z, nose.x, nose.y, nose.z, STATIC_GUN_RANGE);
    }
    if (hit) {
        VECTOR spot = hit->position;
        VECTOR rising{0, float(Random(10) + 30), 0};
        game.SpawnParticle(spot, rising, {}, {}, 1, 128, 256, EFFECT_WHITE, "tga/effects/candle.tga");
        game.SpawnFlash(spot, 1, 64, 64, EFFECT_WHITE, "tga/effects/shadow1.tga");
        game.AreaDamage(spot, STATIC_GUN_DAMAGE_RADIUS);
        end = spot;
    }
    if (g_StaticBeam) {
        g_StaticBeam->SetLine(origin.x, origin.y, origin.z, end.x, end.y, end.z, float(Random(8) + 2));
        g_StaticBeam->Show();
    }
    game.StartStaticGunSound();
}

void CGAME::AreaDamage(VECTOR point, float radius)
{
    for (C3DMESH* station : g_Stations) {
        if (station && station->IsActive() && Vec3Length(station->position - point) < radius) {
            StationDestroyed(station, nullptr);
        }
    }
    for (C3DMESH* pod : g_FuelPods) {
        if (pod && pod->IsVisible() && Vec3Length(pod->position - point) < radius) {
            PodDestroyed(pod);
        }
    }
}

void CGAME::Blast(C3DOBJECT* source, float strength)
{
    if (!source) {
        return;
    }
    // Wrecks are pushed too, but only a living station can be destroyed.
    for (C3DMESH* station : g_Stations) {
        if (!station || station == source) {
            continue;
        }
        BLASTREACH reach = ReachOf(source, station);
        float force = strength / reach.distance;
        Push(station, reach.away, 2 * force);
        if (station->IsActive() && force > STATION_BLAST_THRESHOLD) {
            StationDestroyed(station, source);
        }
    }
    // A destroyed pod blasts in turn, so pods set each other off.
    for (C3DMESH* pod : g_FuelPods) {
        if (!pod || pod == source || !pod->IsVisible()) {
            continue;
        }
        BLASTREACH reach = ReachOf(source, pod);
        float force = strength / reach.distance;
        Push(pod, reach.away, 2 * force);
        if (force > POD_BLAST_THRESHOLD) {
            PodDestroyed(pod);
        }
    }
    if (g_Player && g_Player != source && g_Player->IsVisible()) {
        BLASTREACH reach = ReachOf(source, g_Player);
        float force = SHIP_BLAST_STRENGTH / reach.distance;
        Push(g_Player, reach.away, force);
        if (g_Player->IsActive() && force > SHIP_BLAST_THRESHOLD) {
            DestroyPlayer(source);
        }
    }
}
