// The particle pool: flashes, sparks, smoke, trails and debris.
#include "game/game.h"

void CGAME::SpawnDebris(C3DOBJECT*) {}
void CGAME::SpawnParticle(VECTOR, VECTOR, VECTOR, VECTOR, float, float, float, COLOUR, const char*) {}
void CGAME::SpawnFlash(VECTOR, float, float, float, COLOUR, const char*) {}
void CGAME::SpawnStillFlash(VECTOR, float, float, COLOUR, const char*) {}
void CGAME::UpdateParticles(float) {}
