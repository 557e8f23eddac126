#include "scene/sprite.h"

#include "render/renderer.h"

// Drawing arrives with the drawn scene classes; sizes and colours are kept.

int g_SpriteCount = 0;

C3DSPRITE::C3DSPRITE()
{
    AppendName("C3DSPRITE");
    flags |= OBJ_BLENDED;
    material.diffuse = {1, 1, 1, 1};
    material.emissive = {1, 1, 1, 1};
    ++g_SpriteCount;
}

C3DSPRITE::~C3DSPRITE() { --g_SpriteCount; }
void C3DSPRITE::Draw() {}

void C3DSPRITE::SyncFromBody()
{
    if (body) {
        const dReal* p = dBodyGetPosition(body);
        position = {float(p[0]), float(p[1]), float(p[2])};
    }
}

void C3DSPRITE::SetSize(float size, const char* textureName)
{
    radius = size;
    scale = {size, size, size};
    spriteSize = size;
    texture = g_Renderer ? g_Renderer->LoadTexture(textureName) : nullptr;
}

void C3DSPRITE::SetColour(float r, float g, float b, float a) { material.emissive = {r, g, b, a}; }
void C3DSPRITE::Billboard(VECTOR, QUATERNION) {}

C3DPLANE::C3DPLANE() { AppendName("C3DPLANE"); }
void C3DPLANE::Billboard(VECTOR, QUATERNION) {}
void C3DPLANE::SetPlaneSize(float size, const char* textureName) { SetSize(size, textureName); }
