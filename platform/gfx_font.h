// SPDX-License-Identifier: GPL-3.0-or-later
// Screen fonts rasterised once into a glyph atlas, for the devices to draw
// texts from. Internal to the platform layer.
#pragma once

#include <cstdint>
#include <vector>

constexpr int FIRST_GLYPH = 32;
constexpr int LAST_GLYPH = 126;
constexpr int GLYPH_COUNT = LAST_GLYPH - FIRST_GLYPH + 1;

// One glyph: its cell in the atlas (the full line height and the outline's
// margin around it, so the cell's top is `margin` above the line's top) and
// where that cell sits relative to the pen, in device pixels.
struct GLYPH {
    int32_t atlasX = 0;
    int32_t atlasY = 0;
    int32_t width = 0;
    int32_t offsetX = 0;
    int32_t advance = 0;
};

struct GLYPHATLAS {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> coverage;  // one byte a pixel, rows top first
    // The coverage grown by `margin` pixels on every side: the dark outline
    // that keeps a text readable on any ground.
    std::vector<uint8_t> outline;
    int32_t margin = 0;
    int32_t lineHeight = 0;
    GLYPH glyphs[GLYPH_COUNT];

    // Characters outside the atlas are drawn as '?'.
    const GLYPH& Glyph(char c) const;
    int32_t TextWidth(const char* text) const;
};

// Resolves the face through fontconfig and rasterises the printable ASCII
// characters at `height` device pixels of line height, in the face's own
// proportions, at the weight given (400 regular, 700 bold), each with an
// outline `margin` pixels wide. False when no font file can be found or
// opened.
bool RasteriseFont(const char* face, int32_t height, int32_t weight, int32_t margin, GLYPHATLAS& atlas);
