#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenRegularFile(const char* path)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    return fd;
}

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
    for (fs::path up = path; !up.empty() && !fs::exists(up, error); up = up.parent_path())
        top = up;
    if (!fs::create_directories(path, error) && error)
        return false;
    if (!top.empty()) {
        for (fs::path made = path; made != top.parent_path(); made = made.parent_path())
            fs::permissions(made, fs::perms(mode), error);
    }
    return IsFolder(path);
}

std::string ProgramFolder()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    std::string program(path, static_cast<size_t>(n));
    size_t slash = program.rfind('/');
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
