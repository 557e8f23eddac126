// SPDX-License-Identifier: GPL-3.0-or-later
// A small world for the entity behaviours, built by hand the way the world
// construction builds the real one: a flat static ground box, the ship, the
// stations and pods as boxes, the projectile ring, the bombs, the beams, the
// radar blips and the particle pool. The game records the ship's
// destructions instead of running them.
#pragma once

#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/pods.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/sprite.h"
#include "support/gameharness.h"
#include "scene/sprite2d.h"

// Top of the flat ground in the play plane.
constexpr float GROUND_Y = -11000.0f;
constexpr float STATION_RADIUS = 40.0f;
constexpr float POD_RADIUS = 18.0f;
constexpr float SHIP_RADIUS = 20.0f;

class EntityGame : public CGAME {
public:
    void DestroyPlayer(CGAMEOBJECT* cause) override { destroyedBy.push_back(cause); }

    std::vector<CGAMEOBJECT*> destroyedBy;
};

class EntityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<EntityGame>();
        SeedRandom(1);
        g_Game = game.get();
        // The radar and the fuel text need only the back buffer's size.
        g_Renderer->screenWidth = 1024;
        g_Renderer->screenHeight = 768;
        g_Physics->SetGravity(0, -20, 0);
        ResetState();
        BuildGround();
        BuildShip();
        BuildWeapons();
        BuildStationsAndPods();
        BuildParticles();
    }

    // The game's destructor frees its records and forgets its objects.
    void TearDown() override { game.reset(); }

    // A game under way at its start.
    static void ResetState()
    {
        ResetGameGlobals();
        g_HiScore = 0;
        g_HiScoreName[0] = 0;
        g_Ships = 4;
        g_NextShipScore = FIRST_SHIP_SCORE;
        g_Fuel = 100;
        g_Level = 1;
        g_StationValue = STATION_BASE_VALUE;
        g_GameOver = false;
        g_TextCount = 0;
        g_App->runTime = 0;
    }

    // A mesh object with a box body of the given size and a bounding radius.
    static C3DMESH* MakeBoxMesh(const char* tag, VECTOR size, float mass, float radius, bool isStatic = false)
    {
        auto* mesh = new C3DMESH();
        mesh->SetTag(tag);
        mesh->boundsMin = size * -0.5f;
        mesh->boundsMax = size * 0.5f;
        mesh->radius = radius;
        mesh->CreateBody(SHAPE_BOX, mass, true, isStatic);
        return mesh;
    }

    static C3DSPRITE* MakeBall(const char* tag, float size, uint32_t category, uint32_t collide)
    {
        auto* sprite = new C3DSPRITE();
        sprite->SetTag(tag);
        sprite->SetSize(size, "tga/effects/dotblue.tga");
        sprite->CreateBody(SHAPE_SPHERE, 25, true, false);
        sprite->SetCollisionBits(category, collide);
        sprite->DisableGeom();
        sprite->DisableBody();
        sprite->Hide();
        return sprite;
    }

    static C3DSPRITE* MakeBomb(const char* tag, float size, uint32_t category)
    {
        C3DSPRITE* bomb = MakeBall(tag, size, category, ~(2u | 8u | 16u | 32u));
        bomb->userData = new BombData{0.05f, 0};
        return bomb;
    }

    static C2DSPRITE* MakeBlip()
    {
        auto* blip = new C2DSPRITE();
        blip->SetScale(0.25f, 0.25f, 1);
        return blip;
    }

    static void BuildGround()
    {
        // A slab 40000 wide whose top lies at GROUND_Y along the whole field.
        g_Terrain = MakeBoxMesh("TERRAIN", {40000, 1000, 4000}, 1, 0, true);
        g_Terrain->SetCollisionBits(4, ~4u);
        g_Terrain->SetPosition(-5000, GROUND_Y - 500, PLAY_PLANE_Z);
        g_Terrain->SetTouchTracking(true);
        g_Terrain->Show();
    }

    static void BuildShip()
    {
        g_Player = MakeBoxMesh("PLAYER", {40, 40, 20}, 250, SHIP_RADIUS);
        g_Player->SetCollisionBits(2, ~(2u | 8u | 16u | 32u));
        g_Player->SetTouchTracking(true);
        g_Player->SetPosition(-5000, GROUND_Y + 500, PLAY_PLANE_Z);
        g_Player->Show();
        g_Player->SetActive(true);
        g_RadarShip = MakeBlip();
    }

    static void BuildWeapons()
    {
        for (ProjectileRecord*& record : g_Projectiles) {
            record = new ProjectileRecord();
            record->object = MakeBall("PROJ", 6, 8, ~(8u | 16u | 32u));
            record->object->DisableGravity();
            record->object->userData = record;
        }
        g_Bomb = MakeBomb("BOMB", 32, 16);
        g_ClusterBomb = MakeBomb("CBOMB", 16, 32);
        for (C3DSPRITE*& bomblet : g_Bomblets)
            bomblet = MakeBomb("CLUSTER", 8, 32);
        g_StaticBeam = new C3DLINE();
        g_StaticBeam->Hide();
        g_TractorLine = new C3DLINE();
        g_TractorLine->Hide();
    }

    static void BuildStationsAndPods()
    {
        for (int i = 0; i < STATION_COUNT; ++i) {
            C3DMESH* station = MakeBoxMesh("ENEMY", {80, 40, 80}, 500, STATION_RADIUS);
            station->SetTouchTracking(true);
            station->SetActive(true);
            station->Show();
            station->userData = new StationData{1, 5, 0, NO_SOUND};
            // Parked in a row far above the field until a test places them.
            station->SetPosition(-15000 + 1000.0f * float(i), -5000, PLAY_PLANE_Z);
            station->DisableBody();
            g_Stations[i] = station;
            g_RadarStations[i] = MakeBlip();
        }
        for (int i = 0; i < POD_COUNT; ++i) {
            C3DMESH* pod = MakeBoxMesh("POD", {36, 36, 36}, 100, POD_RADIUS);
            pod->SetTouchTracking(true);
            pod->Show();
            pod->userData = new PodData{15, NO_SOUND};
            pod->SetPosition(-15000 + 2000.0f * float(i), -6000, PLAY_PLANE_Z);
            pod->DisableBody();
            g_FuelPods[i] = pod;
            g_RadarPods[i] = MakeBlip();
        }
    }

    static void BuildParticles()
    {
        g_FreeParticles.clear();
        g_LiveParticles.clear();
        for (ParticleRecord*& record : g_Particles) {
            record = new ParticleRecord();
            record->sprite = new C3DSPRITE();
            record->sprite->SetSize(64, "tga/effects/candle.tga");
            record->sprite->Hide();
            g_FreeParticles.push_back(record);
        }
    }

    // Takes every station and pod out of the way, so a test places only the
    // ones it needs.
    static void ClearField()
    {
        for (C3DMESH* station : g_Stations) {
            station->SetActive(false);
            station->Hide();
        }
        for (C3DMESH* pod : g_FuelPods)
            pod->Hide();
    }

    static void Place(C3DOBJECT* object, VECTOR at) { object->SetPositionVector(at); }

    static VECTOR Velocity(const C3DOBJECT* object)
    {
        const dReal* v = dBodyGetLinearVel(object->body);
        return {float(v[0]), float(v[1]), float(v[2])};
    }

    static VECTOR Force(const C3DOBJECT* object)
    {
        const dReal* f = dBodyGetForce(object->body);
        return {float(f[0]), float(f[1]), float(f[2])};
    }

    // Names of the sounds started so far (each at most once, in first-start order).
    static bool SoundStarted(const char* name)
    {
        for (const SoundCacheEntry& entry : g_SoundManager->soundCache) {
            if (std::strcmp(entry.name, name) == 0)
                return true;
        }
        return false;
    }

    static const SCREENTEXT* FindText(const std::string& text)
    {
        for (int i = 0; i < g_TextCount; ++i) {
            if (text == g_TextQueue[i].text)
                return &g_TextQueue[i];
        }
        return nullptr;
    }

    static StationData& StationOf(int i) { return *static_cast<StationData*>(g_Stations[i]->userData); }
    static PodData& PodOf(int i) { return *static_cast<PodData*>(g_FuelPods[i]->userData); }

    std::unique_ptr<EntityGame> game;
};
