// SPDX-License-Identifier: GPL-3.0-or-later
// The screens over the game: the pause menu and its quit question, the
// options screen and the help card, worked by keyboard, mouse or pad.
#pragma once

class CGAME;

// Some screen is showing.
bool ScreenOpen();
// A screen that Escape goes back from is showing (the first start's card is
// not one: Escape still ends the program there).
bool ScreenTakesEscape();
// Escape or the pad's start in play: the game pauses under the menu.
void OpenPauseMenu();
// O or the pad's Y on the attract screen, or the pause menu's Options.
void OpenOptions();
// F1: the controls of the device in use; play pauses under the card.
void OpenHelp();
// The first start's card, on the attract screen until fire is pressed.
void OpenFirstStartCard();
// One step of the screen on top: its input, its texts and what was chosen.
void ScreenStep(CGAME& game);
// Nothing showing, nothing paused by a screen.
void CloseAllScreens();
// The row of the screen on top under the free pointer, as the screen last
// drew its rows; NO_POINTER without a free pointer over the window.
int RowUnderPointer();
// The row drawn under a point of the back buffer, or POINTER_OFF_ROWS.
int RowAt(float x, float y);
