// SPDX-License-Identifier: GPL-3.0-or-later
// Tractor-beam state beside the world's records.
#pragma once

#include "sound/soundmanager.h"

extern SOUNDHANDLE g_TractorSound;
extern SOUNDHANDLE g_SiphonSound;
// Fuel intake hysteresis: starts below 99, runs until the tank is exactly full.
extern bool g_Siphoning;
