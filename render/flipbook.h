// SPDX-License-Identifier: GPL-3.0-or-later
// The asset manifest of the effect textures that are flipbooks: each is an
// atlas of frames in one image, FLIPBOOK_SIDE across and down, the first
// frame top left and then row by row. The asset generator draws them from
// this list and the renderer cuts them by it.
#pragma once

#include <strings.h>

constexpr int FLIPBOOK_SIDE = 4;

struct FLIPBOOK {
    const char* texture;
    int frames;
    // A flame licks upward: turned only a little, never on its side.
    bool upright;
};

constexpr FLIPBOOK FLIPBOOKS[] = {
    {"tga/effects/candle.tga", 16, true},
    {"tga/effects/new2.tga", 16, false},
    {"tga/effects/shadow1.tga", 16, false},
};

// A flipbook's frame count; 1 for any other texture.
inline int FlipbookFrames(const char* texture)
{
    for (const FLIPBOOK& book : FLIPBOOKS)
        if (texture && strcasecmp(book.texture, texture) == 0)
            return book.frames;
    return 1;
}

inline bool FlipbookIsUpright(const char* texture)
{
    for (const FLIPBOOK& book : FLIPBOOKS)
        if (texture && strcasecmp(book.texture, texture) == 0)
            return book.upright;
    return false;
}

constexpr bool EveryFlipbookFillsItsAtlas()
{
    for (const FLIPBOOK& book : FLIPBOOKS)
        if (book.frames != FLIPBOOK_SIDE * FLIPBOOK_SIDE)
            return false;
    return true;
}
static_assert(EveryFlipbookFillsItsAtlas());
