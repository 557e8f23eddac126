// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Reads and writes files through POSIX descriptors and works out which folders the game uses.
// Folder lookups prefer an absolute path from the environment, then fall back on the home folder,
// and give an empty string when neither is known. ScreenshotFolder joins the two halves: it reads
// the user-dirs file beside the game's config folder and has PicturesFolderFromUserDirs parse it.
// Failures come back as -1, false or an empty string, and a descriptor returned by OpenRegularFile
// or CreateNewFile is the caller's to close.
int OpenRegularFile(const char* path)
{
    // O_NONBLOCK keeps the open from waiting on a named pipe without a writer, and O_NOCTTY keeps
    // a terminal from becoming the controlling one.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    // Checking the open descriptor rather than the path means the file examined is the one that
    // gets read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads at most size bytes and adds no terminator. -1 means the file could not be opened as a
// regular one; a later read error ends the loop as the end of the file does.
long ReadRegularFile(const char* path, void* buffer, size_t size)
{
    int fd = OpenRegularFile(path);
    if (fd < 0)
        return -1;
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    return static_cast<long>(got);
}

// One write may take only part of the data: if 4 of 10 bytes go out, the next pass offers the
// other 6. After a failure, some bytes may already be written.
bool WriteWholeBuffer(int fd, const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool MakeFolderChain(const std::string& path, unsigned mode)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The topmost folder missing: from there down, the folders are ours and
    // take the mode; those already there keep theirs.
    fs::path top;
    // With only /a present, the path /a/b/c leaves top at /a/b.
    for (fs::path up = path; !up.empty() && !fs::exists(up, error); up = up.parent_path())
        top = up;
    // create_directories also answers false when the folder already exists, so the error code
    // decides.
    if (!fs::create_directories(path, error) && error)
        return false;
    if (!top.empty()) {
        // The mode is set explicitly because folders are created subject to the umask.
        for (fs::path made = path; made != top.parent_path(); made = made.parent_path())
            fs::permissions(made, fs::perms(mode), error);
    }
    return IsFolder(path);
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    // readlink writes no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string program(path, static_cast<size_t>(n));
    size_t slash = program.rfind('/');
    // A program directly under the root keeps its slash, giving "/" rather than an empty string.
    return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

namespace {

constexpr const char* GAME_NAME = "orbiant3d";

bool Absolute(const char* path) { return path && path[0] == '/'; }

// A relative or unset HOME is passed over for the user database's entry.
std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (Absolute(home))
        return home;
    const passwd* user = getpwuid(getuid());
    return user && Absolute(user->pw_dir) ? user->pw_dir : "";
}

// $variable/orbiant3d when the variable holds an absolute path, else
// ~/fallback/orbiant3d.
std::string PlayerFolder(const char* variable, const char* fallback)
{
    const char* base = std::getenv(variable);
    if (Absolute(base))
        return std::string(base) + "/" + GAME_NAME;
    std::string home = HomeFolder();
    return home.empty() ? home : home + "/" + fallback + "/" + GAME_NAME;
}

}  // namespace

std::string PlayerDataFolder() { return PlayerFolder("XDG_DATA_HOME", ".local/share"); }

std::string PlayerConfigFolder() { return PlayerFolder("XDG_CONFIG_HOME", ".config"); }

namespace {

// A value as xdg-user-dirs writes it: in double quotes, a backslash taking
// the character after it as it stands; false when it is not one.
bool UnquoteValue(const std::string& quoted, std::string& value)
{
    if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"')
        return false;
    value.clear();
    for (size_t i = 1; i + 1 < quoted.size(); ++i) {
        // The bound keeps an escape from swallowing the closing quote; a backslash right before
        // that quote stands for itself.
        if (quoted[i] == '\\' && i + 2 < quoted.size())
            ++i;
        else if (quoted[i] == '"')
            return false;
        value += quoted[i];
    }
    return true;
}

// "$HOME" leads a path relative to the home folder; anything else must be
// absolute.
std::string ExpandHome(const std::string& value, const std::string& home)
{
    constexpr std::string_view HOME_VARIABLE = "$HOME";
    if (value.compare(0, HOME_VARIABLE.size(), HOME_VARIABLE) == 0) {
        std::string rest = value.substr(HOME_VARIABLE.size());
        // Rejects names that merely begin with the variable, such as $HOMEWORK/x.
        if (home.empty() || (!rest.empty() && rest[0] != '/'))
            return {};
        return home + rest;
    }
    return value[0] == '/' ? value : std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    // Stops at one character so that the root folder stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

}  // namespace

// The last usable line wins, and malformed ones leave an earlier find in place.
std::string PicturesFolderFromUserDirs(const std::string& text, const std::string& home)
{
    constexpr std::string_view KEY = "XDG_PICTURES_DIR=";
    std::string found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        size_t first = line.find_first_not_of(" \t");
        size_t last = line.find_last_not_of(" \t\r");
        if (first == std::string::npos || line.compare(first, KEY.size(), KEY) != 0)
            continue;
        std::string value;
        // The length cannot go below zero: the key ends in '=', which is not trimmed, so last is
        // never before it.
        if (!UnquoteValue(line.substr(first + KEY.size(), last + 1 - first - KEY.size()), value) || value.empty())
            continue;
        std::string folder = WithoutTrailingSlashes(ExpandHome(value, home));
        // A pictures folder set to the home folder means there is none.
        if (!folder.empty() && folder != WithoutTrailingSlashes(home))
            found = folder;
    }
    return found;
}

std::string ScreenshotFolder()
{
    std::string home = HomeFolder();
    std::string config = PlayerConfigFolder();
    std::string pictures;
    if (!config.empty()) {
        // Dropping the game's own folder turns /home/u/.config/orbiant3d into
        // /home/u/.config/user-dirs.dirs.
        std::string userDirs = config.substr(0, config.rfind('/')) + "/user-dirs.dirs";
        std::string text(16384, '\0');
        long got = ReadRegularFile(userDirs.c_str(), text.data(), text.size());
        // An unreadable file becomes empty text, which leads to the Pictures fallback below.
        text.resize(got > 0 ? size_t(got) : 0);
        pictures = PicturesFolderFromUserDirs(text, home);
    }
    if (pictures.empty() && !home.empty())
        pictures = home + "/Pictures";
    return pictures.empty() ? pictures : pictures + "/" + GAME_NAME;
}

// Tries stem, then stem-2 up to stem-100, and moves on only when the name is taken; another error
// ends the search. path is set only on success.
int CreateNewFile(const std::string& folder, const std::string& stem, const char* extension, std::string& path)
{
    // Names are created relative to this descriptor, so every attempt lands in the same folder
    // even if its path is replaced meanwhile.
    int folderFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0)
        return -1;
    int fd = -1;
    for (int copy = 1; copy <= 100 && fd < 0; ++copy) {
        std::string name = stem + (copy > 1 ? "-" + std::to_string(copy) : std::string()) + extension;
        // O_EXCL never follows a link standing under the name, nor replaces it.
        fd = openat(folderFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            path = folder + "/" + name;
        else if (errno != EEXIST)
            break;
    }
    close(folderFd);
    return fd;
}
