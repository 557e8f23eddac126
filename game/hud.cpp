// SPDX-License-Identifier: GPL-3.0-or-later
// The HUD and the banners of the game's states.
#include "game/hud.h"

#include <cmath>

#include "game/game.h"
#include "game/menu.h"
#include "game/state.h"
#include "game/world.h"
#include "render/renderer.h"
#include "render/text.h"
#include "scene/object3d.h"

// Draws the HUD and the state banners from the global game state, reading the values afresh on
// each call and keeping only two sound handles between calls. DrawHud also drives the fuel
// warning, so the warning repeats only as long as DrawHud keeps being called. Positions on the
// right and lower edges are fixed offsets from the current screen size.
SOUNDHANDLE g_FuelWarningSound = NO_SOUND;
SOUNDHANDLE g_ImpactSound = NO_SOUND;

namespace {

// Pulsing colours keep real time, also in slow motion and while paused.
float Pulse(float rate) { return std::fabs(std::sin(rate * g_App->runTime)); }
// Peaks where Pulse is zero: at runTime 0 this gives 1 and Pulse gives 0. Because of fabs, a full
// pulse takes pi / rate seconds, about 0.79 s at rate 4.
float PulseCos(float rate) { return std::fabs(std::cos(rate * g_App->runTime)); }

int16_t ScreenWidth() { return static_cast<int16_t>(g_Renderer->screenWidth); }
int16_t ScreenHeight() { return static_cast<int16_t>(g_Renderer->screenHeight); }

void DrawCounters()
{
    CRENDERER& r = *g_Renderer;
    r.DrawText(CENTRED, 0, Pulse(1.2f), Pulse(1.1f), Pulse(1.0f), 1, "O R B I A N T   3 D");
    if (g_HiScoreName[0])
        r.DrawText(CENTRED, 15, 1, 1, 0, 1, "HISCORE %ld %s", long(g_HiScore), g_HiScoreName);
    else
        r.DrawText(CENTRED, 15, 1, 1, 0, 1, "HISCORE %ld", long(g_HiScore));
    r.DrawText(CENTRED, 30, 0, 1, 0, 1, "LEVEL %02ld", long(g_Level));
    // Counts up as stations fall: the total less those left.
    r.DrawText(CENTRED, 45, 1, 0, 0, 1, "OBJECTIVE %02ld/%02ld", long(STATION_COUNT - g_StationsLeft),
               long(STATION_COUNT));
    r.DrawText(0, 0, 1, 1, 1, 1, "SCORE %ld", long(g_Score));
    r.DrawText(0, 15, 0, 1, 0, 1, "SHIPS %ld", long(g_Ships));
    r.DrawText(0, 30, 0, 1, 0, 1, "NEXT  %ld", long(g_NextShipScore));
}

void DrawWeapon()
{
    // Each text has its own offset from the right edge, to suit its length. A g_Weapon value other
    // than 0, 1 or 2 draws nothing.
    int16_t w = ScreenWidth();
    if (g_Weapon == 0)
        g_Renderer->DrawText(w - 74, 0, 0, 0, 1, 1, "BFB %03ld", long(g_Bombs));
    else if (g_Weapon == 1)
        g_Renderer->DrawText(w - 114, 0, 0, 0, 1, 1, "CLUSTER %03ld", long(g_ClusterBombs));
    else if (g_Weapon == 2)
        g_Renderer->DrawText(w - 104, 0, 1, 0.5f, 0, 1, "STATIC GUN");
}

// Takes the handle by reference so that a finished sound reads as NO_SOUND again, which is what
// allows the next one to start.
void DropFinishedSound(SOUNDHANDLE& sound)
{
    if (sound != NO_SOUND && !g_SoundManager->IsSoundPlaying(sound))
        sound = NO_SOUND;
}

bool PlayerVisible()
{
    C3DOBJECT* player = PlayerObject();
    return player && player->IsVisible();
}

// Repeats for as long as the fuel stays in the band and the ship flies.
void SoundFuelWarning()
{
    DropFinishedSound(g_FuelWarningSound);
    DropFinishedSound(g_ImpactSound);
    // Both bounds are exclusive, so the warning is silent at exactly 20 or 25. The NO_SOUND test
    // keeps a second copy from starting over one that still plays.
    if (g_Fuel > 20 && g_Fuel < 25 && PlayerVisible() && g_FuelWarningSound == NO_SOUND)
        g_FuelWarningSound = g_SoundManager->StartSound("snd/damage1.wav");
}

void DrawFuel()
{
    int16_t x = ScreenWidth() - 84;
    long fuel = long(g_Fuel);
    // The colour bands test g_Fuel itself, while the digits show it with any fraction cut off:
    // 49.9 would print 049 in yellow. Below 25 the red text fades in and out through its alpha.
    if (g_Fuel >= 50)
        g_Renderer->DrawText(x, 15, 0, 1, 0, 1, "FUEL %03ld", fuel);
    else if (g_Fuel >= 25)
        g_Renderer->DrawText(x, 15, 1, 1, 0, 1, "FUEL %03ld", fuel);
    else
        g_Renderer->DrawText(x, 15, 1, 0, 0, PulseCos(4), "FUEL %03ld", fuel);
}

}  // namespace

void DrawHud()
{
    DrawCounters();
    DrawWeapon();
    SoundFuelWarning();
    DrawFuel();
    g_Renderer->DrawText(ScreenWidth() - 60, ScreenHeight() - 24, 0, 0.5f, 0, 1, "V1.00");
}

// The lines appear in turn: at 4 seconds the title and the pods show, and after 5 the bonus joins
// them. The pod count is read live from g_Pods, whereas the bonus is the caller's figure.
void DrawLevelCompleteTexts(float seconds, int64_t bonus)
{
    int16_t y = ScreenHeight() / 3;
    g_Renderer->DrawText(CENTRED, y, 1, 1, 1, 1, "L E V E L    C O M P L E T E");
    if (seconds > 3)
        g_Renderer->DrawText(CENTRED, y + 40, 1, 1, 1, 1, "PODS SAVED %ld", long(g_Pods));
    if (seconds > 5)
        g_Renderer->DrawText(CENTRED, y + 60, 1, 1, 1, 1, "BONUS SCORE %ld", long(bonus));
}

void DrawGameOverTexts()
{
    int16_t y = ScreenHeight() / 2;
    // Red and green run at the same rate but out of phase, so one is full when the other is zero.
    g_Renderer->DrawText(CENTRED, y - 100, Pulse(4), PulseCos(4), Pulse(2), 1, "G A M E    O V E R");
    g_Renderer->DrawText(CENTRED, y - 60, 1, 0, 0, Pulse(2), "PRESS FIRE BUTTON TO PLAY");
}

void CGAME::PausedStep(float)
{
    // The menu shows its own title.
    if (ScreenOpen())
        return;
    g_Renderer->DrawText(CENTRED, CENTRED, Pulse(4), Pulse(3), Pulse(2), 1, "- P A U S E D -");
}
