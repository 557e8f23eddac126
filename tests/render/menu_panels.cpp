// SPDX-License-Identifier: GPL-3.0-or-later
// The screens over the game read over the scene: each draws a dark panel,
// centred and no wider than needed, behind all of its rows. The same frame
// of the real game is drawn with the screen's texts and panel, with its
// texts alone, and with neither.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/application.h"
#include "game/menu.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/gl/gfx_gl.h"
#include "render/renderer.h"
#include "render/text.h"
#include "support/gameharness.h"

namespace {

// Opens the game's screens one after another in a running game and measures, from captured frames,
// the panel behind each. The game does not run between the three captures of a screen, so they
// differ by what zeroing g_PanelCount and then g_TextCount takes out of the frame. Pixels free of
// text that still change give the panel's BOX, pixels changed by the texts give the rows' BOX, and
// the two are compared.
constexpr int SCAN_UP = 72, SCAN_ENTER = 28;

struct BOX {
    // The sides start inside out, so the first Add sets all four; right stays -1 while the box is
    // empty.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    long pixels = 0;
    double darkened = 0;  // mean drop in brightness, 0..255

    void Add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        ++pixels;
    }
};

int Brightness(uint32_t argb) { return int((argb >> 16) & 0xFF) + int((argb >> 8) & 0xFF) + int(argb & 0xFF); }

// The limit applies to the sum of three channels: a change of 4 in each makes 12 and still counts
// as equal.
bool Differs(uint32_t a, uint32_t b) { return std::abs(Brightness(a) - Brightness(b)) > 12; }

GFXIMAGE DrawnFrame()
{
    g_Renderer->Device()->CaptureNextFrame();
    g_Renderer->ApplyView();
    g_Renderer->DrawFrame();
    return g_Renderer->Device()->CapturedFrame();
}

void Press(GAMEHARNESS& game, int scan)
{
    game.KeyDown(scan);
    // The game has to run once with the key down to see it, and once with it up so that the next
    // press starts from a released key.
    game.Run(1);
    game.KeyUp(scan);
    game.Run(1);
}

TEST(MenuPanels, EachScreenDrawsADarkCentredPanelBehindAllItsRows)
{
    GAMEFOLDER folder(ORB_GAME_DIR);
    GAMEHARNESS game({.window = true});
    ASSERT_TRUE(g_Renderer->HasDevice());
    game.SetButtons(MOUSE_LEFT);
    game.Run(2);
    game.SetButtons(0);
    game.Run(30);
    ASSERT_FALSE(g_GameOver);
    struct SCREEN {
        const char* name;
        std::function<void()> open;
    };
    const SCREEN screens[] = {
        {"pause menu", [] { OpenPauseMenu(); }},
        {"quit question",
         [&game] {
             OpenPauseMenu();
             game.Run(1);
             Press(game, SCAN_UP);
             Press(game, SCAN_ENTER);
         }},
        {"options", [] { OpenOptions(); }},
        {"help card", [] { OpenHelp(); }},
        {"first card", [] { OpenFirstStartCard(); }},
    };
    for (const SCREEN& screen : screens) {
        SCOPED_TRACE(screen.name);
        screen.open();
        game.Run(1);
        ASSERT_TRUE(ScreenOpen());
        ASSERT_GT(g_PanelCount, 0);
        // Only the screen's own texts: the HUD's are drawn before them.
        GFXIMAGE both = DrawnFrame();
        // Kept because the count is zeroed for the next two captures and put back after them.
        int16_t panels = g_PanelCount;
        g_PanelCount = 0;
        GFXIMAGE texts = DrawnFrame();
        g_TextCount = 0;
        GFXIMAGE scene = DrawnFrame();
        g_PanelCount = panels;
        if (const char* out = std::getenv("ORB_FRAME_FOLDER"))
            SaveImagePng(both, (std::string(out) + "/panel-" + screen.name + ".png").c_str());
        BOX panel, rows;
        for (int32_t y = 0; y < both.height; ++y)
            for (int32_t x = 0; x < both.width; ++x) {
                uint32_t drawn = both.Pixel(x, y), plain = scene.Pixel(x, y);
                // A glyph's own brightness would distort the panel's mean, so pixels under text
                // are left out.
                if (Differs(texts.Pixel(x, y), plain))
                    continue;
                if (Differs(drawn, plain)) {
                    panel.Add(x, y);
                    panel.darkened += Brightness(plain) - Brightness(drawn);
                }
            }
        ASSERT_GT(panel.pixels, 1000) << "no panel";
        // Brightness adds up three channels, so a summed drop of 150 a pixel becomes 50 here. The
        // assertion above rules out a division by zero.
        panel.darkened /= 3.0 * double(panel.pixels);
        EXPECT_GT(panel.darkened, 40) << "the panel does not darken the scene";
        // Columns count from 0: in a width of 1024, a centred panel from 256 to 767 adds up to
        // 1023.
        EXPECT_NEAR(panel.left + panel.right, both.width - 1, 4) << "not centred";
        EXPECT_LT(panel.right - panel.left, both.width * 3 / 4) << "wider than its rows need";
        // Every text of the screen between the panel's sides lies on it.
        for (int32_t y = both.height / 10; y < both.height * 9 / 10; ++y)
            for (int32_t x = panel.left; x <= panel.right; ++x)
                if (Differs(texts.Pixel(x, y), scene.Pixel(x, y)))
                    rows.Add(x, y);
        ASSERT_GT(rows.pixels, 0);
        EXPECT_GT(rows.top, panel.top);
        EXPECT_LT(rows.bottom, panel.bottom);
        // The next screen must open over a running game, not over this one or a paused game.
        CloseAllScreens();
        g_App->SetPaused(false);
        game.Run(2);
    }
}

}  // namespace
