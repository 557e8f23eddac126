// SPDX-License-Identifier: GPL-3.0-or-later
// The texture cache: each file loaded once, found again whatever the case
// of its name.
#include <strings.h>

#include <cctype>
#include <cstring>

#include "platform/program.h"
#include "render/flipbook.h"
#include "render/renderer.h"

namespace {

// Keeps textures by name and binds them to the device's stages. LoadTexture asks FindTexture first
// and turns to the device only on a miss, then stores the result under an upper-cased name that
// fits the entry whole. The cache owns the textures; callers hold bare pointers, which die when
// ReleaseTextures empties it.
void CopyUpperCase(char (&target)[TEXTURE_NAME_LENGTH], const char* name)
{
    size_t i = 0;
    for (; name[i] && i < TEXTURE_NAME_LENGTH - 1; ++i)
        target[i] = char(std::toupper(static_cast<unsigned char>(name[i])));
    target[i] = 0;
}

}  // namespace

TEXTURE* CRENDERER::FindTexture(const char* name)
{
    if (!name)
        return nullptr;
    for (TextureEntry& entry : textures)
        if (strcasecmp(entry.name, name) == 0)
            return entry.texture.get();
    return nullptr;
}

TEXTURE* CRENDERER::LoadTexture(const char* name)
{
    if (!name)
        return nullptr;
    if (TEXTURE* cached = FindTexture(name))
        return cached;
    // A longer name could not be stored whole, so it would never be found
    // again and the file would load anew on every request.
    if (std::strlen(name) >= TEXTURE_NAME_LENGTH) {
        Log("LoadTexture(%s): name too long", name);
        return nullptr;
    }
    const int32_t cells = FlipbookFrames(name) > 1 ? FLIPBOOK_SIDE : 1;
    std::unique_ptr<TEXTURE> texture = device ? device->CreateTextureFromFile(name, cells) : nullptr;
    // A missing device ends here too. Failures are not cached, so the next request for the name
    // tries the file again.
    if (!texture) {
        Log("LoadTexture(%s): file not found", name);
        return nullptr;
    }
    TextureEntry& entry = textures.emplace_back();
    CopyUpperCase(entry.name, name);
    entry.texture = std::move(texture);
    return entry.texture.get();
}

// Null gives -1 and leaves width and height as they were, so check the result before using them.
int32_t CRENDERER::GetTextureSize(TEXTURE* texture, int32_t& width, int32_t& height)
{
    if (!texture)
        return -1;
    width = texture->width;
    height = texture->height;
    return 0;
}

void CRENDERER::ReleaseTextures()
{
    // The sky may point into this cache; left set, DrawSky would read a destroyed texture.
    sky = nullptr;
    textures.clear();
}

void CRENDERER::SetTextureStage(int32_t stage, TEXTURE* texture)
{
    if (!device)
        return;
    if (stage == 0) {
        Device()->SetTextureStageState(0, STAGE_COLOROP, STAGEOP_MODULATE);
        Device()->SetTextureStageState(0, STAGE_COLORARG1, STAGEARG_TEXTURE);
        Device()->SetTextureStageState(0, STAGE_COLORARG2, STAGEARG_CURRENT);
        Device()->SetTextureStageState(0, STAGE_ALPHAOP, STAGEOP_SELECTARG1);
        Device()->SetTextureStageState(0, STAGE_ALPHAARG1, STAGEARG_TEXTURE);
    }
    // Ends the chain after this stage, so bind stages in rising order: a call for stage 0 after
    // one for stage 1 switches stage 1 off again.
    Device()->SetTextureStageState(stage + 1, STAGE_COLOROP, STAGEOP_DISABLE);
    Device()->SetTextureStageState(stage + 1, STAGE_ALPHAOP, STAGEOP_DISABLE);
    Device()->SetTexture(stage, texture);
}
