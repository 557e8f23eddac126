// SPDX-License-Identifier: GPL-3.0-or-later
// The command line and where the player's data folder is.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "app/gamefolder.h"
#include "app/options.h"
#include "platform/files.h"
#include "support/harness.h"

namespace {

// Runs the command-line parser and the lookup of the player's folders against tables of cases.
// Parse catches stdout and stderr around one ParseOptions call and copies what the tests need into
// a Parsed, so they compare plain values once the argument array is gone. The folder test sets the
// environment through SCOPEDENV objects that live for one turn of its loop, and both lookups run
// inside that turn.
struct Parsed {
    OPTIONSRESULT result;
    bool windowed;
    std::string out, err;
    std::string replay;
};

Parsed Parse(std::vector<const char*> args)
{
    // The program name takes index 0, as in a real argv, so a case lists only what follows it:
    // {"--help"} reaches the parser as two entries. No null entry ends this array, so the parser
    // has to go by the count.
    args.insert(args.begin(), "orbiant3d");
    OPTIONS options;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    OPTIONSRESULT result = ParseOptions(int(args.size()), args.data(), options);
    std::string out = testing::internal::GetCapturedStdout(), err = testing::internal::GetCapturedStderr();
    // A std::string must not be built from a null pointer, so a replay that was not named becomes
    // "". The tests expect that same "" when no replay was given.
    return {result, options.windowed, out, err, options.replay ? options.replay : ""};
}

TEST(Options, AReplayIsNamedWithTheOptionOrByItsFileAlone)
{
    struct Case {
        std::vector<const char*> args;
        const char* replay;
    };
    const Case cases[] = {
        {{"--replay", "game"}, "game"},
        {{"--replay=a b.orbreplay"}, "a b.orbreplay"},
        {{"--windowed", "/tmp/x.orbreplay"}, "/tmp/x.orbreplay"},
        {{"--windowed"}, ""},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, OPTIONSRESULT::PLAY) << c.replay;
        EXPECT_EQ(p.replay, c.replay);
    }
}

TEST(Options, EachOptionDoesItsOneThing)
{
    struct Case {
        std::vector<const char*> args;
        OPTIONSRESULT result;
        bool windowed;
        const char* onStdout;  // a piece of what is printed there, or ""
        const char* onStderr;
    };
    const Case cases[] = {
        {{}, OPTIONSRESULT::PLAY, false, "", ""},
        {{"--fullscreen"}, OPTIONSRESULT::PLAY, false, "", ""},
        {{"--windowed"}, OPTIONSRESULT::PLAY, true, "", ""},
        {{"--windowed", "--fullscreen"}, OPTIONSRESULT::PLAY, false, "", ""},
        {{"--fullscreen", "--windowed"}, OPTIONSRESULT::PLAY, true, "", ""},
        {{"--help"}, OPTIONSRESULT::EXIT_OK, false, "Usage: orbiant3d", ""},
        {{"--version"}, OPTIONSRESULT::EXIT_OK, false, "orbiant3d 1.", ""},
        {{"--bogus"}, OPTIONSRESULT::EXIT_USAGE, false, "", "unknown option '--bogus'\nUsage: orbiant3d"},
        {{"--windowed", "-w"}, OPTIONSRESULT::EXIT_USAGE, true, "", "unknown option '-w'"},
        {{"play"}, OPTIONSRESULT::EXIT_USAGE, false, "", "Usage: orbiant3d"},
        {{"--replay"}, OPTIONSRESULT::EXIT_USAGE, false, "", "option '--replay' needs a file"},
        {{"--replay="}, OPTIONSRESULT::EXIT_USAGE, false, "", "unknown option '--replay='"},
        {{".orbreplay"}, OPTIONSRESULT::EXIT_USAGE, false, "", "Usage: orbiant3d"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        SCOPED_TRACE(line);
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.result, c.result);
        // The windowed column counts only for a start that goes on to play; in the other rows it
        // is not compared.
        if (c.result == OPTIONSRESULT::PLAY) {
            EXPECT_EQ(p.windowed, c.windowed);
        }
        // An empty column demands an empty stream. The search below cannot check that alone, since
        // find("") returns 0 on any text and stray output would pass.
        EXPECT_EQ(p.out.empty(), *c.onStdout == 0) << p.out;
        EXPECT_NE(p.out.find(c.onStdout), std::string::npos) << p.out;
        EXPECT_EQ(p.err.empty(), *c.onStderr == 0) << p.err;
        EXPECT_NE(p.err.find(c.onStderr), std::string::npos) << p.err;
    }
}

TEST(PlayerFolders, TheXdgVariableWhenAbsoluteElseTheHomeFoldersShare)
{
    struct Case {
        std::optional<std::string> base, home;
        std::string data, config;
    };
    // Without an absolute HOME, the user database names the home folder.
    const std::string user = getpwuid(getuid())->pw_dir;
    const Case cases[] = {
        {"/base/me", "/home/me", "/base/me/orbiant3d", "/base/me/orbiant3d"},
        {std::nullopt, std::nullopt, user + "/.local/share/orbiant3d", user + "/.config/orbiant3d"},
        {"", "relative/home", user + "/.local/share/orbiant3d", user + "/.config/orbiant3d"},
        {std::nullopt, "/home/me", "/home/me/.local/share/orbiant3d", "/home/me/.config/orbiant3d"},
        {"", "/home/me", "/home/me/.local/share/orbiant3d", "/home/me/.config/orbiant3d"},
        {"relative/base", "/home/me", "/home/me/.local/share/orbiant3d", "/home/me/.config/orbiant3d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.value_or("(unset)"));
        // An unset variable is kept apart from an empty one: nullopt becomes a null pointer, ""
        // stays a string, and the table has rows for both.
        const char* base = c.base ? c.base->c_str() : nullptr;
        // Both variables take the same base, so the absolute row expects one path twice, while the
        // rows that fall back to the home folder differ by .local/share against .config.
        SCOPEDENV data("XDG_DATA_HOME", base), config("XDG_CONFIG_HOME", base);
        SCOPEDENV home("HOME", c.home ? c.home->c_str() : nullptr);
        EXPECT_EQ(PlayerDataFolder(), c.data);
        EXPECT_EQ(PlayerConfigFolder(), c.config);
    }
}

}  // namespace
