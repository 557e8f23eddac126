// SPDX-License-Identifier: GPL-3.0-or-later
// A recorded game played back in a fresh process: every hash check holds to
// the last step, whatever the audio device, the frame rate of the playback,
// the attract screen before the game or the game before it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/application.h"
#include "game/highscores.h"
#include "game/menu.h"
#include "game/replay.h"
#include "game/state.h"
#include "math/pcg32.h"
#include "sound/soundmanager.h"
#include "support/autopilot.h"
#include "support/gameharness.h"
#include "support/harness.h"

namespace {

constexpr int64_t SECOND = 60;

// The function's answer from a forked copy of this process: the exit code
// it asks for, or -1 when the copy died.
int InChildProcess(const std::function<int()>& function)
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
        _exit(function());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct RECORDING {
    const char* audio = "no-such-driver";
    int64_t attractSteps = 0;
    bool afterAGame = false;
    int64_t seconds = 60;
    bool randomInput = false; // a restless hand instead of the autopilot
    bool keysAndMenus = false; // the keyboard flies, and the game ends by its menu
};

constexpr int SCAN_ESCAPE = 1, SCAN_E = 18, SCAN_ENTER = 28, SCAN_Z = 44, SCAN_F1 = 59, SCAN_UP = 72, SCAN_LEFT = 75,
              SCAN_RIGHT = 77, SCAN_DOWN = 80, SCAN_O = 24, SCAN_P = 25;

void Tap(GAMEHARNESS &game, int scan, int64_t stepsAfter = 5)
{
    game.KeyDown(scan);
    game.Run(1);
    game.KeyUp(scan);
    game.Run(stepsAfter);
}

void FlyByKeys(GAMEHARNESS &game, std::initializer_list<int> held, int64_t steps)
{
    for (int scan : held)
        game.KeyDown(scan);
    game.Run(steps);
    for (int scan : held)
        game.KeyUp(scan);
}

// Flies on the flying keys, opens the menu, changes an option and resumes,
// looks at the controls card, and ends the game with the menu's End game. False when a
// screen did not do what its key asks.
bool PlayByKeysAndMenus(GAMEHARNESS &game)
{
    FlyByKeys(game, {SCAN_UP, SCAN_LEFT}, 50);
    FlyByKeys(game, {SCAN_UP, SCAN_Z}, 40);
    Tap(game, SCAN_ESCAPE, 30);
    bool menuOpened = ScreenOpen() && g_Paused;
    // Options: the volume a step down, and back to the menu.
    Tap(game, SCAN_DOWN);
    Tap(game, SCAN_ENTER);
    Tap(game, SCAN_LEFT);
    Tap(game, SCAN_ESCAPE);
    Tap(game, SCAN_UP);
    Tap(game, SCAN_ENTER);
    bool resumed = !ScreenOpen() && !g_Paused;
    FlyByKeys(game, {SCAN_RIGHT, SCAN_UP}, 45);
    Tap(game, SCAN_E);
    Tap(game, SCAN_F1, 20);
    bool cardShown = ScreenOpen() && g_Paused;
    Tap(game, SCAN_F1);
    FlyByKeys(game, {SCAN_UP, SCAN_Z, SCAN_LEFT}, 70);
    Tap(game, SCAN_ESCAPE);
    for (int down = 0; down < 3; ++down)
        Tap(game, SCAN_DOWN);
    Tap(game, SCAN_ENTER, 30);
    return menuOpened && resumed && cardShown && g_GameOver;
}

// Thrust, turns and clicks drawn anew every few steps; a game that ends
// starts again at the next click.
void PlayRandomly(GAMEHARNESS& game, int64_t steps)
{
    PCG32 draw(5);
    for (int64_t s = 0; s < steps; s += 4) {
        game.SetButtons((draw.Next() % 3 ? 2 : 0) | (draw.Next() % 8 == 0 ? 1 : 0) | (draw.Next() % 50 == 0 ? 4 : 0));
        game.SetMotion(float(int(draw.Next() % 31) - 15), draw.Next() % 100 == 0 ? 240.0f : 0.0f);
        game.Run(4);
    }
}

// Records one game in a child process and copies its file (the run's last
// game) out of the game's folder.
std::string Record(const RECORDING& r)
{
    std::string saved =
        (std::filesystem::temp_directory_path() / ("orbiant-replay-" + std::to_string(getpid()))).string();
    std::filesystem::remove(saved);
    int code = InChildProcess([&r, &saved] {
        SCOPEDENV audio("SDL_AUDIODRIVER", r.audio);
        SCOPEDENV disk("SDL_DISKAUDIOFILE", "/dev/null");
        GAMEFOLDER folder(ORB_GAME_DIR);
        {
            GAMEHARNESS game;
            AUTOPILOT pilot(game);
            game.Run(r.attractSteps);
            if (r.afterAGame) {
                while (g_GameOver)
                    pilot.Pass();
                g_Fuel = 0;
                while (!g_GameOver || g_NameEntry)
                    pilot.Pass();
                game.Run(r.attractSteps + 30);
            }
            while (g_GameOver)
                pilot.Pass();
            if (r.keysAndMenus) {
                if (!PlayByKeysAndMenus(game))
                    return 2;
            } else if (r.randomInput)
                PlayRandomly(game, r.seconds * SECOND);
            else
                pilot.Play(r.seconds * SECOND);
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(ReplayFolder()))
            files.push_back(entry.path());
        if (files.empty())
            return 1;
        std::sort(files.begin(), files.end());
        std::filesystem::copy_file(files.back(), saved);
        return 0;
    });
    return code == 0 ? saved : std::string();
}

struct PLAYBACK {
    const char* audio = "no-such-driver";
    int stepsPerFrame = 1;
    // The program opened its first start's card before the replay began.
    bool firstStartCard = false;
    // The live keyboard pressed the game's keys all along.
    bool liveKeys = false;
};

// Keys that fly the ship, open the menu or a card, or choose a row in play;
// a replay takes none of them from the live keyboard.
void PressLiveKeys(GAMEHARNESS &game, int64_t pass)
{
    const int scans[] = {SCAN_LEFT, SCAN_UP, SCAN_Z, SCAN_F1, SCAN_O, SCAN_ENTER, SCAN_DOWN, SCAN_E};
    int scan = scans[(pass / 7) % std::size(scans)];
    if (pass % 7 == 0)
        game.KeyDown(scan);
    else if (pass % 7 == 3)
        game.KeyUp(scan);
}

// Plays the file in a fresh process; its exit code and the steps it played.
int Play(const std::string& path, const PLAYBACK& p)
{
    return InChildProcess([&] {
        SCOPEDENV audio("SDL_AUDIODRIVER", p.audio);
        SCOPEDENV disk("SDL_DISKAUDIOFILE", "/dev/null");
        REPLAY replay;
        std::string message;
        if (!LoadReplay(path.c_str(), replay, message)) {
            std::fprintf(stderr, "%s\n", message.c_str());
            return REPLAY_FAILED;
        }
        uint32_t steps = replay.Steps();
        GAMEFOLDER folder(ORB_GAME_DIR);
        GAMEHARNESS game;
        if (p.firstStartCard)
            OpenFirstStartCard();
        int volume = g_SoundManager->Volume();
        StartReplay(std::move(replay), path.c_str());
        for (int64_t pass = 0; game.Pass(p.stepsPerFrame * double(STEP_SECONDS)); ++pass)
            if (p.liveKeys)
                PressLiveKeys(game, pass);
        if (g_ExitCode == 0 && game.steps != steps) {
            std::fprintf(stderr, "played %lld of %u steps\n", (long long)game.steps, steps);
            return 1;
        }
        // The recorded game's options changed nothing of the player's.
        if (g_SoundManager->Volume() != volume)
            return 6;
        return g_ExitCode;
    });
}

struct CASE {
    const char* what;
    RECORDING recording;
    std::vector<PLAYBACK> playbacks;
};

class RecordedGame : public ::testing::TestWithParam<CASE> {};

TEST_P(RecordedGame, PlaysBackWithEveryCheckHolding)
{
    const CASE& c = GetParam();
    std::string file = Record(c.recording);
    ASSERT_FALSE(file.empty()) << c.what << ": nothing recorded";
    for (const PLAYBACK& p : c.playbacks)
        EXPECT_EQ(Play(file, p), 0) << c.what << ", played with " << p.audio << " at " << p.stepsPerFrame
                                    << " steps a frame";
    std::filesystem::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Replay, RecordedGame,
    ::testing::Values(
        CASE{"ten minutes of the autopilot",
             {"no-such-driver", 0, false, 600},
             {{"no-such-driver", 1}, {"dummy", 3}, {"disk", 1}}},
        CASE{"ten minutes of random input",
             {"no-such-driver", 0, false, 600, true},
             {{"disk", 1}, {"no-such-driver", 3}}},
        CASE{"recorded with the dummy driver", {"dummy", 0, false, 60}, {{"no-such-driver", 1}, {"disk", 3}}},
        CASE{"recorded with the disk driver", {"disk", 0, false, 60, true}, {{"dummy", 1}}},
        CASE{"after a long attract screen", {"no-such-driver", 611, false, 40}, {{"no-such-driver", 3}}},
        CASE{"the second game of a run", {"no-such-driver", 17, true, 40}, {{"dummy", 1}}},
        CASE{"flown by keys, paused by the menu and ended by it",
             {"no-such-driver", 0, false, 0, false, true},
             {{"no-such-driver", 1}, {"dummy", 3}, {"no-such-driver", 1, true}, {"no-such-driver", 2, false, true}}}),
    [](const ::testing::TestParamInfo<CASE> &info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
        return name;
    });

// A recording whose input was changed is another game: the playback stops
// at the first check that fails instead of playing on.
TEST(Replay, AnAlteredRecordingStopsAtTheNextCheck)
{
    std::string file = Record({"no-such-driver", 0, false, 30});
    ASSERT_FALSE(file.empty());
    REPLAY replay;
    std::string message;
    ASSERT_TRUE(LoadReplay(file.c_str(), replay, message)) << message;
    for (size_t s = 300; s < 400; ++s)
        replay.inputs[s].motion[0] += 7;
    std::vector<uint8_t> bytes = EncodeReplay(replay);
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_EQ(Play(file, {}), REPLAY_FAILED);
    std::filesystem::remove(file);
}

// The live Escape ends a replay at once, with the replay's success; P holds
// it still.
TEST(Replay, LiveEscapeEndsThePlaybackAndPHoldsIt)
{
    std::string file = Record({"no-such-driver", 0, false, 20});
    ASSERT_FALSE(file.empty());
    int code = InChildProcess([&file] {
        REPLAY replay;
        std::string message;
        if (!LoadReplay(file.c_str(), replay, message))
            return REPLAY_FAILED;
        GAMEFOLDER folder(ORB_GAME_DIR);
        GAMEHARNESS game;
        StartReplay(std::move(replay), file.c_str());
        auto press = [&game](int scan) {
            game.KeyDown(scan);
            game.Pass(double(STEP_SECONDS));
            game.KeyUp(scan);
        };
        game.Run(100);
        press(SCAN_P);
        int64_t held = game.steps;
        for (int pass = 0; pass < 30; ++pass)
            game.Pass(double(STEP_SECONDS));
        if (game.steps != held)
            return 4;
        press(SCAN_P);
        game.Run(50);
        game.KeyDown(SCAN_ESCAPE);
        for (int pass = 0; pass < 5 && game.Pass(double(STEP_SECONDS)); ++pass) {
        }
        if (g_Running || !ReplayPlaying())
            return 5;
        return g_ExitCode;
    });
    EXPECT_EQ(code, 0) << "4: P did not hold the replay; 5: Escape did not end it";
    std::filesystem::remove(file);
}

// A game's replay can be the first thing the player's data folder holds:
// the folders it makes are as private as those the score table makes.
TEST(Replay, TheFoldersMadeForTheFirstReplayArePrivate)
{
    int code = InChildProcess([] {
        namespace fs = std::filesystem;
        GAMEFOLDER folder(ORB_GAME_DIR);
        fs::path home = fs::current_path() / "home", data = home / "data" / "orbiant3d";
        SetHighScoreFolder(data.c_str());
        GAMEHARNESS game;
        AUTOPILOT pilot(game);
        while (g_GameOver)
            pilot.Pass();
        game.Run(60);
        KeepUnfinishedRecording();
        if (!fs::exists(data / "replays") || fs::is_empty(data / "replays"))
            return 1;
        for (const fs::path& made : {home, home / "data", data, data / "replays"})
            if (fs::status(made).permissions() != fs::perms::owner_all)
                return 2;
        return 0;
    });
    EXPECT_EQ(code, 0) << "1: no replay kept; 2: a folder made for it is open to others";
}

} // namespace
