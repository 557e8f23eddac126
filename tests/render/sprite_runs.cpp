// SPDX-License-Identifier: GPL-3.0-or-later
// Camera-facing sprites drawn in runs by the OpenGL device's sprite program
// look as they do drawn one by one through the general program: the same
// frames read back from both.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "../../bench/fullload.h"
#include "app/application.h"
#include "gl_window.h"
#include "platform/gl/gfx_gl.h"
#include "platform/gl/gfx_gl_device.h"
#include "support/harness.h"

namespace {

// Pixels whose colour differs by more than the rounding of a blend.
int DifferingPixels(const GFXIMAGE& a, const GFXIMAGE& b)
{
    int differing = 0;
    for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c])) > 2) {
                ++differing;
                break;
            }
    return differing;
}

int VisiblyChangedPixels(const GFXIMAGE& frame, uint32_t background)
{
    int changed = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            changed += frame.Pixel(x, y) != background;
    return changed;
}

// A soft disc in the middle of a larger transparent square, as the effect
// textures are.
std::unique_ptr<TEXTURE> DiscTexture(GFXDEVICE& device, uint8_t r, uint8_t g, uint8_t b)
{
    GFXIMAGE image;
    image.width = image.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float dx = float(x) - 31.5f, dy = float(y) - 27.5f;
            float a = std::max(0.0f, 1.0f - (dx * dx + dy * dy) / 300.0f);
            image.pixels.insert(image.pixels.end(), {r, g, b, uint8_t(a * 255)});
        }
    return device.CreateTexture(image);
}

// A sprite is cut to the part of its texture that shows; in an atlas, to
// the part any of its cells shows, in a cell's own coordinates, so one cut
// fits every frame.
TEST(SpriteFit, TheCutCoversWhatShowsInTheWholeImageOrInAnyCell)
{
    struct FITCASE {
        int cells;
        TEXTUREFIT fit;
    };
    for (FITCASE c : {FITCASE{1, {3 / 32.0f, 4 / 32.0f, 29 / 32.0f, 28 / 32.0f}},
                      {2, {3 / 16.0f, 4 / 16.0f, 13 / 16.0f, 12 / 16.0f}}}) {
        SCOPED_TRACE(c.cells);
        GFXIMAGE image;
        image.width = image.height = 32;
        image.cells = c.cells;
        image.pixels.assign(32 * 32 * 4, 0);
        // One texel in the first cell, one in the last.
        for (auto [x, y] : {std::pair{5, 6}, std::pair{26, 25}})
            image.pixels[size_t(y * 32 + x) * 4 + 3] = 255;
        TEXTUREFIT fit = FitToOpaquePart(image);
        EXPECT_FLOAT_EQ(fit.u0, c.fit.u0);
        EXPECT_FLOAT_EQ(fit.v0, c.fit.v0);
        EXPECT_FLOAT_EQ(fit.u1, c.fit.u1);
        EXPECT_FLOAT_EQ(fit.v1, c.fit.v1);
    }
}

// Overlapping sprites of two textures, colours and alphas, under fog and a
// light, with an opaque quad drawn between them and a 2D sprite before the
// last ones.
GFXIMAGE DrawSpriteScene(GFXDEVICE& device)
{
    device.SetTransform(TRANSFORM_PROJECTION, MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 1, 50000));
    device.SetRenderState(STATE_SRCBLEND, BLEND_SRCALPHA);
    device.SetRenderState(STATE_DESTBLEND, BLEND_INVSRCALPHA);
    device.SetRenderState(STATE_CULLMODE, CULL_NONE);
    device.SetRenderState(STATE_FOGSTART, FloatBits(100));
    device.SetRenderState(STATE_FOGEND, FloatBits(400));
    device.SetRenderState(STATE_FOGTABLEMODE, FOG_LINEAR);
    device.SetRenderState(STATE_FOGCOLOR, 0xFF406080);
    device.SetTextureStageState(0, STAGE_ALPHAOP, STAGEOP_MODULATE);
    device.SetTextureStageState(0, STAGE_MINFILTER, FILTER_LINEAR);
    device.SetTextureStageState(0, STAGE_MAGFILTER, FILTER_LINEAR);
    LightRecord light;
    light.direction = {0, 0, 1};
    light.ambient = {0.3f, 0.2f, 0.1f, 1};
    device.SetLight(0, light);
    device.LightEnable(0, true);
    std::unique_ptr<TEXTURE> orange = DiscTexture(device, 255, 160, 40);
    std::unique_ptr<TEXTURE> grey = DiscTexture(device, 120, 110, 100);
    std::unique_ptr<GFXVERTEXBUFFER> quad = device.CreateVertexBuffer(FORMAT_POSITION_UV, 4);
    const VERTEX_UV corners[4] = {
        {-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 1}};
    std::copy_n(corners, 4, static_cast<VERTEX_UV*>(quad->Lock()));
    quad->Unlock();
    std::unique_ptr<GFXSPRITE> sprite2D = device.CreateSprite();

    auto sprites = [&](int first, int count) {
        device.SetRenderState(STATE_ALPHABLENDENABLE, 1);
        device.SetRenderState(STATE_ZWRITEENABLE, 0);
        for (int i = first; i < first + count; ++i) {
            MaterialRecord material;
            material.emissive = {1.0f - float(i % 3) * 0.3f, 0.8f, 0.5f + float(i % 2) * 0.5f, 1};
            material.ambient = {0.5f, 0.5f, 0.5f, 1};
            material.diffuse = {1, 1, 1, 0.4f + float(i % 4) * 0.2f};
            device.SetMaterial(material);
            device.SetTexture(0, i % 5 == 0 ? grey.get() : orange.get());
            float size = 20.0f + float(i % 7) * 6;
            MATRIX world = MatrixTransformation({size, size, size}, QuaternionRotationYawPitchRoll(0, 0, float(i) * 0.3f),
                                                {float(i % 10 - 5) * 14, float(i / 10 - 2) * 12, 120.0f + float(i) * 3});
            device.SetTransform(TRANSFORM_WORLD, world);
            device.SetStreamSource(quad.get());
            device.DrawTriangleStrip(0, 2);
        }
    };
    EXPECT_TRUE(device.BeginScene());
    device.Clear(0xFF404040, 1, 0);
    device.SetRenderState(STATE_FOGENABLE, 1);
    sprites(0, 30);
    // An opaque square in the middle of the run, lit without a texture.
    device.SetRenderState(STATE_ALPHABLENDENABLE, 0);
    device.SetRenderState(STATE_ZWRITEENABLE, 1);
    device.SetTexture(0, nullptr);
    device.SetTransform(TRANSFORM_WORLD, MatrixTransformation({30, 30, 30}, {}, {10, 0, 200}));
    device.DrawTriangleStrip(0, 2);
    sprites(30, 10);
    sprite2D->Draw(orange.get(), MatrixTransformation({2, 2, 1}, {}, {300, 200, 0}), 0xC0FFFFFF);
    device.SetRenderState(STATE_FOGENABLE, 0);
    sprites(40, 10);
    device.EndScene();
    device.CaptureNextFrame();
    device.Present();
    return device.CapturedFrame();
}

class GlSpriteRuns : public GLWINDOWTEST<> {
protected:
    GFXIMAGE Draw(const GLDEVICEOPTIONS& options)
    {
        std::unique_ptr<GFXDEVICE> device = CreateGlDevice(g_hWnd, 1024, 768, options);
        EXPECT_NE(device, nullptr);
        if (!device)
            return {};
        KeepGlDriverLoaded();
        return DrawSpriteScene(*device);
    }
};

}  // namespace

TEST_F(GlSpriteRuns, RunsOfSpritesLookAsTheyDoDrawnOneByOne)
{
    GLDEVICEOPTIONS oneByOne;
    oneByOne.batchSprites = false;
    GFXIMAGE before = Draw(oneByOne);
    GFXIMAGE after = Draw({});
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    ASSERT_GT(VisiblyChangedPixels(before, 0xFF404040), 20000) << "the sprites cover a good part of the frame";
    EXPECT_LE(DifferingPixels(before, after), 16);
}

// The world the frame benchmark draws, the same frame drawn both ways (its
// particles have no soft edges, which only the runs draw).
TEST(GlFullLoad, TheFullLoadFrameLooksAsItDoesWithSpritesDrawnOneByOne)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    ASSERT_TRUE(g_Renderer->HasDevice());
    KeepGlDriverLoaded();
    FULLLOAD world(game);
    auto frame = [](bool inRuns) {
        static_cast<GLDEVICE*>(g_Renderer->Device())->DrawSpritesInRuns(inRuns);
        g_Renderer->Device()->CaptureNextFrame();
        g_Renderer->ApplyView();
        g_Renderer->DrawFrame();
        return g_Renderer->Device()->CapturedFrame();
    };
    GFXIMAGE before = frame(false);
    GFXIMAGE after = frame(true);
    if (const char* folder = std::getenv("ORB_FRAME_FOLDER")) {
        SaveImagePng(before, (std::string(folder) + "/fullload-one-by-one.png").c_str());
        SaveImagePng(after, (std::string(folder) + "/fullload-runs.png").c_str());
    }
    ASSERT_GT(before.width, 0);
    ASSERT_EQ(before.pixels.size(), after.pixels.size());
    EXPECT_LE(DifferingPixels(before, after), 64);
}

// A sprite fades where it comes within its soft edge of what is drawn behind
// it, by the depth difference, and shows in full in front of the far
// background.
TEST_F(GlSpriteRuns, ASoftSpriteFadesByItsDepthAboveWhatIsBehindIt)
{
    std::unique_ptr<GFXDEVICE> device = CreateGlDevice(g_hWnd, 1024, 768);
    ASSERT_NE(device, nullptr);
    KeepGlDriverLoaded();
    const MATRIX projection = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 1, 50000);
    device->SetTransform(TRANSFORM_PROJECTION, projection);
    device->SetRenderState(STATE_LIGHTING, 0);
    device->SetRenderState(STATE_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(STATE_DESTBLEND, BLEND_INVSRCALPHA);
    device->SetRenderState(STATE_CULLMODE, CULL_NONE);
    device->SetTextureStageState(0, STAGE_ALPHAOP, STAGEOP_MODULATE);
    GFXIMAGE white;
    white.width = white.height = 4;
    white.pixels.assign(64, 255);
    std::unique_ptr<TEXTURE> texture = device->CreateTexture(white);
    std::unique_ptr<GFXVERTEXBUFFER> quad = device->CreateVertexBuffer(FORMAT_POSITION_UV, 4);
    const VERTEX_UV corners[4] = {
        {-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1}, {0.5f, -0.5f, 0, 1, 1}};
    std::copy_n(corners, 4, static_cast<VERTEX_UV*>(quad->Lock()));
    quad->Unlock();
    device->SetStreamSource(quad.get());
    ASSERT_TRUE(device->BeginScene());
    device->Clear(0xFF000000, 1, 0);
    // A black wall over the left half at depth 100, then a white sprite
    // across the middle 5 in front of it, with an edge of 10.
    device->SetTexture(0, nullptr);
    MaterialRecord black;
    black.diffuse = {0, 0, 0, 1};
    device->SetRenderState(STATE_LIGHTING, 1);
    device->SetMaterial(black);
    device->SetTransform(TRANSFORM_WORLD, MatrixTransformation({120, 200, 1}, {}, {-60, 0, 100}));
    device->DrawTriangleStrip(0, 2);
    device->SetRenderState(STATE_LIGHTING, 0);
    device->SetRenderState(STATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(STATE_ZWRITEENABLE, 0);
    device->SetRenderState(STATE_SOFTEDGE, FloatBits(10));
    device->SetTexture(0, texture.get());
    device->SetTransform(TRANSFORM_WORLD, MatrixTransformation({40, 40, 1}, {}, {0, 0, 95}));
    device->DrawTriangleStrip(0, 2);
    device->EndScene();
    device->CaptureNextFrame();
    device->Present();
    const GFXIMAGE& frame = device->CapturedFrame();
    const int32_t y = frame.height / 2;
    // Ten units either side of the sprite's middle.
    const int32_t offset = int32_t(10.0f / 95 * projection.m[0][0] * float(frame.width) / 2);
    uint32_t overWall = frame.Pixel(frame.width / 2 - offset, y);
    uint32_t overNothing = frame.Pixel(frame.width / 2 + offset, y);
    EXPECT_NEAR(int(overWall & 0xFF), 128, 4) << "five of the edge's ten: half faded";
    EXPECT_EQ(overNothing, 0xFFFFFFFFu) << "nothing near behind it";
}
