// SPDX-License-Identifier: GPL-3.0-or-later
// The OpenGL device under a real window: frames read back and checked by
// their pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/application.h"
#include "gl_window.h"
#include "platform/gl/gfx_gl.h"
#include "render/renderer.h"
#include "render/text.h"
#include "support/harness.h"

namespace {

// Draws small scenes through the OpenGL device in a real window, captures the presented frame and
// compares chosen pixels with colours worked out by hand. The first fixture brings up platform,
// window and renderer for each test; its tests put geometry into the frame and then map a point
// back to the pixel that should show it. The depth tests make a bare device instead, because its
// options differ from case to case, and the last test runs in a child process. A capture has to be
// requested before the frame is presented, and the device has to go before its window.
constexpr uint32_t CLEAR = 0xFF404040;

struct RGB {
    int r, g, b;
};

// Splits a packed ARGB value into its channels and drops the alpha: 0xFF204080 gives 32, 64, 128.
RGB Colour(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

// Checks each channel on its own, the tolerance included, so 128 within 2 accepts 126 to 130.
// Alpha is not compared. A failure is recorded but the test goes on.
void ExpectColour(uint32_t argb, RGB expected, int tolerance, const char* what)
{
    RGB c = Colour(argb);
    EXPECT_NEAR(c.r, expected.r, tolerance) << what;
    EXPECT_NEAR(c.g, expected.g, tolerance) << what;
    EXPECT_NEAR(c.b, expected.b, tolerance) << what;
}

// A square facing the camera, wound clockwise on screen, with one normal.
struct QUAD {
    // The quad owns its buffers while DrawQuad hands the device plain pointers, so a quad has to
    // outlive the frame it is drawn in.
    std::unique_ptr<GFXVERTEXBUFFER> vertices;
    std::unique_ptr<GFXINDEXBUFFER> indices;
};

// Builds the quad at one depth, so it lies flat across the view. The normal is only stored in the
// vertices and has no effect on the winding, which lets a test light a quad from behind without
// having it culled. A centre of x -30 with half 10 spans -40 to -20.
QUAD MakeQuad(GFXDEVICE& device, VECTOR centre, float half, VECTOR normal, bool clockwise = true)
{
    QUAD quad{device.CreateVertexBuffer(FORMAT_POSITION_NORMAL_UV, 4), device.CreateIndexBuffer(6)};
    auto* v = static_cast<VERTEX_NORMAL_UV*>(quad.vertices->Lock());
    // Each row holds the x and y signs, then u and v: top left, top right, bottom left, bottom
    // right. v grows downwards while y grows upwards.
    const float corners[4][4] = {{-1, 1, 0, 0}, {1, 1, 1, 0}, {-1, -1, 0, 1}, {1, -1, 1, 1}};
    for (int i = 0; i < 4; ++i)
        v[i] = {centre.x + corners[i][0] * half, centre.y + corners[i][1] * half, centre.z, normal.x, normal.y,
                normal.z, corners[i][2], corners[i][3]};
    quad.vertices->Unlock();
    // Top left, top right, bottom left, then top right, bottom right, bottom left: both triangles
    // turn clockwise as the camera sees them. The other order swaps two corners in each triangle
    // and so turns both the other way.
    const uint16_t clockwiseOrder[6] = {0, 1, 2, 1, 3, 2};
    const uint16_t counterOrder[6] = {0, 2, 1, 1, 2, 3};
    std::copy_n(clockwise ? clockwiseOrder : counterOrder, 6, quad.indices->Lock());
    quad.indices->Unlock();
    return quad;
}

// Draws with whatever material, texture and transforms are set at the moment, so callers set those
// first. The buffers stay bound afterwards.
void DrawQuad(GFXDEVICE& device, const QUAD& quad)
{
    device.SetStreamSource(quad.vertices.get());
    device.SetIndices(quad.indices.get());
    device.DrawIndexedTriangleList(0, 0, 2);
}

// Specular and power keep the record's defaults; a test that needs a highlight sets them on the
// result.
MaterialRecord Material(COLOUR diffuse, COLOUR ambient, COLOUR emissive)
{
    MaterialRecord m;
    m.diffuse = diffuse;
    m.ambient = ambient;
    m.emissive = emissive;
    return m;
}

// Every texel is the same, so neither filtering nor the exact sampling point can alter the colour
// a test expects. Pixels are four bytes each, in the order red, green, blue, alpha.
std::unique_ptr<TEXTURE> SolidTexture(GFXDEVICE& device, uint8_t r, uint8_t g, uint8_t b, uint8_t a, int w, int h)
{
    GFXIMAGE image;
    image.width = w;
    image.height = h;
    for (int i = 0; i < w * h; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, a});
    return device.CreateTexture(image);
}

// A window and a device on it, as the game makes them.
class GlFrame : public GLWINDOWTEST<> {
protected:
    void SetUp() override
    {
        GLWINDOWTEST::SetUp();
        if (HasFatalFailure())
            return;
        g_TextCount = 0;
        renderer = std::make_unique<CRENDERER>();
        renderer->CreateDevice(1024, 768, false);
        ASSERT_TRUE(renderer->HasDevice());
        KeepGlDriverLoaded();
        device = renderer->Device();
    }

    void TearDown() override
    {
        g_TextCount = 0;
        renderer.reset();
        GLWINDOWTEST::TearDown();
    }

    // One frame with the scene drawn between the clear and the texts.
    const GFXIMAGE& Frame(const std::function<void()>& scene = [] {})
    {
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(device->BeginScene());
        // Tests compare the background with CLEAR although the clear uses the renderer's own
        // colour, so the two have to stay equal. Depth 1 is the far end.
        device->Clear(renderer->clearColour, 1.0f, 0);
        scene();
        renderer->DrawTexts();
        device->EndScene();
        // Asked for ahead of Present, which delivers the picture that CapturedFrame then returns.
        device->CaptureNextFrame();
        device->Present();
        // This is a reference, so a test reads its pixels before it draws another frame, or takes
        // a copy.
        return device->CapturedFrame();
    }

    // The frame pixel where a point in front of the identity camera lands.
    uint32_t PixelAt(const GFXIMAGE& frame, VECTOR p)
    {
        // Applies the projection by hand: scale x and y, then divide by depth. World and view are
        // left out, so the point must be given relative to the camera and its z must not be zero.
        const MATRIX& m = renderer->projection;
        float x = p.x * m.m[0][0] / p.z, y = p.y * m.m[1][1] / p.z;
        // Maps -1..1 to pixels, with y flipped because rows count downwards. An x of -0.5 in a
        // frame 1024 wide gives 0.5 / 2 * 1024 = column 256.
        return frame.Pixel(int32_t((x + 1) / 2 * float(frame.width)), int32_t((1 - y) / 2 * float(frame.height)));
    }

    // The frame pixel of a back-buffer pixel.
    uint32_t BackBufferPixel(const GFXIMAGE& frame, float x, float y)
    {
        // One scale serves both axes because the frame keeps the back buffer's 4:3 shape. In a
        // frame 600 high the scale is 0.78125, so (400, 300) lands on (312, 234).
        float scale = float(frame.height) / 768.0f;
        return frame.Pixel(int32_t(x * scale), int32_t(y * scale));
    }

    std::unique_ptr<CRENDERER> renderer;
    // Borrowed from the renderer, and valid only until TearDown resets it.
    GFXDEVICE* device = nullptr;
};

}  // namespace

TEST_F(GlFrame, ClearedFrameIsDarkGreyEverywhereAndReadsBackThroughAPng)
{
    renderer->DrawFrame();  // the renderer's own frame, with empty passes
    device->CaptureNextFrame();
    renderer->DrawFrame();
    GFXIMAGE frame = device->CapturedFrame();
    ASSERT_GT(frame.width, 0);
    EXPECT_EQ(frame.width * 768, frame.height * renderer->screenWidth) << "the picture has the window's shape";
    int wrong = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x)
            wrong += frame.Pixel(x, y) != CLEAR;
    EXPECT_EQ(wrong, 0);

    std::string path = (std::filesystem::temp_directory_path() / "orbiant-cleared-frame.png").string();
    ASSERT_TRUE(SaveImagePng(frame, path.c_str()));
    GFXIMAGE loaded;
    ASSERT_TRUE(LoadImageFile(path.c_str(), loaded));
    std::filesystem::remove(path);
    EXPECT_EQ(loaded.width, frame.width);
    EXPECT_EQ(loaded.Pixel(frame.width / 2, frame.height / 2), CLEAR);
}

TEST_F(GlFrame, ClockwiseTrianglesAreDrawnAndCounterClockwiseOnesCulled)
{
    // Without lighting or a texture a quad comes out plain white, which allows exact comparisons.
    renderer->SetLighting(false);
    QUAD clockwise = MakeQuad(*device, {-30, 0, 100}, 10, {0, 0, -1}, true);
    QUAD counter = MakeQuad(*device, {30, 0, 100}, 10, {0, 0, -1}, false);
    const GFXIMAGE& frame = Frame([&] {
        DrawQuad(*device, clockwise);
        DrawQuad(*device, counter);
    });
    EXPECT_EQ(PixelAt(frame, {-30, 0, 100}), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(frame, {30, 0, 100}), CLEAR);

    // The same quad shows once culling is off, which proves that its winding hid it before and not
    // its position.
    renderer->SetCulling(false);
    const GFXIMAGE& unculled = Frame([&] { DrawQuad(*device, counter); });
    EXPECT_EQ(PixelAt(unculled, {30, 0, 100}), 0xFFFFFFFFu);
}

// A white square turned on its corner: its edges cross the pixel grid.
TEST_F(GlFrame, TheQualitySmoothsTheScenesEdgesByMultisamplingOrByStretchingASmallerScene)
{
    renderer->SetLighting(false);
    QUAD quad = MakeQuad(*device, {0, 0, 100}, 30, {0, 0, -1});
    // Pixels between the clear and white: the edges' shading.
    auto between = [](const GFXIMAGE& frame) {
        int count = 0;
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                RGB c = Colour(frame.Pixel(x, y));
                count += c.r > 0x48 && c.r < 0xF8;
            }
        return count;
    };
    struct CASE {
        QUALITY quality;
        bool smooth;
    } cases[] = {{QUALITY::LOW, false}, {QUALITY::HIGH, true}, {QUALITY::MEDIUM, false}, {QUALITY::AUTO, true}};
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "quality " << int(c.quality));
        SetGraphicsQuality(c.quality);
        bool stretched = c.quality == QUALITY::AUTO;
        if (stretched && (!device->RendersInSoftware() || Frame().height <= 768))
            continue;  // auto draws at the screen's own size here
        const GFXIMAGE& frame = Frame([&] {
            device->SetTransform(TRANSFORM_WORLD, MatrixRotationYawPitchRoll(0, 0, 0.4f));
            DrawQuad(*device, quad);
            device->SetTransform(TRANSFORM_WORLD, MatrixIdentity());
        });
        EXPECT_EQ(frame.width * 768, frame.height * renderer->screenWidth) << "drawn at the picture's size";
        EXPECT_EQ(PixelAt(frame, {0, 0, 100}), 0xFFFFFFFFu);
        if (c.smooth)
            EXPECT_GT(between(frame), frame.height / 2);
        else
            EXPECT_EQ(between(frame), 0);
    }
    SetGraphicsQuality(QUALITY::AUTO);
}

// The smaller picture is drawn onto the screen the right way up and round,
// each part where the full-size picture has it.
TEST_F(GlFrame, AStretchedPictureKeepsEachPartWhereTheFullSizeOneHasIt)
{
    renderer->SetLighting(false);
    QUAD quad = MakeQuad(*device, {-40, 25, 100}, 10, {0, 0, -1});
    for (QUALITY quality : {QUALITY::AUTO, QUALITY::LOW}) {
        SCOPED_TRACE(testing::Message() << "quality " << int(quality));
        SetGraphicsQuality(quality);
        const GFXIMAGE& frame = Frame([&] { DrawQuad(*device, quad); });
        EXPECT_EQ(PixelAt(frame, {-40, 25, 100}), 0xFFFFFFFFu) << "upper left";
        EXPECT_EQ(PixelAt(frame, {-40, -25, 100}), CLEAR) << "lower left";
        EXPECT_EQ(PixelAt(frame, {40, 25, 100}), CLEAR) << "upper right";
    }
    SetGraphicsQuality(QUALITY::AUTO);
}

TEST_F(GlFrame, AQuadFacingADirectionalLightIsLitAndOneFacingAwayGetsAmbientOnly)
{
    LightRecord light;
    // The light travels away from the camera, so a normal of -z faces it squarely and the diffuse
    // term counts in full.
    light.direction = {0, 0, 1};
    light.diffuse = {0.6f, 0.6f, 0.6f, 1};
    light.ambient = {0.2f, 0.2f, 0.2f, 1};
    light.specular = {0, 0, 0, 1};
    device->SetLight(0, light);
    device->LightEnable(0, true);
    device->SetMaterial(Material({1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 0}));
    QUAD facing = MakeQuad(*device, {-30, 0, 100}, 10, {0, 0, -1});
    // Only the normal is turned round; the winding stays clockwise, so the quad is still drawn.
    QUAD away = MakeQuad(*device, {30, 0, 100}, 10, {0, 0, 1});
    const GFXIMAGE& frame = Frame([&] {
        DrawQuad(*device, facing);
        DrawQuad(*device, away);
    });
    // 0.2 ambient plus 0.6 diffuse is 0.8, and 0.8 * 255 = 204. The quad facing away keeps 0.2 *
    // 255 = 51.
    ExpectColour(PixelAt(frame, {-30, 0, 100}), {204, 204, 204}, 2, "ambient plus full diffuse");
    ExpectColour(PixelAt(frame, {30, 0, 100}), {51, 51, 51}, 2, "ambient alone");
}

// With no light at all, a face still takes the sky's colour facing up, the
// ground's facing down and half of each sideways, by its diffuse colour.
TEST_F(GlFrame, TheHemisphereLightsAFaceBySkyAboveAndGroundBelow)
{
    device->SetHemisphereAmbient({0.8f, 0, 0, 1}, {0, 0, 0.4f, 1});
    device->SetMaterial(Material({1, 0.5f, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}));
    struct FACING {
        float x;
        VECTOR normal;
        RGB expected;
    };
    const FACING faces[] = {{-60, {0, 1, 0}, {204, 0, 0}},
                            {-20, {0, -1, 0}, {0, 0, 102}},
                            {20, {0, 0, -1}, {102, 0, 51}},
                            {60, {0, 3, 0}, {204, 0, 0}}};
    std::vector<QUAD> quads;
    for (const FACING& f : faces)
        quads.push_back(MakeQuad(*device, {f.x, 0, 100}, 8, f.normal));
    const GFXIMAGE& frame = Frame([&] {
        for (const QUAD& quad : quads)
            DrawQuad(*device, quad);
    });
    for (const FACING& f : faces)
        ExpectColour(PixelAt(frame, {f.x, 0, 100}), f.expected, 3, "hemisphere");
}

TEST_F(GlFrame, SpecularHighlightIsAddedOnlyWhileSpecularIsOn)
{
    LightRecord light;
    light.direction = {0, 0, 1};
    light.diffuse = {0.5f, 0.5f, 0.5f, 1};
    light.ambient = {0, 0, 0, 1};
    light.specular = {1, 1, 1, 1};
    device->SetLight(0, light);
    device->LightEnable(0, true);
    MaterialRecord shiny = Material({1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 0});
    // At the centre the highlight's cosine is 1, and 1 to any power is 1, so the whole 0.25 is
    // added: 0.5 + 0.25 = 0.75, or 191. Without it 0.5 gives 128.
    shiny.specular = {0.25f, 0.25f, 0.25f, 1};
    shiny.power = 20;
    device->SetMaterial(shiny);
    QUAD quad = MakeQuad(*device, {0, 0, 100}, 5, {0, 0, -1});
    // Straight ahead the half vector is the normal: the full highlight.
    ExpectColour(PixelAt(Frame([&] { DrawQuad(*device, quad); }), {0, 0, 100}), {191, 191, 191}, 3,
                 "diffuse plus highlight");
    renderer->SetSpecular(false);
    ExpectColour(PixelAt(Frame([&] { DrawQuad(*device, quad); }), {0, 0, 100}), {128, 128, 128}, 3,
                 "diffuse alone");
}

// The sprite quad has no normals: lights add their ambient term only, so a
// sprite shows its emissive colour.
TEST_F(GlFrame, AStripWithoutNormalsTakesEmissiveAndAmbientOnly)
{
    LightRecord light;
    light.direction = {0, 0, 1};
    light.diffuse = light.specular = {1, 1, 1, 1};
    light.ambient = {0.5f, 0.5f, 0.5f, 1};
    device->SetLight(0, light);
    device->LightEnable(0, true);
    // Emissive plus material ambient times light ambient: blue is 0 + 0.5 * 0.5 = 0.25, so the sum
    // is 0.5, 0.25, 0.25, or 128, 64, 64. Diffuse and specular are full white, so either one
    // leaking in would show clearly.
    MaterialRecord material = Material({1, 1, 1, 1}, {0, 0, 0.5f, 1}, {0.5f, 0.25f, 0, 1});
    material.specular = {1, 1, 1, 1};
    material.power = 20;
    device->SetMaterial(material);
    std::unique_ptr<GFXVERTEXBUFFER> strip = device->CreateVertexBuffer(FORMAT_POSITION_UV, 4);
    // The first three corners turn clockwise, and a strip flips the winding of every second
    // triangle, so both of them face the camera.
    const VERTEX_UV corners[4] = {{-10, 10, 100, 0, 0}, {10, 10, 100, 1, 0}, {-10, -10, 100, 0, 1},
                                  {10, -10, 100, 1, 1}};
    std::copy_n(corners, 4, static_cast<VERTEX_UV*>(strip->Lock()));
    strip->Unlock();
    const GFXIMAGE& frame = Frame([&] {
        device->SetStreamSource(strip.get());
        device->DrawTriangleStrip(0, 2);
    });
    ExpectColour(PixelAt(frame, {0, 0, 100}), {128, 64, 64}, 2, "emissive plus ambient");
}

TEST_F(GlFrame, TextureModulatesAndAMissingTextureCountsAsOpaqueWhite)
{
    renderer->SetLighting(false);
    std::unique_ptr<TEXTURE> red = SolidTexture(*device, 255, 0, 0, 255, 4, 4);
    QUAD textured = MakeQuad(*device, {-30, 0, 100}, 10, {0, 0, -1});
    QUAD plain = MakeQuad(*device, {30, 0, 100}, 10, {0, 0, -1});
    const GFXIMAGE& frame = Frame([&] {
        renderer->SetTextureStage(0, red.get());
        DrawQuad(*device, textured);
        // The stage keeps its texture until told otherwise, so it has to be emptied before the
        // plain quad is drawn.
        renderer->SetTextureStage(0, nullptr);
        DrawQuad(*device, plain);
    });
    EXPECT_EQ(PixelAt(frame, {-30, 0, 100}), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(frame, {30, 0, 100}), 0xFFFFFFFFu);
}

// A one-texel checkerboard far away averages to grey through the mip chain
// instead of picking black or white texels that shimmer as it moves.
TEST_F(GlFrame, AMinifiedTextureIsSampledFromItsMipChain)
{
    renderer->SetLighting(false);
    GFXIMAGE checker;
    checker.width = checker.height = 256;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Neighbouring texels alternate between 0 and 255, so any even-sized block averages
            // 127.5.
            uint8_t c = (x + y) % 2 ? 255 : 0;
            checker.pixels.insert(checker.pixels.end(), {c, c, c, 255});
        }
    std::unique_ptr<TEXTURE> texture = device->CreateTexture(checker);
    QUAD far = MakeQuad(*device, {0, 0, 1000}, 40, {0, 0, -1});
    const GFXIMAGE& frame = Frame([&] {
        renderer->SetTextureStage(0, texture.get());
        DrawQuad(*device, far);
    });
    // Several points, all inside the quad's 40 units either way, so that one lucky texel cannot
    // pass the test. A tolerance of 24 accepts 104 to 152, far from both black and white.
    for (float x : {-30.0f, -10.0f, 5.0f, 25.0f})
        for (float y : {-25.0f, 0.0f, 20.0f})
            ExpectColour(PixelAt(frame, {x, y, 1000}), {128, 128, 128}, 24, "the average of the checkerboard");
}

// Clear texels keep whatever colour they hold; averaged into a coarser
// level without their weight, a clear red would tint the white it sits
// beside once the sprite is far away.
TEST_F(GlFrame, AClearTexelsColourDoesNotBleedIntoTheMipChain)
{
    renderer->SetLighting(false);
    device->SetRenderState(STATE_ALPHABLENDENABLE, 1);
    device->SetRenderState(STATE_SRCBLEND, BLEND_SRCALPHA);
    device->SetRenderState(STATE_DESTBLEND, BLEND_INVSRCALPHA);
    GFXIMAGE checker;
    checker.width = checker.height = 256;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            bool white = (x + y) % 2;
            checker.pixels.insert(checker.pixels.end(), {255, uint8_t(white ? 255 : 0), uint8_t(white ? 255 : 0),
                                                         uint8_t(white ? 255 : 0)});
        }
    std::unique_ptr<TEXTURE> texture = device->CreateTexture(checker);
    QUAD far = MakeQuad(*device, {0, 0, 1000}, 40, {0, 0, -1});
    const GFXIMAGE& frame = Frame([&] {
        renderer->SetTextureStage(0, texture.get());
        DrawQuad(*device, far);
    });
    // Half white over the grey clear colour, with no red in it.
    for (float x : {-30.0f, 5.0f, 25.0f})
        ExpectColour(PixelAt(frame, {x, 0, 1000}), {160, 160, 160}, 12, "white half over grey");
}

TEST_F(GlFrame, FogMixesLinearlyOnDepthUpToTheFogColourAtItsEnd)
{
    renderer->SetLighting(false);
    // Fog starts at 100, ends at 200 and is red. The share of the surface's own colour is (200 -
    // depth) / 100, held to 0..1: none at 200, half at 150, all of it at 90. White half mixed with
    // red gives 255, 128, 128.
    renderer->SetFog(true, 100, 200, 1, 0, 0, 1);
    // The three quads are spread sideways so that none covers another on screen despite their
    // different depths.
    QUAD atEnd = MakeQuad(*device, {-60, 0, 200}, 15, {0, 0, -1});
    QUAD halfway = MakeQuad(*device, {0, 0, 150}, 10, {0, 0, -1});
    QUAD beforeStart = MakeQuad(*device, {25, 0, 90}, 8, {0, 0, -1});
    const GFXIMAGE& frame = Frame([&] {
        DrawQuad(*device, atEnd);
        DrawQuad(*device, halfway);
        DrawQuad(*device, beforeStart);
    });
    ExpectColour(PixelAt(frame, {-60, 0, 200}), {255, 0, 0}, 2, "at the fog's end");
    ExpectColour(PixelAt(frame, {0, 0, 150}), {255, 128, 128}, 3, "half way");
    ExpectColour(PixelAt(frame, {25, 0, 90}), {255, 255, 255}, 0, "before the fog starts");
}

TEST_F(GlFrame, SpritesArePlacedInBackBufferPixelsAndBlendedByTheirColour)
{
    std::unique_ptr<TEXTURE> green = SolidTexture(*device, 0, 255, 0, 255, 64, 32);
    std::unique_ptr<GFXSPRITE> sprite = device->CreateSprite();
    // The translation places the sprite's top left corner, and at scale 1 a texel is a back-buffer
    // pixel: the 64 x 32 texture covers 100 to 164 across and 50 to 82 down. The points checked
    // lie just inside and just outside those edges.
    MATRIX at = MatrixTransformation({1, 1, 1}, {}, {100, 50, 0});
    const GFXIMAGE& frame = Frame([&] {
        sprite->Begin();
        sprite->Draw(green.get(), at, 0xFFFFFFFF);
        sprite->Draw(green.get(), MatrixTransformation({1, 1, 1}, {}, {400, 300, 0}), 0x80FFFFFF);
        sprite->End();
    });
    EXPECT_EQ(BackBufferPixel(frame, 101, 51), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(frame, 162, 80), 0xFF00FF00u);
    EXPECT_EQ(BackBufferPixel(frame, 98, 48), CLEAR);
    EXPECT_EQ(BackBufferPixel(frame, 166, 84), CLEAR);
    // Alpha 0x80 is 128 / 255, about 0.502. Green is 255 * 0.502 + 64 * 0.498 = 160; red and blue
    // keep 64 * 0.498 = 32. The point is the sprite's middle, 400 + 32 and 300 + 16.
    ExpectColour(BackBufferPixel(frame, 432, 316), {32, 160, 32}, 2, "half-transparent sprite");
}

// 2D quads wait to be drawn together: each still lands over those drawn
// before it, whatever texture each has, and a texture released while its
// quad waits is drawn first.
TEST_F(GlFrame, WaitingSpritesKeepTheirOrderAcrossTextures)
{
    std::unique_ptr<TEXTURE> red = SolidTexture(*device, 255, 0, 0, 255, 1, 1);
    std::unique_ptr<TEXTURE> green = SolidTexture(*device, 0, 255, 0, 255, 1, 1);
    std::unique_ptr<TEXTURE> blue = SolidTexture(*device, 0, 0, 255, 255, 1, 1);
    std::unique_ptr<GFXSPRITE> sprite = device->CreateSprite();
    auto square = [](float left, float top, float side) {
        return MatrixTransformation({side, side, 1}, {}, {left, top, 0});
    };
    const GFXIMAGE& frame = Frame([&] {
        sprite->Begin();
        sprite->Draw(red.get(), square(100, 100, 200), 0xFFFFFFFF);
        sprite->Draw(green.get(), square(150, 150, 100), 0xFFFFFFFF);
        sprite->Draw(red.get(), square(170, 170, 20), 0xFFFFFFFF);
        sprite->Draw(blue.get(), square(600, 100, 50), 0xFFFFFFFF);
        blue.reset();
        sprite->Draw(green.get(), square(700, 100, 50), 0xFFFFFFFF);
        sprite->End();
    });
    EXPECT_EQ(BackBufferPixel(frame, 110, 110), 0xFFFF0000u) << "the first quad";
    EXPECT_EQ(BackBufferPixel(frame, 155, 155), 0xFF00FF00u) << "a quad over it on another texture";
    EXPECT_EQ(BackBufferPixel(frame, 180, 180), 0xFFFF0000u) << "a quad on the first's texture over both";
    EXPECT_EQ(BackBufferPixel(frame, 625, 125), 0xFF0000FFu) << "a quad whose texture went while it waited";
    EXPECT_EQ(BackBufferPixel(frame, 725, 125), 0xFF00FF00u) << "the quad after it";
}

TEST_F(GlFrame, TextAtTheOriginLightsTheTopLeftCornerAndNothingElse)
{
    renderer->CreateFont("comic", 12, 12, 2);
    ASSERT_NE(g_Font, nullptr);
    renderer->DrawText(0, 0, 1, 1, 1, 1, "SCORE %d", 0);
    // DrawFrame presents the frame itself, so the capture has to be requested before it.
    device->CaptureNextFrame();
    renderer->DrawFrame();
    const GFXIMAGE& frame = device->CapturedFrame();
    int32_t width = 0, height = 0;
    // Measures the text as it reads after formatting, not the format string.
    g_Font->Measure("SCORE 0", width, height);
    EXPECT_EQ(height, 12);
    EXPECT_GT(width, 20);
    float scale = float(frame.height) / 768.0f;
    // Scaled from back-buffer to frame pixels and rounded up, so a partly covered pixel counts as
    // inside. With a width of 50 and a frame 600 high, 52 * 0.78125 = 40.6 becomes 41 and 12 *
    // 0.78125 = 9.4 becomes 10.
    int32_t boxRight = int32_t(std::ceil((width + 2) * scale)), boxBottom = int32_t(std::ceil(height * scale));
    int inside = 0, outside = 0;
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            if (frame.Pixel(x, y) == CLEAR)
                continue;
            (x < boxRight && y < boxBottom ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}

// Level at the ground, the horizon runs through the screen's middle in the
// fog's own colour, so fogged terrain meets it without a seam; above it the
// sky is dusk, and the scene drawn after it is not hidden behind it.
TEST_F(GlFrame, TheSkyMeetsTheHorizonInTheFogColourAndLeavesTheDepthFree)
{
    TEXTURE* sky = renderer->LoadTexture((std::string(ORB_GAME_DIR) + "/tga/sky.tga").c_str());
    ASSERT_NE(sky, nullptr);
    renderer->SetSky(sky);
    renderer->SetLighting(false);
    renderer->SetCameraAngles({0, -10400, 0}, {0, 0, 0});
    renderer->ApplyView();
    QUAD quad = MakeQuad(*device, {0, -10400 - 30, 100}, 10, {0, 0, -1});
    device->CaptureNextFrame();
    renderer->DrawFrame();
    GFXIMAGE frame = device->CapturedFrame();
    ExpectColour(frame.Pixel(frame.width / 4, frame.height / 2), {63, 63, 63}, 1, "the horizon");
    RGB high = Colour(frame.Pixel(frame.width / 4, frame.height * 3 / 10));
    EXPECT_NE(frame.Pixel(frame.width / 4, frame.height * 3 / 10), CLEAR);
    EXPECT_GT(high.r, high.b) << "a dusky, warm sky";

    device->CaptureNextFrame();
    ASSERT_TRUE(device->BeginScene());
    device->Clear(renderer->clearColour, 1.0f, 0);
    device->DrawSky(sky, std::vector<SKYVERTEX>{{0, 0, 0, 0}, {1024, 0, 1, 0}, {0, 768, 0, 1}}.data(), 3);
    DrawQuad(*device, quad);
    device->EndScene();
    device->Present();
    EXPECT_EQ(PixelAt(device->CapturedFrame(), {0, -30, 100}), 0xFFFFFFFFu) << "the sky wrote depth";
}

// A yellow text on a ground of its own colour would vanish; the dark
// outline around every glyph keeps it apart from any ground.
TEST_F(GlFrame, EveryGlyphPixelIsRingedByADarkOutline)
{
    renderer->CreateFont("comic", 12, 12, 2);
    ASSERT_NE(g_Font, nullptr);
    renderer->DrawText(100, 100, 1, 1, 0, 1, "HISCORE 0");
    device->CaptureNextFrame();
    renderer->DrawFrame();
    const GFXIMAGE& frame = device->CapturedFrame();
    // Red tells the three apart: the yellow text has it in full, the ground has 64 and the outline
    // almost none. With limits of 160 and 48 the ground counts as neither lit nor dark.
    auto lit = [&](int32_t x, int32_t y) { return Colour(frame.Pixel(x, y)).r > 0xA0; };
    auto dark = [&](int32_t x, int32_t y) { return Colour(frame.Pixel(x, y)).r < 0x30; };
    int glyphPixels = 0, openEdges = 0, darkPixels = 0;
    // The outermost rows and columns are skipped so that all four neighbours lie within the frame.
    for (int32_t y = 1; y + 1 < frame.height; ++y)
        for (int32_t x = 1; x + 1 < frame.width; ++x) {
            darkPixels += dark(x, y);
            if (!lit(x, y))
                continue;
            ++glyphPixels;
            const int32_t around[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            // Counts open sides rather than pixels, so one bare glyph pixel can add up to four.
            for (const auto& n : around)
                openEdges += frame.Pixel(n[0], n[1]) == CLEAR;
        }
    EXPECT_GT(glyphPixels, 20);
    EXPECT_GT(darkPixels, glyphPixels / 2);
    EXPECT_EQ(openEdges, 0) << "a glyph pixel touches the ground with no outline between";
}

namespace {

struct DEPTHCASE {
    const char* name;
    bool useClipControl;
};

// Test names carry the case name, never the bytes of the case.
void PrintTo(const DEPTHCASE& c, std::ostream* os) { *os << c.name; }

class GlDepth : public GLWINDOWTEST<::testing::TestWithParam<DEPTHCASE>> {};

}  // namespace

// Depth runs 0..1 from the near plane to the far one, with clip control or
// with the shader's remapping: nearer wins, and nothing before the near
// plane shows.
TEST_P(GlDepth, NearerSurfacesWinAndTheNearPlaneClips)
{
    // Local to the test, so it is destroyed when the body ends, before TearDown takes the window
    // away.
    std::unique_ptr<GFXDEVICE> device = CreateGlDevice(g_hWnd, 1024, 768, {GetParam().useClipControl});
    ASSERT_NE(device, nullptr);
    KeepGlDriverLoaded();
    MATRIX projection = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 1, 50000);
    device->SetTransform(TRANSFORM_PROJECTION, projection);
    QUAD nearGreen = MakeQuad(*device, {0, 0, 100}, 10, {0, 0, -1});
    QUAD farRed = MakeQuad(*device, {0, 0, 200}, 60, {0, 0, -1});
    // At depth 0.8 it lies in front of the near plane at 1. Were it not clipped, it would cover
    // about 0.08 to 0.24 across and 0.11 to 0.32 up in -1..1 screen units.
    QUAD beforeNearPlane = MakeQuad(*device, {0.1f, 0.1f, 0.8f}, 0.05f, {0, 0, -1});
    ASSERT_TRUE(device->BeginScene());
    device->Clear(CLEAR, 1, 0);
    // Only the emissive colour is set, so the quads show exact colours without a light.
    device->SetMaterial(Material({0, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 1}));
    // The nearer quad goes first, so the red one drawn over it has to be turned away by the depth
    // test and not by drawing order.
    DrawQuad(*device, nearGreen);
    device->SetMaterial(Material({0, 0, 0, 1}, {0, 0, 0, 1}, {1, 0, 0, 1}));
    DrawQuad(*device, farRed);
    device->SetMaterial(Material({0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 1, 1}));
    DrawQuad(*device, beforeNearPlane);
    device->EndScene();
    device->CaptureNextFrame();
    device->Present();
    const GFXIMAGE& frame = device->CapturedFrame();
    EXPECT_EQ(frame.Pixel(frame.width / 2, frame.height / 2), 0xFF00FF00u);
    // An eighth of the width is 0.25 in -1..1 units: beyond the green quad's edge at 0.13, within
    // the red one's at 0.39.
    EXPECT_EQ(frame.Pixel(frame.width / 2 + frame.width / 8, frame.height / 2), 0xFFFF0000u);
    // An eleventh is about 0.18 both ways: outside the green quad, inside the red one, and just
    // where the blue quad would show if it were not clipped.
    EXPECT_EQ(frame.Pixel(frame.width / 2 + frame.width / 11, frame.height / 2 - frame.height / 11), 0xFFFF0000u)
        << "the quad before the near plane is clipped away";
}

// Runs the depth test once for each case. The names become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Paths, GlDepth,
                         ::testing::Values(DEPTHCASE{"ClipControl", true}, DEPTHCASE{"RemappedInTheShader", false}),
                         [](const ::testing::TestParamInfo<DEPTHCASE>& info) { return std::string(info.param.name); });

// Mesa reads its version override once per process, so the check runs in a
// fresh one.
TEST(GlContext, WithoutOpenGl33NoDeviceIsMade)
{
    // This style starts the test program anew for the child instead of merely forking, so nothing
    // the driver has already read here carries over. The variable is set in the child alone.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child reports through its exit code: 0 when no device was made, 1 when one was. _exit
    // leaves at once, without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            // Mesa then offers nothing newer than 3.1.
            setenv("MESA_GL_VERSION_OVERRIDE", "3.1", 1);
            bool made = false;
            if (PlatformInit())
                if (WINDOW* window = CreatePlatformWindow(WINDOW_TITLE))
                    made = CreateGlDevice(window, 1024, 768) != nullptr;
            _exit(made ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(GlFrame, WidescreenFillsTheWindowAndFourByThreeLeavesBars)
{
    renderer->CreateFont("comic", 12, 12, 2);
    // The test window covers a 1280 x 1024 screen.
    struct CASE {
        bool widescreen;
        int32_t pictureWidth, frameWidth, frameHeight;
    };
    for (CASE c : {CASE{true, 960, 1280, 1024}, {false, 1024, 1280, 960}, {true, 960, 1280, 1024}}) {
        SCOPED_TRACE(c.widescreen);
        SetWidescreen(c.widescreen);
        renderer->DrawText(int16_t(renderer->screenWidth - 20), 0, 1, 1, 1, 1, "W");
        renderer->DrawFrame();
        device->CaptureNextFrame();
        renderer->DrawFrame();
        g_TextCount = 0;
        const GFXIMAGE& frame = device->CapturedFrame();
        EXPECT_EQ(renderer->screenWidth, c.pictureWidth);
        EXPECT_EQ(frame.width, c.frameWidth);
        EXPECT_EQ(frame.height, c.frameHeight);
        // The text at W - 20 stands by the frame's right edge.
        int lit = 0;
        for (int32_t y = 0; y < frame.height / 40; ++y)
            for (int32_t x = frame.width - frame.width / 40; x < frame.width; ++x)
                lit += Colour(frame.Pixel(x, y)).r > 200;
        EXPECT_GT(lit, 3);
    }
}

// The menus find the row under the pointer through this: a point of the
// window, as fractions of it, lands on the picture where the picture shows
// it, from the top left, and on nothing on a bar beside the picture.
TEST_F(GlFrame, APointOfTheWindowLandsOnThePictureWhereItShowsAndOnNothingOnABar)
{
    // The test window covers a 1280 x 1024 screen: a 4:3 picture is shown
    // 1280 x 960 with bars of 32 above and below it.
    struct CASE {
        bool widescreen;
        float across, down;
        bool onPicture;
        float x, y;
    };
    for (CASE c : {CASE{true, 0.5f, 0.5f, true, 480, 384}, {true, 0.25f, 0.75f, true, 240, 576},
                   {false, 0.5f, 0.5f, true, 512, 384}, {false, 0.25f, 272.0f / 1024, true, 256, 192},
                   {false, 0.5f, 16.0f / 1024, false, 0, 0}, {false, 0.5f, 1 - 16.0f / 1024, false, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.widescreen << " " << c.across << " " << c.down);
        SetWidescreen(c.widescreen);
        renderer->DrawFrame();
        float x = -1, y = -1;
        ASSERT_EQ(device->PointOnBackBuffer(c.across, c.down, x, y), c.onPicture);
        if (!c.onPicture)
            continue;
        EXPECT_NEAR(x, c.x, 1);
        EXPECT_NEAR(y, c.y, 1);
    }
    SetWidescreen(true);
}
