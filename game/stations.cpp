// Enemy stations.
#include "game/game.h"

VECTOR CGAME::FindFreeSpot(C3DOBJECT*) { return {}; }
void CGAME::SetupStations() {}
void CGAME::UpdateStations(float) {}
void CGAME::UpdateStationGun(C3DOBJECT*, float) {}
void CGAME::PlayStationFireSound(C3DOBJECT*) {}
void CGAME::StationDestroyed(C3DOBJECT*, C3DOBJECT*) {}
void CGAME::PlayStationExplosionSound(C3DOBJECT*) {}
