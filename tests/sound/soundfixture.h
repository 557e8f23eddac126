// A temporary game folder with its own wave files, and SDL's disk audio
// driver writing what the mixer plays into a file there, so a test can read
// back what was heard.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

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

    // A mono 44.1 kHz 16-bit wave holding a square wave of the amplitude: every
    // sample is +A or -A, so any level the mixer applies shows exactly.
    static void WriteWave(const char* name, int frames, int16_t amplitude = 8000)
    {
        std::FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        uint32_t dataBytes = uint32_t(frames) * 2;
        auto put = [file](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                std::fputc(int(value >> (8 * i)) & 0xFF, file);
        };
        auto put32 = [&put](uint32_t value) { put(value, 4); };
        auto put16 = [&put](uint32_t value) { put(value, 2); };
        std::fputs("RIFF", file);
        put32(36 + dataBytes);
        std::fputs("WAVEfmt ", file);
        put32(16);
        put16(1);  // PCM
        put16(1);  // mono
        put32(44100);
        put32(44100 * 2);
        put16(2);
        put16(16);
        std::fputs("data", file);
        put32(dataBytes);
        for (int i = 0; i < frames; ++i)
            put16(uint16_t((i / 32) % 2 ? -amplitude : amplitude));
        std::fclose(file);
    }

    static void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            g_SoundManager->UpdateSounds(STEP_SECONDS);
    }

    static void Wait(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

    // Runs steps at their real pace, as the game does, while the device plays.
    static void PlayFor(double seconds)
    {
        for (double t = 0; t < seconds; t += STEP_SECONDS) {
            g_SoundManager->UpdateSounds(STEP_SECONDS);
            Wait(STEP_SECONDS);
        }
    }

    // Closes the device and returns every frame it wrote that was not silent.
    std::vector<HEARDFRAME> Heard()
    {
        DestroySoundManager();
        std::vector<HEARDFRAME> frames;
        std::FILE* file = std::fopen((folder / "heard.raw").c_str(), "rb");
        if (!file)
            return frames;
        HEARDFRAME frame;
        while (std::fread(&frame, sizeof frame, 1, file) == 1) {
            if (frame.left != 0 || frame.right != 0)
                frames.push_back(frame);
        }
        std::fclose(file);
        return frames;
    }

    std::filesystem::path folder;
    std::filesystem::path previous;
};
