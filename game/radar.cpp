// The radar strip at the top of the screen.
#include "game/game.h"

void CGAME::UpdateRadar(float) {}
