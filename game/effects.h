// SPDX-License-Identifier: GPL-3.0-or-later
// The particle pool: every flame, smoke puff, spark, trail and flash is one
// of 500 records created once at start-up and moved between two lists.
#pragma once

#include "game/world.h"
#include "math/colour.h"
#include "math/vector.h"
#include "scene/gameobject.h"

class C3DSPRITE;

struct ParticleRecord {
    C3DSPRITE* sprite = nullptr;
    float life = 0;
    float lifetime = 0;  // the life it was spawned with
    float growth = 0;
    VECTOR acceleration{};
    VECTOR velocity{};
    VECTOR jerk{};
};

// What an unused record's sprite is made with.
constexpr float PARTICLE_SIZE = 64;
constexpr const char* PARTICLE_TEXTURE = "tga/effects/candle.tga";

extern ParticleRecord* g_Particles[PARTICLE_COUNT];
// A record is in exactly one of these; spawning takes the first free one and
// both lists append at the end.
extern OBJLIST<ParticleRecord> g_FreeParticles;
extern OBJLIST<ParticleRecord> g_LiveParticles;

// The two colours every explosion, flame and smoke puff is tinted with.
constexpr COLOUR EFFECT_ORANGE{1, 0.5f, 0, 1};
constexpr COLOUR EFFECT_WHITE{1, 1, 1, 1};
