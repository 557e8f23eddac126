// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/gamefolder.h"

#include <unistd.h>

#include <cstdio>

#include "game/highscores.h"
#include "platform/files.h"

#ifndef ORB_DATA_FROM_PROGRAM
// Joined to the program's folder: /usr/bin leads to /usr/bin/../share/games/orbiant3d.
#define ORB_DATA_FROM_PROGRAM "../share/games/orbiant3d"
#endif

namespace {

bool EnterFolder(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

bool MissingData(const char* looked, const char* installed)
{
    std::fprintf(stderr, "orbiant3d: the game data is missing: no x/, tga/ or snd/ folder in %s%s%s\n", looked,
                 installed ? " nor in " : "", installed ? installed : "");
    return false;
}

}  // namespace

bool HoldsGameData(const std::string& folder)
{
    return IsFolder(folder + "/x") || IsFolder(folder + "/tga") || IsFolder(folder + "/snd");
}

bool EnterGameFolder()
{
    std::string program = ProgramFolder();
    std::string data = program + "/" ORB_DATA_FROM_PROGRAM;
    bool installed = false;
    if (program.empty()) {
        // Nowhere else to look: only the folder it was started from.
        if (!HoldsGameData("."))
            return MissingData(".", nullptr);
    } else if (HoldsGameData(program)) {
        EnterFolder(program);
    } else if (HoldsGameData(data) && EnterFolder(data)) {
        installed = true;
    } else {
        return MissingData(program.c_str(), data.c_str());
    }
    // An installed folder is shared by every player, even one who may write it.
    if (installed || access(".", W_OK) != 0)
        SetHighScoreFolder(PlayerDataFolder().c_str());
    return true;
}
