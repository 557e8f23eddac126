// Scoring, bonus ships and the wave's sounds.
#include "game/game.h"

void CGAME::AwardShip() {}
void CGAME::PlayAwardSound() {}
void CGAME::PlayLevelCompleteSound() {}
