// SPDX-License-Identifier: GPL-3.0-or-later
// The graphics device the renderer and the scene objects draw through.
// One OpenGL implementation for the game and one recording implementation
// for tests sit behind it.
//
// The device works like the fixed-function pipeline the game was drawn for:
// render states and texture-stage states by value, world, view and
// projection transforms (row-major, row vectors, left-handed, depth 0..1),
// one material, up to MAX_LIGHTS directional lights by index, one texture
// stage, and a 2D layer for sprites and text on top. The game sees a back
// buffer of BackBufferWidth() x BackBufferHeight() pixels; the device scales
// it onto whatever it really draws into.
//
// How the scene draws through it:
// - a mesh: one vertex buffer of FORMAT_POSITION_NORMAL_UV vertices and one
//   16-bit index buffer for the whole mesh, each subset a range of indices;
//   per subset SetMaterial, SetTexture(0, ...), SetStreamSource,
//   SetIndices, DrawIndexedTriangleList(baseVertex, startIndex, triangles);
// - a camera-facing sprite or a plane: a 4-vertex FORMAT_POSITION_UV buffer
//   drawn with DrawTriangleStrip(0, 2) under its world transform;
// - a beam: 10 FORMAT_POSITION_UV vertices and 24 indices,
//   DrawIndexedTriangleList(0, 0, 8);
// - a light: SetLight(index, record) then LightEnable(index, true);
// - a 2D image: a GFXSPRITE from CreateSprite, Draw(texture, transform,
//   colour) between the first sprite's Begin and End.
// Buffers are "managed": Lock returns the whole buffer's memory, which keeps
// what was written (so it can be read back, for bounds and collision
// copies), and Unlock hands it to the device.
//
// Everything created by a device (textures, buffers, sprites, fonts) must be
// released before the device itself.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "math/colour.h"
#include "math/transform.h"

struct WINDOW;

enum GFX_TRANSFORM { TRANSFORM_WORLD, TRANSFORM_VIEW, TRANSFORM_PROJECTION };

// Render states. Each takes a 32-bit value: a bool as 0 or 1, an enumerated
// value below, a float by its bit pattern (FloatBits), or a packed colour.
enum GFX_RENDERSTATE {
    STATE_ALPHABLENDENABLE,
    STATE_CULLMODE,
    STATE_FOGENABLE,
    STATE_LIGHTING,
    STATE_NORMALIZENORMALS,
    STATE_SPECULARENABLE,
    STATE_STENCILENABLE,
    STATE_ZENABLE,
    STATE_ZWRITEENABLE,
    STATE_FILLMODE,
    STATE_SRCBLEND,
    STATE_DESTBLEND,
    STATE_FOGSTART,
    STATE_FOGEND,
    STATE_FOGTABLEMODE,
    STATE_FOGCOLOR,
    // A float: camera-facing sprites fade out where they come within this
    // eye-space depth of what is drawn behind them, instead of being cut
    // off where they meet it; 0, a hard edge. Each sprite keeps the value
    // it was drawn with. Only the OpenGL device's sprite runs fade.
    STATE_SOFTEDGE,
    RENDERSTATE_COUNT
};

// Which faces are culled, by their winding on screen: CULL_CCW keeps the
// clockwise ones.
constexpr uint32_t CULL_NONE = 1;
constexpr uint32_t CULL_CW = 2;
constexpr uint32_t CULL_CCW = 3;

constexpr uint32_t FILL_POINT = 1;
constexpr uint32_t FILL_WIREFRAME = 2;
constexpr uint32_t FILL_SOLID = 3;

constexpr uint32_t BLEND_ZERO = 1;
constexpr uint32_t BLEND_ONE = 2;
constexpr uint32_t BLEND_SRCALPHA = 5;
constexpr uint32_t BLEND_INVSRCALPHA = 6;

// Linear fog on eye-space depth from STATE_FOGSTART to STATE_FOGEND.
constexpr uint32_t FOG_NONE = 0;
constexpr uint32_t FOG_LINEAR = 3;

// Texture-stage states. Stage 0 combines its two arguments; the device has
// one stage, so later stages can only be disabled.
enum GFX_STAGESTATE {
    STAGE_COLOROP,
    STAGE_COLORARG1,
    STAGE_COLORARG2,
    STAGE_ALPHAOP,
    STAGE_ALPHAARG1,
    STAGE_ALPHAARG2,
    STAGE_MAGFILTER,
    STAGE_MINFILTER,
    STAGESTATE_COUNT
};

constexpr uint32_t STAGEOP_DISABLE = 1;
constexpr uint32_t STAGEOP_SELECTARG1 = 2;
constexpr uint32_t STAGEOP_MODULATE = 4;

// Stage arguments: the lit colour coming in, or the texture's sample (a
// stage without a texture samples opaque white).
constexpr uint32_t STAGEARG_CURRENT = 1;
constexpr uint32_t STAGEARG_TEXTURE = 2;

// Textures carry a full mip chain: linear minification is trilinear (and
// anisotropic where the driver offers it), point sampling reads the top
// level only.
constexpr uint32_t FILTER_POINT = 1;
constexpr uint32_t FILTER_LINEAR = 2;

constexpr int MAX_LIGHTS = 8;

// The material of the lighting equation (68 bytes).
struct MaterialRecord {
    COLOUR diffuse;
    COLOUR ambient;
    COLOUR specular;
    COLOUR emissive;
    float power = 0;
};
static_assert(sizeof(MaterialRecord) == 68);

constexpr int32_t LIGHT_POINT = 1;
constexpr int32_t LIGHT_SPOT = 2;
constexpr int32_t LIGHT_DIRECTIONAL = 3;

// A light (104 bytes, no padding, so two records compare byte for byte).
// Only directional lights are lit; the device ignores the other kinds and
// the position, range, attenuation and cone fields.
struct LightRecord {
    int32_t type = LIGHT_DIRECTIONAL;
    COLOUR diffuse;
    COLOUR specular;
    COLOUR ambient;
    VECTOR position;
    VECTOR direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};
static_assert(sizeof(LightRecord) == 104);

// An image in memory: rows top first, 4 bytes a pixel in the order red,
// green, blue, alpha.
struct GFXIMAGE {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
    // An atlas of cells x cells equal pictures (a flipbook's frames), each
    // drawn on its own; 1 for a single picture.
    int32_t cells = 1;

    // The pixel as a packed A8R8G8B8 word.
    uint32_t Pixel(int32_t x, int32_t y) const;
};

// Decodes a .tga, .bmp, .jpg or .png file; false when it cannot be read or a
// .tga header claims more than 4096 pixels a side.
bool LoadImageFile(const char* path, GFXIMAGE& image);
// Writes the image as a PNG file; false on failure.
bool SaveImagePng(const GFXIMAGE& image, const char* path);
// Writes the image as a PNG file to the descriptor, which it closes; false
// on failure.
bool WriteImagePng(const GFXIMAGE& image, int fd);

inline uint32_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// A number never given out before: textures and buffers take one when made
// and buffers another at each fill, so two equal revisions are one object
// with the same contents, whatever memory a freed one left to a new one.
uint64_t NextRevision();

// Appends a value's bytes; for types without padding, whose bytes are all
// their own.
template <typename T>
void AppendBytes(std::vector<uint8_t>& bytes, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

// A texture: its top level's size. Only the device that made it can bind it.
struct TEXTURE {
    virtual ~TEXTURE() = default;
    int32_t width = 0;
    int32_t height = 0;
    int32_t cells = 1;  // as its image's
    // Its contents never change.
    const uint64_t revision = NextRevision();
};

enum VERTEXFORMAT {
    FORMAT_POSITION_UV,         // VERTEX_UV, 20 bytes
    FORMAT_POSITION_NORMAL_UV,  // VERTEX_NORMAL_UV, 32 bytes
};

struct VERTEX_UV {
    float x, y, z;
    float u, v;
};
static_assert(sizeof(VERTEX_UV) == 20);

struct VERTEX_NORMAL_UV {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
static_assert(sizeof(VERTEX_NORMAL_UV) == 32);

uint32_t VertexStride(VERTEXFORMAT format);

// A corner of the sky's mesh: back-buffer pixels and texture coordinates.
struct SKYVERTEX {
    float x, y;
    float u, v;
};

// Vertices without a normal are lit by the emissive and ambient terms only.
class GFXVERTEXBUFFER {
public:
    GFXVERTEXBUFFER(VERTEXFORMAT format, uint32_t count);
    virtual ~GFXVERTEXBUFFER() = default;
    // The whole buffer, keeping what was last written.
    void* Lock() { return data.data(); }
    void Unlock()
    {
        revision = NextRevision();
        Upload();
    }
    uint64_t Revision() const { return revision; }

    const VERTEXFORMAT format;
    const uint32_t count;
    const uint32_t stride;

protected:
    virtual void Upload() = 0;
    std::vector<uint8_t> data;

private:
    uint64_t revision = NextRevision();
};

class GFXINDEXBUFFER {
public:
    explicit GFXINDEXBUFFER(uint32_t count);
    virtual ~GFXINDEXBUFFER() = default;
    uint16_t* Lock() { return data.data(); }
    void Unlock()
    {
        revision = NextRevision();
        Upload();
    }
    uint64_t Revision() const { return revision; }

    const uint32_t count;

protected:
    virtual void Upload() = 0;
    std::vector<uint16_t> data;

private:
    uint64_t revision = NextRevision();
};

// The 2D sprite drawer. Draw places the texture's whole image, (0, 0) to
// (width, height) in back-buffer pixels, under the transform, modulated by
// the packed A8R8G8B8 colour and blended by its alpha, over the 3D scene.
// Begin and End bracket a batch of draws, through any drawer; a draw outside
// a batch brackets itself.
class GFXSPRITE {
public:
    virtual ~GFXSPRITE() = default;
    virtual void Begin() = 0;
    virtual void Draw(TEXTURE* texture, const MATRIX& transform, uint32_t colour) = 0;
    virtual void End() = 0;
};

// A screen font. Sizes and positions are in back-buffer pixels; a text is
// one line, left and top aligned, clipped to its rectangle.
class GFXFONT {
public:
    virtual ~GFXFONT() = default;
    virtual void Begin() = 0;
    virtual void Measure(const char* text, int32_t& width, int32_t& height) = 0;
    virtual void Draw(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      uint32_t colour) = 0;
    virtual void End() = 0;
};

// The picture's costly choices; all off is the plainest picture.
struct GFXQUALITY {
    // Samples a pixel of the 3D scene; 1 draws without multisampling.
    int32_t samples = 1;
    bool anisotropicFiltering = false;
    // Sprites that ask for it fade where they meet the scene behind them.
    bool softEdges = false;
    // Minification samples the nearest mip level rather than blending two.
    bool nearestMipLevel = false;
    // On a viewport larger than the back buffer, the 3D scene is drawn at
    // the back buffer's size and stretched onto it; the 2D layer and the
    // texts stay at the viewport's own resolution.
    bool sceneAtBackBufferSize = false;
};

// Appends the choices one by one, the struct's padding left out.
void AppendQuality(std::vector<uint8_t>& bytes, const GFXQUALITY& quality);

class GFXDEVICE {
public:
    GFXDEVICE(int32_t backBufferWidth, int32_t backBufferHeight);
    virtual ~GFXDEVICE() = default;

    int32_t BackBufferWidth() const { return backBufferWidth; }
    int32_t BackBufferHeight() const { return backBufferHeight; }
    // Another width for the back buffer, its height kept: the picture the
    // game draws widens or narrows to the shape of the screen.
    void SetBackBufferWidth(int32_t width) { backBufferWidth = width; }
    // The size of what the device really draws into, in its own pixels;
    // the back buffer's where it draws into nothing else.
    virtual void DrawableSize(int32_t& width, int32_t& height) const
    {
        width = backBufferWidth;
        height = backBufferHeight;
    }
    // A point of the window, as fractions of its width and height from the
    // top left, in back-buffer pixels; false when it lies on no part of the
    // picture (on a bar beside it).
    virtual bool PointOnBackBuffer(float across, float down, float& x, float& y) const
    {
        x = across * float(backBufferWidth);
        y = down * float(backBufferHeight);
        return across >= 0 && across < 1 && down >= 0 && down < 1;
    }
    // Whether presents wait for the display's retrace; false when the
    // driver cannot do as asked.
    virtual bool SetVerticalSync(bool) { return false; }

    virtual void SetRenderState(GFX_RENDERSTATE state, uint32_t value) = 0;
    virtual void SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value) = 0;
    virtual void SetTransform(GFX_TRANSFORM which, const MATRIX& matrix) = 0;
    // The matrix last set.
    virtual const MATRIX& Transform(GFX_TRANSFORM which) const = 0;
    virtual void SetMaterial(const MaterialRecord& material) = 0;
    virtual void SetLight(int32_t index, const LightRecord& light) = 0;
    virtual void LightEnable(int32_t index, bool enable) = 0;
    // Light from the whole sky above and the ground below, on top of the
    // lights: a lit vertex with a normal gains its material's diffuse colour
    // times a blend of the two, all sky facing up, all ground facing down.
    // Black, as a new device starts, adds nothing.
    virtual void SetHemisphereAmbient(const COLOUR& sky, const COLOUR& ground)
    {
        hemisphereSky = sky;
        hemisphereGround = ground;
    }
    // Null unbinds; the stage then samples opaque white.
    virtual void SetTexture(int32_t stage, TEXTURE* texture) = 0;

    // Null when the device cannot make it.
    virtual std::unique_ptr<TEXTURE> CreateTexture(const GFXIMAGE& image) = 0;
    std::unique_ptr<TEXTURE> CreateTextureFromFile(const char* path, int32_t cells = 1);
    virtual std::unique_ptr<GFXVERTEXBUFFER> CreateVertexBuffer(VERTEXFORMAT format, uint32_t count) = 0;
    virtual std::unique_ptr<GFXINDEXBUFFER> CreateIndexBuffer(uint32_t count) = 0;
    virtual std::unique_ptr<GFXSPRITE> CreateSprite() = 0;
    // height is the line height in back-buffer pixels; width the average
    // character width asked for, which the OpenGL device leaves to the face
    // (stretched to it, the game's right-aligned lines would run off the
    // screen); weight 100 (thin) to 900 (black), 400 regular, 700 bold.
    // Null when no font can be found for the face.
    virtual std::unique_ptr<GFXFONT> CreateFont(const char* face, int32_t width, int32_t height,
                                                int32_t weight) = 0;

    virtual void SetStreamSource(GFXVERTEXBUFFER* buffer) = 0;
    virtual void SetIndices(GFXINDEXBUFFER* buffer) = 0;
    // Triangles from the index buffer, starting at startIndex; each index is
    // offset by baseVertex into the vertex buffer.
    virtual void DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) = 0;
    virtual void DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount) = 0;
    // The backdrop: a list of triangles in back-buffer pixels, textured
    // unlit, wrapping across and clamped down, with no depth test or write
    // and no blending; every state is as before afterwards.
    virtual void DrawSky(TEXTURE* texture, const SKYVERTEX* vertices, uint32_t count) = 0;

    // A scene that stands still is drawn once: KeepScene copies what the
    // viewport holds now, and DrawKeptScene puts that copy back over the
    // viewport in place of drawing the scene again. False when nothing of
    // the viewport's present size is kept.
    virtual void KeepScene() = 0;
    virtual bool DrawKeptScene() = 0;

    // Appends, byte by byte, every state a draw reads: render and stage
    // states, transforms, material, lights, the hemisphere light, the
    // texture and buffers bound (by revision) and the quality. Two equal
    // descriptions draw the same calls alike.
    virtual void DescribeState(std::vector<uint8_t>& bytes) const = 0;

    // What the device spends on the picture from the next frame on.
    virtual void SetQuality(const GFXQUALITY& quality) = 0;
    // Whether the driver rasterises on the processor (Mesa's llvmpipe or
    // softpipe), where every pixel shaded costs the frame.
    virtual bool RendersInSoftware() const = 0;

    // False when no frame can be drawn now.
    virtual bool BeginScene() = 0;
    virtual void Clear(uint32_t colour, float depth, uint32_t stencil) = 0;
    virtual void EndScene() = 0;
    virtual void Present() = 0;

    // The next Present keeps a copy of the frame it shows, at the size it
    // was really drawn (tests and benchmarks look at it).
    void CaptureNextFrame() { captureRequested = true; }
    // The last captured frame; empty when none was captured.
    const GFXIMAGE& CapturedFrame() const { return capturedFrame; }

protected:
    int32_t backBufferWidth;
    const int32_t backBufferHeight;
    bool captureRequested = false;
    GFXIMAGE capturedFrame;
    COLOUR hemisphereSky{0, 0, 0, 0};
    COLOUR hemisphereGround{0, 0, 0, 0};
};

// Makes the device the renderer draws through, on the window given, with the
// back buffer size the game sees; null when it cannot be made.
using GFXDEVICEFACTORY = std::unique_ptr<GFXDEVICE> (*)(WINDOW* window, int32_t width, int32_t height);
std::unique_ptr<GFXDEVICE> CreateGfxDevice(WINDOW* window, int32_t width, int32_t height);
// Replaces the OpenGL device with another kind (tests); null restores it.
void SetGfxDeviceFactory(GFXDEVICEFACTORY factory);

// Display formats of the colour buffer.
constexpr uint32_t DISPLAY_FORMAT_UNKNOWN = 0;
constexpr uint32_t DISPLAY_FORMAT_R8G8B8 = 20;
constexpr uint32_t DISPLAY_FORMAT_A8R8G8B8 = 21;
constexpr uint32_t DISPLAY_FORMAT_X8R8G8B8 = 22;
constexpr uint32_t DISPLAY_FORMAT_R5G6B5 = 23;

struct DISPLAYMODE {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t format = DISPLAY_FORMAT_UNKNOWN;
};

// The modes of the main display in the order it lists them.
std::vector<DISPLAYMODE> GetDisplayModes();
DISPLAYMODE GetCurrentDisplayMode();
