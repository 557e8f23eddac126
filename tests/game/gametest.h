// SPDX-License-Identifier: GPL-3.0-or-later
// A game object that records the entity calls the flow makes, and a fixture
// that gives each test fresh counters, a 1024 x 768 screen and its own empty
// working folder for "hiscore.dat".
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/state.h"
#include "input/input.h"
#include "render/renderer.h"
#include "render/text.h"
#include "support/gameharness.h"

class RecordingGame : public CGAME {
public:
    std::vector<std::string> calls;
    int32_t stationsLevel = 0;  // the level the last wave's guns were set for

    void UpdateRadar(float) override { calls.push_back("UpdateRadar"); }
    void UpdateStations(float) override { calls.push_back("UpdateStations"); }
    void UpdatePods(float) override { calls.push_back("UpdatePods"); }
    void UpdateWeapons(float) override { calls.push_back("UpdateWeapons"); }
    void UpdateParticles(float) override { calls.push_back("UpdateParticles"); }
    void UpdatePlayer(float) override { calls.push_back("UpdatePlayer"); }
    // A new wave recounts the pods, as the real placement does.
    void SetupPods() override
    {
        calls.push_back("SetupPods");
        g_Pods = 10;
    }
    void SetupStations() override
    {
        calls.push_back("SetupStations");
        stationsLevel = g_Level;
        g_StationsLeft = 20;
    }
    void RespawnPlayer() override { calls.push_back("RespawnPlayer"); }
};

inline const std::vector<std::string> ENTITY_PASSES = {"UpdateRadar",    "UpdateStations",  "UpdatePods",
                                                       "UpdateWeapons",  "UpdateParticles", "UpdatePlayer"};

class GameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<RecordingGame>();
        g_Game = game.get();
        // The HUD needs only the back buffer's size, not a device.
        g_Renderer->screenWidth = 1024;
        g_Renderer->screenHeight = 768;
        ResetCounters();
        EnterFreshFolder();
    }

    // The counters go back as well: a game in progress or paused would meet
    // the next test's fixture, which may not reset them.
    void TearDown() override
    {
        ResetCounters();
        std::filesystem::current_path(previousFolder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(folder);
        game.reset();
    }

    // The globals a fresh program starts with, and a new game's counters.
    static void ResetCounters()
    {
        ResetGameGlobals();
        g_HiScore = 0;
        g_HiScoreName[0] = 0;
        g_Ships = 5;
        g_NextShipScore = 50000;
        g_Fuel = 100;
        g_Bombs = 5;
        g_ClusterBombs = 5;
        g_StationsLeft = 20;
        g_Pods = 10;
        g_StationValue = 100;
        g_Level = 1;
        g_TitleScroll = 768 + 120;
        std::memset(&g_HighScores, 0, sizeof g_HighScores);
        g_TextCount = 0;
    }

    void EnterFreshFolder()
    {
        previousFolder = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "orbiant-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::filesystem::current_path(folder);
    }

    // One fixed step as the frame driver runs it: the queue starts empty.
    void Step(float dt = STEP_SECONDS)
    {
        g_TextCount = 0;
        game->calls.clear();
        game->Update(dt);
    }

    static void PressFire()
    {
        g_Input->mouseButtons = 1;
        g_Input->previousMouseButtons = 0;
    }

    static std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (int i = 0; i < g_TextCount; ++i)
            texts.emplace_back(g_TextQueue[i].text);
        return texts;
    }

    static const SCREENTEXT* FindText(const std::string& text)
    {
        for (int i = 0; i < g_TextCount; ++i) {
            if (text == g_TextQueue[i].text)
                return &g_TextQueue[i];
        }
        return nullptr;
    }

    static int IndexOf(const std::string& text)
    {
        const SCREENTEXT* found = FindText(text);
        return found ? static_cast<int>(found - g_TextQueue) : -1;
    }

    std::unique_ptr<RecordingGame> game;
    std::filesystem::path folder;
    std::filesystem::path previousFolder;
};
