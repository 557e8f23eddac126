// The queue of screen texts drawn over each frame.
#pragma once

#include <cstdint>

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
