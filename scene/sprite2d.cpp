#include "scene/sprite2d.h"

#include "math/colour.h"

// Drawing arrives with the drawn scene classes; placement and colour are kept.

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
    if (flags & OBJ_VISIBLE)
        return;
    g_2DDrawList.push_back(this);
    flags |= OBJ_VISIBLE;
}

void C2DSPRITE::PrepareDraw() {}
void C2DSPRITE::Draw() {}
void C2DSPRITE::SetTexture(const char*) {}
void C2DSPRITE::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }
void C2DSPRITE::SetPosition(float x, float y, float z) { screenPos = {x, y, z}; }
void C2DSPRITE::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }
void C2DSPRITE::SetRotation(float x, float y, float z) { angles = {x, y, z}; }
void C2DSPRITE::SetScaleVector(VECTOR s) { SetScale(s.x, s.y, s.z); }
void C2DSPRITE::SetScale(float x, float y, float z) { scale = {x, y, z}; }
void C2DSPRITE::SetSize2D(float width, float height) { SetSize3D(width, height, 1.0f); }
void C2DSPRITE::SetSize3D(float width, float height, float depth) { size = {width, height, depth}; }
void C2DSPRITE::SetColour(float r, float g, float b, float a) { colour = PackColour(r, g, b, a); }
