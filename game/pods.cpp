// SPDX-License-Identifier: GPL-3.0-or-later
// Fuel pods and the tractor beam.
#include "game/pods.h"

#include <cmath>

#include "app/application.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/stations.h"
#include "game/state.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "render/renderer.h"
#include "scene/line.h"
#include "scene/mesh.h"

SOUNDHANDLE g_TractorSound = NO_SOUND;
SOUNDHANDLE g_SiphonSound = NO_SOUND;
bool g_Siphoning = false;

namespace {

constexpr float FIRST_POD_X = -15000.0f;
constexpr float POD_SPACING = 2000.0f;
constexpr float POD_FUEL = 15.0f;
constexpr float POD_BLAST_STRENGTH = 25000000.0f;
constexpr float TRACTOR_REACH = 150.0f;
// Intake starts below this mark and runs until the tank is exactly full.
constexpr float SIPHON_START_FUEL = 99.0f;
constexpr float FULL_FUEL = 100.0f;

PodData* DataOf(C3DOBJECT* pod) { return static_cast<PodData*>(pod->userData); }

// The held object's remaining fuel, or null for anything without a reserve.
float* ReserveOf(C3DOBJECT* target)
{
    if (target->TagIs("ENEMY")) {
        auto* data = static_cast<StationData*>(target->userData);
        return data ? &data->fuelReserve : nullptr;
    }
    if (target->TagIs("POD")) {
        PodData* data = DataOf(target);
        return data ? &data->fuelReserve : nullptr;
    }
    return nullptr;
}

float DistanceToShip(const C3DOBJECT* object) { return Vec3Length(object->position - g_Player->position); }

// The nearest station (living or wrecked) or pod in play strictly within
// reach; on a tie the earlier one, stations before pods.
C3DOBJECT* NearestTractorCandidate()
{
    float best = TRACTOR_REACH;
    C3DOBJECT* target = nullptr;
    for (C3DMESH* station : g_Stations) {
        if (station && DistanceToShip(station) < best) {
            best = DistanceToShip(station);
            target = station;
        }
    }
    for (C3DMESH* pod : g_FuelPods) {
        if (pod && pod->IsVisible() && DistanceToShip(pod) < best) {
            best = DistanceToShip(pod);
            target = pod;
        }
    }
    return target;
}

// The intake's hysteresis for this step: true while fuel is to be taken in.
bool WantsFuel()
{
    if (g_Fuel < SIPHON_START_FUEL) {
        g_Siphoning = true;
    } else if (g_Fuel == FULL_FUEL) {
        g_Siphoning = false;
    }
    return g_Siphoning;
}

}  // namespace

void CGAME::SetupPods()
{
    g_Pods = 0;
    float x = FIRST_POD_X;
    for (C3DMESH* pod : g_FuelPods) {
        RAYHIT* hit = pod ? GroundBelow(x) : nullptr;
        if (!hit) {
            continue;
        }
        // A held pod stays on the beam where it is; it only gets new fuel.
        if (pod != g_TractorTarget) {
            StopBody(pod);
            pod->SetPosition(hit->position.x, hit->position.y + pod->radius, hit->position.z);
            pod->EnableGeom();
            pod->EnableBody();
            pod->Show();
        }
        if (PodData* data = DataOf(pod)) {
            data->fuelReserve = POD_FUEL;
        }
        g_Pods += 1;
        x += POD_SPACING;
    }
}

void CGAME::UpdatePods(float)
{
    for (C3DMESH* pod : g_FuelPods) {
        PodData* data = pod ? DataOf(pod) : nullptr;
        if (!data) {
            continue;
        }
        if (data->impactSound != NO_SOUND && !g_SoundManager->IsSoundPlaying(data->impactSound)) {
            data->impactSound = NO_SOUND;
        }
        if (pod->IsVisible()) {
            PinToPlane(pod, PLAY_PLANE_Z);
        }
    }
}

void CGAME::PodDestroyed(C3DOBJECT* pod)
{
    // Out of play first, so the blast below cannot set this pod off again.
    pod->Hide();
    pod->DisableBody();
    pod->DisableGeom();
    PlayPodSound(pod);
    if (pod == g_TractorTarget) {
        StopTractorBeam();
    }
    SpawnFlash(pod->position, 0.5f, 128, 2048, EFFECT_ORANGE, "tga/effects/flare4.tga");
    SpawnFlash(pod->position, 2, 256, 512, EFFECT_ORANGE, "tga/effects/new2.tga");
    Blast(pod, POD_BLAST_STRENGTH);
    g_Pods -= 1;
}

void CGAME::PlayPodSound(C3DOBJECT* pod) { g_SoundManager->StartSound("snd/sound240.wav", pod); }

void CGAME::StartTractorBeam()
{
    if (!g_Player) {
        return;
    }
    C3DOBJECT* target = NearestTractorCandidate();
    if (!target) {
        return;
    }
    // A rigid tether: the target keeps its distance and swings about the ship.
    g_TractorJoint = g_Physics->CreateBallJoint();
    g_Physics->AttachJoint(g_TractorJoint, g_Player->body, target->body);
    VECTOR anchor = g_Player->position;
    g_Physics->SetBallAnchor(g_TractorJoint, anchor.x, anchor.y, anchor.z);
    g_TractorTarget = target;
    g_TractorLine->Show();
    g_TractorSound = g_SoundManager->StartLoopedSound("snd/fliklite.wav");
}

void CGAME::StopTractorBeam()
{
    if (!g_TractorJoint) {
        return;
    }
    g_Physics->DestroyJoint(g_TractorJoint);
    g_TractorJoint = nullptr;
    g_TractorTarget = nullptr;
    g_TractorLine->Hide();
    g_SoundManager->StopSound(g_TractorSound);
    g_TractorSound = NO_SOUND;
}

void CGAME::UpdateTractorBeam(float dt)
{
    if (g_SiphonSound != NO_SOUND && !g_SoundManager->IsSoundPlaying(g_SiphonSound)) {
        g_SiphonSound = NO_SOUND;
    }
    if (!g_TractorLine || !g_TractorLine->IsVisible()) {
        g_Siphoning = false;
        return;
    }
    if (!g_Player || !g_TractorTarget) {
        return;
    }
    VECTOR ship = g_Player->position;
    VECTOR held = g_TractorTarget->position;
    float pulse = std::fabs(std::sin(10 * g_PlayTime)) * 4;
    g_TractorLine->SetLine(ship.x, ship.y, ship.z, held.x, held.y, held.z, pulse);

    if (!WantsFuel()) {
        return;
    }
    float* reserve = ReserveOf(g_TractorTarget);
    if (!reserve || *reserve <= 0) {
        return;
    }
    PlaySiphonSound();
    g_Renderer->DrawText(int16_t(g_Renderer->screenWidth - 124), 25, 0, 1, 0, 1, "FUEL LEFT %02ld",
                         long(*reserve + 0.5f));
    g_Fuel += dt;
    if (g_Fuel >= FULL_FUEL) {
        g_Fuel = FULL_FUEL;
    }
    *reserve -= dt;
}

void CGAME::PlaySiphonSound()
{
    if (g_SiphonSound == NO_SOUND) {
        g_SiphonSound = g_SoundManager->StartSound("snd/ashielda.wav");
    }
}
