// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring, bonus ships and the wave's sounds.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/game.h"
#include "game/state.h"

int32_t g_Score = 0;
int32_t g_HiScore = 0;
char g_HiScoreName[HIGHSCORE_NAME_SIZE] = {};
int32_t g_Ships = 5;
int32_t g_NextShipScore = FIRST_SHIP_SCORE;
float g_Fuel = 100;
int32_t g_Bombs = 5;
int32_t g_ClusterBombs = 5;
int32_t g_Weapon = 0;
int32_t g_StationsLeft = 0;
int32_t g_Pods = 0;
int32_t g_StationValue = STATION_BASE_VALUE;

namespace {

// The counters stop at the largest score rather than wrapping negative.
int32_t SaturatedSum(int64_t a, int64_t b)
{
    // The bounds are 64-bit so that the sum is clamped before it is narrowed; adding in 32 bits
    // could overflow first.
    constexpr int64_t lowest = std::numeric_limits<int32_t>::min();
    constexpr int64_t highest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(a + b, lowest, highest));
}

}  // namespace

void AddScore(int64_t points)
{
    g_Score = SaturatedSum(g_Score, points);
    if (g_Score > g_HiScore) {
        g_HiScore = g_Score;
        g_HiScoreName[0] = 0;
    }
    // One test a call: a jump from 0 to 120000 awards one ship and moves the mark from 50000 to
    // 100000, so the next call awards another. Without a game the mark stays put.
    if (g_Score >= g_NextShipScore && g_Game)
        g_Game->AwardShip();
}

void ScoreStation()
{
    AddScore(g_StationValue);
    // On level 3 successive stations score 100, 850, 1600, until RespawnPlayer resets the value.
    g_StationValue = SaturatedSum(g_StationValue, int64_t(g_Level) * 250);
}

void ResetStationValue() { g_StationValue = STATION_BASE_VALUE; }

void CountStationDestroyed()
{
    g_StationsLeft -= 1;
    // Only reaching exactly zero completes the level; a count gone below zero does not do so
    // again.
    if (g_StationsLeft != 0)
        return;
    if (g_Game)
        g_Game->PlayLevelCompleteSound();
    StartLevelComplete();
}

void LoseShip()
{
    // With an empty tank the game ends even if ships remain.
    if (g_Ships > 0 && g_Fuel > 0) {
        g_Ships -= 1;
        if (g_Game)
            g_Game->RespawnPlayer();
        return;
    }
    EnterGameOver();
}

void CGAME::AwardShip()
{
    // Doubling gives marks at 50000, 100000, 200000.
    g_NextShipScore = SaturatedSum(g_NextShipScore, g_NextShipScore);
    g_Ships += 1;
    PlayAwardSound();
}

void CGAME::PlayAwardSound() { g_SoundManager->StartSound("snd/sound528.wav"); }
void CGAME::PlayLevelCompleteSound() { g_SoundManager->StartSound("snd/sound136.wav"); }
