// World construction at start-up.
#include "game/world.h"

#include "game/game.h"

C3DMESH* g_Terrain = nullptr;
C3DMESH* g_Player = nullptr;
C3DPLANE* g_PlayerShadow = nullptr;
C3DSPRITE* g_FlameSprites[3] = {};
C3DLINE* g_TractorLine = nullptr;
C3DLINE* g_StaticBeam = nullptr;
ProjectileRecord* g_Projectiles[PROJECTILE_COUNT] = {};
C3DSPRITE* g_Bomb = nullptr;
C3DSPRITE* g_ClusterBomb = nullptr;
C3DSPRITE* g_Bomblets[BOMBLET_COUNT] = {};
C3DMESH* g_Stations[STATION_COUNT] = {};
C3DMESH* g_FuelPods[POD_COUNT] = {};
C2DSPRITE* g_RadarShip = nullptr;
C2DSPRITE* g_RadarStations[STATION_COUNT] = {};
C2DSPRITE* g_RadarPods[POD_COUNT] = {};
C3DOBJECT* g_TractorTarget = nullptr;
dxJoint* g_TractorJoint = nullptr;

void CGAME::Init() {}
