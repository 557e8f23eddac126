// SPDX-License-Identifier: GPL-3.0-or-later
// The picture's shape follows the screen's (or stays 4:3), the 3D view
// widens with it, and texts keep their places at any text size.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "platform/gl/gfx_gl_device.h"
#include "recording_fixture.h"

namespace {

// Checks the picture's shape at two levels. PictureWidth and FitViewport are called directly with
// tables of sizes, while the Picture fixture gives the recording device a new drawable size, draws
// a frame so that the renderer takes it up, and reads the outcome from the device's transforms and
// logged calls. Widescreen and text scale are set through free functions and outlast a test, so
// the fixture puts them back. Queued texts outlast a frame too, which is why the tests zero
// g_TextCount after drawing.
TEST(PictureShape, WidthFollowsTheScreenBetweenFiveByFourAndThirtyTwoByNine)
{
    struct CASE {
        bool widescreen;
        int32_t drawableWidth, drawableHeight;
        int32_t width;
    };
    // The width is 768 times the screen's shape, rounded: 768 * 1920 / 1080 = 1365.33 gives 1365,
    // and 3840 x 1080 gives 2730.67, so 2731. Beyond the limits it is held, at 2731 for 7680 x
    // 1080 and at 960 for the upright 1080 x 1920. A drawable of no size gives the 4:3 width, as
    // does widescreen turned off.
    const CASE cases[] = {
        {true, 1920, 1080, 1365},  {true, 2560, 1080, 1820},  {true, 1280, 1024, 960}, {true, 1024, 768, 1024},
        {true, 3840, 1080, 2731},  {true, 7680, 1080, 2731},  {true, 1080, 1920, 960}, {true, 0, 0, 1024},
        {false, 1920, 1080, 1024}, {false, 1280, 1024, 1024},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.widescreen << " " << c.drawableWidth << "x" << c.drawableHeight);
        EXPECT_EQ(PictureWidth(c.widescreen, 1024, 768, c.drawableWidth, c.drawableHeight), c.width);
    }
}

TEST(PictureShape, ViewportFillsTheScreenOnlyForAPictureOfItsShape)
{
    struct CASE {
        int32_t drawableWidth, drawableHeight, backBufferWidth;
        VIEWPORT viewport;
    };
    // A 1024 x 768 picture on 1920 x 1080 grows to 1440 x 1080, leaving (1920 - 1440) / 2 = 240 on
    // either side. Scaling 1820 to a height of 1080 gives 2559.4, yet the whole 2560 is expected,
    // because 1820 is the nearest width for that screen.
    const CASE cases[] = {
        {1920, 1080, 1365, {0, 0, 1920, 1080}},  // 1365.33: the nearest width fills, no bar of a pixel
        {2560, 1080, 1820, {0, 0, 2560, 1080}},    {1280, 1024, 960, {0, 0, 1280, 1024}},
        {1920, 1080, 1024, {240, 0, 1440, 1080}},   // 4:3 on a wide screen: bars beside
        {1280, 1024, 1024, {0, 32, 1280, 960}},     // and above and below on a narrow one
        {7680, 1080, 2731, {1920, 0, 3840, 1080}},  // wider than 32:9
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.drawableWidth << "x" << c.drawableHeight << " " << c.backBufferWidth);
        VIEWPORT v = FitViewport(c.drawableWidth, c.drawableHeight, c.backBufferWidth, 768);
        EXPECT_EQ(v.x, c.viewport.x);
        EXPECT_EQ(v.y, c.viewport.y);
        EXPECT_EQ(v.width, c.viewport.width);
        EXPECT_EQ(v.height, c.viewport.height);
    }
}

class Picture : public RecordingRenderer {
protected:
    void TearDown() override
    {
        // Done while the renderer still exists, since the base class destroys it.
        SetWidescreen(true);
        SetTextScale(1);
        RecordingRenderer::TearDown();
    }

    // The frame drawn here is what makes the renderer notice the new size; screenWidth is out of
    // date until then.
    void ShowOn(int32_t width, int32_t height)
    {
        device->drawableWidth = width;
        device->drawableHeight = height;
        renderer->DrawFrame();
    }

    // The texts drawn by the last frame.
    std::vector<GFXCALL> Texts() const
    {
        // The log keeps the order of drawing, so a test can index the texts in the order it queued
        // them, provided ClearLog dropped earlier frames first.
        std::vector<GFXCALL> texts;
        for (const GFXCALL& call : device->calls)
            if (call.type == CALL_FONTDRAW)
                texts.push_back(call);
        return texts;
    }
};

TEST_F(Picture, WideScreenWidensTheViewAndTheTextsFollowTheRightEdge)
{
    renderer->CreateFont("comic", 12, 12, 2);
    renderer->SetPerspective(60, 1024.0f / 768, 10, 100000);
    MATRIX narrow = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 1024.0f / 768, 10, 100000);
    for (auto [width, height, pictureWidth] : {std::tuple{1920, 1080, 1365}, {2560, 1080, 1820}, {1280, 1024, 960}}) {
        SCOPED_TRACE(pictureWidth);
        ShowOn(width, height);
        ClearLog();
        renderer->DrawText(CENTRED, 100, 1, 1, 1, 1, "MIDDLE");
        renderer->DrawText(int16_t(renderer->screenWidth - 84), 15, 1, 1, 1, 1, "FUEL 100");
        renderer->DrawFrame();
        // The queue survives DrawFrame; left alone, these texts would be drawn again in the next
        // pass and break the count of two.
        g_TextCount = 0;
        EXPECT_EQ(renderer->screenWidth, pictureWidth);
        EXPECT_EQ(device->BackBufferWidth(), pictureWidth);
        // Hor+: the vertical angle as in 4:3, the horizontal one wider.
        const MATRIX& projection = device->transforms[TRANSFORM_PROJECTION];
        EXPECT_FLOAT_EQ(projection.m[1][1], narrow.m[1][1]);
        // The horizontal scale is the vertical one divided by the picture's shape: about 1.732 *
        // 768 / 1365 = 0.974, against 1.299 in 4:3.
        EXPECT_FLOAT_EQ(projection.m[0][0], narrow.m[1][1] * 768 / pictureWidth);
        std::vector<GFXCALL> texts = Texts();
        ASSERT_EQ(texts.size(), 2u);
        // Fields a and c are the left and right ends, which add up to the width when centred; an
        // odd width such as 1365 needs the tolerance of 1.
        EXPECT_NEAR(texts[0].a + texts[0].c, pictureWidth, 1) << "centred in the wider picture";
        EXPECT_EQ(texts[1].a, pictureWidth - 84);
    }
    // Takes effect at once, with no frame drawn in between.
    SetWidescreen(false);
    EXPECT_EQ(renderer->screenWidth, 1024);
    EXPECT_EQ(device->BackBufferWidth(), 1024);
    EXPECT_FLOAT_EQ(device->transforms[TRANSFORM_PROJECTION].m[0][0], narrow.m[0][0]);
}

TEST_F(Picture, LargerTextsAreMadeAtTheirSizeAndKeepTheirEdges)
{
    renderer->CreateFont("comic", 12, 12, 2);
    struct CASE {
        float asked, scale;
    };
    // Values between steps or out of range settle on a supported scale: 1.7 on 1.5, 5 on 2, and
    // both 0 and NaN on 1.
    for (CASE c : {CASE{1.5f, 1.5f}, {2, 2}, {1.7f, 1.5f}, {5, 2}, {0, 1}, {std::nanf(""), 1}, {1, 1}}) {
        SCOPED_TRACE(c.asked);
        SetTextScale(c.asked);
        EXPECT_EQ(TextScale(), c.scale);
        const GFXCALL* font = device->Last(CALL_CREATEFONT);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->b, 12 * c.scale) << "rasterised at the size drawn, never scaled up";
        EXPECT_EQ(font->text, "comic");
        // Comes after the font check, as it drops the logged font too. The next pass therefore
        // needs a newly made font, even where the scale stays at 1.
        ClearLog();
        renderer->DrawText(0, 0, 1, 1, 1, 1, "SCORE 0");
        renderer->DrawText(0, 15, 1, 1, 1, 1, "SHIPS 5");
        renderer->DrawText(1024 - 84, 15, 1, 1, 1, 1, "FUEL 100");
        renderer->DrawText(1024 - 60, 768 - 24, 1, 1, 1, 1, "V1.00");
        renderer->DrawText(CENTRED, CENTRED, 1, 1, 1, 1, "PAUSED");
        for (int16_t y : {61, 200, 400, 737})
            renderer->DrawText(CENTRED, y, 1, 1, 1, 1, "SCROLL");
        renderer->DrawFrame();
        g_TextCount = 0;
        std::vector<GFXCALL> texts = Texts();
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(texts[0].a, 0) << "a text on the left keeps its left end";
        // Eight characters of 12 from 940 end at 1036; that end is held at every scale, so the
        // text grows to the left.
        EXPECT_EQ(texts[2].c, 1024 - 84 + 8 * 12) << "a text on the right keeps its right end";
        // The rows are queued 15 apart, less than the 24 a row takes at scale 2, so the second has
        // to move down.
        EXPECT_GE(texts[1].b, texts[0].d) << "the HUD's rows stay apart";
        EXPECT_LE(texts[3].d, 768);
        // The corner logo, 64 x 16 centred at (W - 96, H - 8).
        EXPECT_TRUE(texts[3].a >= 1024 - 96 + 32 || texts[3].d <= 768 - 16) << "the version runs into the logo";
        EXPECT_EQ(texts[4].b + texts[4].d, 768) << "centred stays centred";
        // Entries 5 to 8 are the SCROLL texts, queued at rising heights; shifting them for the
        // scale must not change their order.
        for (size_t i = 5; i + 1 < texts.size(); ++i)
            EXPECT_LT(texts[i].b, texts[i + 1].b) << "a scrolling text keeps moving the same way";
        // The text queued at 61 may lie at most 62 scaled units below the one at 0, which is 93 at
        // scale 1.5.
        EXPECT_LE(texts[5].b - texts[0].b, 62 * c.scale) << "no jump where the top band ends";
    }
}

}  // namespace
