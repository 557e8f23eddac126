// SPDX-License-Identifier: GPL-3.0-or-later
// The game's states and their transitions, driven through Update.
#include "game/gametest.h"

#include "app/application.h"
#include "game/highscores.h"
#include "platform/gfx_recording.h"
#include "render/camera.h"
#include "scene/object3d.h"
#include "support/gameharness.h"
#include "support/harness.h"

namespace {

// Drives the game one step at a time and checks what that step left behind. A test writes its
// starting state straight into the globals, may press a key or button, and calls Step, which
// empties the text queue and the call log before it runs Update. Results are read from three
// places: the log kept by RecordingGame, the queued texts and the globals. The log and the queue
// therefore describe the latest step alone, while score, level and timers carry over. Logs are
// compared whole, so the order of the entity calls counts too.
constexpr int SCAN_P = 25;
constexpr int SCAN_ENTER = 28;

using FlowTest = GameTest;

// Takes the first list by value, so appending leaves the shared ENTITY_PASSES as it was for later
// comparisons.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Saves descending scores, 1000 apart, that end at the given tenth: 5000 yields 14000, 13000 and
// so on down to 5000. They go to the file and not to g_HighScores because EnterGameOver loads the
// table from disk.
void WriteTableWithTenthScore(int32_t tenth)
{
    HIGHSCORETABLE table{};
    for (int i = 0; i < HIGHSCORE_ENTRIES; ++i)
        table.scores[i] = tenth + 1000 * (HIGHSCORE_ENTRIES - 1 - i);
    SaveHighScores(table);
}

TEST_F(FlowTest, AttractScreenShowsGameOverBelowTheHudAndKeepsTheWorldRunning)
{
    g_Score = 4321;
    Step();
    EXPECT_EQ(game->calls, ENTITY_PASSES);
    // The queue keeps the order in which texts were added, so an index shows what was queued
    // first: the title heads it, and the game-over text has to come after V1.00.
    EXPECT_EQ(IndexOf("O R B I A N T   3 D"), 0);
    ASSERT_NE(FindText("SCORE 4321"), nullptr);  // the last game's score
    const SCREENTEXT* over = FindText("G A M E    O V E R");
    const SCREENTEXT* prompt = FindText("PRESS FIRE BUTTON TO PLAY");
    ASSERT_NE(over, nullptr);
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(over->x, CENTRED);
    EXPECT_EQ(over->y, 768 / 2 - 100);
    EXPECT_EQ(prompt->y, 768 / 2 - 60);
    EXPECT_GT(IndexOf("G A M E    O V E R"), IndexOf("V1.00"));
    EXPECT_NE(FindText("H I G H    S C O R E S"), nullptr);
    EXPECT_TRUE(g_GameOver);
}

// One way to start a game. A plain function pointer is enough for press because the lambdas below
// capture nothing; they run inside the test body, after SetUp.
struct StartControl {
    const char* name;
    void (*press)();
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct's raw bytes.
void PrintTo(const StartControl& control, std::ostream* out) { *out << control.name; }

class StartTest : public GameTest, public ::testing::WithParamInterface<StartControl> {};

TEST_P(StartTest, FreshPressStartsANewGameWithItsCounters)
{
    // None of these equals its new-game value, so a counter that the start leaves alone fails its
    // check below. RespawnPlayer in the recording game just logs its call, so the 4 ships come
    // from the flow itself.
    g_Score = 1234;
    g_Ships = 0;
    g_Fuel = 3;
    g_Level = 7;
    g_Weapon = 2;
    g_Bombs = 0;
    g_ClusterBombs = 1;
    g_NextShipScore = 200000;
    GetParam().press();
    Step();
    EXPECT_FALSE(g_GameOver);
    // The step runs the entity passes on the old world first and sets up the new one afterwards.
    EXPECT_EQ(game->calls, Concat(ENTITY_PASSES, {"SetupPods", "SetupStations", "RespawnPlayer"}));
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_Ships, 4);
    EXPECT_EQ(g_ClusterBombs, 5);
    EXPECT_EQ(g_Bombs, 5);
    EXPECT_EQ(g_Fuel, 100);
    EXPECT_EQ(g_NextShipScore, 50000);
    EXPECT_EQ(g_Weapon, 0);
    EXPECT_EQ(g_Level, 1);
    // SetupStations copies g_Level at the moment it is called. A 1 shows that the level was reset
    // before the placement; the other order would have recorded 7.
    EXPECT_EQ(game->stationsLevel, 1);  // the new wave's guns too
    // The attract screen still runs in the step that starts the game.
    EXPECT_NE(FindText("H I G H    S C O R E S"), nullptr);
    Step();
    EXPECT_EQ(FindText("G A M E    O V E R"), nullptr);
}

TEST_P(StartTest, HeldButtonDoesNotStartAGame)
{
    GetParam().press();
    // A start needs a button that is down now and was up before. Copying both kinds of button
    // makes the press look old whichever control the parameter used.
    g_Input->previousMouseButtons = g_Input->mouseButtons;
    std::memcpy(g_Input->previousControllerButtons, g_Input->controllerButtons, sizeof g_Input->controllerButtons);
    Step();
    EXPECT_TRUE(g_GameOver);
    EXPECT_EQ(game->calls, ENTITY_PASSES);
}

// The last argument turns the name into the test's suffix, so names have to be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Controls, StartTest,
                         ::testing::Values(StartControl{"LeftMouse", [] { g_Input->mouseButtons = 1; }},
                                           StartControl{"Controller0Button0",
                                                        [] { g_Input->controllerButtons[0][0] = 1; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, OtherMouseButtonsDoNotStartAGame)
{
    // The sum is 6, which leaves the bit of value 1 clear; a check for a mere nonzero value would
    // start a game here.
    g_Input->mouseButtons = 2 | 4;
    Step();
    EXPECT_TRUE(g_GameOver);
}

// A click an earlier game in the same program left unread is not one for
// the next game.
TEST(FreshHarness, NoMouseTapFromAnEarlierGameStartsOne)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    g_MouseButtonTaps = 1;
    GAMEHARNESS game;
    game.Run(10);
    EXPECT_TRUE(g_GameOver);
}

TEST_F(FlowTest, PKeyPausesOnlyWhileAGameIsInProgress)
{
    SendKeyDown(SCAN_P);
    Step();
    EXPECT_FALSE(g_Paused);

    g_GameOver = false;
    // Released first, so that the next key-down is a new press and not a repeat of the one made on
    // the attract screen.
    SendKeyUp(SCAN_P);
    SendKeyDown(SCAN_P);
    Step();
    EXPECT_TRUE(g_Paused);
    EXPECT_TRUE(game->calls.empty());  // the world stops
    EXPECT_NE(FindText("SCORE 0"), nullptr);  // the HUD stays

    Step();  // the press was consumed
    EXPECT_TRUE(g_Paused);

    SendKeyUp(SCAN_P);
    SendKeyDown(SCAN_P);
    Step();
    EXPECT_FALSE(g_Paused);
    // The pause is lifted before the entity passes, so the same step already runs them.
    EXPECT_EQ(game->calls, ENTITY_PASSES);
}

TEST_F(FlowTest, SingleStepFreezeDrawsAndRunsNothing)
{
    // A fire press and a running level end are both pending, so if the freeze were checked too
    // late, a game would start, the clock would move or a text would be queued.
    g_PhysicsEnabled = false;
    g_LevelComplete = true;
    PressFire();
    Step();
    EXPECT_EQ(g_TextCount, 0);
    EXPECT_TRUE(game->calls.empty());
    EXPECT_TRUE(g_GameOver);
    EXPECT_EQ(g_LevelCompleteTime, 0);
}

TEST_F(FlowTest, LevelCompleteTextsAppearStrictlyAfterThreeAndFiveSeconds)
{
    g_GameOver = false;
    g_Pods = 3;
    g_Level = 2;
    StartLevelComplete();
    Step();
    const SCREENTEXT* banner = FindText("L E V E L    C O M P L E T E");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->y, 768 / 3);
    EXPECT_EQ(banner->colour, PackColour(1, 1, 1, 1));
    EXPECT_EQ(FindText("PODS SAVED 3"), nullptr);

    // A step of zero seconds keeps the clock exactly where the test puts it, which lets the limits
    // be tried from both sides: no text at 3 or 5, the text at 3.01 and 5.01.
    g_LevelCompleteTime = 3;
    Step(0);
    EXPECT_EQ(FindText("PODS SAVED 3"), nullptr);
    g_LevelCompleteTime = 3.01f;
    Step(0);
    ASSERT_NE(FindText("PODS SAVED 3"), nullptr);
    EXPECT_EQ(FindText("PODS SAVED 3")->y, 768 / 3 + 40);
    // The bonus is pods times level times 1000, here 3 * 2 * 1000.
    EXPECT_EQ(FindText("BONUS SCORE 6000"), nullptr);

    g_LevelCompleteTime = 5;
    Step(0);
    EXPECT_EQ(FindText("BONUS SCORE 6000"), nullptr);
    g_LevelCompleteTime = 5.01f;
    Step(0);
    ASSERT_NE(FindText("BONUS SCORE 6000"), nullptr);
    EXPECT_EQ(FindText("BONUS SCORE 6000")->y, 768 / 3 + 60);
}

TEST_F(FlowTest, LevelCompleteAfterTenSecondsAddsTheBonusOnceAndPlacesTheNextWave)
{
    g_GameOver = false;
    g_Pods = 3;
    g_Level = 2;
    StartLevelComplete();
    g_LevelCompleteTime = 10;
    // At exactly ten seconds the sequence still runs; the ordinary step below carries it past the
    // limit.
    Step(0);
    EXPECT_TRUE(g_LevelComplete);
    EXPECT_EQ(g_Score, 0);

    Step();
    EXPECT_FALSE(g_LevelComplete);
    EXPECT_EQ(game->calls, Concat(ENTITY_PASSES, {"SetupPods", "SetupStations"}));
    // SetupPods sets g_Pods to 10, so a bonus paid after the placement would be at least 10 * 2 *
    // 1000 = 20000.
    EXPECT_EQ(g_Score, 6000);  // the pods counted before the new wave recounted them
    EXPECT_EQ(g_Level, 3);

    Step();
    EXPECT_EQ(g_Score, 6000);
    EXPECT_EQ(g_Level, 3);
    EXPECT_EQ(FindText("L E V E L    C O M P L E T E"), nullptr);
}

// What the 3D scene shows: the camera and where each object stands.
// The view, and the pose of each object a frame draws now (those shown and
// in view) with its order among them.
std::vector<float> ScenePoses()
{
    const float* view = &g_Renderer->view.m[0][0];
    std::vector<float> poses(view, view + 16);
    float drawn = 0;
    for (CGAMEOBJECT* object : g_VisibleObjects) {
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        bool culled = (object->flags & OBJ_VIEW_CULL) && (object->flags & OBJ_HAS_POSITION) && !IsInViewCone(object);
        if (o && !culled)
            poses.insert(poses.end(),
                         {++drawn, o->position.x, o->position.y, o->position.z, o->rotation.x, o->rotation.y,
                          o->rotation.z, o->rotation.w, o->scale.x, o->scale.y, o->scale.z});
    }
    return poses;
}

void StartAGame(GAMEHARNESS& game)
{
    game.SetButtons(MOUSE_LEFT);
    game.Run(2);
    game.SetButtons(0);
    game.Run(30);
}

void PressP(GAMEHARNESS& game)
{
    game.KeyDown(SCAN_P);
    game.Run(2);
    game.KeyUp(SCAN_P);
}

// A frame may show the scene kept from an earlier one instead of drawing it
// again, and only while nothing in it has moved since: paused in play and on
// the attract screen it does; in play the world moves on, and a level's end
// places the next wave, paused or not, which is drawn before it is kept.
TEST(KeptScene, IsShownOnlyWhileNothingInItMoves)
{
    struct CASE {
        const char* what;
        void (*reach)(GAMEHARNESS&);
        bool (*during)();  // the state the case is about
        bool shown;        // whether the kept scene shows in it
    };
    const CASE cases[] = {
        {"paused in play",
         [](GAMEHARNESS& game) {
             StartAGame(game);
             PressP(game);
         },
         [] { return g_Paused && !g_GameOver; }, true},
        {"in play", StartAGame, [] { return !g_Paused && !g_GameOver; }, false},
        // Once its camera has settled over the parked ship.
        {"the attract screen", [](GAMEHARNESS& game) { game.Run(600); }, [] { return g_GameOver; }, true},
        {"a level's end while paused",
         [](GAMEHARNESS& game) {
             StartAGame(game);
             PressP(game);
             StartLevelComplete();
         },
         [] { return g_LevelComplete; }, true},
    };
    GAMEFOLDER folder(ORB_GAME_DIR);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        GAMEHARNESS game;
        game.Run(2);
        c.reach(game);
        ASSERT_TRUE(c.during());
        // A scene kept while the case was reached shows this, if nothing moved.
        std::vector<float> kept = ScenePoses();
        bool shownDuring = false;
        // Past the ten seconds of a level's end, at a frame every fourth step
        // while paused.
        for (int frame = 0; frame < 200; ++frame) {
            bool during = c.during();
            const RECORDINGDEVICE* device = game.RecordFrame();
            const GFXCALL* keptShown = device->Last(CALL_DRAWKEPTSCENE);
            if (keptShown && keptShown->a) {
                EXPECT_EQ(ScenePoses(), kept) << "frame " << frame << ": the kept scene shown after a move";
                shownDuring = shownDuring || during;
            }
            if (device->Count(CALL_KEEPSCENE) > 0)
                kept = ScenePoses();
        }
        EXPECT_EQ(shownDuring, c.shown);
    }
}

TEST_F(FlowTest, LevelCompleteRunsOnWhilePaused)
{
    g_Paused = true;
    g_GameOver = false;
    g_Pods = 2;
    StartLevelComplete();
    // One step crosses ten seconds from here. The fixture leaves the level at 1, so the bonus is 2
    // * 1 * 1000.
    g_LevelCompleteTime = 9.99f;
    Step();
    EXPECT_FALSE(g_LevelComplete);
    EXPECT_EQ(g_Level, 2);
    EXPECT_EQ(g_Score, 2000);
}

// The last game scored 500, below a table whose tenth entry is 5000.
void EndGameDuringLevelComplete()
{
    // The caller must have saved a table first: against an empty one, 500 points would open name
    // entry instead of the attract screen.
    g_GameOver = false;
    g_Score = 500;
    g_Level = 2;
    g_Pods = 3;
    StartLevelComplete();
    g_LevelCompleteTime = 5;
    EnterGameOver();
}

TEST_F(FlowTest, GameOverEndsTheLevelCompleteSequenceWithoutItsBonus)
{
    WriteTableWithTenthScore(5000);
    EndGameDuringLevelComplete();
    EXPECT_FALSE(g_LevelComplete);
    for (int second = 0; second < 11; ++second) {
        Step(1);
        EXPECT_EQ(game->calls, ENTITY_PASSES) << second;
        EXPECT_EQ(FindText("L E V E L    C O M P L E T E"), nullptr) << second;
    }
    EXPECT_EQ(g_Score, 500);
    EXPECT_EQ(g_Level, 2);
}

// Stations topple and pods blast on the attract screen too.
TEST_F(FlowTest, TheAttractScreensLastStationStartsTheSequenceAndTheNextWave)
{
    g_Level = 2;
    g_Pods = 3;
    g_Score = 500;
    g_StationsLeft = 1;
    CountStationDestroyed();
    ASSERT_TRUE(g_LevelComplete);
    Step();
    EXPECT_NE(FindText("L E V E L    C O M P L E T E"), nullptr);
    EXPECT_NE(FindText("G A M E    O V E R"), nullptr);
    g_LevelCompleteTime = 10;
    Step();
    EXPECT_FALSE(g_LevelComplete);
    EXPECT_EQ(game->calls, Concat(ENTITY_PASSES, {"SetupPods", "SetupStations"}));
    EXPECT_EQ(g_Level, 3);
    EXPECT_EQ(g_Score, 6500);  // the bonus by the score rule, as in play
}

TEST_F(FlowTest, NewGameWithinTheTenSecondsStartsAtLevelOneWithNothingFromTheLast)
{
    WriteTableWithTenthScore(5000);
    EndGameDuringLevelComplete();
    PressFire();
    Step();
    ASSERT_FALSE(g_GameOver);
    // Lets go of fire, so the steps below see no press and test just the passing of time.
    g_Input->mouseButtons = g_Input->previousMouseButtons = 0;
    for (int second = 0; second < 11; ++second) {
        Step(1);
        EXPECT_EQ(game->calls, ENTITY_PASSES) << second;
    }
    EXPECT_EQ(g_Score, 0);
    EXPECT_EQ(g_Level, 1);
    EXPECT_EQ(g_NextShipScore, 50000);
}

TEST_F(FlowTest, LevelBonusPassingTwoShipThresholdsGivesOneShip)
{
    g_GameOver = false;
    g_Score = 95000;
    g_HiScore = 100000;
    std::snprintf(g_HiScoreName, sizeof g_HiScoreName, "ACE");
    g_NextShipScore = 100000;
    g_Ships = 2;
    g_Pods = 10;
    g_Level = 11;
    StartLevelComplete();
    g_LevelCompleteTime = 10;
    // Ten pods at level 11 pay 110000, which takes 95000 to 205000. That passes 100000 and 200000,
    // yet one ship is added and the threshold moves once. The score also beats ACE's 100000, so
    // the old holder's name is emptied.
    Step();
    EXPECT_EQ(g_Score, 205000);
    EXPECT_EQ(g_Ships, 3);
    EXPECT_EQ(g_NextShipScore, 200000);
    EXPECT_EQ(g_HiScore, 205000);
    EXPECT_STREQ(g_HiScoreName, "");
}

TEST_F(FlowTest, GameOverEntersNameEntryForAScoreEqualToTheTenth)
{
    WriteTableWithTenthScore(5000);
    g_GameOver = false;
    g_Score = 5000;
    // A character left over from play must not become the first letter of the name.
    g_App->lastChar = 'x';
    EnterGameOver();
    EXPECT_TRUE(g_GameOver);
    EXPECT_TRUE(g_NameEntry);
    EXPECT_EQ(g_App->lastChar, 0);
    EXPECT_EQ(g_TitleScroll, 768 - 50);
    EXPECT_EQ(g_HighScores.scores[9], 5000);  // read again from the file
}

TEST_F(FlowTest, ScoreOfZeroNeverEntersTheTable)
{
    struct Case {
        const char* table;
        bool writeTable;
    };
    // The case without a file has to come first, because the table saved by the second stays on
    // disk. In both, the tenth score is 0, which a score of 0 equals, so the rule for equal scores
    // alone would let it in.
    for (Case c : {Case{"no file", false}, Case{"empty table", true}}) {
        SCOPED_TRACE(c.table);
        if (c.writeTable)
            SaveHighScores(HIGHSCORETABLE{});
        g_GameOver = false;
        g_Score = 0;
        EnterGameOver();
        EXPECT_TRUE(g_GameOver);
        EXPECT_FALSE(g_NameEntry);
        Step();
        EXPECT_NE(FindText("G A M E    O V E R"), nullptr);
        EXPECT_EQ(std::filesystem::exists(HIGHSCORE_FILE), c.writeTable);
    }
}

TEST_F(FlowTest, GameOverBelowTheTableReturnsToTheAttractScreen)
{
    WriteTableWithTenthScore(5000);
    g_GameOver = false;
    g_Score = 4999;
    EnterGameOver();
    EXPECT_TRUE(g_GameOver);
    EXPECT_FALSE(g_NameEntry);
    EXPECT_EQ(g_TitleScroll, 768 - 50);
    Step();
    EXPECT_NE(FindText("G A M E    O V E R"), nullptr);
}

TEST_F(FlowTest, NameEntryStoresTheScoreAndShowsTheTable)
{
    g_Score = 777;
    EnterGameOver();  // an empty table: every score reaches it
    ASSERT_TRUE(g_NameEntry);
    for (char c : {'A', 'l'}) {
        g_App->lastChar = c;
        Step();
        EXPECT_EQ(FindText("G A M E    O V E R"), nullptr);
        EXPECT_TRUE(g_NameEntry);
    }
    PressFire();  // fire does not start a game during name entry
    SendKeyDown(SCAN_ENTER);
    Step();
    EXPECT_FALSE(g_NameEntry);
    EXPECT_TRUE(g_GameOver);
    // Name entry ends at 888, where the table's turn begins, while EnterGameOver sets 718.
    EXPECT_EQ(g_TitleScroll, 768 + 120);
    EXPECT_STREQ(g_HighScores.names[0], "Al");
    EXPECT_EQ(g_HighScores.scores[0], 777);
    EXPECT_STREQ(g_HiScoreName, "Al");
    // Ten names of 32 bytes, ten check records of 13, 2 bytes of padding and ten scores of 4: 320
    // + 130 + 2 + 40.
    EXPECT_EQ(std::filesystem::file_size(HIGHSCORE_FILE), 492u);
}

}  // namespace
