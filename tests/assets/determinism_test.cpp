// SPDX-License-Identifier: GPL-3.0-or-later
// The generator writes the same bytes on every run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs the asset generator twice into separate temporary folders and compares the results byte for
// byte, with each other and with the built game folder. ReadTree maps each file's path below its
// root to its contents, so trees in different places can be compared by name.
std::map<std::string, std::string> ReadTree(const fs::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::string name = fs::relative(entry.path(), root).string();
        // The build's stamp, the game binary and the high-score file are not assets.
        if (name == ".assets-stamp" || name == "orbiant3d" || name == "hiscore.dat") {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[name] = bytes.str();
    }
    return files;
}

fs::path Generate(const char* label)
{
    char pattern[] = "/tmp/orbiant-assets-XXXXXX";
    const char* dir = mkdtemp(pattern);
    EXPECT_NE(dir, nullptr);
    fs::path out = fs::path(dir) / label;
    fs::path tool = fs::path(ORB_GAME_DIR).parent_path() / "tools" / "assetgen" / "assetgen";
    // The quotes keep a path with spaces as one argument to the shell.
    std::string command = "'" + tool.string() + "' '" + out.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
}

TEST(Generator, TwoRunsGiveTheSameBytesAsTheBuild)
{
    fs::path first = Generate("first"), second = Generate("second");
    auto a = ReadTree(first), b = ReadTree(second), built = ReadTree(ORB_GAME_DIR);
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        // The count comes first because operator[] would add an empty entry for a missing name.
        // Equal sizes and every name found mean that both runs made the same set of files.
        EXPECT_TRUE(b.count(name) && b[name] == bytes) << name << " differs between runs";
        EXPECT_TRUE(built.count(name) && built[name] == bytes) << name << " differs from the built game folder";
    }
    // Generate returns a folder inside the one mkdtemp made, so the parent is what has to be
    // removed.
    fs::remove_all(first.parent_path());
    fs::remove_all(second.parent_path());
}

} // namespace
