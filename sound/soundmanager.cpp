// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/soundmanager.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scene/object3d.h"

CSOUNDMANAGER* g_SoundManager = nullptr;

namespace {

// A sound may not report as playing at once; younger instances count as
// playing and are never retired.
constexpr float START_GRACE_SECONDS = 0.2f;

// Shared by every manager of the run, so no handle is ever given out twice.
SOUNDHANDLE g_LastSoundHandle = NO_SOUND;

bool NameFits(const char* name) { return strnlen(name, SOUND_NAME_SIZE) < SOUND_NAME_SIZE; }

}  // namespace

// One unit of scaled distance costs 0.01 dB, down to silence at 10000 units;
// the pan follows the world x axis, not the way the listener faces. A sound
// exactly at the listener has no direction and stays centred.
SOUNDLEVEL PlaceSound(VECTOR offset, float distanceScale)
{
    float distance = Vec3Length(offset) * distanceScale;
    int volume = static_cast<int>(-std::clamp(distance, 1.0f, float(-AUDIO_SILENT)));
    int pan = static_cast<int>(Vec3Normalize(offset).x * float(AUDIO_PAN_RIGHT));
    return {volume, pan};
}

CSOUNDMANAGER::CSOUNDMANAGER()
{
    // Without a device the game runs on in silence: every later call still works.
    OpenAudio();
    // Every record holds a channel, so this is enough for play without allocating.
    playingSounds.reserve(AUDIO_CHANNELS);
    g_SoundManager = this;
}

CSOUNDMANAGER::~CSOUNDMANAGER()
{
    while (!playingSounds.empty())
        StopSound(playingSounds.front().handle);
    for (SoundCacheEntry& entry : soundCache)
        FreeAudioClip(entry.clip);
    soundCache.clear();
    CloseAudio();
    g_SoundManager = nullptr;
}

void CSOUNDMANAGER::PreloadSound(const char* name)
{
    if (name)
        CacheEntry(name);
}

void CSOUNDMANAGER::SetDistanceScale(float scale) { distanceScale = scale; }

void CSOUNDMANAGER::SetListener(VECTOR position, VECTOR forward, VECTOR up)
{
    listenerPosition = position;
    listenerForward = forward;
    listenerUp = up;
}

SOUNDHANDLE CSOUNDMANAGER::StartSound(const char* name, C3DOBJECT* owner)
{
    return StartInstance(name, owner, false);
}

SOUNDHANDLE CSOUNDMANAGER::StartLoopedSound(const char* name, C3DOBJECT* owner)
{
    return StartInstance(name, owner, true);
}

void CSOUNDMANAGER::StopSound(SOUNDHANDLE sound)
{
    if (sound == NO_SOUND)
        return;
    auto record = std::find_if(playingSounds.begin(), playingSounds.end(),
                               [sound](const PlayingSound& playing) { return playing.handle == sound; });
    if (record == playingSounds.end())
        return;
    StopVoice(record->voice);
    playingSounds.erase(record);
}

bool CSOUNDMANAGER::IsSoundPlaying(SOUNDHANDLE sound)
{
    if (sound == NO_SOUND)
        return false;
    for (const PlayingSound& playing : playingSounds) {
        if (playing.handle == sound && (playing.age < START_GRACE_SECONDS || IsVoicePlaying(playing.voice)))
            return true;
    }
    return false;
}

void CSOUNDMANAGER::SetSoundVolume(SOUNDHANDLE sound, int volume)
{
    for (const PlayingSound& playing : playingSounds)
        if (playing.handle == sound && !playing.owner)
            SetVoiceLevel(playing.voice, std::clamp(volume, int(AUDIO_SILENT), 0), 0);
}

// Retires finished instances and places the rest; a looped instance never
// finishes, so only StopSound ends it.
void CSOUNDMANAGER::UpdateSounds(float seconds)
{
    for (auto record = playingSounds.begin(); record != playingSounds.end();) {
        if (record->age > START_GRACE_SECONDS && !IsVoicePlaying(record->voice)) {
            StopVoice(record->voice);
            record = playingSounds.erase(record);
            continue;
        }
        if (record->owner) {
            SOUNDLEVEL level = LevelOf(*record);
            SetVoiceLevel(record->voice, level.volume, level.pan);
        }
        record->age += seconds;
        ++record;
    }
}

void CSOUNDMANAGER::PauseSounds(bool paused) { PauseAllVoices(paused); }

void CSOUNDMANAGER::SetVolume(int level, bool mute)
{
    volume = std::clamp(level, 0, MAX_VOLUME);
    muted = mute;
    SetMasterVolume(muted ? 0.0f : float(volume) / float(MAX_VOLUME));
}

// Finds the name in the cache or loads the file once; null for a name that
// does not fit, which is never loaded.
SoundCacheEntry* CSOUNDMANAGER::CacheEntry(const char* name)
{
    for (SoundCacheEntry& entry : soundCache) {
        if (strcasecmp(entry.name, name) == 0)
            return &entry;
    }
    if (!NameFits(name))
        return nullptr;
    SoundCacheEntry entry{};
    std::snprintf(entry.name, sizeof entry.name, "%s", name);
    entry.clip = LoadAudioClip(name);
    soundCache.push_back(entry);
    return &soundCache.back();
}

// A sound that cannot play (no file, no device, no free channel) still gets a
// fresh handle; it matches no record, so it reads as finished.
SOUNDHANDLE CSOUNDMANAGER::StartInstance(const char* name, C3DOBJECT* owner, bool loop)
{
    if (!name)
        return NO_SOUND;
    SOUNDHANDLE handle = ++g_LastSoundHandle;
    SoundCacheEntry* entry = CacheEntry(name);
    if (!entry || !entry->clip)
        return handle;
    PlayingSound record{{}, handle, 0.0f, owner};
    // An owned sound starts where its owner is, not for one step at full level.
    SOUNDLEVEL level = owner ? LevelOf(record) : SOUNDLEVEL{0, 0};
    record.voice = PlayAudioClip(entry->clip, loop, level.volume, level.pan);
    if (record.voice.channel >= 0)
        playingSounds.push_back(record);
    return handle;
}

SOUNDLEVEL CSOUNDMANAGER::LevelOf(const PlayingSound& sound) const
{
    return PlaceSound(sound.owner->position - listenerPosition, distanceScale);
}

void CreateSoundManager() { new CSOUNDMANAGER(); }
void DestroySoundManager() { delete g_SoundManager; }
