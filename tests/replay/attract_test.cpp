// SPDX-License-Identifier: GPL-3.0-or-later
// The attract screen's replays: R plays the last game, and after 20 s
// without input the best entry's game plays until fire starts a real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/replay.h"
#include "game/state.h"
#include "support/autopilot.h"
#include "support/gameharness.h"

namespace {

constexpr int64_t SECOND = 60;
constexpr int SCAN_R = 19;

class AttractReplay : public ::testing::Test {
protected:
    // One autopiloted game, kept unfinished as the program ends; its score
    // is made the table's best entry.
    void SetUp() override
    {
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        while (g_GameOver)
            pilot.Pass();
        pilot.Play(60 * SECOND);
        ASSERT_FALSE(g_GameOver);
        recordedScore = g_Score;
        ASSERT_GT(recordedScore, 0) << "the autopilot scored nothing to put in the table";
        InsertHighScore(recordedScore, "");
    }

    // Steps until the replay has ended; the steps it took.
    int64_t RunReplayOut(GAMEHARNESS& game)
    {
        int64_t start = game.steps;
        while (AttractReplayPlaying() && game.steps - start < 10 * 60 * SECOND)
            game.Run(1);
        return game.steps - start;
    }

    GAMEFOLDER folder{ORB_GAME_DIR};
    int32_t recordedScore = 0;
};

TEST_F(AttractReplay, RPlaysTheLastGameToItsEndAndTheAttractScreenReturns)
{
    GAMEHARNESS game;
    game.Run(30);
    game.KeyDown(SCAN_R);
    game.Run(1);
    game.KeyUp(SCAN_R);
    ASSERT_TRUE(AttractReplayPlaying());
    game.Run(2);
    EXPECT_FALSE(g_GameOver) << "the replayed game has not started";
    RunReplayOut(game);
    EXPECT_FALSE(AttractReplayPlaying());
    EXPECT_TRUE(g_GameOver);
    EXPECT_FALSE(g_NameEntry);
    EXPECT_EQ(g_Score, recordedScore) << "the replay stopped before its end";
}

TEST_F(AttractReplay, AfterTwentyIdleSecondsTheBestGamePlaysUntilFireStartsARealOne)
{
    {
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        game.Run(20 * SECOND - 10);
        EXPECT_FALSE(AttractReplayPlaying()) << "the replay came before 20 s";
        game.Run(20);
        ASSERT_TRUE(AttractReplayPlaying());
        while (AttractReplayPlaying() && g_Score == 0)
            game.Run(1);
        ASSERT_TRUE(AttractReplayPlaying()) << "the replay ended without the best entry's score";
        ASSERT_FALSE(g_GameOver);

        game.SetButtons(1);
        game.Run(2);
        game.SetButtons(0);
        EXPECT_FALSE(AttractReplayPlaying());
        EXPECT_FALSE(g_GameOver) << "fire did not start a game";
        EXPECT_EQ(g_Score, 0) << "not a new game";
        pilot.Play(20 * SECOND);
    }
    // The game fire started is recorded from its first step: R plays it
    // through to its last, every check holding.
    REPLAY live;
    std::string message;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder()))
        files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), 2u);
    ASSERT_TRUE(LoadReplay(files.back().c_str(), live, message)) << message;
    GAMEHARNESS game;
    game.KeyDown(SCAN_R);
    game.Run(1);
    game.KeyUp(SCAN_R);
    ASSERT_TRUE(AttractReplayPlaying());
    EXPECT_EQ(RunReplayOut(game), int64_t(live.Steps()));
}

// Behind the attract screen the replay is only a picture: the live keys are
// the attract screen's, not the replay's controls nor the replayed game's.
TEST_F(AttractReplay, TheLiveKeysWorkAsOnTheAttractScreen)
{
    constexpr int SCAN_O = 24, SCAN_P = 25, SCAN_Z = 44, SCAN_F1 = 59, SCAN_RIGHT = 77;
    struct KEYCASE {
        const char* what;
        int scan;
        bool replayGoesOn, screenOpens, gameStarts;
    };
    // The fire key last: the game it starts would be the next R's.
    for (KEYCASE c : {KEYCASE{"O opens the options", SCAN_O, false, true, false},
                      {"F1 shows the card", SCAN_F1, false, true, false},
                      {"P does nothing", SCAN_P, true, false, false},
                      {"Right does nothing", SCAN_RIGHT, true, false, false},
                      {"the fire key starts a real game", SCAN_Z, false, false, true}}) {
        SCOPED_TRACE(c.what);
        GAMEHARNESS game;
        game.Run(30);
        game.KeyDown(SCAN_R);
        game.Run(1);
        game.KeyUp(SCAN_R);
        game.Run(120);
        ASSERT_TRUE(AttractReplayPlaying());
        game.KeyDown(c.scan);
        ASSERT_TRUE(game.Pass(double(STEP_SECONDS)));
        game.KeyUp(c.scan);
        int64_t before = game.steps;
        ASSERT_TRUE(game.Pass(4 * double(STEP_SECONDS)));
        EXPECT_EQ(game.steps - before, 4) << "the live key changed the replay's pace";
        EXPECT_EQ(AttractReplayPlaying(), c.replayGoesOn);
        EXPECT_EQ(ScreenOpen(), c.screenOpens);
        EXPECT_EQ(!g_GameOver && !AttractReplayPlaying(), c.gameStarts);
        if (c.gameStarts) {
            EXPECT_EQ(g_Score, 0) << "not a new game";
        }
        EXPECT_FALSE(g_Paused);
        RunReplayOut(game);
    }
}

// Escape ends the program at once, whatever the replayed game shows.
TEST_F(AttractReplay, EscapeEndsTheProgramDuringTheReplay)
{
    constexpr int SCAN_ESCAPE = 1;
    GAMEHARNESS game;
    game.Run(30);
    game.KeyDown(SCAN_R);
    game.Run(1);
    game.KeyUp(SCAN_R);
    game.Run(120);
    ASSERT_TRUE(AttractReplayPlaying());
    game.KeyDown(SCAN_ESCAPE);
    EXPECT_FALSE(game.Pass(double(STEP_SECONDS)) && game.Pass(double(STEP_SECONDS)));
    EXPECT_EQ(g_ExitCode, 0);
}

} // namespace
