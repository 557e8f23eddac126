#include "app/options.h"

#include <cstdio>
#include <cstring>

#ifndef ORB_VERSION
#define ORB_VERSION "unknown"
#endif

namespace {

const char USAGE[] =
    "Usage: orbiant3d [OPTION]\n"
    "Fly a ship under gravity over an alien moon, destroy the enemy stations and\n"
    "save the fuel pods.\n"
    "\n"
    "  --fullscreen  play in a window that covers the desktop (the default)\n"
    "  --windowed    play in a 1024 x 768 window\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n";

}  // namespace

OPTIONSRESULT ParseOptions(int argc, const char* const* argv, OPTIONS& options)
{
    for (int i = 1; i < argc; ++i) {
        const char* option = argv[i];
        if (std::strcmp(option, "--help") == 0) {
            std::fputs(USAGE, stdout);
            return OPTIONSRESULT::EXIT_OK;
        }
        if (std::strcmp(option, "--version") == 0) {
            std::printf("orbiant3d %s\n", ORB_VERSION);
            return OPTIONSRESULT::EXIT_OK;
        }
        if (std::strcmp(option, "--windowed") == 0) {
            options.windowed = true;
            options.windowChosen = true;
        } else if (std::strcmp(option, "--fullscreen") == 0) {
            options.windowed = false;
            options.windowChosen = true;
        } else {
            std::fprintf(stderr, "orbiant3d: unknown option '%s'\n%s", option, USAGE);
            return OPTIONSRESULT::EXIT_USAGE;
        }
    }
    return OPTIONSRESULT::PLAY;
}
