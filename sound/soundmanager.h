// SPDX-License-Identifier: GPL-3.0-or-later
// Cached, positioned sound effects.
#pragma once

#include <cstdint>
#include <vector>

#include "math/vector.h"
#include "platform/audio.h"

class C3DOBJECT;

// A playing instance; unique for the run, so a stale handle never matches a
// newer sound. NO_SOUND is "none".
using SOUNDHANDLE = uint64_t;
constexpr SOUNDHANDLE NO_SOUND = 0;

// Sound file names are at most 127 characters.
constexpr int SOUND_NAME_SIZE = 128;

// A file loaded once; clip is null when it could not be loaded, so it is
// not tried again.
struct SoundCacheEntry {
    char name[SOUND_NAME_SIZE];  // as the caller gave it, not case-folded
    AUDIOCLIP* clip;
};

struct PlayingSound {
    AUDIOVOICE voice;  // the instance's own mixer channel
    SOUNDHANDLE handle;
    float age;          // seconds since it started
    C3DOBJECT* owner;   // followed every step, or null for a fixed, centred sound
};

// Volume (hundredths of a decibel) and pan of a sound at an offset from the
// listener.
struct SOUNDLEVEL {
    int volume;
    int pan;
};
SOUNDLEVEL PlaceSound(VECTOR offset, float distanceScale);

constexpr int MAX_VOLUME = 10;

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
    // The level of a playing sound that follows no owner, in hundredths of
    // a decibel (0 full, AUDIO_SILENT silent), centred.
    void SetSoundVolume(SOUNDHANDLE sound, int volume);
    bool IsSoundPlaying(SOUNDHANDLE sound);
    void UpdateSounds(float seconds);
    // The game's pause holds every sound playing, loops among them.
    void PauseSounds(bool paused);
    // The player's effects volume, 0 to 10 (as mixed), and the mute above it.
    void SetVolume(int level, bool muted);
    int Volume() const { return volume; }
    bool Muted() const { return muted; }

    float distanceScale = 1.0f;
    VECTOR listenerPosition{};
    VECTOR listenerForward{};
    VECTOR listenerUp{};
    std::vector<SoundCacheEntry> soundCache;      // grows only; emptied at destruction
    std::vector<PlayingSound> playingSounds;      // one record per sounding instance

private:
    int volume = MAX_VOLUME;
    bool muted = false;
    SoundCacheEntry* CacheEntry(const char* name);
    SOUNDHANDLE StartInstance(const char* name, C3DOBJECT* owner, bool loop);
    SOUNDLEVEL LevelOf(const PlayingSound& sound) const;
};

extern CSOUNDMANAGER* g_SoundManager;

void CreateSoundManager();
void DestroySoundManager();
