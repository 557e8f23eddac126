// SPDX-License-Identifier: GPL-3.0-or-later
// Name entry with a gamepad, and the keys of the debug tools while a name is
// typed.
#include <SDL.h>

#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/timing.h"
#include "game/gametest.h"
#include "game/nameentry.h"
#include "game/world.h"
#include "input/input.h"
#include "scene/mesh.h"
#include "support/gameharness.h"

namespace {

// The name entry of a game object, fed the first controller's buttons as the
// input layer stores them once a step.
class PadNameEntry : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        game->ClearNameEntry();
    }

    // One step with exactly these buttons down.
    const char* Step(std::initializer_list<int> down = {})
    {
        std::memcpy(g_Input->previousControllerButtons[0], g_Input->controllerButtons[0], CONTROLLER_BUTTONS);
        std::memset(g_Input->controllerButtons[0], 0, CONTROLLER_BUTTONS);
        for (int button : down)
            g_Input->controllerButtons[0][button] = 1;
        g_TextCount = 0;
        return game->EnterName();
    }

    // Pressed for one step and released for the next.
    const char* Press(int button)
    {
        const char* name = Step({button});
        return name ? name : Step();
    }

    void Hold(int button, float seconds)
    {
        for (int step = 0; step * STEP_SECONDS < seconds; ++step)
            Step({button});
    }

    static std::string Shown() { return ShownName(); }
};

TEST_F(PadNameEntry, LettersAreChosenTakenAndDeleted)
{
    struct CASE {
        int button;
        const char* shown;
    };
    const CASE script[] = {
        {PAD_A, "_"},      // nothing under the cursor to take
        {PAD_UP, "A"},     // the first press shows A
        {PAD_UP, "B"},
        {PAD_A, "B_"},     // taken; the cursor moves on
        {PAD_DOWN, "BA"},
        {PAD_DOWN, "B "},  // down from A wraps to the blank
        {PAD_DOWN, "B~"},
        {PAD_RIGHT, "B~_"},
        {PAD_B, "B_"},
        {PAD_UP, "BA"},
        {PAD_LEFT, "B_"},  // the letter under the cursor goes
        {PAD_LEFT, "_"},
        {PAD_B, "_"},
        {PAD_UP, "A"},
        {PAD_UP, "B"},
        {PAD_UP, "C"},
    };
    for (const CASE& c : script) {
        EXPECT_EQ(Press(c.button), nullptr);
        EXPECT_EQ(Shown(), c.shown) << "after button " << c.button;
    }
    ASSERT_EQ(g_TextCount, 3);
    EXPECT_STREQ(g_TextQueue[2].text, "C");
    const char* name = Press(PAD_START);
    ASSERT_NE(name, nullptr) << "start confirms";
    EXPECT_STREQ(name, "C") << "with the letter under the cursor";
}

TEST_F(PadNameEntry, UpStepsThroughEveryPrintableCharacterOnce)
{
    std::set<char> seen;
    Press(PAD_UP);
    for (int i = 0; i < PAD_LETTER_COUNT; ++i) {
        std::string shown = Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_GE(shown[0], 32);
        EXPECT_LE(shown[0], 126);
        seen.insert(shown[0]);
        Press(PAD_UP);
    }
    EXPECT_EQ(seen.size(), 95u);
    EXPECT_EQ(Shown(), "A") << "a full turn comes back to A";
}

TEST_F(PadNameEntry, HeldDirectionRepeatsAfterFourTenthsOfASecondTenTimesASecond)
{
    Hold(PAD_UP, 0.35f);
    EXPECT_EQ(Shown(), "A");
    Step();
    Hold(PAD_UP, 0.45f);
    EXPECT_EQ(Shown(), "C") << "one repeat after 0.4 s";
    Step();
    Hold(PAD_DOWN, 0.95f);
    EXPECT_EQ(Shown(), "{") << "down from C: one press, then six repeats at 0.4, 0.5 ... 0.9 s";
}

TEST_F(PadNameEntry, ButtonsHeldFromTheGameOrWithBackDoNothing)
{
    // Held from the last moments of play: a fresh press is needed.
    Step({PAD_UP, PAD_A, PAD_START});
    game->ClearNameEntry();
    Hold(PAD_UP, 1.0f);
    EXPECT_EQ(Shown(), "_");
    Step();
    Press(PAD_UP);
    // Start with back held is the quit, not a confirmation.
    Step({PAD_BACK});
    EXPECT_EQ(Step({PAD_BACK, PAD_START}), nullptr);
    EXPECT_EQ(Shown(), "A");
}

TEST_F(PadNameEntry, KeyboardAndPadShareTheName)
{
    Press(PAD_UP);
    Press(PAD_UP);
    g_App->lastChar = 'x';  // typed: the pad's letter is taken
    Step();
    EXPECT_EQ(Shown(), "Bx_");
    Press(PAD_UP);
    EXPECT_EQ(Shown(), "BxA");
    for (int i = 0; i < 40; ++i) {
        g_App->lastChar = 'y';
        Step();
    }
    EXPECT_EQ(Shown().size(), 32u) << "31 characters and the cursor";
    Press(PAD_UP);
    EXPECT_EQ(Shown().size(), 32u) << "no letter opens past 31";
}

// The real game through the real message pump: keys as SDL delivers them.
class NameEntryKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::make_unique<GAMEFOLDER>(ORB_GAME_DIR);
        game = std::make_unique<GAMEHARNESS>();
        game->Run(3);
        g_Score = 700;
        EnterGameOver();
        ASSERT_TRUE(g_NameEntry);
        game->Run(2);
    }

    void TearDown() override
    {
        game.reset();
        folder.reset();
    }

    // A key down with the modifiers given, the text it types, and the key up.
    static void PushKey(SDL_Scancode scancode, uint16_t mod, const char* text, bool release = true)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = mod;
        SDL_PushEvent(&event);
        if (text) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            std::snprintf(typed.text.text, sizeof typed.text.text, "%s", text);
            SDL_PushEvent(&typed);
        }
        if (!release)
            return;
        event.type = SDL_KEYUP;
        event.key.state = SDL_RELEASED;
        SDL_PushEvent(&event);
    }

    // Each event gets a step of its own, as a typist's keys would.
    void Type(SDL_Scancode scancode, uint16_t mod, const char* text)
    {
        PushKey(scancode, mod, text, false);
        game->Run(2);
        SDL_Event up{};
        up.type = SDL_KEYUP;
        up.key.keysym.scancode = scancode;
        up.key.keysym.mod = mod;
        SDL_PushEvent(&up);
        game->Run(2);
    }

    static std::string SavedName()
    {
        std::ifstream in(HIGHSCORE_FILE, std::ios::binary);
        char name[HIGHSCORE_NAME_SIZE] = {};
        in.read(name, sizeof name);
        return std::string(name, strnlen(name, sizeof name));
    }

    std::unique_ptr<GAMEFOLDER> folder;
    std::unique_ptr<GAMEHARNESS> game;
};

TEST_F(NameEntryKeys, DebugKeysTypeOrDoNothing)
{
    Type(SDL_SCANCODE_GRAVE, 0, "`");
    Type(SDL_SCANCODE_GRAVE, KMOD_LSHIFT, "~");
    EXPECT_FALSE(SingleStepMode) << "the grave accent toggled single-step mode";
    for (SDL_Scancode letter : {SDL_SCANCODE_F, SDL_SCANCODE_T, SDL_SCANCODE_C}) {
        PushKey(SDL_SCANCODE_LCTRL, KMOD_LCTRL, nullptr, false);
        game->Run(2);
        Type(letter, KMOD_LCTRL, nullptr);  // SDL types nothing with Control
        PushKey(SDL_SCANCODE_LCTRL, 0, nullptr);
        game->Run(2);
    }
    EXPECT_FALSE(OverlayFps || OverlayTiming || OverlayCamPos) << "a Control overlay came on";
    // Tab held: no slow motion, a step for each step's time.
    PushKey(SDL_SCANCODE_TAB, 0, nullptr, false);
    int64_t before = game->steps;
    for (int pass = 0; pass < 30; ++pass)
        game->Pass(STEP_SECONDS);
    EXPECT_EQ(game->steps - before, 30);
    PushKey(SDL_SCANCODE_TAB, 0, nullptr);
    EXPECT_EQ(ShownName(), std::string("`~_"));
    Type(SDL_SCANCODE_RETURN, 0, nullptr);
    EXPECT_FALSE(g_NameEntry);
    EXPECT_EQ(SavedName(), "`~");
    game->Run(30);
    EXPECT_FALSE(SingleStepMode) << "a grave typed in the name acted later";
}

TEST_F(NameEntryKeys, EnterConfirmsTheNameInSingleStepMode)
{
    g_NameEntry = false;
    game->Run(2);
    Type(SDL_SCANCODE_GRAVE, 0, "`");
    ASSERT_TRUE(SingleStepMode);
    // The game ends on a step the player made with Enter.
    EnterGameOver();
    Type(SDL_SCANCODE_RETURN, 0, nullptr);
    ASSERT_TRUE(g_NameEntry);
    // The world stays frozen while the name is typed: a station lifted into
    // the air does not fall.
    C3DMESH* station = g_Stations[0];
    station->SetPosition(station->position.x, station->position.y + 300, PLAY_PLANE_Z);
    station->EnableBody();
    float lifted = station->position.y;
    Type(SDL_SCANCODE_Z, 0, "Z");
    EXPECT_EQ(station->position.y, lifted) << "the world moved in single-step mode";
    Type(SDL_SCANCODE_RETURN, 0, nullptr);
    EXPECT_FALSE(g_NameEntry) << "Enter was taken as a single step";
    EXPECT_EQ(SavedName(), "Z");
    EXPECT_TRUE(SingleStepMode) << "single-step mode returns after the name";
}

// A logout's SIGTERM, Ctrl+C or a hang-up reach the game as a quit request:
// the program ends at the prompt, and the score keeps its place under the
// name typed so far.
TEST_F(NameEntryKeys, QuitAtThePromptStoresTheScoreUnderTheNameSoFar)
{
    struct CASE {
        const char* typed;
        const char* stored;
    };
    for (const CASE& c : {CASE{"ab", "ab"}, CASE{"", "-"}}) {
        SCOPED_TRACE(c.typed);
        TearDown();
        SetUp();
        for (const char* letter = c.typed; *letter; ++letter)
            Type(SDL_SCANCODE_A, 0, std::string(1, *letter).c_str());
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        EXPECT_FALSE(game->Pass(STEP_SECONDS));
        game.reset();
        EXPECT_EQ(SavedName(), c.stored);
        HIGHSCORETABLE table{};
        LoadHighScores(table);
        EXPECT_EQ(table.scores[0], 700);
    }
}

// A slow frame brings every key typed since the last step at once; each one
// counts, Enter last among them included.
TEST_F(NameEntryKeys, EveryKeyTypedBetweenTwoStepsCounts)
{
    struct {
        const char* typed;
        bool enterAmongThem;
    } cases[] = {{"abcdefghij", false}, {"wasd", false}, {"xyz", true}};
    int32_t score = g_Score;
    for (auto c : cases) {
        for (const char* letter = c.typed; *letter; ++letter) {
            char text[2] = {*letter, 0};
            PushKey(SDL_Scancode(SDL_SCANCODE_A + (*letter - 'a')), 0, text);
        }
        if (c.enterAmongThem)
            PushKey(SDL_SCANCODE_RETURN, 0, nullptr);
        game->Run(1);
        if (!c.enterAmongThem)
            Type(SDL_SCANCODE_RETURN, 0, nullptr);
        EXPECT_FALSE(g_NameEntry) << c.typed;
        EXPECT_EQ(SavedName(), c.typed);
        // The next name tops the table, where SavedName reads it.
        g_Score = score += 100;
        EnterGameOver();
        game->Run(2);
    }
}

// Backspaces closer together than a frame each delete a letter, in the
// frame's steps and those after it.
TEST_F(NameEntryKeys, EveryBackspaceBetweenTwoStepsCounts)
{
    for (const char* letter = "abcdefg"; *letter; ++letter) {
        char text[2] = {*letter, 0};
        Type(SDL_Scancode(SDL_SCANCODE_A + (*letter - 'a')), 0, text);
    }
    for (int i = 0; i < 5; ++i)
        PushKey(SDL_SCANCODE_BACKSPACE, 0, nullptr);
    game->Pass(2 * STEP_SECONDS + 1e-4);
    game->Run(4);
    EXPECT_EQ(ShownName(), std::string("ab_"));
}

// Escape at the prompt still ends the program, and the score earned keeps
// its place under the name typed so far.
TEST_F(NameEntryKeys, EscapeEndsTheProgramAndKeepsTheScoreUnderTheNameSoFar)
{
    struct {
        const char* typed;
        const char* kept;
    } cases[] = {{"ab", "ab"}, {"", "-"}};
    int32_t score = 700;
    for (auto c : cases) {
        if (!game) {
            game = std::make_unique<GAMEHARNESS>();
            game->Run(3);
            g_Score = score += 100;
            EnterGameOver();
            ASSERT_TRUE(g_NameEntry);
            game->Run(2);
        }
        for (const char* letter = c.typed; *letter; ++letter) {
            char text[2] = {*letter, 0};
            Type(SDL_Scancode(SDL_SCANCODE_A + (*letter - 'a')), 0, text);
        }
        PushKey(SDL_SCANCODE_ESCAPE, 0, nullptr);
        EXPECT_FALSE(game->Pass(STEP_SECONDS)) << "Escape at the prompt did not end the program";
        game.reset();
        HIGHSCORETABLE table{};
        LoadHighScores(table);
        EXPECT_EQ(std::string(table.names[0]), c.kept);
        EXPECT_EQ(DecodeCheck(table.checks[0]), score);
    }
}

TEST_F(NameEntryKeys, LeftAltTypesNothingAndAltGrTypes)
{
    Type(SDL_SCANCODE_Q, KMOD_LALT, "q");
    Type(SDL_SCANCODE_Q, KMOD_RALT, "@");  // AltGr on a German layout
    Type(SDL_SCANCODE_E, KMOD_RALT | KMOD_LSHIFT, "E");
    Type(SDL_SCANCODE_X, KMOD_LALT | KMOD_LSHIFT, "X");
    Type(SDL_SCANCODE_B, 0, "b");
    EXPECT_EQ(ShownName(), std::string("@Eb_"));
}

}  // namespace
