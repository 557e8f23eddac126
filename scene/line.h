// A textured beam between two points, four fins crossing along the segment.
#pragma once

#include "platform/gfx.h"
#include "scene/object3d.h"

struct TEXTURE;
struct GFXBUFFER;

class C3DLINE : public C3DOBJECT {
public:
    C3DLINE();
    ~C3DLINE() override;
    void Draw() override;
    virtual void SetLine(float x1, float y1, float z1, float x2, float y2, float z2, float width);
    virtual void SetColour(float r, float g, float b, float a);
    virtual void SetTexture(const char* name);

    float lineWidth = 1.0f;
    VECTOR lineStart{};
    VECTOR lineEnd{};
    MaterialRecord material;
    TEXTURE* texture = nullptr;
    GFXBUFFER* indexBuffer = nullptr;
    GFXBUFFER* vertexBuffer = nullptr;
};
