// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/sprite.h"

#include <algorithm>
#include <cmath>

#include "render/flipbook.h"
#include "render/renderer.h"

// Draws textured quads in the 3D world from one vertex buffer that the sprites share. Draw has the
// virtual Billboard build the world matrix, sets the device states, then picks the strip for the
// whole texture or for one flipbook cell. Constructor and destructor count the live sprites, and
// the last one to go frees the buffer. MakeSpriteQuad is tried again at each draw, so a sprite
// built before there was a device can still get its quad.
std::unique_ptr<GFXVERTEXBUFFER> g_SpriteQuad;
int g_SpriteCount = 0;

namespace {

constexpr float SOFT_EDGE_SHARE = 0.25f;

constexpr VERTEX_UV QUAD_VERTICES[4] = {
    {-0.5f, 0.5f, 0, 0, 0},
    {0.5f, 0.5f, 0, 1, 0},
    {-0.5f, -0.5f, 0, 0, 1},
    {0.5f, -0.5f, 0, 1, 1},
};

constexpr int FLIPBOOK_CELLS = FLIPBOOK_SIDE * FLIPBOOK_SIDE;

void MakeSpriteQuad()
{
    GFXDEVICE* device = RendererDevice();
    if (g_SpriteQuad || !device)
        return;
    g_SpriteQuad = device->CreateVertexBuffer(FORMAT_POSITION_UV, 4 * (1 + FLIPBOOK_CELLS));
    if (!g_SpriteQuad)
        return;
    auto* vertices = static_cast<VERTEX_UV*>(g_SpriteQuad->Lock());
    std::copy_n(QUAD_VERTICES, 4, vertices);
    const float side = 1.0f / FLIPBOOK_SIDE;
    for (int cell = 0; cell < FLIPBOOK_CELLS; ++cell) {
        // Cells run row by row from the top left: were the side 4, cell 5 would start at u 0.25, v
        // 0.25.
        const float u0 = float(cell % FLIPBOOK_SIDE) * side, v0 = float(cell / FLIPBOOK_SIDE) * side;
        for (int corner = 0; corner < 4; ++corner) {
            VERTEX_UV v = QUAD_VERTICES[corner];
            v.u = u0 + v.u * side;
            v.v = v0 + v.v * side;
            vertices[4 * (1 + cell) + corner] = v;
        }
    }
    g_SpriteQuad->Unlock();
}

// The first vertex of the strip that shows the sprite's frame.
uint32_t FirstVertex(const C3DSPRITE& sprite)
{
    if (!sprite.texture || sprite.texture->cells != FLIPBOOK_SIDE)
        return 0;
    // The whole-texture strip takes the first four vertices, so frame 0 starts at 4 and frame 2 at
    // 12. A frame out of range shows the nearest end cell.
    return uint32_t(4 * (1 + std::clamp(sprite.frame, 0, FLIPBOOK_CELLS - 1)));
}

}  // namespace

C3DSPRITE::C3DSPRITE()
{
    AppendName("C3DSPRITE");
    flags |= OBJ_BLENDED;
    material.diffuse = {1, 1, 1, 1};
    material.emissive = {1, 1, 1, 1};
    MakeSpriteQuad();
    ++g_SpriteCount;
}

C3DSPRITE::~C3DSPRITE()
{
    if (--g_SpriteCount == 0)
        g_SpriteQuad.reset();
}

void C3DSPRITE::Draw()
{
    GFXDEVICE* device = RendererDevice();
    if (!device)
        return;
    CRENDERER& renderer = *g_Renderer;
    Billboard(position, rotation);
    device->SetTransform(TRANSFORM_WORLD, world);
    ApplyFlatShapeStates(*this);
    material.diffuse.a = alpha;
    device->SetMaterial(material);
    // Set at every draw, zero included, so that one sprite's soft edge does not carry over to the
    // next. A scale of 8 gives 2 units.
    device->SetRenderState(STATE_SOFTEDGE, FloatBits(softEdge ? scale.x * SOFT_EDGE_SHARE : 0.0f));
    device->SetTexture(0, texture);
    MakeSpriteQuad();
    if (g_SpriteQuad) {
        device->SetStreamSource(g_SpriteQuad.get());
        device->DrawTriangleStrip(FirstVertex(*this), 2);
    }
    renderer.objectsDrawn += 1;
    renderer.primitivesDrawn += 2;
}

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

// The stretch comes before the turn; the other way round it would lengthen along the camera's
// right whatever the angle.
MATRIX QuadShape(float length, float angle, float spin)
{
    MATRIX stretch = MatrixTransformation({length, 1, 1}, {}, {});
    return MatrixMultiply(stretch, MatrixRotationYawPitchRoll(0, 0, angle + spin));
}

void C3DSPRITE::Billboard(VECTOR p, QUATERNION q)
{
    // The camera's rotation first, then the sprite's own; the camera's
    // position plays no part.
    const MATRIX camera = g_Renderer ? g_Renderer->camera : MATRIX{};
    MATRIX own = MatrixTransformation(scale, q, {});
    float length = 1, angle = 0;
    VECTOR centre = p;
    if (streak > 0 && body && spriteSize > 0) {
        const dReal* v = dBodyGetLinearVel(body);
        VECTOR velocity{float(v[0]), float(v[1]), float(v[2])};
        VECTOR right{camera.m[0][0], camera.m[0][1], camera.m[0][2]};
        VECTOR up{camera.m[1][0], camera.m[1][1], camera.m[1][2]};
        // Moving across the view at speed 10, a streak of 0.1 and a size of 2 give a length of
        // 1.5. The quad is then 3 units long and its centre moves back 0.5, so its front edge
        // stays 1 unit ahead of p, as without a streak.
        length = 1 + Vec3Length(velocity) * streak / spriteSize;
        angle = std::atan2(Vec3Dot(velocity, up), Vec3Dot(velocity, right));
        // The streak trails behind the head.
        centre = p - 0.5f * streak * velocity;
    }
    world = MatrixMultiply(MatrixMultiply(QuadShape(length, angle, spin), camera), own);
    world.m[3][0] = centre.x;
    world.m[3][1] = centre.y;
    world.m[3][2] = centre.z;
}

C3DPLANE::C3DPLANE() { AppendName("C3DPLANE"); }

// Leaves out the camera, spin and streak: a plane keeps the rotation it was given.
void C3DPLANE::Billboard(VECTOR p, QUATERNION q) { world = MatrixTransformation(scale, q, p); }

void C3DPLANE::SetPlaneSize(float size, const char* textureName) { SetSize(size, textureName); }
