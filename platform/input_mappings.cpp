// The player's controller mappings: a gamecontrollerdb.txt in the game's
// configuration folder, for a pad SDL does not know, on top of SDL's own
// list and SDL_GAMECONTROLLERCONFIG.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/input_sdl.h"

namespace {

constexpr const char* MAPPINGS_FILE = "gamecontrollerdb.txt";

// Only a regular file is read, opened without blocking: a FIFO of that name
// would otherwise hang the start.
FILE* OpenRegularFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, "r");
    if (!file)
        close(fd);
    return file;
}

// The shared database lists every platform; those of the others are no
// fault of the line.
bool ForThisPlatform(const std::string& line)
{
    size_t at = line.find("platform:");
    return at == std::string::npos || line.compare(at, 14, "platform:Linux") == 0;
}

std::string Trimmed(const char* text)
{
    std::string line = text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? "" : line.substr(start);
}

void AddMappingLine(const std::string& path, int number, const std::string& line)
{
    if (line.empty() || line[0] == '#' || !ForThisPlatform(line))
        return;
    SDL_ClearError();
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0)
        return;
    const char* why = SDL_GetError();
    std::fprintf(stderr, "orbiant3d: %s line %d skipped: %s\n", path.c_str(), number,
                 why[0] ? why : "not a controller mapping");
}

// False when there is no such file to read.
bool AddMappingsFile(const std::string& path)
{
    FILE* file = OpenRegularFile(path);
    if (!file)
        return false;
    char* text = nullptr;
    size_t capacity = 0;
    int number = 0;
    while (getline(&text, &capacity, file) >= 0)
        AddMappingLine(path, ++number, Trimmed(text));
    std::free(text);
    std::fclose(file);
    return true;
}

// SDL read the variable before our file: read again, it wins, as a setting
// made for one run should.
void ReapplyEnvironmentMappings()
{
    const char* mappings = SDL_getenv("SDL_GAMECONTROLLERCONFIG");
    if (!mappings)
        return;
    std::string all = mappings;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        std::string line = Trimmed(all.substr(start, end - start).c_str());
        if (!line.empty() && line[0] != '#')
            SDL_GameControllerAddMapping(line.c_str());
        start = end + 1;
    }
}

}  // namespace

void LoadPlayerControllerMappings()
{
    std::string folder = PlayerConfigFolder();
    if (folder.empty())
        return;
    if (AddMappingsFile(folder + "/" + MAPPINGS_FILE))
        ReapplyEnvironmentMappings();
}
