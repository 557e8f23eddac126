// SPDX-License-Identifier: GPL-3.0-or-later
// The player's gamecontrollerdb.txt turns a joystick SDL has no layout for
// into a gamepad; a line SDL cannot read is reported and skipped.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "input/input_fixture.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

class Mappings : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        std::string pattern = (fs::temp_directory_path() / "orbiant-config-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        InputTest::TearDown();
        fs::remove_all(folder);
    }

    // A mapping for the only stick plugged in that puts the pad's A on its
    // button `button`. A device without vendor and product ids matches only
    // a mapping with its CRC.
    static std::string MappingLine(int button, const char* platform = "Linux")
    {
        SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(0);
        char text[33];
        SDL_JoystickGetGUIDString(guid, text, sizeof text);
        char crc[16];
        std::snprintf(crc, sizeof crc, "crc:%04x,", guid.data[2] | guid.data[3] << 8);
        return std::string(text) + ",Player's stick,a:b" + std::to_string(button) + ",b:b0,leftx:a0,lefty:a1," +
               crc + "platform:" + platform + ",";
    }

    static void Write(const fs::path& file, const std::string& text)
    {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    fs::path folder;
};

// A joystick of no known layout: its raw button 5 is the game's button 5
// unless a mapping says otherwise.
constexpr int RAW_BUTTON = 5;

TEST_F(Mappings, FileInTheConfigFolderMakesTheStickAGamepad)
{
    struct CASE {
        const char* what;
        const char* configHome;  // relative to the folder; null: unset
        const char* file;
    };
    const CASE cases[] = {
        {"XDG_CONFIG_HOME", "config", "config/orbiant3d/gamecontrollerdb.txt"},
        {"unset: ~/.config", nullptr, "home/.config/orbiant3d/gamecontrollerdb.txt"},
        {"relative: ignored for ~/.config", "relative", "home/.config/orbiant3d/gamecontrollerdb.txt"},
    };
    int button = 4;  // the stick has buttons 0-7
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
        std::string configHome = c.configHome && std::string(c.configHome) != "relative"
                                     ? (folder / c.configHome).string()
                                     : "relative/config";
        SCOPEDENV config("XDG_CONFIG_HOME", c.configHome ? configHome.c_str() : nullptr);
        SCOPEDENV home("HOME", (folder / "home").c_str());
        // Each case moves A, since SDL keeps a mapping once added.
        ++button;
        Write(folder / c.file, "# my stick\n\n" + MappingLine(button) + "\r\n");
        Start();
        stick.SetButton(button, true);
        Step();
        EXPECT_TRUE(ControllerButtonDown(0, 0)) << "the mapping's A does not fire";
        EXPECT_FALSE(ControllerButtonDown(0, button));
        DestroyInput();
        fs::remove_all(folder);
    }
}

TEST_F(Mappings, BadLinesAreSkippedWithOneLineOnStderrEach)
{
    VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
    SCOPEDENV config("XDG_CONFIG_HOME", folder.c_str());
    Write(folder / "orbiant3d/gamecontrollerdb.txt",
          "this is not a mapping\n" + MappingLine(3, "Windows") + "\n" +
              "030000005e0400008e02000010010000,a name and no mapping\n" + MappingLine(RAW_BUTTON) + "\n");
    testing::internal::CaptureStderr();
    Start();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
    EXPECT_NE(errors.find("line 1"), std::string::npos) << errors;
    EXPECT_NE(errors.find("line 3"), std::string::npos) << errors;
    stick.SetButton(RAW_BUTTON, true);
    Step();
    EXPECT_TRUE(ControllerButtonDown(0, 0)) << "the good line after the bad ones was not taken";
}

// A file of any size costs at most its first megabyte and a dozen lines on
// stderr: a good line past that is never reached.
TEST_F(Mappings, OnlyTheFirstMegabyteIsReadAndTenSkippedLinesAreNamed)
{
    VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
    SCOPEDENV config("XDG_CONFIG_HOME", folder.c_str());
    std::string text;
    int bad = 0;
    while (text.size() < (1u << 20))
        text += "not a mapping " + std::to_string(++bad) + "\n";
    Write(folder / "orbiant3d/gamecontrollerdb.txt", text + MappingLine(RAW_BUTTON) + "\n");
    testing::internal::CaptureStderr();
    Start();
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 12) << errors.substr(0, 2000);
    EXPECT_NE(errors.find("line 10 skipped"), std::string::npos) << errors.substr(0, 2000);
    EXPECT_EQ(errors.find("line 11 skipped"), std::string::npos) << errors.substr(0, 2000);
    // The line the limit cuts is not read either.
    EXPECT_NE(errors.find(std::to_string(bad - 1 - 10) + " more lines skipped"), std::string::npos) << errors;
    stick.SetButton(RAW_BUTTON, true);
    Step();
    EXPECT_TRUE(ControllerButtonDown(0, RAW_BUTTON)) << "a line past the first megabyte was taken";
}

// SIGTERM and SIGINT reach the game as a quit request: the reading stops
// there, and the request stays for the game to end on.
TEST_F(Mappings, AQuitRequestStopsTheReading)
{
    VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
    SCOPEDENV config("XDG_CONFIG_HOME", folder.c_str());
    Write(folder / "orbiant3d/gamecontrollerdb.txt", MappingLine(RAW_BUTTON) + "\n");
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    Start();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1) << "the quit request was lost";
    stick.SetButton(RAW_BUTTON, true);
    Step();
    EXPECT_TRUE(ControllerButtonDown(0, RAW_BUTTON)) << "the file was read after a quit request";
}

TEST_F(Mappings, EnvironmentMappingWinsAndAFifoOrNoFileIsNoMapping)
{
    VIRTUALPAD stick(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 8, 0);
    SCOPEDENV config("XDG_CONFIG_HOME", folder.c_str());
    fs::create_directories(folder / "orbiant3d");
    ASSERT_EQ(mkfifo((folder / "orbiant3d/gamecontrollerdb.txt").c_str(), 0600), 0);
    Start();  // returns: the FIFO is not read
    stick.SetButton(RAW_BUTTON, true);
    Step();
    EXPECT_TRUE(ControllerButtonDown(0, RAW_BUTTON)) << "a plain joystick without a mapping";
    DestroyInput();
    fs::remove(folder / "orbiant3d/gamecontrollerdb.txt");
    Write(folder / "orbiant3d/gamecontrollerdb.txt", MappingLine(2) + "\n");
    SCOPEDENV environment("SDL_GAMECONTROLLERCONFIG", MappingLine(RAW_BUTTON).c_str());
    Start();
    Step();
    EXPECT_TRUE(ControllerButtonDown(0, 0)) << "the file's mapping replaced SDL_GAMECONTROLLERCONFIG's";
}

}  // namespace
