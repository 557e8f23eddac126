// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/options.h"

#include <cstdio>
#include <cstring>

#ifndef ORB_VERSION
// Reads the command line once from left to right, storing window and replay choices in OPTIONS
// until the arguments run out or one ends the program. Help, version and errors return at once, so
// later arguments are not looked at. Choices already stored stay in place, and a later replay file
// replaces an earlier one.
#define ORB_VERSION "unknown"
#endif

namespace {

// Goes out through fputs or as a %s argument, so a percent sign in the text would print as it is.
const char USAGE[] =
    "Usage: orbiant3d [OPTION]... [FILE.orbreplay]\n"
    "Fly a ship under gravity over an alien moon, destroy the enemy stations and\n"
    "save the fuel pods.\n"
    "\n"
    "  --fullscreen  play in a window that covers the desktop (the default)\n"
    "  --windowed    play in a 1024 x 768 window\n"
    "  --replay FILE play back a recorded game (.orbreplay, also taken without the\n"
    "                option); P pauses, the Right arrow runs fast while held,\n"
    "                Escape ends; exit code 3 when it cannot be played\n"
    "  --help        show this help and exit\n"
    "  --version     show the version and exit\n";

// A file handed over by the desktop, which names no option.
bool IsReplayName(const char* argument)
{
    // The name must be longer than the ten-character suffix: "a.orbreplay" passes and a bare
    // ".orbreplay" does not. This also keeps the suffix comparison from starting before the
    // string.
    size_t length = std::strlen(argument), suffix = std::strlen(".orbreplay");
    return argument[0] != '-' && length > suffix && std::strcmp(argument + length - suffix, ".orbreplay") == 0;
}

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
        } else if (std::strcmp(option, "--replay") == 0 && i + 1 < argc) {
            // Takes the next argument whatever it looks like and steps past it. The pointer refers
            // into argv, which must outlive options.
            options.replay = argv[++i];
        } else if (std::strncmp(option, "--replay=", 9) == 0 && option[9]) {
            // The prefix is nine characters long, so the name starts at index 9. An empty name
            // falls through to the unknown-option error.
            options.replay = option + 9;
        } else if (IsReplayName(option)) {
            options.replay = option;
        } else if (std::strcmp(option, "--replay") == 0) {
            // Reached only when --replay is the last argument, since the earlier branch handles it
            // whenever another follows.
            std::fprintf(stderr, "orbiant3d: option '--replay' needs a file\n%s", USAGE);
            return OPTIONSRESULT::EXIT_USAGE;
        } else {
            std::fprintf(stderr, "orbiant3d: unknown option '%s'\n%s", option, USAGE);
            return OPTIONSRESULT::EXIT_USAGE;
        }
    }
    return OPTIONSRESULT::PLAY;
}
