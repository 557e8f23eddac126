// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/line.h"

#include <algorithm>

#include "render/camera.h"
#include "render/renderer.h"

namespace {

// Shows a beam between two points as four flat fins that meet along its axis, which is local z,
// running from 0 at the start to the beam's length at the end. SetLine does the geometric work: it
// makes the buffers if there are none, turns and places the fins through the world matrix and
// rewrites the corner positions. Draw only hands the result to the device, so a beam shows nothing
// until SetLine has succeeded.
constexpr uint32_t LINE_VERTICES = 10;
constexpr uint32_t LINE_TRIANGLES = 8;

// The +y, -x, -y and +x fins, two triangles each.
constexpr uint16_t LINE_INDICES[LINE_TRIANGLES * 3] = {
    0, 1, 2, 2, 3, 0,  // +y
    5, 1, 2, 2, 4, 5,  // -x
    1, 7, 6, 6, 2, 1,  // -y
    1, 8, 9, 9, 2, 1,  // +x
};

// u runs from 1 at the start to 0 at the end; v from 0 at the outer edge of
// the +y and -x fins through 0.5 on the axis to 1 at the outer edge of the
// -y and +x fins.
constexpr float LINE_UV[LINE_VERTICES][2] = {
    {1, 0}, {1, 0.5f}, {0, 0.5f}, {0, 0}, {0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}, {0, 1},
};

}  // namespace

C3DLINE::C3DLINE()
{
    AppendName("C3DLINE");
    // SetLine leaves `position` alone, so it does not tell where the beam is. Without this flag
    // DrawPass draws the beam without a view cone test.
    flags &= ~OBJ_VIEW_CULL;
    flags |= OBJ_BLENDED;
    material.diffuse = {1, 1, 1, 1};
    material.emissive = {1, 1, 1, 1};
}

C3DLINE::~C3DLINE() = default;

// Does not call C3DOBJECT::Draw, which would rebuild `world` from scale, rotation and position and
// lose the matrix SetLine made.
void C3DLINE::Draw()
{
    GFXDEVICE* device = RendererDevice();
    if (!device)
        return;
    CRENDERER& renderer = *g_Renderer;
    device->SetTransform(TRANSFORM_WORLD, world);
    ApplyFlatShapeStates(*this);
    // The object's alpha replaces the diffuse alpha given to SetColour.
    material.diffuse.a = alpha;
    device->SetMaterial(material);
    device->SetTexture(0, texture);
    if (vertexBuffer && indexBuffer) {
        device->SetStreamSource(vertexBuffer.get());
        device->SetIndices(indexBuffer.get());
        device->DrawIndexedTriangleList(0, 0, LINE_TRIANGLES);
    }
    renderer.objectsDrawn += 1;
    renderer.primitivesDrawn += LINE_TRIANGLES;
}

void C3DLINE::SetLine(float x1, float y1, float z1, float x2, float y2, float z2, float width)
{
    lineStart = {x1, y1, z1};
    lineEnd = {x2, y2, z2};
    lineWidth = width;
    // A failed MakeBuffers leaves both pointers null, so the next SetLine tries again.
    if (!indexBuffer)
        MakeBuffers();
    if (!vertexBuffer)
        return;
    VECTOR d = lineEnd - lineStart;
    VECTOR a;
    DirectionToAnglesRad(a, d);
    QUATERNION q = QuaternionRotationYawPitchRoll(a.y, a.x, a.z);
    // Scale stays 1 because the length goes into the vertices: from (0,0,0) to (0,0,5) the far
    // corners get z = 5.
    world = MatrixTransformation({1, 1, 1}, q, lineStart);
    WritePositions(Vec3Length(d));
}

void C3DLINE::SetColour(float r, float g, float b, float a)
{
    material.diffuse = {r, g, b, a};
    material.emissive = {r, g, b, a};
}

void C3DLINE::SetTexture(const char* name)
{
    if (name) {
        texture = g_Renderer ? g_Renderer->LoadTexture(name) : nullptr;
        SetProperty("TEXTURE", name);
    } else {
        texture = nullptr;
        RemoveProperty("TEXTURE");
    }
}

void C3DLINE::MakeBuffers()
{
    GFXDEVICE* device = RendererDevice();
    if (!device)
        return;
    indexBuffer = device->CreateIndexBuffer(LINE_TRIANGLES * 3);
    vertexBuffer = device->CreateVertexBuffer(FORMAT_POSITION_UV, LINE_VERTICES);
    if (!indexBuffer || !vertexBuffer) {
        indexBuffer.reset();
        vertexBuffer.reset();
        return;
    }
    std::copy_n(LINE_INDICES, LINE_TRIANGLES * 3, indexBuffer->Lock());
    indexBuffer->Unlock();
    auto* v = static_cast<VERTEX_UV*>(vertexBuffer->Lock());
    for (uint32_t i = 0; i < LINE_VERTICES; ++i) {
        v[i].u = LINE_UV[i][0];
        v[i].v = LINE_UV[i][1];
    }
    vertexBuffer->Unlock();
}

void C3DLINE::WritePositions(float length)
{
    // The width is measured from the axis to one outer edge, so 0.5 gives a beam 1 across. The
    // corner order must match LINE_INDICES and LINE_UV.
    const float w = lineWidth, l = length;
    const VECTOR corners[LINE_VERTICES] = {
        {0, w, 0},  {0, 0, 0},  {0, 0, l},  {0, w, l}, {-w, 0, l},
        {-w, 0, 0}, {0, -w, l}, {0, -w, 0}, {w, 0, 0}, {w, 0, l},
    };
    auto* v = static_cast<VERTEX_UV*>(vertexBuffer->Lock());
    for (uint32_t i = 0; i < LINE_VERTICES; ++i) {
        v[i].x = corners[i].x;
        v[i].y = corners[i].y;
        v[i].z = corners[i].z;
    }
    vertexBuffer->Unlock();
}
