// Textured quads in the 3D world: camera-facing sprites and self-oriented planes.
#pragma once

#include "platform/gfx.h"
#include "scene/object3d.h"

struct TEXTURE;

class C3DSPRITE : public C3DOBJECT {
public:
    C3DSPRITE();
    ~C3DSPRITE() override;
    void Draw() override;
    void SyncFromBody() override;
    virtual void SetSize(float size, const char* textureName);
    virtual void SetColour(float r, float g, float b, float a);
    virtual void Billboard(VECTOR position, QUATERNION rotation);

    float spriteSize = 0;
    MaterialRecord material;
    TEXTURE* texture = nullptr;
};

class C3DPLANE : public C3DSPRITE {
public:
    C3DPLANE();
    void Billboard(VECTOR position, QUATERNION rotation) override;
    virtual void SetPlaneSize(float size, const char* textureName);
};

extern int g_SpriteCount;
