// The player's ship, its wreck, respawn and the chase camera.
#include "game/game.h"

void CGAME::UpdateCamera(float, float) {}
void CGAME::StopBody(C3DOBJECT*) {}
void CGAME::PinToPlane(C3DOBJECT*, float) {}
void CGAME::UpdatePlayer(float) {}
void CGAME::SetThrust(float) {}
void CGAME::PlaceThrusterFlame(const MATRIX&) {}
void CGAME::EmitWreckSmoke(float, bool, bool) {}
void CGAME::DestroyPlayer(CGAMEOBJECT*) {}
void CGAME::PlayShipHitSound() {}
void CGAME::ExplodeWreck() {}
void CGAME::PlayWreckSound() {}
void CGAME::RespawnPlayer() {}
void CGAME::PlayRespawnSound() {}
