// World construction at start-up.
#include "game/game.h"

void CGAME::Init() {}
