// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game.h"

#include "game/effects.h"
#include "game/replay.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

namespace {

// Ties the game object's lifetime to the module-level world. The constructor publishes the object
// as g_App. The destructor frees the records that scene objects carry in userData, then the
// particle records, and clears the world's pointers last. Scene objects are not deleted here, but
// they must still exist while the destructor runs, because their records are reached through them.
template <class T>
void FreeUserData(CGAMEOBJECT* object)
{
    if (!object)
        return;
    // T must be the type the record was created as, since the cast from userData checks nothing.
    delete static_cast<T*>(object->userData);
    object->userData = nullptr;
}

void FreeParticleList(OBJLIST<ParticleRecord>& list)
{
    for (ParticleRecord* record : list)
        delete record;
    list.clear();
}

// The scene objects go with the application; the world's pointers to them
// must not outlive it.
void ForgetWorldObjects()
{
    g_Terrain = nullptr;
    g_Player = nullptr;
    g_PlayerShadow = nullptr;
    for (C3DSPRITE*& flame : g_FlameSprites)
        flame = nullptr;
    g_TractorLine = nullptr;
    g_StaticBeam = nullptr;
    g_Bomb = nullptr;
    g_ClusterBomb = nullptr;
    for (C3DSPRITE*& bomblet : g_Bomblets)
        bomblet = nullptr;
    for (C3DMESH*& station : g_Stations)
        station = nullptr;
    for (C3DMESH*& pod : g_FuelPods)
        pod = nullptr;
    g_RadarShip = nullptr;
    g_Logo = nullptr;
    for (C2DSPRITE*& blip : g_RadarStations)
        blip = nullptr;
    for (C2DSPRITE*& blip : g_RadarPods)
        blip = nullptr;
    g_TractorTarget = nullptr;
}

}  // namespace

CGAME::CGAME() { g_App = this; }

// Frees the game's own records; the scene objects are the application's.
CGAME::~CGAME()
{
    KeepUnfinishedRecording();
    if (g_TractorJoint)
        g_Physics->DestroyJoint(g_TractorJoint);
    g_TractorJoint = nullptr;
    FreeUserData<BombData>(g_Bomb);
    FreeUserData<BombData>(g_ClusterBomb);
    for (C3DSPRITE* bomblet : g_Bomblets)
        FreeUserData<BombData>(bomblet);
    for (C3DMESH* station : g_Stations)
        FreeUserData<StationData>(station);
    for (C3DMESH* pod : g_FuelPods)
        FreeUserData<PodData>(pod);
    // The shot's sprite outlives its record, so its userData is cleared before the record is
    // deleted.
    for (ProjectileRecord*& record : g_Projectiles) {
        if (record)
            record->object->userData = nullptr;
        delete record;
        record = nullptr;
    }
    // The live and free lists between them hold the pool's records, and g_Particles points at the
    // same ones. It is therefore only nulled below, as deleting through it too would free them
    // twice.
    FreeParticleList(g_LiveParticles);
    FreeParticleList(g_FreeParticles);
    for (ParticleRecord*& record : g_Particles)
        record = nullptr;
    ForgetWorldObjects();
    g_Game = nullptr;
}
