// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD and the banners of the game's states, queued again every step in
// which they should show.
#pragma once

#include <cstdint>

// The counters' lines, the weapon and fuel lines, and the low-fuel warning.
void DrawHud();
// The level-complete banner, with the pods and the bonus as time passes.
void DrawLevelCompleteTexts(float seconds, int64_t bonus);
// The attract screen's banner and prompt.
void DrawGameOverTexts();
