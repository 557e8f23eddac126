// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstring>

#include "app/entry.h"
#include "game/effects.h"
#include "game/highscores.h"
#include "render/text.h"
#include "scene/sprite2d.h"
#include "sound/soundmanager.h"
#include "worldfixture.h"

namespace {

using WorldTest = WorldFixture<CGAME>;

// The library returns an unsigned long, which is 64 bits wide on some platforms. Cutting it to 32
// bits lets a full mask compare equal to 0xFFFFFFFF everywhere.
uint32_t Category(C3DOBJECT* object) { return uint32_t(dGeomGetCategoryBits(object->geom)); }
uint32_t Collides(C3DOBJECT* object) { return uint32_t(dGeomGetCollideBits(object->geom)); }

// Out of play means hidden, out of the collision pass and out of the simulation, all three. Needs
// an object with a body, so it cannot be asked about the terrain, which has none.
bool Parked(C3DOBJECT* object)
{
    return !object->IsVisible() && !dGeomIsEnabled(object->geom) && !dBodyIsEnabled(object->body);
}

TEST_F(WorldTest, AttractScreenStartsWithoutAShipOrRadar)
{
    EXPECT_TRUE(g_Player->TagIs("PLAYER"));
    EXPECT_TRUE(Parked(g_Player));
    EXPECT_FALSE(g_Player->IsActive());
    // Parked where the first ship of a game would come: 750 above the ground.
    VECTOR p = g_Player->position;
    // The ray starts at height -10000 and runs straight down, so it finds the ground only because
    // the terrain lies lower than that.
    RAYHIT* ground = RayCast(g_Terrain->geom, p.x, -10000, p.z, 0, -1, 0, 1e30f);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(p.x, -5000);
    EXPECT_NEAR(p.y, ground->position.y + 750, 1e-2);
    EXPECT_EQ(p.z, PLAY_PLANE_Z);
    EXPECT_FALSE(g_PlayerShadow->IsVisible());
    EXPECT_FALSE(g_TractorLine->IsVisible());
    EXPECT_FALSE(g_StaticBeam->IsVisible());
    // Only the corner logo is on screen.
    ASSERT_EQ(g_2DDrawList.size(), 1u);
    // The size check before this must stay a fatal one, because taking the front of an empty list
    // is undefined.
    auto* logo = static_cast<C2DSPRITE*>(g_2DDrawList.front());
    EXPECT_EQ(logo->screenPos.x, 1024 - 96);
    EXPECT_EQ(logo->screenPos.y, 768 - 8);
    for (C2DSPRITE* blip : g_RadarStations)
        EXPECT_FALSE(blip->IsVisible());
}

TEST_F(WorldTest, LogoFollowsTheRightEdgeOfAnyPictureClearOfTheVersion)
{
    auto* logo = static_cast<C2DSPRITE*>(g_2DDrawList.front());
    // At a height of 768 these widths are pictures of 5:4, 4:3, 16:9, about 21:9 and 32:9.
    for (int32_t width : {960, 1024, 1365, 1820, 2731}) {
        SCOPED_TRACE(width);
        g_Renderer->screenWidth = width;
        // Empties the queue so that the search below sees only what this update writes, not the
        // version text placed for the previous width.
        g_TextCount = 0;
        game->Update(STEP_SECONDS);
        const SCREENTEXT* version = nullptr;
        for (int i = 0; i < g_TextCount; ++i)
            if (std::strcmp(g_TextQueue[i].text, "V1.00") == 0)
                version = &g_TextQueue[i];
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(logo->screenPos.x, width - 96);
        // The position is the middle of the logo across, so half its width is added to get its
        // right edge.
        EXPECT_LE(logo->screenPos.x + logo->size.x / 2, version->x) << "the logo runs under the version";
    }
    // The renderer and the text queue are globals, so the width is put back and the queue emptied
    // before the test ends.
    g_Renderer->screenWidth = 1024;
    g_TextCount = 0;
}

TEST_F(WorldTest, CountersStartAsTheAttractScreenShowsThem)
{
    EXPECT_EQ(g_Fuel, 100);
    EXPECT_EQ(g_Ships, 5);
    EXPECT_EQ(g_Bombs, 5);
    EXPECT_EQ(g_ClusterBombs, 5);
    EXPECT_EQ(g_NextShipScore, 50000);
    EXPECT_EQ(g_StationValue, 100);
    EXPECT_EQ(g_Level, 1);
    EXPECT_EQ(g_TitleScroll, 768 + 120);
    EXPECT_EQ(g_TractorTarget, nullptr);
    EXPECT_EQ(g_TractorJoint, nullptr);
}

// The categories decide which pairs can ever touch: the ship never meets its
// own bombs, shots never meet each other or the bombs.
TEST_F(WorldTest, EachKindOfObjectCarriesItsTagAndCollisionBits)
{
    struct ROW {
        C3DOBJECT* object;
        const char* tag;
        uint32_t category, collides;
    };
    ASSERT_NE(g_Terrain->geom, nullptr);
    EXPECT_EQ(g_Terrain->body, nullptr);
    EXPECT_TRUE(g_Terrain->TagIs("TERRAIN"));
    // The terrain has bit 0x4 for itself and accepts everything except that bit.
    EXPECT_EQ(Category(g_Terrain), 0x4u);
    EXPECT_EQ(Collides(g_Terrain), 0xFFFFFFFBu);
    // A pair is tested if either side's category is in the other's mask. 0xFFFFFFC5 leaves out
    // 0x2, 0x8, 0x10 and 0x20, so ship and bomb refuse each other both ways. A shot's mask ends in
    // C7 and keeps 0x2, which is enough for shots to meet the ship although the ship's own mask
    // leaves them out.
    std::vector<ROW> rows = {{g_Player, "PLAYER", 0x2, 0xFFFFFFC5},
                             {g_Bomb, "BOMB", 0x10, 0xFFFFFFC5},
                             {g_ClusterBomb, "CBOMB", 0x20, 0xFFFFFFC5}};
    for (C3DSPRITE* bomblet : g_Bomblets)
        rows.push_back({bomblet, "CLUSTER", 0x20, 0xFFFFFFC5});
    for (ProjectileRecord* record : g_Projectiles)
        rows.push_back({record->object, "PROJ", 0x8, 0xFFFFFFC7});
    // With the full set of bits on both sides, stations and pods can meet each of the other kinds
    // and one another.
    for (C3DMESH* station : g_Stations)
        rows.push_back({station, "ENEMY", 0xFFFFFFFF, 0xFFFFFFFF});
    for (C3DMESH* pod : g_FuelPods)
        rows.push_back({pod, "POD", 0xFFFFFFFF, 0xFFFFFFFF});
    for (const ROW& row : rows) {
        SCOPED_TRACE(row.tag);
        EXPECT_TRUE(row.object->TagIs(row.tag));
        ASSERT_NE(row.object->geom, nullptr);
        ASSERT_NE(row.object->body, nullptr);
        EXPECT_EQ(Category(row.object), row.category);
        EXPECT_EQ(Collides(row.object), row.collides);
    }
}

// The attract screen shows a whole wave standing on the ground.
TEST_F(WorldTest, FirstWaveStandsOnTheGround)
{
    EXPECT_EQ(g_Pods, POD_COUNT);
    EXPECT_EQ(g_StationsLeft, STATION_COUNT);
    std::vector<C3DMESH*> wave(std::begin(g_Stations), std::end(g_Stations));
    wave.insert(wave.end(), std::begin(g_FuelPods), std::end(g_FuelPods));
    for (C3DMESH* object : wave) {
        SCOPED_TRACE(object->GetTag());
        EXPECT_TRUE(object->IsVisible());
        EXPECT_EQ(object->position.z, PLAY_PLANE_Z);
        VECTOR p = object->position;
        RAYHIT* ground = RayCast(g_Terrain->geom, p.x, -10000, p.z, 0, -1, 0, 1e30f);
        ASSERT_NE(ground, nullptr);
        EXPECT_GT(p.y, ground->position.y);
        // The centre has to be above the ground, but by less than the object's full width, so one
        // left hanging in the air fails.
        EXPECT_LT(p.y, ground->position.y + 2 * object->radius);
    }
}

TEST_F(WorldTest, ShotsAndBombsWaitParkedWithTheirRecords)
{
    for (ProjectileRecord* record : g_Projectiles) {
        EXPECT_TRUE(Parked(record->object));
        // The object points back to its record, so code that is handed only the object can reach
        // the shot's life and owner.
        EXPECT_EQ(record->object->userData, record);
        EXPECT_EQ(record->life, 0);
        EXPECT_EQ(record->object->radius, 6);
        // Shots fly straight.
        EXPECT_EQ(dBodyGetGravityMode(record->object->body), 0);
    }
    std::vector<C3DSPRITE*> bombs = {g_Bomb, g_ClusterBomb};
    bombs.insert(bombs.end(), std::begin(g_Bomblets), std::end(g_Bomblets));
    for (C3DSPRITE* bomb : bombs) {
        EXPECT_TRUE(Parked(bomb));
        EXPECT_EQ(dBodyGetGravityMode(bomb->body), 1);
        ASSERT_NE(bomb->userData, nullptr);
        // The full trail interval, so a bomb's first puff comes 0.05 seconds after its launch and
        // not at once.
        EXPECT_EQ(static_cast<BombData*>(bomb->userData)->trailTimer, 0.05f);
    }
    EXPECT_EQ(g_Bomb->radius, 32);
    EXPECT_EQ(g_ClusterBomb->radius, 16);
    EXPECT_EQ(g_Bomblets[0]->radius, 8);
}

TEST_F(WorldTest, StationsPodsAndParticlesHaveTheirRecords)
{
    for (C3DMESH* station : g_Stations) {
        EXPECT_TRUE(station->IsActive());
        EXPECT_TRUE(station->flags & OBJ_TRACK_TOUCH);
        auto* data = static_cast<StationData*>(station->userData);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->impactSound, NO_SOUND);
    }
    for (C3DMESH* pod : g_FuelPods) {
        EXPECT_TRUE(pod->flags & OBJ_TRACK_TOUCH);
        ASSERT_NE(pod->userData, nullptr);
        EXPECT_EQ(static_cast<PodData*>(pod->userData)->fuelReserve, 15);
    }
    ASSERT_EQ(g_FreeParticles.size(), size_t(PARTICLE_COUNT));
    EXPECT_TRUE(g_LiveParticles.empty());
    int i = 0;
    // At the start the free list holds the whole pool in array order, which fixes the order in
    // which the records are first handed out if they are taken from the front.
    for (ParticleRecord* record : g_FreeParticles) {
        ASSERT_EQ(record, g_Particles[i++]);
        EXPECT_FALSE(record->sprite->IsVisible());
        EXPECT_EQ(record->sprite->radius, 64);
        EXPECT_EQ(record->life, 0);
    }
}

TEST_F(WorldTest, ThrusterFlameIsShownLargestFirst)
{
    const float sizes[3] = {16, 12, 8};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(g_FlameSprites[i]->IsVisible());
        EXPECT_EQ(g_FlameSprites[i]->radius, sizes[i]);
    }
    EXPECT_EQ(g_PlayerShadow->radius, 64);
}

// Everything the game shows or plays is loaded before play starts.
TEST_F(WorldTest, EverySoundAndTextureIsLoadedFromItsFile)
{
    // An exact count, so it has to change whenever a sound is added or dropped.
    ASSERT_EQ(g_SoundManager->soundCache.size(), 40u);
    for (const SoundCacheEntry& entry : g_SoundManager->soundCache) {
        SCOPED_TRACE(entry.name);
        // An entry alone does not show that its file was read; the clip does.
        EXPECT_NE(entry.clip, nullptr);
    }
    EXPECT_EQ(g_SoundManager->distanceScale, 1.25f);
    for (const char* texture :
         {"tga/effects/candle.tga", "tga/effects/dotblue.tga", "tga/effects/dotorang.tga", "tga/effects/flare4.tga",
          "tga/effects/flare8.tga", "tga/effects/new2.tga", "tga/effects/shadow1.tga", "tga/gmark.tga"}) {
        SCOPED_TRACE(texture);
        EXPECT_NE(g_Renderer->FindTexture(texture), nullptr);
    }
}

// Started as the program starts it: the first screen, then the loop.
class FIRSTSCREENGAME : public CGAME {
public:
    // Builds only what the first screen needs, in place of the full Init, and so leaves the rest
    // for the message loop to load.
    void Init() override { InitFirstScreen(); }
    void Frame() override
    {
        CGAME::Frame();
        // The loop can come round before a fixed step is due. Such a pass is not counted as a
        // frame.
        if (g_StepsThisFrame == 0)
            return;
        // The sounds are counted at the end of the first counted frame, before the loop has loaded
        // the rest. The second frame stops the loop, which is what makes MessageLoop return to the
        // test.
        if (++framesDrawn == 1)
            soundsAtFirstFrame = g_SoundManager->soundCache.size();
        if (framesDrawn == 2)
            g_Running = false;
    }
    int framesDrawn = 0;
    size_t soundsAtFirstFrame = 0;
};

using FirstScreenTest = WorldFixture<FIRSTSCREENGAME>;

// What only play needs waits until the first screen is up, and is all in
// by the frame after it.
TEST_F(FirstScreenTest, PlaysSoundsAndTexturesLoadRightAfterTheFirstFrame)
{
    // Checked before the loop runs; otherwise finding the same texture at the end would not show
    // when it was loaded.
    EXPECT_EQ(g_Renderer->FindTexture("tga/effects/new2.tga"), nullptr);
    g_Running = true;
    g_Active = true;
    MessageLoop();
    EXPECT_EQ(game->framesDrawn, 2);
    EXPECT_LT(game->soundsAtFirstFrame, size_t(PRELOADED_SOUND_COUNT));
    EXPECT_EQ(g_SoundManager->soundCache.size(), size_t(PRELOADED_SOUND_COUNT));
    EXPECT_NE(g_Renderer->FindTexture("tga/effects/new2.tga"), nullptr);
    // Frame cleared this global to end the loop, so it is set again for what runs afterwards.
    g_Running = true;
}

TEST_F(WorldTest, FirstCameraLooksAtTheShipFromBehind)
{
    VECTOR ship = g_Player->position;
    EXPECT_EQ(g_Renderer->cameraPosition.x, ship.x);
    EXPECT_EQ(g_Renderer->cameraPosition.y, ship.y);
    // The camera shares the ship's x and y and stands 200 back along z, so it looks straight along
    // that axis.
    EXPECT_EQ(g_Renderer->cameraPosition.z, ship.z - 200);
}

// The table is cleared before it is read, so nothing left in memory shows.
TEST_F(WorldTest, HighScoreComesFromTheFileOnly)
{
    // Starts zeroed, so only the first row holds anything and the second can be used to spot
    // leftovers.
    HIGHSCORETABLE table{};
    table.scores[0] = 4321;
    std::strcpy(table.names[0], "ACE");
    SaveHighScores(table);
    // The old game has to be gone before the table is overwritten and a new game built, since both
    // would use the same globals.
    game.reset();
    // Fills the table with a pattern that is not zero. A row that was neither cleared nor read
    // would then show a large score and a name instead of 0.
    std::memset(&g_HighScores, 0x55, sizeof g_HighScores);
    game = std::make_unique<CGAME>();
    game->Init();
    EXPECT_EQ(g_HiScore, 4321);
    EXPECT_STREQ(g_HiScoreName, "ACE");
    EXPECT_EQ(g_HighScores.scores[1], 0);
    EXPECT_EQ(g_HighScores.names[1][0], 0);
}

TEST_F(WorldTest, EndingTheGameReleasesItsRecordsAndForgetsTheWorld)
{
    // The joint is null in a fresh world, so one is made here to give the shutdown something to
    // release and forget.
    g_TractorJoint = g_Physics->CreateBallJoint();
    // Destroying the game is the whole action under test: the destructor has to leave the globals
    // null and the lists empty, so that a later game does not find pointers to freed objects.
    game.reset();
    EXPECT_EQ(g_TractorJoint, nullptr);
    EXPECT_EQ(g_Player, nullptr);
    EXPECT_EQ(g_Terrain, nullptr);
    EXPECT_EQ(g_Projectiles[0], nullptr);
    EXPECT_EQ(g_Particles[0], nullptr);
    EXPECT_TRUE(g_FreeParticles.empty());
    EXPECT_TRUE(g_LiveParticles.empty());
}

}  // namespace
