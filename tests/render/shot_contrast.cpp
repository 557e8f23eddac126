// SPDX-License-Identifier: GPL-3.0-or-later
// A shot in flight must read on whatever lies behind it: the same frame of
// the real game drawn with and without one shot, and the shot's pixels
// compared with the pixels around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "../../bench/fullload.h"
#include "app/application.h"
#include "platform/gl/gfx_gl.h"

namespace {

double Linear(uint8_t channel)
{
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of a packed A8R8G8B8 pixel.
double Luminance(uint32_t argb)
{
    return 0.2126 * Linear(uint8_t(argb >> 16)) + 0.7152 * Linear(uint8_t(argb >> 8)) + 0.0722 * Linear(uint8_t(argb));
}

double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

bool Differs(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 8)
            return true;
    return false;
}

struct SEEN {
    int shotPixels = 0;
    int standingOut = 0;  // shot pixels at 3:1 or more against the surround
    double surround = 0;  // mean luminance around the shot
};

// The shot is where the two frames differ; the surround the ring of pixels
// up to 8 beyond it, as the frame without the shot shows them.
SEEN Compare(const GFXIMAGE& with, const GFXIMAGE& without)
{
    SEEN seen;
    int left = with.width, top = with.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < with.height; ++y)
        for (int32_t x = 0; x < with.width; ++x)
            if (Differs(with.Pixel(x, y), without.Pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return seen;
    double sum = 0;
    int count = 0;
    for (int32_t y = std::max(top - 8, 0); y <= std::min(bottom + 8, with.height - 1); ++y)
        for (int32_t x = std::max(left - 8, 0); x <= std::min(right + 8, with.width - 1); ++x)
            if (!Differs(with.Pixel(x, y), without.Pixel(x, y))) {
                sum += Luminance(without.Pixel(x, y));
                ++count;
            }
    seen.surround = count ? sum / count : 0;
    for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x)
            if (Differs(with.Pixel(x, y), without.Pixel(x, y))) {
                ++seen.shotPixels;
                seen.standingOut += Contrast(Luminance(with.Pixel(x, y)), seen.surround) >= 3;
            }
    return seen;
}

GFXIMAGE DrawnFrame()
{
    g_Renderer->Device()->CaptureNextFrame();
    g_Renderer->ApplyView();
    g_Renderer->DrawFrame();
    return g_Renderer->Device()->CapturedFrame();
}

// Hovering over the sand where a game starts, and high above the hills
// under the night sky: a shot below the ship has the ground behind it, one
// level with the camera's top the sky.
TEST(ShotContrast, AShotStandsOutThreeToOneOnTheGroundAndTheSky)
{
    WithoutAudioDevice();
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    ASSERT_TRUE(g_Renderer->HasDevice());
    AUTOPILOT pilot(game);
    while (g_GameOver && pilot.Pass()) {
    }
    const VECTOR start = g_Player->position;
    for (int i = 0; i < 60; ++i) {
        pilot.Hover(start);
        game.Pass(STEP_SECONDS);
    }
    struct PLACE {
        const char* behind;
        float climb;
        VECTOR offset;
        bool dark;
    };
    const PLACE places[] = {{"the sand", 0, {40, -80, 0}, false},
                            {"the hills far below", 20000, {40, -120, 0}, false},
                            {"the night sky", 20000, {-100, 68, 0}, true}};
    for (const PLACE& place : places) {
        SCOPED_TRACE(place.behind);
        VECTOR ship = start + VECTOR{0, place.climb, 0};
        g_Player->SetPositionVector(ship);
        g_Game->UpdateCamera(0, 0);
        g_Game->FireProjectile(g_Player, {1, 0, 0}, 250);
        C3DOBJECT* shot = nullptr;
        for (ProjectileRecord* record : g_Projectiles)
            if (record->life > 0)
                shot = record->object;
        ASSERT_NE(shot, nullptr);
        shot->SetPositionVector(ship + place.offset);
        dBodySetLinearVel(shot->body, 250, 0, 0);
        GFXIMAGE with = DrawnFrame();
        shot->Hide();
        GFXIMAGE without = DrawnFrame();
        if (const char* out = std::getenv("ORB_FRAME_FOLDER"))
            SaveImagePng(with, (std::string(out) + "/shot-" + std::to_string(int(place.climb)) + "-" +
                                std::to_string(int(place.offset.y)) + ".png")
                                   .c_str());
        g_Game->RemoveProjectile(shot);
        SEEN seen = Compare(with, without);
        EXPECT_GT(seen.shotPixels, 20) << "the shot is drawn";
        EXPECT_GE(seen.standingOut, 12) << "too few of its pixels stand out";
        if (place.dark) {
            EXPECT_LT(seen.surround, 0.03) << "not the dark sky behind it";
        } else {
            EXPECT_GT(seen.surround, 0.03) << "not the ground behind it";
        }
    }
}

}  // namespace
