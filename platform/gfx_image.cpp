// SPDX-License-Identifier: GPL-3.0-or-later
// Image files through SDL_image, always as 32-bit RGBA in memory.
#include <SDL.h>
#include <SDL_image.h>

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/files.h"
#include "platform/gfx.h"

namespace {

// Larger than any texture the game draws; the decoder allocates what the
// header claims before it reads a pixel, so a damaged header is refused
// first.
constexpr int MAX_TEXTURE_SIDE = 4096;

bool IsTgaName(const char* path)
{
    size_t length = std::strlen(path);
    return length >= 4 && strcasecmp(path + length - 4, ".tga") == 0;
}

// TGA has no signature to tell it by, only its name: its 18-byte header
// holds the width and height as little-endian 16-bit values at 12 and 14.
bool TgaSizeAcceptable(const char* path)
{
    uint8_t header[18];
    if (ReadRegularFile(path, header, sizeof header) != long(sizeof header))
        return false;
    int width = header[12] | header[13] << 8, height = header[14] | header[15] << 8;
    return width <= MAX_TEXTURE_SIDE && height <= MAX_TEXTURE_SIDE;
}

void CopyRows(SDL_Surface* surface, GFXIMAGE& image)
{
    image.width = surface->w;
    image.height = surface->h;
    size_t rowBytes = size_t(surface->w) * 4;
    image.pixels.resize(rowBytes * size_t(surface->h));
    const uint8_t* source = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(&image.pixels[rowBytes * size_t(y)], source + size_t(y) * size_t(surface->pitch), rowBytes);
}

}  // namespace

bool LoadImageFile(const char* path, GFXIMAGE& image)
{
    if (IsTgaName(path) && !TgaSizeAcceptable(path))
        return false;
    SDL_Surface* loaded = IMG_Load(path);
    if (!loaded)
        return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return false;
    bool locked = SDL_LockSurface(rgba) == 0;
    if (locked) {
        CopyRows(rgba, image);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return locked;
}

namespace {

// The image as a surface over its own pixels; null when empty.
SDL_Surface* ImageSurface(const GFXIMAGE& image)
{
    if (image.width <= 0 || image.height <= 0)
        return nullptr;
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
}

}  // namespace

bool SaveImagePng(const GFXIMAGE& image, const char* path)
{
    SDL_Surface* surface = ImageSurface(image);
    if (!surface)
        return false;
    bool saved = IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return saved;
}

bool WriteImagePng(const GFXIMAGE& image, int fd)
{
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        return false;
    }
    SDL_Surface* surface = ImageSurface(image);
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_FALSE);
    bool saved = surface && stream && IMG_SavePNG_RW(surface, stream, 0) == 0;
    if (stream)
        SDL_RWclose(stream);
    SDL_FreeSurface(surface);
    // What the stream still buffers is written here, where a full disk shows.
    return fclose(file) == 0 && saved;
}
