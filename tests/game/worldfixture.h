// SPDX-License-Identifier: GPL-3.0-or-later
// The world built by the real construction, in a working folder of its own
// that sees the generated assets; a game that records the calls the ship and
// the contact rules make into the weapons, stations, pods and effects; and a
// flat test ground where a test needs to know where the ground is.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/timing.h"
#include "game/game.h"
#include "game/pods.h"
#include "game/ship.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "input/input.h"
#include "physics/physicsworld.h"
#include "platform/gfx_recording.h"
#include "render/renderer.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/passes.h"
#include "scene/sprite.h"
#include "support/gameharness.h"

// A particle or flash the game asked for.
struct SPAWN {
    VECTOR position, velocity, acceleration;
    float life, size, growth;
    COLOUR colour;
    std::string texture;
};

// The other Parts' operations are recorded, not run, so a test sees exactly
// what the ship and the contact rules asked for. The ship's own operations
// are recorded and then run.
class ShipGame : public CGAME {
public:
    std::vector<std::string> calls;
    std::vector<SPAWN> spawns;
    std::vector<CGAMEOBJECT*> destroyedStations;
    std::vector<CGAMEOBJECT*> destroyedPods;
    std::vector<CGAMEOBJECT*> removedProjectiles;
    VECTOR shotDirection{};
    float shotSpeed = 0;
    float blastStrength = 0;

    int Count(const std::string& name) const
    {
        int count = 0;
        for (const std::string& call : calls)
            count += call == name;
        return count;
    }

    void DestroyPlayer(CGAMEOBJECT* cause) override
    {
        calls.push_back("DestroyPlayer");
        CGAME::DestroyPlayer(cause);
    }
    void ExplodeWreck() override
    {
        calls.push_back("ExplodeWreck");
        CGAME::ExplodeWreck();
    }
    SOUNDHANDLE PlayImpactSound(C3DOBJECT* object) override
    {
        calls.push_back("PlayImpactSound");
        return CGAME::PlayImpactSound(object);
    }
    void PlayRespawnSound() override
    {
        calls.push_back("PlayRespawnSound");
        CGAME::PlayRespawnSound();
    }

    void SpawnParticle(VECTOR position, VECTOR velocity, VECTOR acceleration, VECTOR, float life, float size,
                       float growth, COLOUR colour, const char* texture) override
    {
        calls.push_back("SpawnParticle");
        spawns.push_back({position, velocity, acceleration, life, size, growth, colour, texture});
    }
    void SpawnFlash(VECTOR position, float life, float size, float growth, COLOUR colour,
                    const char* texture) override
    {
        calls.push_back("SpawnFlash");
        spawns.push_back({position, {}, {}, life, size, growth, colour, texture});
    }
    void SpawnDebris(C3DOBJECT*) override { calls.push_back("SpawnDebris"); }
    void Blast(C3DOBJECT*, float strength) override
    {
        calls.push_back("Blast");
        blastStrength = strength;
    }
    void FireProjectile(C3DOBJECT*, VECTOR direction, float speed) override
    {
        calls.push_back("FireProjectile");
        shotDirection = direction;
        shotSpeed = speed;
    }
    void RemoveProjectile(C3DOBJECT* projectile) override
    {
        calls.push_back("RemoveProjectile");
        removedProjectiles.push_back(projectile);
    }
    void PlayProjectileHitSound(C3DOBJECT*) override { calls.push_back("PlayProjectileHitSound"); }
    void PlayProjectileGroundSound(C3DOBJECT*) override { calls.push_back("PlayProjectileGroundSound"); }
    void LaunchBomb() override { calls.push_back("LaunchBomb"); }
    void PlayBombLaunchSound() override { calls.push_back("PlayBombLaunchSound"); }
    void LaunchClusterBomb() override { calls.push_back("LaunchClusterBomb"); }
    void PlayClusterLaunchSound() override { calls.push_back("PlayClusterLaunchSound"); }
    void DetonateBomb() override { calls.push_back("DetonateBomb"); }
    void BurstClusterBomb() override { calls.push_back("BurstClusterBomb"); }
    void DetonateBomblet(C3DOBJECT*) override { calls.push_back("DetonateBomblet"); }
    void StopStaticGunSound() override { calls.push_back("StopStaticGunSound"); }
    void StationDestroyed(C3DOBJECT* station, C3DOBJECT*) override
    {
        calls.push_back("StationDestroyed");
        destroyedStations.push_back(station);
    }
    void PodDestroyed(C3DOBJECT* pod) override
    {
        calls.push_back("PodDestroyed");
        destroyedPods.push_back(pod);
    }
    void StartTractorBeam() override { calls.push_back("StartTractorBeam"); }
    void StopTractorBeam() override { calls.push_back("StopTractorBeam"); }
    void UpdateTractorBeam(float) override { calls.push_back("UpdateTractorBeam"); }
};

// A square, level triangle-mesh ground standing in for the terrain.
class FLATGROUND : public C3DMESH {
public:
    explicit FLATGROUND(float size) : size(size) {}
    ~FLATGROUND() override { DestroyGeom(); }

    void CreateTriMeshGeom() override
    {
        DestroyGeom();
        float h = size / 2;
        vertices = {-h, 0, -h, h, 0, -h, h, 0, h, -h, 0, h};
        // (v1 - v0) x (v2 - v0) points up.
        indices = {0, 3, 2, 0, 2, 1};
        data = dGeomTriMeshDataCreate();
        dGeomTriMeshDataBuildSingle(data, vertices.data(), 3 * sizeof(float), 4, indices.data(), 6,
                                    3 * sizeof(dTriIndex));
        AdoptGeom(dCreateTriMesh(g_Physics->space, data, nullptr, nullptr, nullptr));
    }

    // The mesh's own release would look for triangle data of a loaded mesh.
    void DestroyGeom() override
    {
        C3DOBJECT::DestroyGeom();
        if (data)
            dGeomTriMeshDataDestroy(data);
        data = nullptr;
    }

private:
    float size;
    std::vector<float> vertices;
    std::vector<dTriIndex> indices;
    dTriMeshDataID data = nullptr;
};

// Runs Init in a fresh folder whose x/, tga/ and snd/ lead to the generated
// assets, so "hiscore.dat" and anything else written stay with the test.
template <class GAME>
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The silent driver still loads and plays, so sounds can be checked;
        // the recording device loads textures and draws nothing.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetGfxDeviceFactory(CreateRecordingDevice);
        EnterAssetFolder();
        ResetGameGlobals();
        game = std::make_unique<GAME>();
        g_Game = game.get();
        SeedRandom(1);
        game->Init();
    }

    void TearDown() override
    {
        game.reset();
        SetGfxDeviceFactory(nullptr);
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(folder);
    }

    void EnterAssetFolder()
    {
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "orbiant-world-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        for (const char* assets : {"x", "tga", "snd"})
            std::filesystem::create_directory_symlink(std::filesystem::path(ORB_GAME_DIR) / assets, folder / assets);
        std::filesystem::current_path(folder);
    }

    std::unique_ptr<GAME> game;
    std::filesystem::path folder;
    std::filesystem::path previousFolder;
};

constexpr float GROUND_Y = -11000;

// A game under way over a flat ground at GROUND_Y, with the ship just
// respawned above it and no control touched.
class ShipFixture : public WorldFixture<ShipGame> {
protected:
    void SetUp() override
    {
        WorldFixture::SetUp();
        UseFlatGround();
        ReleaseControls();
        g_GameOver = false;
        game->RespawnPlayer();
        game->calls.clear();
    }

    static void UseFlatGround()
    {
        if (g_Terrain)
            g_Terrain->DisableGeom();
        auto* ground = new FLATGROUND(100000);
        ground->SetTag("TERRAIN");
        ground->CreateBody(SHAPE_TRIMESH, 1, true, true);
        ground->SetCollisionBits(4, ~4u);
        ground->SetPosition(-5000, GROUND_Y, PLAY_PLANE_Z);
        ground->SetTouchTracking(true);
        g_Terrain = ground;
    }

    static void ReleaseControls()
    {
        g_Input->mouseButtons = 0;
        g_Input->previousMouseButtons = 0;
        g_Input->mouseMotion = {};
        for (auto& sticks : g_Input->controllerSticks)
            sticks[0] = sticks[1] = VECTOR{};
        for (int button = 0; button < 32; ++button)
            g_Input->controllerButtons[0][button] = g_Input->previousControllerButtons[0][button] = 0;
    }

    static void PressMouse(uint32_t mask)
    {
        g_Input->previousMouseButtons = g_Input->mouseButtons;
        g_Input->mouseButtons |= mask;
    }

    static void HoldMouse(uint32_t mask) { g_Input->mouseButtons = g_Input->previousMouseButtons = mask; }

    static void SetVelocity(C3DOBJECT* object, VECTOR v) { dBodySetLinearVel(object->body, v.x, v.y, v.z); }

    static VECTOR Force(C3DOBJECT* object)
    {
        const dReal* f = dBodyGetForce(object->body);
        return {float(f[0]), float(f[1]), float(f[2])};
    }

    // A ship-sized box in place of whatever the mesh gave, so that touching
    // the ground goes through the real collision pass.
    static void GiveShipABox()
    {
        g_Player->boundsMin = {-20, -20, -5};
        g_Player->boundsMax = {20, 20, 5};
        g_Player->CreateBody(SHAPE_BOX, 250, true, false);
        g_Player->SetCollisionBits(2, 0xFFFFFFC5);
    }

    static void PlaceShip(float x, float y)
    {
        g_Player->SetPosition(x, y, PLAY_PLANE_Z);
        dBodyEnable(g_Player->body);
    }

    // One fixed step in the frame driver's order: poses from the bodies, the
    // ship, then the physics between the touch passes.
    void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            TickPass(STEP_SECONDS);
            game->UpdatePlayer(STEP_SECONDS);
            BeginTouchPass();
            g_Physics->StepWorld(STEP_SECONDS);
            EndTouchPass();
        }
    }

    // Steps until the condition holds, at most `limit` steps; whether it did.
    template <class CONDITION>
    bool StepUntil(CONDITION done, int limit)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Step();
        return done();
    }
};
