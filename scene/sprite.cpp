/*
 * Draws sprites and planes from one shared unit quad, made when a device exists and freed with the
 * last sprite. Draw has Billboard fill the world matrix, which sizes, turns and places the quad.
 * C3DPLANE overrides only that step, keeping its own rotation where a sprite also takes the
 * camera's.
 */
#include "scene/sprite.h"

#include <algorithm>

#include "render/renderer.h"

std::unique_ptr<GFXVERTEXBUFFER> g_SpriteQuad;
int g_SpriteCount = 0;

namespace {

constexpr float SOFT_EDGE_SHARE = 0.25f;

// Strip order: corners 0, 1, 2 and then 1, 2, 3 make the two triangles. Edges are 1 long, so a
// scale of 4 spans -2 to 2.
constexpr VERTEX_UV QUAD_VERTICES[4] = {
    {-0.5f, 0.5f, 0, 0, 0},
    {0.5f, 0.5f, 0, 1, 0},
    {-0.5f, -0.5f, 0, 0, 1},
    {0.5f, -0.5f, 0, 1, 1},
};

void MakeSpriteQuad()
{
    GFXDEVICE* device = RendererDevice();
    if (g_SpriteQuad || !device)
        return;
    g_SpriteQuad = device->CreateVertexBuffer(FORMAT_POSITION_UV, 4);
    if (!g_SpriteQuad)
        return;
    std::copy_n(QUAD_VERTICES, 4, static_cast<VERTEX_UV*>(g_SpriteQuad->Lock()));
    g_SpriteQuad->Unlock();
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
    // Written at each draw, so transparency follows the object's alpha, whatever SetColour was
    // given.
    material.diffuse.a = alpha;
    device->SetMaterial(material);
    // A soft-edged sprite of size 4 passes 1.0; others pass 0, which clears an earlier sprite's
    // value.
    device->SetRenderState(STATE_SOFTEDGE, FloatBits(softEdge ? scale.x * SOFT_EDGE_SHARE : 0.0f));
    device->SetTexture(0, texture);
    // Makes the quad now if the constructor ran before there was a device.
    MakeSpriteQuad();
    if (g_SpriteQuad) {
        device->SetStreamSource(g_SpriteQuad.get());
        device->DrawTriangleStrip(0, 2);
    }
    renderer.objectsDrawn += 1;
    renderer.primitivesDrawn += 2;
}

void C3DSPRITE::SyncFromBody()
{
    if (body) {
        const dReal* p = dBodyGetPosition(body);
        // The body's rotation is left out, so its spin never turns the picture.
        position = {float(p[0]), float(p[1]), float(p[2])};
    }
}

void C3DSPRITE::SetSize(float size, const char* textureName)
{
    // Generous enough to enclose the quad: at size 2 a corner lies about 1.41 from the centre.
    radius = size;
    scale = {size, size, size};
    spriteSize = size;
    texture = g_Renderer ? g_Renderer->LoadTexture(textureName) : nullptr;
}

void C3DSPRITE::SetColour(float r, float g, float b, float a) { material.emissive = {r, g, b, a}; }

void C3DSPRITE::Billboard(VECTOR p, QUATERNION q)
{
    // The camera's rotation first, then the sprite's own; the camera's
    // position plays no part.
    MATRIX own = MatrixTransformation(scale, q, {});
    world = MatrixMultiply(g_Renderer ? g_Renderer->camera : MATRIX{}, own);
    // Overwrites the translation row, dropping whatever offset the product left there.
    world.m[3][0] = p.x;
    world.m[3][1] = p.y;
    world.m[3][2] = p.z;
}

C3DPLANE::C3DPLANE() { AppendName("C3DPLANE"); }

void C3DPLANE::Billboard(VECTOR p, QUATERNION q) { world = MatrixTransformation(scale, q, p); }

void C3DPLANE::SetPlaneSize(float size, const char* textureName) { SetSize(size, textureName); }
