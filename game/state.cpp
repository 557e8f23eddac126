/*
 * Gives the counters and flow flags their starting values; CGAME::Init sets several again, ships,
 * bombs, fuel and level among them, so a changed value must be changed there too.
 */
#include "game/state.h"

bool g_GameOver = true;
bool g_NameEntry = false;
bool g_LevelComplete = false;
float g_LevelCompleteTime = 0;
int32_t g_Level = 1;
float g_TitleScroll = 0;

int32_t g_Score = 0;
int32_t g_HiScore = 0;
char g_HiScoreName[32] = "";
int32_t g_Ships = 5;
int32_t g_NextShipScore = 50000;
float g_Fuel = 100;
int32_t g_Bombs = 5;
int32_t g_ClusterBombs = 5;
int32_t g_Weapon = 0;
int32_t g_StationsLeft = 0;
int32_t g_Pods = 0;
int32_t g_StationValue = 100;

SOUNDHANDLE g_FuelWarningSound = NO_SOUND;
SOUNDHANDLE g_ImpactSound = NO_SOUND;

void AddScore(int32_t) {}
