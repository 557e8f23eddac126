// SPDX-License-Identifier: GPL-3.0-or-later
// The codename typed at a new high score: from the keyboard's characters, or
// letter by letter with a gamepad's d-pad and buttons.
#pragma once

#include <cstdint>

// An empty name, with no letter under the pad's cursor.
void ResetName();
// One step of editing: every character typed since the last step (taken
// from the application), Enter, Backspace and the first controller. The
// finished name once it is confirmed, otherwise null.
const char* EditName(float stepSeconds);
// The name as the prompt shows it: the cursor "_" after it, or in its place
// the letter the pad is choosing.
const char* ShownName();
// The name as far as it was entered, for a game that ends before it is
// confirmed; "-" while it is empty.
const char* NameSoFar();

// The letters a pad steps through, in order.
constexpr int PAD_LETTER_COUNT = 95;
extern const char PAD_LETTERS[PAD_LETTER_COUNT + 1];
