// Game flow: the per-step update and the game's states.
#include "game/game.h"

void CGAME::Update(float) {}
void EnterGameOver() {}
