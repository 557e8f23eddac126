// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL 3.3 core device, drawing on the SDL window.
#pragma once

#include "platform/gfx.h"

// The window's framebuffer (double buffered, 24-bit depth, 8-bit stencil)
// is chosen when the window is made, so this runs before it.
void PrepareGlWindow();
// Mesa's driver leaves allocations behind when it is unloaded at display
// close, which the leak checker of a sanitized build then cannot attribute
// to it, failing a clean exit. Call once a GL context exists: the loaded
// drivers stay mapped until the process ends, as they would be anyway.
void KeepGlDriverLoaded();

struct GLDEVICEOPTIONS {
    // Depth 0..1 through glClipControl where the driver has it; without it
    // the vertex shader remaps the depth (tests force that path).
    bool useClipControl = true;
    // Camera-facing sprites drawn in runs by the sprite program, each quad
    // cut to its texture's visible part; off, each goes through the general
    // program as drawn (tests compare the two).
    bool batchSprites = true;
};

// Null when the window or the size is missing or no OpenGL 3.3 core context
// can be made.
std::unique_ptr<GFXDEVICE> CreateGlDevice(WINDOW* window, int32_t width, int32_t height,
                                          const GLDEVICEOPTIONS& options = {});
