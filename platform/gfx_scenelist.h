// SPDX-License-Identifier: GPL-3.0-or-later
// The 3D scene of a frame held back as a list of the device calls that draw
// it, so that a frame drawing the same scene as the one before can show the
// picture kept from that one instead of drawing it again.
//
// The list begins with the state the real device is in (DescribeState) and
// the back buffer's width, then holds each call in order with its arguments:
// matrices, materials, lights and the sky's corners by value, textures and
// buffers by pointer and revision, and at each draw the revisions of the
// buffers it reads. Two lists equal byte for byte draw the same picture.
//
// Making things (textures, buffers, sprites, fonts) and the frame's own
// calls (begin, clear, keep, end, present) go straight to the real device.
// The draws reach it only when the list is played, after the scene: a
// buffer filled while a list is made must not be filled again before it is
// played.
#pragma once

#include <vector>

#include "platform/gfx.h"

class SCENELIST : public GFXDEVICE {
public:
    explicit SCENELIST(GFXDEVICE& target);

    // Starts a new list on the device's present state; the last one is kept
    // to compare with.
    void Begin();
    // Ends the list: from now on the scene draws to the device again.
    void End();
    bool Recording() const { return recording; }
    // Whether the list ended makes the same calls as the one before it,
    // whatever state each began on.
    bool CallsAsLast() const;
    // Remembers the list ended as the one whose picture the device keeps.
    void Keep() { kept = list; }
    // Whether the list ended draws the picture kept, on the same state.
    bool SameAsKept() const { return list == kept; }
    // Plays the list ended to the device: every call, or with draws false
    // only those that set state, which leaves the device as the scene
    // leaves it when its picture is already there.
    void Play(bool draws);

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

    void KeepScene() override { target.KeepScene(); }
    bool DrawKeptScene() override { return target.DrawKeptScene(); }
    void DescribeState(std::vector<uint8_t>& bytes) const override { target.DescribeState(bytes); }
    void SetQuality(const GFXQUALITY& quality) override { target.SetQuality(quality); }
    bool RendersInSoftware() const override { return target.RendersInSoftware(); }
    void DrawableSize(int32_t& width, int32_t& height) const override { target.DrawableSize(width, height); }
    bool BeginScene() override { return target.BeginScene(); }
    void Clear(uint32_t colour, float depth, uint32_t stencil) override { target.Clear(colour, depth, stencil); }
    void EndScene() override { target.EndScene(); }
    void Present() override { target.Present(); }

private:
    template <typename T>
    void Put(const T& value)
    {
        AppendBytes(list, value);
    }
    // The revisions of the buffers a draw reads, as they are now.
    void PutBufferRevisions(bool withIndices);

    GFXDEVICE& target;
    bool recording = false;
    std::vector<uint8_t> list, last, kept;
    // Where the state described at Begin ends and the calls start, in the
    // list and in the last one.
    size_t firstCall = 0, lastFirstCall = 0;
    // What the scene has set, as it reads it back or draws with it.
    MATRIX transforms[3];
    GFXVERTEXBUFFER* stream = nullptr;
    GFXINDEXBUFFER* indices = nullptr;
    // The sky's corners as Play reads them out of the list.
    std::vector<SKYVERTEX> skyCorners;
};
