/*
 * Picks the working directory that relative data paths resolve against, then decides whether the
 * score table must move to the player's own folder.
 */
#include "app/gamefolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

#include "game/highscores.h"
#include "platform/files.h"

#ifndef ORB_DATA_FROM_PROGRAM
// Joined to the program's folder: /usr/bin leads to /usr/bin/../share/games/orbiant3d.
#define ORB_DATA_FROM_PROGRAM "../share/games/orbiant3d"
#endif

namespace {

constexpr const char* GAME_NAME = "orbiant3d";

bool EnterFolder(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

bool Absolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (Absolute(home))
        return home;
    // Without an absolute HOME, the user database supplies the folder; if that fails too, the
    // result is empty.
    const passwd* user = getpwuid(getuid());
    return user && Absolute(user->pw_dir) ? user->pw_dir : "";
}

}  // namespace

bool HoldsGameData(const std::string& folder)
{
    return IsFolder(folder + "/x") || IsFolder(folder + "/tga") || IsFolder(folder + "/snd");
}

std::string PlayerDataFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as it would depend on the working directory.
    if (Absolute(data))
        return std::string(data) + "/" + GAME_NAME;
    std::string home = HomeFolder();
    return home.empty() ? home : home + "/.local/share/" + GAME_NAME;
}

void EnterGameFolder()
{
    std::string program = ProgramFolder();
    bool installed = false;
    // An empty program folder makes EnterFolder fail, which leaves the working directory as it
    // was.
    if (program.empty() || HoldsGameData(program)) {
        EnterFolder(program);
    } else {
        std::string data = program + "/" ORB_DATA_FROM_PROGRAM;
        installed = HoldsGameData(data) && EnterFolder(data);
    }
    // An installed folder is shared by every player, even one who may write it.
    if (installed || access(".", W_OK) != 0)
        SetHighScoreFolder(PlayerDataFolder().c_str());
}
