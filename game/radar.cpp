// SPDX-License-Identifier: GPL-3.0-or-later
// The radar strip at the top of the screen.
#include "game/game.h"
#include "game/state.h"
#include "game/world.h"
#include "render/renderer.h"
#include "scene/mesh.h"
#include "scene/sprite2d.h"

namespace {

constexpr float RADAR_Y = 75.0f;
// World units per radar pixel, across and up.
constexpr float RADAR_X_COMPRESSION = 25.0f;
constexpr float RADAR_Y_COMPRESSION = 50.0f;
// Blips this close to either screen edge are not shown.
constexpr float RADAR_EDGE = 100.0f;

struct RADARVIEW {
    float centreX;
    float width;
    VECTOR ship;
};

void HideAllBlips()
{
    g_RadarShip->Hide();
    for (C2DSPRITE* blip : g_RadarStations) {
        blip->Hide();
    }
    for (C2DSPRITE* blip : g_RadarPods) {
        blip->Hide();
    }
}

// Places the blip for an object, or hides it when it falls near an edge;
// true when shown.
bool PlaceBlip(const RADARVIEW& view, C2DSPRITE* blip, const C3DOBJECT* object)
{
    float x = view.centreX + (object->position.x - view.ship.x) / RADAR_X_COMPRESSION;
    float y = RADAR_Y - (object->position.y - view.ship.y) / RADAR_Y_COMPRESSION;
    if (!(x > RADAR_EDGE && x < view.width - RADAR_EDGE)) {
        blip->Hide();
        return false;
    }
    blip->SetPosition(x, y, 0);
    blip->Show();
    return true;
}

}  // namespace

void CGAME::UpdateRadar(float)
{
    if (!g_RadarShip) {
        return;
    }
    if (g_GameOver || !g_Player) {
        HideAllBlips();
        return;
    }
    int32_t width = g_Renderer->screenWidth;
    RADARVIEW view{float(width / 2), float(width), g_Player->position};
    g_RadarShip->SetPosition(view.centreX, RADAR_Y, 0);
    g_RadarShip->Show();
    for (int i = 0; i < STATION_COUNT; ++i) {
        C3DMESH* station = g_Stations[i];
        C2DSPRITE* blip = g_RadarStations[i];
        if (PlaceBlip(view, blip, station)) {
            // Living stations show white, wrecks orange.
            if (station->IsActive()) {
                blip->SetColour(1, 1, 1, 1);
            } else {
                blip->SetColour(1, 0.5f, 0, 1);
            }
        }
    }
    for (int i = 0; i < POD_COUNT; ++i) {
        C3DMESH* pod = g_FuelPods[i];
        C2DSPRITE* blip = g_RadarPods[i];
        if (pod->IsVisible()) {
            PlaceBlip(view, blip, pod);
        } else {
            blip->Hide();
        }
    }
}
