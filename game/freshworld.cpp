// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/freshworld.h"

#include <ctime>
#include <vector>

#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/pods.h"
#include "game/ship.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

uint64_t (*g_NewGameSeed)() = ClockSeed;
uint64_t g_GameSeed = 0;

namespace {

void Park(CGAME& game, C3DOBJECT* object)
{
    if (!object)
        return;
    game.StopBody(object);
    object->DisableGeom();
    object->DisableBody();
    object->Hide();
}

// Where a shot or bomb stands before its first launch, at the size it was
// made (a bomb in flight flickers in size).
void ParkAtOrigin(CGAME& game, C3DSPRITE* sprite)
{
    if (!sprite)
        return;
    Park(game, sprite);
    sprite->SetPosition(0, 0, 0);
    sprite->SetRotation(0, 0, 0);
    sprite->SetScale(sprite->spriteSize, sprite->spriteSize, sprite->spriteSize);
}

void ParkWeapons(CGAME& game)
{
    for (ProjectileRecord* record : g_Projectiles) {
        if (!record)
            continue;
        ParkAtOrigin(game, record->object);
        record->owner = nullptr;
        record->life = 0;
    }
    g_ProjectileCursor = 0;
    C3DSPRITE* bombs[2 + BOMBLET_COUNT] = {g_Bomb, g_ClusterBomb};
    for (int i = 0; i < BOMBLET_COUNT; ++i)
        bombs[2 + i] = g_Bomblets[i];
    for (C3DSPRITE* bomb : bombs) {
        ParkAtOrigin(game, bomb);
        if (bomb && bomb->userData)
            *static_cast<BombData*>(bomb->userData) = BombData{BOMB_TRAIL_INTERVAL, 0};
    }
    g_BombletsPending = false;
    if (g_BombRunSound != NO_SOUND)
        g_SoundManager->StopSound(g_BombRunSound);
    g_BombRunSound = NO_SOUND;
    game.StopStaticGunSound();
    if (g_StaticBeam)
        g_StaticBeam->Hide();
}

// Hidden first, so that placing the new wave never sees the old one.
void ClearWave(CGAME& game)
{
    for (C3DMESH* station : g_Stations) {
        Park(game, station);
        if (!station)
            continue;
        station->SetRotation(0, 0, 0);
        station->flags &= ~OBJ_ACTIVE;
        if (auto* data = static_cast<StationData*>(station->userData))
            data->smokeTimer = 0;
    }
    for (C3DMESH* pod : g_FuelPods) {
        Park(game, pod);
        if (pod)
            pod->SetRotation(0, 0, 0);
    }
}

void RefillParticlePool()
{
    for (ParticleRecord* record : g_LiveParticles)
        record->sprite->Hide();
    g_LiveParticles.clear();
    g_FreeParticles.clear();
    for (ParticleRecord* record : g_Particles) {
        if (!record)
            continue;
        *record = ParticleRecord{record->sprite};
        record->sprite->SetSize(PARTICLE_SIZE, PARTICLE_TEXTURE);
        record->sprite->SetPosition(0, 0, 0);
        g_FreeParticles.push_back(record);
    }
}

// Touches are found again by the first step; the bodies forget how long
// they have been idle.
void ForgetTouches()
{
    for (CGAMEOBJECT* object : g_Objects) {
        object->touching.clear();
        object->stale.clear();
        object->flags &= ~OBJ_GROUNDED;
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        if (o && o->body)
            dBodySetAutoDisableDefaults(o->body);
    }
}

void ZeroTimers()
{
    g_PlayTime = 0;
    g_RespawnTimer = 0;
    g_WreckSmokeTimer = 0;
    g_GroundHit.reset();
    g_WheelAccumulator = 0;
    g_Siphoning = false;
}

// The collision pass meets pairs in the space's order, which every move
// reshuffles: put back the order of the world's construction.
void ResetCollisionOrder()
{
    std::vector<dGeomID> geoms;
    for (CGAMEOBJECT* object : g_Objects) {
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        if (o && o->geom)
            geoms.push_back(o->geom);
    }
    g_Physics->ResetGeomOrder(geoms);
    if (g_Terrain && g_Terrain->geom)
        dGeomTriMeshClearTCCache(g_Terrain->geom);
}

} // namespace

uint64_t ClockSeed() { return (uint64_t(std::time(nullptr)) << 32) ^ uint64_t(ReadCounter()); }

void MakeWorldFresh(CGAME& game)
{
    g_GameSeed = g_NewGameSeed();
    SeedRandom(g_GameSeed);
    game.StopTractorBeam();
    ParkWeapons(game);
    ClearWave(game);
    RefillParticlePool();
    ForgetTouches();
    ZeroTimers();
    ResetCollisionOrder();
}
