// SPDX-License-Identifier: GPL-3.0-or-later
// The score rule, bonus ships, station values, ship loss and wave clearing.
#include <limits>

#include "game/gametest.h"

namespace {

using ScoringTest = GameTest;

// Each row sets the whole score state, adds points once and checks what AddScore left. Reaching
// the threshold is enough for a ship, while the high score's name is emptied only when the score
// goes past it, not when it equals it.
TEST_F(ScoringTest, ScoreRuleFollowsTheHighScoreAndAwardsAtMostOneShip)
{
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    struct Case {
        const char* what;
        int32_t score, hiScore, next;
        int64_t points;
        int32_t wantScore, wantHiScore;
        bool nameKept;
        int32_t wantShips, wantNext;
    };
    // From 99000, 110000 points give 209000, past both 100000 and 200000, yet only one ship is
    // added and the threshold doubles once, to 200000. In the last row the sum would overflow
    // int32_t, so the score stops at MAX, and a threshold already at MAX stays there instead of
    // doubling.
    const Case cases[] = {
        {"below both", 100, 5000, 50000, 100, 200, 5000, true, 2, 50000},
        {"equal to the high score keeps its holder", 4900, 5000, 50000, 100, 5000, 5000, true, 2, 50000},
        {"past the high score empties the name", 4950, 5000, 50000, 100, 5050, 5050, false, 2, 50000},
        {"exactly the threshold", 49900, 60000, 50000, 100, 50000, 60000, true, 3, 100000},
        {"one over the threshold", 49999, 60000, 50000, 2, 50001, 60000, true, 3, 100000},
        {"past two thresholds at once", 99000, 0, 100000, 110000, 209000, 209000, false, 3, 200000},
        {"stops at the largest score", MAX - 50, MAX, MAX, 100, MAX, MAX, true, 3, MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Score = c.score;
        g_HiScore = c.hiScore;
        // The name is put back for each row because a beaten high score empties it.
        std::snprintf(g_HiScoreName, sizeof g_HiScoreName, "ACE");
        g_NextShipScore = c.next;
        g_Ships = 2;
        AddScore(c.points);
        EXPECT_EQ(g_Score, c.wantScore);
        EXPECT_EQ(g_HiScore, c.wantHiScore);
        EXPECT_STREQ(g_HiScoreName, c.nameKept ? "ACE" : "");
        EXPECT_EQ(g_Ships, c.wantShips);
        EXPECT_EQ(g_NextShipScore, c.wantNext);
    }
}

TEST_F(ScoringTest, BonusShipsComeAtDoublingThresholds)
{
    g_Ships = 0;
    std::vector<int32_t> awardedAt;
    // The loop ends at the fourth ship. The limit of 500 rounds, worth 500000 points, goes beyond
    // the last expected award at 400000 and keeps the loop finite if ships stop coming.
    for (int station = 0; station < 500 && g_Ships < 4; ++station) {
        int32_t ships = g_Ships;
        AddScore(1000);
        if (g_Ships != ships)
            awardedAt.push_back(g_Score);
    }
    EXPECT_EQ(awardedAt, (std::vector<int32_t>{50000, 100000, 200000, 400000}));
}

TEST_F(ScoringTest, StationValueRisesWithTheLevelAndDropsBackOnRespawn)
{
    struct Case {
        int32_t level;
        std::vector<int32_t> points;
    };
    // The value starts at 100 and grows by 250 times the level with each station: level 1 gives
    // 100, 350, 600 and level 3 gives 100, 850, 1600.
    for (const Case& c : {Case{1, {100, 350, 600}}, Case{3, {100, 850, 1600}}}) {
        SCOPED_TRACE(c.level);
        g_Level = c.level;
        g_Score = 0;
        ResetStationValue();
        std::vector<int32_t> got;
        for (size_t i = 0; i < c.points.size(); ++i) {
            int32_t before = g_Score;
            ScoreStation();
            got.push_back(g_Score - before);
        }
        EXPECT_EQ(got, c.points);
        // The reset touches the value but the score runs on, so the next station is again measured
        // as a difference.
        ResetStationValue();
        int32_t before = g_Score;
        ScoreStation();
        EXPECT_EQ(g_Score - before, 100);
    }
}

// A ship is taken from the stock only when a respawn happens, so running out of fuel with two
// ships left ends the game with two still counted. Any fuel above zero will do, as the 0.5 row
// shows.
TEST_F(ScoringTest, LosingTheShipRespawnsOnlyWithASpareShipAndFuel)
{
    struct Case {
        const char* what;
        int32_t ships;
        float fuel;
        bool respawns;
        int32_t shipsAfter;
    };
    const Case cases[] = {
        {"spare ship and fuel", 2, 50, true, 1},
        {"last spare ship", 1, 0.5f, true, 0},
        {"no fuel with ships left", 2, 0, false, 2},
        {"no spare ship", 0, 50, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetCounters();
        g_GameOver = false;
        g_Ships = c.ships;
        g_Fuel = c.fuel;
        game->calls.clear();
        LoseShip();
        EXPECT_EQ(g_Ships, c.shipsAfter);
        // The whole list of calls is compared, so a lost game must make no recorded call at all.
        EXPECT_EQ(game->calls, c.respawns ? std::vector<std::string>{"RespawnPlayer"} : std::vector<std::string>{});
        EXPECT_EQ(g_GameOver, !c.respawns);
    }
}

TEST_F(ScoringTest, LastStationOfTheWaveStartsTheLevelCompleteSequence)
{
    g_GameOver = false;
    g_StationsLeft = 2;
    // A value other than zero shows that clearing the wave restarts the clock, and does not merely
    // leave it alone.
    g_LevelCompleteTime = 7;
    CountStationDestroyed();
    EXPECT_EQ(g_StationsLeft, 1);
    EXPECT_FALSE(g_LevelComplete);
    CountStationDestroyed();
    EXPECT_EQ(g_StationsLeft, 0);
    EXPECT_TRUE(g_LevelComplete);
    EXPECT_EQ(g_LevelCompleteTime, 0);
}

}  // namespace
