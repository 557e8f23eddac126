// SPDX-License-Identifier: GPL-3.0-or-later
// The main display's modes, in the device's format codes.
#include <SDL.h>

#include "platform/gfx.h"

namespace {

// Translates SDL's modes for display 0 into the device's own records. Both queries go through
// ToDisplayMode, and a pixel format without a matching code becomes DISPLAY_FORMAT_UNKNOWN while
// its mode is kept.
uint32_t DisplayFormat(uint32_t sdlFormat)
{
    switch (sdlFormat) {
    case SDL_PIXELFORMAT_ARGB8888: return DISPLAY_FORMAT_A8R8G8B8;
    case SDL_PIXELFORMAT_RGB888: return DISPLAY_FORMAT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB24: return DISPLAY_FORMAT_R8G8B8;
    case SDL_PIXELFORMAT_RGB565: return DISPLAY_FORMAT_R5G6B5;
    default: return DISPLAY_FORMAT_UNKNOWN;
    }
}

DISPLAYMODE ToDisplayMode(const SDL_DisplayMode& mode)
{
    return {mode.w, mode.h, DisplayFormat(mode.format)};
}

}  // namespace

std::vector<DISPLAYMODE> GetDisplayModes()
{
    std::vector<DISPLAYMODE> modes;
    // SDL returns a negative count on failure; the loop then never runs and the list stays empty.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0)
            modes.push_back(ToDisplayMode(mode));
    }
    return modes;
}

DISPLAYMODE GetCurrentDisplayMode()
{
    SDL_DisplayMode mode;
    // On failure the caller gets a 0 x 0 mode of unknown format.
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return {};
    return ToDisplayMode(mode);
}
