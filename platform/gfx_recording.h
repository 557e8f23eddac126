// SPDX-License-Identifier: GPL-3.0-or-later
// A device that draws nothing and records every call, for tests: they count
// state changes, read back the values last set and follow the draw order.
#pragma once

#include <string>

#include "platform/gfx.h"

enum GFXCALLTYPE {
    CALL_SETRENDERSTATE,     // a: state, b: value
    CALL_SETSTAGESTATE,      // a: stage, b: state, c: value
    CALL_SETTRANSFORM,       // a: which
    CALL_SETMATERIAL,
    CALL_SETLIGHT,           // a: index
    CALL_LIGHTENABLE,        // a: index, b: enable
    CALL_SETTEXTURE,         // a: stage, b: 1 with a texture
    CALL_CREATETEXTURE,      // a: width, b: height
    CALL_CREATEVERTEXBUFFER, // a: format, b: count
    CALL_CREATEINDEXBUFFER,  // a: count
    CALL_UPLOADBUFFER,
    CALL_CREATESPRITE,
    CALL_CREATEFONT,         // a: width, b: height, c: weight, text: face
    CALL_SETSTREAMSOURCE,
    CALL_SETINDICES,
    CALL_DRAWINDEXED,        // a: base vertex, b: start index, c: triangles
    CALL_DRAWSTRIP,          // a: start vertex, b: triangles
    CALL_DRAWSKY,            // a: vertices, b: 1 with a texture
    CALL_KEEPSCENE,
    CALL_DRAWKEPTSCENE,      // a: 1 when a scene was kept
    CALL_BEGINSCENE,
    CALL_CLEAR,              // a: colour, b: depth bits, c: stencil
    CALL_ENDSCENE,
    CALL_PRESENT,
    CALL_SPRITEBEGIN,
    CALL_SPRITEDRAW,         // a: colour, b: 1 with a texture
    CALL_SPRITEEND,
    CALL_FONTBEGIN,
    CALL_FONTDRAW,           // a: left, b: top, c: right, d: bottom, e: colour, text
    CALL_FONTEND,
};

struct GFXCALL {
    GFXCALLTYPE type;
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    std::string text = "";
};

class RECORDINGDEVICE : public GFXDEVICE {
public:
    RECORDINGDEVICE(int32_t width, int32_t height) : GFXDEVICE(width, height) {}

    void SetRenderState(GFX_RENDERSTATE state, uint32_t value) override;
    void SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value) override;
    void SetTransform(GFX_TRANSFORM which, const MATRIX& matrix) override;
    const MATRIX& Transform(GFX_TRANSFORM which) const override { return transforms[which]; }
    void SetMaterial(const MaterialRecord& material) override;
    void SetLight(int32_t index, const LightRecord& light) override;
    void LightEnable(int32_t index, bool enable) override;
    void SetTexture(int32_t stage, TEXTURE* texture) override;

    std::unique_ptr<TEXTURE> CreateTexture(const GFXIMAGE& image) override;
    std::unique_ptr<GFXVERTEXBUFFER> CreateVertexBuffer(VERTEXFORMAT format, uint32_t count) override;
    std::unique_ptr<GFXINDEXBUFFER> CreateIndexBuffer(uint32_t count) override;
    std::unique_ptr<GFXSPRITE> CreateSprite() override;
    // The font measures every character `width` pixels wide, `height` high.
    std::unique_ptr<GFXFONT> CreateFont(const char* face, int32_t width, int32_t height, int32_t weight) override;

    void SetStreamSource(GFXVERTEXBUFFER* buffer) override;
    void SetIndices(GFXINDEXBUFFER* buffer) override;
    void DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override;
    void DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount) override;
    void DrawSky(TEXTURE* texture, const SKYVERTEX* vertices, uint32_t count) override;
    void KeepScene() override;
    bool DrawKeptScene() override;
    void DescribeState(std::vector<uint8_t>& bytes) const override;
    void SetQuality(const GFXQUALITY& chosen) override { quality = chosen; }
    bool RendersInSoftware() const override { return software; }

    bool BeginScene() override;
    void Clear(uint32_t colour, float depth, uint32_t stencil) override;
    void EndScene() override;
    void Present() override;
    void DrawableSize(int32_t& width, int32_t& height) const override;

    void Record(GFXCALL call) { calls.push_back(std::move(call)); }
    // Calls of one type, and how many set the one render state given.
    int Count(GFXCALLTYPE type) const;
    int CountState(GFX_RENDERSTATE state) const;
    const GFXCALL* Last(GFXCALLTYPE type) const;

    std::vector<GFXCALL> calls;
    // What was last set, as a real device would hold it.
    uint32_t renderStates[RENDERSTATE_COUNT] = {};
    uint32_t stageStates[2][STAGESTATE_COUNT] = {};
    MATRIX transforms[3];
    MaterialRecord material;
    LightRecord lights[MAX_LIGHTS];
    bool lightEnabled[MAX_LIGHTS] = {};
    TEXTURE* texture = nullptr;
    GFXVERTEXBUFFER* stream = nullptr;
    GFXINDEXBUFFER* indices = nullptr;
    // The sky's triangles as last drawn.
    std::vector<SKYVERTEX> sky;
    bool sceneKept = false;
    // The quality last set, and the kind of driver the device claims to be.
    GFXQUALITY quality;
    bool software = false;
    // Set to make BeginScene fail, as a device that cannot draw now.
    bool failBeginScene = false;
    // Set to make CreateFont fail, as a face that cannot be found.
    bool failCreateFont = false;
    // Set to stand for a screen of another shape; 0, the back buffer's size.
    int32_t drawableWidth = 0, drawableHeight = 0;
};

// A factory for SetGfxDeviceFactory.
std::unique_ptr<GFXDEVICE> CreateRecordingDevice(WINDOW* window, int32_t width, int32_t height);
