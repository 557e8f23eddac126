// SPDX-License-Identifier: GPL-3.0-or-later
// One real frame of the drawn scene classes under OpenGL: the terrain, the
// ship, a station, a pod, a sprite, a beam and a 2D sprite, lit and fogged
// as the game sets them up, each found where the camera puts it.
//
// Set ORB_FRAME_DIR to a folder to keep the frame as scene-frame.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/application.h"
#include "physics/physicsworld.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "scene/light.h"
#include "scene/line.h"
#include "scene/mesh.h"
#include "scene/passes.h"
#include "scene/sprite.h"
#include "scene/sprite2d.h"
#include "support/harness.h"

namespace {

// Renders a small scene in a real window and checks pixels of the captured picture. SetUp brings
// up the platform, window, application and device, and TearDown undoes them after the scene
// objects are gone. BuildScene measures the ground by ray casts, places the objects by it and aims
// the camera; Frame draws and captures, and PixelAt uses the renderer's current matrices to find a
// world point in the picture. The tests then hide objects and compare the same pixel before and
// after, with a tolerance where a change of colour is expected.
constexpr float PLAY_Z = -13000;
constexpr float SHIP_X = -5000;

// Channels are ints, not bytes, so that differences between them can go negative.
struct RGB {
    int r, g, b;
};

// The alpha byte is dropped: 0xFF804020 gives r 128, g 64, b 32.
RGB Colour(uint32_t argb) { return {int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

// Sum of the three channel distances, from 0 to 765, alpha ignored. For example 0xFF102030 against
// 0xFF001030 gives 16 + 16 + 0 = 32, which would not pass the tests' limit of more than 40.
int Difference(uint32_t a, uint32_t b)
{
    RGB x = Colour(a), y = Colour(b);
    return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

class SceneFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(PlatformInit()) << PlatformError();
        g_hWnd = CreatePlatformWindow(WINDOW_TITLE);
        ASSERT_NE(g_hWnd, nullptr) << PlatformError();
        previousFolder = std::filesystem::current_path();
        // The assets are named by paths relative to this folder, so the change must come before
        // anything is loaded, and the old folder must be saved before the change.
        std::filesystem::current_path(ORB_GAME_DIR);
        app = std::make_unique<CAPPLICATION>();
        g_Renderer->CreateDevice(1024, 768, false);
        ASSERT_TRUE(g_Renderer->HasDevice());
        KeepGlDriverLoaded();
        // As the game's start-up sets them.
        g_Renderer->SetPerspective(60, 1024.0f / 768.0f, 10, 100000);
        g_Renderer->ApplyProjection();
        g_Renderer->SetFog(true, 25000, 80000, 0.25f, 0.25f, 0.25f, 1.0f);
        g_Physics->SetGravity(0, -20, 0);
    }

    void TearDown() override
    {
        // The objects go while the application still exists; the window and the platform outlast
        // both.
        DeleteAllObjects();
        app.reset();
        DestroyPlatformWindow(g_hWnd);
        g_hWnd = nullptr;
        PlatformShutdown();
        std::filesystem::current_path(previousFolder);
    }

    // Casts a ray from height 0 straight down onto the terrain's collision shape, so the terrain
    // must already have its body and position. A miss records a failure but answers -11000, which
    // lets the caller go on without a null hit.
    float GroundHeight(float x)
    {
        RAYHIT* hit = RayCast(terrain->geom, x, 0, PLAY_Z, 0, -1, 0, 30000);
        EXPECT_NE(hit, nullptr) << "ground at x " << x;
        return hit ? hit->position.y : -11000;
    }

    // The caller places the mesh afterwards. No one here deletes it: DeleteAllObjects in TearDown
    // does.
    C3DMESH* Mesh(const char* tag, const char* file, float mass)
    {
        C3DMESH* mesh = new C3DMESH();
        mesh->SetTag(tag);
        mesh->SetFile(file);
        mesh->CreateBody(SHAPE_BOX, mass, true, false);
        mesh->Show();
        return mesh;
    }

    // Standing on the ground with the bottom of its box.
    void StandOnGround(C3DMESH* mesh, float x) { mesh->SetPosition(x, GroundHeight(x) - mesh->boundsMin.y, PLAY_Z); }

    // The order matters: the terrain must stand before GroundHeight can be asked, the ship and pod
    // before the beam that joins them, and the ground height must be known before the camera is
    // aimed.
    void BuildScene()
    {
        // The first light shines along +z, the way the camera looks, since a turn about z leaves
        // that direction alone; the second shines straight down.
        for (VECTOR angles : {VECTOR{0, 0, 45}, VECTOR{90, 0, 0}}) {
            C3DLIGHT* light = new C3DLIGHT();
            light->SetRotationVector(angles);
            light->Show();
        }
        terrain = new C3DMESH();
        terrain->SetTag("TERRAIN");
        terrain->SetFile("x/hood/hood.x");
        terrain->CreateBody(SHAPE_TRIMESH, 1, true, true);
        terrain->SetPosition(0, 0, 0);
        terrain->Show();
        terrain->flags &= ~OBJ_VIEW_CULL;
        ground = GroundHeight(SHIP_X);

        ship = Mesh("PLAYER", "x/bigship1_01.x", 250);
        // The ship hovers 150 above the ground while the station and the pod stand on it, 170 to
        // either side, which spreads the three across the picture.
        ship->SetPosition(SHIP_X, ground + 150, PLAY_Z);
        station = Mesh("ENEMY", "x/spaceship 13_01.x", 500);
        StandOnGround(station, SHIP_X - 170);
        pod = Mesh("POD", "x/envcube_01.x", 100);
        StandOnGround(pod, SHIP_X + 170);

        sprite = new C3DSPRITE();
        sprite->SetSize(24, "tga/effects/dotorang.tga");
        sprite->SetColour(0, 1, 0, 1);
        sprite->SetPosition(SHIP_X - 90, ground + 240, PLAY_Z);
        sprite->Show();

        beam = new C3DLINE();
        beam->SetTexture("tga/effects/dotblue.tga");
        beam->SetColour(1, 0.5f, 0, 1);
        // The ends are the positions of the ship and the pod, where a mesh is drawn as well, so
        // the test samples the beam at its midpoint, x -5000 + 85 = -4915.
        VECTOR from = ship->position, to = pod->position;
        beam->SetLine(from.x, from.y, from.z, to.x, to.y, to.z, 6);
        beam->Show();

        logo = new C2DSPRITE();
        logo->SetTexture("tga/gmark.tga");
        logo->SetPosition(1024 - 96, 768 - 8, 0);
        logo->Show();

        // The camera stands 420 in front of the play plane and looks slightly down, 60 lower over
        // that distance.
        g_Renderer->SetCameraLookAt({SHIP_X, ground + 170, PLAY_Z - 420}, {SHIP_X, ground + 110, PLAY_Z}, {0, 1, 0});
        g_Renderer->ApplyView();
    }

    // The capture has to be asked for before the frame is drawn and fetched after it. Each call
    // draws one more frame, which counts towards the scene being kept as a picture.
    GFXIMAGE Frame()
    {
        g_Renderer->Device()->CaptureNextFrame();
        g_Renderer->DrawFrame();
        return g_Renderer->Device()->CapturedFrame();
    }

    // The frame pixel where a world point lands.
    uint32_t PixelAt(const GFXIMAGE& frame, VECTOR p)
    {
        // Points are row vectors, so the view comes first in the product and the translation is
        // read from row 3.
        MATRIX m = MatrixMultiply(g_Renderer->view, g_Renderer->projection);
        float clip[4];
        for (int i = 0; i < 4; ++i)
            clip[i] = p.x * m.m[0][i] + p.y * m.m[1][i] + p.z * m.m[2][i] + m.m[3][i];
        // Dividing by w gives -1 to 1 with y upwards, while pixel rows count downwards, hence 1 -
        // y. In a 1024 by 768 frame, x 0.5 and y 0.5 land on pixel 768, 192. The point must lie in
        // front of the camera.
        float x = clip[0] / clip[3], y = clip[1] / clip[3];
        return frame.Pixel(int32_t((x + 1) / 2 * float(frame.width)), int32_t((1 - y) / 2 * float(frame.height)));
    }

    // For points given in the 1024 by 768 layout of the 2D layer. One scale taken from the height
    // serves both axes, so the frame must keep that shape; at a height of 1536 the logo's 928, 760
    // becomes 1856, 1520.
    uint32_t BackBufferPixel(const GFXIMAGE& frame, VECTOR p)
    {
        float scale = float(frame.height) / 768.0f;
        return frame.Pixel(int32_t(p.x * scale), int32_t(p.y * scale));
    }

    std::unique_ptr<CAPPLICATION> app;
    std::filesystem::path previousFolder;
    // These pointers own nothing; the objects are deleted in TearDown.
    C3DMESH* terrain = nullptr;
    C3DMESH* ship = nullptr;
    C3DMESH* station = nullptr;
    C3DMESH* pod = nullptr;
    C3DSPRITE* sprite = nullptr;
    C3DLINE* beam = nullptr;
    C2DSPRITE* logo = nullptr;
    // Ground height below the ship, from which the ship, the sprite and the camera take their
    // heights.
    float ground = 0;
};

TEST_F(SceneFrame, EveryDrawnClassShowsWhereTheCameraPutsIt)
{
    BuildScene();
    GFXIMAGE full = Frame();
    ASSERT_GT(full.width, 0);
    // Neither the lights nor the 2D sprite enter this count.
    EXPECT_EQ(g_Renderer->objectsDrawn, 6u) << "terrain, ship, station, pod, sprite and beam";
    if (const char* folder = std::getenv("ORB_FRAME_DIR"))
        SaveImagePng(full, (std::filesystem::path(folder) / "scene-frame.png").c_str());

    // A spot beside the ship, used again below as the terrain's sample point.
    VECTOR groundPoint{SHIP_X - 50, GroundHeight(SHIP_X - 50), PLAY_Z};
    RGB sand = Colour(PixelAt(full, groundPoint));
    EXPECT_GT(sand.r, sand.b + 15) << "ochre ground";
    EXPECT_GE(sand.r, sand.g);

    struct {
        const char* name;
        CGAMEOBJECT* object;
        VECTOR point;
        bool screen;
    } const items[] = {
        {"terrain", terrain, groundPoint, false},
        {"ship", ship, ship->position, false},
        {"station", station, station->position, false},
        {"pod", pod, pod->position, false},
        {"sprite", sprite, sprite->position, false},
        {"beam", beam, (beam->lineStart + beam->lineEnd) * 0.5f, false},
        {"2D sprite", logo, logo->screenPos, true},
    };
    // One object at a time is hidden and then shown again, so each comparison differs from the
    // full frame by that object alone. An object that never reached the picture would leave its
    // pixel unchanged and fail.
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        item.object->Hide();
        GFXIMAGE without = Frame();
        item.object->Show();
        uint32_t with = item.screen ? BackBufferPixel(full, item.point) : PixelAt(full, item.point);
        uint32_t gone = item.screen ? BackBufferPixel(without, item.point) : PixelAt(without, item.point);
        EXPECT_GT(Difference(with, gone), 40) << std::hex << with << " against " << gone;
    }
}

// A scene that stands still is drawn until two frames agree, then its kept
// picture shows under the 2D layer of the frames after, exactly as drawn;
// anything that moves in it has it drawn again.
TEST_F(SceneFrame, AStillSceneIsShownAsDrawnUnderTheTwoDLayerOfLaterFrames)
{
    BuildScene();
    GFXIMAGE drawn = Frame();
    ASSERT_GT(drawn.width, 0);
    EXPECT_TRUE(Frame().pixels == drawn.pixels) << "drawn again, and kept";
    // The 2D sprite hidden is gone at once over the kept scene.
    logo->Hide();
    GFXIMAGE kept = Frame();
    ASSERT_EQ(kept.width, drawn.width);
    // Exact equality is asked here, as the ship's pixel must come through the kept picture
    // unaltered.
    EXPECT_EQ(PixelAt(kept, ship->position), PixelAt(drawn, ship->position));
    EXPECT_GT(Difference(BackBufferPixel(kept, logo->screenPos), BackBufferPixel(drawn, logo->screenPos)), 40);
    // Only the logo's few pixels differ.
    int differing = 0;
    for (int32_t y = 0; y < kept.height; ++y)
        for (int32_t x = 0; x < kept.width; ++x)
            differing += kept.Pixel(x, y) != drawn.Pixel(x, y);
    EXPECT_GT(differing, 0);
    // At most one pixel in a hundred may change: below 7864 in a 1024 by 768 frame.
    EXPECT_LT(differing, kept.width * kept.height / 100);

    // Hiding a 3D object changes what the scene draws, so a stale kept picture would still show
    // the ship here.
    ship->Hide();
    GFXIMAGE redrawn = Frame();
    EXPECT_GT(Difference(PixelAt(redrawn, ship->position), PixelAt(drawn, ship->position)), 40) << "the ship gone";
}

}  // namespace
