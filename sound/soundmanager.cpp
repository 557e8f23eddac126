#include "sound/soundmanager.h"

// Silent until the audio layer lands: every call succeeds and nothing plays.

CSOUNDMANAGER* g_SoundManager = nullptr;

CSOUNDMANAGER::CSOUNDMANAGER() { g_SoundManager = this; }
CSOUNDMANAGER::~CSOUNDMANAGER() { g_SoundManager = nullptr; }
void CSOUNDMANAGER::PreloadSound(const char*) {}
void CSOUNDMANAGER::SetDistanceScale(float) {}
void CSOUNDMANAGER::SetListener(VECTOR, VECTOR, VECTOR) {}
SOUNDHANDLE CSOUNDMANAGER::StartSound(const char*, C3DOBJECT*) { return NO_SOUND; }
SOUNDHANDLE CSOUNDMANAGER::StartLoopedSound(const char*, C3DOBJECT*) { return NO_SOUND; }
void CSOUNDMANAGER::StopSound(SOUNDHANDLE) {}
bool CSOUNDMANAGER::IsSoundPlaying(SOUNDHANDLE) { return false; }
void CSOUNDMANAGER::UpdateSounds(float) {}

void CreateSoundManager() { new CSOUNDMANAGER(); }
void DestroySoundManager() { delete g_SoundManager; }
