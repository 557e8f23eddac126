// SPDX-License-Identifier: GPL-3.0-or-later
// A temporary game folder with its own wave files, and SDL's disk audio
// driver writing what the mixer plays into a file there, so a test can read
// back what was heard.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "sound/soundmanager.h"

struct HEARDFRAME {
    int16_t left;
    int16_t right;
};

// The shape of a test wave file.
struct WAVESHAPE {
    int rate = 44100;
    int channels = 1;
    uint32_t claimedFrames = 0;  // the data size the header gives; 0 for the true one
    bool listChunk = false;      // an odd-sized chunk before the samples
};

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "orbsound.XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        previous = std::filesystem::current_path();
        std::filesystem::create_directory(folder / "snd");
        std::filesystem::current_path(folder);
        UseAudioDriver("disk", (folder / "heard.raw").c_str());
    }

    void TearDown() override
    {
        DestroySoundManager();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    static void UseAudioDriver(const char* driver, const char* outputFile)
    {
        setenv("SDL_AUDIODRIVER", driver, 1);
        setenv("SDL_DISKAUDIOFILE", outputFile, 1);
    }

    // A 16-bit wave holding a square wave of the amplitude: every sample is
    // +A or -A, so any level the mixer applies shows exactly. A second
    // channel holds the same wave inverted.
    static void WriteWave(const char* name, int frames, int16_t amplitude = 8000, WAVESHAPE shape = {})
    {
        std::FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        uint32_t frameBytes = uint32_t(shape.channels) * 2;
        uint32_t dataBytes = (shape.claimedFrames ? shape.claimedFrames : uint32_t(frames)) * frameBytes;
        auto put = [file](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                std::fputc(int(value >> (8 * i)) & 0xFF, file);
        };
        auto put32 = [&put](uint32_t value) { put(value, 4); };
        auto put16 = [&put](uint32_t value) { put(value, 2); };
        std::fputs("RIFF", file);
        put32(36 + dataBytes + (shape.listChunk ? 12 : 0));
        std::fputs("WAVEfmt ", file);
        put32(16);
        put16(1);  // PCM
        put16(uint32_t(shape.channels));
        put32(uint32_t(shape.rate));
        put32(uint32_t(shape.rate) * frameBytes);
        put16(frameBytes);
        put16(16);
        if (shape.listChunk) {
            std::fputs("LIST", file);
            put32(3);
            std::fputs("abc", file);
            std::fputc(0, file);  // the pad byte
        }
        std::fputs("data", file);
        put32(dataBytes);
        for (int i = 0; i < frames; ++i) {
            int16_t sample = (i / 32) % 2 ? int16_t(-amplitude) : amplitude;
            put16(uint16_t(sample));
            if (shape.channels == 2)
                put16(uint16_t(int16_t(-sample)));
        }
        std::fclose(file);
    }

    static void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            g_SoundManager->UpdateSounds(STEP_SECONDS);
    }

    static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    // Waits, for up to five seconds, until the device has played the voice
    // out: on a busy machine its thread can be late by far more than the
    // sound lasts.
    static void WaitUntilPlayedOut(AUDIOVOICE voice)
    {
        for (int i = 0; i < 1000 && IsVoicePlaying(voice); ++i)
            Wait(0.005);
    }

    // Runs steps at their real pace, as the game does, while the device plays.
    static void PlayFor(double seconds)
    {
        for (double t = 0; t < seconds; t += STEP_SECONDS) {
            g_SoundManager->UpdateSounds(STEP_SECONDS);
            Wait(STEP_SECONDS);
        }
    }

    // Every frame the device has written so far, silent ones included, read
    // while it goes on playing.
    std::vector<HEARDFRAME> HeardSoFar() const
    {
        std::vector<HEARDFRAME> frames;
        std::FILE* file = std::fopen((folder / "heard.raw").c_str(), "rb");
        if (!file)
            return frames;
        HEARDFRAME frame;
        while (std::fread(&frame, sizeof frame, 1, file) == 1)
            frames.push_back(frame);
        std::fclose(file);
        return frames;
    }

    // Runs steps at their real pace, as the game does, until what was heard
    // so far satisfies `done`, for at most a minute: on a loaded machine the
    // device's thread can fall far behind the clock. False if it never did.
    template <typename DONE>
    bool PlayUntil(DONE done)
    {
        auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done(HeardSoFar())) {
            if (std::chrono::steady_clock::now() > limit)
                return false;
            g_SoundManager->UpdateSounds(STEP_SECONDS);
            Wait(STEP_SECONDS);
        }
        return true;
    }

    // The frames that satisfy `test`.
    template <typename TEST>
    static size_t Count(const std::vector<HEARDFRAME>& frames, TEST test)
    {
        return size_t(std::count_if(frames.begin(), frames.end(), test));
    }

    // Closes the device and returns every frame it wrote that was not silent.
    std::vector<HEARDFRAME> Heard()
    {
        std::vector<HEARDFRAME> frames = Recorded();
        std::erase_if(frames, [](const HEARDFRAME& frame) { return !Sounding(frame); });
        return frames;
    }

    // Closes the device and returns every frame from the first to the last
    // that was not silent, silent ones between them included.
    std::vector<HEARDFRAME> HeardStream()
    {
        std::vector<HEARDFRAME> frames = Recorded();
        auto first = std::find_if(frames.begin(), frames.end(), Sounding);
        auto last = std::find_if(frames.rbegin(), frames.rend(), Sounding).base();
        return first < last ? std::vector<HEARDFRAME>(first, last) : std::vector<HEARDFRAME>();
    }

    static bool Sounding(const HEARDFRAME& frame) { return frame.left != 0 || frame.right != 0; }

    // Closes the device and returns every frame it wrote.
    std::vector<HEARDFRAME> Recorded()
    {
        DestroySoundManager();
        return HeardSoFar();
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};
