// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD lines, the fuel warning's handles and the pause banner.
#include <cmath>

#include "game/gametest.h"
#include "game/hud.h"
#include "math/colour.h"

namespace {

using HudTest = GameTest;

// A copy of one queued text that owns its string, so it stays valid after the queue is cleared or
// drawn into again. The x and y fields may hold CENTRED in place of a coordinate.
struct Line {
    std::string text;
    int16_t x, y;
    uint32_t colour;
};

std::vector<Line> QueuedLines()
{
    std::vector<Line> lines;
    for (int i = 0; i < g_TextCount; ++i)
        lines.push_back({g_TextQueue[i].text, g_TextQueue[i].x, g_TextQueue[i].y, g_TextQueue[i].colour});
    return lines;
}

// Compares the whole queue with the wanted lines, order included, so a missing, extra or swapped
// line fails. The sizes are asserted first because the loop indexes both vectors by the same i. A
// failed ASSERT leaves only this function, and the calling test carries on.
void ExpectLines(const std::vector<Line>& want)
{
    std::vector<Line> got = QueuedLines();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].text);
        EXPECT_EQ(got[i].text, want[i].text);
        EXPECT_EQ(got[i].x, want[i].x);
        EXPECT_EQ(got[i].y, want[i].y);
        EXPECT_EQ(got[i].colour, want[i].colour);
    }
}

TEST_F(HudTest, EveryLineWithItsTextPlaceAndColourInOrder)
{
    g_Score = 1234;
    g_HiScore = 5000;
    std::snprintf(g_HiScoreName, sizeof g_HiScoreName, "ACE");
    g_Level = 3;
    // The HUD shows stations destroyed, not stations left: 20 - 15 gives the "05/20" expected
    // below.
    g_StationsLeft = 15;
    g_Ships = 2;
    g_NextShipScore = 100000;
    g_Weapon = 0;
    g_Bombs = 4;
    g_Fuel = 75.5f;
    // The title's colour depends on the run time, so the clock is pinned; at 0 its red, green and
    // blue are all 0.
    g_App->runTime = 0;
    DrawHud();
    ExpectLines({
        {"O R B I A N T   3 D", CENTRED, 0, PackColour(0, 0, 0, 1)},
        {"HISCORE 5000 ACE", CENTRED, 15, PackColour(1, 1, 0, 1)},
        {"LEVEL 03", CENTRED, 30, PackColour(0, 1, 0, 1)},
        {"OBJECTIVE 05/20", CENTRED, 45, PackColour(1, 0, 0, 1)},
        {"SCORE 1234", 0, 0, PackColour(1, 1, 1, 1)},
        {"SHIPS 2", 0, 15, PackColour(0, 1, 0, 1)},
        {"NEXT  100000", 0, 30, PackColour(0, 1, 0, 1)},
        {"BFB 004", 1024 - 74, 0, PackColour(0, 0, 1, 1)},
        {"FUEL 075", 1024 - 84, 15, PackColour(0, 1, 0, 1)},
        {"V1.00", 1024 - 60, 768 - 24, PackColour(0, 0.5f, 0, 1)},
    });
}

TEST_F(HudTest, HighScoreLineDropsTheEmptyName)
{
    g_HiScore = 0;
    DrawHud();
    EXPECT_EQ(std::string(g_TextQueue[1].text), "HISCORE 0");

    // DrawHud adds to the queue, so without this reset index 1 would still be the first draw's
    // line.
    g_TextCount = 0;
    std::snprintf(g_HiScoreName, sizeof g_HiScoreName, "ACE");
    g_HiScore = 100;
    // The 150 points pass the stored 100, so the line shows the current score and leaves out
    // "ACE", although the name is still set.
    AddScore(150);  // the current game takes the lead
    DrawHud();
    EXPECT_EQ(std::string(g_TextQueue[1].text), "HISCORE 150");
}

TEST_F(HudTest, ObjectiveCountsDestroyedStationsOfTwenty)
{
    for (auto [left, text] : {std::pair{20, "OBJECTIVE 00/20"}, std::pair{0, "OBJECTIVE 20/20"}}) {
        g_TextCount = 0;
        g_StationsLeft = left;
        DrawHud();
        EXPECT_NE(FindText(text), nullptr) << text;
    }
}

TEST_F(HudTest, ExactlyOneWeaponLine)
{
    struct Case {
        int32_t weapon;
        const char* text;
        int16_t x;
        uint32_t colour;
    };
    // The two counts differ, so a line that shows the wrong weapon's count cannot pass.
    g_Bombs = 5;
    g_ClusterBombs = 3;
    const Case cases[] = {
        {0, "BFB 005", 1024 - 74, PackColour(0, 0, 1, 1)},
        {1, "CLUSTER 003", 1024 - 114, PackColour(0, 0, 1, 1)},
        {2, "STATIC GUN", 1024 - 104, PackColour(1, 0.5f, 0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_TextCount = 0;
        g_Weapon = c.weapon;
        DrawHud();
        // Looks for the text of every weapon, not just the chosen one, so a second weapon line
        // left in the queue raises the count above 1.
        int weaponLines = 0;
        for (const Case& other : cases)
            weaponLines += FindText(other.text) != nullptr;
        EXPECT_EQ(weaponLines, 1);
        const SCREENTEXT* line = FindText(c.text);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->x, c.x);
        EXPECT_EQ(line->y, 0);
        EXPECT_EQ(line->colour, c.colour);
    }
}

// The colour is chosen from the whole number shown: 49.99 becomes 49 and is already yellow, while
// exactly 50 is green; 24.9 becomes 24 and pulses red, while 25 is still yellow.
TEST_F(HudTest, FuelLineColourFollowsTheTruncatedLevel)
{
    constexpr float t = 0.2f;
    // Only the alpha pulses. At t = 0.2 it is |cos(0.8)|, about 0.70, which tells the pulse apart
    // from a steady red.
    const uint32_t pulsingRed = PackColour(1, 0, 0, std::fabs(std::cos(4 * t)));
    struct Case {
        float fuel;
        const char* text;
        uint32_t colour;
    };
    const Case cases[] = {
        {100, "FUEL 100", PackColour(0, 1, 0, 1)}, {50, "FUEL 050", PackColour(0, 1, 0, 1)},
        {49.99f, "FUEL 049", PackColour(1, 1, 0, 1)}, {25, "FUEL 025", PackColour(1, 1, 0, 1)},
        {24.9f, "FUEL 024", pulsingRed},           {20, "FUEL 020", pulsingRed},
        {0, "FUEL 000", pulsingRed},
    };
    g_App->runTime = t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g_TextCount = 0;
        g_Fuel = c.fuel;
        DrawHud();
        // Guards the fixed index below: four centred lines, three on the left and the weapon line
        // come first, which puts the fuel line at 8.
        ASSERT_EQ(g_TextCount, 10);
        const SCREENTEXT& line = g_TextQueue[8];  // between the weapon line and the version
        EXPECT_EQ(std::string(line.text), c.text);
        EXPECT_EQ(line.x, 1024 - 84);
        EXPECT_EQ(line.y, 15);
        EXPECT_EQ(line.colour, c.colour);
    }
}

TEST_F(HudTest, FinishedWarningAndImpactSoundsAreDropped)
{
    // The silent sound manager reports every sound finished.
    g_FuelWarningSound = 41;
    g_ImpactSound = 42;
    g_Fuel = 60;
    DrawHud();
    EXPECT_EQ(g_FuelWarningSound, NO_SOUND);
    EXPECT_EQ(g_ImpactSound, NO_SOUND);
}

// The pause banner is queued before the two game over texts, and ExpectLines relies on that order.
// The wanted colours are worked out at exactly 0.3, so PausedStep must not advance the time the
// banners read; the pause banner's red, for example, is |sin(1.2)|, about 0.93.
TEST_F(HudTest, BannersOfThePausedAndGameOverStates)
{
    g_App->runTime = 0.3f;
    game->PausedStep(0.02f);
    DrawGameOverTexts();
    float t = 0.3f;
    ExpectLines({
        {"- P A U S E D -", CENTRED, CENTRED,
         PackColour(std::fabs(std::sin(4 * t)), std::fabs(std::sin(3 * t)), std::fabs(std::sin(2 * t)), 1)},
        {"G A M E    O V E R", CENTRED, 284,
         PackColour(std::fabs(std::sin(4 * t)), std::fabs(std::cos(4 * t)), std::fabs(std::sin(2 * t)), 1)},
        {"PRESS FIRE BUTTON TO PLAY", CENTRED, 324, PackColour(1, 0, 0, std::fabs(std::sin(2 * t)))},
    });
}

}  // namespace
