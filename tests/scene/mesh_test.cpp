// SPDX-License-Identifier: GPL-3.0-or-later
// Mesh objects: the cache, materials and their textures, subsets and their
// two passes, bounds and the triangle-mesh geometry.
#include "scene/mesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/resource.h>
#include <filesystem>

#include "drawn_fixture.h"

namespace {

// A box from x -1..1, y 0..4, z -2..2 without a material list.
const char* const BOX_X = R"(xof 0303txt 0032

Mesh box {
  8;
  -1;0;-2;, 1;0;-2;, -1;4;-2;, 1;4;-2;, -1;0;2;, 1;0;2;, -1;4;2;, 1;4;2;;
  12;
  3;0;2;1;, 3;1;2;3;, 3;4;5;6;, 3;5;7;6;, 3;0;4;2;, 3;2;4;6;,
  3;1;3;5;, 3;3;7;5;, 3;2;6;3;, 3;3;6;7;, 3;0;1;4;, 3;1;5;4;;
}
)";

// Four triangles over three materials, the faces of material 1 not
// adjacent: material order must gather them, keeping their order.
const char* const LAYERED_X = R"(xof 0303txt 0032

Mesh layered {
  7;
  0;0;0;, 1;0;0;, 0;1;0;, 1;1;0;, 2;0;0;, 2;1;0;, 3;0;0;;
  4;
  3;0;2;1;, 3;1;2;3;, 3;1;3;4;, 3;4;5;6;;
  MeshMaterialList {
    3;
    4;
    1, 0, 1, 2;
    Material Glass {
      0.2;0.4;0.6;0.3;;
      10;
      0.5;0.5;0.5;;
      0;0;0;;
      TextureFilename {
        "art\maps\glass.tga";
      }
    }
    Material Steel {
      0.7;0.7;0.7;1;;
      20;
      0.5;0.5;0.5;;
      0.1;0.1;0.1;;
    }
    Material Paint {
      1;0;0;1;;
      0;
      0;0;0;;
      0;0;0;;
    }
  }
}
)";

// The file's vertices of each face of LAYERED_X, by subset.
const VECTOR P[7] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}};
// Rows are the file's faces in file order, and each number indexes P. The material list 1, 0, 1, 2
// gives face 1 to material 0, faces 0 and 2 to material 1 and face 3 to material 2.
const int FACE[4][3] = {{0, 2, 1}, {1, 2, 3}, {1, 3, 4}, {4, 5, 6}};

// The tolerance is absolute, so it suits coordinates of a few units. The label in what tells which
// of several calls in one test failed.
void ExpectVector(VECTOR v, VECTOR expected, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-5f) << what;
}

// Alpha is compared along with the three colours, so an expected value has to state the alpha that
// loading or drawing fills in as well.
void ExpectColour(COLOUR c, COLOUR expected, const char* what)
{
    EXPECT_NEAR(c.r, expected.r, 1e-6f) << what;
    EXPECT_NEAR(c.g, expected.g, 1e-6f) << what;
    EXPECT_NEAR(c.b, expected.b, 1e-6f) << what;
    EXPECT_NEAR(c.a, expected.a, 1e-6f) << what;
}

// Reads through the mesh's own vertex size, so it holds for whatever follows the position in a
// vertex, as long as the position is the first three floats. The bytes are copied out because the
// array is untyped. The index must be below VertexCount(), as nothing checks it here.
VECTOR VertexPosition(const GFXMESH& mesh, uint16_t index)
{
    float p[3];
    std::memcpy(p, static_cast<const uint8_t*>(mesh.Vertices()) + size_t(index) * mesh.VertexSize(), sizeof p);
    return {p[0], p[1], p[2]};
}

class Meshes : public DrawnScene {
protected:
    // Makes a mesh with three materials, the first of them textured. The material names
    // art\maps\glass.tga, but the texture is looked for beside the mesh, so a real picture has to
    // be in the scratch folder before SetFile runs. copy_file throws if its target exists, so one
    // test can call this only once.
    C3DMESH* Layered()
    {
        std::filesystem::copy_file(std::filesystem::path(ORB_GAME_DIR) / "tga/gmark.tga", scratch / "glass.tga");
        C3DMESH* mesh = new C3DMESH();
        mesh->SetFile(Scratch("layered.x", LAYERED_X).c_str());
        return mesh;
    }
};

// Follows the reference count from ten users to none. The objects hold plain pointers into the
// cache entry, so the entry must outlive each of them and go only with the last.
TEST_F(Meshes, TenObjectsOfOneFileShareOneEntryThatTheLastUserReleases)
{
    std::vector<C3DMESH*> pods;
    for (int i = 0; i < 10; ++i) {
        pods.push_back(new C3DMESH());
        pods.back()->SetFile("x/envcube_01.x");
    }
    ASSERT_EQ(g_MeshCache.size(), 1u);
    // This reference is read only while all ten objects live. After the deletions the test asks
    // the list again instead of relying on it.
    MeshCacheEntry& entry = g_MeshCache.front();
    EXPECT_STREQ(entry.path, "X/ENVCUBE_01.X");
    EXPECT_EQ(entry.refCount, 10);
    EXPECT_EQ(device->Count(CALL_CREATETEXTURE), 1) << "the pod's one texture file, loaded once";
    for (C3DMESH* pod : pods) {
        EXPECT_EQ(pod->mesh, entry.mesh.get());
        EXPECT_EQ(pod->materials, entry.materials.data());
        EXPECT_EQ(pod->textures, entry.textures.data());
        EXPECT_EQ(pod->materialCount, 3u);
        EXPECT_STREQ(pod->GetProperty("FILE"), "X/ENVCUBE_01.X");
    }
    // Nine of ten users go, which must leave the entry with a count of 1. Only the tenth deletion
    // may empty the cache.
    for (int i = 0; i < 9; ++i)
        delete pods[i];
    ASSERT_EQ(g_MeshCache.size(), 1u);
    EXPECT_EQ(g_MeshCache.front().refCount, 1);
    delete pods[9];
    EXPECT_TRUE(g_MeshCache.empty());
}

TEST_F(Meshes, APathInOtherLetterCaseFindsTheSameEntry)
{
    // The first load has to use the real file name, since it is the one that reads the disk and
    // fills the cache for the second.
    C3DMESH* first = new C3DMESH();
    first->Load("x/envcube_01.x");
    C3DMESH* second = new C3DMESH();
    second->Load("X/EnvCube_01.X");  // no such file: only the cache has it
    ASSERT_EQ(g_MeshCache.size(), 1u);
    EXPECT_EQ(g_MeshCache.front().refCount, 2);
    EXPECT_EQ(second->mesh, first->mesh);
}

// Both loads go through one object. A cache size of 1 afterwards shows two things at once: the box
// was added, and the first file's entry, which had no other user, was released.
TEST_F(Meshes, LoadingAnotherFileGivesTheFirstEntryBack)
{
    C3DMESH* mesh = new C3DMESH();
    mesh->SetFile("x/envcube_01.x");
    mesh->SetFile(Scratch("box.x", BOX_X).c_str());
    ASSERT_EQ(g_MeshCache.size(), 1u);
    EXPECT_EQ(g_MeshCache.front().mesh.get(), mesh->mesh);
    // The first file brought three materials. The box has no material list, so the count must fall
    // to 0 and not keep the old value.
    EXPECT_EQ(mesh->materialCount, 0u);
}

// A power of 10 becomes 0 and takes the specular colour to black with it, although the file gives
// 0.5 for each component. At exactly 20 both survive, so the limit itself counts as kept.
TEST_F(Meshes, PowerBelowTwentyDropsTheHighlightAndTwentyKeepsIt)
{
    C3DMESH* mesh = Layered();
    ASSERT_EQ(mesh->materialCount, 3u);
    // The rows stand in the order of the file's material list, because the loop uses one index for
    // both. Specular and emissive have three components in the file, and their alpha is expected
    // to be 1.
    struct {
        const char* name;
        float power;
        COLOUR specular;
        COLOUR diffuse;
        COLOUR emissive;
    } const cases[] = {
        {"power 10", 0, {0, 0, 0, 1}, {0.2f, 0.4f, 0.6f, 0.3f}, {0, 0, 0, 1}},
        {"power 20", 20, {0.5f, 0.5f, 0.5f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.1f, 0.1f, 0.1f, 1}},
        {"power 0", 0, {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}},
    };
    for (uint32_t i = 0; i < 3; ++i) {
        const MaterialRecord& m = mesh->materials[i];
        EXPECT_EQ(m.power, cases[i].power) << cases[i].name;
        ExpectColour(m.specular, cases[i].specular, cases[i].name);
        ExpectColour(m.diffuse, cases[i].diffuse, cases[i].name);
        ExpectColour(m.emissive, cases[i].emissive, cases[i].name);
        ExpectColour(m.ambient, {0, 0, 0, 0}, "the format holds no ambient");
    }
}

TEST_F(Meshes, TexturesAreTakenFromTheMeshFolderWhateverFolderTheFileNames)
{
    struct {
        const char* mesh;
        const char* texture;
        const char* path;
    } const cases[] = {
        {"x/hood/hood.x", "textures\\hood_sand.tga", "x/hood//hood_sand.tga"},
        {"x/bigship1_01.x", "maps\\bigship1_hull.tga", "x//bigship1_hull.tga"},
        {"x/bigship1_01.x", "C:\\art/maps\\hull.tga", "x//hull.tga"},
        {"x/envcube_01.x", "envcube_hazard.tga", "x//envcube_hazard.tga"},
        {"pod.x", "hazard.tga", "./hazard.tga"},
    };
    for (const auto& c : cases) {
        char path[128];
        MeshTexturePath(c.mesh, c.texture, path, sizeof path);
        EXPECT_STREQ(path, c.path) << c.mesh << " with " << c.texture;
    }

    C3DMESH* terrain = new C3DMESH();
    terrain->SetFile("x/hood/hood.x");
    C3DMESH* ship = new C3DMESH();
    ship->SetFile("x/bigship1_01.x");
    ASSERT_EQ(terrain->materialCount, 2u);
    // Checked for null first, because the comparison below would also hold if neither the mesh nor
    // the renderer had the texture. The lookup uses the path with its double slash, exactly as it
    // was built.
    EXPECT_NE(terrain->textures[0], nullptr);
    EXPECT_EQ(terrain->textures[0], g_Renderer->FindTexture("x/hood//hood_sand.tga"));
    EXPECT_EQ(terrain->textures[1], g_Renderer->FindTexture("x/hood//hood_rock.tga"));
    ASSERT_EQ(ship->materialCount, 5u);
    EXPECT_NE(ship->textures[0], nullptr);
    EXPECT_EQ(ship->textures[0], g_Renderer->FindTexture("x//bigship1_hull.tga"));
    EXPECT_EQ(ship->textures[2], nullptr) << "the canopy has no texture";
}

// Checks the reordering in both directions: subsets come in material order, and within a subset
// the faces keep their file order and their corner order, on which the winding depends.
TEST_F(Meshes, SubsetsFollowMaterialOrderAndKeepTheFacesAsTheFileWroteThem)
{
    C3DMESH* mesh = Layered();
    ASSERT_NE(mesh->mesh, nullptr);
    const GFXMESH& m = *mesh->mesh;
    ASSERT_EQ(m.SubsetCount(), 3u);
    EXPECT_EQ(m.FaceCount(), 4u);
    // Indexed by subset, with file face numbers inside. Material 1 owns faces 0 and 2, which are
    // apart in the file and must end up side by side.
    const std::vector<int> facesOfSubset[3] = {{1}, {0, 2}, {3}};
    // Counts faces across all subsets and is not reset between them, so the expected starts are 0,
    // 1 and 3 and any gap or overlap fails.
    uint32_t face = 0;
    for (uint32_t s = 0; s < 3; ++s) {
        EXPECT_EQ(m.Subset(s).faceStart, face);
        ASSERT_EQ(m.Subset(s).faceCount, facesOfSubset[s].size());
        // Compares corner positions and not index values, so the test does not depend on how the
        // loader numbers the vertices.
        for (int fileFace : facesOfSubset[s]) {
            for (int k = 0; k < 3; ++k)
                ExpectVector(VertexPosition(m, m.Indices()[face * 3 + k]), P[FACE[fileFace][k]], "corner");
            ++face;
        }
    }
}

// One expected draw call. firstIndex counts indices, not faces: subset 1 starts at face 1 and so
// at index 3, subset 2 at face 3 and so at index 9.
struct PASSDRAW {
    int64_t firstIndex;
    int64_t triangles;
    bool blended;
    float diffuseAlpha;
    bool textured;
};

// The alpha set on the whole object, with the draws it must cause in exactly this order.
struct TRANSLUCENCY {
    const char* name;
    float alpha;
    std::vector<PASSDRAW> draws;
};

// With object alpha 1 the opaque subsets at indices 3 and 9 come first and the glass at index 0
// follows, although it is first in material order. With 0.5 every subset is blended, so material
// order returns. The glass then stays at 0.3 and not 0.15: the two alphas are not multiplied.
TEST_F(Meshes, TranslucentSubsetsAreDrawnBlendedAfterTheOpaqueOnes)
{
    const TRANSLUCENCY cases[] = {
        {"object alpha 1, glass alpha 0.3",
         1.0f,
         {{3, 2, false, 1, false}, {9, 1, false, 1, false}, {0, 1, true, 0.3f, true}}},
        {"object alpha 0.5", 0.5f, {{0, 1, true, 0.3f, true}, {3, 2, true, 0.5f, false}, {9, 1, true, 0.5f, false}}},
    };
    C3DMESH* mesh = Layered();
    for (const TRANSLUCENCY& c : cases) {
        SCOPED_TRACE(c.name);
        mesh->alpha = c.alpha;
        // The same mesh is drawn for each case, so the recorded draws and the renderer's counters
        // must start from nothing each time.
        ClearLog();
        g_Renderer->objectsDrawn = g_Renderer->primitivesDrawn = 0;
        mesh->Draw();
        ASSERT_EQ(device->draws.size(), c.draws.size());
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const DRAWN& drawn = device->draws[i];
            EXPECT_EQ(drawn.first, c.draws[i].firstIndex) << i;
            EXPECT_EQ(drawn.triangles, c.draws[i].triangles) << i;
            EXPECT_EQ(drawn.blended, c.draws[i].blended) << i;
            // A blended subset is tested with depth writes off, so that it does not hide what is
            // drawn behind it later.
            EXPECT_EQ(drawn.depthWrites, !c.draws[i].blended) << i;
            EXPECT_FLOAT_EQ(drawn.material.diffuse.a, c.draws[i].diffuseAlpha) << i;
            EXPECT_EQ(drawn.texture != nullptr, c.draws[i].textured) << i;
            EXPECT_TRUE(drawn.culled && drawn.lit) << i;
        }
        // The object counts once however many subsets and passes it takes, while primitives count
        // triangles: 1 + 2 + 1 = 4.
        EXPECT_EQ(g_Renderer->objectsDrawn, 1u);
        EXPECT_EQ(g_Renderer->primitivesDrawn, 4u);
    }
    EXPECT_FLOAT_EQ(mesh->materials[0].diffuse.a, 0.3f) << "the shared material is not changed";
}

// Without a material list the whole box is a single draw of 12 triangles. Only the diffuse alpha
// follows the object, and at 0.5 it also moves the draw to the blended pass.
TEST_F(Meshes, AMeshWithoutMaterialsDrawsWhiteAndLeavesTheTextureStage)
{
    C3DMESH* box = new C3DMESH();
    box->SetFile(Scratch("box.x", BOX_X).c_str());
    ASSERT_EQ(box->materialCount, 0u);
    for (float alpha : {1.0f, 0.5f}) {
        SCOPED_TRACE(alpha);
        box->alpha = alpha;
        ClearLog();
        box->Draw();
        ASSERT_EQ(device->draws.size(), 1u);
        const DRAWN& drawn = device->draws[0];
        EXPECT_EQ(drawn.triangles, 12);
        EXPECT_EQ(drawn.blended, alpha < 1);
        ExpectColour(drawn.material.diffuse, {1, 1, 1, alpha}, "diffuse");
        ExpectColour(drawn.material.emissive, {0, 0, 0, 0}, "emissive");
        ExpectColour(drawn.material.specular, {0, 0, 0, 0}, "specular");
        // Not even a call that clears the texture is allowed, so whatever was set on the stage
        // before stays there.
        EXPECT_EQ(device->Count(CALL_SETTEXTURE), 0);
    }
}

// The scale is set before the file, so the bounds have to include it once loading is done: x of
// -1..1 becomes -2..2 and z of -2..2 becomes -6..6. A radius taken from the scaled corners would
// be sqrt(4 + 4 + 36), about 6.6, and not 3.
TEST_F(Meshes, BoundsAreScaledAndTheRadiusIsNot)
{
    C3DMESH* box = new C3DMESH();
    box->SetScale(2, 1, 3);
    box->SetFile(Scratch("box.x", BOX_X).c_str());
    ExpectVector(box->boundsMin, {-2, 0, -6}, "min");
    ExpectVector(box->boundsMax, {2, 4, 6}, "max");
    // About the mean (0, 2, 0), every corner lies sqrt(1 + 4 + 4) away.
    EXPECT_NEAR(box->radius, 3.0f, 1e-5f);
}

TEST_F(Meshes, AFileThatCannotBeLoadedLeavesNoMeshAndChangesNothing)
{
    std::string longPath = "x/" + std::string(100, 'a') + ".x";
    // Each path fails differently: no such file, no X file header, a valid file without a mesh, a
    // face of only two corners, and a name of 104 characters.
    const std::string cases[] = {
        "x/missing.x",
        Scratch("garbage.x", "not a mesh at all"),
        Scratch("frame.x", "xof 0303txt 0032\n\nFrame nothing {\n}\n"),
        Scratch("line.x", "xof 0303txt 0032\n\nMesh line {\n  3;\n  0;0;0;, 1;0;0;, 0;1;0;;\n  1;\n  2;0,1;;\n}\n"),
        longPath,
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        C3DMESH* mesh = new C3DMESH();
        // These values differ from anything a load could leave by chance, so a failed load that
        // writes even one of them shows.
        mesh->boundsMin = {-1, -2, -3};
        mesh->boundsMax = {1, 2, 3};
        mesh->radius = 7;
        mesh->SetFile(path.c_str());
        EXPECT_EQ(mesh->mesh, nullptr);
        EXPECT_TRUE(g_MeshCache.empty());
        ExpectVector(mesh->boundsMin, {-1, -2, -3}, "min");
        ExpectVector(mesh->boundsMax, {1, 2, 3}, "max");
        EXPECT_EQ(mesh->radius, 7);
        // The log is cleared after the load, so any call found in it comes from drawing an object
        // that has no mesh.
        ClearLog();
        mesh->Draw();
        EXPECT_TRUE(device->calls.empty());
        // A triangle-mesh body has no triangles to use here, so neither a geometry nor a collision
        // array may appear.
        mesh->CreateBody(SHAPE_TRIMESH, 1, true, true);
        EXPECT_EQ(mesh->geom, nullptr);
        EXPECT_EQ(mesh->collisionVertices, nullptr);
        delete mesh;
    }
}

TEST_F(Meshes, APrereadFileIsTakenByItsFirstLoadInAnyLetterCase)
{
    PrereadMesh("x/envcube_01.x");
    // A preread that finds no file must not turn into a result: the later load still fails and
    // adds no cache entry, which keeps the size at 1.
    PrereadMesh("x/missing.x");
    C3DMESH* pod = new C3DMESH();
    // No file has this name: only the preread can have given the mesh.
    pod->Load("X/EnvCube_01.X");
    ASSERT_NE(pod->mesh, nullptr);
    EXPECT_EQ(pod->materialCount, 3u);
    C3DMESH* missing = new C3DMESH();
    missing->Load("x/missing.x");
    EXPECT_EQ(missing->mesh, nullptr);
    EXPECT_EQ(g_MeshCache.size(), 1u);
}

// Counterpart of the test above: the same preread and the same name, but with the drop in between
// the load must fail. Both need a file system that tells letter cases apart.
TEST_F(Meshes, APrereadDroppedAtTheEndOfStartUpIsNotTakenLater)
{
    PrereadMesh("x/envcube_01.x");
    DropMeshPrereads();
    // Only the dropped preread could have answered this name.
    C3DMESH* pod = new C3DMESH();
    pod->Load("X/EnvCube_01.X");
    EXPECT_EQ(pod->mesh, nullptr);
    EXPECT_TRUE(g_MeshCache.empty());
}

// The mesh library allocates a count as soon as it reads it; a damaged file
// that claims a hundred million entries must cost nothing.
TEST_F(Meshes, CountsBeyondTheVertexLimitAreRefusedBeforeTheyAreAllocated)
{
    // The rest of a mesh body after its vertex count: three vertices and one face. Each case puts
    // its own count in front, so a claim of 100000000 is followed by only three vertices.
    const std::string triangle = "  0;0;0;, 1;0;0;, 0;1;0;;\n  1;\n  3;0,1,2;;\n";
    struct Case {
        const char* what;
        std::string text;
    };
    // The last case adds up claims: 40000 is allowed alone, but two of them make 80000, more than
    // 16-bit indices can reach.
    const Case cases[] = {
        {"vertices", "Mesh damaged {\n  100000000;\n" + triangle + "}\n"},
        {"normals", "Mesh damaged {\n  3;\n" + triangle + "  MeshNormals {\n    100000000;\n  }\n}\n"},
        {"texture coordinates",
         "Mesh damaged {\n  3;\n" + triangle + "  MeshTextureCoords {\n    100000000;\n  }\n}\n"},
        {"two meshes over the limit together",
         "Mesh a {\n  40000;\n" + triangle + "}\nMesh b {\n  40000;\n" + triangle + "}\n"},
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is a peak that does not fall again, so the later difference tells how far these
    // loads pushed it past the earlier peak. Linux gives it in kilobytes, which makes 64 * 1024 a
    // limit of 64 MB.
    long before = usage.ru_maxrss;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MESHMATERIAL> materials;
        char error[128] = "";
        auto mesh = LoadMeshFromX(Scratch("damaged.x", "xof 0303txt 0032\n" + c.text).c_str(), materials, error,
                                  sizeof error);
        EXPECT_EQ(mesh, nullptr);
        // These files would run out of data anyway, so a null mesh alone proves little. The
        // message shows that the count itself was refused.
        EXPECT_NE(std::strstr(error, "more than 65535"), nullptr) << error;
    }
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss - before, 64 * 1024) << "peak memory grew";

    // Counts the word only where it opens a template, not in names or comments.
    const std::string fine = "xof 0303txt 0032\n// Mesh 100000000 { 100000000;\nMesh Mesh {\n  3;\n" + triangle + "}\n";
    std::vector<MESHMATERIAL> materials;
    char error[128] = "";
    // The large number stands in a comment and the mesh is itself named Mesh. Its real count is 3,
    // so the file must load.
    EXPECT_NE(LoadMeshFromX(Scratch("fine.x", fine).c_str(), materials, error, sizeof error), nullptr) << error;
}

// A static triangle mesh gets a geometry but no body, and it owns separate collision arrays that
// are checked against the mesh and then have to disappear with the geometry.
TEST_F(Meshes, TheTerrainCollidesAsItsOwnTrianglesUntilItsGeometryGoes)
{
    C3DMESH* terrain = new C3DMESH();
    terrain->SetTag("TERRAIN");
    terrain->SetFile("x/hood/hood.x");
    terrain->CreateBody(SHAPE_TRIMESH, 1, true, true);
    ASSERT_NE(terrain->geom, nullptr);
    EXPECT_EQ(dGeomGetClass(terrain->geom), dTriMeshClass);
    EXPECT_EQ(terrain->body, nullptr);
    EXPECT_TRUE(terrain->flags & OBJ_SOLID);
    const GFXMESH& mesh = *terrain->mesh;
    EXPECT_LE(mesh.VertexCount(), 65535u);
    // The first and the last index stand for the whole array. The collision copy is 32 bits wide
    // while the mesh stores 16, hence the cast.
    for (uint32_t i : {0u, mesh.FaceCount() * 3 - 1})
        EXPECT_EQ(terrain->collisionIndices[i], int32_t(mesh.Indices()[i]));
    // Collision vertices take four floats each, x, y, z and an unused 0, so vertex i starts at i *
    // 4, whatever the mesh's own vertex size is.
    uint32_t last = mesh.VertexCount() - 1;
    ExpectVector({terrain->collisionVertices[last * 4], terrain->collisionVertices[last * 4 + 1],
                  terrain->collisionVertices[last * 4 + 2]},
                 VertexPosition(mesh, uint16_t(last)), "last vertex");
    EXPECT_EQ(terrain->collisionVertices[last * 4 + 3], 0.0f);

    // Straight down in the plane of play the ray meets the ground.
    RAYHIT* hit = RayCast(terrain->geom, -5000, 0, -13000, 0, -1, 0, 20000);
    // The hit is used below, so the test stops here if the ray found nothing. It is 20000 long
    // from height 0, which reaches well below the expected ground between -12600 and -10300.
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->object, terrain);
    EXPECT_GT(hit->position.y, -12600);
    EXPECT_LT(hit->position.y, -10300);

    // ODE works on the arrays it was given and does not copy them, so they may be freed only
    // together with the geometry that uses them.
    terrain->DestroyGeom();
    EXPECT_EQ(terrain->geom, nullptr);
    EXPECT_EQ(terrain->collisionVertices, nullptr);
    EXPECT_EQ(terrain->collisionIndices, nullptr);
}

// Once drawn, a mesh reads its arrays from its device buffers and lets its
// own copy go: a body made after the first frame still collides as the
// mesh's own triangles.
TEST_F(Meshes, AMeshDrawnOnceKeepsOneCopyOfItsArraysAndStillCollides)
{
    C3DMESH* box = new C3DMESH();
    box->SetFile(Scratch("box.x", BOX_X).c_str());
    const GFXMESH& mesh = *box->mesh;
    // Kept only to compare addresses. After the draw it must not be read through, which is why the
    // contents are copied into vectors first.
    const void* loaded = mesh.Vertices();
    std::vector<uint8_t> vertices(static_cast<const uint8_t*>(loaded),
                                  static_cast<const uint8_t*>(loaded) + mesh.VertexCount() * mesh.VertexSize());
    std::vector<uint16_t> indices(mesh.Indices(), mesh.Indices() + mesh.FaceCount() * 3);
    box->Draw();

    EXPECT_NE(mesh.Vertices(), loaded) << "the loaded copy is kept beside the device buffer";
    // The address has changed but the bytes must not: whoever asks the mesh for its arrays after
    // the first frame gets the same data as before.
    EXPECT_EQ(std::memcmp(mesh.Vertices(), vertices.data(), vertices.size()), 0);
    EXPECT_TRUE(std::equal(indices.begin(), indices.end(), mesh.Indices()));
    box->CreateBody(SHAPE_TRIMESH, 1, true, true);
    ASSERT_NE(box->geom, nullptr);
    for (uint32_t i = 0; i < mesh.FaceCount() * 3; ++i)
        ASSERT_EQ(box->collisionIndices[i], int32_t(indices[i]));
}

// A mesh keeps its arrays like a managed resource: it loads before any
// device exists and makes its device buffers when first drawn.
TEST(MeshWithoutDevice, LoadsItsBoundsAndDrawsNothing)
{
    CAPPLICATION app;
    // The mesh path is relative to the game folder and no fixture sets that here. The old folder
    // is put back at the end for the tests that follow, and the checks use EXPECT, which does not
    // return early and skip that.
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(ORB_GAME_DIR);
    C3DMESH* pod = new C3DMESH();
    pod->SetFile("x/envcube_01.x");
    EXPECT_NE(pod->mesh, nullptr);
    EXPECT_GT(pod->boundsMax.x - pod->boundsMin.x, 10.0f);
    EXPECT_EQ(pod->textures[0], nullptr) << "no device, no texture";
    pod->Draw();
    EXPECT_EQ(g_Renderer->objectsDrawn, 0u);
    std::filesystem::current_path(previous);
}

}  // namespace
