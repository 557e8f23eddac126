#include "game/game.h"

CGAME::CGAME() { g_App = this; }

CGAME::~CGAME() { g_Game = nullptr; }
