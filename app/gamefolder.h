// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's data and the player's score table are, whatever folder
// the program was started from.
#pragma once

#include <string>

// Enters the folder holding the game's data: the program's own folder when
// the data lies beside it (a build or a copied folder), else the installed
// data folder. The score table stays there while that folder is writable and
// not the installed one; otherwise it lives in the player's data folder.
// Where neither holds the data, says so in one line on stderr and returns
// false, having entered nothing.
bool EnterGameFolder();

// Whether a folder holds the game's data (any of x/, tga/, snd/).
bool HoldsGameData(const std::string& folder);
