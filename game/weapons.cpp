// Projectiles, bombs, the cluster bomb, the static gun and blasts.
#include "game/game.h"

void CGAME::Blast(C3DOBJECT*, float) {}
void CGAME::AreaDamage(VECTOR, float) {}
void CGAME::StartStaticGunSound() {}
void CGAME::StopStaticGunSound() {}
void CGAME::UpdateWeapons(float) {}
void CGAME::FireProjectile(C3DOBJECT*, VECTOR, float) {}
void CGAME::RemoveProjectile(C3DOBJECT*) {}
void CGAME::PlayProjectileGroundSound(C3DOBJECT*) {}
void CGAME::PlayProjectileHitSound(C3DOBJECT*) {}
void CGAME::LaunchBomb() {}
void CGAME::PlayBombLaunchSound() {}
void CGAME::DetonateBomb() {}
void CGAME::PlayBombBlastSound() {}
void CGAME::LaunchClusterBomb() {}
void CGAME::PlayClusterLaunchSound() {}
void CGAME::BurstClusterBomb() {}
void CGAME::PlayClusterBurstSound() {}
void CGAME::ReleaseBomblets() {}
void CGAME::DetonateBomblet(C3DOBJECT*) {}
void CGAME::PlayBombletSound(C3DOBJECT*) {}
