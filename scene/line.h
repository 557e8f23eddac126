// SPDX-License-Identifier: GPL-3.0-or-later
// A textured beam between two points, four fins crossing along the segment.
#pragma once

#include <memory>

#include "platform/gfx.h"
#include "scene/object3d.h"

class C3DLINE : public C3DOBJECT {
public:
    C3DLINE();
    ~C3DLINE() override;
    void Draw() override;
    // Places the beam through its world matrix alone: position, rotation
    // and scale are left as they were. The first call makes the buffers.
    virtual void SetLine(float x1, float y1, float z1, float x2, float y2, float z2, float width);
    virtual void SetColour(float r, float g, float b, float a);
    virtual void SetTexture(const char* name);

    float lineWidth = 1.0f;
    VECTOR lineStart{};
    VECTOR lineEnd{};
    MaterialRecord material;
    TEXTURE* texture = nullptr;
    std::unique_ptr<GFXINDEXBUFFER> indexBuffer;
    std::unique_ptr<GFXVERTEXBUFFER> vertexBuffer;

private:
    // Both buffers, with the indices and texture coordinates; none when
    // either cannot be made.
    void MakeBuffers();
    // The ten fin corners for a beam of this length.
    void WritePositions(float length);
};
