// SPDX-License-Identifier: GPL-3.0-or-later
// Every asset the game names exists and reads through the library the game uses.
#include <SDL.h>
#include <SDL_image.h>
#include <assimp/Importer.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <filesystem>
#include <string>
#include <vector>

#include "assets/asset_support.h"
#include "game/world.h"
#include "render/flipbook.h"
#include "platform/gfx_mesh.h"

namespace {

// size is read only for centred meshes, which is why the terrain can leave it at 0. folder ends in
// a slash because texture names are appended to it directly.
struct MeshCase {
    const char* file;
    const char* folder;
    float size;            // the largest extent, roughly
    bool centred;          // the game sizes a box body around the origin
};

const MeshCase MESHES[] = {
    {"x/hood/hood.x", "x/hood/", 0, false},
    {"x/bigship1_01.x", "x/", 40, true},
    {"x/spaceship 13_01.x", "x/", 80, true},
    {"x/envcube_01.x", "x/", 36, true},
};

aiColor3D Emissive(const aiMaterial* m)
{
    // Get leaves its output alone when the material has no such key, so a missing emissive colour
    // reads as black.
    aiColor3D c(0, 0, 0);
    m->Get(AI_MATKEY_COLOR_EMISSIVE, c);
    return c;
}

TEST(AssetFiles, MeshesLoadWithTexturedMaterialsWithinTheVertexLimit)
{
    for (const MeshCase& c : MESHES) {
        SCOPED_TRACE(c.file);
        // The importer owns the scene it reads, so it must live as long as scene and its meshes
        // are used.
        Assimp::Importer importer;
        const aiScene* scene = ReadMesh(importer, c.file);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        ASSERT_GT(scene->mNumMeshes, 0u);
        // The box starts inside out, so the first vertex sets both corners whatever its sign.
        aiVector3D lo(FLT_MAX, FLT_MAX, FLT_MAX), hi(-FLT_MAX, -FLT_MAX, -FLT_MAX);
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            EXPECT_TRUE(mesh->HasNormals());
            EXPECT_TRUE(mesh->HasTextureCoords(0));
            for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
                const aiVector3D& p = mesh->mVertices[v];
                lo = aiVector3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
                hi = aiVector3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
            }
        }
        // The game's reader joins the corners and refuses a mesh over the
        // 16-bit index limit, counted over the per-material split.
        std::vector<MESHMATERIAL> materials;
        char error[256] = "";
        // The same file is read a second time through the game's own reader, since its vertex
        // count after joining can differ from the scene's.
        std::unique_ptr<GFXMESH> read = LoadMeshFromX(GamePath(c.file).c_str(), materials, error, sizeof error);
        ASSERT_NE(read, nullptr) << error;
        EXPECT_LE(read->VertexCount(), 65535u);

        // Every named texture is found by file name in the mesh's own folder.
        int textured = 0;
        for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
            std::string name = TextureName(scene->mMaterials[m]);
            if (name.empty()) {
                continue;
            }
            ++textured;
            // The folder stored in the name is dropped: "textures\hood_sand.tga" in the terrain
            // becomes "x/hood/hood_sand.tga".
            std::string path = GamePath(std::string(c.folder) + FileNamePart(name));
            SDL_Surface* image = IMG_Load(path.c_str());
            EXPECT_NE(image, nullptr) << name << ": " << IMG_GetError();
            // SDL_FreeSurface ignores null, so after a failed load the loop still goes on to
            // report the other textures.
            SDL_FreeSurface(image);
        }
        // Materials without a texture are allowed, but a mesh where none has one would otherwise
        // pass the loop without a single check.
        EXPECT_GT(textured, 0);

        // The format carries no ambient term: each surface glows dimly in
        // its own colour, so a side no light reaches is not black.
        for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
            aiColor4D diffuse(0, 0, 0, 0);
            scene->mMaterials[m]->Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
            aiColor3D e = Emissive(scene->mMaterials[m]);
            // A diffuse red of 0.8 needs an emissive red of at least 0.12; the 0.001 taken off
            // absorbs rounding in the stored decimals.
            EXPECT_GE(e.r, 0.15f * diffuse.r - 1e-3f) << "material " << m;
            EXPECT_GE(e.g, 0.15f * diffuse.g - 1e-3f) << "material " << m;
            EXPECT_GE(e.b, 0.15f * diffuse.b - 1e-3f) << "material " << m;
        }

        if (c.centred) {
            aiVector3D extent = hi - lo, mid = (hi + lo) * 0.5f;
            float largest = std::max({extent.x, extent.y, extent.z});
            // The tolerance is a fifth of the nominal size: a 40 unit mesh may measure from 32 to
            // 48 along its longest axis.
            EXPECT_NEAR(largest, c.size, c.size * 0.2f);
            // This tests the middle of the bounding box, not the mean of the vertices, so uneven
            // vertex density does not shift it.
            EXPECT_NEAR(mid.Length(), 0.0f, 0.01f);
            // Models carry a glowing part: canopy, lamps, fuel window.
            bool glows = false;
            for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
                aiColor3D e = Emissive(scene->mMaterials[m]);
                // The brightest channel decides, so a lamp of one pure colour counts as glowing.
                // One such material is enough for the whole model.
                glows = glows || std::max({e.r, e.g, e.b}) > 0.8f;
            }
            EXPECT_TRUE(glows);
        }
    }
}

TEST(AssetFiles, TerrainTextureNamesCarryAnExportersFolder)
{
    Assimp::Importer importer;
    const aiScene* scene = ReadMesh(importer, "x/hood/hood.x");
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> names;
    for (unsigned m = 0; m < scene->mNumMaterials; ++m) {
        names.push_back(TextureName(scene->mMaterials[m]));
    }
    // The names are compared with their folder and backslash intact. They are the case that makes
    // FileNamePart split on a backslash as well as a slash.
    EXPECT_NE(std::find(names.begin(), names.end(), "textures\\hood_sand.tga"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "textures\\hood_rock.tga"), names.end());
}

TEST(AssetFiles, ShipNoseIsAlongLocalPlusY)
{
    Assimp::Importer importer;
    const aiScene* scene = ReadMesh(importer, "x/bigship1_01.x");
    ASSERT_NE(scene, nullptr);
    // Only y has to start low: the first vertex replaces the whole point. The strict comparison
    // below then keeps the first of several equally high vertices.
    aiVector3D top(0, -FLT_MAX, 0);
    float widthAtTail = 0, widthAtNose = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) {
            const aiVector3D& p = scene->mMeshes[m]->mVertices[v];
            if (p.y > top.y) {
                top = p;
            }
            // The reference picks which half the vertex widens. A vertex at exactly y = 0 belongs
            // to the nose half, and widths are measured from x = 0 to one side.
            float& width = p.y < 0 ? widthAtTail : widthAtNose;
            width = std::max(width, std::fabs(p.x));
        }
    }
    // A point on the centre line at the top, the wings spread toward the tail.
    EXPECT_LT(std::fabs(top.x), 1.0f);
    EXPECT_GT(widthAtTail, 2 * widthAtNose);
}

TEST(AssetFiles, FacesWindClockwiseSeenFromTheSideTheirNormalsFace)
{
    // The game keeps clockwise triangles and culls the rest, so a face wound
    // against its normals would vanish.
    for (const MeshCase& c : MESHES) {
        SCOPED_TRACE(c.file);
        Assimp::Importer importer;
        const aiScene* scene = ReadMesh(importer, c.file);
        ASSERT_NE(scene, nullptr);
        int wrong = 0, faces = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh* mesh = scene->mMeshes[m];
            for (unsigned f = 0; f < mesh->mNumFaces; ++f, ++faces) {
                const unsigned* i = mesh->mFaces[f].mIndices;
                const aiVector3D *p = mesh->mVertices, *n = mesh->mNormals;
                // In Assimp ^ is the cross product and * between vectors is the dot product.
                // Corners (0,0,0), (0,1,0), (1,0,0) run clockwise for a viewer at -z with y up and
                // x to the right, and their cross product (0,0,-1) points at that viewer.
                aiVector3D winding = (p[i[1]] - p[i[0]]) ^ (p[i[2]] - p[i[0]]);
                // Summing the three corner normals gives the face's general direction even where
                // smoothing tilts them apart. A triangle with no area has a zero cross product and
                // also counts as wrong.
                wrong += winding * (n[i[0]] + n[i[1]] + n[i[2]]) <= 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << faces;
    }
}

TEST(AssetFiles, ShipEngineSitsWhereTheGamePutsTheFlame)
{
    // The game places the thruster glow 0.588 of the mesh's radius (from the
    // mean of its vertices) below the origin; that should be the nozzle.
    Assimp::Importer importer;
    const aiScene* scene = ReadMesh(importer, "x/bigship1_01.x");
    ASSERT_NE(scene, nullptr);
    aiVector3D mean(0, 0, 0);
    unsigned count = 0;
    // FLT_MAX doubles as "not found": the assertion after the loop fails if no mesh uses a
    // material named Nozzle.
    float nozzle = FLT_MAX;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        aiString name;
        // Each mesh has a single material, so the material's name tells which part of the ship its
        // vertices belong to.
        scene->mMaterials[mesh->mMaterialIndex]->Get(AI_MATKEY_NAME, name);
        for (unsigned v = 0; v < mesh->mNumVertices; ++v) {
            mean += mesh->mVertices[v];
            ++count;
            if (std::string(name.C_Str()) == "Nozzle") {
                nozzle = std::min(nozzle, mesh->mVertices[v].y);
            }
        }
    }
    ASSERT_NE(nozzle, FLT_MAX);
    mean /= static_cast<float>(count);
    float radius = 0;
    // The radius needs the finished mean, hence a second pass over the same vertices.
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        for (unsigned v = 0; v < scene->mMeshes[m]->mNumVertices; ++v) {
            radius = std::max(radius, (scene->mMeshes[m]->mVertices[v] - mean).Length());
        }
    }
    // The mean serves only to measure the radius; the flame's offset is taken from the origin. A
    // radius of 20 puts the flame at y = -11.76, and the lowest nozzle vertex must lie within 2.5
    // of that.
    EXPECT_NEAR(-0.588235f * radius, nozzle, 2.5f);
}

TEST(AssetFiles, EffectTexturesFadeToTransparentAtTheirEdges)
{
    const char* effects[] = {"candle", "dotblue", "dotorang", "flare4", "flare8", "new2", "shadow1"};
    for (const char* name : effects) {
        SCOPED_TRACE(name);
        std::string path = GamePath(std::string("tga/effects/") + name + ".tga");
        SDL_Surface* loaded = IMG_Load(path.c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        // This has to look at the surface as loaded, because the conversion below yields an alpha
        // channel even for a picture that had none.
        EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(loaded->format->format));
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(rgba, nullptr);
        int w = rgba->w, h = rgba->h;
        // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes. Alpha is the
        // fourth byte of an RGBA32 pixel.
        auto alpha = [&](int x, int y) { return static_cast<const Uint8*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3]; };
        int edgeMost = 0, inner = 0;
        // The two loops cover the top and bottom rows, then the left and right columns. A single
        // texel with any alpha there fails the test, as it would show as a straight cut at the
        // picture's border.
        for (int i = 0; i < w; ++i) {
            edgeMost = std::max({edgeMost, int(alpha(i, 0)), int(alpha(i, h - 1))});
        }
        for (int i = 0; i < h; ++i) {
            edgeMost = std::max({edgeMost, int(alpha(0, i)), int(alpha(w - 1, i))});
        }
        // Only the middle half in each direction is searched: texels 16 to 47 of a 64 texel side.
        for (int y = h / 4; y < 3 * h / 4; ++y) {
            for (int x = w / 4; x < 3 * w / 4; ++x) {
                inner = std::max(inner, int(alpha(x, y)));
            }
        }
        EXPECT_EQ(edgeMost, 0);
        EXPECT_GT(inner, 150);
        SDL_FreeSurface(rgba);
    }
}

namespace {

// Pixels are packed four bytes each with no padding between rows, which At relies on. A width of 0
// means that loading failed, so callers check w before they use At.
struct RGBAIMAGE {
    int w = 0, h = 0;
    std::vector<Uint8> pixels;
    const Uint8* At(int x, int y) const { return &pixels[size_t(y * w + x) * 4]; }
};

RGBAIMAGE LoadRgba(const std::string& file)
{
    RGBAIMAGE image;
    SDL_Surface* loaded = IMG_Load(GamePath(file).c_str());
    if (!loaded)
        return image;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return image;
    image.w = rgba->w;
    image.h = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
        // Copying row by row drops SDL's padding, so a row's start depends on w alone.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        image.pixels.insert(image.pixels.end(), row, row + rgba->w * 4);
    }
    SDL_FreeSurface(rgba);
    return image;
}

int CellsAcross(const std::string& file) { return FlipbookFrames(file.c_str()) > 1 ? FLIPBOOK_SIDE : 1; }

// One frame of a flipbook's atlas, or the whole picture of a still texture.
RGBAIMAGE Frame(const RGBAIMAGE& atlas, int cells, int frame)
{
    RGBAIMAGE cell;
    cell.w = atlas.w / cells;
    cell.h = atlas.h / cells;
    const int left = (frame % cells) * cell.w, top = (frame / cells) * cell.h;
    for (int y = 0; y < cell.h; ++y)
        cell.pixels.insert(cell.pixels.end(), atlas.At(left, top + y), atlas.At(left, top + y) + cell.w * 4);
    return cell;
}

// The alpha of the next mip level: the mean of each two by two.
RGBAIMAGE HalveAlpha(const RGBAIMAGE& image)
{
    RGBAIMAGE half;
    half.w = image.w / 2;
    half.h = image.h / 2;
    half.pixels.assign(size_t(half.w * half.h) * 4, 0);
    for (int y = 0; y < half.h; ++y)
        for (int x = 0; x < half.w; ++x) {
            int sum = image.At(2 * x, 2 * y)[3] + image.At(2 * x + 1, 2 * y)[3] + image.At(2 * x, 2 * y + 1)[3] +
                      image.At(2 * x + 1, 2 * y + 1)[3];
            half.pixels[size_t(y * half.w + x) * 4 + 3] = Uint8((sum + 2) / 4);
        }
    return half;
}

// Mean brightness weighted by alpha over the texels whose distance from the
// centre, in half widths, lies in [from, to).
double RingBrightness(const RGBAIMAGE& image, double from, double to)
{
    double sum = 0, weight = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            double u = (x + 0.5) / image.w * 2 - 1, v = (y + 0.5) / image.h * 2 - 1;
            double r = std::sqrt(u * u + v * v);
            if (r < from || r >= to)
                continue;
            const Uint8* p = image.At(x, y);
            sum += (p[0] + p[1] + p[2]) * p[3] / 255.0;
            weight += 1;
        }
    return weight > 0 ? sum / weight : 0;
}

double MeanDifference(const RGBAIMAGE& a, const RGBAIMAGE& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        sum += std::abs(int(a.pixels[i]) - int(b.pixels[i]));
    return sum / double(a.pixels.size());
}

}  // namespace

// Every flipbook in the manifest: its frames fill the atlas, each burns or
// billows hotter at its middle than at its edge, each differs from the one
// before, and no frame reaches the border of its cell, at the top level or in
// the mip levels down to cells of 16 texels, so no frame bleeds into the next.
TEST(AssetFiles, FlipbooksHoldDistinctFramesWithClearCellBorders)
{
    for (const FLIPBOOK& book : FLIPBOOKS) {
        SCOPED_TRACE(book.texture);
        RGBAIMAGE atlas = LoadRgba(book.texture);
        ASSERT_GT(atlas.w, 0);
        ASSERT_EQ(atlas.w, atlas.h);
        ASSERT_EQ(atlas.w % FLIPBOOK_SIDE, 0);
        ASSERT_EQ(book.frames, FLIPBOOK_SIDE * FLIPBOOK_SIDE);
        for (int k = 0; k < book.frames; ++k) {
            SCOPED_TRACE(k);
            RGBAIMAGE frame = Frame(atlas, FLIPBOOK_SIDE, k);
            EXPECT_GT(RingBrightness(frame, 0, 0.3), RingBrightness(frame, 0.5, 0.8) + 20) << "core hotter than edge";
            if (k > 0) {
                EXPECT_GT(MeanDifference(frame, Frame(atlas, FLIPBOOK_SIDE, k - 1)), 0.5) << "a frame repeated";
            }
        }
        RGBAIMAGE level = atlas;
        for (int cell = atlas.w / FLIPBOOK_SIDE; cell >= 16; cell /= 2, level = HalveAlpha(level)) {
            SCOPED_TRACE(cell);
            int border = 0;
            for (int y = 0; y < level.h; ++y)
                for (int x = 0; x < level.w; ++x)
                    if (x % cell == 0 || x % cell == cell - 1 || y % cell == 0 || y % cell == cell - 1)
                        border = std::max(border, int(level.At(x, y)[3]));
            EXPECT_EQ(border, 0) << "a frame reaches its cell's border";
        }
    }
}

// Smooth shapes read as flat cut-outs: fire, flares and smoke carry noise
// all through (brightness bends from texel to texel, where a smooth shape
// only slopes) and fire burns white-hot inside. The shot is a clean disc on
// purpose (it must read against any ground), but white-hot too. A
// flipbook is judged by its first frame.
TEST(AssetFiles, EffectTexturesAreBrokenByNoiseAndFireHasAHotCore)
{
    // The least texel-to-texel curvature each must keep: smooth versions of
    // these shapes come to about two thirds of it, and smooth smoke to 0.5.
    struct EFFECTCASE {
        const char* name;
        double roughness;
        bool fire;
    };
    for (EFFECTCASE c : {EFFECTCASE{"candle", 9, true}, {"dotorang", 0, true}, {"new2", 14, true},
                         {"flare4", 27, true}, {"shadow1", 2, false}}) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string("tga/effects/") + c.name + ".tga";
        RGBAIMAGE atlas = LoadRgba(file);
        ASSERT_GT(atlas.w, 0);
        RGBAIMAGE image = Frame(atlas, CellsAcross(file), 0);
        auto brightness = [&](int x, int y) {
            const Uint8* p = image.At(x, y);
            return (p[0] + p[1] + p[2]) * p[3] / 255.0;
        };
        double core = 0, steps = 0;
        int counted = 0;
        for (int y = 0; y < image.h; ++y)
            for (int x = 1; x + 1 < image.w; ++x) {
                if (image.At(x, y)[3] < 32)
                    continue;
                steps += std::fabs(brightness(x + 1, y) + brightness(x - 1, y) - 2 * brightness(x, y));
                ++counted;
                if (std::abs(x - image.w / 2) < image.w / 10 && std::abs(y - image.h / 2) < image.h / 10)
                    core = std::max(core, brightness(x, y));
            }
        ASSERT_GT(counted, 0);
        EXPECT_GE(steps / counted, c.roughness) << "a smooth, flat shape";
        if (c.fire) {
            EXPECT_GT(core, 600) << "a white-hot core";
        }
    }
}

TEST(AssetFiles, SmokeIsSoftAndGreyBrown)
{
    RGBAIMAGE image = LoadRgba("tga/effects/shadow1.tga");
    ASSERT_GT(image.w, 0);
    double r = 0, g = 0, b = 0, weight = 0;
    int opaque = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            const Uint8* p = image.At(x, y);
            // Weighting by alpha keeps the colour stored in invisible texels out of the mean.
            // Dividing by the summed alpha below brings it back to 0 to 255.
            r += p[0] * p[3];
            g += p[1] * p[3];
            b += p[2] * p[3];
            weight += p[3];
            opaque += p[3] == 255;
        }
    // Guards the divisions: a fully transparent picture has no mean colour.
    ASSERT_GT(weight, 0);
    r /= weight;
    g /= weight;
    b /= weight;
    EXPECT_GT(r, 40) << "smoke, not a black hole";
    EXPECT_LT(r, 140);
    EXPECT_GT(r, b + 8) << "a warm, brownish grey";
    EXPECT_GE(g, b);
    EXPECT_EQ(opaque, 0) << "soft all through";
}

// The high sky holds stars (texels far brighter than the dusk around them)
// and a planet's disc, but its top rows, which the renderer stretches over
// everything above them, stay plain; the horizon and below stay the fog.
TEST(AssetFiles, TheHighSkyHasStarsAndAPlanetAndTheHorizonStaysInTheFog)
{
    RGBAIMAGE sky = LoadRgba("tga/sky.tga");
    ASSERT_GT(sky.w, 0);
    const int horizon = int(0.875 * sky.h);
    auto level = [&](int x, int y) { return sky.At(x, y)[0] + sky.At(x, y)[1] + sky.At(x, y)[2]; };
    int stars = 0, planetRows = 0, topSpread = 0, notFog = 0;
    for (int y = 0; y < sky.h; ++y) {
        int bright = 0;
        for (int x = 0; x < sky.w; ++x) {
            const Uint8* p = sky.At(x, y);
            if (y >= horizon + 1) {
                notFog += p[0] != 63 || p[1] != 63 || p[2] != 63;
                continue;
            }
            int around = level((x + 3) % sky.w, y) + level((x + sky.w - 3) % sky.w, y);
            stars += y < horizon / 2 && level(x, y) > around / 2 + 150;
            bright += level(x, y) > 300;
            if (y < 3)
                topSpread = std::max(topSpread, std::abs(level(x, y) - level(0, y)));
        }
        planetRows += bright >= 20;
    }
    EXPECT_EQ(notFog, 0) << "below the horizon the sky is the fog";
    EXPECT_GT(stars, 150) << "stars in the high sky";
    EXPECT_LE(topSpread, 3) << "a star or streak in the stretched top rows";
    EXPECT_GT(planetRows, 20) << "a planet's disc";
}

TEST(AssetFiles, CornerLogoIsASmallStripWithAlpha)
{
    SDL_Surface* logo = IMG_Load(GamePath("tga/gmark.tga").c_str());
    ASSERT_NE(logo, nullptr) << IMG_GetError();
    EXPECT_EQ(logo->w, 64);
    EXPECT_EQ(logo->h, 16);
    EXPECT_TRUE(SDL_ISPIXELFORMAT_ALPHA(logo->format->format));
    SDL_FreeSurface(logo);
}

TEST(AssetFiles, SoundsAreShortUnclippedPcmUnderSixMegabytes)
{
    uintmax_t total = 0;
    for (const char* file : PRELOADED_SOUNDS) {
        SCOPED_TRACE(file);
        Sound s;
        ASSERT_TRUE(LoadSound(file, s)) << SDL_GetError();
        EXPECT_TRUE(s.pcm16);
        EXPECT_TRUE(s.channels == 1 || s.channels == 2);
        EXPECT_EQ(s.rate, 44100) << "not the mixer's rate, so resampled as it plays";
        EXPECT_GT(s.Seconds(), 0.03);
        EXPECT_LE(s.Seconds(), 4.0);
        int peak = 0;
        for (int16_t v : s.samples) {
            // Widening to int matters for -32768, whose absolute value does not fit in 16 bits. It
            // comes out as 32768 and is reported as clipped too.
            peak = std::max(peak, std::abs(int(v)));
        }
        EXPECT_LT(peak, 32767) << "clipped";
        EXPECT_GT(peak, 8000) << "too quiet to hear";
        // Sizes on disk are added up over the whole list, so the limit below holds for the set and
        // not for each sound.
        total += std::filesystem::file_size(GamePath(file));
    }
    EXPECT_LT(total, 6u * 1024 * 1024);
}

} // namespace
