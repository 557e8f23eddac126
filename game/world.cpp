// SPDX-License-Identifier: GPL-3.0-or-later
// World construction at start-up: every object the game will use is made
// here once and only shown, hidden and moved afterwards.
#include "game/world.h"

#include <iterator>

#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/state.h"
#include "physics/physicsworld.h"
#include "render/renderer.h"
#include "scene/light.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"
#include "scene/sprite2d.h"
#include "sound/soundmanager.h"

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
C2DSPRITE* g_Logo = nullptr;
// Borrowed from the object arrays, not owned. SetupStations compares it with each station so that
// the beam is stopped before its target is moved.
C3DOBJECT* g_TractorTarget = nullptr;
dxJoint* g_TractorJoint = nullptr;

// Keep the list and PRELOADED_SOUND_COUNT in step: too many names do not compile, but too few
// leave null entries at the end, which PreloadAssets would pass to PreloadSound.
const char* const PRELOADED_SOUNDS[PRELOADED_SOUND_COUNT] = {
    "snd/mislaunc.wav",   "snd/mislerun.wav",   "snd/sound57.wav",       "snd/crushpnh.wav",   "snd/explomedi1.wav",
    "snd/explomedi2.wav", "snd/explomedi3.wav", "snd/sound65.wav",       "snd/gcrgrnd1.wav",   "snd/crgrnd.wav",
    "snd/dudhit.wav",     "snd/explo1s.wav",    "snd/explo2s.wav",       "snd/explo3s.wav",    "snd/explo4s.wav",
    "snd/explo5s.wav",    "snd/explo6s.wav",    "snd/gameoverrobot.wav", "snd/sound827.wav",   "snd/sound136.wav",
    "snd/sound240.wav",   "snd/sound49d.wav",   "snd/sound49.wav",       "snd/damhit1.wav",    "snd/sound34.wav",
    "snd/sound528.wav",   "snd/explolrg1.wav",  "snd/explolrg2.wav",     "snd/explolrg3.wav",  "snd/ashielda.wav",
    "snd/explomini1.wav", "snd/explomini2.wav", "snd/explomini3.wav",    "snd/static.wav",     "snd/sound243.wav",
    "snd/thrust.wav",     "snd/thrustlp.wav",   "snd/fliklite.wav",      "snd/damage1.wav",    "snd/sound8.wav",
};

namespace {

// A shot is drawn stretched over the way it travels in this long, so a
// moving shot reads as a streak and not as a dot on the ground behind it.
constexpr float SHOT_STREAK_SECONDS = 0.05f;

constexpr COLOUR DUSK_SKY_LIGHT{0.34f, 0.27f, 0.21f, 1};
constexpr COLOUR SAND_BOUNCE_LIGHT{0.13f, 0.095f, 0.07f, 1};

// Collision categories: the bits each kind of object is, and the bits it meets.
constexpr uint32_t CATEGORY_SHIP = 2;
constexpr uint32_t CATEGORY_TERRAIN = 4;
constexpr uint32_t CATEGORY_PROJECTILE = 8;
constexpr uint32_t CATEGORY_BOMB = 16;
// Shared by the carrier and its bomblets, which are released together at one point and must not
// set each other off.
constexpr uint32_t CATEGORY_CLUSTER = 32;
// The ship never meets its own bombs, and shots never meet each other or bombs.
constexpr uint32_t SHIP_COLLIDES = ~(CATEGORY_SHIP | CATEGORY_PROJECTILE | CATEGORY_BOMB | CATEGORY_CLUSTER);
// The ship's bit stays in, so shots can hit the ship although SHIP_COLLIDES leaves shots out: ODE
// tests a pair when either side's mask accepts the other. To keep two kinds apart, both masks must
// leave the other out.
constexpr uint32_t PROJECTILE_COLLIDES = ~(CATEGORY_PROJECTILE | CATEGORY_BOMB | CATEGORY_CLUSTER);
// DropFromShip places a bomb at the ship's own position, so without this mask it would touch the
// ship at once.
constexpr uint32_t BOMB_COLLIDES = SHIP_COLLIDES;

constexpr const char* TERRAIN_FILE = "x/hood/hood.x";
// The terrain's tiles, across its width and along its depth.
constexpr uint32_t TERRAIN_TILES_ACROSS = 16;

constexpr float PLAYER_START_X = -5000;
constexpr float PLAYER_START_Y = -10000;
constexpr float RADAR_Y = 50;

const char* const PRELOADED_TEXTURES[] = {
    "tga/effects/candle.tga", "tga/effects/dotblue.tga", "tga/effects/dotorang.tga", "tga/effects/flare4.tga",
    "tga/effects/flare8.tga", "tga/effects/new2.tga",    "tga/effects/shadow1.tga",
};


int ScreenWidth() { return g_Renderer->screenWidth; }
int ScreenHeight() { return g_Renderer->screenHeight; }

void CreateDisplay()
{
    g_Renderer->CreateDevice(1024, 768, false);
    g_Renderer->SetPerspective(60, float(ScreenWidth()) / float(ScreenHeight()), 10, 100000);
    g_Renderer->ApplyProjection();
    g_Renderer->SetFog(true, 25000, FOG_END, 0.25f, 0.25f, 0.25f, 1.0f);
    // The dusk sky lights what the two lights miss warm from above, the
    // sand dimly from below, so no underside is a black cut-out.
    if (GFXDEVICE* device = RendererDevice())
        device->SetHemisphereAmbient(DUSK_SKY_LIGHT, SAND_BOUNCE_LIGHT);
    g_Renderer->SetSky(g_Renderer->LoadTexture("tga/sky.tga"));
    g_Renderer->CreateFont("comic", 12, 12, 2);
}

void CreateLight(VECTOR angles)
{
    auto* light = new C3DLIGHT();
    light->SetRotationVector(angles);
    light->Show();
}

// Has to run before any placement, because FindFreeSpot gets its heights from rays cast at this
// object's geom.
void CreateTerrain()
{
    g_Terrain = new C3DMESH();
    g_Terrain->SetTag("TERRAIN");
    g_Terrain->SetFile(TERRAIN_FILE);
    g_Terrain->CreateBody(SHAPE_TRIMESH, 1, true, true);
    g_Terrain->SetCollisionBits(CATEGORY_TERRAIN, ~CATEGORY_TERRAIN);
    g_Terrain->SetPosition(0, 0, 0);
    g_Terrain->SetTouchTracking(true);
    g_Terrain->Show();
    // Its centre is far from the view, so the view-cone test would drop it.
    g_Terrain->flags &= ~OBJ_VIEW_CULL;
    // The view takes in a small part of it: squares a few thousand units
    // across let the draw skip the rest.
    if (g_Terrain->mesh && g_Terrain->mesh->Tiles().empty())
        g_Terrain->mesh->SplitIntoTiles(TERRAIN_TILES_ACROSS);
}

// The attract screen starts without a ship: it is placed, then parked.
void CreatePlayer(CGAME& game)
{
    g_Player = new C3DMESH();
    g_Player->SetTag("PLAYER");
    g_Player->SetFile("x/bigship1_01.x");
    g_Player->CreateBody(SHAPE_BOX, 250, true, false);
    g_Player->SetCollisionBits(CATEGORY_SHIP, SHIP_COLLIDES);
    g_Player->SetPosition(PLAYER_START_X, PLAYER_START_Y, PLAY_PLANE_Z);
    g_Player->SetTouchTracking(true);
    // Called once the body, collision bits and start position are in place. The lines after it
    // take the ship out of play again, so their order matters.
    game.RespawnPlayer();
    // While the ship is inactive UpdateStationGun returns early, so the stations behind the
    // attract screen hold their fire.
    g_Player->flags &= ~OBJ_ACTIVE;
    g_Player->DisableGeom();
    g_Player->DisableBody();
    g_Player->Hide();
}

// All blips start at the same point, x 512 on a screen 1024 wide, and this function neither shows
// nor hides them.
C2DSPRITE* CreateBlip(const char* texture, COLOUR colour)
{
    auto* blip = new C2DSPRITE();
    blip->SetTexture(texture);
    blip->SetPosition(float(ScreenWidth() / 2), RADAR_Y, 0);
    blip->SetScale(0.25f, 0.25f, 1);
    blip->SetColour(colour.r, colour.g, colour.b, colour.a);
    return blip;
}

void CreateShipCompanions()
{
    g_PlayerShadow = new C3DPLANE();
    g_PlayerShadow->SetSize(64, "tga/effects/shadow1.tga");
    g_PlayerShadow->Hide();
    g_RadarShip = CreateBlip("tga/effects/dotblue.tga", {1, 1, 0, 1});
    const float flameSizes[3] = {16, 12, 8};
    // The index pairs each sprite with its size, 16, 12 and 8, so the array lengths and this bound
    // must change together.
    for (int i = 0; i < 3; ++i) {
        g_FlameSprites[i] = new C3DSPRITE();
        g_FlameSprites[i]->SetSize(flameSizes[i], "tga/effects/dotblue.tga");
        g_FlameSprites[i]->Show();
    }
    g_TractorLine = new C3DLINE();
    g_TractorLine->SetTexture("tga/effects/dotblue.tga");
    g_TractorLine->Hide();
}

// Forgets the tractor joint without destroying it, which suits start-up, when no beam has been
// made yet. In play it would leave a live joint behind.
void ResetShipStock()
{
    g_TractorJoint = nullptr;
    g_TractorTarget = nullptr;
    g_Ships = 5;
    g_ClusterBombs = 5;
    g_Bombs = 5;
    g_NextShipScore = FIRST_SHIP_SCORE;
}

// A parked sphere: no collisions and no motion until it is launched.
C3DSPRITE* CreateShot(const char* tag, float size, const char* texture, uint32_t category, uint32_t collides)
{
    auto* shot = new C3DSPRITE();
    shot->SetTag(tag);
    shot->SetSize(size, texture);
    shot->CreateBody(SHAPE_SPHERE, 25, true, false);
    shot->SetCollisionBits(category, collides);
    // The shot is not parked yet; CreateProjectiles and CreateBomb do that themselves.
    return shot;
}

// Both geom and body are switched off because in ODE the geom of a disabled body still takes part
// in collisions. Deploy in weapons.cpp reverses these steps.
void Park(C3DOBJECT* object)
{
    object->DisableGeom();
    object->DisableBody();
    object->Hide();
}

void CreateProjectiles()
{
    for (ProjectileRecord*& record : g_Projectiles) {
        record = new ProjectileRecord();
        record->object = CreateShot("PROJ", 6, "tga/effects/dotorang.tga", CATEGORY_PROJECTILE, PROJECTILE_COLLIDES);
        record->object->SetColour(0, 1, 0, 1);
        record->object->streak = SHOT_STREAK_SECONDS;
        record->object->DisableGravity();
        Park(record->object);
        record->object->userData = record;
        record->life = 0;
    }
}

// Bombs carry their trail timer and flight time.
C3DSPRITE* CreateBomb(const char* tag, float size, const char* texture, uint32_t category)
{
    C3DSPRITE* bomb = CreateShot(tag, size, texture, category, BOMB_COLLIDES);
    Park(bomb);
    // Filled by position: the trail timer starts at 0.05 and the flight time at 0. StartFlight
    // resets just the flight time at each launch.
    bomb->userData = new BombData{BOMB_TRAIL_INTERVAL, 0};
    return bomb;
}

void CreateBombs()
{
    g_Bomb = CreateBomb("BOMB", 32, "tga/effects/flare8.tga", CATEGORY_BOMB);
    // The carrier has the same category as the bomblets, so the tag, not the collision bits, tells
    // them apart.
    g_ClusterBomb = CreateBomb("CBOMB", 16, "tga/effects/dotblue.tga", CATEGORY_CLUSTER);
    for (C3DSPRITE*& bomblet : g_Bomblets)
        bomblet = CreateBomb("CLUSTER", 8, "tga/effects/dotblue.tga", CATEGORY_CLUSTER);
    g_StaticBeam = new C3DLINE();
    g_StaticBeam->SetColour(1, 0.5f, 0, 1);
    g_StaticBeam->SetTexture("tga/effects/dotblue.tga");
    g_StaticBeam->Hide();
}

// Stations and pods meet everything, with the default collision bits.
C3DMESH* CreateGroundObject(const char* tag, const char* file, float mass)
{
    auto* object = new C3DMESH();
    object->SetTag(tag);
    object->SetFile(file);
    object->CreateBody(SHAPE_BOX, mass, true, false);
    // Keeps the object out of collisions until it is placed; for stations, SetupStations enables
    // the geom and body again.
    object->DisableGeom();
    object->SetTouchTracking(true);
    object->Hide();
    return object;
}

void CreateStations()
{
    for (int i = 0; i < STATION_COUNT; ++i) {
        g_Stations[i] = CreateGroundObject("ENEMY", "x/spaceship 13_01.x", 500);
        // SpotIsFree tests this flag rather than visibility, so a station still waiting to be
        // placed already blocks the spot where it sits.
        g_Stations[i]->flags |= OBJ_ACTIVE;
        auto* data = new StationData();
        // Holds only until SetupStations runs at the end of start-up and draws a new interval
        // through NextFireInterval.
        data->fireTimer = float(Random(10));
        data->fuelReserve = 5;
        g_Stations[i]->userData = data;
        // Station and blip share an index, which is the only link between them made here.
        g_RadarStations[i] = CreateBlip("tga/effects/dotblue.tga", {1, 0, 0, 1});
    }
}

void CreatePods()
{
    for (int i = 0; i < POD_COUNT; ++i) {
        // Unlike stations, pods get no active flag here; blasts, area damage and SpotIsFree take a
        // visible pod as one in play.
        g_FuelPods[i] = CreateGroundObject("POD", "x/envcube_01.x", 100);
        auto* data = new PodData();
        data->fuelReserve = 15;
        g_FuelPods[i]->userData = data;
        g_RadarPods[i] = CreateBlip("tga/effects/flare8.tga", {1, 1, 1, 1});
    }
}

void CreateParticles()
{
    for (ParticleRecord*& record : g_Particles) {
        record = new ParticleRecord();
        record->sprite = new C3DSPRITE();
        record->sprite->SetSize(PARTICLE_SIZE, PARTICLE_TEXTURE);
        record->sprite->Hide();
        g_FreeParticles.push_back(record);
    }
    g_LiveParticles.clear();
}

void CreateLogo()
{
    g_Logo = new C2DSPRITE();
    g_Logo->SetTexture("tga/gmark.tga");
    PlaceLogo();
    g_Logo->Show();
}

void PlaceFirstCamera()
{
    VECTOR ship = g_Player->position;
    // Reads the ship's position, which is still set although the ship is hidden, and looks along
    // +z from 200 units away.
    g_Renderer->SetCameraLookAt({ship.x, ship.y, ship.z - 200}, ship, {0, 1, 0});
    g_Renderer->ApplyView();
}

}  // namespace

// Uses the same constant as CreateTerrain, so the file read ahead is the one loaded later.
void PrereadTerrain() { PrereadMesh(TERRAIN_FILE); }

// Its image is narrow enough to end before the version text at W - 60.
void PlaceLogo()
{
    if (g_Logo)
        g_Logo->SetPosition(float(ScreenWidth() - 96), float(ScreenHeight() - 8), 0);
}

void CGAME::Init()
{
    InitFirstScreen();
    PreloadPlayAssets();
}

void CGAME::InitFirstScreen()
{
    CreateDisplay();
    g_Physics->SetGravity(0, -20, 0);
    CreateLight({0, 0, 45});
    CreateLight({90, 0, 0});
    CreateTerrain();
    CreatePlayer(*this);
    g_Fuel = 100;
    CreateShipCompanions();
    ResetShipStock();
    CreateProjectiles();
    CreateBombs();
    CreateStations();
    g_StationValue = STATION_BASE_VALUE;
    CreatePods();
    CreateParticles();
    // The first wave only serves the attract screen; a new game places its own.
    SetupPods();
    SetupStations();
    CreateLogo();
    g_SoundManager->SetDistanceScale(1.25f);
    InitHighScores();
    g_Level = 1;
    g_TitleScroll = float(ScreenHeight() + 120);
    PlaceFirstCamera();
    g_SoundManager->StartSound("snd/sound827.wav");
}

// Nothing is loaded once play has started.
void CGAME::PreloadPlayAssets()
{
    for (const char* texture : PRELOADED_TEXTURES)
        g_Renderer->LoadTexture(texture);
    for (const char* sound : PRELOADED_SOUNDS)
        g_SoundManager->PreloadSound(sound);
}
