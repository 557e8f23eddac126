// SPDX-License-Identifier: GPL-3.0-or-later
// Screen-space images drawn in pixels after the 3D scene.
#pragma once

#include <memory>

#include "math/transform.h"
#include "platform/gfx.h"
#include "scene/gameobject.h"

class C2DSPRITE : public CGAMEOBJECT {
public:
    C2DSPRITE();
    ~C2DSPRITE() override;
    void Hide() override;
    void Show() override;
    void PrepareDraw() override;
    void Draw() override;
    // Makes the drawer, takes the texture and its size; without a drawer
    // nothing changes.
    virtual void SetTexture(const char* name);
    virtual void SetPositionVector(VECTOR position);
    virtual void SetPosition(float x, float y, float z);
    virtual void SetRotationVector(VECTOR angles);
    virtual void SetRotation(float x, float y, float z);
    virtual void SetScaleVector(VECTOR scale);
    virtual void SetScale(float x, float y, float z);
    virtual void SetSize2D(float width, float height);
    virtual void SetSize3D(float width, float height, float depth);
    virtual void SetColour(float r, float g, float b, float a);

    uint32_t colour = 0xFFFFFFFF;
    VECTOR screenPos{};
    VECTOR angles{};
    VECTOR scale{1, 1, 1};
    VECTOR size{64, 64, 1};
    MATRIX transform;
    // The sprite's own drawer, made by SetTexture.
    std::unique_ptr<GFXSPRITE> spriteBatch;
    TEXTURE* texture = nullptr;
};

extern OBJLIST<CGAMEOBJECT> g_2DSprites;
extern OBJLIST<CGAMEOBJECT> g_2DDrawList;
