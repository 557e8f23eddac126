// Fuel pods and the tractor beam.
#include "game/game.h"

void CGAME::SetupPods() {}
void CGAME::UpdateTractorBeam(float) {}
void CGAME::StartTractorBeam() {}
void CGAME::StopTractorBeam() {}
void CGAME::PlaySiphonSound() {}
void CGAME::UpdatePods(float) {}
void CGAME::PodDestroyed(C3DOBJECT*) {}
void CGAME::PlayPodSound(C3DOBJECT*) {}
