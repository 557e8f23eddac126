// SPDX-License-Identifier: GPL-3.0-or-later
// The player's controller mappings: a gamecontrollerdb.txt in the game's
// configuration folder, for a pad SDL does not know, on top of SDL's own
// list and SDL_GAMECONTROLLERCONFIG.
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/input_sdl.h"

namespace {

constexpr const char* MAPPINGS_FILE = "gamecontrollerdb.txt";
// The community's whole list is half of this; SDL takes each line in time
// that grows with the lines before it, so a larger file would stall the start.
constexpr size_t READ_LIMIT = 1 << 20;
// A file of bad lines names the first few; the rest are counted.
constexpr int SKIPS_NAMED = 10;
// Lines between two looks for a quit request (SIGTERM, SIGINT, a closed
// session): often enough to end at once.
constexpr int LINES_PER_QUIT_LOOK = 64;

// The shared database lists every platform; those of the others are no
// fault of the line.
bool ForThisPlatform(const std::string& line)
{
    size_t at = line.find("platform:");
    return at == std::string::npos || line.compare(at, 14, "platform:Linux") == 0;
}

std::string Trimmed(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = line.find_first_not_of(" \t");
    return start == std::string::npos ? "" : line.substr(start);
}

bool IsMapping(const std::string& line) { return !line.empty() && line[0] != '#'; }

// Calls take(number, line) for each trimmed line, numbered from 1, until it
// answers false.
template <typename TAKE> void ForEachLine(const std::string& text, TAKE take)
{
    int number = 0;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (!take(++number, Trimmed(text.substr(start, end - start))))
            return;
        start = end + 1;
    }
}

// The file's first READ_LIMIT bytes, without the line the limit cuts; false
// when there is no such file to read.
bool ReadMappingsText(const std::string& path, std::string& text)
{
    text.resize(READ_LIMIT + 1);
    long got = ReadRegularFile(path.c_str(), text.data(), text.size());
    if (got < 0)
        return false;
    text.resize(static_cast<size_t>(got));
    if (text.size() > READ_LIMIT) {
        text.resize(text.rfind('\n', READ_LIMIT - 1) + 1);
        std::fprintf(stderr, "orbiant3d: %s: only its first %zu bytes are read\n", path.c_str(), READ_LIMIT);
    }
    return true;
}

void AddMappingLine(const std::string& path, int number, const std::string& line, int& skipped)
{
    SDL_ClearError();
    if (SDL_GameControllerAddMapping(line.c_str()) >= 0)
        return;
    if (++skipped <= SKIPS_NAMED) {
        const char* why = SDL_GetError();
        std::fprintf(stderr, "orbiant3d: %s line %d skipped: %s\n", path.c_str(), number,
                     why[0] ? why : "not a controller mapping");
    }
}

// False when there is no such file to read.
bool AddMappingsFile(const std::string& path)
{
    std::string text;
    if (!ReadMappingsText(path, text))
        return false;
    int skipped = 0;
    ForEachLine(text, [&](int number, const std::string& line) {
        if ((number - 1) % LINES_PER_QUIT_LOOK == 0 && SDL_QuitRequested())
            return false;
        if (IsMapping(line) && ForThisPlatform(line))
            AddMappingLine(path, number, line, skipped);
        return true;
    });
    if (skipped > SKIPS_NAMED)
        std::fprintf(stderr, "orbiant3d: %s: %d more lines skipped\n", path.c_str(), skipped - SKIPS_NAMED);
    return true;
}

// SDL read the variable before our file: read again, it wins, as a setting
// made for one run should.
void ReapplyEnvironmentMappings()
{
    const char* mappings = SDL_getenv("SDL_GAMECONTROLLERCONFIG");
    if (!mappings)
        return;
    ForEachLine(mappings, [](int, const std::string& line) {
        if (IsMapping(line))
            SDL_GameControllerAddMapping(line.c_str());
        return true;
    });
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
