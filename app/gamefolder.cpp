#include "app/gamefolder.h"

#include <unistd.h>

#include "game/highscores.h"
#include "platform/files.h"

#ifndef ORB_DATA_FROM_PROGRAM
#define ORB_DATA_FROM_PROGRAM "../share/games/orbiant3d"
#endif

namespace {

bool EnterFolder(const std::string& folder) { return !folder.empty() && chdir(folder.c_str()) == 0; }

}  // namespace

bool HoldsGameData(const std::string& folder)
{
    return IsFolder(folder + "/x") || IsFolder(folder + "/tga") || IsFolder(folder + "/snd");
}

void EnterGameFolder()
{
    std::string program = ProgramFolder();
    bool installed = false;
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
