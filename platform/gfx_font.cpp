// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts: fontconfig finds the file, SDL_ttf rasterises the glyphs.
#include "platform/gfx_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <strings.h>

namespace {

constexpr int32_t ATLAS_WIDTH = 512;
constexpr int32_t GLYPH_PADDING = 1;

struct FONTFILE {
    char path[1024] = "";
    int index = 0;
    bool embolden = false;
};

// The game asks for its face by a short name; fontconfig knows the family
// by its full one, and maps it to a metric-compatible face where the
// original is not installed.
const char* FamilyName(const char* face)
{
    if (strcasecmp(face, "comic") == 0)
        return "Comic Sans MS";
    return face;
}

bool FindFontFile(const char* face, int32_t weight, FONTFILE& file)
{
    if (!FcInit())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(FamilyName(face)));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (found) {
        std::snprintf(file.path, sizeof file.path, "%s", reinterpret_cast<const char*>(path));
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcBool embolden = FcFalse;
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        file.embolden = embolden == FcTrue;
    }
    FcPatternDestroy(match);
    return found;
}

struct TTFCLOSE {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
using TTFFONT = std::unique_ptr<TTF_Font, TTFCLOSE>;

struct SURFACEFREE {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SURFACE = std::unique_ptr<SDL_Surface, SURFACEFREE>;

// A point size is the em height; the game gives the line height, so the
// size is corrected once by how far the first guess misses.
void FitHeight(TTF_Font* font, int32_t height)
{
    int measured = TTF_FontHeight(font);
    if (measured > 0 && measured != height)
        TTF_SetFontSizeDPI(font, std::max(1, int(std::lround(double(height) * height / measured))), 72, 72);
}

void CopyCoverage(SDL_Surface* surface, GLYPHATLAS& atlas, int32_t x, int32_t y)
{
    if (SDL_LockSurface(surface) != 0)
        return;
    const SDL_PixelFormat* format = surface->format;
    for (int row = 0; row < surface->h && y + row < atlas.height; ++row) {
        const uint32_t* source =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + row * surface->pitch);
        uint8_t* target = &atlas.coverage[size_t(y + row) * size_t(atlas.width) + size_t(x)];
        for (int column = 0; column < surface->w && x + column < atlas.width; ++column)
            target[column] = uint8_t((source[column] & format->Amask) >> format->Ashift);
    }
    SDL_UnlockSurface(surface);
}

// The coverage grown by the margin: each pixel takes the strongest
// coverage within `margin` pixels across and down.
void GrowOutline(GLYPHATLAS& atlas)
{
    const int32_t w = atlas.width, h = atlas.height, m = atlas.margin;
    std::vector<uint8_t> across(atlas.coverage.size(), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t most = 0;
            for (int32_t dx = std::max(0, x - m); dx <= std::min(w - 1, x + m); ++dx)
                most = std::max(most, atlas.coverage[size_t(y) * size_t(w) + size_t(dx)]);
            across[size_t(y) * size_t(w) + size_t(x)] = most;
        }
    atlas.outline.assign(atlas.coverage.size(), 0);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t most = 0;
            for (int32_t dy = std::max(0, y - m); dy <= std::min(h - 1, y + m); ++dy)
                most = std::max(most, across[size_t(dy) * size_t(w) + size_t(x)]);
            atlas.outline[size_t(y) * size_t(w) + size_t(x)] = most;
        }
}

// Rows of glyph cells, left to right, as many rows as they need; each cell
// keeps the outline's margin clear around its glyph.
void PackGlyphs(TTF_Font* font, GLYPHATLAS& atlas)
{
    SURFACE cells[GLYPH_COUNT];
    const int32_t margin = atlas.margin;
    int32_t cellHeight = 1;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        cells[i].reset(TTF_RenderGlyph32_Blended(font, Uint32(FIRST_GLYPH + i), SDL_Color{255, 255, 255, 255}));
        if (cells[i])
            cellHeight = std::max(cellHeight, cells[i]->h + 2 * margin);
    }
    int32_t x = 0, y = 0;
    for (int i = 0; i < GLYPH_COUNT; ++i) {
        int32_t width = cells[i] ? std::min(cells[i]->w + 2 * margin, ATLAS_WIDTH) : 0;
        if (x + width > ATLAS_WIDTH) {
            x = 0;
            y += cellHeight + GLYPH_PADDING;
        }
        GLYPH& glyph = atlas.glyphs[i];
        int minX = 0;
        TTF_GlyphMetrics32(font, Uint32(FIRST_GLYPH + i), &minX, nullptr, nullptr, nullptr, &glyph.advance);
        // SDL_ttf starts a rendered glyph at its left bearing when that is
        // negative, so the pen sits that far into the cell.
        glyph.offsetX = std::min(0, minX) - margin;
        glyph.atlasX = x;
        glyph.atlasY = y;
        glyph.width = width;
        x += width + GLYPH_PADDING;
    }
    atlas.width = ATLAS_WIDTH;
    atlas.height = y + cellHeight;
    atlas.lineHeight = TTF_FontHeight(font);
    atlas.coverage.assign(size_t(atlas.width) * size_t(atlas.height), 0);
    for (int i = 0; i < GLYPH_COUNT; ++i)
        if (cells[i])
            CopyCoverage(cells[i].get(), atlas, atlas.glyphs[i].atlasX + margin, atlas.glyphs[i].atlasY + margin);
    GrowOutline(atlas);
}

}  // namespace

const GLYPH& GLYPHATLAS::Glyph(char c) const
{
    int code = static_cast<unsigned char>(c);
    if (code < FIRST_GLYPH || code > LAST_GLYPH)
        code = '?';
    return glyphs[code - FIRST_GLYPH];
}

int32_t GLYPHATLAS::TextWidth(const char* text) const
{
    int32_t width = 0;
    for (const char* c = text; *c; ++c)
        width += Glyph(*c).advance;
    return width;
}

bool RasteriseFont(const char* face, int32_t height, int32_t weight, int32_t margin, GLYPHATLAS& atlas)
{
    FONTFILE file;
    if (height <= 0 || margin < 0 || !FindFontFile(face, weight, file))
        return false;
    atlas.margin = margin;
    if (TTF_Init() != 0)
        return false;
    bool made = false;
    if (TTFFONT font{TTF_OpenFontIndexDPI(file.path, height, file.index, 72, 72)}) {
        FitHeight(font.get(), height);
        if (file.embolden)
            TTF_SetFontStyle(font.get(), TTF_STYLE_BOLD);
        PackGlyphs(font.get(), atlas);
        made = true;
    }
    TTF_Quit();
    return made;
}
