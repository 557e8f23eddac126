// SPDX-License-Identifier: GPL-3.0-or-later
// The queue of screen texts drawn over each frame, and the one screen font.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx.h"

constexpr int16_t CENTRED = -1;
constexpr int TEXT_QUEUE_SIZE = 100;
constexpr int SCREEN_TEXT_LENGTH = 80;

struct SCREENTEXT {
    int16_t x;
    int16_t y;
    uint32_t colour;  // packed A8R8G8B8
    char text[SCREEN_TEXT_LENGTH];
};

extern SCREENTEXT g_TextQueue[TEXT_QUEUE_SIZE];
extern int16_t g_TextCount;

constexpr int PANEL_QUEUE_SIZE = 4;

struct SCREENPANEL {
    int16_t width;
    int16_t firstRowY;
    int16_t lastRowY;
};

// Queued and emptied with the texts.
extern SCREENPANEL g_PanelQueue[PANEL_QUEUE_SIZE];
extern int16_t g_PanelCount;
// Null when no font exists; the renderer creates and releases it.
extern std::unique_ptr<GFXFONT> g_Font;
