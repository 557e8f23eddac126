/*
 * Collects formatted texts in a fixed global queue and draws them together with one shared font.
 * DrawText formats a string into the next free slot; DrawTexts later measures each entry, places
 * it and draws it. DrawTexts leaves g_TextCount as it is, so a second call repeats the same texts
 * until the count is reset.
 */
#include "render/text.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "math/colour.h"
#include "render/renderer.h"

SCREENTEXT g_TextQueue[TEXT_QUEUE_SIZE];
int16_t g_TextCount = 0;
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
    // A face that cannot be made keeps the font there was.
    std::unique_ptr<GFXFONT> font = device ? device->CreateFont(face, width, height, FontWeight(weightClass)) : nullptr;
    if (font)
        g_Font = std::move(font);
    fontWidth = int16_t(width);
    fontHeight = int16_t(height);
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

void CRENDERER::DrawTexts()
{
    if (g_TextCount <= 0 || !g_Font)
        return;
    g_Font->Begin();
    int count = std::min<int>(g_TextCount, TEXT_QUEUE_SIZE);
    for (int i = 0; i < count; ++i) {
        const SCREENTEXT& entry = g_TextQueue[i];
        int32_t width = 0, height = 0;
        g_Font->Measure(entry.text, width, height);
        // Centring needs the measured size: on a screen 800 wide, a text 100 wide starts at 400 -
        // 50 = 350. As CENTRED is -1, that value cannot serve as a real coordinate.
        int32_t x = entry.x == CENTRED ? screenWidth / 2 - width / 2 : entry.x;
        int32_t y = entry.y == CENTRED ? screenHeight / 2 - height / 2 : entry.y;
        g_Font->Draw(entry.text, x, y, x + width, y + height, entry.colour);
    }
    g_Font->End();
}
