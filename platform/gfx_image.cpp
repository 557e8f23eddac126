// Image files through SDL_image, always as 32-bit RGBA in memory.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/gfx.h"

namespace {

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

bool SaveImagePng(const GFXIMAGE& image, const char* path)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()), image.width, image.height, 32,
                                           image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return false;
    bool saved = IMG_SavePNG(surface, path) == 0;
    SDL_FreeSurface(surface);
    return saved;
}
