// SPDX-License-Identifier: GPL-3.0-or-later
// The particle pool: spawning, motion, fading, retiring and debris.
#include "tests/game/entityfixture.h"

#include <cmath>
#include <vector>

namespace {

using Effects = EntityTest;

// This is 500 above the flat ground at -11000.
const VECTOR AT{100, -10500, PLAY_PLANE_Z};

// Spawning appends to the live list, so its back is the latest particle. After a spawn that was
// dropped this is still an older one, and the list must not be empty.
ParticleRecord* Newest() { return g_LiveParticles.back(); }

TEST_F(Effects, FlashGrowsFadesAndRetires)
{
    game->SpawnFlash(AT, 0.5f, 128, 1024, EFFECT_ORANGE, "tga/effects/flare4.tga");
    // The record and its sprite belong to the pool and outlive the effect, so both can still be
    // checked after it retires.
    ParticleRecord* flash = Newest();
    C3DSPRITE* sprite = flash->sprite;
    EXPECT_TRUE(sprite->IsVisible());
    EXPECT_EQ(sprite->radius, 128);
    EXPECT_EQ(sprite->material.emissive.g, 0.5f);

    game->UpdateParticles(STEP_SECONDS);
    // The scale is the start size plus growth times age, about 128 + 17 after one step, and the
    // opacity is the life left in seconds.
    EXPECT_FLOAT_EQ(sprite->scale.x, 128 + 1024 * STEP_SECONDS);
    EXPECT_FLOAT_EQ(sprite->scale.z, 128 + 1024 * STEP_SECONDS);
    EXPECT_FLOAT_EQ(sprite->alpha, 0.5f - STEP_SECONDS);
    EXPECT_EQ(sprite->position, AT);

    // One update has already run above, so the count starts at 1.
    int steps = 1;
    // The cap of 100 ends the test if the flash never retires.
    while (!g_LiveParticles.empty() && steps < 100) {
        float before = sprite->alpha;
        game->UpdateParticles(STEP_SECONDS);
        ++steps;
        // The step that retires the flash need not fade it further, so the opacity is compared
        // only while it lives.
        if (!g_LiveParticles.empty()) {
            EXPECT_LT(sprite->alpha, before);
        }
    }
    // 0.5 s is 29.9 steps: the 30th finds the life used up.
    EXPECT_EQ(steps, 30);
    EXPECT_FALSE(sprite->IsVisible());
    EXPECT_EQ(g_FreeParticles.back(), flash);
    EXPECT_EQ(g_FreeParticles.size(), size_t(PARTICLE_COUNT));
}

TEST_F(Effects, MotionIntegratesJerkThenAccelerationThenVelocity)
{
    game->SpawnParticle(AT, {10, 0, 0}, {0, 4, 0}, {0, 0, 2}, 2, 32, 0, EFFECT_WHITE, "tga/effects/shadow1.tga");
    ParticleRecord* particle = Newest();
    game->UpdateParticles(0.5f);
    // Each uses the value just updated: a = (0, 4, 1), v = (10, 2, 0.5).
    EXPECT_EQ(particle->acceleration, (VECTOR{0, 4, 1}));
    EXPECT_EQ(particle->velocity, (VECTOR{10, 2, 0.5f}));
    // The move is the new velocity times 0.5. The velocity from before the step would have given
    // (5, 0, 0) instead.
    EXPECT_EQ(particle->sprite->position, (AT + VECTOR{5, 1, 0.25f}));
    // Fully opaque until its last second.
    EXPECT_EQ(particle->sprite->alpha, 1);
    // 1.25 of the 2 seconds are now used up, and the 0.75 left is the opacity. After the first
    // step 1.5 were left, which is held at 1.
    game->UpdateParticles(0.75f);
    EXPECT_EQ(particle->sprite->alpha, 0.75f);
}

// A blast blooms and breaks up through its flipbook's frames as it ages,
// whatever its life; puffs side by side are turned differently.
TEST_F(Effects, AParticleShowsTheFrameForItsAgeAndATurnOfItsOwn)
{
    struct AGECASE {
        float life, lived;
        int frame;
    };
    // The frame is the share of life used times 16, rounded down: 1.2 of 3 seconds gives 6.4, so
    // frame 6, and 1.99 of 2 gives 15.92, so the last frame, 15.
    for (AGECASE c : {AGECASE{1, 0.05f, 0}, {1, 0.1f, 1}, {1, 0.45f, 7}, {3, 1.2f, 6}, {2, 1.99f, 15}}) {
        SCOPED_TRACE(c.life);
        game->SpawnFlash(AT, c.life, 256, 512, EFFECT_ORANGE, "tga/effects/new2.tga");
        C3DSPRITE* sprite = Newest()->sprite;
        EXPECT_EQ(sprite->frame, 0);
        game->UpdateParticles(c.lived);
        EXPECT_EQ(sprite->frame, c.frame) << c.lived;
        // Another whole life retires the particle before the next case.
        game->UpdateParticles(c.life);
    }
    game->SpawnParticle(AT, {}, {}, {}, 4, 96, 0, EFFECT_WHITE, "tga/effects/shadow1.tga");
    float first = Newest()->sprite->spin;
    game->SpawnParticle(AT, {}, {}, {}, 4, 96, 0, EFFECT_WHITE, "tga/effects/shadow1.tga");
    EXPECT_NE(Newest()->sprite->spin, first);
    // Smoke may be turned by any angle of a full circle, from 0 up to 2 pi.
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 6.2832f);
    // A flame only leans.
    for (int i = 0; i < 20; ++i) {
        game->SpawnParticle(AT, {}, {}, {}, 1, 128, 0, EFFECT_WHITE, "tga/effects/candle.tga");
        EXPECT_LE(std::fabs(Newest()->sprite->spin), 0.25f);
    }
}

// A game's seed gives its particles the same turns every time, and turning
// them draws nothing from the stream the world's course depends on.
TEST_F(Effects, TurnsFollowTheGamesSeedAndLeaveTheGameStreamAlone)
{
    // Reseeds, spawns the given number of particles and returns their turns, followed by one
    // number drawn from the game's own stream.
    auto spins = [this](int particles) {
        SeedRandom(2027);
        std::vector<float> out;
        for (int i = 0; i < particles; ++i) {
            game->SpawnParticle(AT, {}, {}, {}, 4, 96, 0, EFFECT_WHITE, "tga/effects/shadow1.tga");
            out.push_back(Newest()->sprite->spin);
        }
        out.push_back(float(Random(32768)));
        return out;
    };
    std::vector<float> first = spins(5);
    EXPECT_EQ(spins(5), first);
    // With no particles or with five, the next game number is the same, so spawning took none from
    // that stream.
    EXPECT_EQ(spins(0).back(), first.back());
}

TEST_F(Effects, FullPoolDropsTheNextEffectUntilOneRetires)
{
    // The first flash lives 0.01 s, less than one step, and the others 5 s, so a single update
    // frees exactly one record.
    for (int i = 0; i < PARTICLE_COUNT; ++i)
        game->SpawnFlash(AT, i == 0 ? 0.01f : 5.0f, 8, 0, EFFECT_WHITE, "tga/effects/candle.tga");
    ASSERT_TRUE(g_FreeParticles.empty());
    ParticleRecord* shortest = g_LiveParticles.front();

    game->SpawnFlash(AT, 1, 99, 0, EFFECT_WHITE, "tga/effects/candle.tga");
    EXPECT_EQ(g_LiveParticles.size(), size_t(PARTICLE_COUNT));
    // The size 99 marks the extra effect; the newest particle still has size 8, so the spawn was
    // dropped and no live one was overwritten.
    EXPECT_NE(Newest()->sprite->radius, 99);

    game->UpdateParticles(STEP_SECONDS);
    ASSERT_EQ(g_FreeParticles.size(), 1u);
    game->SpawnFlash(AT, 1, 99, 0, EFFECT_WHITE, "tga/effects/candle.tga");
    // The freed record is used again, with its new size and made visible.
    EXPECT_EQ(Newest(), shortest);
    EXPECT_EQ(shortest->sprite->radius, 99);
    EXPECT_TRUE(shortest->sprite->IsVisible());
}

TEST_F(Effects, StillFlashNeitherMovesNorGrows)
{
    game->SpawnStillFlash(AT, 1, 48, EFFECT_WHITE, "tga/effects/new2.tga");
    game->UpdateParticles(0.25f);
    // A quarter of a second later the scale is still the start size on all three axes.
    EXPECT_EQ(Newest()->sprite->scale, (VECTOR{48, 48, 48}));
    EXPECT_EQ(Newest()->sprite->position, AT);
}

TEST_F(Effects, DebrisIsOneToFivePairsOfSparkAndSmoke)
{
    Place(g_Player, AT);
    bool seen[6] = {};
    // The number of pairs is random, so many rounds are needed to meet all five; the fixed seed in
    // SetUp makes them the same in every run.
    for (int round = 0; round < 200; ++round) {
        game->SpawnDebris(g_Player);
        size_t count = g_LiveParticles.size();
        // These limits must hold before going on: an even count lets the loop below step by two
        // without passing the end, and at most 10 keeps the index into seen within 5.
        ASSERT_EQ(count % 2, 0u);
        ASSERT_GE(count, 2u);
        ASSERT_LE(count, 10u);
        seen[count / 2] = true;
        for (auto it = g_LiveParticles.begin(); it != g_LiveParticles.end(); std::advance(it, 2)) {
            ParticleRecord* spark = *it;
            ParticleRecord* smoke = *std::next(it);
            EXPECT_EQ(spark->sprite->radius, 32);
            EXPECT_EQ(spark->growth, 64);
            EXPECT_EQ(spark->sprite->material.emissive.g, 0.5f);
            EXPECT_EQ(smoke->sprite->radius, 64);
            EXPECT_EQ(smoke->growth, 128);
            // A smoke puff travels with its spark, so each pair stays together.
            EXPECT_EQ(smoke->velocity, spark->velocity);
            EXPECT_GE(spark->velocity.x, -30);
            EXPECT_LE(spark->velocity.y, 29);
            EXPECT_EQ(spark->sprite->position, AT);
        }
        // One second retires all the debris, so the next round counts only its own.
        game->UpdateParticles(1.0f);
    }
    for (int pairs = 1; pairs <= 5; ++pairs)
        EXPECT_TRUE(seen[pairs]) << pairs << " pairs never came";
}

}  // namespace
