// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL device's classes, shared by its source files.
#pragma once

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/gfx.h"
#include "platform/gfx_font.h"

class GLDEVICE;

// The part of a texture's image that is not fully transparent, in texture
// coordinates, grown by a margin for filtering; the whole image when it has
// no transparent border. In an atlas, the part of a cell that any of its
// cells shows, in the cell's own coordinates.
struct TEXTUREFIT {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

TEXTUREFIT FitToOpaquePart(const GFXIMAGE& image);

struct GLTEXTURE : TEXTURE {
    GLTEXTURE(GLDEVICE& device, GLuint name);
    ~GLTEXTURE() override;
    GLDEVICE& device;
    const GLuint name;
    TEXTUREFIT fit;
};

class GLVERTEXBUFFER : public GFXVERTEXBUFFER {
public:
    GLVERTEXBUFFER(GLDEVICE& device, VERTEXFORMAT format, uint32_t count);
    ~GLVERTEXBUFFER() override;
    GLuint array = 0;
    GLuint buffer = 0;

protected:
    void Upload() override;

private:
    GLDEVICE& device;
};

class GLINDEXBUFFER : public GFXINDEXBUFFER {
public:
    GLINDEXBUFFER(GLDEVICE& device, uint32_t count);
    ~GLINDEXBUFFER() override;
    GLuint buffer = 0;
    // The largest index written, so a draw never reaches past its vertices.
    uint16_t largestIndex = 0;

protected:
    void Upload() override;

private:
    GLDEVICE& device;
};

// A 2D vertex in back-buffer pixels with its colour as bytes r, g, b, a.
struct VERTEX2D {
    float x, y;
    float u, v;
    uint32_t colour;
};

class GLSPRITE : public GFXSPRITE {
public:
    explicit GLSPRITE(GLDEVICE& device) : device(device) {}
    void Begin() override;
    void Draw(TEXTURE* texture, const MATRIX& transform, uint32_t colour) override;
    void End() override;

private:
    GLDEVICE& device;
};

class GLFONT : public GFXFONT {
public:
    GLFONT(GLDEVICE& device, const char* face, int32_t height, int32_t weight);
    ~GLFONT() override;
    // False when the face could not be rasterised.
    bool Rasterise();
    void Begin() override;
    void Measure(const char* text, int32_t& width, int32_t& height) override;
    void Draw(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override;
    void End() override;

private:
    void FollowScale();
    void Flush();

    GLDEVICE& device;
    char face[128];
    const int32_t height;
    const int32_t weight;
    GLYPHATLAS atlas;
    GLuint texture = 0;
    float rasterisedScale = 0;
    bool begun = false;
    std::vector<VERTEX2D> vertices;
};

struct VIEWPORT {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

// The largest rectangle of the back buffer's shape centred in the drawable;
// all of it when the back buffer has its shape to the nearest pixel.
VIEWPORT FitViewport(int32_t drawableWidth, int32_t drawableHeight, int32_t backBufferWidth, int32_t backBufferHeight);

// Uniform locations of the two programs.
struct PROGRAM3D {
    GLuint program = 0;
    // Built, or tried and failed: a variant the driver cannot build is not
    // tried again at every draw that asks for it.
    bool attempted = false;
    GLint world, worldViewProjection, viewDepth, remapDepth, eyePosition;
    GLint lighting, normalizeNormals, specularEnable;
    GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower;
    GLint lightCount, lightDirection, lightDiffuse, lightSpecular, lightAmbient;
    GLint hemisphereSky, hemisphereGround;
    GLint hasTexture, colourOp, colourArg1, colourArg2, alphaOp, alphaArg1, alphaArg2;
    GLint fogEnd, fogRange, fogColour;
};

// The sprite program: unlit, one modulating texture, vertices already in
// world space with their colour; built with and without fog, and with and
// without the soft edge, which reads a copy of the depth buffer.
struct PROGRAMSPRITE {
    GLuint program = 0;
    bool attempted = false;
    GLint viewProjection, viewDepth, remapDepth;
    GLint fogEnd, fogRange, fogColour;
    GLint depthViewport, depthFromWindow;
    GLint discardBelow;
};

// A camera-facing sprite's corner as the sprite program takes it.
struct SPRITEVERTEX {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    float softEdge;
};

// Texture units: stage 0, the 2D layer, the depth copy the soft edges read.
constexpr GLint DEPTH_COPY_UNIT = 2;

struct PROGRAM2D {
    GLuint program = 0;
    GLint targetSize;
};

struct PROGRAMSKY {
    GLuint program = 0;
    GLint targetSize;
};

// The sky samples on a unit of its own, so its wrapping sampler stays bound.
constexpr GLuint SKY_TEXTURE_UNIT = 3;
// So does the 3D picture stretched onto a larger window, with its clamping
// one.
constexpr GLuint PICTURE_TEXTURE_UNIT = 4;

// Zero when a program does not compile or link.
// `modulate`: for the stage that modulates the colour and its alpha by the
// texture, and only with a texture set; `fog` and `specular` for those
// states on.
bool BuildProgram3D(PROGRAM3D& program, bool modulate, bool fog, bool specular);
bool BuildProgram2D(PROGRAM2D& program);
bool BuildProgramSky(PROGRAMSKY& program);
// The viewport covered by the picture on its unit; zero where it fails.
GLuint BuildProgramPicture();
bool BuildProgramSprite(PROGRAMSPRITE& program, bool fog, bool soft);
// A sampler that filters linearly, clamped top and bottom and across as
// `acrossWrap` says, bound on its unit for good.
GLuint MakeLinearSampler(GLuint unit, GLint acrossWrap);

class GLDEVICE : public GFXDEVICE {
public:
    GLDEVICE(SDL_Window* window, SDL_GLContext context, int32_t width, int32_t height, bool remapDepth,
             bool batchSprites);
    ~GLDEVICE() override;
    bool Initialise();

    void SetRenderState(GFX_RENDERSTATE state, uint32_t value) override;
    void SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value) override;
    void SetTransform(GFX_TRANSFORM which, const MATRIX& matrix) override;
    const MATRIX& Transform(GFX_TRANSFORM which) const override { return transforms[which]; }
    void SetMaterial(const MaterialRecord& material) override;
    void SetLight(int32_t index, const LightRecord& light) override;
    void LightEnable(int32_t index, bool enable) override;
    void SetHemisphereAmbient(const COLOUR& sky, const COLOUR& ground) override;
    void SetTexture(int32_t stage, TEXTURE* texture) override;

    std::unique_ptr<TEXTURE> CreateTexture(const GFXIMAGE& image) override;
    std::unique_ptr<GFXVERTEXBUFFER> CreateVertexBuffer(VERTEXFORMAT format, uint32_t count) override;
    std::unique_ptr<GFXINDEXBUFFER> CreateIndexBuffer(uint32_t count) override;
    std::unique_ptr<GFXSPRITE> CreateSprite() override;
    std::unique_ptr<GFXFONT> CreateFont(const char* face, int32_t width, int32_t height, int32_t weight) override;

    void SetStreamSource(GFXVERTEXBUFFER* buffer) override;
    void SetIndices(GFXINDEXBUFFER* buffer) override;
    void DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override;
    void DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount) override;
    void DrawSky(TEXTURE* texture, const SKYVERTEX* vertices, uint32_t count) override;
    void KeepScene() override;
    bool DrawKeptScene() override;
    void DescribeState(std::vector<uint8_t>& bytes) const override;
    void SetQuality(const GFXQUALITY& chosen) override;
    bool RendersInSoftware() const override { return software; }

    void DrawableSize(int32_t& width, int32_t& height) const override;
    bool PointOnBackBuffer(float across, float down, float& x, float& y) const override;
    bool SetVerticalSync(bool on) override;
    bool BeginScene() override;
    void Clear(uint32_t colour, float depth, uint32_t stencil) override;
    void EndScene() override;
    void Present() override;

    // Whether camera-facing sprites go in runs through the sprite program
    // from now on (GLDEVICEOPTIONS::batchSprites).
    void DrawSpritesInRuns(bool on)
    {
        FlushSprites();
        batchSprites = on;
    }

    // Released objects drop out of the device's bindings.
    void Forget(const void* object);

    // The 2D layer: blended, no depth, no culling, no fog, over the scene.
    void Begin2D();
    void End2D();
    bool In2D() const { return twoDDepth > 0; }
    void Draw2D(const VERTEX2D* vertices, size_t count, GLuint texture);
    // Draws the 2D quads waiting, before anything else is drawn, copied or
    // shown, or a texture they use changes.
    void Flush2D();
    // Device pixels per back-buffer pixel (1 while nothing can be drawn).
    float Scale() const { return viewport.height > 0 ? float(viewport.height) / float(backBufferHeight) : 1.0f; }

private:
    void ApplyRenderState(GFX_RENDERSTATE state);
    void ApplyAllRenderStates();
    void Restore3DStates();
    void ApplySampler();
    bool Prepare3DDraw();
    void CopyPixels(GLuint from, const VIEWPORT& source, GLuint to, const VIEWPORT& target,
                    GLenum filter = GL_NEAREST);
    // Fog as the programs draw it: on, and linear.
    bool LinearFogOn() const;
    // The 3D program the states and texture set call for, built on first
    // use; null when it cannot be built.
    PROGRAM3D* Program3DFor();
    void UploadWorld();
    void UploadCamera();
    void UploadMaterial();
    void UploadLights();
    void UploadShading();
    void CaptureViewport();
    void UpdateViewport();
    void CreateSkyObjects();
    void DeleteSkyObjects();
    void ClearOutsideViewport();
    bool CanBatchStrip(uint32_t startVertex, uint32_t triangleCount) const;
    bool CanFitSprite() const;
    void BatchSprite(uint32_t startVertex);
    // Draws what waits: the 2D quads, then the sprites that came after them.
    void FlushSprites();
    // The sprite program for the states, built on first use; null when it
    // cannot be built.
    const PROGRAMSPRITE* SpriteProgramFor(bool fog, bool soft);
    // Forgets the batch, drawn or not.
    void DropSprites();
    void MakeSpriteBuffers();
    void CopyDepth();
    // Binds the scene's own framebuffer for the frame's 3D draws where the
    // quality asks for one, else leaves them on the window's.
    void PrepareSceneTarget();
    bool MakeSceneTarget(int32_t width, int32_t height, int32_t samples);
    // Puts the 3D scene drawn off screen onto the window's viewport; what
    // is drawn next goes to the window.
    void ShowScene();
    void StretchPicture();
    void MakePictureObjects();
    // Leaves the scene drawn off screen unshown: the kept one replaces it.
    void DropScene();

    SDL_Window* window;
    SDL_GLContext context;
    const bool remapDepth;
    bool batchSprites;
    // By the stage modulating by the texture, then fog, then specular.
    PROGRAM3D programs3D[2][2][2];
    // The one last used, whose uniforms hold the device's values.
    PROGRAM3D* program3D = nullptr;
    // By fog, then soft edge.
    PROGRAMSPRITE spritePrograms[2][2];
    PROGRAM2D program2D;
    GLuint sampler = 0;
    // The driver's largest anisotropy; 1 where it has none.
    float maxAnisotropy = 1;
    bool software = false;
    GFXQUALITY quality;
    GLuint array2D = 0;
    GLuint buffer2D = 0;
    PROGRAMSKY programSky;
    GLuint skySampler = 0;
    GLuint arraySky = 0;
    GLuint bufferSky = 0;
    GLuint spriteArray = 0;
    GLuint spriteBuffer = 0;
    GLuint spriteIndices = 0;
    // The kept scene: a colour buffer of the viewport's size, made on the
    // first keep.
    GLuint keptFramebuffer = 0, keptColour = 0;
    int32_t keptWidth = 0, keptHeight = 0;
    // The depth buffer as the soft edges read it, copied when a soft sprite
    // is first drawn after something wrote depth.
    GLuint depthCopy = 0;
    int32_t depthCopyWidth = 0, depthCopyHeight = 0;
    bool depthCopyStale = true;
    VIEWPORT viewport;
    int32_t drawableWidth = 0, drawableHeight = 0;
    // The 3D scene's framebuffer, made when the quality first asks for it:
    // multisampled, or of the back buffer's size on a larger viewport.
    GLuint sceneFramebuffer = 0, sceneColour = 0, sceneDepth = 0;
    // A picture that is stretched is a texture, drawn onto the window by a
    // program of one texture read: Mesa's software blit takes as long for
    // it as the whole 3D scene.
    GLuint sceneTexture = 0, pictureSampler = 0, programPicture = 0;
    int32_t sceneWidth = 0, sceneHeight = 0, sceneSamples = 0;
    // A multisampled scene is resolved here first, at its own place and
    // format, as OpenGL 3.3 asks of a resolve, then copied to the window.
    GLuint resolvedFramebuffer = 0, resolvedColour = 0;
    // Whether this frame's 3D draws go there, and the rectangle they fill:
    // all of it, or the window's viewport.
    bool sceneOffscreen = false;
    VIEWPORT sceneViewport;
    // Holds the depth copy, so the depth of a framebuffer of our own can be
    // blitted into it.
    GLuint depthCopyFramebuffer = 0;

    // 2D quads waiting to be drawn: one upload, a draw for each run of
    // vertices on one texture.
    struct RUN2D {
        GLuint texture;
        GLint first;
        GLsizei count;
    };
    std::vector<VERTEX2D> batch2D;
    std::vector<RUN2D> runs2D;

    // Sprites waiting to be drawn in one call, in the order they came, all
    // with the same texture and states.
    std::vector<SPRITEVERTEX> spriteBatch;
    GLTEXTURE* spriteTexture = nullptr;
    bool spriteBatchSoft = false;

    uint32_t renderStates[RENDERSTATE_COUNT] = {};
    uint32_t stageStates[STAGESTATE_COUNT] = {};
    MATRIX transforms[3];
    MATRIX viewProjection;
    MaterialRecord material;
    LightRecord lights[MAX_LIGHTS];
    bool lightEnabled[MAX_LIGHTS] = {};
    GLTEXTURE* texture = nullptr;
    GLVERTEXBUFFER* stream = nullptr;
    GLINDEXBUFFER* indices = nullptr;

    // What has changed since the last draw, so a draw uploads only that.
    enum : uint32_t {
        DIRTY_WORLD = 1,
        DIRTY_CAMERA = 2,
        DIRTY_MATERIAL = 4,
        DIRTY_LIGHTS = 8,
        DIRTY_SHADING = 16,
        DIRTY_TEXTURE = 32,
        DIRTY_ALL = 63,
    };
    uint32_t dirty = DIRTY_ALL;
    bool program3DInUse = false;
    // The 2D layer leaves its own states behind; the next 3D draw puts the
    // scene's back, once however many 2D draws came between.
    bool statesLeftBy2D = false;
    int twoDDepth = 0;
};
