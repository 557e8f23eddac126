// SPDX-License-Identifier: GPL-3.0-or-later
// Enemy stations.
#include "game/stations.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/application.h"
#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/state.h"
#include "game/world.h"
#include "physics/physicsworld.h"
#include "scene/mesh.h"

namespace {

constexpr float GROUND_PROBE_Y = -10000.0f;
constexpr float STATION_FUEL = 5.0f;
constexpr float GUN_RANGE = 750.0f;
constexpr float SHOT_SPEED = 250.0f;
// Tilted further than about 78 degrees while on the ground: toppled.
constexpr float TOPPLED_UP_Y = 0.2f;
constexpr float WRECK_PUFF_INTERVAL = 0.25f;
constexpr float THROW_FORCE = 2000000.0f;
// Where the draws find no free spot, the field is walked from its left end
// in strides of at least a twentieth of its width, so a wave that falls back
// is spread over the field rather than piled on one spot.
constexpr float FIELD_LEFT_X = -15000.0f;
constexpr float FALLBACK_STRIDE = 1000.0f;

StationData* DataOf(C3DOBJECT* station) { return static_cast<StationData*>(station->userData); }

// One draw: up to 9 s at level 1, shorter at higher levels, never under 0.2 s.
float NextFireInterval() { return std::max(0.2f, float(Random(10)) / float(g_Level)); }

bool Overlaps(VECTOR spot, float radius, const C3DOBJECT* other)
{
    return Vec3Length(spot - other->position) < other->radius + radius;
}

// Clear of every living station (the one being placed included) and every pod
// in play.
bool SpotIsFree(VECTOR spot, const C3DOBJECT* object)
{
    for (C3DMESH* station : g_Stations) {
        if (station && station->IsActive() && Overlaps(spot, object->radius, station)) {
            return false;
        }
    }
    for (C3DMESH* pod : g_FuelPods) {
        if (pod && pod->IsVisible() && Overlaps(spot, object->radius, pod)) {
            return false;
        }
    }
    return true;
}

// On the ground below x, or in the play plane at the probe's height where
// there is no ground.
VECTOR SpotAt(float x, const C3DOBJECT* object)
{
    RAYHIT* hit = GroundBelow(x);
    if (!hit) {
        return {x, GROUND_PROBE_Y, PLAY_PLANE_Z};
    }
    return {hit->position.x, hit->position.y + object->radius, hit->position.z};
}

// The first free spot walking right from the field's left end; the last one
// tried when none is free.
VECTOR WalkedSpot(const C3DOBJECT* object)
{
    float stride = std::max(FALLBACK_STRIDE, 2 * object->radius);
    VECTOR spot{};
    for (int step = 0; step < FREE_SPOT_DRAWS; ++step) {
        spot = SpotAt(FIELD_LEFT_X + stride * float(step), object);
        if (SpotIsFree(spot, object)) {
            return spot;
        }
    }
    return spot;
}

VECTOR UpVector(const C3DOBJECT* object)
{
    return Vec3TransformNormal({0, 1, 0}, MatrixRotationQuaternion(object->rotation));
}

// A wreck burns for the rest of the wave: flames and smoke every 0.25 s.
void BurnWreck(CGAME& game, C3DOBJECT* station, StationData& data, float dt)
{
    data.smokeTimer -= dt;
    if (data.smokeTimer > 0) {
        return;
    }
    float flameX = float(Random(20) - 10);
    float flameY = float(Random(30) + 40);
    game.SpawnParticle(station->position, {flameX, flameY, 0}, {}, {}, 2, 128, 16, EFFECT_WHITE,
                       "tga/effects/candle.tga");
    float smokeX = float(Random(30) - 15);
    float smokeY = float(Random(20) + 20);
    game.SpawnParticle(station->position, {smokeX, smokeY, 0}, {}, {}, 4, 96, 0, EFFECT_WHITE,
                       "tga/effects/shadow1.tga");
    data.smokeTimer = WRECK_PUFF_INTERVAL;
}

}  // namespace

RAYHIT* GroundBelow(float x)
{
    if (!g_Terrain || !g_Terrain->geom) {
        return nullptr;
    }
    return RayCast(g_Terrain->geom, x, GROUND_PROBE_Y, PLAY_PLANE_Z, 0, -1, 0, std::numeric_limits<float>::max());
}

VECTOR CGAME::FindFreeSpot(C3DOBJECT* object)
{
    for (int draw = 0; draw < FREE_SPOT_DRAWS; ++draw) {
        RAYHIT* hit = GroundBelow(float(Random(20000) - 15000));
        if (!hit) {
            continue;
        }
        VECTOR spot{hit->position.x, hit->position.y + object->radius, hit->position.z};
        if (SpotIsFree(spot, object)) {
            return spot;
        }
    }
    return WalkedSpot(object);
}

void CGAME::SetupStations()
{
    g_StationsLeft = 0;
    for (C3DMESH* station : g_Stations) {
        if (!station) {
            continue;
        }
        if (station == g_TractorTarget) {
            StopTractorBeam();
        }
        StopBody(station);
        station->SetPositionVector(FindFreeSpot(station));
        station->SetRotation(0, 0, 0);
        station->EnableGeom();
        // A body asleep from the last wave would hang where it was put.
        station->EnableBody();
        station->Show();
        station->flags |= OBJ_ACTIVE;
        if (StationData* data = DataOf(station)) {
            data->fireTimer = NextFireInterval();
            data->fuelReserve = STATION_FUEL;
        }
        g_StationsLeft += 1;
    }
}

void CGAME::UpdateStations(float dt)
{
    for (C3DMESH* station : g_Stations) {
        StationData* data = station ? DataOf(station) : nullptr;
        if (!data) {
            continue;
        }
        if (data->impactSound != NO_SOUND && !g_SoundManager->IsSoundPlaying(data->impactSound)) {
            data->impactSound = NO_SOUND;
        }
        if (!station->IsActive()) {
            BurnWreck(*this, station, *data, dt);
            continue;
        }
        if ((station->flags & OBJ_GROUNDED) && UpVector(station).y < TOPPLED_UP_Y) {
            StationDestroyed(station, nullptr);
        }
        PinToPlane(station, PLAY_PLANE_Z);
        UpdateStationGun(station, dt);
    }
}

void CGAME::UpdateStationGun(C3DOBJECT* station, float dt)
{
    StationData* data = DataOf(station);
    if (!data || !g_Player || !g_Player->IsActive()) {
        return;
    }
    VECTOR toShip = g_Player->position - station->position;
    if (Vec3Length(toShip) >= GUN_RANGE) {
        return;
    }
    data->fireTimer -= dt;
    if (data->fireTimer > 0) {
        return;
    }
    // A slowly wandering aim error that always errs upward.
    VECTOR aim = Vec3Normalize(toShip);
    aim.x += std::sin(g_PlayTime) / 6;
    aim.y += std::fabs(std::cos(g_PlayTime) / 6);
    float speed = SHOT_SPEED * std::max(float(g_Level) / 4, 1.0f);
    FireProjectile(station, aim, speed);
    data->fireTimer = NextFireInterval();
    PlayStationFireSound(station);
}

void CGAME::PlayStationFireSound(C3DOBJECT* station) { g_SoundManager->StartSound("snd/sound49.wav", station); }

void CGAME::StationDestroyed(C3DOBJECT* station, C3DOBJECT* cause)
{
    // Thrown upward and away from the cause; woken first, as a blast's push is.
    if (station->body) {
        VECTOR away = cause ? Vec3Normalize(station->position - cause->position) : VECTOR{0, 1, 0};
        station->EnableBody();
        dBodyAddForce(station->body, THROW_FORCE * away.x, THROW_FORCE, THROW_FORCE * away.z);
    }
    SpawnFlash(station->position, 0.5f, 128, 256, EFFECT_ORANGE, "tga/effects/flare4.tga");
    SpawnFlash(station->position, 1, 128, 256, EFFECT_ORANGE, "tga/effects/new2.tga");
    ScoreStation();
    station->flags &= ~OBJ_ACTIVE;
    CountStationDestroyed();
    PlayStationExplosionSound(station);
}

void CGAME::PlayStationExplosionSound(C3DOBJECT* station)
{
    static const char* const sounds[] = {"snd/explo1s.wav", "snd/explo2s.wav", "snd/explo3s.wav",
                                         "snd/explo4s.wav", "snd/explo5s.wav", "snd/explo6s.wav"};
    g_SoundManager->StartSound(sounds[std::min(CosmeticRandom(6), 5)], station);
}
