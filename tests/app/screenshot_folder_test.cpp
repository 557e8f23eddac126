// SPDX-License-Identifier: GPL-3.0-or-later
// Where screenshots go, read safely from user-dirs.dirs, and files made
// there that never replace another nor follow a link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;

// Checks how the screenshot folder is chosen and how new files are made in a folder. The first
// test hands text straight to the user-dirs parser and touches no disk. The others use the
// Screenshots fixture, whose temporary root stands in for the home folder and also holds the
// config folder, so nothing of the player's own is read or written.
TEST(ScreenshotFolder, UserDirsLineTakesOnlyHomeOrAnAbsolutePath)
{
    struct CASE {
        const char* text;
        const char* folder;
    };
    // An empty folder means that no line could be used. The last good line wins, so Bilder then
    // Fotos gives Fotos, but a broken line after a good one does not cancel it: Pictures then junk
    // stays Pictures.
    const CASE cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/me/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/media/photos/\"  \r\n", "/media/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\nXDG_PICTURES_DIR=\"$HOME/Fotos\"\n", "/home/me/Fotos"},
        {"XDG_PICTURES_DIR=\"$HOME/My \\\"Shots\\\"\"", "/home/me/My \"Shots\""},
        // Nothing else is expanded or run, and a broken line is passed over.
        {"XDG_PICTURES_DIR=\"$(rm -rf ~)/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"${HOME}/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOMEPAGE/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"$USER/x\"\n", ""},
        {"XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/a\"b\"\n", ""},
        {"XDG_PICTURES_DIR=\"\"\n", ""},
        // Set to the home folder, the pictures folder is switched off.
        {"XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"XDG_PICTURES_DIR=\"/home/me\"\n", ""},
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\nXDG_PICTURES_DIR=\"junk\n", "/home/me/Pictures"},
        {"", ""},
        {"\x7f\x01\xff\xfe binary", ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PicturesFolderFromUserDirs(c.text, "/home/me"), c.folder);
    }
    // With an empty home, plain replacement would turn $HOME/Pictures into /Pictures at the root
    // of the file system, so the answer must be empty.
    EXPECT_EQ(PicturesFolderFromUserDirs("XDG_PICTURES_DIR=\"$HOME/Pictures\"", ""), "") << "no home folder known";
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "orbiant-shots-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable buffer, and
        // root can be set only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        fs::create_directories(root / "config");
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(Screenshots, FolderFromUserDirsBesideTheConfigFolderElsePictures)
{
    struct CASE {
        const char* userDirs;  // null: no file
        std::string folder;
    };
    const CASE cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Shots\"\n", root.string() + "/Shots/orbiant3d"},
        {nullptr, root.string() + "/Pictures/orbiant3d"},
        {"XDG_PICTURES_DIR=\"`reboot`\"\n", root.string() + "/Pictures/orbiant3d"},
    };
    SCOPEDENV home("HOME", root.c_str()), config("XDG_CONFIG_HOME", (root / "config").c_str());
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.userDirs ? c.userDirs : "(no file)");
        // Each case starts without the file, or the null row would read what the row before it
        // left. Removing a file that is not there, as on the first turn, is no error.
        fs::remove(root / "config/user-dirs.dirs");
        if (c.userDirs)
            std::ofstream(root / "config/user-dirs.dirs") << c.userDirs;
        EXPECT_EQ(ScreenshotFolder(), c.folder);
    }
    // A FIFO under the name cannot stall the game.
    fs::remove(root / "config/user-dirs.dirs");
    // A plain open of a FIFO for reading waits until a writer comes, and none does here, so a
    // reader that did this would hang the test.
    ASSERT_EQ(mkfifo((root / "config/user-dirs.dirs").c_str(), 0600), 0);
    EXPECT_EQ(ScreenshotFolder(), root.string() + "/Pictures/orbiant3d");
}

TEST_F(Screenshots, NewFilesNeverReplaceAnotherNorFollowALink)
{
    fs::path folder = root / "shots";
    fs::create_directory(folder);
    std::ofstream(folder / "shot.png") << "earlier";
    // The link's target does not exist. A check that follows links would take the name for free,
    // and a create through it would make the victim file.
    fs::create_symlink(root / "victim", folder / "shot-2.png");
    std::string path;
    // A file holds shot.png and a link holds shot-2.png, so the first free name is shot-3.png. The
    // descriptor returned is the caller's to close.
    int fd = CreateNewFile(folder.string(), "shot", ".png", path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(path, (folder / "shot-3.png").string());
    EXPECT_FALSE(fs::exists(root / "victim")) << "written through the link";
    std::ifstream earlier(folder / "shot.png");
    std::string kept;
    earlier >> kept;
    EXPECT_EQ(kept, "earlier");

    // A folder that is a link, or none at all, gets no file.
    fs::create_directory_symlink(folder, root / "linked");
    // The link leads to the same folder that just took a file, so the refusal comes from the link
    // and not from missing access.
    EXPECT_EQ(CreateNewFile((root / "linked").string(), "shot", ".png", path), -1);
    EXPECT_EQ(CreateNewFile((root / "missing").string(), "shot", ".png", path), -1);
}

}  // namespace
