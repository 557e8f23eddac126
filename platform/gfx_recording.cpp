// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gfx_recording.h"

#include <cstring>

namespace {

// Carries out a device's calls by logging them instead of drawing. State setters also keep the
// last accepted value, which DescribeState turns into bytes. The buffers, sprites and fonts made
// here hold a reference to the device that made them and log into it, so one list shows their
// calls in order with the device's own; the device must therefore outlive them. Calls are logged
// before their arguments are checked or a failure is returned, so refused calls appear too. Count,
// CountState and Last search that list afterwards.
class RECORDEDVERTEXBUFFER : public GFXVERTEXBUFFER {
public:
    RECORDEDVERTEXBUFFER(RECORDINGDEVICE& device, VERTEXFORMAT format, uint32_t count)
        : GFXVERTEXBUFFER(format, count), device(device)
    {
    }

protected:
    void Upload() override { device.Record({CALL_UPLOADBUFFER}); }

private:
    RECORDINGDEVICE& device;
};

class RECORDEDINDEXBUFFER : public GFXINDEXBUFFER {
public:
    RECORDEDINDEXBUFFER(RECORDINGDEVICE& device, uint32_t count) : GFXINDEXBUFFER(count), device(device) {}

protected:
    // Logs the same entry as a vertex buffer's upload, so the log alone does not tell the two
    // apart.
    void Upload() override { device.Record({CALL_UPLOADBUFFER}); }

private:
    RECORDINGDEVICE& device;
};

class RECORDEDSPRITE : public GFXSPRITE {
public:
    explicit RECORDEDSPRITE(RECORDINGDEVICE& device) : device(device) {}
    void Begin() override { device.Record({CALL_SPRITEBEGIN}); }
    // The matrix is dropped; of the texture only its presence is kept, as 1 or 0 after the colour.
    void Draw(TEXTURE* texture, const MATRIX&, uint32_t colour) override
    {
        device.Record({CALL_SPRITEDRAW, colour, texture != nullptr});
    }
    void End() override { device.Record({CALL_SPRITEEND}); }

private:
    RECORDINGDEVICE& device;
};

class RECORDEDFONT : public GFXFONT {
public:
    RECORDEDFONT(RECORDINGDEVICE& device, int32_t width, int32_t height)
        : device(device), width(width), height(height)
    {
    }
    void Begin() override { device.Record({CALL_FONTBEGIN}); }
    // Takes every character as `width` wide and the text as one line, so results need no real
    // font: "Score" at width 8 and height 16 measures 40 by 16. A line break counts as one more
    // character. Leaves no entry in the log.
    void Measure(const char* text, int32_t& textWidth, int32_t& textHeight) override
    {
        textWidth = int32_t(std::strlen(text)) * width;
        textHeight = height;
    }
    void Draw(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t colour) override
    {
        device.Record({CALL_FONTDRAW, left, top, right, bottom, colour, text});
    }
    void End() override { device.Record({CALL_FONTEND}); }

private:
    RECORDINGDEVICE& device;
    const int32_t width;
    const int32_t height;
};

}  // namespace

// The state must stay the first argument logged, as CountState compares it with the entry's `a`.
void RECORDINGDEVICE::SetRenderState(GFX_RENDERSTATE state, uint32_t value)
{
    Record({CALL_SETRENDERSTATE, state, value});
    if (state >= 0 && state < RENDERSTATE_COUNT)
        renderStates[state] = value;
}

void RECORDINGDEVICE::SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value)
{
    Record({CALL_SETSTAGESTATE, stage, state, value});
    if (stage >= 0 && stage < 2 && state >= 0 && state < STAGESTATE_COUNT)
        stageStates[stage][state] = value;
}

// The log tells only which transform was set; the matrix itself is found in `transforms`, where
// the next set overwrites it.
void RECORDINGDEVICE::SetTransform(GFX_TRANSFORM which, const MATRIX& matrix)
{
    Record({CALL_SETTRANSFORM, which});
    if (which >= TRANSFORM_WORLD && which <= TRANSFORM_PROJECTION)
        transforms[which] = matrix;
}

void RECORDINGDEVICE::SetMaterial(const MaterialRecord& record)
{
    Record({CALL_SETMATERIAL});
    material = record;
}

void RECORDINGDEVICE::SetLight(int32_t index, const LightRecord& light)
{
    Record({CALL_SETLIGHT, index});
    if (index >= 0 && index < MAX_LIGHTS)
        lights[index] = light;
}

void RECORDINGDEVICE::LightEnable(int32_t index, bool enable)
{
    Record({CALL_LIGHTENABLE, index, enable});
    if (index >= 0 && index < MAX_LIGHTS)
        lightEnabled[index] = enable;
}

// Only stage 0 is remembered as bound; for other stages the log entry is the sole trace.
void RECORDINGDEVICE::SetTexture(int32_t stage, TEXTURE* newTexture)
{
    Record({CALL_SETTEXTURE, stage, newTexture != nullptr});
    if (stage == 0)
        texture = newTexture;
}

// Takes over the size and cells but not the pixels.
std::unique_ptr<TEXTURE> RECORDINGDEVICE::CreateTexture(const GFXIMAGE& image)
{
    Record({CALL_CREATETEXTURE, image.width, image.height});
    if (image.width <= 0 || image.height <= 0)
        return nullptr;
    auto made = std::make_unique<TEXTURE>();
    made->width = image.width;
    made->height = image.height;
    made->cells = image.cells;
    return made;
}

// Null for a count of 0, which GFXMESH::MakeDeviceBuffers takes as a failure.
std::unique_ptr<GFXVERTEXBUFFER> RECORDINGDEVICE::CreateVertexBuffer(VERTEXFORMAT format, uint32_t count)
{
    Record({CALL_CREATEVERTEXBUFFER, format, count});
    if (count == 0)
        return nullptr;
    return std::make_unique<RECORDEDVERTEXBUFFER>(*this, format, count);
}

std::unique_ptr<GFXINDEXBUFFER> RECORDINGDEVICE::CreateIndexBuffer(uint32_t count)
{
    Record({CALL_CREATEINDEXBUFFER, count});
    if (count == 0)
        return nullptr;
    return std::make_unique<RECORDEDINDEXBUFFER>(*this, count);
}

std::unique_ptr<GFXSPRITE> RECORDINGDEVICE::CreateSprite()
{
    Record({CALL_CREATESPRITE});
    return std::make_unique<RECORDEDSPRITE>(*this);
}

std::unique_ptr<GFXFONT> RECORDINGDEVICE::CreateFont(const char* face, int32_t width, int32_t height, int32_t weight)
{
    // The two zeros pad the entry so that the face lands in the same sixth place as the text of
    // CALL_FONTDRAW.
    Record({CALL_CREATEFONT, width, height, weight, 0, 0, face ? face : ""});
    if (failCreateFont)
        return nullptr;
    return std::make_unique<RECORDEDFONT>(*this, width, height);
}

void RECORDINGDEVICE::SetStreamSource(GFXVERTEXBUFFER* buffer)
{
    Record({CALL_SETSTREAMSOURCE});
    stream = buffer;
}

void RECORDINGDEVICE::SetIndices(GFXINDEXBUFFER* buffer)
{
    Record({CALL_SETINDICES});
    indices = buffer;
}

void RECORDINGDEVICE::KeepScene()
{
    Record({CALL_KEEPSCENE});
    sceneKept = true;
}

// False until KeepScene has been called; drawing the kept scene does not use it up.
bool RECORDINGDEVICE::DrawKeptScene()
{
    Record({CALL_DRAWKEPTSCENE, sceneKept});
    return sceneKept;
}

// Resources are described by revision rather than address, with 0 for none bound. They are held as
// plain pointers and read here, so whatever is still bound must still exist.
void RECORDINGDEVICE::DescribeState(std::vector<uint8_t>& bytes) const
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

// Arguments are logged unchecked against the bound buffers. An untiled mesh subset with faceStart
// 10 and faceCount 4 arrives as 0, 30, 4.
void RECORDINGDEVICE::DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount)
{
    Record({CALL_DRAWINDEXED, baseVertex, startIndex, triangleCount});
}

void RECORDINGDEVICE::DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount)
{
    Record({CALL_DRAWSTRIP, startVertex, triangleCount});
}

void RECORDINGDEVICE::DrawSky(TEXTURE* texture, const SKYVERTEX* vertices, uint32_t count)
{
    Record({CALL_DRAWSKY, count, texture != nullptr});
    // Null vertices give an empty sky, though the entry above keeps the count asked for.
    sky.assign(vertices, vertices + (vertices ? count : 0));
}

bool RECORDINGDEVICE::BeginScene()
{
    Record({CALL_BEGINSCENE});
    return !failBeginScene;
}

void RECORDINGDEVICE::Clear(uint32_t colour, float depth, uint32_t stencil)
{
    // To check the depth, compare the entry with FloatBits of the expected value.
    Record({CALL_CLEAR, colour, FloatBits(depth), stencil});
}

void RECORDINGDEVICE::EndScene() { Record({CALL_ENDSCENE}); }

void RECORDINGDEVICE::Present() { Record({CALL_PRESENT}); }

void RECORDINGDEVICE::DrawableSize(int32_t& width, int32_t& height) const
{
    // Both sizes must be positive to take effect; with only one set, both come from the base
    // class.
    if (drawableWidth > 0 && drawableHeight > 0) {
        width = drawableWidth;
        height = drawableHeight;
    } else {
        GFXDEVICE::DrawableSize(width, height);
    }
}

int RECORDINGDEVICE::Count(GFXCALLTYPE type) const
{
    int n = 0;
    for (const GFXCALL& call : calls)
        n += call.type == type;
    return n;
}

// Counts repeated sets of an unchanged value too, since each one is logged.
int RECORDINGDEVICE::CountState(GFX_RENDERSTATE state) const
{
    int n = 0;
    for (const GFXCALL& call : calls)
        n += call.type == CALL_SETRENDERSTATE && call.a == state;
    return n;
}

// Searches from the newest entry back; null when there is none. The pointer leads into `calls`
// itself, so it lasts no longer than that entry.
const GFXCALL* RECORDINGDEVICE::Last(GFXCALLTYPE type) const
{
    for (auto call = calls.rbegin(); call != calls.rend(); ++call)
        if (call->type == type)
            return &*call;
    return nullptr;
}

// The window is ignored, so null will do.
std::unique_ptr<GFXDEVICE> CreateRecordingDevice(WINDOW*, int32_t width, int32_t height)
{
    return std::make_unique<RECORDINGDEVICE>(width, height);
}
