// The high-score table, name entry and the attract screen.
#include "game/game.h"

void CGAME::ShowTitleScreen(float) {}
void CGAME::ClearNameEntry() {}
const char* CGAME::EnterName() { return nullptr; }
