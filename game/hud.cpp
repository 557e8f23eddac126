// The HUD and the banners of the game's states.
#include "game/game.h"

void CGAME::PausedStep(float) {}
