// SPDX-License-Identifier: GPL-3.0-or-later
// The game's two random streams.
#include "app/timing.h"
#include "math/pcg32.h"

namespace {

// Everything the world's course depends on draws from the first; choices
// nobody else sees (which of three blast sounds) from the second, so that
// whether a sound played, which the audio device decides, never moves the
// first.
PCG32 g_GameStream;
PCG32 g_CosmeticStream;

constexpr uint64_t GAME_STREAM = 1;
constexpr uint64_t COSMETIC_STREAM = 2;

// The ranges the game asks for were written for a 15-bit source.
int Draw15(PCG32& stream) { return static_cast<int>(stream.Next() >> 17); }

} // namespace

int ScaleRandom(int draw, int n)
{
    // In double: a float product would round 32767 x factor up to exactly 1.
    constexpr double factor = 3.0518509e-5f;
    return static_cast<int>(static_cast<double>(draw) * factor * static_cast<double>(n));
}

void SeedRandom(uint64_t seed)
{
    g_GameStream.Seed(seed, GAME_STREAM);
    g_CosmeticStream.Seed(seed, COSMETIC_STREAM);
}

int Random(int n) { return ScaleRandom(Draw15(g_GameStream), n); }

int CosmeticRandom(int n) { return ScaleRandom(Draw15(g_CosmeticStream), n); }
