// SPDX-License-Identifier: GPL-3.0-or-later
// The world the game benchmarks measure: a game in progress with its twenty
// stations and ten pods, the ship flying, all 75 projectiles in flight and
// all 500 particles alive. Header-only: each benchmark is one program.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "game/game.h"
#include "game/state.h"
#include "game/world.h"
#include "input/input.h"
#include "physics/physicsworld.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/mesh.h"
#include "scene/passes.h"
#include "scene/sprite.h"
#include "sound/soundmanager.h"
#include "support/autopilot.h"
#include "support/gameharness.h"

class FULLLOAD {
public:
    explicit FULLLOAD(GAMEHARNESS& game) : game(game), pilot(game)
    {
        while (g_GameOver && pilot.Pass()) {
        }
        post = g_Player ? g_Player->position : VECTOR{};
        for (int i = 0; i < 120; ++i) {
            pilot.Hover(post);
            game.Pass(STEP_SECONDS);
        }
        // Particles that never die fill the pool for good.
        for (int i = 0; i < PARTICLE_COUNT; ++i) {
            VECTOR at = post + VECTOR{float(i % 25 - 12) * 40.0f, float(i / 25 - 10) * 30.0f, 0};
            g_Game->SpawnParticle(at, {0, 5, 0}, {}, {}, 1e9f, 64, 1, {1, 1, 1, 1}, "tga/effects/candle.tga");
        }
        Refill();
    }

    // Sets the input and puts every landed or expired projectile back in
    // the air, fired upward by stations away from the ship.
    void Refill()
    {
        pilot.Hover(post);
        if (ProjectilesInFlight() == PROJECTILE_COUNT)
            return;
        std::vector<C3DMESH*> shooters;
        for (C3DMESH* station : g_Stations)
            if (station && std::fabs(station->position.x - post.x) > 600)
                shooters.push_back(station);
        // One turn of the ring fires every free record once.
        for (int i = 0; i < PROJECTILE_COUNT && !shooters.empty(); ++i)
            g_Game->FireProjectile(shooters[size_t(i) % shooters.size()], {0, 1, 0}, 250);
    }

    // What the frame driver does in a step before the measured part.
    static void BeforeStep()
    {
        g_TextCount = 0;
        g_SoundManager->SetListener(g_Renderer->cameraPosition, g_Renderer->cameraForward, g_Renderer->cameraUp);
        g_SoundManager->UpdateSounds(STEP_SECONDS);
        g_Input->UpdateDevices(STEP_SECONDS);
    }

    // The measured part of a step: the object pass, the game's update and
    // the physics step between the touch passes.
    static void Step()
    {
        TickPass(STEP_SECONDS);
        g_App->Update(STEP_SECONDS);
        BeginTouchPass();
        g_Physics->StepWorld(STEP_SECONDS);
        EndTouchPass();
    }

    static int ProjectilesInFlight()
    {
        int n = 0;
        for (ProjectileRecord* record : g_Projectiles)
            n += record && record->object && record->object->IsVisible();
        return n;
    }

    GAMEHARNESS& game;
    AUTOPILOT pilot;
    VECTOR post{};
};

// With an audio device, whether a sound has ended (and so whether the next
// impact draws another random sound) follows the device's own clock, and the
// world the load settles into differs from run to run, by as much as half
// the step's time. Without one, every run measures the same world.
inline void WithoutAudioDevice() { setenv("SDL_AUDIODRIVER", "no-such-driver", 1); }

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
