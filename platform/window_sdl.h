// Access to the SDL window behind a WINDOW, for the other platform parts.
#pragma once

#include <SDL.h>

#include "platform/window.h"

SDL_Window* SdlWindow(WINDOW* window);
