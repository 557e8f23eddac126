// SPDX-License-Identifier: GPL-3.0-or-later
#include <functional>

#include "worldfixture.h"

namespace {

// The physics world hands the pair over in either order; every test runs in
// both.
class ContactTest : public ShipFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines after it read the global stations, pods
        // and projectiles.
        ShipFixture::SetUp();
        station = g_Stations[0];
        pod = g_FuelPods[0];
        // The pod has to be visible: the contact rules treat a hidden pod as already gone, and
        // several tests hide it later to check just that.
        pod->Show();
        shot = g_Projectiles[0];
        shot->object->Show();
    }

    bool Swapped() const { return GetParam(); }

    // Only the local pointers are swapped, so a test names its objects in one order and its checks
    // hold for both runs.
    void Collide(CGAMEOBJECT* a, CGAMEOBJECT* b)
    {
        if (Swapped())
            std::swap(a, b);
        game->OnCollide(a, b);
    }

    // The point, the upward vector and the depth stay the same in both orders; the vector is not
    // turned round when the pair is swapped.
    void Contact(CGAMEOBJECT* a, CGAMEOBJECT* b)
    {
        if (Swapped())
            std::swap(a, b);
        game->OnContact(a, b, {}, {0, 1, 0}, 0.1f);
    }

    bool CanCollide(CGAMEOBJECT* a, CGAMEOBJECT* b)
    {
        return Swapped() ? game->CanCollide(b, a) : game->CanCollide(a, b);
    }

    void Separate(CGAMEOBJECT* a, CGAMEOBJECT* b)
    {
        if (Swapped())
            std::swap(a, b);
        game->OnSeparate(a, b);
    }

    // The whole velocity is replaced by a straight fall, so the length of the velocity and its
    // downward part are both exactly the given speed and sideways motion plays no part in the
    // limits tested below.
    static void SetSpeed(C3DOBJECT* object, float speed) { SetVelocity(object, {0, -speed, 0}); }

    // The cast holds only for objects whose userData is a StationData; a pod must go through
    // PodSound instead.
    static SOUNDHANDLE StationSound(C3DOBJECT* s) { return static_cast<StationData*>(s->userData)->impactSound; }
    static SOUNDHANDLE PodSound(C3DOBJECT* p) { return static_cast<PodData*>(p->userData)->impactSound; }

    C3DMESH* station = nullptr;
    C3DMESH* pod = nullptr;
    ProjectileRecord* shot = nullptr;
};

// Each test runs twice, with the suffix AB for the order as written and BA for the swapped one, so
// a failure's name tells which order broke.
INSTANTIATE_TEST_SUITE_P(Order, ContactTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("BA") : std::string("AB"); });

// The same two pairs are asked about under both owners. The answer flips with the owner alone, and
// the last line shows that a pair without a shot is let through.
TEST_P(ContactTest, ShotsNeverTouchTheirShooter)
{
    shot->owner = g_Player;
    EXPECT_FALSE(CanCollide(shot->object, g_Player));
    EXPECT_TRUE(CanCollide(shot->object, station));
    shot->owner = station;
    EXPECT_TRUE(CanCollide(shot->object, g_Player));
    EXPECT_FALSE(CanCollide(shot->object, station));
    EXPECT_TRUE(CanCollide(g_Player, station));
}

// Owner and target are functions so that they run just before their own contact. A target function
// may also change the object first, such as hiding the pod, and that must not happen while the
// table is being built.
struct SHOTCASE {
    const char* name;
    std::function<CGAMEOBJECT*()> owner;
    std::function<CGAMEOBJECT*()> target;  // set up and returned
    std::vector<std::string> calls;
};

TEST_P(ContactTest, WhatAShotDoesToWhatItHits)
{
    // The call lists are compared whole, so the order counts and an extra call fails the case. A
    // shot on the ground, for example, must be removed before its flash is spawned.
    const std::vector<SHOTCASE> cases = {
        {"player's shot on a station", [] { return g_Player; }, [this] { return station; },
         {"StationDestroyed", "PlayProjectileHitSound", "RemoveProjectile"}},
        {"station's shot on another station", [this] { return g_Stations[1]; }, [this] { return station; },
         {"PlayProjectileHitSound", "RemoveProjectile"}},
        {"player's shot on a wreck", [] { return g_Player; },
         [this] {
             // Without OBJ_ACTIVE the station is a wreck: the hit is still heard and uses up the
             // shot, but StationDestroyed must not come a second time.
             station->flags &= ~OBJ_ACTIVE;
             return station;
         },
         {"PlayProjectileHitSound", "RemoveProjectile"}},
        {"any shot on a pod", [this] { return station; }, [this] { return pod; }, {"PodDestroyed", "RemoveProjectile"}},
        {"shot on a pod already gone", [] { return g_Player; },
         [this] {
             // A hidden pod uses up the shot but is not destroyed again.
             pod->Hide();
             return pod;
         },
         {"RemoveProjectile"}},
        {"station's shot on the ship", [this] { return station; }, [] { return g_Player; },
         {"DestroyPlayer", "SpawnDebris", "PlayProjectileHitSound", "RemoveProjectile"}},
        {"shot on the wreck", [this] { return station; },
         [] {
             g_Player->flags &= ~OBJ_ACTIVE;
             return g_Player;
         },
         {"PlayProjectileHitSound", "RemoveProjectile"}},
        {"shot on the ground", [] { return g_Player; }, [] { return g_Terrain; },
         {"RemoveProjectile", "SpawnFlash", "PlayProjectileGroundSound"}},
        {"shot on anything else", [] { return g_Player; }, [] { return g_StaticBeam; }, {"RemoveProjectile"}},
    };
    for (const SHOTCASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases leave the station or the ship inactive, or the pod hidden. Each case
        // therefore starts from a restored field and empty records, before its target function
        // makes its own change.
        station->flags |= OBJ_ACTIVE;
        pod->Show();
        g_Player->flags |= OBJ_ACTIVE;
        game->calls.clear();
        game->destroyedStations.clear();
        game->removedProjectiles.clear();
        shot->owner = c.owner();
        Contact(shot->object, c.target());
        EXPECT_EQ(game->calls, c.calls);
        // Whatever was hit, the shot is removed exactly once.
        EXPECT_EQ(game->removedProjectiles, std::vector<CGAMEOBJECT*>{shot->object});
        // This loop also passes when nothing was destroyed; the call list above decides whether a
        // station should have been.
        for (CGAMEOBJECT* destroyed : game->destroyedStations)
            EXPECT_EQ(destroyed, station);
    }
}

TEST_P(ContactTest, ShotOnTheGroundLeavesAnOrangeFlash)
{
    // The shot sits 3 above the ground at a known x, so the check on the flash's x shows that it
    // appears where the shot was.
    shot->object->SetPosition(-4000, GROUND_Y + 3, PLAY_PLANE_Z);
    Contact(shot->object, g_Terrain);
    ASSERT_EQ(game->spawns.size(), 1u);
    const SPAWN& flash = game->spawns[0];
    EXPECT_EQ(flash.position.x, -4000);
    EXPECT_EQ(flash.life, 1);
    // With a growth of 64 a second over a life of 1 second, the flash goes from 64 to 128 before
    // it ends.
    EXPECT_EQ(flash.size, 64);
    EXPECT_EQ(flash.growth, 64);
    EXPECT_EQ(flash.colour.g, 0.5f);
    EXPECT_EQ(flash.texture, "tga/effects/dotorang.tga");
}

// Only the first touching point of a flying bomb or carrier counts; every
// point of a bomblet does.
TEST_P(ContactTest, BombsGoOffOnTouch)
{
    // Nothing has shown the bomb yet, so this contact must not set it off. The same touch after
    // Show() must.
    Contact(g_Bomb, station);
    EXPECT_EQ(game->Count("DetonateBomb"), 0);
    g_Bomb->Show();
    Contact(g_Bomb, station);
    EXPECT_EQ(game->Count("DetonateBomb"), 1);
    Contact(g_ClusterBomb, g_Terrain);
    EXPECT_EQ(game->Count("BurstClusterBomb"), 0);
    g_ClusterBomb->Show();
    Contact(g_ClusterBomb, g_Terrain);
    EXPECT_EQ(game->Count("BurstClusterBomb"), 1);
    // The bomblet is not shown first and is touched twice, and both contacts count, unlike those
    // of the bomb and the carrier.
    Contact(g_Bomblets[2], pod);
    Contact(g_Bomblets[2], pod);
    EXPECT_EQ(game->Count("DetonateBomblet"), 2);
}

TEST_P(ContactTest, TouchingDownAtFiftySurvivesFasterCrashes)
{
    // The limit is inclusive: 50 is a landing that sets OBJ_GROUNDED, while 50.1 destroys the ship
    // even though it is already grounded.
    SetSpeed(g_Player, 50);
    Collide(g_Terrain, g_Player);
    EXPECT_TRUE(g_Player->flags & OBJ_GROUNDED);
    EXPECT_TRUE(g_Player->IsActive());
    SetSpeed(g_Player, 50.1f);
    Collide(g_Terrain, g_Player);
    EXPECT_FALSE(g_Player->IsActive());
    EXPECT_EQ(game->Count("DestroyPlayer"), 1);
}

TEST_P(ContactTest, WreckExplodesOnTouchingTheGroundEvenWhenFast)
{
    // Destroying the ship first makes it a wreck, so the touch at 500, ten times the landing
    // limit, takes the wreck's path and hides the ship.
    game->DestroyPlayer(nullptr);
    SetSpeed(g_Player, 500);
    Collide(g_Player, g_Terrain);
    EXPECT_EQ(game->Count("ExplodeWreck"), 1);
    EXPECT_FALSE(g_Player->IsVisible());
}

TEST_P(ContactTest, ShipBrushingAStationCrashesOnlyAbove250)
{
    // 200 is four times what the ship survives on the ground, so this shows that stations have a
    // limit of their own.
    SetSpeed(g_Player, 200);
    Collide(g_Player, station);
    EXPECT_TRUE(g_Player->IsActive());
    EXPECT_EQ(game->Count("PlayImpactSound"), 2);  // the ship's and the station's
    SetSpeed(g_Player, 251);
    Collide(g_Player, station);
    EXPECT_FALSE(g_Player->IsActive());
    // The ship's speed does not count against the station, which survives the crash.
    EXPECT_TRUE(game->destroyedStations.empty());
}

TEST_P(ContactTest, StationBreaksOnlyAtItsOwnSpeedAbove100)
{
    // At exactly 100 the station lands and is grounded; at 101 it breaks.
    SetSpeed(station, 100);
    Collide(station, g_Terrain);
    EXPECT_TRUE(game->destroyedStations.empty());
    EXPECT_TRUE(station->flags & OBJ_GROUNDED);
    SetSpeed(station, 101);
    Collide(station, g_Terrain);
    EXPECT_EQ(game->destroyedStations, std::vector<CGAMEOBJECT*>{station});
    // The third touch sets no new speed, so the cleared flag is what keeps a wreck from being
    // destroyed twice.
    station->flags &= ~OBJ_ACTIVE;
    Collide(station, g_Terrain);
    EXPECT_EQ(game->destroyedStations.size(), 1u);
}

TEST_P(ContactTest, PodBreaksAbove150WhileInPlay)
{
    SetSpeed(pod, 150);
    Collide(pod, g_Terrain);
    EXPECT_TRUE(game->destroyedPods.empty());
    SetSpeed(pod, 151);
    Collide(pod, g_Terrain);
    EXPECT_EQ(game->destroyedPods, std::vector<CGAMEOBJECT*>{pod});
    // Hiding the pod takes it out of play, so a further touch adds no second entry.
    pod->Hide();
    Collide(pod, g_Terrain);
    EXPECT_EQ(game->destroyedPods.size(), 1u);
}

TEST_P(ContactTest, WithoutFuelTheGentlestTouchIsFatal)
{
    // An empty tank overrides the landing limit: speed 1 kills, where 50 is survived with fuel.
    g_Fuel = 0;
    SetSpeed(g_Player, 1);
    Collide(g_Terrain, g_Player);
    EXPECT_FALSE(g_Player->IsActive());
}

// The held object never crashes the ship, even without fuel, and makes no sound.
TEST_P(ContactTest, TowedPodNeverCrashesTheShip)
{
    // Being the tractor's target is what protects both objects. The pod's 500 is well over its
    // limit of 150, and both speeds are over the 30 from which touches are heard.
    g_TractorTarget = pod;
    g_Fuel = 0;
    SetSpeed(g_Player, 300);
    SetSpeed(pod, 500);
    Collide(g_Player, pod);
    EXPECT_TRUE(g_Player->IsActive());
    EXPECT_TRUE(game->destroyedPods.empty());
    EXPECT_EQ(game->Count("PlayImpactSound"), 0);
    EXPECT_EQ(g_ImpactSound, NO_SOUND);
    EXPECT_EQ(PodSound(pod), NO_SOUND);
}

TEST_P(ContactTest, TouchesAt30OrLessAreSilent)
{
    for (C3DOBJECT* object : {static_cast<C3DOBJECT*>(g_Player), static_cast<C3DOBJECT*>(station),
                              static_cast<C3DOBJECT*>(pod)}) {
        SCOPED_TRACE(object->GetTag());
        // The silent speed is tried first, because a touch at 31 leaves the object holding a
        // sound.
        SetSpeed(object, 30);
        EXPECT_EQ(game->PlayImpactSound(object), NO_SOUND);
        SetSpeed(object, 31);
        EXPECT_NE(game->PlayImpactSound(object), NO_SOUND);
    }
}

// One impact sound per object at a time: a held handle is not replaced.
TEST_P(ContactTest, ImpactSoundsAreKeptPerObject)
{
    // 40 is loud enough to be heard, being over 30, yet below the speeds that break the ship or
    // the station, so both survive to touch again.
    SetSpeed(g_Player, 40);
    SetSpeed(station, 40);
    Collide(g_Player, station);
    SOUNDHANDLE ship = g_ImpactSound;
    SOUNDHANDLE stationSound = StationSound(station);
    EXPECT_NE(ship, NO_SOUND);
    EXPECT_NE(stationSound, NO_SOUND);
    EXPECT_NE(ship, stationSound);
    Collide(g_Player, station);
    EXPECT_EQ(g_ImpactSound, ship);
    EXPECT_EQ(StationSound(station), stationSound);
}

TEST_P(ContactTest, LeavingTheGroundClearsTheFlagOfVisibleObjectsOnly)
{
    Collide(g_Terrain, g_Player);
    Collide(g_Terrain, pod);
    // Both objects were grounded by the touches above. The pod is hidden before it separates, so
    // it keeps its flag while the visible ship loses its own.
    pod->Hide();
    Separate(g_Terrain, g_Player);
    Separate(pod, g_Terrain);
    EXPECT_FALSE(g_Player->flags & OBJ_GROUNDED);
    EXPECT_TRUE(pod->flags & OBJ_GROUNDED);
}

}  // namespace
