// SPDX-License-Identifier: GPL-3.0-or-later
// The audio device: loaded wave files and instances playing on their own
// mixer channels. Without a device every call succeeds and nothing plays.
#pragma once

#include <cstdint>

constexpr int AUDIO_FREQUENCY = 44100;
constexpr int AUDIO_CHANNELS = 64;

// Levels in hundredths of a decibel: 0 is full, AUDIO_SILENT is silence.
constexpr int AUDIO_SILENT = -10000;
// Pan from AUDIO_PAN_LEFT to AUDIO_PAN_RIGHT; the far side loses |pan|
// hundredths of a decibel, the near side keeps its level.
constexpr int AUDIO_PAN_LEFT = -10000;
constexpr int AUDIO_PAN_RIGHT = 10000;
// The gain of a sound played at full level (about -12 dB): the mix keeps
// that much room above one sound for many at once, so it never clips.
constexpr float AUDIO_HEADROOM = 0.25f;

struct AUDIOCLIP;

// One start of a clip. A channel is reused once its sound ends, so the
// serial tells this start from a later one on the same channel.
struct AUDIOVOICE {
    int channel = -1;
    uint64_t serial = 0;
};

// Opens the device at 44.1 kHz stereo with AUDIO_CHANNELS channels; false
// when there is none, and the game runs silent.
bool OpenAudio();
void CloseAudio();

// Null when the file cannot be read or there is no device. A 16-bit wave at
// AUDIO_FREQUENCY loads at its own size, a mono one spread into both sides
// only as it plays; any other kind the mixer reads is converted by it to
// stereo, at a higher cost in memory.
AUDIOCLIP* LoadAudioClip(const char* path);
void FreeAudioClip(AUDIOCLIP* clip);

// Starts the clip on a free channel at the given level and pan (full and
// centred by default); a voice with channel -1 when nothing could play.
AUDIOVOICE PlayAudioClip(AUDIOCLIP* clip, bool loop, int volume = 0, int pan = 0);
bool IsVoicePlaying(AUDIOVOICE voice);
void SetVoiceLevel(AUDIOVOICE voice, int volume, int pan);
void StopVoice(AUDIOVOICE voice);
// Holds or resumes every voice where it is; a voice started while held plays.
void PauseAllVoices(bool paused);
// The level of the whole mix, 0 (silent) to 1 (as mixed), for every voice
// playing and to come.
void SetMasterVolume(float fraction);
