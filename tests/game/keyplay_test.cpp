// SPDX-License-Identifier: GPL-3.0-or-later
// A player with a keyboard and nothing else, through the real game and its
// message handler: flying, firing, bombing and choosing weapons with the
// default keys, the pause menu's Resume and End game, and the name typed
// into the table.
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <functional>
#include <memory>
#include <string>

#include "app/application.h"
#include "app/settings.h"
#include "app/timing.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/mesh.h"
#include "scene/sprite.h"
#include "support/gameharness.h"

namespace {

constexpr int64_t SECOND = 60;
constexpr int SCAN_ESCAPE = 1, SCAN_O = 24, SCAN_P = 25, SCAN_ENTER = 28, SCAN_F1 = 59, SCAN_Q = 16, SCAN_E = 18, SCAN_Z = 44, SCAN_X = 45;
constexpr int SCAN_GRAVE = 41;
constexpr int SCAN_UP = 72, SCAN_PAGE_UP = 73, SCAN_LEFT = 75, SCAN_RIGHT = 77, SCAN_DOWN = 80, SCAN_PAGE_DOWN = 81;

class KeyboardGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<GAMEFOLDER>(ORB_GAME_DIR);
        game = std::make_unique<GAMEHARNESS>();
        game->Run(2);
    }

    void TearDown() override
    {
        game.reset();
        folder.reset();
    }

    void Press(int scan)
    {
        game->KeyDown(scan);
        game->Run(2);
        game->KeyUp(scan);
        game->Run(2);
    }

    bool RunUntil(const std::function<bool()>& done, int64_t steps)
    {
        int64_t end = game->steps + steps;
        while (!done() && game->steps < end && game->Pass(STEP_SECONDS)) {
        }
        return done();
    }

    static float Spin() { return float(dBodyGetAngularVel(g_Player->body)[2]); }

    std::unique_ptr<GAMEFOLDER> folder;
    std::unique_ptr<GAMEHARNESS> game;
};

TEST_F(KeyboardGame, FliesFightsAndEntersTheNameWithTheKeysAlone)
{
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver) << "the fire key did not start a game";

    // A turning key is a steady mouse motion: 0.8 of the full rate, so half
    // a turn takes about 0.7 s.
    struct Turn {
        int key;
        float spin;
    };
    for (Turn turn : {Turn{SCAN_LEFT, 4.4f}, Turn{SCAN_RIGHT, -4.4f}}) {
        game->KeyDown(turn.key);
        game->Run(3);
        EXPECT_NEAR(Spin(), turn.spin, 1e-3) << "key " << turn.key;
        game->KeyUp(turn.key);
        game->Run(2);
        EXPECT_NEAR(Spin(), 0, 1e-3) << "still turning after key " << turn.key;
    }

    float fuel = g_Fuel;
    game->KeyDown(SCAN_UP);
    game->Run(SECOND / 2);
    game->KeyUp(SCAN_UP);
    EXPECT_NEAR(fuel - g_Fuel, 0.5f * 1.5f, 0.05f) << "Up is not full thrust";

    int cursor = g_ProjectileCursor;
    Press(SCAN_Z);
    EXPECT_NE(g_ProjectileCursor, cursor) << "Z did not fire";

    // Each press of a weapon key is one step, however long it is held.
    struct Choice {
        int key;
        int32_t weapon;
    };
    for (Choice choice : {Choice{SCAN_E, 1}, Choice{SCAN_E, 2}, Choice{SCAN_Q, 1}, Choice{SCAN_PAGE_DOWN, 2},
                          Choice{SCAN_PAGE_UP, 1}, Choice{SCAN_PAGE_UP, 0}}) {
        game->KeyDown(choice.key);
        game->Run(SECOND / 2);
        game->KeyUp(choice.key);
        game->Run(2);
        EXPECT_EQ(g_Weapon, choice.weapon) << "key " << choice.key;
    }
    // Presses closer together than a frame each step once, in the frame's
    // steps and the next.
    struct Quick {
        int key;
        int presses;
        int32_t weapon;
    };
    for (Quick quick : {Quick{SCAN_E, 2, 2}, Quick{SCAN_Q, 3, 2}, Quick{SCAN_PAGE_DOWN, 2, 1}, Quick{SCAN_Q, 1, 0}}) {
        for (int i = 0; i < quick.presses; ++i) {
            game->KeyDown(quick.key);
            game->KeyUp(quick.key);
        }
        game->Pass(2 * STEP_SECONDS + 1e-4);
        game->Run(4);
        EXPECT_EQ(g_Weapon, quick.weapon) << quick.presses << " quick presses of key " << quick.key;
    }
    Press(SCAN_X);
    EXPECT_EQ(g_Bombs, 4) << "X dropped no bomb";

    g_Score = 4321;
    g_Fuel = 0;
    ASSERT_TRUE(RunUntil([] { return g_GameOver; }, 60 * SECOND)) << "the game did not end";
    ASSERT_TRUE(g_NameEntry);
    // The flying keys type the name and fly nothing; O and P are letters
    // too, and open or pause nothing later.
    struct Letter {
        char c;
        int scan;
    };
    for (Letter letter : {Letter{'Z', SCAN_Z}, Letter{'o', SCAN_O}, Letter{'p', SCAN_P}, Letter{'x', SCAN_X}}) {
        game->KeyDown(letter.scan);
        game->TypeChar(letter.c);
        game->Run(1);
        game->KeyUp(letter.scan);
        game->Run(1);
    }
    Press(SCAN_ENTER);
    ASSERT_FALSE(g_NameEntry);
    EXPECT_FALSE(ScreenOpen()) << "an O typed into the name opened the options";
    HIGHSCORETABLE table{};
    LoadHighScores(table);
    EXPECT_EQ(std::string(table.names[0]), "Zopx");
    EXPECT_EQ(DecodeCheck(table.checks[0]), g_Score);
    EXPECT_GE(g_Score, 4321);
    game->Run(SECOND);
    Press(SCAN_Z);
    EXPECT_FALSE(g_GameOver);
    EXPECT_FALSE(g_Paused) << "a P typed into the name paused the next game";
}

TEST_F(KeyboardGame, TheMenuHoldsTheWorldResumeGoesOnAndEndGameCountsTheScore)
{
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    game->Run(SECOND / 2);
    // F1 pauses under the controls card, and again goes back to play.
    Press(SCAN_F1);
    EXPECT_TRUE(ScreenOpen() && g_Paused) << "F1 in play";
    Press(SCAN_F1);
    EXPECT_FALSE(ScreenOpen() || g_Paused) << "F1 on the card";

    Press(SCAN_ESCAPE);
    ASSERT_TRUE(ScreenOpen()) << "Escape in play opened no menu";
    VECTOR before = g_Player->position;
    float fall = float(dBodyGetLinearVel(g_Player->body)[1]);
    EXPECT_TRUE(g_Running);
    EXPECT_TRUE(g_Paused);
    // Away and back: the menu still holds the game.
    g_App->MsgProc(nullptr, MSG_ACTIVATEAPP, 0, 0);
    game->Run(2);
    g_App->MsgProc(nullptr, MSG_ACTIVATEAPP, 1, 0);
    game->Run(SECOND);
    EXPECT_TRUE(g_Paused) << "coming back to the window let the game run under the menu";
    EXPECT_EQ(g_Player->position.y, before.y) << "the ship moved under the menu";
    // Escape on the menu goes back to the game, as Resume does.
    Press(SCAN_ESCAPE);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_FALSE(g_Paused);
    EXPECT_LT(g_Player->position.y, before.y) << "the ship does not fall on after the menu";
    EXPECT_LT(float(dBodyGetLinearVel(g_Player->body)[1]), fall) << "the fall started again from rest";

    // The mouse works the menu too: the left button takes the row.
    g_Score = 4321;
    Press(SCAN_ESCAPE);
    for (int i = 0; i < 3; ++i)
        Press(SCAN_DOWN);
    game->SetButtons(MOUSE_LEFT);
    game->Run(2);
    game->SetButtons(0);
    game->Run(2);
    EXPECT_TRUE(g_GameOver) << "End game did not end the game";
    EXPECT_TRUE(g_NameEntry) << "a score that earns a place brings no name entry";
    EXPECT_FALSE(g_Paused);
    EXPECT_FALSE(g_Player->IsVisible()) << "the ship flies on over the attract screen";
    // Escape in name entry still ends the program.
    game->KeyDown(SCAN_ESCAPE);
    EXPECT_FALSE(game->Pass(STEP_SECONDS));
}

// The click that works Resume is the menu's: the ship, let go in the same
// step, must not take it too (it fired the gun, which could wreck a station
// and score).
TEST_F(KeyboardGame, TheClickOnResumeFiresNoShot)
{
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    game->Run(SECOND / 2);
    Press(SCAN_ESCAPE);
    ASSERT_TRUE(ScreenOpen());
    int cursor = g_ProjectileCursor;
    game->SetButtons(MOUSE_LEFT);
    game->Run(2);
    game->SetButtons(0);
    game->Run(2);
    EXPECT_FALSE(ScreenOpen()) << "the click did not work Resume";
    EXPECT_EQ(g_ProjectileCursor, cursor) << "the click on Resume fired the gun";
}

// Menu keys pressed closer together than a frame each move the choice a
// row: eight Downs from Resume on the five rows land on End game.
TEST_F(KeyboardGame, EveryMenuKeyPressBetweenTwoStepsCounts)
{
    g_Score = 4321;
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    Press(SCAN_ESCAPE);
    ASSERT_TRUE(ScreenOpen());
    for (int i = 0; i < 8; ++i) {
        game->KeyDown(SCAN_DOWN);
        game->KeyUp(SCAN_DOWN);
    }
    game->Pass(3 * STEP_SECONDS + 1e-4);
    game->Run(8);
    Press(SCAN_ENTER);
    EXPECT_TRUE(g_GameOver) << "the eight presses did not reach End game";
}

// The single-step key rests while a screen is open, and a screen opened in
// single-step mode still answers: its keys are not the debugger's.
TEST_F(KeyboardGame, ScreensKeepAnsweringWhateverTheSingleStepKey)
{
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    for (bool singleStepFirst : {false, true}) {
        if (singleStepFirst) {
            Press(SCAN_GRAVE);
            ASSERT_TRUE(SingleStepMode);
            game->KeyDown(SCAN_ESCAPE);
            game->KeyDown(SCAN_ENTER);  // one step runs, and it opens the menu
            game->Run(2);
            game->KeyUp(SCAN_ESCAPE);
            game->KeyUp(SCAN_ENTER);
            game->Run(2);
        } else {
            Press(SCAN_ESCAPE);
            Press(SCAN_GRAVE);
            EXPECT_FALSE(SingleStepMode) << "the grave accent over the menu";
        }
        ASSERT_TRUE(ScreenOpen());
        Press(SCAN_DOWN);
        Press(SCAN_DOWN);
        Press(SCAN_ENTER);  // Help
        EXPECT_TRUE(ScreenOpen() && g_TextCount > 0) << "single-step first: " << singleStepFirst;
        Press(SCAN_ESCAPE);
        Press(SCAN_ESCAPE);
        EXPECT_FALSE(ScreenOpen()) << "the menu stopped answering; single-step first: " << singleStepFirst;
        EXPECT_EQ(SingleStepMode, singleStepFirst);
    }
    Press(SCAN_GRAVE);
    EXPECT_FALSE(SingleStepMode);
}

bool TextQueued(const std::string& part)
{
    for (int i = 0; i < g_TextCount; ++i)
        if (std::string(g_TextQueue[i].text).find(part) != std::string::npos)
            return true;
    return false;
}

// A newcomer with a keyboard learns from the first card which key starts a
// game, and F1 over the pause menu shows the controls.
TEST_F(KeyboardGame, TheFirstCardNamesTheKeyboardsStartAndF1OpensTheCardFromTheMenu)
{
    OpenFirstStartCard();
    game->Run(2);
    EXPECT_TRUE(TextQueued("PRESS FIRE TO GO ON"));
    EXPECT_TRUE(TextQueued("LEFT BUTTON")) << "the mouse's controls";
    EXPECT_TRUE(TextQueued("Z TO PLAY")) << "the keyboard's start is not named";
    Press(SCAN_Z);
    EXPECT_FALSE(ScreenOpen());
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    Press(SCAN_ESCAPE);
    Press(SCAN_F1);
    EXPECT_TRUE(TextQueued("C O N T R O L S")) << "F1 over the pause menu";
    Press(SCAN_ESCAPE);
    EXPECT_TRUE(TextQueued("- P A U S E D -")) << "Escape from the card goes back to the menu";
}

// Stations a bomb's blast destroys, a pod's chain included, count toward
// the wave's objective as single kills do.
TEST_F(KeyboardGame, StationsABombDestroysCountTowardTheObjective)
{
    Press(SCAN_Z);
    ASSERT_FALSE(g_GameOver);
    game->Run(SECOND);
    ASSERT_TRUE(TextQueued("OBJECTIVE 00/20"));
    VECTOR at = g_Stations[0]->position;
    g_Stations[1]->SetPositionVector(at + VECTOR{120, 0, 0});
    g_FuelPods[0]->SetPositionVector(at + VECTOR{-120, 0, 0});
    g_Bomb->SetPositionVector(at + VECTOR{0, 30, 0});
    g_Bomb->Show();
    int32_t score = g_Score;
    g_Game->DetonateBomb();
    game->Run(2);
    int32_t killed = STATION_COUNT - g_StationsLeft;
    EXPECT_GE(killed, 2);
    // Each station is worth 250 more than the one before it at level 1.
    EXPECT_EQ(g_Score - score, killed * 100 + 250 * killed * (killed - 1) / 2);
    char objective[32];
    std::snprintf(objective, sizeof objective, "OBJECTIVE %02d/20", killed);
    EXPECT_TRUE(TextQueued(objective)) << objective;
}

// On the attract screen Escape goes back from the options and the card
// first, and then ends the program.
TEST_F(KeyboardGame, AttractScreensTakeEscapeBeforeTheProgramDoes)
{
    for (int key : {SCAN_O, SCAN_F1}) {
        Press(key);
        EXPECT_TRUE(ScreenOpen()) << "key " << key;
        Press(SCAN_ESCAPE);
        EXPECT_FALSE(ScreenOpen()) << "key " << key;
        EXPECT_TRUE(g_Running) << "Escape from the screen of key " << key << " ended the program";
    }
    EXPECT_TRUE(g_GameOver);
    game->KeyDown(SCAN_ESCAPE);
    EXPECT_FALSE(game->Pass(STEP_SECONDS));
}

// The options screen's window size row steps through its list either way,
// sets the window's size at once and keeps it with the settings.
TEST_F(KeyboardGame, TheWindowSizeRowSetsTheWindowAndItsSetting)
{
    Press(SCAN_O);
    ASSERT_TRUE(ScreenOpen());
    for (int row = 0; row < 4; ++row)
        Press(SCAN_DOWN);
    struct SIZECASE {
        int scan;
        int32_t width, height;
    };
    SetWindowSize(1024, 768);
    for (SIZECASE c : {SIZECASE{SCAN_RIGHT, 1280, 720}, {SCAN_ENTER, 1280, 960}, {SCAN_LEFT, 1280, 720},
                       {SCAN_LEFT, 1024, 768}, {SCAN_LEFT, 1920, 1080}, {SCAN_RIGHT, 1024, 768}}) {
        Press(c.scan);
        int32_t width = 0, height = 0;
        GetWindowSize(width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(PlayerSettings().windowWidth, c.width);
        EXPECT_EQ(PlayerSettings().windowHeight, c.height);
    }
}

}  // namespace
