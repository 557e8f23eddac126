// SPDX-License-Identifier: GPL-3.0-or-later
// The radar strip: compression, colours, the edge rule and game over.
#include "tests/game/entityfixture.h"

namespace {

// The ship's place is the origin of the radar: a blip's position depends on an object's offset
// from here, and the ship's own blip stays at (512, 75).
const VECTOR SHIP_AT{-5000, GROUND_Y + 500, PLAY_PLANE_Z};

class RadarView : public EntityTest {
protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        ClearField();
        Place(g_Player, SHIP_AT);
    }

    // The station is shown whether or not it is alive, so alive = false gives a visible but
    // inactive station, which is a wreck.
    static void StationAt(int i, VECTOR offset, bool alive)
    {
        g_Stations[i]->SetActive(alive);
        g_Stations[i]->Show();
        Place(g_Stations[i], SHIP_AT + offset);
    }

    static VECTOR BlipOf(const C2DSPRITE* blip) { return blip->screenPos; }
};

TEST_F(RadarView, BlipsSitAroundTheShipCompressed25AcrossAnd50Up)
{
    // 2500 / 25 puts the blip 100 pixels right of 512, at 612, and 500 / 50 lifts it 10 pixels
    // from 75 to 65, as screen y grows downward. The second station lands at 512 - 100 and 75 +
    // 20.
    StationAt(0, {2500, 500, 0}, true);
    StationAt(1, {-2500, -1000, 0}, false);
    game->UpdateRadar(STEP_SECONDS);

    EXPECT_TRUE(g_RadarShip->IsVisible());
    EXPECT_EQ(BlipOf(g_RadarShip), (VECTOR{512, 75, 0}));
    EXPECT_TRUE(g_RadarStations[0]->IsVisible());
    EXPECT_EQ(BlipOf(g_RadarStations[0]), (VECTOR{612, 65, 0}));
    EXPECT_EQ(g_RadarStations[0]->colour, PackColour(1, 1, 1, 1));
    // A wreck shows orange.
    EXPECT_EQ(BlipOf(g_RadarStations[1]), (VECTOR{412, 95, 0}));
    EXPECT_EQ(g_RadarStations[1]->colour, PackColour(1, 0.5f, 0, 1));
}

TEST_F(RadarView, BlipsWithin100PixelsOfAnEdgeAreHidden)
{
    // 10000 / 25 = 400 gives blips at 112 and 912, which show. 10300 / 25 = 412 gives 100 and 924,
    // which are hidden, so a blip exactly on the left limit of 100 counts as too close.
    struct {
        float offsetX;
        bool shown;
    } const cases[] = {{-10000, true}, {-10300, false}, {10000, true}, {10300, false}};
    for (const auto& c : cases) {
        StationAt(0, {c.offsetX, 0, 0}, true);
        C3DMESH* pod = g_FuelPods[0];
        pod->Show();
        Place(pod, SHIP_AT + VECTOR{c.offsetX, 0, 0});
        game->UpdateRadar(STEP_SECONDS);
        EXPECT_EQ(g_RadarStations[0]->IsVisible(), c.shown) << c.offsetX;
        EXPECT_EQ(g_RadarPods[0]->IsVisible(), c.shown) << c.offsetX;
    }
}

TEST_F(RadarView, DestroyedPodHasNoBlip)
{
    C3DMESH* pod = g_FuelPods[4];
    pod->Show();
    Place(pod, SHIP_AT + VECTOR{100, -500, 0});
    game->UpdateRadar(STEP_SECONDS);
    EXPECT_TRUE(g_RadarPods[4]->IsVisible());
    EXPECT_EQ(BlipOf(g_RadarPods[4]), (VECTOR{516, 85, 0}));

    // Hiding the pod's mesh is all that marks it as gone here, so the radar has to look at
    // visibility again on each update.
    pod->Hide();
    game->UpdateRadar(STEP_SECONDS);
    EXPECT_FALSE(g_RadarPods[4]->IsVisible());
}

TEST_F(RadarView, NoBlipAfterGameOver)
{
    StationAt(0, {100, 0, 0}, true);
    g_FuelPods[0]->Show();
    Place(g_FuelPods[0], SHIP_AT);
    game->UpdateRadar(STEP_SECONDS);
    // Blips must be listed first, or the empty list after game over would prove nothing.
    ASSERT_FALSE(g_2DDrawList.empty());

    g_GameOver = true;
    game->UpdateRadar(STEP_SECONDS);
    EXPECT_TRUE(g_2DDrawList.empty());
    EXPECT_FALSE(g_RadarShip->IsVisible());
}

}  // namespace
