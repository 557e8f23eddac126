// SPDX-License-Identifier: GPL-3.0-or-later
// PCG32 (O'Neill's PCG-XSH-RR, 64-bit state, 32-bit output): a small,
// fixed generator of our own, so that a seed gives the same draws on every
// build and C library. The state advances as a 64-bit LCG with the
// multiplier 6364136223846793005 and an odd increment; each output is the
// old state's top bits xor-shifted and rotated by its top five bits.
#pragma once

#include <cstdint>

class PCG32 {
public:
    explicit PCG32(uint64_t seed = 0, uint64_t stream = 0) { Seed(seed, stream); }

    // The reference seeding: the stream picks the increment, the seed the
    // starting state.
    void Seed(uint64_t seed, uint64_t stream = 0)
    {
        state = 0;
        increment = (stream << 1) | 1;
        Next();
        state += seed;
        Next();
    }

    uint32_t Next()
    {
        uint64_t old = state;
        state = old * 6364136223846793005ULL + increment;
        auto xorShifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        auto rotation = static_cast<uint32_t>(old >> 59);
        return (xorShifted >> rotation) | (xorShifted << ((32 - rotation) & 31));
    }

private:
    uint64_t state = 0;
    uint64_t increment = 1;
};
