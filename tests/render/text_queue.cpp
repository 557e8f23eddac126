// SPDX-License-Identifier: GPL-3.0-or-later
// The screen texts: colour packing, the queue's bounds, the font's weights
// and the centring of measured texts.
#include <cstring>

#include "recording_fixture.h"

// One colour given as float channels and the 32-bit value DrawText must queue for it, alpha in the
// top byte, then red, green and blue.
struct PACKCASE {
    const char* name;
    float r, g, b, a;
    uint32_t packed;
};

// Test names carry the case name, never the bytes of the case.
void PrintTo(const PACKCASE& c, std::ostream* os) { *os << c.name; }

// Pairs the recording renderer with a parameter, so every case gets a fixture of its own and finds
// its text in entry 0 of the queue.
class ColourPacking : public RecordingRenderer, public ::testing::WithParamInterface<PACKCASE> {};

TEST_P(ColourPacking, TruncatesEachChannelAndWrapsOutsideTheRange)
{
    const PACKCASE& c = GetParam();
    renderer->DrawText(0, 0, c.r, c.g, c.b, c.a, "x");
    EXPECT_EQ(g_TextQueue[0].colour, c.packed);
}

// Each channel is scaled by 255, cut toward zero and kept to its low byte: 0.25 gives 63.75, so
// 3F; -0.01 gives -2.55, then -2, so FE; -1 gives -255, so 01. An alpha of -0.5 becomes -127,
// which is 81. Rounding or clamping would change these figures.
INSTANTIATE_TEST_SUITE_P(Figures, ColourPacking,
                         ::testing::Values(PACKCASE{"FogGrey", 0.25f, 0.25f, 0.25f, 1.0f, 0xFF3F3F3F},
                                           PACKCASE{"White", 1, 1, 1, 1, 0xFFFFFFFF},
                                           PACKCASE{"HalfAndNegatives", 0.5f, -0.01f, -1.0f, 1.0f, 0xFF7FFE01},
                                           // An opacity following a sine just below zero.
                                           PACKCASE{"NegativeAlpha", 1, 1, 1, -0.5f, 0x81FFFFFF}),
                         [](const ::testing::TestParamInfo<PACKCASE>& info) { return std::string(info.param.name); });

TEST_F(RecordingRenderer, QueueDropsTheHundredAndFirstTextUntilItIsEmptied)
{
    for (int i = 0; i < 101; ++i)
        renderer->DrawText(0, int16_t(i), 1, 1, 1, 1, "LINE %d", i);
    EXPECT_EQ(g_TextCount, 100);
    EXPECT_STREQ(g_TextQueue[99].text, "LINE 99");
    // Setting the count to zero is all it takes to empty the queue; the next text goes into entry
    // 0 over the old one.
    g_TextCount = 0;
    renderer->DrawText(5, 6, 1, 1, 1, 1, "AGAIN");
    EXPECT_EQ(g_TextCount, 1);
    EXPECT_STREQ(g_TextQueue[0].text, "AGAIN");
    EXPECT_EQ(g_TextQueue[0].x, 5);
    EXPECT_EQ(g_TextQueue[0].y, 6);
}

TEST_F(RecordingRenderer, LongTextIsCutToItsEntryAndTerminated)
{
    // 299 letters and a terminator. The entry keeps SCREEN_TEXT_LENGTH - 1 of them, its last byte
    // being needed for the terminator.
    char longText[300];
    std::memset(longText, 'A', sizeof longText - 1);
    longText[sizeof longText - 1] = 0;
    renderer->DrawText(0, 0, 1, 1, 1, 1, "%s", longText);
    EXPECT_EQ(std::strlen(g_TextQueue[0].text), size_t(SCREEN_TEXT_LENGTH - 1));
}

struct WEIGHTCASE {
    int32_t weightClass;
    int32_t weight;
};

void PrintTo(const WEIGHTCASE& c, std::ostream* os) { *os << "class " << c.weightClass; }

// Runs the font test once per weight class, each time with a fresh renderer.
class FontWeights : public RecordingRenderer, public ::testing::WithParamInterface<WEIGHTCASE> {};

TEST_P(FontWeights, ClassesMapToLightRegularAndBold)
{
    renderer->CreateFont("comic", 12, 14, GetParam().weightClass);
    const GFXCALL* created = device->Last(CALL_CREATEFONT);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->c, GetParam().weight);
    EXPECT_EQ(created->text, "comic");
    EXPECT_EQ(renderer->fontWidth, 12);
    EXPECT_EQ(renderer->fontHeight, 14);
}

// Class 0 is 300 and class 1 is 400; everything else is 700, shown by 7 above the usual classes
// and -1 below them.
INSTANTIATE_TEST_SUITE_P(Classes, FontWeights,
                         ::testing::Values(WEIGHTCASE{0, 300}, WEIGHTCASE{1, 400}, WEIGHTCASE{2, 700},
                                           WEIGHTCASE{7, 700}, WEIGHTCASE{-1, 700}),
                         [](const ::testing::TestParamInfo<WEIGHTCASE>& info) {
                             // Named by position, since a test name may not hold the minus sign of
                             // -1: class 7 runs as Class3 and class -1 as Class4.
                             return "Class" + std::to_string(info.index);
                         });

TEST_F(RecordingRenderer, FontThatCannotBeMadeKeepsThePreviousOne)
{
    renderer->CreateFont("comic", 12, 12, 2);
    GFXFONT* first = g_Font.get();
    device->failCreateFont = true;
    renderer->CreateFont("nothing", 20, 20, 1);
    // The old font stays in g_Font, yet the renderer's height is already that of the failed
    // request, 20.
    EXPECT_EQ(g_Font.get(), first);
    EXPECT_EQ(renderer->fontHeight, 20);
}

TEST_F(RecordingRenderer, CentredTextsAreMeasuredAndPlacedInTheMiddle)
{
    // The recording font measures each character at the width asked for.
    renderer->CreateFont("comic", 101, 12, 2);
    renderer->DrawText(CENTRED, 30, 1, 1, 1, 1, "X");
    renderer->DrawText(0, CENTRED, 1, 1, 1, 1, "XY");
    renderer->DrawText(CENTRED, CENTRED, 1, 0, 0, 1, "XYZ");
    // Drops the calls made while setting up, so that the log holds only what DrawTexts does.
    ClearLog();
    renderer->DrawTexts();
    std::vector<const GFXCALL*> draws;
    for (const GFXCALL& call : device->calls)
        if (call.type == CALL_FONTDRAW)
            draws.push_back(&call);
    // The draws come in the order the texts were queued; the checks below index them, so a wrong
    // count has to stop the test here.
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->a, 462);  // 512 - 101 / 2
    EXPECT_EQ(draws[0]->b, 30);
    EXPECT_EQ(draws[0]->c, 462 + 101);
    EXPECT_EQ(draws[0]->d, 30 + 12);
    EXPECT_EQ(draws[1]->a, 0);
    EXPECT_EQ(draws[1]->b, 378);  // 384 - 12 / 2
    // Three characters of 101 measure 303, whose half is cut to 151, so the left edge is 361. The
    // odd width shows that the half is cut, not rounded.
    EXPECT_EQ(draws[2]->a, 512 - 303 / 2);
    EXPECT_EQ(draws[2]->e, 0xFFFF0000);
    EXPECT_EQ(draws[2]->text, "XYZ");
    EXPECT_EQ(g_TextCount, 3) << "drawing leaves the queue to the next step";
}

// The text is queued although no font was created; drawing then makes no device call at all and
// leaves the text in the queue.
TEST_F(RecordingRenderer, TextsWithoutAFontDrawNothing)
{
    renderer->DrawText(0, 0, 1, 1, 1, 1, "SCORE 0");
    ClearLog();
    renderer->DrawTexts();
    EXPECT_EQ(device->calls.size(), 0u);
    EXPECT_EQ(g_TextCount, 1);
}
