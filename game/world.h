// SPDX-License-Identifier: GPL-3.0-or-later
// The objects and entity records the world construction creates once, shared
// by the game's behaviours.
#pragma once

#include "sound/soundmanager.h"

class CGAMEOBJECT;
class C3DOBJECT;
class C3DMESH;
class C3DPLANE;
class C3DSPRITE;
class C2DSPRITE;
class C3DLINE;

constexpr float PLAY_PLANE_Z = -13000.0f;
constexpr int PROJECTILE_COUNT = 75;
constexpr int STATION_COUNT = 20;
constexpr int POD_COUNT = 10;
constexpr int BOMBLET_COUNT = 6;
constexpr int PARTICLE_COUNT = 500;
// Beyond this distance from the eye the fog hides everything.
constexpr float FOG_END = 80000.0f;

struct ProjectileRecord {
    C3DSPRITE* object = nullptr;
    CGAMEOBJECT* owner = nullptr;
    float life = 0;
};

// Every bomb, carrier and bomblet: a flash is left behind whenever the trail
// timer runs out, and the flight ends after a while.
constexpr float BOMB_TRAIL_INTERVAL = 0.05f;
struct BombData {
    float trailTimer = 0;
    float flightTime = 0;
};

struct StationData {
    float fireTimer = 0;
    float fuelReserve = 0;
    float smokeTimer = 0;
    SOUNDHANDLE impactSound = NO_SOUND;
};

struct PodData {
    float fuelReserve = 0;
    SOUNDHANDLE impactSound = NO_SOUND;
};

// The sounds the world loads at start-up, in that order.
constexpr int PRELOADED_SOUND_COUNT = 40;
extern const char* const PRELOADED_SOUNDS[PRELOADED_SOUND_COUNT];

extern C3DMESH* g_Terrain;
extern C3DMESH* g_Player;
extern C3DPLANE* g_PlayerShadow;
extern C3DSPRITE* g_FlameSprites[3];
extern C3DLINE* g_TractorLine;
extern C3DLINE* g_StaticBeam;
extern ProjectileRecord* g_Projectiles[PROJECTILE_COUNT];
extern C3DSPRITE* g_Bomb;
extern C3DSPRITE* g_ClusterBomb;
extern C3DSPRITE* g_Bomblets[BOMBLET_COUNT];
extern C3DMESH* g_Stations[STATION_COUNT];
extern C3DMESH* g_FuelPods[POD_COUNT];
extern C2DSPRITE* g_RadarShip;
extern C2DSPRITE* g_RadarStations[STATION_COUNT];
extern C2DSPRITE* g_RadarPods[POD_COUNT];
// The corner logo.
extern C2DSPRITE* g_Logo;
extern C3DOBJECT* g_TractorTarget;
extern struct dxJoint* g_TractorJoint;

// Keeps the corner logo at W - 96 of the picture, however wide it is now.
void PlaceLogo();
