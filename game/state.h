// The game's counters and flow flags, shared by the flow, the HUD and the
// entity behaviours.
#pragma once

#include <cstdint>

#include "sound/soundmanager.h"

// Flow.
extern bool g_GameOver;
extern bool g_NameEntry;
extern bool g_LevelComplete;
extern float g_LevelCompleteTime;
extern int32_t g_Level;
extern float g_TitleScroll;

// Counters.
extern int32_t g_Score;
extern int32_t g_HiScore;
extern char g_HiScoreName[32];
extern int32_t g_Ships;
extern int32_t g_NextShipScore;
extern float g_Fuel;
extern int32_t g_Bombs;
extern int32_t g_ClusterBombs;
extern int32_t g_Weapon;
extern int32_t g_StationsLeft;
extern int32_t g_Pods;
extern int32_t g_StationValue;

// The low-fuel warning and the ship's impact sound, dropped by the HUD step
// once they have finished.
extern SOUNDHANDLE g_FuelWarningSound;
extern SOUNDHANDLE g_ImpactSound;

// Adds points: the high score follows (its holder's name is emptied when
// passed) and at most one bonus ship is awarded.
void AddScore(int32_t points);
