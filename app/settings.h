// SPDX-License-Identifier: GPL-3.0-or-later
// The player's settings and their file, settings.ini in the player's config
// folder: one "key = value" a line. Each subsystem keeps its own knobs; these
// are pushed down to them at start and gathered back when one changes.
#pragma once

#include <string>
#include <vector>

#include "input/input.h"
#include "render/renderer.h"
#include "sound/soundmanager.h"

struct SETTINGS {
    int volume = MAX_VOLUME;
    bool mute = false;
    float mouseSensitivity = 1;
    bool fullscreen = true;
    // The window's size when not full screen.
    int32_t windowWidth = 1024;
    int32_t windowHeight = 768;
    bool widescreen = true;
    bool verticalSync = true;
    bool showFrameRate = false;
    QUALITY quality = QUALITY::AUTO;
    float textScale = 1;
    KEYBINDINGS keys = DEFAULT_KEYS;
    // Lines of keys this build does not know, written back as they stood.
    std::vector<std::string> otherLines;
};

// The file is read only up to this size; a larger one is not a settings file.
constexpr size_t MAX_SETTINGS_BYTES = 64 * 1024;

// The settings a text holds; each bad line, bad value or repeated key is
// described in problems, and the value keeps its default.
SETTINGS ParseSettings(const std::string& text, std::vector<std::string>& problems);
std::string FormatSettings(const SETTINGS& settings);

enum class SETTINGSFILE {
    READ,        // read, perhaps with problems
    MISSING,     // no file yet: the first start
    UNREADABLE,  // something else stands there (a folder, a FIFO, a device, a huge or unreadable file)
};

// Reads the file without ever blocking; problems are named on stderr.
SETTINGSFILE LoadSettings(const std::string& path, SETTINGS& settings);
// Writes the file whole or not at all (a temporary file renamed over it),
// making its folder when missing; false, with the reason on stderr, when it
// cannot.
bool SaveSettings(const std::string& path, const SETTINGS& settings);

// The program's own settings: read at start from the player's config folder,
// written again whenever the player changes one.
void LoadPlayerSettings();
// True when the player has no settings file yet.
bool FirstStart();
const SETTINGS& PlayerSettings();
// Hands each subsystem its knobs.
void ApplyPlayerSettings();
