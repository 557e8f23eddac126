// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "math/pcg32.h"

namespace {

// The first draws of the algorithm's reference demonstration (seed 42,
// stream 54): a replay recorded on one build plays on another only while
// these hold.
TEST(Pcg32, GivesTheReferenceSequence)
{
    PCG32 stream(42, 54);
    for (uint32_t expected : {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
        EXPECT_EQ(stream.Next(), expected);
}

TEST(Pcg32, StreamsOfOneSeedDiffer)
{
    PCG32 a(7, 1), b(7, 2);
    int same = 0;
    for (int i = 0; i < 100; ++i)
        same += a.Next() == b.Next();
    EXPECT_LT(same, 3);
}

} // namespace
