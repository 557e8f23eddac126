// SPDX-License-Identifier: GPL-3.0-or-later
// The game's counters and flow flags, and the scoring rules the entity
// behaviours apply to them.
#pragma once

#include <cstdint>

#include "game/highscores.h"
#include "sound/soundmanager.h"

class C3DOBJECT;

constexpr int32_t FIRST_SHIP_SCORE = 50000;
constexpr int32_t STATION_BASE_VALUE = 100;

// Counters (scoring.cpp).
extern int32_t g_Score;
extern int32_t g_HiScore;
extern char g_HiScoreName[HIGHSCORE_NAME_SIZE];
extern int32_t g_Ships;
extern int32_t g_NextShipScore;
extern float g_Fuel;
extern int32_t g_Bombs;
extern int32_t g_ClusterBombs;
extern int32_t g_Weapon;  // 0 wide-area bomb, 1 cluster bomb, 2 static gun
extern int32_t g_StationsLeft;
extern int32_t g_Pods;
extern int32_t g_StationValue;

// Flow (flow.cpp).
extern bool g_GameOver;
extern bool g_NameEntry;
extern bool g_LevelComplete;
extern float g_LevelCompleteTime;
extern int32_t g_Level;
extern float g_TitleScroll;
// Game time: the seconds of the steps the world has run since it was last
// made fresh. What moves the world reads this, never the wall clock.
extern float g_PlayTime;

// Sound handles the HUD step drops once they have finished (hud.cpp).
extern SOUNDHANDLE g_FuelWarningSound;
extern SOUNDHANDLE g_ImpactSound;

// Adds points: the high score follows (its holder's name is emptied once the
// current game takes the lead) and at most one bonus ship is awarded.
void AddScore(int64_t points);
// A destroyed station: its value is scored, then the next one is worth more.
void ScoreStation();
// The value of the next station drops back when a ship respawns.
void ResetStationValue();
// Counts a destroyed station off the wave; the last one completes the level.
void CountStationDestroyed();
// The wreck has burnt out: a spare ship with fuel left respawns, otherwise
// the game ends.
void LoseShip();
// The last station of the wave has gone: the level-complete sequence starts,
// while a game is in progress.
void StartLevelComplete();

// The player's ship as a 3D object, or null while there is none.
C3DOBJECT* PlayerObject();
