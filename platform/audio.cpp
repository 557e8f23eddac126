#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>

struct AUDIOCLIP {
    Mix_Chunk* chunk = nullptr;
};

namespace {

constexpr int CHUNK_FRAMES = 1024;  // about 23 ms of latency
constexpr int PAN_FULL = 255;

bool g_AudioOpen = false;
// The serial of the voice each channel was last started for; 0 once stopped.
std::array<uint64_t, AUDIO_CHANNELS> g_ChannelSerial{};
// Never reset, so a voice from before a reopen matches nothing.
uint64_t g_LastSerial = 0;

bool OwnsChannel(AUDIOVOICE voice)
{
    return g_AudioOpen && voice.channel >= 0 && voice.channel < AUDIO_CHANNELS &&
           g_ChannelSerial[voice.channel] == voice.serial;
}

float LevelToGain(int level) { return level <= AUDIO_SILENT ? 0.0f : std::pow(10.0f, float(level) / 2000.0f); }

uint8_t PanByte(float gain)
{
    return static_cast<uint8_t>(std::clamp(std::lround(gain * PAN_FULL), 0L, long(PAN_FULL)));
}

// The mixer has a channel volume of 0..128 and a per-side factor of 0..255.
// The volume is rounded up to cover the louder side, and the side factors
// make up the rest, so both sides keep a fine resolution.
void ApplyGains(int channel, float left, float right)
{
    int volume = static_cast<int>(std::ceil(std::max(left, right) * MIX_MAX_VOLUME));
    Mix_Volume(channel, volume);
    if (volume == 0) {
        Mix_SetPanning(channel, PAN_FULL, PAN_FULL);
        return;
    }
    float applied = float(volume) / MIX_MAX_VOLUME;
    Mix_SetPanning(channel, PanByte(left / applied), PanByte(right / applied));
}

void ApplyLevel(int channel, int volume, int pan)
{
    int left = volume - std::max(pan, 0);
    int right = volume + std::min(pan, 0);
    ApplyGains(channel, LevelToGain(left), LevelToGain(right));
}

}  // namespace

bool OpenAudio()
{
    if (g_AudioOpen)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    // No changes allowed: SDL converts when the hardware differs, and the
    // mixer always sees 44.1 kHz stereo.
    if (Mix_OpenAudioDevice(AUDIO_FREQUENCY, AUDIO_S16SYS, 2, CHUNK_FRAMES, nullptr, 0) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(AUDIO_CHANNELS);
    g_ChannelSerial.fill(0);
    g_AudioOpen = true;
    return true;
}

void CloseAudio()
{
    if (!g_AudioOpen)
        return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ChannelSerial.fill(0);
    g_AudioOpen = false;
}

AUDIOCLIP* LoadAudioClip(const char* path)
{
    if (!g_AudioOpen)
        return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(path);
    if (!chunk)
        return nullptr;
    return new AUDIOCLIP{chunk};
}

void FreeAudioClip(AUDIOCLIP* clip)
{
    if (!clip)
        return;
    Mix_FreeChunk(clip->chunk);
    delete clip;
}

AUDIOVOICE PlayAudioClip(AUDIOCLIP* clip, bool loop, int volume, int pan)
{
    if (!g_AudioOpen || !clip)
        return {};
    int channel = Mix_GroupAvailable(-1);
    if (channel < 0 || channel >= AUDIO_CHANNELS)
        return {};
    // Level and pan stay with a channel, so they are set before the first
    // sample is mixed.
    ApplyLevel(channel, volume, pan);
    if (Mix_PlayChannel(channel, clip->chunk, loop ? -1 : 0) < 0)
        return {};
    g_ChannelSerial[channel] = ++g_LastSerial;
    return {channel, g_LastSerial};
}

bool IsVoicePlaying(AUDIOVOICE voice) { return OwnsChannel(voice) && Mix_Playing(voice.channel) != 0; }

void SetVoiceLevel(AUDIOVOICE voice, int volume, int pan)
{
    if (OwnsChannel(voice))
        ApplyLevel(voice.channel, volume, pan);
}

void StopVoice(AUDIOVOICE voice)
{
    if (!OwnsChannel(voice))
        return;
    Mix_HaltChannel(voice.channel);
    g_ChannelSerial[voice.channel] = 0;
}

void PauseAllVoices(bool paused)
{
    if (!g_AudioOpen)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}
