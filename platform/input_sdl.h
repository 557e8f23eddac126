// The message pump hands every SDL event to the input devices before it
// translates it.
#pragma once

#include <SDL.h>

void HandleInputEvent(const SDL_Event& event);
