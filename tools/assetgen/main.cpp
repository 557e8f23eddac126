// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the game's asset tree (meshes, textures, sounds) into the folder given,
// or with --icons the desktop icons. The output depends on nothing but this
// program, so every run gives the same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "effects.h"
#include "icons.h"
#include "models.h"
#include "sky.h"
#include "sounds.h"
#include "terrain.h"

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--icons") {
        gen::WriteIcons(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <game folder> | assetgen --icons <icon folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    std::filesystem::create_directories(root);
    gen::WriteTerrain(root);
    gen::WriteModels(root);
    gen::WriteEffects(root);
    gen::WriteSky(root);
    gen::WriteSounds(root);
    return 0;
}
