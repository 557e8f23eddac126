// Cached, positioned sound effects.
#pragma once

#include <cstdint>

#include "math/vector.h"

class C3DOBJECT;

// A playing instance; unique for the run, so a stale handle never matches a
// newer sound. NO_SOUND is "none".
using SOUNDHANDLE = uint64_t;
constexpr SOUNDHANDLE NO_SOUND = 0;

class CSOUNDMANAGER {
public:
    CSOUNDMANAGER();
    virtual ~CSOUNDMANAGER();

    void PreloadSound(const char* name);
    void SetDistanceScale(float scale);
    void SetListener(VECTOR position, VECTOR forward, VECTOR up);
    SOUNDHANDLE StartSound(const char* name, C3DOBJECT* owner = nullptr);
    SOUNDHANDLE StartLoopedSound(const char* name, C3DOBJECT* owner = nullptr);
    void StopSound(SOUNDHANDLE sound);
    bool IsSoundPlaying(SOUNDHANDLE sound);
    void UpdateSounds(float seconds);
};

extern CSOUNDMANAGER* g_SoundManager;

void CreateSoundManager();
void DestroySoundManager();
