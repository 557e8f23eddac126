// SPDX-License-Identifier: GPL-3.0-or-later
// Thirty minutes of play by the autopilot, run as fast as the machine goes:
// the game keeps running, no pose ever turns into a NaN or an infinity, and
// the heap stops growing once play has settled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application.h"
#include "game/state.h"
#include "support/allocation_counter.h"
#include "support/autopilot.h"
#include "support/gameharness.h"

namespace {
// 60 steps of 0.0167 s are 1.002 s: near enough to count minutes by.
constexpr int64_t STEPS_PER_SECOND = 60;
constexpr int MINUTES = 30;
constexpr int SETTLED_MINUTE = 5;
}  // namespace

TEST(Soak, ThirtyMinutesOfAutopilotPlay)
{
    // With an audio device, whether a sound has ended (and so whether the
    // next impact draws another random sound) follows the device's clock, and
    // each run plays a different half hour: one in a few never got to use
    // the static gun. Without one, every run plays the same game.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    ALLOCATIONCOUNTS settled;
    int32_t bestScore = 0;
    for (int64_t second = 1; second <= MINUTES * 60; ++second) {
        pilot.Play(STEPS_PER_SECOND);
        ASSERT_TRUE(g_Running) << "the game stopped after " << second << " s";
        ASSERT_EQ(CountNonFinitePoses(), 0) << "after " << second << " s";
        bestScore = std::max(bestScore, g_Score);
        if (second == SETTLED_MINUTE * 60)
            settled = AllocationCounts();
    }
    ALLOCATIONCOUNTS end = AllocationCounts();
    // Registry and particle list nodes come and go; anything kept per step
    // or per second would show here.
    EXPECT_LT(end.live - settled.live, 1000) << "allocations still live";
    EXPECT_LT(end.liveBytes - settled.liveBytes, 256 * 1024) << "bytes still live";
    RecordProperty("live_growth_bytes", std::to_string(end.liveBytes - settled.liveBytes));
    RecordProperty("resident_mb", std::to_string(CurrentResidentBytes() >> 20));

    // It was played, not just left running.
    const AUTOPILOTLOG& log = pilot.log;
    EXPECT_GT(log.shots, 0);
    EXPECT_GT(log.bombs, 0);
    EXPECT_GT(log.clusterBombs, 0);
    EXPECT_GT(log.staticGunSteps, 0);
    EXPECT_GT(log.tractorToggles, 0);
    EXPECT_GT(log.gamesStarted, 1);
    EXPECT_GT(bestScore, 0);
    std::printf("soak: %lld steps, %lld frames; shots %lld, bombs %lld, cluster bombs %lld, static gun steps %lld, "
                "beam toggles %lld, games %lld, names %lld, best score %d\n",
                (long long)game.steps, (long long)game.frames, (long long)log.shots, (long long)log.bombs,
                (long long)log.clusterBombs, (long long)log.staticGunSteps, (long long)log.tractorToggles,
                (long long)log.gamesStarted, (long long)log.namesEntered, bestScore);
}
