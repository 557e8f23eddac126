// SPDX-License-Identifier: GPL-3.0-or-later
// The particle pool: flashes, sparks, smoke, trails and debris.
#include "game/effects.h"

#include <algorithm>

#include "app/timing.h"
#include "game/game.h"
#include "render/flipbook.h"
#include "scene/sprite.h"

ParticleRecord* g_Particles[PARTICLE_COUNT] = {};
OBJLIST<ParticleRecord> g_FreeParticles;
OBJLIST<ParticleRecord> g_LiveParticles;

namespace {

// A particle's turn is cosmetic: nothing else depends on it, so it comes
// from the cosmetic stream, which each game seeds afresh, and leaves the
// game's stream alone.
constexpr int SPIN_STEPS = 1 << 15;

// A turn anywhere round, or for an upright flame a lean of at most
// UPRIGHT_LEAN either way.
constexpr float UPRIGHT_LEAN = 0.25f;

float NextSpin(const char* texture)
{
    const float unit = float(CosmeticRandom(SPIN_STEPS)) / float(SPIN_STEPS);
    return FlipbookIsUpright(texture) ? (2 * unit - 1) * UPRIGHT_LEAN : unit * 6.2831853f;
}

// The flipbook frame for the share of its life a particle has lived.
int FrameForAge(const ParticleRecord& record)
{
    if (record.lifetime <= 0)
        return 0;
    const int frames = FLIPBOOK_SIDE * FLIPBOOK_SIDE;
    const float lived = 1 - record.life / record.lifetime;
    return std::clamp(int(lived * float(frames)), 0, frames - 1);
}

// Moves one live record on by dt: growth, then jerk into acceleration into
// velocity into position, each using the value just updated.
void AdvanceParticle(ParticleRecord& record, float dt)
{
    C3DSPRITE* sprite = record.sprite;
    float grown = dt * record.growth;
    sprite->SetScale(sprite->scale.x + grown, sprite->scale.y + grown, sprite->scale.z + grown);
    record.acceleration += dt * record.jerk;
    record.velocity += dt * record.acceleration;
    sprite->SetPositionVector(sprite->position + dt * record.velocity);
    sprite->alpha = std::min(record.life, 1.0f);
    sprite->frame = FrameForAge(record);
}

}  // namespace

void CGAME::SpawnParticle(VECTOR position, VECTOR velocity, VECTOR acceleration, VECTOR jerk, float life,
                          float size, float growth, COLOUR colour, const char* texture)
{
    // With the whole pool in use the effect is simply dropped.
    if (g_FreeParticles.empty()) {
        return;
    }
    ParticleRecord* record = g_FreeParticles.front();
    record->acceleration = acceleration;
    record->velocity = velocity;
    record->jerk = jerk;
    record->life = life;
    record->lifetime = life;
    record->growth = growth;

    C3DSPRITE* sprite = record->sprite;
    sprite->softEdge = false;
    sprite->frame = 0;
    sprite->spin = NextSpin(texture);
    sprite->SetSize(size, texture);
    sprite->SetColour(colour.r, colour.g, colour.b, colour.a);
    sprite->SetPositionVector(position);
    sprite->Show();

    g_LiveParticles.push_back(record);
    g_FreeParticles.pop_front();
}

// Flashes fade where they meet the ground instead of ending in a straight
// cut; the other particles are small and keep their edges, which costs less.
void CGAME::SpawnFlash(VECTOR position, float life, float size, float growth, COLOUR colour, const char* texture)
{
    bool spawned = !g_FreeParticles.empty();
    SpawnParticle(position, {}, {}, {}, life, size, growth, colour, texture);
    if (spawned)
        g_LiveParticles.back()->sprite->softEdge = true;
}

void CGAME::SpawnStillFlash(VECTOR position, float life, float size, COLOUR colour, const char* texture)
{
    SpawnFlash(position, life, size, 0, colour, texture);
}

void CGAME::UpdateParticles(float dt)
{
    for (auto it = g_LiveParticles.begin(); it != g_LiveParticles.end();) {
        ParticleRecord* record = *it;
        record->life -= dt;
        if (record->life <= 0) {
            record->sprite->Hide();
            g_FreeParticles.push_back(record);
            it = g_LiveParticles.erase(it);
            continue;
        }
        AdvanceParticle(*record, dt);
        ++it;
    }
}

void CGAME::SpawnDebris(C3DOBJECT* object)
{
    if (!object) {
        return;
    }
    int pairs = Random(5) + 1;
    for (int i = 0; i < pairs; ++i) {
        float vx = float(Random(60) - 30);
        float vy = float(Random(60) - 30);
        VECTOR velocity{vx, vy, 0};
        SpawnParticle(object->position, velocity, {}, {}, 1, 32, 64, EFFECT_ORANGE, "tga/effects/dotorang.tga");
        SpawnParticle(object->position, velocity, {}, {}, 1, 64, 128, EFFECT_WHITE, "tga/effects/shadow1.tga");
    }
}
