// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: what it holds survives a write and a read, and nothing
// that can stand in its place blocks, crashes or loses the player's file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/settings.h"

namespace {

namespace fs = std::filesystem;

// Saves, loads and spoils a settings file in a temporary folder, and checks the result code, the
// message on stderr and the values that come out. A test either puts raw text in place with Write
// or lets SaveSettings make the file, then reads it through Load, which returns the result and
// hands back the message. Each load starts from a fresh SETTINGS, so a value the file does not set
// shows its default.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orb-settings-XXXXXX";
        // mkdtemp fills in the X's in place, which is why the pattern is an array and not a
        // pointer to a literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        path = folder + "/orbiant3d/settings.ini";
    }
    void TearDown() override
    {
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }

    void Write(const std::string& text)
    {
        fs::create_directories(folder + "/orbiant3d");
        // The stream is a temporary that is flushed and closed at the end of this statement, so a
        // load right after it sees the whole text.
        std::ofstream(path, std::ios::binary) << text;
    }

    // Loads with stderr caught.
    SETTINGSFILE Load(SETTINGS& settings, std::string& said)
    {
        // GoogleTest allows one capture of stderr at a time, so a caller must not have its own
        // capture open around Load.
        testing::internal::CaptureStderr();
        SETTINGSFILE result = LoadSettings(path, settings);
        said = testing::internal::GetCapturedStderr();
        return result;
    }

    std::string folder, path;
};

TEST_F(SettingsFile, EveryValueSurvivesAWriteAndARead)
{
    SETTINGS written;
    // A value equal to its default would hide a lost line. The default volume is MAX_VOLUME and
    // the default sensitivity 1.0, so 3 and 2.5 can only come from the file.
    written.volume = 3;
    written.mute = true;
    written.mouseSensitivity = 2.5f;
    written.fullscreen = false;
    written.windowWidth = 1600;
    written.windowHeight = 900;
    written.widescreen = false;
    written.verticalSync = false;
    written.showFrameRate = true;
    written.quality = QUALITY::MEDIUM;
    written.textScale = 1.5f;
    written.keys.scan[KEY_FIRE] = 30;    // A
    written.keys.scan[KEY_THRUST] = 80;  // Down
    written.otherLines = {"future_knob = 7", "# a note of the player's"};
    // Nothing has made the orbiant3d folder yet, so the save has to create it as well as the file.
    ASSERT_TRUE(SaveSettings(path, written));

    SETTINGS read;
    std::string said;
    ASSERT_EQ(Load(read, said), SETTINGSFILE::READ);
    // The unknown key and the note in otherLines must load without a message too.
    EXPECT_EQ(said, "");
    // One text comparison covers each field the formatter writes. A field it left out would be
    // missing from both sides and still match, so a few are also compared directly below.
    EXPECT_EQ(FormatSettings(read), FormatSettings(written));
    EXPECT_EQ(read.keys.scan[KEY_FIRE], 30);
    EXPECT_EQ(read.quality, QUALITY::MEDIUM);
    EXPECT_EQ(read.windowWidth, 1600);
    EXPECT_EQ(read.windowHeight, 900);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder + "/orbiant3d"), fs::directory_iterator()), 1);
}

TEST_F(SettingsFile, NoFileIsTheFirstStartWithTheDefaults)
{
    SETTINGS settings;
    std::string said;
    // Here even the folder that would hold the file is missing. That is a normal start and stays
    // silent, unlike UNREADABLE, which must say that the defaults are used.
    EXPECT_EQ(Load(settings, said), SETTINGSFILE::MISSING);
    EXPECT_EQ(said, "");
}

// Each bad line or value is named once and leaves the default; the rest of
// the file still counts.
TEST_F(SettingsFile, BadLinesAndValuesAreNamedAndTheirDefaultsUsed)
{
    struct Case {
        const char* line;
        const char* said;  // a piece of the one message
    };
    // Some rows are malformed and others are well formed but out of range, such as 320x200. The
    // nan row matters because nan compares false with both limits, so a test for "below the least
    // or above the most" would let it through.
    const Case cases[] = {
        {"volume = 11", "no value for volume"},
        {"window_size = 1280", "no value for window_size"},
        {"window_size = 1280x720x2", "no value for window_size"},
        {"window_size = 320x200", "no value for window_size"},
        {"window_size = 99999x720", "no value for window_size"},
        {"volume = -1", "no value for volume"},
        {"volume = 5.5", "no value for volume"},
        {"mouse_sensitivity = 0", "no value for mouse_sensitivity"},
        {"mouse_sensitivity = nan", "no value for mouse_sensitivity"},
        {"text_size = 3", "no value for text_size"},
        {"graphics_quality = ultra", "no value for graphics_quality"},
        {"mute = maybe", "no value for mute"},
        {"key_fire = Escape", "no value for key_fire"},
        {"key_fire = NoSuchKey", "no value for key_fire"},
        {"just some words", "is not \"key = value\""},
        {"vol\x01ume = \xff\xfe", "is not \"key = value\""},
    };
    for (const Case& c : cases) {
        Write(std::string(c.line) + "\nshow_frame_rate = on\n");
        SETTINGS settings;
        std::string said;
        ASSERT_EQ(Load(settings, said), SETTINGSFILE::READ) << c.line;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.line << " said: " << said;
        // The first newline must be the last character, which means exactly one line. On empty
        // text both sides equal npos and would match, so it is the check above that catches
        // silence.
        EXPECT_EQ(said.find('\n'), said.size() - 1) << "more than one message for " << c.line;
        EXPECT_EQ(settings.volume, MAX_VOLUME) << c.line;
        EXPECT_EQ(settings.mouseSensitivity, 1.0f) << c.line;
        EXPECT_EQ(settings.keys.scan[KEY_FIRE], DEFAULT_KEYS.scan[KEY_FIRE]) << c.line;
        EXPECT_TRUE(settings.showFrameRate) << "the good line after " << c.line;
    }
}

TEST_F(SettingsFile, ARepeatedKeyKeepsTheFirstAndAnUnknownKeyIsKeptAsItStands)
{
    Write("volume = 2\nvolume = 9\n  later_option=with  spaces \r\nvolume\t=\t8\n");
    SETTINGS settings;
    std::string said;
    Load(settings, said);
    EXPECT_EQ(settings.volume, 2);
    EXPECT_NE(said.find("line 2"), std::string::npos) << said;
    EXPECT_NE(said.find("line 4"), std::string::npos) << said;
    ASSERT_TRUE(SaveSettings(path, settings));
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The spaces before and inside the unknown line must come back as they were; only the carriage
    // return is dropped.
    EXPECT_NE(text.find("\n  later_option=with  spaces \n"), std::string::npos) << text;
}

// What stands under the name: nothing blocks or crashes, the defaults are
// used, and a file that could not be read is never written over.
TEST_F(SettingsFile, WhatCannotBeASettingsFileGivesTheDefaultsAndIsLeftAlone)
{
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    // Each row defeats a simple reader in its own way: a folder opens but cannot be read, a FIFO
    // waits for a writer, /dev/zero never ends, and the last file is valid but far too long.
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directories(p); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"/dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
        {"10 MB",
         [](const std::string& p) {
             std::ofstream out(p, std::ios::binary);
             std::string line = "volume = 3\n";
             // The shift binds before the comparison, so the limit is 10,485,760 bytes. Each line
             // is a good "volume = 3", so a reader that accepted any of it would show 3 and not
             // the default.
             for (size_t written = 0; written < 10u << 20; written += line.size())
                 out << line;
         }},
    };
    for (const Case& c : cases) {
        // This removes what the case before made. A symbolic link goes by itself and its target is
        // left alone.
        fs::remove_all(folder + "/orbiant3d");
        fs::create_directories(folder + "/orbiant3d");
        c.make(path);
        SETTINGS settings;
        std::string said;
        EXPECT_EQ(Load(settings, said), SETTINGSFILE::UNREADABLE) << c.what;
        EXPECT_NE(said.find("the default settings are used"), std::string::npos) << c.what;
        EXPECT_EQ(settings.volume, MAX_VOLUME) << c.what;
    }
}

TEST_F(SettingsFile, AFolderThatCannotBeWrittenRefusesTheWriteAndKeepsTheOldFile)
{
    // A file where the folder should be.
    std::ofstream(folder + "/orbiant3d") << "not a folder";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings(path, SETTINGS{}));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    // The plain file has to go first, or Write could not create a folder of that name.
    fs::remove(folder + "/orbiant3d");

    Write("volume = 4\n");
    fs::permissions(folder + "/orbiant3d", fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes permission checks whatever the mode bits say, so the save would succeed and the
    // refusal could not be tested.
    if (access((folder + "/orbiant3d").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running as a user every folder is writable to";
    SETTINGS settings;
    settings.volume = 7;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveSettings(path, settings));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
    SETTINGS read;
    std::string said;
    Load(read, said);
    // The file held 4 and the refused save 7, so the number shows which of them is on disk.
    EXPECT_EQ(read.volume, 4);
}

}  // namespace
