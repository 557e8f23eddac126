/*
 * Small wrappers over POSIX file calls that keep no state between calls and report failure through
 * what they return. The read and write loops carry on after short or interrupted calls.
 */
#include "platform/files.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

long ReadRegularFile(const char* path, void* buffer, size_t size)
{
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    // Checking the open descriptor rather than the path means the file judged is the one read.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return -1;
    }
    size_t got = 0;
    while (got < size) {
        ssize_t n = read(fd, static_cast<char*>(buffer) + got, size - got);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file and a read error both stop here, and the bytes got so far are returned.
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
    // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b" once find gives npos.
    for (size_t end = path.find('/', 1); ; end = path.find('/', end + 1)) {
        std::string part = path.substr(0, end);
        if (!part.empty() && mkdir(part.c_str(), mode) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos)
            break;
    }
    // EEXIST also comes back for a plain file, so the finished path is checked.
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
    // "/bin/game" gives "/bin"; "/game" keeps its slash and gives "/".
    return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
