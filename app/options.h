// SPDX-License-Identifier: GPL-3.0-or-later
// The command line: a handful of options that choose how the window opens
// and whether a recorded game is played back.
#pragma once

struct OPTIONS {
    bool windowed = false;  // a 1024 x 768 window instead of the desktop-sized one
    bool windowChosen = false;  // --windowed or --fullscreen given: the settings do not choose
    const char* replay = nullptr;  // a recorded game to play back
};

// What the program does after reading its command line.
enum class OPTIONSRESULT { PLAY, EXIT_OK, EXIT_USAGE };

// Reads argv into options; --help and --version print on stdout, an unknown
// option prints the usage on stderr. The last of --windowed and --fullscreen
// wins.
OPTIONSRESULT ParseOptions(int argc, const char* const* argv, OPTIONS& options);
