// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

// A clip the mixer plays. Waves already at the device's rate are read
// straight into `samples` (the mixer's own loader converts through buffers
// several times the clip's size and keeps the largest). A mono wave stays
// mono, half the size the device's stereo would take: its chunk reads
// silence and an effect on the channel writes each sample into both sides
// as it is mixed. Other waves are left to the mixer's loader, and `samples`
// stays empty.
struct AUDIOCLIP {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;  // one a frame when mono, else left and right interleaved
    bool mono = false;
};

namespace {

constexpr int CHUNK_FRAMES = 1024;  // about 23 ms of latency
constexpr int PAN_FULL = 255;

// The longest mono clip kept at its own size, in frames (about six
// minutes); a longer one is kept as stereo.
constexpr size_t MONO_FRAMES_MOST = size_t(AUDIO_FREQUENCY) * 360;
constexpr size_t DEVICE_FRAME_BYTES = 2 * sizeof(int16_t);

bool g_AudioOpen = false;

// Where a mono clip is in its play on a channel, for the effect that
// spreads it into both sides.
struct MONOPLAY {
    const AUDIOCLIP* clip = nullptr;
    size_t next = 0;  // the frame the next mixed piece starts at
};
std::array<MONOPLAY, AUDIO_CHANNELS> g_MonoPlay{};
// The serial of the voice each channel was last started for; 0 once stopped.
std::array<uint64_t, AUDIO_CHANNELS> g_ChannelSerial{};
// Never reset, so a voice from before a reopen matches nothing.
uint64_t g_LastSerial = 0;

bool OwnsChannel(AUDIOVOICE voice)
{
    return g_AudioOpen && voice.channel >= 0 && voice.channel < AUDIO_CHANNELS &&
           g_ChannelSerial[voice.channel] == voice.serial;
}

float LevelToGain(int level)
{
    return level <= AUDIO_SILENT ? 0.0f : AUDIO_HEADROOM * std::pow(10.0f, float(level) / 2000.0f);
}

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

uint32_t ReadLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

// Where a wave's samples lie in its file.
struct WAVEDATA {
    int channels = 0;
    long offset = 0;
    uint32_t bytes = 0;  // as the header gives it
};

// Finds the samples of a plain 16-bit PCM wave at the device's rate in one
// or two channels; false for any other kind of file.
bool FindWaveData(std::FILE* file, WAVEDATA& wave)
{
    uint8_t riff[12];
    if (std::fread(riff, 1, sizeof riff, file) != sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return false;
    bool formatFits = false;
    uint8_t header[8];
    while (std::fread(header, 1, sizeof header, file) == sizeof header) {
        uint32_t size = ReadLE(header + 4, 4);
        if (std::memcmp(header, "fmt ", 4) == 0) {
            uint8_t format[16];
            if (size < sizeof format || std::fread(format, 1, sizeof format, file) != sizeof format)
                return false;
            wave.channels = int(ReadLE(format + 2, 2));
            formatFits = ReadLE(format, 2) == 1 && (wave.channels == 1 || wave.channels == 2) &&
                         ReadLE(format + 4, 4) == uint32_t(AUDIO_FREQUENCY) && ReadLE(format + 14, 2) == 16;
            size -= sizeof format;
        } else if (std::memcmp(header, "data", 4) == 0) {
            wave.offset = std::ftell(file);
            wave.bytes = size;
            return formatFits;
        }
        // Chunks are padded to an even size.
        if (std::fseek(file, long(size) + long(size & 1), SEEK_CUR) != 0)
            return false;
    }
    return false;
}

// The whole frames of the data, no more than the file really holds, whatever
// a damaged header claims.
bool ReadDataBytes(std::FILE* file, const WAVEDATA& wave, std::vector<uint8_t>& bytes)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return false;
    long end = std::ftell(file);
    if (end < wave.offset || std::fseek(file, wave.offset, SEEK_SET) != 0)
        return false;
    size_t frameBytes = size_t(wave.channels) * 2;
    size_t frames = std::min<size_t>(wave.bytes, size_t(end - wave.offset)) / frameBytes;
    bytes.resize(frames * frameBytes);
    return frames > 0 && std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Reads a wave at the device's rate: a mono one as it is, otherwise as
// stereo frames; false when the file is not such a wave.
bool ReadWaveSamples(const char* path, AUDIOCLIP& clip)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    WAVEDATA wave;
    std::vector<uint8_t> bytes;
    bool read = FindWaveData(file, wave) && ReadDataBytes(file, wave, bytes);
    std::fclose(file);
    if (!read)
        return false;
    size_t frameBytes = size_t(wave.channels) * 2;
    size_t count = bytes.size() / frameBytes;
    clip.mono = wave.channels == 1 && count <= MONO_FRAMES_MOST;
    size_t perFrame = clip.mono ? 1 : 2;
    clip.samples.resize(count * perFrame);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* frame = &bytes[i * frameBytes];
        clip.samples[perFrame * i] = int16_t(ReadLE(frame, 2));
        if (!clip.mono)
            clip.samples[perFrame * i + 1] = int16_t(ReadLE(frame + frameBytes - 2, 2));
    }
    return true;
}

// Silence as long as the longest mono clip, for their chunks to read. It is
// never written, so the system backs it with its one page of zeros and it
// costs no memory; it stays for the life of the program.
const Uint8* SilentFrames()
{
    static void* silence = mmap(nullptr, MONO_FRAMES_MOST * DEVICE_FRAME_BYTES, PROT_READ,
                                MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return silence == MAP_FAILED ? nullptr : static_cast<const Uint8*>(silence);
}

// The chunk refers to the samples (or, for a mono clip, to the silence the
// effect writes over) and leaves them to the clip.
Mix_Chunk* ChunkOver(AUDIOCLIP& clip)
{
    if (!clip.mono)
        return Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(clip.samples.data()),
                                 Uint32(clip.samples.size() * sizeof(int16_t)));
    const Uint8* silence = SilentFrames();
    if (!silence)
        return nullptr;
    return Mix_QuickLoad_RAW(const_cast<Uint8*>(silence), Uint32(clip.samples.size() * DEVICE_FRAME_BYTES));
}

// Runs on the mixer's thread over each piece of the chunk, in order and
// round again when looped, before the channel's level and pan; so the
// pieces follow the clip frame by frame.
void SDLCALL SpreadMono(int, void* stream, int bytes, void* state)
{
    MONOPLAY& play = *static_cast<MONOPLAY*>(state);
    const std::vector<int16_t>& samples = play.clip->samples;
    int16_t* frames = static_cast<int16_t*>(stream);
    for (size_t i = 0; i < size_t(bytes) / DEVICE_FRAME_BYTES; ++i) {
        frames[2 * i] = frames[2 * i + 1] = samples[play.next];
        if (++play.next == samples.size())
            play.next = 0;
    }
}

// The mixer drops a channel's effects when its sound ends or is stopped, so
// each start of a mono clip adds its own, first, ahead of the pan. One left
// by a start that failed to play is dropped, so no other sound on the
// channel is written over and no clip is stepped through twice.
bool PrepareChannel(int channel, const AUDIOCLIP& clip)
{
    Mix_UnregisterEffect(channel, SpreadMono);
    if (!clip.mono)
        return true;
    g_MonoPlay[channel] = {&clip, 0};
    return Mix_RegisterEffect(channel, SpreadMono, nullptr, &g_MonoPlay[channel]) != 0;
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
    auto clip = std::make_unique<AUDIOCLIP>();
    clip->chunk = ReadWaveSamples(path, *clip) ? ChunkOver(*clip) : Mix_LoadWAV(path);
    if (!clip->chunk)
        return nullptr;
    return clip.release();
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
    if (!PrepareChannel(channel, *clip))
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

void SetMasterVolume(float fraction)
{
    if (g_AudioOpen)
        Mix_MasterVolume(static_cast<int>(std::lround(std::clamp(fraction, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}
