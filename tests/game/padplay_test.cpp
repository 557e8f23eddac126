// SPDX-License-Identifier: GPL-3.0-or-later
// A player with a gamepad and nothing else: the real game, a virtual pad and
// the real message pump, from the attract screen to the name in the table.
#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "app/application.h"
#include "game/game.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/nameentry.h"
#include "game/state.h"
#include "input/input.h"
#include "support/gameharness.h"

namespace {

constexpr int64_t SECOND = 60;

// A virtual gamepad in SDL's button order, plugged in before the game starts.
class PadGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
        folder = std::make_unique<GAMEFOLDER>(ORB_GAME_DIR);
        game = std::make_unique<GAMEHARNESS>();
        game->Run(2);
        ASSERT_EQ(g_Input->controllerCount, 1);
    }

    void TearDown() override
    {
        game.reset();
        folder.reset();
        SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(pad);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    }

    void Hold(SDL_GameControllerButton button, bool down)
    {
        SDL_JoystickSetVirtualButton(pad, button, down ? 1 : 0);
        game->Run(2);
    }

    void Press(SDL_GameControllerButton button)
    {
        Hold(button, true);
        Hold(button, false);
    }

    // Steps until the condition holds or the steps are spent.
    bool RunUntil(const std::function<bool()>& done, int64_t steps)
    {
        int64_t end = game->steps + steps;
        while (!done() && game->steps < end && game->Pass(STEP_SECONDS)) {
        }
        return done();
    }

    // Starts a game with A and ends it as an empty tank does: the ship comes
    // down and the wreck burns out.
    void PlayToTheNameEntry()
    {
        Press(SDL_CONTROLLER_BUTTON_A);
        ASSERT_FALSE(g_GameOver) << "A did not start a game";
        // The right stick up thrusts, A fires.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, SDL_JOYSTICK_AXIS_MIN);
        float fuel = g_Fuel;
        game->Run(SECOND / 2);
        EXPECT_LT(g_Fuel, fuel) << "the stick did not thrust";
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, 0);
        game->Run(2);
        g_Score = 4321;
        g_Fuel = 0;
        ASSERT_TRUE(RunUntil([] { return g_GameOver; }, 60 * SECOND)) << "the game did not end";
        ASSERT_TRUE(g_NameEntry);
    }

    static std::string SavedName()
    {
        HIGHSCORETABLE table{};
        LoadHighScores(table);
        return table.names[0];
    }

    SDL_Joystick* pad = nullptr;
    std::unique_ptr<GAMEFOLDER> folder;
    std::unique_ptr<GAMEHARNESS> game;
};

using PadOnly = PadGame;
using PadMenu = PadGame;

TEST_F(PadOnly, StartsPlaysAndEntersANameInTheTable)
{
    PlayToTheNameEntry();
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);  // A
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);  // B
    Press(SDL_CONTROLLER_BUTTON_A);
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // A
    Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // the blank
    Press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press(SDL_CONTROLLER_BUTTON_B);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);  // C
    Press(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
    Press(SDL_CONTROLLER_BUTTON_DPAD_UP);  // B
    EXPECT_EQ(ShownName(), std::string("B B"));
    Press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(g_NameEntry) << "start did not confirm";
    EXPECT_EQ(SavedName(), "B B");
    HIGHSCORETABLE table{};
    LoadHighScores(table);
    EXPECT_EQ(DecodeCheck(table.checks[0]), g_Score);
    EXPECT_GE(g_Score, 4321);
    // And the next game starts from the pad again.
    game->Run(SECOND);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(g_GameOver);
    EXPECT_TRUE(g_Running);
}

// Start in play opens the menu, the d-pad chooses, A takes and B goes back;
// Y on the attract screen opens the options.
TEST_F(PadMenu, StartOpensTheMenuWhoseEndGameTheDPadAndAReach)
{
    Press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_FALSE(g_GameOver);
    Press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(ScreenOpen()) << "start opened no menu";
    EXPECT_TRUE(g_Paused);
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(ScreenOpen()) << "B did not resume";
    EXPECT_FALSE(g_Paused);
    Press(SDL_CONTROLLER_BUTTON_START);
    for (int i = 0; i < 3; ++i)
        Press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    Press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(g_GameOver) << "End game did not end the game";
    EXPECT_FALSE(ScreenOpen());
    Press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_TRUE(ScreenOpen()) << "Y on the attract screen opened no options";
    Press(SDL_CONTROLLER_BUTTON_A);  // the volume steps round, not a new game
    EXPECT_TRUE(g_GameOver);
    Press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(ScreenOpen());
    EXPECT_TRUE(g_Running);
}

enum class QUITFROM { ATTRACT_SCREEN, PLAY, NAME_ENTRY };

struct QUITCASE {
    const char* name;
    QUITFROM from;
    SDL_GameControllerButton first, second;  // held down in this order
};

void PrintTo(const QUITCASE& c, std::ostream* os) { *os << c.name; }

class PadQuit : public PadGame, public ::testing::WithParamInterface<QUITCASE> {
protected:
    void Reach(QUITFROM from)
    {
        switch (from) {
        case QUITFROM::ATTRACT_SCREEN:
            // Each alone does nothing.
            Press(SDL_CONTROLLER_BUTTON_BACK);
            Press(SDL_CONTROLLER_BUTTON_START);
            game->Run(SECOND);
            EXPECT_TRUE(g_Running);
            EXPECT_TRUE(g_GameOver) << "start began a game";
            break;
        case QUITFROM::PLAY:
            Press(SDL_CONTROLLER_BUTTON_A);
            ASSERT_FALSE(g_GameOver);
            break;
        case QUITFROM::NAME_ENTRY:
            PlayToTheNameEntry();
            Press(SDL_CONTROLLER_BUTTON_DPAD_UP);
            break;
        }
    }
};

TEST_P(PadQuit, BackAndStartHeldTogetherEndTheLoop)
{
    const QUITCASE& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Reach(c.from));
    Hold(c.first, true);
    Hold(c.second, true);
    EXPECT_FALSE(game->Pass(STEP_SECONDS)) << "the loop went on";
    if (c.from == QUITFROM::NAME_ENTRY) {
        EXPECT_TRUE(g_NameEntry) << "start confirmed the name as well";
        EXPECT_FALSE(std::ifstream(HIGHSCORE_FILE).good()) << "the name was saved";
    }
}

INSTANTIATE_TEST_SUITE_P(
    From, PadQuit,
    ::testing::Values(
        QUITCASE{"AttractScreen", QUITFROM::ATTRACT_SCREEN, SDL_CONTROLLER_BUTTON_BACK, SDL_CONTROLLER_BUTTON_START},
        QUITCASE{"GameInPlay", QUITFROM::PLAY, SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK},
        QUITCASE{"NameEntryWithoutSavingIt", QUITFROM::NAME_ENTRY, SDL_CONTROLLER_BUTTON_BACK,
                 SDL_CONTROLLER_BUTTON_START}),
    [](const ::testing::TestParamInfo<QUITCASE>& info) { return std::string(info.param.name); });

}  // namespace
