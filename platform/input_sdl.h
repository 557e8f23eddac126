// SPDX-License-Identifier: GPL-3.0-or-later
// The message pump hands every SDL event to the input devices before it
// translates it.
#pragma once

#include <SDL.h>

void HandleInputEvent(const SDL_Event& event);

// Adds the player's own controller mappings to SDL's, once the game-controller
// service runs (platform/input_mappings.cpp).
void LoadPlayerControllerMappings();
