// What happens when gameplay objects touch.
#include "game/game.h"

bool CGAME::CanCollide(CGAMEOBJECT*, CGAMEOBJECT*) { return true; }
void CGAME::OnContact(CGAMEOBJECT*, CGAMEOBJECT*, VECTOR, VECTOR, float) {}
void CGAME::OnCollide(CGAMEOBJECT*, CGAMEOBJECT*) {}
void CGAME::OnSeparate(CGAMEOBJECT*, CGAMEOBJECT*) {}
SOUNDHANDLE CGAME::PlayImpactSound(C3DOBJECT*) { return NO_SOUND; }
