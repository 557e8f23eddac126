#include "render/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "math/colour.h"
#include "render/renderer.h"

SCREENTEXT g_TextQueue[TEXT_QUEUE_SIZE];
int16_t g_TextCount = 0;

void CRENDERER::DrawText(int16_t x, int16_t y, float r, float g, float b, float a, const char* format, ...)
{
    if (g_TextCount >= TEXT_QUEUE_SIZE)
        return;
    char formatted[256];
    va_list arguments;
    va_start(arguments, format);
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
