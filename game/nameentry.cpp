// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/nameentry.h"

#include <cstdio>
#include <cstring>

#include "app/application.h"
#include "game/highscores.h"
#include "input/input.h"

// Capitals first, since a first press shows "A"; the blank last, one step
// down from it.
const char PAD_LETTERS[PAD_LETTER_COUNT + 1] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ";

namespace {

constexpr int SCAN_BACKSPACE = 14;
constexpr int SCAN_ENTER = 28;
constexpr int NAME_LENGTH_LIMIT = HIGHSCORE_NAME_SIZE - 1;

// A d-pad direction held down steps on by itself, as a key repeats.
constexpr float REPEAT_DELAY = 0.4f;
constexpr float REPEAT_INTERVAL = 0.1f;

struct REPEAT {
    bool held = false;
    float time = 0;
    float next = 0;
};

char g_Name[HIGHSCORE_NAME_SIZE];
int g_Length = 0;
// The last letter of the name is still being chosen with the d-pad.
bool g_LetterOpen = false;
REPEAT g_Up, g_Down;
char g_Shown[HIGHSCORE_NAME_SIZE + 1];

bool Printable(int8_t c) { return c >= 32 && c <= 126; }

// Only a fresh press starts a repeat, so a direction still held from the
// game does not change letters.
bool Repeats(int button, REPEAT& repeat, float dt)
{
    if (ControllerButtonPressed(0, button)) {
        repeat = {true, 0, REPEAT_DELAY};
        return true;
    }
    if (!repeat.held || !ControllerButtonDown(0, button)) {
        repeat.held = false;
        return false;
    }
    repeat.time += dt;
    if (repeat.time < repeat.next)
        return false;
    repeat.next += REPEAT_INTERVAL;
    return true;
}

void Append(char c)
{
    if (g_Length >= NAME_LENGTH_LIMIT)
        return;
    g_Name[g_Length++] = c;
    g_Name[g_Length] = 0;
}

void DeleteLast()
{
    if (g_Length > 0)
        g_Name[--g_Length] = 0;
    g_LetterOpen = false;
}

// Up steps forward through the letters, down back; an empty place under the
// cursor shows the first letter.
void StepLetter(int direction)
{
    if (!g_LetterOpen) {
        if (g_Length >= NAME_LENGTH_LIMIT)
            return;
        Append(PAD_LETTERS[0]);
        g_LetterOpen = true;
        return;
    }
    const char* at = std::strchr(PAD_LETTERS, g_Name[g_Length - 1]);
    int index = at ? int(at - PAD_LETTERS) : 0;
    g_Name[g_Length - 1] = PAD_LETTERS[(index + direction + PAD_LETTER_COUNT) % PAD_LETTER_COUNT];
}

// Back held with start is the pad's quit, not a confirmation.
bool PadConfirms() { return ControllerButtonPressed(0, PAD_START) && !ControllerButtonDown(0, PAD_BACK); }

void EditWithPad(float dt)
{
    if (Repeats(PAD_UP, g_Up, dt))
        StepLetter(1);
    if (Repeats(PAD_DOWN, g_Down, dt))
        StepLetter(-1);
    if (ControllerButtonPressed(0, PAD_RIGHT) || ControllerButtonPressed(0, PAD_A))
        g_LetterOpen = false;
    if (ControllerButtonPressed(0, PAD_LEFT) || ControllerButtonPressed(0, PAD_B))
        DeleteLast();
}

// Every character typed since the last step goes in, in order; one that is
// not printable is passed over. A typed character follows the letter the pad
// was choosing, which is thereby taken.
void EditWithKeyboard()
{
    if (KeyPressed(SCAN_BACKSPACE))
        DeleteLast();
    do {
        if (Printable(g_App->lastChar)) {
            g_LetterOpen = false;
            Append(g_App->lastChar);
        }
        g_App->lastChar = 0;
    } while (TakeNextTypedChar());
}

}  // namespace

void ResetName()
{
    g_Length = 0;
    std::memset(g_Name, 0, sizeof g_Name);
    g_LetterOpen = false;
    g_Up = g_Down = REPEAT{};
}

// The letters typed just before Enter belong to the name.
const char* EditName(float dt)
{
    EditWithKeyboard();
    if (KeyPressed(SCAN_ENTER) || PadConfirms())
        return g_Name;
    EditWithPad(dt);
    return nullptr;
}

const char* NameSoFar() { return g_Length > 0 ? g_Name : "-"; }

const char* ShownName()
{
    std::snprintf(g_Shown, sizeof g_Shown, g_LetterOpen ? "%s" : "%s_", g_Name);
    return g_Shown;
}
