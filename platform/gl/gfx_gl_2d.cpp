// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL device's 2D layer: sprites and text in back-buffer pixels.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gl/gfx_gl_device.h"
#include "platform/gl/gfx_gl_state.h"

namespace {

// Packed A8R8G8B8 to the bytes r, g, b, a of a 2D vertex.
uint32_t VertexColour(uint32_t argb)
{
    uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    return r | g << 8 | b << 16 | a << 24;
}

// Corners top left, top right, bottom left, bottom right, as two triangles.
constexpr int QUAD_ORDER[6] = {0, 1, 2, 2, 1, 3};

void PushQuad(std::vector<VERTEX2D>& out, const VERTEX2D corners[4])
{
    for (int i : QUAD_ORDER)
        out.push_back(corners[i]);
}

void PushQuad(VERTEX2D out[6], const VERTEX2D corners[4])
{
    for (int i = 0; i < 6; ++i)
        out[i] = corners[QUAD_ORDER[i]];
}

}  // namespace

void GLDEVICE::Begin2D()
{
    if (twoDDepth++ > 0)
        return;
    // The 2D layer lies over the scene at the window's own resolution.
    ShowScene();
    // Sprites waiting lie under the layer; 2D quads still waiting join it.
    if (!spriteBatch.empty())
        FlushSprites();
}

void GLDEVICE::End2D()
{
    if (twoDDepth > 0)
        --twoDDepth;
}

// Quads wait, in the order they came, until something else is drawn or the
// frame is shown: a driver pays for each draw and upload, and a HUD is
// dozens of quads on a handful of textures.
void GLDEVICE::Draw2D(const VERTEX2D* vertices, size_t count, GLuint image)
{
    if (!In2D() || count == 0)
        return;
    if (runs2D.empty() || runs2D.back().texture != image)
        runs2D.push_back({image, GLint(batch2D.size()), 0});
    runs2D.back().count += GLsizei(count);
    batch2D.insert(batch2D.end(), vertices, vertices + count);
}

// One upload for all that waits, one draw for each run on a texture.
void GLDEVICE::Flush2D()
{
    if (runs2D.empty())
        return;
    glstate::UseProgram(program2D.program);
    program3DInUse = false;
    glstate::Uniform2f(program2D.targetSize, float(backBufferWidth), float(backBufferHeight));
    glstate::Enable(GL_BLEND, true);
    glstate::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glstate::Enable(GL_DEPTH_TEST, false);
    glstate::Enable(GL_CULL_FACE, false);
    glstate::Enable(GL_STENCIL_TEST, false);
    glstate::PolygonMode(GL_FILL);
    glstate::BindVertexArray(array2D);
    glstate::BindArrayBuffer(buffer2D);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch2D.size() * sizeof(VERTEX2D)), batch2D.data(), GL_STREAM_DRAW);
    glstate::ActiveTexture(GL_TEXTURE1);
    for (const RUN2D& run : runs2D) {
        glstate::BindTexture(run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    batch2D.clear();
    runs2D.clear();
    statesLeftBy2D = true;
}

void GLSPRITE::Begin() { device.Begin2D(); }

void GLSPRITE::End() { device.End2D(); }

void GLSPRITE::Draw(TEXTURE* texture, const MATRIX& transform, uint32_t colour)
{
    if (!texture)
        return;
    const float w = float(texture->width), h = float(texture->height);
    const float corners[4][4] = {{0, 0, 0, 0}, {w, 0, 1, 0}, {0, h, 0, 1}, {w, h, 1, 1}};
    VERTEX2D quad[4];
    for (int i = 0; i < 4; ++i) {
        VECTOR p = Vec3TransformPoint({corners[i][0], corners[i][1], 0}, transform);
        quad[i] = {p.x, p.y, corners[i][2], corners[i][3], VertexColour(colour)};
    }
    VERTEX2D vertices[6];
    PushQuad(vertices, quad);
    device.Begin2D();
    device.Draw2D(vertices, 6, static_cast<GLTEXTURE*>(texture)->name);
    device.End2D();
}

GLFONT::GLFONT(GLDEVICE& device, const char* faceName, int32_t height, int32_t weight)
    : device(device), height(height), weight(weight)
{
    std::snprintf(face, sizeof face, "%s", faceName ? faceName : "");
}

GLFONT::~GLFONT()
{
    device.Flush2D();
    glDeleteTextures(1, &texture);
    glstate::Forget();
}

namespace {

// Two bytes a texel: the brightness that the text's colour tints, then the
// alpha. Where the glyph covers, it is lit; in the outline around it, it is
// black: blended, a pixel shows colour x coverage over the ground, and the
// rest of the outline's opacity darkens the ground.
std::vector<uint8_t> OutlinedTexels(const GLYPHATLAS& atlas)
{
    std::vector<uint8_t> texels(atlas.coverage.size() * 2);
    for (size_t i = 0; i < atlas.coverage.size(); ++i) {
        unsigned fill = atlas.coverage[i], alpha = std::max(fill, unsigned(atlas.outline[i]));
        texels[2 * i] = uint8_t(alpha ? (fill * 255 + alpha / 2) / alpha : 0);
        texels[2 * i + 1] = uint8_t(alpha);
    }
    return texels;
}

}  // namespace

// Glyphs are rasterised at the size they appear on screen, so text stays
// sharp however far the back buffer is scaled; the outline is a device pixel
// wide, or as many as the scale makes of one back-buffer pixel.
bool GLFONT::Rasterise()
{
    float scale = device.Scale();
    GLYPHATLAS fresh;
    int32_t margin = std::max(1, int32_t(std::lround(scale)));
    if (!RasteriseFont(face, std::max(1, int32_t(std::lround(height * scale))), weight, margin, fresh))
        return false;
    atlas = std::move(fresh);
    rasterisedScale = scale;
    // Quads waiting were cut from the atlas as it was.
    device.Flush2D();
    if (!texture)
        glGenTextures(1, &texture);
    glstate::ActiveTexture(GL_TEXTURE1);
    glstate::BindTexture(texture);
    std::vector<uint8_t> texels = OutlinedTexels(atlas);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, atlas.width, atlas.height, 0, GL_RG, GL_UNSIGNED_BYTE, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    return true;
}

void GLFONT::FollowScale()
{
    if (device.Scale() != rasterisedScale)
        Rasterise();
}

void GLFONT::Begin()
{
    FollowScale();
    begun = true;
}

void GLFONT::End()
{
    Flush();
    begun = false;
}

void GLFONT::Measure(const char* text, int32_t& width, int32_t& lineHeight)
{
    FollowScale();
    width = int32_t(std::lround(atlas.TextWidth(text) / rasterisedScale));
    lineHeight = height;
}

// Glyph cells are laid out in device pixels from the rectangle's rounded
// corner and cut to the rectangle grown by the outline, which belongs to the
// text.
void GLFONT::Draw(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour)
{
    const float scale = rasterisedScale, margin = float(atlas.margin);
    const float textLeft = std::round(left * scale), textTop = std::round(top * scale);
    const float clipLeft = textLeft - margin, clipTop = textTop - margin;
    const float clipRight = std::round(right * scale) + margin, clipBottom = std::round(bottom * scale) + margin;
    const float atlasWidth = float(atlas.width), atlasHeight = float(atlas.height);
    const uint32_t vertexColour = VertexColour(colour);
    float pen = textLeft;
    for (const char* c = text; *c; ++c) {
        const GLYPH& glyph = atlas.Glyph(*c);
        float x0 = pen + float(glyph.offsetX), x1 = x0 + float(glyph.width);
        float y0 = textTop - margin, y1 = y0 + float(atlas.lineHeight) + 2 * margin;
        pen += float(glyph.advance);
        float cx0 = std::max(x0, clipLeft), cx1 = std::min(x1, clipRight);
        float cy0 = std::max(y0, clipTop), cy1 = std::min(y1, clipBottom);
        if (cx0 >= cx1 || cy0 >= cy1)
            continue;
        float u0 = (float(glyph.atlasX) + cx0 - x0) / atlasWidth, u1 = (float(glyph.atlasX) + cx1 - x0) / atlasWidth;
        float v0 = (float(glyph.atlasY) + cy0 - y0) / atlasHeight, v1 = (float(glyph.atlasY) + cy1 - y0) / atlasHeight;
        const VERTEX2D quad[4] = {{cx0 / scale, cy0 / scale, u0, v0, vertexColour},
                                  {cx1 / scale, cy0 / scale, u1, v0, vertexColour},
                                  {cx0 / scale, cy1 / scale, u0, v1, vertexColour},
                                  {cx1 / scale, cy1 / scale, u1, v1, vertexColour}};
        PushQuad(vertices, quad);
    }
    if (!begun)
        Flush();
}

void GLFONT::Flush()
{
    if (vertices.empty())
        return;
    device.Begin2D();
    device.Draw2D(vertices.data(), vertices.size(), texture);
    device.End2D();
    vertices.clear();
}
