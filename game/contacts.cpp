// SPDX-License-Identifier: GPL-3.0-or-later
// What happens when gameplay objects touch. The physics world hands over the
// two objects in either order, so every rule looks at both.
#include "app/timing.h"
#include "game/effects.h"
#include "game/game.h"
#include "game/state.h"
#include "game/world.h"
#include "scene/mesh.h"
#include "scene/sprite.h"

namespace {

constexpr float LANDING_SPEED = 50;
constexpr float SHIP_CRASH_SPEED = 250;
constexpr float STATION_CRASH_SPEED = 100;
constexpr float POD_CRASH_SPEED = 150;
constexpr float SILENT_SPEED = 30;

// Only objects with a geometry reach the hooks, and only 3D objects have one.
C3DOBJECT* As3D(CGAMEOBJECT* object) { return static_cast<C3DOBJECT*>(object); }

float LinearSpeed(C3DOBJECT* object)
{
    if (!object->body)
        return 0;
    const dReal* v = dBodyGetLinearVel(object->body);
    return Vec3Length({float(v[0]), float(v[1]), float(v[2])});
}

// The member of the pair that is `which`, and the other one.
bool Split(CGAMEOBJECT* a, CGAMEOBJECT* b, const CGAMEOBJECT* which, CGAMEOBJECT*& other)
{
    if (!which)
        return false;
    if (a == which)
        other = b;
    else if (b == which)
        other = a;
    else
        return false;
    return true;
}

// The member of the pair with the tag (the first when both have it), and the
// other one.
bool SplitByTag(CGAMEOBJECT* a, CGAMEOBJECT* b, const char* tag, CGAMEOBJECT*& tagged, CGAMEOBJECT*& other)
{
    if (a->TagIs(tag)) {
        tagged = a;
        other = b;
    } else if (b->TagIs(tag)) {
        tagged = b;
        other = a;
    } else {
        return false;
    }
    return true;
}

CGAMEOBJECT* ProjectileOwner(CGAMEOBJECT* projectile)
{
    auto* record = static_cast<ProjectileRecord*>(projectile->userData);
    return record ? record->owner : nullptr;
}

bool Involves(CGAMEOBJECT* a, CGAMEOBJECT* b, const CGAMEOBJECT* which) { return which && (a == which || b == which); }

// The first touching point of a visible bomb or carrier sets it off; it is
// hidden then, so the other points of the step do nothing.
void DetonateBombs(CGAME& game, CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    if (Involves(a, b, g_Bomb)) {
        if (g_Bomb->IsVisible())
            game.DetonateBomb();
    } else if (Involves(a, b, g_ClusterBomb) && g_ClusterBomb->IsVisible()) {
        game.BurstClusterBomb();
    }
}

void ProjectileHit(CGAME& game, C3DOBJECT* projectile, C3DOBJECT* other)
{
    if (other->TagIs("ENEMY")) {
        // Stations' shots pass harmlessly into other stations and wrecks.
        if (other->IsActive() && ProjectileOwner(projectile) == g_Player)
            game.StationDestroyed(other, projectile);
        game.PlayProjectileHitSound(projectile);
        game.RemoveProjectile(projectile);
    } else if (other->TagIs("POD")) {
        if (other->IsVisible())
            game.PodDestroyed(other);
        game.RemoveProjectile(projectile);
    } else if (other == g_Player) {
        if (other->IsActive())
            game.DestroyPlayer(projectile);
        game.PlayProjectileHitSound(projectile);
        game.RemoveProjectile(projectile);
    } else {
        game.RemoveProjectile(projectile);
        if (other == g_Terrain) {
            game.SpawnFlash(projectile->position, 1, 64, 64, EFFECT_ORANGE, "tga/effects/dotorang.tga");
            game.PlayProjectileGroundSound(projectile);
        }
    }
}

void TerrainTouch(CGAME& game, CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT* x;
    if (!Split(a, b, g_Terrain, x))
        return;
    x->flags |= OBJ_GROUNDED;
    if (x != g_Player)
        return;
    if (!g_Player->IsActive())
        game.ExplodeWreck();
    else if (g_Player->body && LinearSpeed(g_Player) > LANDING_SPEED)
        game.DestroyPlayer(nullptr);
}

// Without fuel any touch is fatal; the held object never is.
void ShipTouch(CGAME& game, CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT* x;
    if (!Split(a, b, g_Player, x) || x == g_TractorTarget)
        return;
    if (g_Fuel == 0)
        game.DestroyPlayer(nullptr);
    else if (g_Player->IsActive() && LinearSpeed(g_Player) > SHIP_CRASH_SPEED)
        game.DestroyPlayer(nullptr);
    if (g_ImpactSound == NO_SOUND)
        g_ImpactSound = game.PlayImpactSound(g_Player);
}

void StationTouch(CGAME& game, CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT *tagged, *other;
    if (!SplitByTag(a, b, "ENEMY", tagged, other) || tagged == g_TractorTarget)
        return;
    C3DOBJECT* station = As3D(tagged);
    if (station->IsActive() && LinearSpeed(station) > STATION_CRASH_SPEED)
        game.StationDestroyed(station, nullptr);
    auto* data = static_cast<StationData*>(station->userData);
    if (data && data->impactSound == NO_SOUND)
        data->impactSound = game.PlayImpactSound(station);
}

void PodTouch(CGAME& game, CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT *tagged, *other;
    if (!SplitByTag(a, b, "POD", tagged, other) || tagged == g_TractorTarget)
        return;
    C3DOBJECT* pod = As3D(tagged);
    if (pod->IsVisible() && pod->body && LinearSpeed(pod) > POD_CRASH_SPEED)
        game.PodDestroyed(pod);
    auto* data = static_cast<PodData*>(pod->userData);
    if (data && data->impactSound == NO_SOUND)
        data->impactSound = game.PlayImpactSound(pod);
}

}  // namespace

// A projectile never touches the object that fired it.
bool CGAME::CanCollide(CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT *projectile, *other;
    if (!SplitByTag(a, b, "PROJ", projectile, other))
        return true;
    return other != ProjectileOwner(projectile);
}

void CGAME::OnContact(CGAMEOBJECT* a, CGAMEOBJECT* b, VECTOR, VECTOR, float)
{
    DetonateBombs(*this, a, b);
    // No visibility test: a bomblet touching at several points explodes at each.
    if (a->TagIs("CLUSTER"))
        DetonateBomblet(As3D(a));
    else if (b->TagIs("CLUSTER"))
        DetonateBomblet(As3D(b));
    CGAMEOBJECT *projectile, *other;
    if (SplitByTag(a, b, "PROJ", projectile, other))
        ProjectileHit(*this, As3D(projectile), As3D(other));
}

void CGAME::OnCollide(CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    TerrainTouch(*this, a, b);
    ShipTouch(*this, a, b);
    StationTouch(*this, a, b);
    PodTouch(*this, a, b);
}

// A hidden object keeps the flag; respawning clears it for the ship.
void CGAME::OnSeparate(CGAMEOBJECT* a, CGAMEOBJECT* b)
{
    CGAMEOBJECT* x;
    if (Split(a, b, g_Terrain, x) && x->IsVisible())
        x->flags &= ~OBJ_GROUNDED;
}

// Gentle touches are silent.
SOUNDHANDLE CGAME::PlayImpactSound(C3DOBJECT* object)
{
    if (!object->body || LinearSpeed(object) <= SILENT_SPEED)
        return NO_SOUND;
    if (object->TagIs("POD"))
        return g_SoundManager->StartSound("snd/dudhit.wav", object);
    int r = CosmeticRandom(4);
    return g_SoundManager->StartSound(r == 0 || r == 2 ? "snd/gcrgrnd1.wav" : "snd/crgrnd.wav", object);
}
