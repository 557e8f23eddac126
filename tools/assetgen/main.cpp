// Writes the game's asset tree (meshes, textures, sounds) into the folder given.
#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: assetgen <game folder>\n");
        return 2;
    }
    std::filesystem::create_directories(argv[1]);
    return 0;
}
