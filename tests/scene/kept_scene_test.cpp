// SPDX-License-Identifier: GPL-3.0-or-later
// A frame whose 3D scene would make the same calls as the last one shows the
// picture kept from it; any change to what the scene draws or the device
// state it starts from has it drawn again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "drawn_fixture.h"
#include "scene/light.h"
#include "scene/line.h"

namespace {

using StillScene = DrawnScene;

enum FRAMESHOWS { DRAWN, DRAWN_AND_KEPT, KEPT };

const char* Name(FRAMESHOWS shows)
{
    static const char* const names[] = {"drawn", "drawn and kept", "the kept picture"};
    return names[shows];
}

TEST_F(StillScene, IsShownOnlyWhileNothingTheSceneDrawsChanges)
{
    C3DLIGHT* light = new C3DLIGHT();
    light->SetRotationVector({0, 0, 45});
    light->Show();
    C3DLINE* line = new C3DLINE();
    line->SetLine(0, 0, 300, 0, 50, 300, 4);
    line->Show();
    C3DSPRITE* sprite = new C3DSPRITE();
    sprite->SetSize(24, "tga/effects/dotorang.tga");
    sprite->SetPosition(20, 0, 300);
    sprite->Show();
    TEXTURE* glow = sprite->texture;
    TEXTURE* other = g_Renderer->LoadTexture("tga/effects/dotblue.tga");
    ASSERT_NE(other, nullptr);
    g_Renderer->SetCameraAngles({0, 0, 0}, {0, 0, 0});
    g_Renderer->ApplyView();

    auto frame = [&] {
        ClearLog();
        g_Renderer->DrawFrame();
        const GFXCALL* shown = device->Last(CALL_DRAWKEPTSCENE);
        bool drawn = !device->draws.empty();
        EXPECT_NE(drawn, shown && shown->a) << "either drawn or the kept picture";
        return !drawn ? KEPT : device->Count(CALL_KEEPSCENE) ? DRAWN_AND_KEPT : DRAWN;
    };
    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing yet", [] {}},
        {"the sprite moved a little", [&] { sprite->SetPosition(20.001f, 0, 300); }},
        {"the sprite hidden", [&] { sprite->Hide(); }},
        {"the sprite shown", [&] { sprite->Show(); }},
        {"the sprite's texture swapped", [&] { sprite->texture = other; }},
        {"swapped back", [&] { sprite->texture = glow; }},
        {"the beam moved", [&] { line->SetLine(0, 0, 300, 0, 60, 300, 4); }},
        // Its buffer filled again: what it holds is not compared.
        {"the beam set again alike", [&] { line->SetLine(0, 0, 300, 0, 60, 300, 4); }},
        {"the light turned",
         [&] {
             light->SetRotationVector({30, 0, 45});
         }},
        {"the camera turned",
         [&] {
             g_Renderer->SetCameraAngles({0, 0, 0}, {0, 1, 0});
             g_Renderer->ApplyView();
         }},
        {"the projection widened",
         [&] {
             g_Renderer->SetPerspective(70, 4.0f / 3.0f, 1, 50000);
             g_Renderer->ApplyProjection();
         }},
        {"fog set between frames", [&] { g_Renderer->SetFog(true, 100, 900, 0.25f, 0.25f, 0.25f, 1); }},
        {"the hemisphere light",
         [&] {
             device->SetHemisphereAmbient({0.2f, 0.2f, 0.3f, 1}, {0.1f, 0.1f, 0, 1});
         }},
        {"another quality", [] { SetGraphicsQuality(QUALITY::MEDIUM); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        // Drawn at once, and kept from the first frame that makes the calls
        // of the one before: the states a frame leaves may spare the next
        // some calls, so that can be the third. Shown from then on.
        std::vector<FRAMESHOWS> shown;
        for (int i = 0; i < 6; ++i)
            shown.push_back(frame());
        auto keptAt = std::find(shown.begin(), shown.end(), DRAWN_AND_KEPT);
        ASSERT_NE(keptAt, shown.end());
        EXPECT_LE(keptAt - shown.begin(), 2);
        for (auto f = shown.begin(); f != shown.end(); ++f)
            EXPECT_STREQ(Name(*f), Name(f < keptAt    ? DRAWN
                                        : f == keptAt ? DRAWN_AND_KEPT
                                                      : KEPT))
                << "frame " << f - shown.begin();
    }
    SetGraphicsQuality(QUALITY::AUTO);
}

// Shown from the kept picture, a scene still sets what it sets, so the 2D
// layer and the next frame find the device as a drawn scene leaves it.
TEST_F(StillScene, LeavesTheDeviceAsTheDrawnSceneDoes)
{
    C3DSPRITE* sprite = new C3DSPRITE();
    sprite->SetSize(24, "tga/effects/dotorang.tga");
    sprite->SetPosition(0, 0, 300);
    sprite->Show();
    std::vector<uint8_t> afterDrawn, afterKept;
    auto frame = [&](std::vector<uint8_t>& after) {
        // Set between frames, as a 2D layer might, and by the scene again.
        device->SetTexture(0, nullptr);
        device->SetTransform(TRANSFORM_WORLD, MATRIX{});
        ClearLog();
        g_Renderer->DrawFrame();
        after.clear();
        device->DescribeState(after);
    };
    for (int drawn = 0; drawn < 3 && device->Count(CALL_KEEPSCENE) == 0; ++drawn)
        frame(afterDrawn);
    ASSERT_EQ(device->Count(CALL_KEEPSCENE), 1) << "kept as the calls come again";
    frame(afterKept);
    ASSERT_TRUE(device->draws.empty()) << "the kept picture shown";
    EXPECT_TRUE(afterKept == afterDrawn);
}

}  // namespace
