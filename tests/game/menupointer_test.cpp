// SPDX-License-Identifier: GPL-3.0-or-later
// The pointer works the menu row it is over: the row found under a point of
// the picture must be the row whose text is drawn there, on every screen
// with rows and at every text size (the options scroll at the larger ones),
// and no row lies between the rows' bands or beside the panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/menu.h"
#include "game/state.h"
#include "input/input.h"
#include "platform/gfx_recording.h"
#include "render/renderer.h"
#include "support/gameharness.h"

namespace {

constexpr int SCAN_UP = 72, SCAN_ENTER = 28, SCAN_DOWN = 80;

struct ROWTEXT {
    const char* text;  // as drawn, without the marks of the chosen row
    int row;
};

// The drawn text that is the row's own (or the row's label, after the two
// places of its mark), last of the frame: the menu draws after the HUD.
const GFXCALL* Find(const RECORDINGDEVICE& device, const std::string& text)
{
    const GFXCALL* found = nullptr;
    for (const GFXCALL& call : device.calls)
        if (call.type == CALL_FONTDRAW &&
            (call.text == text || call.text == "> " + text + " <" ||
             (call.text.size() > 2 && call.text.substr(2) == text)))
            found = &call;
    return found;
}

class MenuPointer : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.SetButtons(MOUSE_LEFT);
        game.Run(2);
        game.SetButtons(0);
        game.Run(30);
        ASSERT_FALSE(g_GameOver);
    }

    void TearDown() override
    {
        CloseAllScreens();
        SetTextScale(1);
    }

    void Press(int scan)
    {
        game.KeyDown(scan);
        game.Run(1);
        game.KeyUp(scan);
        game.Run(1);
    }

    // Each row's text, its middle and its corner, lies on that row. For a
    // screen's every row (`all`): above the first row's text, below the last
    // one's and beside the narrow panel lies no row.
    void ExpectRowsUnderTheirTexts(const std::vector<ROWTEXT>& rows, bool all)
    {
        // Paused under the menu, the game draws every few steps.
        const RECORDINGDEVICE* device = game.RecordFrame();
        for (int i = 0; i < 10 && device && device->Count(CALL_FONTDRAW) == 0; ++i)
            device = game.RecordFrame();
        ASSERT_NE(device, nullptr);
        float lowest = 0, highest = 1e9f;
        for (const ROWTEXT& row : rows) {
            SCOPED_TRACE(row.text);
            const GFXCALL* drawn = Find(*device, row.text);
            ASSERT_NE(drawn, nullptr) << "not drawn";
            float x = float(drawn->a + drawn->c) / 2, y = float(drawn->b + drawn->d) / 2;
            EXPECT_EQ(RowAt(x, y), row.row);
            EXPECT_EQ(RowAt(float(drawn->a) + 1, float(drawn->b) + 1), row.row) << "the text's corner";
            if (all) {
                EXPECT_EQ(RowAt(4, y), POINTER_OFF_ROWS) << "beside the panel";
            }
            highest = std::min(highest, float(drawn->b));
            lowest = std::max(lowest, float(drawn->d));
        }
        if (!all)
            return;
        const float middle = float(g_Renderer->screenWidth) / 2;
        const float rowHeight = float(g_Renderer->fontHeight) * TextScale();
        EXPECT_EQ(RowAt(middle, highest - rowHeight * 1.5f), POINTER_OFF_ROWS) << "above the rows";
        EXPECT_EQ(RowAt(middle, lowest + rowHeight * 1.5f), POINTER_OFF_ROWS) << "below the rows";
    }

    GAMEFOLDER folder{ORB_GAME_DIR};
    GAMEHARNESS game;
};

TEST_F(MenuPointer, EachRowOfThePauseMenuAndTheQuitQuestionLiesUnderItsTextAtEveryTextSize)
{
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetTextScale(scale);
        OpenPauseMenu();
        game.Run(1);
        ExpectRowsUnderTheirTexts({{"RESUME", 0}, {"OPTIONS", 1}, {"HELP", 2}, {"END GAME", 3}, {"QUIT", 4}}, true);
        Press(SCAN_UP);
        Press(SCAN_ENTER);
        ExpectRowsUnderTheirTexts({{"YES", 0}, {"NO", 1}}, true);
        CloseAllScreens();
        game.Run(1);
    }
}

// With the large text the options scroll: the rows found follow the rows
// as they are drawn now.
TEST_F(MenuPointer, TheOptionsRowsLieUnderTheirTextsScrolledOrNot)
{
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        SetTextScale(scale);
        OpenOptions();
        game.Run(1);
        ExpectRowsUnderTheirTexts({{"EFFECTS VOLUME", 0}, {"MUTE", 1}, {"MOUSE SENSITIVITY", 2}}, false);
        for (int i = 0; i < 12; ++i)
            Press(SCAN_DOWN);
        ExpectRowsUnderTheirTexts({{"GRAPHICS QUALITY", 8}, {"KEY: FIRE", 13}, {"KEY: NEXT WEAPON", 16}}, false);
        CloseAllScreens();
        game.Run(1);
    }
}

// The help card has no rows to point at.
TEST_F(MenuPointer, TheHelpCardHasNoRows)
{
    OpenHelp();
    game.Run(2);
    EXPECT_EQ(RowAt(float(g_Renderer->screenWidth) / 2, float(g_Renderer->screenHeight) / 2), POINTER_OFF_ROWS);
}

}  // namespace
