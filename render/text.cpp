// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/text.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "math/colour.h"
#include "platform/window.h"
#include "render/renderer.h"

SCREENTEXT g_TextQueue[TEXT_QUEUE_SIZE];
int16_t g_TextCount = 0;
SCREENPANEL g_PanelQueue[PANEL_QUEUE_SIZE];
int16_t g_PanelCount = 0;
std::unique_ptr<GFXFONT> g_Font;

int32_t FontWeight(int32_t weightClass)
{
    if (weightClass == 0)
        return 300;
    if (weightClass == 1)
        return 400;
    return 700;
}

void CRENDERER::CreateFont(const char* face, int32_t width, int32_t height, int32_t weightClass)
{
    fontFace = face ? face : "";
    fontWeightClass = weightClass;
    fontWidth = int16_t(width);
    fontHeight = int16_t(height);
    ScaleFont();
}

void CRENDERER::ScaleFont()
{
    if (!device || fontFace.empty())
        return;
    // Made at the size drawn, so larger texts are as sharp as the rest. A
    // face that cannot be made keeps the font there was.
    float scale = TextScale();
    std::unique_ptr<GFXFONT> font =
        device->CreateFont(fontFace.c_str(), int32_t(std::lround(fontWidth * scale)),
                           int32_t(std::lround(fontHeight * scale)), FontWeight(fontWeightClass));
    if (font)
        g_Font = std::move(font);
}

void CRENDERER::ReleaseFont() { g_Font.reset(); }

void CRENDERER::DrawText(int16_t x, int16_t y, float r, float g, float b, float a, const char* format, ...)
{
    // A full queue drops further texts silently; the entries already queued stay.
    if (g_TextCount >= TEXT_QUEUE_SIZE)
        return;
    char formatted[256];
    va_list arguments;
    va_start(arguments, format);
    // Formatting stops at 255 characters, and the copy below keeps at most 79 of them.
    std::vsnprintf(formatted, sizeof formatted, format, arguments);
    va_end(arguments);
    SCREENTEXT& entry = g_TextQueue[g_TextCount];
    // Texts longer than an entry holds are cut, always terminated.
    size_t length = std::min(std::strlen(formatted), sizeof entry.text - 1);
    std::memcpy(entry.text, formatted, length);
    entry.text[length] = 0;
    entry.x = x;
    entry.y = y;
    entry.colour = PackColour(r, g, b, a);
    ++g_TextCount;
}

// A text placed in the right half ends where it would end at the designed
// size, so larger texts stay on the screen.
int32_t CRENDERER::TextLeft(int16_t x, int32_t width) const
{
    if (x == CENTRED)
        return screenWidth / 2 - width / 2;
    if (x < screenWidth / 2)
        return x;
    return x + int32_t(std::lround(width / TextScale())) - width;
}

// Larger texts spread from the screen's top and bottom edges, so the HUD's
// rows stay apart; between those bands the rows draw together a little, in
// step, so a text that scrolls across moves without a jump.
int32_t CRENDERER::TextTop(int16_t y, int32_t height) const
{
    constexpr float TOP_BAND = 60, BOTTOM_BAND = 30;
    if (y == CENTRED)
        return screenHeight / 2 - height / 2;
    const float scale = TextScale(), h = float(screenHeight);
    if (y <= TOP_BAND)
        return int32_t(std::lround(y * scale));
    if (y >= h - BOTTOM_BAND)
        return int32_t(std::lround(h - (h - y) * scale));
    float along = (y - TOP_BAND) / (h - TOP_BAND - BOTTOM_BAND);
    return int32_t(std::lround(TOP_BAND * scale + along * (h - BOTTOM_BAND * scale - TOP_BAND * scale)));
}

void CRENDERER::DrawPanel(int16_t width, int16_t firstRowY, int16_t lastRowY)
{
    if (g_PanelCount < PANEL_QUEUE_SIZE)
        g_PanelQueue[g_PanelCount++] = {width, firstRowY, lastRowY};
}

void CRENDERER::TextRow(int16_t y, float& top, float& height) const
{
    top = float(TextTop(y, 0));
    height = float(fontHeight) * TextScale();
}

namespace {

// Dark enough for white and yellow text over the white ship, light enough
// that the paused scene still shows through.
constexpr uint32_t PANEL_COLOUR = 0xB8000000;
// Around the rows, as a share of a row's height.
constexpr float PANEL_MARGIN = 0.8f;

}  // namespace

void CRENDERER::DrawPanels()
{
    if (g_PanelCount <= 0 || !device)
        return;
    if (!panelTexture) {
        GFXIMAGE white;
        white.width = white.height = 1;
        white.pixels = {0xFF, 0xFF, 0xFF, 0xFF};
        panelTexture = device->CreateTexture(white);
        panelSprite = device->CreateSprite();
    }
    if (!panelTexture || !panelSprite)
        return;
    const float row = float(fontHeight) * TextScale(), margin = row * PANEL_MARGIN;
    panelSprite->Begin();
    for (int i = 0; i < std::min<int>(g_PanelCount, PANEL_QUEUE_SIZE); ++i) {
        const SCREENPANEL& panel = g_PanelQueue[i];
        float top = float(TextTop(panel.firstRowY, 0)) - margin;
        float bottom = float(TextTop(panel.lastRowY, 0)) + row + margin;
        float width = std::min(float(panel.width), float(screenWidth));
        VECTOR corner{float(screenWidth) / 2 - width / 2, top, 0};
        MATRIX placed = MatrixTransformation({width, bottom - top, 1}, QUATERNION{}, corner);
        panelSprite->Draw(panelTexture.get(), placed, PANEL_COLOUR);
    }
    panelSprite->End();
}

void CRENDERER::DrawTexts()
{
    DrawPanels();
    if (g_TextCount <= 0 || !g_Font)
        return;
    g_Font->Begin();
    int count = std::min<int>(g_TextCount, TEXT_QUEUE_SIZE);
    for (int i = 0; i < count; ++i) {
        const SCREENTEXT& entry = g_TextQueue[i];
        int32_t width = 0, height = 0;
        g_Font->Measure(entry.text, width, height);
        int32_t x = TextLeft(entry.x, width), y = TextTop(entry.y, height);
        g_Font->Draw(entry.text, x, y, x + width, y + height, entry.colour);
    }
    g_Font->End();
}

void CRENDERER::DrawScreenshotNotice()
{
    if (!screenshotNotice || !g_Font || PerformanceCounter() >= screenshotNoticeEnd)
        return;
    int32_t width = 0, height = 0;
    g_Font->Measure(screenshotNotice, width, height);
    int32_t x = TextLeft(CENTRED, width), y = TextTop(int16_t(screenHeight - 100), height);
    g_Font->Begin();
    g_Font->Draw(screenshotNotice, x, y, x + width, y + height, 0xFFFFFFFF);
    g_Font->End();
}
