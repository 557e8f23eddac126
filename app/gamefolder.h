// Where the game's data and the player's score table are, whatever folder
// the program was started from.
#pragma once

#include <string>

// Enters the folder holding the game's data: the program's own folder when
// the data lies beside it (a build or a copied folder), else the installed
// data folder, else the working directory as it is. The score table stays
// there while that folder is writable and not the installed one; otherwise
// it lives in the player's data folder.
void EnterGameFolder();

// Whether a folder holds the game's data (any of x/, tga/, snd/).
bool HoldsGameData(const std::string& folder);
