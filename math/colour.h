// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as four floats in 0..1 and their packed A8R8G8B8 form.
#pragma once

#include <cstdint>

struct COLOUR {
    float r = 0, g = 0, b = 0, a = 0;
};

// Each channel times 255, truncated, low 8 bits kept: values outside 0..1
// wrap rather than clamp, which a text pulsing with a sine relies on.
inline uint32_t PackChannel(float value)
{
    return static_cast<uint32_t>(static_cast<int32_t>(value * 255.0f)) & 0xFFu;
}

inline uint32_t PackColour(float r, float g, float b, float a)
{
    return PackChannel(a) << 24 | PackChannel(r) << 16 | PackChannel(g) << 8 | PackChannel(b);
}

inline uint32_t PackColour(COLOUR c) { return PackColour(c.r, c.g, c.b, c.a); }

