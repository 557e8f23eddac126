// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/worldstate.h"

#include <cstring>

#include "game/effects.h"
#include "game/ship.h"
#include "game/state.h"
#include "game/weapons.h"
#include "game/world.h"
#include "render/renderer.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

namespace {

// Reports the state of the running game as a stream of numbers, passed one at a time to a
// WORLDFIELDS visitor. VisitWorld fixes the order: game counters and camera, then the scene's
// objects, then the records of projectiles, stations, pods and particles. WorldHash is such a
// visit with a HASHER, which folds the values into one number as they arrive. Since the order of
// the calls shapes that number, moving, adding or dropping a field changes the hash of an
// unchanged world.
void VisitCounters(WORLDFIELDS& f)
{
    f.Field("score", -1, g_Score);
    f.Field("ships", -1, g_Ships);
    f.Field("nextShipScore", -1, g_NextShipScore);
    f.Field("fuel", -1, g_Fuel);
    f.Field("bombs", -1, g_Bombs);
    f.Field("clusterBombs", -1, g_ClusterBombs);
    f.Field("weapon", -1, g_Weapon);
    f.Field("stationsLeft", -1, g_StationsLeft);
    f.Field("pods", -1, g_Pods);
    f.Field("stationValue", -1, g_StationValue);
    f.Field("level", -1, g_Level);
    f.Field("gameOver", -1, g_GameOver);
    f.Field("levelComplete", -1, g_LevelComplete);
    f.Field("levelCompleteTime", -1, g_LevelCompleteTime);
    f.Field("playTime", -1, g_PlayTime);
    f.Field("projectileCursor", -1, g_ProjectileCursor);
    f.Field("bombletsPending", -1, g_BombletsPending);
    f.Field("respawnTimer", -1, g_RespawnTimer);
    f.Field("wreckSmokeTimer", -1, g_WreckSmokeTimer);
    f.Field("wheelAccumulator", -1, g_WheelAccumulator);
    // Without a renderer the camera still takes up its three fields, so the sequence keeps its
    // length.
    VECTOR eye = g_Renderer ? g_Renderer->cameraPosition : VECTOR{};
    f.Field("camera.x", -1, eye.x);
    f.Field("camera.y", -1, eye.y);
    f.Field("camera.z", -1, eye.z);
}

void VisitVector(WORLDFIELDS& f, const char* x, const char* y, const char* z, int index, const dReal* v)
{
    f.Field(x, index, v[0]);
    f.Field(y, index, v[1]);
    f.Field(z, index, v[2]);
}

// Every object in creation order; the drawn world matrix is left out, as
// it is refreshed only when a frame is drawn.
void VisitObjects(WORLDFIELDS& f)
{
    int index = 0;
    for (CGAMEOBJECT* object : g_Objects) {
        auto* o = dynamic_cast<C3DOBJECT*>(object);
        // Counted before the type test, so an object that is not a C3DOBJECT still uses up a
        // number: if the second object is the first C3DOBJECT, it is reported as 2.
        ++index;
        if (!o)
            continue;
        f.Field("flags", index, o->flags);
        f.Field("position.x", index, o->position.x);
        f.Field("position.y", index, o->position.y);
        f.Field("position.z", index, o->position.z);
        f.Field("rotation.x", index, o->rotation.x);
        f.Field("rotation.y", index, o->rotation.y);
        f.Field("rotation.z", index, o->rotation.z);
        f.Field("rotation.w", index, o->rotation.w);
        f.Field("scale.x", index, o->scale.x);
        // Only the number of contacts counts, not which objects they are.
        f.Field("touching", index, double(o->touching.size()));
        if (!o->body)
            continue;
        f.Field("body.enabled", index, dBodyIsEnabled(o->body));
        VisitVector(f, "velocity.x", "velocity.y", "velocity.z", index, dBodyGetLinearVel(o->body));
        VisitVector(f, "spin.x", "spin.y", "spin.z", index, dBodyGetAngularVel(o->body));
    }
}

void VisitRecords(WORLDFIELDS& f)
{
    for (int i = 0; i < PROJECTILE_COUNT; ++i)
        if (g_Projectiles[i])
            f.Field("projectile.life", i, g_Projectiles[i]->life);
    // An empty slot gives no fields at all rather than zeros. The cast is unchecked, so the
    // userData of an object in g_Stations must point to a StationData.
    for (int i = 0; i < STATION_COUNT; ++i)
        if (auto* data = g_Stations[i] ? static_cast<StationData*>(g_Stations[i]->userData) : nullptr) {
            f.Field("station.fireTimer", i, data->fireTimer);
            f.Field("station.fuel", i, data->fuelReserve);
            f.Field("station.smokeTimer", i, data->smokeTimer);
        }
    for (int i = 0; i < POD_COUNT; ++i)
        if (auto* data = g_FuelPods[i] ? static_cast<PodData*>(g_FuelPods[i]->userData) : nullptr)
            f.Field("pod.fuel", i, data->fuelReserve);
    for (int i = 0; i < PARTICLE_COUNT; ++i)
        if (g_Particles[i])
            f.Field("particle.life", i, g_Particles[i]->life);
}

// Name and index are ignored: the hash rests on the values and their order alone.
class HASHER : public WORLDFIELDS {
public:
    void Field(const char*, int, double value) override
    {
        // The exact bit pattern is hashed, so 0.0 and -0.0 differ although they compare equal.
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        // Shifting takes the low byte first whatever the machine's byte order. For 1.0, bits
        // 0x3FF0000000000000, that is six zero bytes, then F0, then 3F.
        for (int b = 0; b < 8; ++b) {
            hash ^= (bits >> (8 * b)) & 0xFF;
            hash *= 0x100000001b3ULL;
        }
    }
    uint64_t hash = 0xcbf29ce484222325ULL;
};

} // namespace

void VisitWorld(WORLDFIELDS& fields)
{
    VisitCounters(fields);
    VisitObjects(fields);
    VisitRecords(fields);
}

uint64_t WorldHash()
{
    // A new hasher for each call, so nothing carries over from an earlier hash.
    HASHER hasher;
    VisitWorld(hasher);
    return hasher.hash;
}
