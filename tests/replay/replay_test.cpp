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
#include "game/replay.h"
#include "game/state.h"
#include "math/pcg32.h"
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
};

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
            if (r.randomInput)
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
};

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
        StartReplay(std::move(replay), path.c_str());
        while (game.Pass(p.stepsPerFrame * double(STEP_SECONDS))) {
        }
        if (g_ExitCode == 0 && game.steps != steps) {
            std::fprintf(stderr, "played %lld of %u steps\n", (long long)game.steps, steps);
            return 1;
        }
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
        CASE{"the second game of a run", {"no-such-driver", 17, true, 40}, {{"dummy", 1}}}),
    [](const ::testing::TestParamInfo<CASE>& info) {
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

} // namespace
