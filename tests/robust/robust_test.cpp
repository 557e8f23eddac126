// SPDX-License-Identifier: GPL-3.0-or-later
// The whole game under conditions a player's machine can have: no audio
// device, asset folders missing, a damaged or unwritable "hiscore.dat", a
// controller pulled out in the middle of a game. The game keeps running
// and drawing through each.
#include <SDL.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/highscores.h"
#include "game/state.h"
#include "game/world.h"
#include "input/input.h"
#include "platform/gfx_recording.h"
#include "scene/mesh.h"
#include "sound/soundmanager.h"
#include "support/autopilot.h"
#include "support/gameharness.h"
#include "support/harness.h"

namespace {

constexpr int64_t SECOND = 60;

// Runs passes with the autopilot until the condition holds; false when it
// did not within the steps given.
bool PlayUntil(AUTOPILOT& pilot, GAMEHARNESS& game, const std::function<bool()>& done, int64_t steps)
{
    int64_t end = game.steps + steps;
    while (game.steps < end) {
        if (done())
            return true;
        if (!pilot.Pass())
            return false;
    }
    return done();
}

int Count(const RECORDINGDEVICE* device, GFXCALLTYPE type) { return device ? device->Count(type) : 0; }

std::vector<char> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const char* path, const std::vector<char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Runs the function in a forked copy of this process and returns what it
// answered; empty when the child failed.
std::vector<float> InChildProcess(const std::function<std::vector<float>()>& function)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::vector<float> answer = function();
        ssize_t ignored = write(channel[1], answer.data(), answer.size() * sizeof(float));
        (void)ignored;
        _exit(0);
    }
    close(channel[1]);
    std::vector<float> answer;
    float value;
    while (read(channel[0], &value, sizeof value) == ssize_t(sizeof value))
        answer.push_back(value);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? answer : std::vector<float>{};
}

}  // namespace

// Two minutes of everything the autopilot does; tests/memcheck.sh runs this
// one under valgrind.
TEST(Play, TwoMinutesOfAutopilotPlay)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    pilot.Play(120 * SECOND);
    EXPECT_TRUE(g_Running);
    EXPECT_EQ(CountNonFinitePoses(), 0);
    EXPECT_EQ(pilot.log.gamesStarted, 1);
    EXPECT_GT(pilot.log.shots, 0);
    EXPECT_LT(g_StationsLeft, 20) << "not one station destroyed in two minutes";
    EXPECT_GT(g_Score, 0);
}

// The same input gives the same world, step for step: two runs of the
// autopilot, each in a fresh process as a player's game is, end with every
// object in the same place. Without an audio device: with one, whether an
// impact sound has ended (and so whether the next one draws a random sound)
// follows the device's own clock.
TEST(Play, TheSameInputGivesTheSameWorld)
{
    SCOPEDENV audio("SDL_AUDIODRIVER", "no-such-driver");
    auto run = [] {
        GAMEFOLDER folder(ORB_GAME_DIR);
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        pilot.Play(40 * SECOND);
        std::vector<float> world{float(g_Score), float(g_StationsLeft), g_Fuel};
        for (CGAMEOBJECT* object : g_Objects)
            if (auto* o = dynamic_cast<C3DOBJECT*>(object))
                world.insert(world.end(), {o->position.x, o->position.y, o->rotation.z, o->rotation.w});
        return world;
    };
    std::vector<float> first = InChildProcess(run);
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(InChildProcess(run), first);
}

TEST(Robust, PlaysWithoutAnAudioDevice)
{
    SCOPEDENV audio("SDL_AUDIODRIVER", "no-such-driver");
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    pilot.Play(40 * SECOND);
    EXPECT_TRUE(g_Running);
    EXPECT_FALSE(g_GameOver) << "the game did not start";
    EXPECT_GT(pilot.log.shots, 0);
    const RECORDINGDEVICE* frame = game.RecordFrame();
    EXPECT_GT(Count(frame, CALL_DRAWINDEXED), 0) << "the world is not drawn";
    EXPECT_GT(Count(frame, CALL_FONTDRAW), 0) << "the HUD is not drawn";
}

// Each asset folder left out in turn, then all of them: the game starts,
// plays and draws the rest.
TEST(Robust, DrawsWhatItCanWithAssetFoldersMissing)
{
    struct CASE {
        const char* missing;
        bool meshesDrawn;
    };
    for (CASE c : {CASE{"x", false}, CASE{"tga", true}, CASE{"snd", true}, CASE{"x tga snd", false}}) {
        SCOPED_TRACE(std::string("missing: ") + c.missing);
        GAMEFOLDER folder(ORB_GAME_DIR, c.missing);
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        pilot.Play(20 * SECOND);
        EXPECT_TRUE(g_Running);
        EXPECT_FALSE(g_GameOver) << "the game did not start";
        EXPECT_EQ(CountNonFinitePoses(), 0);
        const RECORDINGDEVICE* frame = game.RecordFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(Count(frame, CALL_PRESENT), 1);
        EXPECT_GT(Count(frame, CALL_FONTDRAW), 0) << "the HUD is not drawn";
        EXPECT_EQ(Count(frame, CALL_DRAWINDEXED) > 0, c.meshesDrawn);
        // Sprites (particles, flame, blips) still draw, untextured when
        // their images are missing.
        EXPECT_GT(Count(frame, CALL_DRAWSTRIP) + Count(frame, CALL_SPRITEDRAW), 0);
    }
}

// A game ended by an empty tank: every score in the table is beaten or
// matched by 0 when the table is empty or damaged below zero.
class HighScoreFile : public ::testing::Test {
protected:
    // Plays until the game is over, with no fuel so the first landing is
    // the last; then types the name and Enter.
    void PlayOneGame(GAMEHARNESS& game, AUTOPILOT& pilot, const char* name)
    {
        ASSERT_TRUE(PlayUntil(pilot, game, [] { return !g_GameOver; }, 5 * SECOND)) << "no game started";
        // A station's worth, as a crash onto one scores, whatever the
        // wave's layout: enough for an empty or damaged table.
        AddScore(STATION_BASE_VALUE);
        g_Fuel = 0;
        int64_t end = game.steps + 60 * SECOND;
        while (!g_GameOver && game.steps < end) {
            game.SetButtons(0);
            game.SetMotion(0, 0);
            game.Pass(STEP_SECONDS);
        }
        ASSERT_TRUE(g_GameOver) << "the game did not end";
        if (!g_NameEntry)
            return;
        for (const char* c = name; *c; ++c) {
            game.TypeChar(*c);
            game.Pass(STEP_SECONDS);
        }
        game.KeyDown(28);
        game.Pass(STEP_SECONDS);
        game.KeyUp(28);
        game.Pass(STEP_SECONDS);
        EXPECT_FALSE(g_NameEntry);
    }
};

TEST_F(HighScoreFile, DamagedFilesAreReadAsTheyAreAndReplacedWhole)
{
    struct CASE {
        const char* what;
        std::vector<char> bytes;
        bool qualifies;  // a score of 0 makes the table
    };
    std::vector<char> noTerminators(492, 'A');
    std::fill(noTerminators.begin() + 320, noTerminators.end(), 0);
    // Check records that fail over scores of 1000, which 0 does not reach.
    std::vector<char> badChecks(492, 0);
    for (size_t i = 0; i < 450; ++i)
        badChecks[i] = char('A' + i % 26);
    for (int entry = 0; entry < HIGHSCORE_ENTRIES; ++entry) {
        int32_t score = 1000;
        std::memcpy(&badChecks[452 + 4 * entry], &score, sizeof score);
    }
    const CASE cases[] = {
        {"all bytes 0xFF: names without terminators, scores -1", std::vector<char>(492, char(0xFF)), true},
        {"names without terminators, zero scores", noTerminators, true},
        {"100 bytes of text", std::vector<char>(100, 'x'), true},
        {"a 2000-byte file", std::vector<char>(2000, 0), true},
        {"failing check records", badChecks, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        GAMEFOLDER folder(ORB_GAME_DIR);
        WriteFile(HIGHSCORE_FILE, c.bytes);
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        // The attract screen shows the table first.
        game.Run(3 * SECOND);
        const RECORDINGDEVICE* frame = game.RecordFrame();
        EXPECT_GT(Count(frame, CALL_FONTDRAW), 5);
        PlayOneGame(game, pilot, "Ada 2");
        std::vector<char> after = ReadFile(HIGHSCORE_FILE);
        if (c.qualifies) {
            ASSERT_EQ(after.size(), 492u);
            EXPECT_STREQ(after.data(), "Ada 2");
        } else {
            EXPECT_EQ(after, c.bytes) << "a table the score did not enter was rewritten";
        }
        game.Run(3 * SECOND);
        EXPECT_TRUE(g_Running);
        EXPECT_TRUE(g_GameOver && !g_NameEntry) << "not back on the attract screen";
    }
}

TEST_F(HighScoreFile, AnUnwritableTableIsKeptInMemory)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    // Nobody, root included, can replace a folder with a file.
    std::filesystem::create_directory(HIGHSCORE_FILE);
    GAMEHARNESS game;
    AUTOPILOT pilot(game);
    PlayOneGame(game, pilot, "Grace");
    EXPECT_TRUE(std::filesystem::is_directory(HIGHSCORE_FILE));
    EXPECT_FALSE(std::filesystem::exists(HIGHSCORE_TEMP_FILE));
    EXPECT_STREQ(g_HighScores.names[0], "Grace");
    EXPECT_STREQ(g_HiScoreName, "Grace");
    game.Run(3 * SECOND);
    EXPECT_TRUE(g_Running);
}

// A gamepad flies the ship, then is unplugged mid-flight; the game goes on
// with the mouse and takes the pad again when it comes back.
TEST(Robust, ControllerRemovedMidGame)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    auto attach = [] {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* pad = SDL_JoystickOpen(index);
        // Triggers rest fully released.
        SDL_JoystickSetVirtualAxis(pad, 4, SDL_JOYSTICK_AXIS_MIN);
        SDL_JoystickSetVirtualAxis(pad, 5, SDL_JOYSTICK_AXIS_MIN);
        return pad;
    };
    auto detach = [](SDL_Joystick* pad) {
        SDL_JoystickID id = SDL_JoystickInstanceID(pad);
        for (int index = 0; index < SDL_NumJoysticks(); ++index)
            if (SDL_JoystickGetDeviceInstanceID(index) == id)
                SDL_JoystickDetachVirtual(index);
        SDL_JoystickClose(pad);
    };
    {
        GAMEFOLDER folder(ORB_GAME_DIR);
        SDL_Joystick* pad = attach();
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        game.Run(2);
        ASSERT_EQ(g_Input->controllerCount, 1);
        // Button A starts the game.
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
        game.Run(2);
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 0);
        game.Run(2);
        ASSERT_FALSE(g_GameOver);
        // The right stick pushed up thrusts: fuel burns.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, -32767);
        float fuel = g_Fuel;
        game.Run(SECOND / 2);
        EXPECT_LT(g_Fuel, fuel);
        detach(pad);
        game.Run(2);
        EXPECT_EQ(g_Input->controllerCount, 0);
        fuel = g_Fuel;
        game.Run(SECOND);
        EXPECT_EQ(g_Fuel, fuel) << "the unplugged stick still thrusts";
        pilot.Play(10 * SECOND);
        EXPECT_TRUE(g_Running);
        EXPECT_EQ(CountNonFinitePoses(), 0);
        pad = attach();
        game.Run(2);
        EXPECT_EQ(g_Input->controllerCount, 1);
        detach(pad);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}
