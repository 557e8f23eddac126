// The queue of screen texts drawn over each frame.
#pragma once

#include <cstdint>

constexpr int16_t CENTRED = -1;

extern int16_t g_TextCount;
