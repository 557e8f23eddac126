// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the asset set for a person to look at: every texture over a
// checkerboard, each model from the camera's side and at an angle, and the
// terrain as the chase camera sees it. Written into the build folder's
// asset-preview/.
#include <SDL.h>
#include <SDL_image.h>
#include <assimp/Importer.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "assets/asset_support.h"
#include "assets/raster.h"

namespace {

// Renders the assets in software and writes three PNG sheets, so most of the checking is left to
// the eye. Each test makes a sheet with NewPicture, fills it tile by tile, and hands it to Save,
// which writes and frees it. Texture tiles come from BlitOverChecks; the model and terrain tiles
// are each drawn on a fresh Canvas that is cleared, drawn into, then copied to its place. The
// assertions catch only files that fail to load, models that draw no triangle, and pictures that
// cannot be written.
std::string PreviewPath(const char* name)
{
    std::filesystem::path dir = std::filesystem::path(ORB_GAME_DIR).parent_path() / "asset-preview";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// The four-byte RGBA layout matters: Canvas::Blit and BlitOverChecks write R, G, B, A bytes
// straight into the pixels.
SDL_Surface* NewPicture(int w, int h)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 40, 48, 255));
    return s;
}

// Takes ownership of the picture, so callers must not touch it afterwards. The check is non-fatal,
// so the surface is freed even when writing fails.
void Save(SDL_Surface* picture, const char* name)
{
    EXPECT_EQ(IMG_SavePNG(picture, PreviewPath(name).c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(picture);
}

TEST(Preview, ContactSheetOfEveryTexture)
{
    const char* files[] = {"tga/effects/candle.tga", "tga/effects/dotblue.tga", "tga/effects/dotorang.tga",
                           "tga/effects/flare4.tga", "tga/effects/flare8.tga",   "tga/effects/new2.tga",
                           "tga/effects/shadow1.tga", "tga/gmark.tga",           "x/hood/hood_sand.tga",
                           "x/hood/hood_rock.tga",    "x/bigship1_hull.tga",     "x/spaceship13_metal.tga",
                           "x/envcube_hazard.tga"};
    const int cell = 256, gap = 8, across = 4;
    // Four rows of four hold up to 16 images; a longer list needs more rows, because the blit does
    // not check bounds. Index 12 lands in column 0, row 3, at (8, 800).
    SDL_Surface* sheet = NewPicture(across * (cell + gap) + gap, 4 * (cell + gap) + gap);
    int k = 0;
    for (const char* file : files) {
        SDL_Surface* image = IMG_Load(GamePath(file).c_str());
        ASSERT_NE(image, nullptr) << file;
        BlitOverChecks(sheet, image, gap + (k % across) * (cell + gap), gap + (k / across) * (cell + gap), cell);
        SDL_FreeSurface(image);
        ++k;
    }
    Save(sheet, "textures.png");
}

TEST(Preview, ModelsFromTheFrontAndAtAnAngle)
{
    struct Model {
        const char* file;
        float distance;
    } models[] = {{"x/bigship1_01.x", 80}, {"x/spaceship 13_01.x", 150}, {"x/envcube_01.x", 75}};
    const int size = 320;
    SDL_Surface* sheet = NewPicture(3 * size, 2 * size);
    for (int m = 0; m < 3; ++m) {
        Assimp::Importer importer;
        const aiScene* scene = ReadMesh(importer, models[m].file);
        ASSERT_NE(scene, nullptr);
        for (int v = 0; v < 2; ++v) {
            Canvas canvas(size, size);
            canvas.Clear(0.25f, 0.25f, 0.25f);
            float d = models[m].distance;
            View view;
            // The second eye sits at nearly the same distance as the first, since 0.55² + 0.45² +
            // 0.7² is about 0.995, so both views show the model at a similar scale.
            view.eye = v == 0 ? aiVector3D(0, 0, -d) : aiVector3D(d * 0.55f, d * 0.45f, -d * 0.7f);
            view.at = aiVector3D(0, 0, 0);
            canvas.Draw(scene, "x/", view);
            EXPECT_GT(canvas.drawn, 0);
            canvas.Blit(sheet, m * size, v * size);
        }
    }
    Save(sheet, "models.png");
}

TEST(Preview, TerrainAsTheChaseCameraSeesIt)
{
    // An Assimp importer owns the scene it read and frees it on its next read, so four scenes in
    // use together need four importers that outlive the drawing.
    Assimp::Importer terrainImporter, shipImporter, stationImporter, podImporter;
    const aiScene* terrain = ReadMesh(terrainImporter, "x/hood/hood.x");
    const aiScene* ship = ReadMesh(shipImporter, "x/bigship1_01.x");
    const aiScene* station = ReadMesh(stationImporter, "x/spaceship 13_01.x");
    const aiScene* pod = ReadMesh(podImporter, "x/envcube_01.x");
    ASSERT_TRUE(terrain && ship && station && pod);
    HeightMap ground(terrain);
    const float spots[] = {-20000, -5000, 3000, 12000};
    const int w = 512, h = 384;
    SDL_Surface* sheet = NewPicture(2 * w, 3 * h);
    for (int k = 0; k < 4; ++k) {
        float x = spots[k];
        float floor = static_cast<float>(ground.At(x, -13000).value_or(-11000));
        // The second spot flies higher with a closer camera: 700 above the ground and 200 behind,
        // against 250 and 400. The eye is d/4 above the ship and the target d/4 below, so the
        // downward slope is the same in both cases.
        float shipY = floor + (k == 1 ? 700 : 250), d = k == 1 ? 200 : 400;
        View view;
        view.eye = aiVector3D(x, shipY + d / 4, -13000 - d);
        view.at = aiVector3D(x, shipY - d / 4, -13000);
        view.fogStart = 25000;
        view.fogEnd = 80000;
        Canvas canvas(w, h);
        canvas.Clear(0.25f, 0.25f, 0.25f);
        canvas.Draw(terrain, "x/hood/", view);
        canvas.Draw(ship, "x/", view, aiVector3D(x, shipY, -13000));
        float sx = x + 150, podX = x - 160;
        canvas.Draw(station, "x/", view,
                    aiVector3D(sx, static_cast<float>(ground.At(sx, -13000).value_or(0)) + 26, -13000));
        canvas.Draw(pod, "x/", view,
                    aiVector3D(podX, static_cast<float>(ground.At(podX, -13000).value_or(0)) + 19, -13000));
        // The four spots fill the upper two rows; the third row, at 2 * h, is left for the high
        // views below.
        canvas.Blit(sheet, (k % 2) * w, (k / 2) * h);
    }
    // From high above and behind the camera: the shape of the whole field.
    for (int k = 0; k < 2; ++k) {
        View view;
        view.eye = aiVector3D(k ? 10000.0f : -5000.0f, -4000, -24000);
        view.at = aiVector3D(k ? 0.0f : -5000.0f, -11000, k ? 0.0f : -8000.0f);
        view.fovY = 1.4f;
        view.fogStart = 25000;
        view.fogEnd = 80000;
        Canvas canvas(w, h);
        canvas.Clear(0.25f, 0.25f, 0.25f);
        canvas.Draw(terrain, "x/hood/", view);
        canvas.Blit(sheet, k * w, 2 * h);
    }
    Save(sheet, "terrain.png");
}

} // namespace
