// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL 3.3 core device: states, transforms, lights, buffers, textures
// and the frame.
#include "platform/gl/gfx_gl.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gl/gfx_gl_device.h"
#include "platform/gl/gfx_gl_state.h"
#include "platform/window_sdl.h"

namespace {

GLenum BlendFactor(uint32_t blend)
{
    switch (blend) {
    case BLEND_ZERO: return GL_ZERO;
    case BLEND_ONE: return GL_ONE;
    case BLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_SRC_ALPHA;
    }
}

GLenum PolygonMode(uint32_t fill)
{
    switch (fill) {
    case FILL_POINT: return GL_POINT;
    case FILL_WIREFRAME: return GL_LINE;
    default: return GL_FILL;
    }
}

GLint Filter(uint32_t filter) { return filter == FILTER_POINT ? GL_NEAREST : GL_LINEAR; }

// Linear minification blends the two nearest levels of the mip chain, so
// distant ground does not shimmer, or, at a fifth less of a software
// driver's frame, filters the nearest level alone; point sampling keeps to
// the top level.
GLint MinFilter(uint32_t filter, bool nearestMipLevel)
{
    if (filter == FILTER_POINT)
        return GL_NEAREST;
    return nearestMipLevel ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

bool IsSoftwareRasteriser()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer)
        return false;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name))
            return true;
    return false;
}

// The driver's largest anisotropy, or 1 where it offers none.
float MaxAnisotropy()
{
    if (!epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") &&
        !epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        return 1;
    float largest = 1;
    glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &largest);
    return largest;
}

void UnpackColour(uint32_t argb, float out[4])
{
    out[0] = float((argb >> 16) & 0xFF) / 255.0f;
    out[1] = float((argb >> 8) & 0xFF) / 255.0f;
    out[2] = float(argb & 0xFF) / 255.0f;
    out[3] = float(argb >> 24) / 255.0f;
}

void Uniform(GLint location, const COLOUR& c) { glstate::Uniform4f(location, c.r, c.g, c.b, c.a); }

void Uniform(GLint location, const MATRIX& m) { glstate::UniformMatrix4fv(location, &m.m[0][0]); }

bool HasClipControl() { return epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_clip_control"); }


// The next level of a mip chain: each texel the mean of the two by two it
// covers (one row or column at an odd edge), its colour weighted by alpha so
// the colour of clear texels does not bleed into a sprite's visible edge.
// Made here rather than by glGenerateMipmap, which a software driver runs as
// a draw per level and must first compile a shader for: that cost the start
// a quarter of a second.
GFXIMAGE HalfSize(const GFXIMAGE& image)
{
    GFXIMAGE half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.pixels.resize(size_t(half.width) * size_t(half.height) * 4);
    for (int32_t y = 0; y < half.height; ++y) {
        int32_t y0 = std::min(2 * y, image.height - 1), y1 = std::min(2 * y + 1, image.height - 1);
        for (int32_t x = 0; x < half.width; ++x) {
            int32_t x0 = std::min(2 * x, image.width - 1), x1 = std::min(2 * x + 1, image.width - 1);
            const uint8_t* texels[4] = {&image.pixels[(size_t(y0) * image.width + x0) * 4],
                                        &image.pixels[(size_t(y0) * image.width + x1) * 4],
                                        &image.pixels[(size_t(y1) * image.width + x0) * 4],
                                        &image.pixels[(size_t(y1) * image.width + x1) * 4]};
            int alpha = 0, weighted[3] = {}, plain[3] = {};
            for (const uint8_t* t : texels) {
                alpha += t[3];
                for (int c = 0; c < 3; ++c) {
                    weighted[c] += t[c] * t[3];
                    plain[c] += t[c];
                }
            }
            uint8_t* out = &half.pixels[(size_t(y) * half.width + x) * 4];
            // Where all four are clear, nothing weights them: keep their mean.
            for (int c = 0; c < 3; ++c)
                out[c] = uint8_t(alpha > 0 ? (weighted[c] + alpha / 2) / alpha : (plain[c] + 2) / 4);
            out[3] = uint8_t((alpha + 2) / 4);
        }
    }
    return half;
}

GLsizei MipLevelCount(int32_t width, int32_t height)
{
    GLsizei levels = 1;
    for (int32_t size = std::max(width, height); size > 1; size /= 2)
        ++levels;
    return levels;
}

// Room for the whole chain in the bound texture. Made at once, the chain
// takes its own size; made level by level, Mesa's software driver took
// 2.35 times the top level's size instead of 1.34.
void AllocateMipChain(int32_t width, int32_t height)
{
    GLsizei levels = MipLevelCount(width, height);
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage")) {
        glTexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, width, height);
        return;
    }
    for (GLint index = 0; index < levels; ++index)
        glTexImage2D(GL_TEXTURE_2D, index, GL_RGBA8, std::max(1, width >> index), std::max(1, height >> index), 0,
                     GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}

// Every level from the image down to one texel, into the bound texture.
void UploadMipChain(const GFXIMAGE& image)
{
    AllocateMipChain(image.width, image.height);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    GFXIMAGE level;
    const GFXIMAGE* above = &image;
    for (GLint index = 1; above->width > 1 || above->height > 1; ++index) {
        level = HalfSize(*above);
        glTexSubImage2D(GL_TEXTURE_2D, index, 0, 0, level.width, level.height, GL_RGBA, GL_UNSIGNED_BYTE,
                        level.pixels.data());
        above = &level;
    }
}

// A new window holds whatever the display left there (on some desktops a
// copy of what lay beneath, on others noise) until its first frame. The
// programs, the textures and the world take a while yet, so the window
// shows black at once, as the bars beside the picture are.
void ShowBlankFrame(SDL_Window* sdl)
{
    // Nothing shows a torn black frame: it need not wait for the retrace
    // (the device chooses the interval for its own frames).
    SDL_GL_SetSwapInterval(0);
    glstate::ClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(sdl);
}

}  // namespace

void PrepareGlWindow()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

void KeepGlDriverLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

std::unique_ptr<GFXDEVICE> CreateGlDevice(WINDOW* window, int32_t width, int32_t height,
                                          const GLDEVICEOPTIONS& options)
{
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl || width <= 0 || height <= 0)
        return nullptr;
    PrepareGlWindow();
    SDL_GLContext context = SDL_GL_CreateContext(sdl);
    if (!context)
        return nullptr;
    KeepGlDriverLoaded();
    if (epoxy_gl_version() < 33) {
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    ShowBlankFrame(sdl);
    bool remapDepth = !(options.useClipControl && HasClipControl());
    auto device = std::make_unique<GLDEVICE>(sdl, context, width, height, remapDepth, options.batchSprites);
    if (!device->Initialise())
        return nullptr;
    return device;
}

VIEWPORT FitViewport(int32_t drawableWidth, int32_t drawableHeight, int32_t backBufferWidth, int32_t backBufferHeight)
{
    VIEWPORT v;
    // A back buffer made to the drawable's shape is so to the nearest pixel:
    // it fills the drawable rather than leave a bar a pixel wide.
    if (drawableHeight > 0 &&
        std::llround(double(backBufferHeight) * drawableWidth / drawableHeight) == backBufferWidth) {
        v.width = drawableWidth;
        v.height = drawableHeight;
        return v;
    }
    if (int64_t(drawableWidth) * backBufferHeight >= int64_t(drawableHeight) * backBufferWidth) {
        v.height = drawableHeight;
        v.width = int32_t(int64_t(drawableHeight) * backBufferWidth / backBufferHeight);
    } else {
        v.width = drawableWidth;
        v.height = int32_t(int64_t(drawableWidth) * backBufferHeight / backBufferWidth);
    }
    v.x = (drawableWidth - v.width) / 2;
    v.y = (drawableHeight - v.height) / 2;
    return v;
}

TEXTUREFIT FitToOpaquePart(const GFXIMAGE& image)
{
    const int32_t cells = std::max(image.cells, 1);
    const int32_t cellWidth = image.width / cells, cellHeight = image.height / cells;
    if (cellWidth <= 0 || cellHeight <= 0)
        return {};
    int32_t left = cellWidth, top = cellHeight, right = -1, bottom = -1;
    for (int32_t y = 0; y < cellHeight * cells; ++y)
        for (int32_t x = 0; x < cellWidth * cells; ++x)
            if (image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3] != 0) {
                left = std::min(left, x % cellWidth);
                right = std::max(right, x % cellWidth);
                top = std::min(top, y % cellHeight);
                bottom = std::max(bottom, y % cellHeight);
            }
    if (right < 0)
        return {0, 0, 0, 0};
    // Filtering reaches a texel beyond the last visible one; a coarser
    // mip level reaches further, where the sprite is a few pixels wide.
    constexpr int32_t MARGIN = 2;
    const float w = float(cellWidth), h = float(cellHeight);
    return {float(std::max(left - MARGIN, 0)) / w, float(std::max(top - MARGIN, 0)) / h,
            float(std::min(right + 1 + MARGIN, cellWidth)) / w, float(std::min(bottom + 1 + MARGIN, cellHeight)) / h};
}

GLTEXTURE::GLTEXTURE(GLDEVICE& device, GLuint name) : device(device), name(name) {}

GLTEXTURE::~GLTEXTURE()
{
    device.Forget(this);
    glDeleteTextures(1, &name);
    glstate::Forget();
}

GLVERTEXBUFFER::GLVERTEXBUFFER(GLDEVICE& device, VERTEXFORMAT format, uint32_t count)
    : GFXVERTEXBUFFER(format, count), device(device)
{
    glGenVertexArrays(1, &array);
    glGenBuffers(1, &buffer);
    glstate::BindVertexArray(array);
    glstate::BindArrayBuffer(buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_DYNAMIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), nullptr);
    if (format == FORMAT_POSITION_NORMAL_UV) {
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(12));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(24));
    } else {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<void*>(12));
    }
    glstate::BindVertexArray(0);
}

GLVERTEXBUFFER::~GLVERTEXBUFFER()
{
    device.Forget(this);
    glDeleteBuffers(1, &buffer);
    glDeleteVertexArrays(1, &array);
    glstate::Forget();
}

void GLVERTEXBUFFER::Upload()
{
    glstate::BindArrayBuffer(buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size()), data.data(), GL_DYNAMIC_DRAW);
}

GLINDEXBUFFER::GLINDEXBUFFER(GLDEVICE& device, uint32_t count) : GFXINDEXBUFFER(count), device(device)
{
    glGenBuffers(1, &buffer);
    Upload();
}

GLINDEXBUFFER::~GLINDEXBUFFER()
{
    device.Forget(this);
    glDeleteBuffers(1, &buffer);
    glstate::Forget();
}

void GLINDEXBUFFER::Upload()
{
    largestIndex = data.empty() ? 0 : *std::max_element(data.begin(), data.end());
    // The element binding belongs to the vertex array bound at the time;
    // with none bound it stays out of every mesh's state.
    glstate::BindVertexArray(0);
    glstate::BindElementBuffer(buffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(uint16_t)), data.data(), GL_DYNAMIC_DRAW);
}

GLDEVICE::GLDEVICE(SDL_Window* window, SDL_GLContext context, int32_t width, int32_t height, bool remapDepth,
                   bool batchSprites)
    : GFXDEVICE(width, height), window(window), context(context), remapDepth(remapDepth), batchSprites(batchSprites)
{
    // The pipeline's power-on values.
    renderStates[STATE_CULLMODE] = CULL_CCW;
    renderStates[STATE_LIGHTING] = 1;
    renderStates[STATE_ZENABLE] = 1;
    renderStates[STATE_ZWRITEENABLE] = 1;
    renderStates[STATE_FILLMODE] = FILL_SOLID;
    renderStates[STATE_SRCBLEND] = BLEND_ONE;
    renderStates[STATE_DESTBLEND] = BLEND_ZERO;
    renderStates[STATE_FOGEND] = FloatBits(1.0f);
    stageStates[STAGE_COLOROP] = STAGEOP_MODULATE;
    stageStates[STAGE_COLORARG1] = STAGEARG_TEXTURE;
    stageStates[STAGE_COLORARG2] = STAGEARG_CURRENT;
    stageStates[STAGE_ALPHAOP] = STAGEOP_SELECTARG1;
    stageStates[STAGE_ALPHAARG1] = STAGEARG_TEXTURE;
    stageStates[STAGE_ALPHAARG2] = STAGEARG_CURRENT;
    stageStates[STAGE_MAGFILTER] = FILTER_POINT;
    stageStates[STAGE_MINFILTER] = FILTER_POINT;
}

GLDEVICE::~GLDEVICE()
{
    DeleteSkyObjects();
    glDeleteBuffers(1, &buffer2D);
    glDeleteVertexArrays(1, &array2D);
    glDeleteBuffers(1, &spriteBuffer);
    glDeleteBuffers(1, &spriteIndices);
    glDeleteVertexArrays(1, &spriteArray);
    glDeleteTextures(1, &depthCopy);
    glDeleteRenderbuffers(1, &keptColour);
    glDeleteFramebuffers(1, &keptFramebuffer);
    glDeleteRenderbuffers(1, &sceneColour);
    glDeleteTextures(1, &sceneTexture);
    glDeleteSamplers(1, &pictureSampler);
    glDeleteProgram(programPicture);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteFramebuffers(1, &sceneFramebuffer);
    glDeleteRenderbuffers(1, &resolvedColour);
    glDeleteFramebuffers(1, &resolvedFramebuffer);
    glDeleteFramebuffers(1, &depthCopyFramebuffer);
    for (const auto& byFog : spritePrograms)
        for (const PROGRAMSPRITE& p : byFog)
            glDeleteProgram(p.program);
    glDeleteSamplers(1, &sampler);
    for (const auto& byStage : programs3D)
        for (const auto& byFog : byStage)
            for (const PROGRAM3D& p : byFog)
                glDeleteProgram(p.program);
    glDeleteProgram(program2D.program);
    SDL_GL_DeleteContext(context);
    glstate::Forget();
}

bool GLDEVICE::Initialise()
{
    // A context of its own: nothing set before it holds.
    glstate::Forget();
    if (!BuildProgram2D(program2D) || !BuildProgramSky(programSky))
        return false;
    // The variants with every feature on compile every line of their
    // shaders, so a driver that cannot run them is refused here. The others
    // are built when a draw first asks for them: a game uses few of them,
    // and each built program holds a megabyte of the driver's memory.
    if (!BuildProgram3D(programs3D[1][1][1], true, true, true) || !BuildProgramSprite(spritePrograms[1][1], true, true))
        return false;
    if (!remapDepth)
        glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glDepthFunc(GL_LEQUAL);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    maxAnisotropy = MaxAnisotropy();
    software = IsSoftwareRasteriser();
    // Until told otherwise: anisotropic filtering only where the driver can
    // afford it (Mesa's software rasterisers take several times a frame's
    // cost for it), soft sprite edges, one framebuffer.
    quality.anisotropicFiltering = !software;
    quality.softEdges = true;
    glGenSamplers(1, &sampler);
    glBindSampler(0, sampler);
    glGenVertexArrays(1, &array2D);
    glGenBuffers(1, &buffer2D);
    glstate::BindVertexArray(array2D);
    glstate::BindArrayBuffer(buffer2D);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(VERTEX2D), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(VERTEX2D), reinterpret_cast<void*>(8));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(VERTEX2D), reinterpret_cast<void*>(16));
    glstate::BindVertexArray(0);
    CreateSkyObjects();
    MakeSpriteBuffers();
    // Presents wait for the display's retrace, where the driver can.
    SetVerticalSync(true);
    ApplyAllRenderStates();
    ApplySampler();
    UpdateViewport();
    return true;
}

void GLDEVICE::ApplyRenderState(GFX_RENDERSTATE state)
{
    uint32_t value = renderStates[state];
    switch (state) {
    case STATE_ALPHABLENDENABLE: glstate::Enable(GL_BLEND, value != 0); break;
    case STATE_CULLMODE:
        if (value == CULL_NONE) {
            glstate::Enable(GL_CULL_FACE, false);
        } else {
            // Windings are as seen on screen; culling counter-clockwise
            // faces keeps the clockwise ones as the front.
            glstate::Enable(GL_CULL_FACE, true);
            glstate::CullFace(GL_BACK);
            glstate::FrontFace(value == CULL_CCW ? GL_CW : GL_CCW);
        }
        break;
    case STATE_STENCILENABLE: glstate::Enable(GL_STENCIL_TEST, value != 0); break;
    case STATE_ZENABLE: glstate::Enable(GL_DEPTH_TEST, value != 0); break;
    case STATE_ZWRITEENABLE: glstate::DepthMask(value); break;
    case STATE_FILLMODE: glstate::PolygonMode(PolygonMode(value)); break;
    case STATE_SRCBLEND:
    case STATE_DESTBLEND:
        glstate::BlendFunc(BlendFactor(renderStates[STATE_SRCBLEND]), BlendFactor(renderStates[STATE_DESTBLEND]));
        break;
    default: dirty |= DIRTY_SHADING; break;  // the rest live in the shader
    }
}

void GLDEVICE::ApplyAllRenderStates()
{
    for (int state = 0; state < RENDERSTATE_COUNT; ++state)
        ApplyRenderState(GFX_RENDERSTATE(state));
}

void GLDEVICE::Restore3DStates()
{
    statesLeftBy2D = false;
    ApplyAllRenderStates();
}

void GLDEVICE::ApplySampler()
{
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, Filter(stageStates[STAGE_MAGFILTER]));
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                        MinFilter(stageStates[STAGE_MINFILTER], quality.nearestMipLevel));
    if (maxAnisotropy > 1)
        glSamplerParameterf(
            sampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
            stageStates[STAGE_MINFILTER] == FILTER_POINT || !quality.anisotropicFiltering ? 1.0f : maxAnisotropy);
}

void GLDEVICE::SetQuality(const GFXQUALITY& chosen)
{
    FlushSprites();
    quality = chosen;
    ApplySampler();
}

void GLDEVICE::SetRenderState(GFX_RENDERSTATE state, uint32_t value)
{
    if (state < 0 || state >= RENDERSTATE_COUNT)
        return;
    // Each sprite keeps its soft edge in its vertices.
    if (renderStates[state] != value && state != STATE_SOFTEDGE)
        FlushSprites();
    renderStates[state] = value;
    if (!In2D())
        ApplyRenderState(state);
}

void GLDEVICE::SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value)
{
    // Only stage 0 exists; later stages are always disabled.
    if (stage != 0 || state < 0 || state >= STAGESTATE_COUNT)
        return;
    if (stageStates[state] != value)
        FlushSprites();
    stageStates[state] = value;
    if (state == STAGE_MAGFILTER || state == STAGE_MINFILTER)
        ApplySampler();
    else
        dirty |= DIRTY_SHADING;
}

void GLDEVICE::SetTransform(GFX_TRANSFORM which, const MATRIX& matrix)
{
    if (which < TRANSFORM_WORLD || which > TRANSFORM_PROJECTION)
        return;
    // Batched sprites are in world space: only the camera moves them.
    if (which != TRANSFORM_WORLD)
        FlushSprites();
    transforms[which] = matrix;
    // The world matrix changes with every object; the camera once a frame.
    dirty |= which == TRANSFORM_WORLD ? DIRTY_WORLD : DIRTY_CAMERA | DIRTY_WORLD;
}

void GLDEVICE::SetMaterial(const MaterialRecord& record)
{
    material = record;
    dirty |= DIRTY_MATERIAL;
}

void GLDEVICE::SetLight(int32_t index, const LightRecord& light)
{
    if (index < 0 || index >= MAX_LIGHTS)
        return;
    lights[index] = light;
    dirty |= DIRTY_LIGHTS;
}

void GLDEVICE::LightEnable(int32_t index, bool enable)
{
    if (index < 0 || index >= MAX_LIGHTS)
        return;
    lightEnabled[index] = enable;
    dirty |= DIRTY_LIGHTS;
}

void GLDEVICE::SetHemisphereAmbient(const COLOUR& sky, const COLOUR& ground)
{
    GFXDEVICE::SetHemisphereAmbient(sky, ground);
    dirty |= DIRTY_LIGHTS;
}

void GLDEVICE::SetTexture(int32_t stage, TEXTURE* newTexture)
{
    if (stage != 0)
        return;
    texture = static_cast<GLTEXTURE*>(newTexture);
    dirty |= DIRTY_TEXTURE;
}

std::unique_ptr<TEXTURE> GLDEVICE::CreateTexture(const GFXIMAGE& image)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() < size_t(image.width) * size_t(image.height) * 4)
        return nullptr;
    GLuint name = 0;
    glGenTextures(1, &name);
    glstate::ActiveTexture(GL_TEXTURE1);
    glstate::BindTexture(name);
    UploadMipChain(image);
    // Stage 0's sampler filters it in 3D, these in 2D, where images are
    // drawn at their own size and need only the top level.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glstate::ActiveTexture(GL_TEXTURE0);
    auto made = std::make_unique<GLTEXTURE>(*this, name);
    made->width = image.width;
    made->height = image.height;
    made->cells = image.cells;
    made->fit = FitToOpaquePart(image);
    return made;
}

std::unique_ptr<GFXVERTEXBUFFER> GLDEVICE::CreateVertexBuffer(VERTEXFORMAT format, uint32_t count)
{
    if (count == 0)
        return nullptr;
    return std::make_unique<GLVERTEXBUFFER>(*this, format, count);
}

std::unique_ptr<GFXINDEXBUFFER> GLDEVICE::CreateIndexBuffer(uint32_t count)
{
    if (count == 0)
        return nullptr;
    return std::make_unique<GLINDEXBUFFER>(*this, count);
}

std::unique_ptr<GFXSPRITE> GLDEVICE::CreateSprite() { return std::make_unique<GLSPRITE>(*this); }

std::unique_ptr<GFXFONT> GLDEVICE::CreateFont(const char* face, int32_t, int32_t height, int32_t weight)
{
    auto font = std::make_unique<GLFONT>(*this, face, height, weight);
    if (!font->Rasterise())
        return nullptr;
    return font;
}

void GLDEVICE::SetStreamSource(GFXVERTEXBUFFER* buffer)
{
    stream = static_cast<GLVERTEXBUFFER*>(buffer);
}

void GLDEVICE::SetIndices(GFXINDEXBUFFER* buffer) { indices = static_cast<GLINDEXBUFFER*>(buffer); }

void GLDEVICE::Forget(const void* object)
{
    // What waits may use it.
    FlushSprites();
    if (object == texture) {
        texture = nullptr;
        dirty |= DIRTY_TEXTURE;
    }
    if (object == stream)
        stream = nullptr;
    if (object == indices)
        indices = nullptr;
}

void GLDEVICE::UploadWorld()
{
    Uniform(program3D->world, transforms[TRANSFORM_WORLD]);
    Uniform(program3D->worldViewProjection, MatrixMultiply(transforms[TRANSFORM_WORLD], viewProjection));
}

void GLDEVICE::UploadCamera()
{
    const MATRIX& view = transforms[TRANSFORM_VIEW];
    viewProjection = MatrixMultiply(view, transforms[TRANSFORM_PROJECTION]);
    // Eye-space depth of a world point, for the fog.
    glstate::Uniform4f(program3D->viewDepth, view.m[0][2], view.m[1][2], view.m[2][2], view.m[3][2]);
    // The eye in world space, for the specular highlight's half vector.
    MATRIX camera = MatrixInverse(view);
    glstate::Uniform3f(program3D->eyePosition, camera.m[3][0], camera.m[3][1], camera.m[3][2]);
}

void GLDEVICE::UploadMaterial()
{
    Uniform(program3D->materialDiffuse, material.diffuse);
    Uniform(program3D->materialAmbient, material.ambient);
    Uniform(program3D->materialSpecular, material.specular);
    Uniform(program3D->materialEmissive, material.emissive);
    glstate::Uniform1f(program3D->materialPower, material.power);
}

void GLDEVICE::UploadLights()
{
    float direction[MAX_LIGHTS][3], diffuse[MAX_LIGHTS][3], specular[MAX_LIGHTS][3], ambient[MAX_LIGHTS][3];
    GLint count = 0;
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        const LightRecord& l = lights[i];
        if (!lightEnabled[i] || l.type != LIGHT_DIRECTIONAL)
            continue;
        const float values[4][3] = {{l.direction.x, l.direction.y, l.direction.z},
                                    {l.diffuse.r, l.diffuse.g, l.diffuse.b},
                                    {l.specular.r, l.specular.g, l.specular.b},
                                    {l.ambient.r, l.ambient.g, l.ambient.b}};
        std::memcpy(direction[count], values[0], sizeof direction[count]);
        std::memcpy(diffuse[count], values[1], sizeof diffuse[count]);
        std::memcpy(specular[count], values[2], sizeof specular[count]);
        std::memcpy(ambient[count], values[3], sizeof ambient[count]);
        ++count;
    }
    glstate::Uniform1i(program3D->lightCount, count);
    glstate::Uniform3f(program3D->hemisphereSky, hemisphereSky.r, hemisphereSky.g, hemisphereSky.b);
    glstate::Uniform3f(program3D->hemisphereGround, hemisphereGround.r, hemisphereGround.g, hemisphereGround.b);
    if (count == 0)
        return;
    glstate::Uniform3fv(program3D->lightDirection, count, &direction[0][0]);
    glstate::Uniform3fv(program3D->lightDiffuse, count, &diffuse[0][0]);
    glstate::Uniform3fv(program3D->lightSpecular, count, &specular[0][0]);
    glstate::Uniform3fv(program3D->lightAmbient, count, &ambient[0][0]);
}

void GLDEVICE::UploadShading()
{
    const PROGRAM3D& p = *program3D;
    glstate::Uniform1i(p.remapDepth, remapDepth);
    glstate::Uniform1i(p.lighting, renderStates[STATE_LIGHTING] != 0);
    glstate::Uniform1i(p.normalizeNormals, renderStates[STATE_NORMALIZENORMALS] != 0);
    glstate::Uniform1i(p.specularEnable, renderStates[STATE_SPECULARENABLE] != 0);
    glstate::Uniform1i(p.colourOp, GLint(stageStates[STAGE_COLOROP]));
    glstate::Uniform1i(p.colourArg1, GLint(stageStates[STAGE_COLORARG1]));
    glstate::Uniform1i(p.colourArg2, GLint(stageStates[STAGE_COLORARG2]));
    glstate::Uniform1i(p.alphaOp, GLint(stageStates[STAGE_ALPHAOP]));
    glstate::Uniform1i(p.alphaArg1, GLint(stageStates[STAGE_ALPHAARG1]));
    glstate::Uniform1i(p.alphaArg2, GLint(stageStates[STAGE_ALPHAARG2]));
    float start = std::bit_cast<float>(renderStates[STATE_FOGSTART]);
    float end = std::bit_cast<float>(renderStates[STATE_FOGEND]);
    glstate::Uniform1f(p.fogEnd, end);
    // Fog that starts where it ends is a wall at that depth.
    glstate::Uniform1f(p.fogRange, std::max(end - start, 1e-6f));
    float fog[4];
    UnpackColour(renderStates[STATE_FOGCOLOR], fog);
    glstate::Uniform3f(p.fogColour, fog[0], fog[1], fog[2]);
}

bool GLDEVICE::LinearFogOn() const
{
    return renderStates[STATE_FOGENABLE] && renderStates[STATE_FOGTABLEMODE] == FOG_LINEAR;
}

PROGRAM3D* GLDEVICE::Program3DFor()
{
    auto modulates = [this](GFX_STAGESTATE op, GFX_STAGESTATE arg1, GFX_STAGESTATE arg2) {
        // Any argument but the texture is the current colour.
        bool firstIsTexture = stageStates[arg1] == STAGEARG_TEXTURE;
        bool secondIsTexture = stageStates[arg2] == STAGEARG_TEXTURE;
        return stageStates[op] == STAGEOP_MODULATE && firstIsTexture != secondIsTexture;
    };
    bool modulate = texture && modulates(STAGE_COLOROP, STAGE_COLORARG1, STAGE_COLORARG2) &&
                    modulates(STAGE_ALPHAOP, STAGE_ALPHAARG1, STAGE_ALPHAARG2);
    bool fog = LinearFogOn();
    // The highlight's terms cost every pixel two more inputs; a material that
    // cannot shine, the terrain's, adds nothing with them.
    bool shines = material.power > 0 && (material.specular.r > 0 || material.specular.g > 0 || material.specular.b > 0);
    bool specular = renderStates[STATE_SPECULARENABLE] && renderStates[STATE_LIGHTING] && shines;
    PROGRAM3D& program = programs3D[modulate][fog][specular];
    if (!program.attempted)
        BuildProgram3D(program, modulate, fog, specular);
    return program.program ? &program : nullptr;
}

bool GLDEVICE::Prepare3DDraw()
{
    if (!stream || In2D())
        return false;
    FlushSprites();
    if (statesLeftBy2D)
        Restore3DStates();
    if (renderStates[STATE_ZENABLE] && renderStates[STATE_ZWRITEENABLE])
        depthCopyStale = true;
    PROGRAM3D* wanted = Program3DFor();
    if (!wanted)
        return false;
    if (program3D != wanted) {
        // Each program holds uniforms of its own: the new one is given all.
        program3D = wanted;
        dirty = DIRTY_ALL;
        program3DInUse = false;
    }
    if (!program3DInUse) {
        glstate::UseProgram(program3D->program);
        program3DInUse = true;
    }
    if (dirty & DIRTY_CAMERA)
        UploadCamera();
    if (dirty & DIRTY_WORLD)
        UploadWorld();
    if (dirty & DIRTY_MATERIAL)
        UploadMaterial();
    if (dirty & DIRTY_LIGHTS)
        UploadLights();
    if (dirty & DIRTY_SHADING)
        UploadShading();
    if (dirty & DIRTY_TEXTURE)
        glstate::Uniform1i(program3D->hasTexture, texture != nullptr);
    dirty = 0;
    glstate::ActiveTexture(GL_TEXTURE0);
    glstate::BindTexture(texture ? texture->name : 0);
    glstate::BindVertexArray(stream->array);
    return true;
}

void GLDEVICE::DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount)
{
    if (!indices || triangleCount == 0 || uint64_t(startIndex) + uint64_t(triangleCount) * 3 > indices->count)
        return;
    if (!stream || baseVertex < 0 || int64_t(baseVertex) + indices->largestIndex >= int64_t(stream->count))
        return;
    if (!Prepare3DDraw())
        return;
    glstate::BindElementBuffer(indices->buffer);
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(triangleCount * 3), GL_UNSIGNED_SHORT,
                             reinterpret_cast<void*>(uintptr_t(startIndex) * sizeof(uint16_t)), baseVertex);
}

void GLDEVICE::DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount)
{
    if (!stream || triangleCount == 0 || uint64_t(startVertex) + triangleCount + 2 > stream->count)
        return;
    if (CanBatchStrip(startVertex, triangleCount)) {
        BatchSprite(startVertex);
        return;
    }
    if (!Prepare3DDraw())
        return;
    glDrawArrays(GL_TRIANGLE_STRIP, GLint(startVertex), GLsizei(triangleCount + 2));
}

void GLDEVICE::UpdateViewport()
{
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    viewport = FitViewport(drawableWidth, drawableHeight, backBufferWidth, backBufferHeight);
    glstate::Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

void GLDEVICE::DrawableSize(int32_t& width, int32_t& height) const { SDL_GL_GetDrawableSize(window, &width, &height); }

bool GLDEVICE::PointOnBackBuffer(float across, float down, float& x, float& y) const
{
    int32_t width, height;
    DrawableSize(width, height);
    const VIEWPORT shown = FitViewport(width, height, backBufferWidth, backBufferHeight);
    if (shown.width <= 0 || shown.height <= 0)
        return false;
    // The viewport's y counts from the bottom; the back buffer's from the top.
    const float top = float(height - shown.y - shown.height);
    x = (across * float(width) - float(shown.x)) * float(backBufferWidth) / float(shown.width);
    y = (down * float(height) - top) * float(backBufferHeight) / float(shown.height);
    return x >= 0 && x < float(backBufferWidth) && y >= 0 && y < float(backBufferHeight);
}

bool GLDEVICE::SetVerticalSync(bool on) { return SDL_GL_SetSwapInterval(on ? 1 : 0) == 0; }

bool GLDEVICE::BeginScene()
{
    // The window may have changed size since the last frame.
    UpdateViewport();
    if (viewport.width <= 0 || viewport.height <= 0)
        return false;
    PrepareSceneTarget();
    return true;
}

void GLDEVICE::PrepareSceneTarget()
{
    int32_t width = viewport.width, height = viewport.height;
    int32_t samples = std::max(quality.samples, 1);
    if (quality.sceneAtBackBufferSize && viewport.height > backBufferHeight) {
        width = backBufferWidth;
        height = backBufferHeight;
        // A multisampled picture can only be resolved at its own size.
        samples = 1;
    }
    sceneOffscreen = samples > 1 || width != viewport.width || height != viewport.height;
    if (sceneOffscreen && (width != sceneWidth || height != sceneHeight || samples != sceneSamples))
        sceneOffscreen = MakeSceneTarget(width, height, samples);
    if (!sceneOffscreen) {
        sceneViewport = viewport;
        return;
    }
    sceneViewport = {0, 0, width, height};
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glstate::Viewport(0, 0, width, height);
}

// False, with nothing made, where the driver cannot: the scene is then drawn
// on the window as without the choice.
bool GLDEVICE::MakeSceneTarget(int32_t width, int32_t height, int32_t samples)
{
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples = std::min(samples, std::max(most, 1));
    if (!sceneFramebuffer) {
        glGenFramebuffers(1, &sceneFramebuffer);
        glGenRenderbuffers(1, &sceneColour);
        glGenRenderbuffers(1, &sceneDepth);
    }
    const GLsizei asked = samples > 1 ? samples : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    if (samples > 1) {
        glBindRenderbuffer(GL_RENDERBUFFER, sceneColour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, asked, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColour);
    } else {
        // Only a picture of another size than the viewport's is drawn
        // off screen without multisampling: it is stretched.
        MakePictureObjects();
        // It stays bound on its unit.
        glstate::ActiveTexture(GL_TEXTURE0 + PICTURE_TEXTURE_UNIT);
        glstate::BindTexture(sceneTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glstate::ActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTexture, 0);
    }
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && samples > 1) {
        if (!resolvedFramebuffer) {
            glGenFramebuffers(1, &resolvedFramebuffer);
            glGenRenderbuffers(1, &resolvedColour);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, resolvedColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColour);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    sceneWidth = complete ? width : 0;
    sceneHeight = complete ? height : 0;
    sceneSamples = complete ? samples : 0;
    return complete;
}

void GLDEVICE::ShowScene()
{
    if (!sceneOffscreen)
        return;
    FlushSprites();
    const bool stretched = sceneViewport.width != viewport.width || sceneViewport.height != viewport.height;
    GLuint shown = sceneFramebuffer;
    if (sceneSamples > 1) {
        CopyPixels(sceneFramebuffer, sceneViewport, resolvedFramebuffer, sceneViewport);
        shown = resolvedFramebuffer;
    }
    if (stretched && sceneSamples == 1 && programPicture)
        StretchPicture();
    else
        CopyPixels(shown, sceneViewport, 0, viewport, stretched ? GL_LINEAR : GL_NEAREST);
    DropScene();
}

GLuint MakeLinearSampler(GLuint unit, GLint acrossWrap)
{
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, acrossWrap);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindSampler(unit, sampler);
    return sampler;
}

void GLDEVICE::MakePictureObjects()
{
    if (sceneTexture)
        return;
    glGenTextures(1, &sceneTexture);
    pictureSampler = MakeLinearSampler(PICTURE_TEXTURE_UNIT, GL_CLAMP_TO_EDGE);
    programPicture = BuildProgramPicture();
}

// What a linear blit gives: each window pixel reads the picture bilinearly
// at its centre's place.
void GLDEVICE::StretchPicture()
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glstate::Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glstate::UseProgram(programPicture);
    program3DInUse = false;
    glstate::OpaqueFill();
    // The corners come from the vertex's number; the core profile still
    // asks for a vertex array bound, any one.
    glstate::BindVertexArray(arraySky);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glstate::BindVertexArray(0);
    ApplyAllRenderStates();
}

void GLDEVICE::DropScene()
{
    if (!sceneOffscreen)
        return;
    FlushSprites();
    sceneOffscreen = false;
    sceneViewport = viewport;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glstate::Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    depthCopyStale = true;
}

// The bars beside or above and below the picture are black; each pixel is
// cleared once.
void GLDEVICE::ClearOutsideViewport()
{
    VIEWPORT bars[2];
    if (viewport.width < drawableWidth) {
        bars[0] = {0, 0, viewport.x, drawableHeight};
        bars[1] = {viewport.x + viewport.width, 0, drawableWidth - viewport.x - viewport.width, drawableHeight};
    } else {
        bars[0] = {0, 0, drawableWidth, viewport.y};
        bars[1] = {0, viewport.y + viewport.height, drawableWidth, drawableHeight - viewport.y - viewport.height};
    }
    for (const VIEWPORT& bar : bars) {
        if (bar.width <= 0 || bar.height <= 0)
            continue;
        glstate::ClearColor(0, 0, 0, 1);
        glstate::Scissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Nothing draws with a stencil operation but keep, so the stencil buffer
// holds nothing to clear.
void GLDEVICE::Clear(uint32_t colour, float depth, uint32_t)
{
    FlushSprites();
    // Clears ignore the write states.
    glstate::DepthMask(true);
    glstate::Enable(GL_SCISSOR_TEST, true);
    if (sceneOffscreen)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    ClearOutsideViewport();
    if (sceneOffscreen)
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    float c[4];
    UnpackColour(colour, c);
    glstate::ClearColor(c[0], c[1], c[2], c[3]);
    glClearDepth(depth);
    glstate::Scissor(sceneViewport.x, sceneViewport.y, sceneViewport.width, sceneViewport.height);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glstate::Enable(GL_SCISSOR_TEST, false);
    depthCopyStale = true;
    glstate::DepthMask(renderStates[STATE_ZWRITEENABLE]);
}

// Rectangles of the same size copy a pixel for a pixel; a linear filter
// stretches one onto a larger one. The window's own framebuffer is 0.
void GLDEVICE::CopyPixels(GLuint from, const VIEWPORT& source, GLuint to, const VIEWPORT& target, GLenum filter)
{
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(source.x, source.y, source.x + source.width, source.y + source.height, target.x, target.y,
                      target.x + target.width, target.y + target.height, GL_COLOR_BUFFER_BIT, filter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLDEVICE::KeepScene()
{
    ShowScene();
    FlushSprites();
    if (!keptFramebuffer) {
        glGenFramebuffers(1, &keptFramebuffer);
        glGenRenderbuffers(1, &keptColour);
    }
    if (keptWidth != viewport.width || keptHeight != viewport.height) {
        glBindRenderbuffer(GL_RENDERBUFFER, keptColour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, viewport.width, viewport.height);
        glBindFramebuffer(GL_FRAMEBUFFER, keptFramebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColour);
        keptWidth = viewport.width;
        keptHeight = viewport.height;
    }
    CopyPixels(0, viewport, keptFramebuffer, {0, 0, keptWidth, keptHeight});
}

bool GLDEVICE::DrawKeptScene()
{
    if (!keptFramebuffer || keptWidth != viewport.width || keptHeight != viewport.height)
        return false;
    DropScene();
    FlushSprites();
    CopyPixels(keptFramebuffer, {0, 0, keptWidth, keptHeight}, 0, viewport);
    return true;
}

void GLDEVICE::DescribeState(std::vector<uint8_t>& bytes) const
{
    AppendBytes(bytes, renderStates);
    AppendBytes(bytes, stageStates);
    AppendBytes(bytes, transforms);
    AppendBytes(bytes, material);
    AppendBytes(bytes, lights);
    AppendBytes(bytes, lightEnabled);
    AppendBytes(bytes, hemisphereSky);
    AppendBytes(bytes, hemisphereGround);
    AppendBytes(bytes, texture ? texture->revision : uint64_t(0));
    AppendBytes(bytes, stream ? stream->Revision() : uint64_t(0));
    AppendBytes(bytes, indices ? indices->Revision() : uint64_t(0));
    AppendQuality(bytes, quality);
}

void GLDEVICE::EndScene()
{
    FlushSprites();
    glFlush();
}

void GLDEVICE::CaptureViewport()
{
    capturedFrame.width = viewport.width;
    capturedFrame.height = viewport.height;
    size_t rowBytes = size_t(viewport.width) * 4;
    std::vector<uint8_t> rows(rowBytes * size_t(viewport.height));
    glReadBuffer(GL_BACK);
    glReadPixels(viewport.x, viewport.y, viewport.width, viewport.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom up; images are top first.
    capturedFrame.pixels.resize(rows.size());
    for (int32_t y = 0; y < viewport.height; ++y)
        std::memcpy(&capturedFrame.pixels[size_t(y) * rowBytes], &rows[size_t(viewport.height - 1 - y) * rowBytes],
                    rowBytes);
}

void GLDEVICE::Present()
{
    ShowScene();
    FlushSprites();
    if (captureRequested) {
        CaptureViewport();
        captureRequested = false;
    }
    SDL_GL_SwapWindow(window);
}
