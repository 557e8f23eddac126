// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/sprite2d.h"

#include "math/colour.h"
#include "render/renderer.h"

// Places and draws images in screen space. A sprite is in g_2DSprites for its whole life, but in
// g_2DDrawList only between Show and Hide. The position, rotation and scale setters just store
// values; PrepareDraw turns them into the transform that Draw hands to the drawer, so it has to
// run after a change and before Draw.
OBJLIST<CGAMEOBJECT> g_2DSprites;
OBJLIST<CGAMEOBJECT> g_2DDrawList;

C2DSPRITE::C2DSPRITE()
{
    AppendName("C2DSPRITE");
    g_2DSprites.push_back(this);
}

C2DSPRITE::~C2DSPRITE()
{
    g_2DDrawList.remove(this);
    g_2DSprites.remove(this);
}

void C2DSPRITE::Hide()
{
    if (!(flags & OBJ_VISIBLE))
        return;
    g_2DDrawList.remove(this);
    flags &= ~OBJ_VISIBLE;
}

void C2DSPRITE::Show()
{
    // The flag stands for membership in the draw list; without this test a second Show would enter
    // the sprite twice.
    if (flags & OBJ_VISIBLE)
        return;
    g_2DDrawList.push_back(this);
    flags |= OBJ_VISIBLE;
}

void C2DSPRITE::PrepareDraw()
{
    QUATERNION q = QuaternionRotationYawPitchRoll(angles.y * DEG_TO_RAD, angles.x * DEG_TO_RAD, angles.z * DEG_TO_RAD);
    // screenPos is the centre of the unrotated image; the image turns about
    // its top-left corner.
    VECTOR corner{screenPos.x - size.x * scale.x * 0.5f, screenPos.y - size.y * scale.y * 0.5f, screenPos.z};
    // A 64 by 64 image at scale 2 centred on (400, 300) gets its corner at (336, 236).
    transform = MatrixTransformation(scale, q, corner);
}

void C2DSPRITE::Draw()
{
    if (!spriteBatch)
        return;
    spriteBatch->Draw(texture, transform, colour);
    if (g_Renderer)
        g_Renderer->primitivesDrawn += 2;
}

void C2DSPRITE::SetTexture(const char* name)
{
    GFXDEVICE* device = RendererDevice();
    if (!spriteBatch && device)
        spriteBatch = device->CreateSprite();
    if (!spriteBatch)
        return;
    texture = g_Renderer->LoadTexture(name);
    // The texture's size replaces one set earlier; if the query fails, the old size stays.
    int32_t width = 0, height = 0;
    if (g_Renderer->GetTextureSize(texture, width, height) == 0)
        size = {float(width), float(height), size.z};
}
void C2DSPRITE::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }
void C2DSPRITE::SetPosition(float x, float y, float z) { screenPos = {x, y, z}; }
void C2DSPRITE::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }
void C2DSPRITE::SetRotation(float x, float y, float z) { angles = {x, y, z}; }
void C2DSPRITE::SetScaleVector(VECTOR s) { SetScale(s.x, s.y, s.z); }
void C2DSPRITE::SetScale(float x, float y, float z) { scale = {x, y, z}; }
// The size only shifts the corner in PrepareDraw; it is the scale that enlarges the drawn image.
void C2DSPRITE::SetSize2D(float width, float height) { SetSize3D(width, height, 1.0f); }
void C2DSPRITE::SetSize3D(float width, float height, float depth) { size = {width, height, depth}; }
void C2DSPRITE::SetColour(float r, float g, float b, float a) { colour = PackColour(r, g, b, a); }
