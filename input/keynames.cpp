// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/keynames.h"

#include <strings.h>

namespace {

// Translates between scan codes and key names through one table, searched from the top in both
// directions, so a name written by KeyName reads back through KeyByName as the same code. A
// second, separate list marks the keys that may not be rebound.
struct KEYNAME {
    uint8_t scan;
    const char* name;
};

// An extended key shares its code with its keypad twin; the table names the
// key a player reaches for (Up, not Keypad 8).
constexpr KEYNAME KEY_NAMES[] = {
    {1, "Escape"},
    {2, "1"},
    {3, "2"},
    {4, "3"},
    {5, "4"},
    {6, "5"},
    {7, "6"},
    {8, "7"},
    {9, "8"},
    {10, "9"},
    {11, "0"},
    {12, "Minus"},
    {13, "Equals"},
    {14, "Backspace"},
    {15, "Tab"},
    {16, "Q"},
    {17, "W"},
    {18, "E"},
    {19, "R"},
    {20, "T"},
    {21, "Y"},
    {22, "U"},
    {23, "I"},
    {24, "O"},
    {25, "P"},
    {26, "LeftBracket"},
    {27, "RightBracket"},
    {28, "Enter"},
    {29, "Control"},
    {30, "A"},
    {31, "S"},
    {32, "D"},
    {33, "F"},
    {34, "G"},
    {35, "H"},
    {36, "J"},
    {37, "K"},
    {38, "L"},
    {39, "Semicolon"},
    {40, "Apostrophe"},
    {41, "Grave"},
    {42, "LeftShift"},
    {43, "Backslash"},
    {44, "Z"},
    {45, "X"},
    {46, "C"},
    {47, "V"},
    {48, "B"},
    {49, "N"},
    {50, "M"},
    {51, "Comma"},
    {52, "Period"},
    {53, "Slash"},
    {54, "RightShift"},
    {55, "KeypadMultiply"},
    {56, "Alt"},
    {57, "Space"},
    {58, "CapsLock"},
    {59, "F1"},
    {60, "F2"},
    {61, "F3"},
    {62, "F4"},
    {63, "F5"},
    {64, "F6"},
    {65, "F7"},
    {66, "F8"},
    {67, "F9"},
    {68, "F10"},
    {69, "NumLock"},
    {70, "ScrollLock"},
    {71, "Home"},
    {72, "Up"},
    {73, "PageUp"},
    {74, "KeypadMinus"},
    {75, "Left"},
    {76, "Keypad5"},
    {77, "Right"},
    {78, "KeypadPlus"},
    {79, "End"},
    {80, "Down"},
    {81, "PageDown"},
    {82, "Insert"},
    {83, "Delete"},
    {87, "F11"},
    {88, "F12"},
};

// These codes have names in the table as well, so getting a name from KeyName does not mean that a
// key is free to bind.
constexpr uint8_t RESERVED[] = {1, 14, 15, 25, 28, 29, 41, 57, 59, 87, 88};

}  // namespace

// The result points to a string literal: it stays valid for the whole run and must not be freed.
const char* KeyName(uint8_t scan)
{
    for (const KEYNAME& key : KEY_NAMES)
        if (key.scan == scan)
            return key.name;
    // Reached for 0, for the gap 84 to 86 and for codes above 88.
    return nullptr;
}

// Apart from letter case the match is exact: "pageup" gives 73, "Page Up" with a space gives 0.
// The name must not be null.
uint8_t KeyByName(const char* name)
{
    for (const KEYNAME& key : KEY_NAMES)
        if (strcasecmp(key.name, name) == 0)
            return key.scan;
    // No entry uses code 0, so it cannot be mistaken for a key.
    return 0;
}

bool KeyReserved(uint8_t scan)
{
    for (uint8_t reserved : RESERVED)
        if (reserved == scan)
            return true;
    // A code without a name, such as 84, also ends here.
    return false;
}
