// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gfx_scenelist.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns a frame's 3D device calls into bytes, and later turns those bytes back into the same calls
// on the target device. Each recording method writes one of these one-byte tags and then its
// arguments with Put; Play reads the tag and takes the arguments back. Nothing in the bytes tells
// the type or length of what follows, so a method and its case in Play must agree on both types
// and order. Begin comes first, then the scene's calls and End; after that the list can be
// compared, kept and played.
enum SCENECALL : uint8_t {
    SCENE_RENDERSTATE,
    SCENE_STAGESTATE,
    SCENE_TRANSFORM,
    SCENE_MATERIAL,
    SCENE_LIGHT,
    SCENE_LIGHTENABLE,
    SCENE_HEMISPHERE,
    SCENE_TEXTURE,
    SCENE_STREAM,
    SCENE_INDICES,
    SCENE_DRAWINDEXED,
    SCENE_DRAWSTRIP,
    SCENE_DRAWSKY,
};

// Reads the list back in the order it was written.
class READER {
public:
    // Holds the list by reference: it must outlive the reader and not change while it is read.
    READER(const std::vector<uint8_t>& list, size_t from) : list(list), at(from) {}
    bool More() const { return at < list.size(); }
    template <typename T>
    T Take()
    {
        // Nothing checks the bounds or the type: T must be exactly what was put at this place, or
        // every later read starts at the wrong byte.
        T value;
        std::memcpy(&value, &list[at], sizeof value);
        at += sizeof value;
        return value;
    }
    // The next count values, copied out: in the list they may not lie
    // where their type must.
    template <typename T>
    void TakeArray(uint32_t count, std::vector<T>& values)
    {
        values.resize(count);
        std::memcpy(values.data(), &list[at], sizeof(T) * count);
        at += sizeof(T) * count;
    }
    void Skip(size_t bytes) { at += bytes; }

private:
    const std::vector<uint8_t>& list;
    size_t at;
};

}  // namespace

// The target is held by reference and must outlive this object.
SCENELIST::SCENELIST(GFXDEVICE& target) : GFXDEVICE(target.BackBufferWidth(), target.BackBufferHeight()), target(target)
{
}

void SCENELIST::Begin()
{
    // Swapping hands the finished list to last without copying it. Its start offset must move
    // along before firstCall is set anew below.
    last.swap(list);
    lastFirstCall = firstCall;
    list.clear();
    SetBackBufferWidth(target.BackBufferWidth());
    // The width goes in ahead of firstCall, so SameAsKept sees a change of width while CallsAsLast
    // and Play pass over it.
    Put(backBufferWidth);
    target.DescribeState(list);
    firstCall = list.size();
    // The scene's transforms reach the target only in Play, so Transform answers from these
    // copies, which must start from the target's values.
    for (int which = TRANSFORM_WORLD; which <= TRANSFORM_PROJECTION; ++which)
        transforms[which] = target.Transform(GFX_TRANSFORM(which));
    // A draw recorded before the scene sets its own buffers gets revision 0 for them.
    stream = nullptr;
    indices = nullptr;
    recording = true;
}

// Only the flag changes; the bytes stay for comparing and playing. The recording methods do not
// look at it, so callers must consult Recording.
void SCENELIST::End() { recording = false; }

// The lengths are compared first because std::equal reads as many bytes from last as list has.
// With 560 bytes and calls from 500, against 540 and calls from 480, the final 60 of each are
// compared.
bool SCENELIST::CallsAsLast() const
{
    // The last list is empty only before the first.
    return !last.empty() && list.size() - firstCall == last.size() - lastFirstCall &&
           std::equal(list.begin() + ptrdiff_t(firstCall), list.end(), last.begin() + ptrdiff_t(lastFirstCall));
}

void SCENELIST::SetRenderState(GFX_RENDERSTATE state, uint32_t value)
{
    Put(SCENE_RENDERSTATE);
    Put(state);
    Put(value);
}

void SCENELIST::SetTextureStageState(int32_t stage, GFX_STAGESTATE state, uint32_t value)
{
    Put(SCENE_STAGESTATE);
    Put(stage);
    Put(state);
    Put(value);
}

void SCENELIST::SetTransform(GFX_TRANSFORM which, const MATRIX& matrix)
{
    Put(SCENE_TRANSFORM);
    Put(which);
    Put(matrix);
    // An index outside the three matrices is still recorded, but must not write past the array.
    if (which >= TRANSFORM_WORLD && which <= TRANSFORM_PROJECTION)
        transforms[which] = matrix;
}

void SCENELIST::SetMaterial(const MaterialRecord& material)
{
    Put(SCENE_MATERIAL);
    Put(material);
}

void SCENELIST::SetLight(int32_t index, const LightRecord& light)
{
    Put(SCENE_LIGHT);
    Put(index);
    Put(light);
}

void SCENELIST::LightEnable(int32_t index, bool enable)
{
    Put(SCENE_LIGHTENABLE);
    Put(index);
    Put(enable);
}

void SCENELIST::SetHemisphereAmbient(const COLOUR& sky, const COLOUR& ground)
{
    Put(SCENE_HEMISPHERE);
    Put(sky);
    Put(ground);
}

void SCENELIST::SetTexture(int32_t stage, TEXTURE* texture)
{
    Put(SCENE_TEXTURE);
    Put(stage);
    Put(texture);
    // Makes lists differ when the texture's revision does, even at the same address. The cast
    // keeps the zero eight bytes wide, as Play skips that much.
    Put(texture ? texture->revision : uint64_t(0));
}

// The target makes the object itself, since a device may cast the pointer back to its own class
// when Play hands it over, as GLDEVICE does.
std::unique_ptr<TEXTURE> SCENELIST::CreateTexture(const GFXIMAGE& image) { return target.CreateTexture(image); }

std::unique_ptr<GFXVERTEXBUFFER> SCENELIST::CreateVertexBuffer(VERTEXFORMAT format, uint32_t count)
{
    return target.CreateVertexBuffer(format, count);
}

std::unique_ptr<GFXINDEXBUFFER> SCENELIST::CreateIndexBuffer(uint32_t count) { return target.CreateIndexBuffer(count); }

std::unique_ptr<GFXSPRITE> SCENELIST::CreateSprite() { return target.CreateSprite(); }

std::unique_ptr<GFXFONT> SCENELIST::CreateFont(const char* face, int32_t width, int32_t height, int32_t weight)
{
    return target.CreateFont(face, width, height, weight);
}

void SCENELIST::SetStreamSource(GFXVERTEXBUFFER* buffer)
{
    Put(SCENE_STREAM);
    Put(buffer);
    stream = buffer;
}

void SCENELIST::SetIndices(GFXINDEXBUFFER* buffer)
{
    Put(SCENE_INDICES);
    Put(buffer);
    indices = buffer;
}

// Writes 8 bytes, or 16 with indices; the draw cases in Play skip the same amounts.
void SCENELIST::PutBufferRevisions(bool withIndices)
{
    Put(stream ? stream->Revision() : uint64_t(0));
    if (withIndices)
        Put(indices ? indices->Revision() : uint64_t(0));
}

void SCENELIST::DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount)
{
    Put(SCENE_DRAWINDEXED);
    Put(baseVertex);
    Put(startIndex);
    Put(triangleCount);
    PutBufferRevisions(true);
}

void SCENELIST::DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount)
{
    Put(SCENE_DRAWSTRIP);
    Put(startVertex);
    Put(triangleCount);
    PutBufferRevisions(false);
}

void SCENELIST::DrawSky(TEXTURE* texture, const SKYVERTEX* vertices, uint32_t count)
{
    // Without corners the count must be 0 too, as Play takes that many from the list.
    if (!vertices)
        count = 0;
    Put(SCENE_DRAWSKY);
    Put(texture);
    Put(texture ? texture->revision : uint64_t(0));
    Put(count);
    for (uint32_t i = 0; i < count; ++i)
        Put(vertices[i]);
}

// Leaves the list unchanged, so it can be played again. Recorded pointers are handed to the target
// here, so their objects must still exist.
void SCENELIST::Play(bool draws)
{
    READER in(list, firstCall);
    while (in.More()) {
        switch (in.Take<SCENECALL>()) {
        case SCENE_RENDERSTATE: {
            // Taken into a local first: C++ does not fix the order in which a call's arguments are
            // evaluated, so two Takes in one call could swap.
            auto state = in.Take<GFX_RENDERSTATE>();
            target.SetRenderState(state, in.Take<uint32_t>());
            break;
        }
        case SCENE_STAGESTATE: {
            auto stage = in.Take<int32_t>();
            auto state = in.Take<GFX_STAGESTATE>();
            target.SetTextureStageState(stage, state, in.Take<uint32_t>());
            break;
        }
        case SCENE_TRANSFORM: {
            auto which = in.Take<GFX_TRANSFORM>();
            target.SetTransform(which, in.Take<MATRIX>());
            break;
        }
        case SCENE_MATERIAL: target.SetMaterial(in.Take<MaterialRecord>()); break;
        case SCENE_LIGHT: {
            auto index = in.Take<int32_t>();
            target.SetLight(index, in.Take<LightRecord>());
            break;
        }
        case SCENE_LIGHTENABLE: {
            auto index = in.Take<int32_t>();
            target.LightEnable(index, in.Take<bool>());
            break;
        }
        case SCENE_HEMISPHERE: {
            auto sky = in.Take<COLOUR>();
            target.SetHemisphereAmbient(sky, in.Take<COLOUR>());
            break;
        }
        case SCENE_TEXTURE: {
            auto stage = in.Take<int32_t>();
            target.SetTexture(stage, in.Take<TEXTURE*>());
            in.Skip(sizeof(uint64_t));
            break;
        }
        case SCENE_STREAM: target.SetStreamSource(in.Take<GFXVERTEXBUFFER*>()); break;
        case SCENE_INDICES: target.SetIndices(in.Take<GFXINDEXBUFFER*>()); break;
        case SCENE_DRAWINDEXED: {
            auto baseVertex = in.Take<int32_t>();
            auto startIndex = in.Take<uint32_t>();
            auto triangles = in.Take<uint32_t>();
            // Skipped even when nothing is drawn, so the next Take lands on a tag.
            in.Skip(2 * sizeof(uint64_t));
            if (draws)
                target.DrawIndexedTriangleList(baseVertex, startIndex, triangles);
            break;
        }
        case SCENE_DRAWSTRIP: {
            auto startVertex = in.Take<uint32_t>();
            auto triangles = in.Take<uint32_t>();
            in.Skip(sizeof(uint64_t));
            if (draws)
                target.DrawTriangleStrip(startVertex, triangles);
            break;
        }
        case SCENE_DRAWSKY: {
            auto texture = in.Take<TEXTURE*>();
            in.Skip(sizeof(uint64_t));
            auto count = in.Take<uint32_t>();
            // The corners vary in number, so they are read out even with draws false to get past
            // them.
            in.TakeArray(count, skyCorners);
            if (draws)
                target.DrawSky(texture, skyCorners.data(), count);
            break;
        }
        }
    }
}
