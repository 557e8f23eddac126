#include "scene/line.h"

// The beam geometry arrives with the drawn scene classes; ends and colours
// are kept.

C3DLINE::C3DLINE()
{
    AppendName("C3DLINE");
    flags &= ~OBJ_VIEW_CULL;
    flags |= OBJ_BLENDED;
    material.diffuse = {1, 1, 1, 1};
    material.emissive = {1, 1, 1, 1};
}

C3DLINE::~C3DLINE() {}
void C3DLINE::Draw() {}

void C3DLINE::SetLine(float x1, float y1, float z1, float x2, float y2, float z2, float width)
{
    lineStart = {x1, y1, z1};
    lineEnd = {x2, y2, z2};
    lineWidth = width;
}

void C3DLINE::SetColour(float r, float g, float b, float a)
{
    material.diffuse = {r, g, b, a};
    material.emissive = {r, g, b, a};
}

void C3DLINE::SetTexture(const char* name)
{
    if (name)
        SetProperty("TEXTURE", name);
    else
        RemoveProperty("TEXTURE");
}
