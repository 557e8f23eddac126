// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL device's camera-facing sprites: a run of sprites with the same
// texture and states is drawn in one call from a streamed buffer, in the
// order they came, so blending gives the picture the general program would.
// Most of a software-rendered frame is spent filling these quads, so each is
// cut to its texture's visible part and shaded by a program that does only
// what a sprite needs.
#include <algorithm>
#include <cmath>

#include "platform/gl/gfx_gl_device.h"
#include "platform/gl/gfx_gl_state.h"

namespace {

// Corners per index pattern: 16-bit indices reach 16384 quads.
constexpr size_t MAX_BATCH_SPRITES = 16384;

float Saturate(float value) { return std::clamp(value, 0.0f, 1.0f); }

bool StageModulates(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    return op == STAGEOP_MODULATE && ((arg1 == STAGEARG_TEXTURE && arg2 == STAGEARG_CURRENT) ||
                                      (arg1 == STAGEARG_CURRENT && arg2 == STAGEARG_TEXTURE));
}

// The unit quad's strip, as every sprite draws it: corners top left, top
// right, bottom left, bottom right over the whole texture or one cell of an
// atlas of `cells` x `cells`, and a parallelogram, so each point of it
// follows from its texture coordinates.
bool IsCellParallelogram(const VERTEX_UV q[4], int32_t cells)
{
    const float side = 1.0f / float(std::max(cells, 1));
    const float u0 = q[0].u, v0 = q[0].v;
    const float uv[4][2] = {{u0, v0}, {u0 + side, v0}, {u0, v0 + side}, {u0 + side, v0 + side}};
    for (int i = 0; i < 4; ++i)
        if (std::fabs(q[i].u - uv[i][0]) > 1e-6f || std::fabs(q[i].v - uv[i][1]) > 1e-6f)
            return false;
    const float tolerance = 1e-4f * (std::fabs(q[1].x - q[0].x) + std::fabs(q[2].y - q[0].y) +
                                     std::fabs(q[1].y - q[0].y) + std::fabs(q[2].x - q[0].x) + 1e-6f);
    return std::fabs(q[1].x + q[2].x - q[0].x - q[3].x) <= tolerance &&
           std::fabs(q[1].y + q[2].y - q[0].y - q[3].y) <= tolerance &&
           std::fabs(q[1].z + q[2].z - q[0].z - q[3].z) <= tolerance;
}

// The point at (u, v) of the quad's own 0..1 span, with its texture
// coordinates in the cell the quad shows.
VERTEX_UV PointAt(const VERTEX_UV q[4], float u, float v)
{
    return {q[0].x + u * (q[1].x - q[0].x) + v * (q[2].x - q[0].x),
            q[0].y + u * (q[1].y - q[0].y) + v * (q[2].y - q[0].y),
            q[0].z + u * (q[1].z - q[0].z) + v * (q[2].z - q[0].z), q[0].u + u * (q[1].u - q[0].u),
            q[0].v + v * (q[2].v - q[0].v)};
}

}  // namespace

void GLDEVICE::MakeSpriteBuffers()
{
    glGenVertexArrays(1, &spriteArray);
    glGenBuffers(1, &spriteBuffer);
    glGenBuffers(1, &spriteIndices);
    glstate::BindVertexArray(spriteArray);
    glstate::BindArrayBuffer(spriteBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SPRITEVERTEX), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SPRITEVERTEX), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SPRITEVERTEX), reinterpret_cast<void*>(20));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(SPRITEVERTEX), reinterpret_cast<void*>(36));
    // Each quad as the strip's two triangles, windings kept.
    std::vector<uint16_t> pattern;
    pattern.reserve(MAX_BATCH_SPRITES * 6);
    for (size_t i = 0; i < MAX_BATCH_SPRITES; ++i) {
        const uint16_t first = uint16_t(i * 4);
        for (int corner : {0, 1, 2, 2, 1, 3})
            pattern.push_back(uint16_t(first + corner));
    }
    glstate::BindElementBuffer(spriteIndices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(pattern.size() * sizeof(uint16_t)), pattern.data(),
                 GL_STATIC_DRAW);
    glstate::BindVertexArray(0);
}

bool GLDEVICE::CanBatchStrip(uint32_t startVertex, uint32_t triangleCount) const
{
    return batchSprites && !In2D() && texture && stream->format == FORMAT_POSITION_UV && triangleCount == 2 &&
           uint64_t(startVertex) + 4 <= stream->count &&
           StageModulates(stageStates[STAGE_COLOROP], stageStates[STAGE_COLORARG1], stageStates[STAGE_COLORARG2]) &&
           StageModulates(stageStates[STAGE_ALPHAOP], stageStates[STAGE_ALPHAARG1], stageStates[STAGE_ALPHAARG2]);
}

// A fully transparent texel changes nothing only when it is blended by its
// alpha and leaves the depth and stencil buffers alone.
bool GLDEVICE::CanFitSprite() const
{
    return renderStates[STATE_ALPHABLENDENABLE] && renderStates[STATE_SRCBLEND] == BLEND_SRCALPHA &&
           renderStates[STATE_DESTBLEND] == BLEND_INVSRCALPHA &&
           (!renderStates[STATE_ZWRITEENABLE] || !renderStates[STATE_ZENABLE]) && !renderStates[STATE_STENCILENABLE] &&
           renderStates[STATE_FILLMODE] == FILL_SOLID;
}

void GLDEVICE::BatchSprite(uint32_t startVertex)
{
    if (texture != spriteTexture || spriteBatch.size() >= MAX_BATCH_SPRITES * 4)
        FlushSprites();
    spriteTexture = texture;
    VERTEX_UV corners[4];
    std::copy_n(static_cast<const VERTEX_UV*>(stream->Lock()) + startVertex, 4, corners);
    if (CanFitSprite() && IsCellParallelogram(corners, texture->cells)) {
        const TEXTUREFIT& fit = texture->fit;
        if (fit.u0 >= fit.u1 || fit.v0 >= fit.v1)
            return;  // nothing of it shows
        const VERTEX_UV whole[4] = {corners[0], corners[1], corners[2], corners[3]};
        corners[0] = PointAt(whole, fit.u0, fit.v0);
        corners[1] = PointAt(whole, fit.u1, fit.v0);
        corners[2] = PointAt(whole, fit.u0, fit.v1);
        corners[3] = PointAt(whole, fit.u1, fit.v1);
    }
    // The colour the 3D program gives a vertex without a normal: emissive
    // plus each light's ambient term, or white unlit.
    float colour[4] = {1, 1, 1, 1};
    if (renderStates[STATE_LIGHTING]) {
        float r = material.emissive.r, g = material.emissive.g, b = material.emissive.b;
        for (int i = 0; i < MAX_LIGHTS; ++i) {
            if (!lightEnabled[i] || lights[i].type != LIGHT_DIRECTIONAL)
                continue;
            r += material.ambient.r * lights[i].ambient.r;
            g += material.ambient.g * lights[i].ambient.g;
            b += material.ambient.b * lights[i].ambient.b;
        }
        colour[0] = Saturate(r);
        colour[1] = Saturate(g);
        colour[2] = Saturate(b);
        colour[3] = Saturate(material.diffuse.a);
    }
    const float softEdge =
        quality.softEdges ? std::max(std::bit_cast<float>(renderStates[STATE_SOFTEDGE]), 0.0f) : 0.0f;
    spriteBatchSoft |= softEdge > 0;
    const MATRIX& world = transforms[TRANSFORM_WORLD];
    for (const VERTEX_UV& corner : corners) {
        VECTOR p = Vec3TransformPoint({corner.x, corner.y, corner.z}, world);
        spriteBatch.push_back(
            {p.x, p.y, p.z, corner.u, corner.v, colour[0], colour[1], colour[2], colour[3], softEdge});
    }
}

void GLDEVICE::FlushSprites()
{
    Flush2D();
    if (spriteBatch.empty())
        return;
    if (statesLeftBy2D)
        Restore3DStates();
    const bool fog = LinearFogOn();
    const PROGRAMSPRITE* found = SpriteProgramFor(fog, spriteBatchSoft);
    if (!found) {
        DropSprites();
        return;
    }
    const PROGRAMSPRITE& p = *found;
    if (spriteBatchSoft)
        CopyDepth();
    glstate::UseProgram(p.program);
    program3DInUse = false;
    const MATRIX& view = transforms[TRANSFORM_VIEW];
    const MATRIX& projection = transforms[TRANSFORM_PROJECTION];
    MATRIX toClip = MatrixMultiply(view, projection);
    glstate::UniformMatrix4fv(p.viewProjection, &toClip.m[0][0]);
    glstate::Uniform1i(p.remapDepth, remapDepth);
    glstate::Uniform1f(p.discardBelow, CanFitSprite() ? 1.0f / 510.0f : -1.0f);
    glstate::Uniform4f(p.viewDepth, view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]);
    if (spriteBatchSoft) {
        glstate::Uniform4f(p.depthViewport, float(sceneViewport.x), float(sceneViewport.y), float(sceneViewport.width),
                           float(sceneViewport.height));
        // Window depth is the projected z over w = eye depth: z = d m22 + m32.
        glstate::Uniform2f(p.depthFromWindow, projection.m[2][2], projection.m[3][2]);
    }
    if (fog) {
        float start = std::bit_cast<float>(renderStates[STATE_FOGSTART]);
        float end = std::bit_cast<float>(renderStates[STATE_FOGEND]);
        glstate::Uniform1f(p.fogEnd, end);
        glstate::Uniform1f(p.fogRange, std::max(end - start, 1e-6f));
        const uint32_t c = renderStates[STATE_FOGCOLOR];
        glstate::Uniform3f(p.fogColour, float((c >> 16) & 0xFF) / 255.0f, float((c >> 8) & 0xFF) / 255.0f,
                           float(c & 0xFF) / 255.0f);
    }
    glstate::ActiveTexture(GL_TEXTURE0);
    glstate::BindTexture(spriteTexture->name);
    glstate::BindVertexArray(spriteArray);
    glstate::BindArrayBuffer(spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(spriteBatch.size() * sizeof(SPRITEVERTEX)), spriteBatch.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(spriteBatch.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    DropSprites();
}

const PROGRAMSPRITE* GLDEVICE::SpriteProgramFor(bool fog, bool soft)
{
    PROGRAMSPRITE& program = spritePrograms[fog][soft];
    if (!program.attempted)
        BuildProgramSprite(program, fog, soft);
    return program.program ? &program : nullptr;
}

void GLDEVICE::DropSprites()
{
    spriteBatch.clear();
    spriteTexture = nullptr;
    spriteBatchSoft = false;
}

void GLDEVICE::CopyDepth()
{
    if (!depthCopyStale)
        return;
    depthCopyStale = false;
    glstate::ActiveTexture(GL_TEXTURE0 + DEPTH_COPY_UNIT);
    if (!depthCopy) {
        glGenTextures(1, &depthCopy);
        glstate::BindTexture(depthCopy);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glstate::BindTexture(depthCopy);
    const VIEWPORT& v = sceneViewport;
    if (depthCopyWidth != v.width || depthCopyHeight != v.height) {
        depthCopyWidth = v.width;
        depthCopyHeight = v.height;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, v.width, v.height, 0, GL_DEPTH_STENCIL,
                     GL_UNSIGNED_INT_24_8, nullptr);
    }
    if (sceneOffscreen) {
        // A multisampled depth buffer cannot be copied into a texture, only
        // blitted (which resolves it) into a framebuffer holding one.
        if (!depthCopyFramebuffer)
            glGenFramebuffers(1, &depthCopyFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthCopyFramebuffer);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthCopy, 0);
        glBlitFramebuffer(0, 0, v.width, v.height, 0, 0, v.width, v.height, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    } else {
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, v.x, v.y, v.width, v.height);
    }
    glstate::ActiveTexture(GL_TEXTURE0);
}
