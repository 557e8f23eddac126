// SPDX-License-Identifier: GPL-3.0-or-later
// Textured quads in the 3D world: camera-facing sprites and self-oriented planes.
#pragma once

#include <memory>

#include "platform/gfx.h"
#include "scene/object3d.h"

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
    // A sprite with a soft edge fades out over a quarter of its size where
    // it meets what is drawn behind it (a flash on the ground) instead of
    // being cut off there.
    bool softEdge = false;
    // The frame shown when the texture is a flipbook.
    int frame = 0;
    // A turn in the view's plane, in radians, so sprites of one texture
    // side by side are not all the same picture.
    float spin = 0;
    // Seconds of travel the sprite is stretched over along its body's
    // velocity, its head at its position: a moving shot's streak.
    float streak = 0;
    MaterialRecord material;
    TEXTURE* texture = nullptr;
};

// The matrix that stretches and turns the unit quad in its own plane before
// it faces the camera: `length` times longer along a direction `angle`
// radians from the camera's right, turned on by `spin`.
MATRIX QuadShape(float length, float angle, float spin);

class C3DPLANE : public C3DSPRITE {
public:
    C3DPLANE();
    void Billboard(VECTOR position, QUATERNION rotation) override;
    virtual void SetPlaneSize(float size, const char* textureName);
};

// The one unit quad every sprite and plane draws, in the x-y plane facing
// along z, as a 4-vertex strip over the whole texture, followed by one strip
// for each cell of a flipbook's atlas. It lives while any sprite does; without a
// device at hand it is made by the first sprite drawn.
extern std::unique_ptr<GFXVERTEXBUFFER> g_SpriteQuad;
extern int g_SpriteCount;
