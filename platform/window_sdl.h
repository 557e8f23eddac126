// SPDX-License-Identifier: GPL-3.0-or-later
// Access to the SDL window behind a WINDOW, for the other platform parts.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/window.h"

SDL_Window* SdlWindow(WINDOW* window);

// The X server a DISPLAY text names, as the X library reaches it:
// "[protocol/][host]:number[.screen]" without the screen, a local server
// (no host, "unix", the unix protocol) by its number alone, so ":110",
// "unix:110" and ":0110.0" are one server. A text it cannot read comes back
// as it is.
std::string X11ServerName(const std::string& display);
