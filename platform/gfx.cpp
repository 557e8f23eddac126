// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gfx.h"

#include <atomic>

#include "platform/gl/gfx_gl.h"

namespace {
// Keeps the driver-independent side of the graphics layer: revision numbers, buffer storage and
// the choice of device. CreateGfxDevice reads the factory pointer at each call, so
// SetGfxDeviceFactory affects only devices made afterwards.
GFXDEVICEFACTORY g_DeviceFactory = nullptr;
// Atomic: the start-up reader may make a mesh while the window opens.
std::atomic<uint64_t> g_LastRevision = 0;
}  // namespace

// fetch_add returns the old value, so the first revision is 1; relaxed order is enough because
// only uniqueness matters.
uint64_t NextRevision() { return g_LastRevision.fetch_add(1, std::memory_order_relaxed) + 1; }

uint32_t GFXIMAGE::Pixel(int32_t x, int32_t y) const
{
    // Unchecked, so x and y must lie inside the image; at width 10, pixel (3, 2) starts at byte (2
    // * 10 + 3) * 4 = 92.
    const uint8_t* p = &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
}

uint32_t VertexStride(VERTEXFORMAT format)
{
    return format == FORMAT_POSITION_NORMAL_UV ? sizeof(VERTEX_NORMAL_UV) : sizeof(VERTEX_UV);
}

// Members initialise in declaration order, so stride is ready when data is sized: 4 VERTEX_UV
// vertices take 80 bytes.
GFXVERTEXBUFFER::GFXVERTEXBUFFER(VERTEXFORMAT format, uint32_t count)
    : format(format), count(count), stride(VertexStride(format)), data(size_t(count) * stride)
{
}

GFXINDEXBUFFER::GFXINDEXBUFFER(uint32_t count) : count(count), data(count) {}

void AppendQuality(std::vector<uint8_t>& bytes, const GFXQUALITY& quality)
{
    AppendBytes(bytes, quality.samples);
    AppendBytes(bytes, quality.anisotropicFiltering);
    AppendBytes(bytes, quality.softEdges);
    AppendBytes(bytes, quality.nearestMipLevel);
    AppendBytes(bytes, quality.sceneAtBackBufferSize);
}

GFXDEVICE::GFXDEVICE(int32_t backBufferWidth, int32_t backBufferHeight)
    : backBufferWidth(backBufferWidth), backBufferHeight(backBufferHeight)
{
}

std::unique_ptr<TEXTURE> GFXDEVICE::CreateTextureFromFile(const char* path, int32_t cells)
{
    GFXIMAGE image;
    if (!LoadImageFile(path, image))
        return nullptr;
    image.cells = cells;
    return CreateTexture(image);
}

std::unique_ptr<GFXDEVICE> CreateGfxDevice(WINDOW* window, int32_t width, int32_t height)
{
    if (g_DeviceFactory)
        return g_DeviceFactory(window, width, height);
    return CreateGlDevice(window, width, height);
}

void SetGfxDeviceFactory(GFXDEVICEFACTORY factory) { g_DeviceFactory = factory; }
