// A mesh split into tiles draws the faces of the tiles in view, each once,
// and keeps the file's order in the index array it hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <vector>

#include "platform/gfx_mesh.h"
#include "platform/gfx_recording.h"

namespace {

using FACE = std::array<uint16_t, 3>;

// Notes the faces each draw takes from the index buffer set.
class FACELOGDEVICE : public RECORDINGDEVICE {
public:
    FACELOGDEVICE() : RECORDINGDEVICE(800, 600) {}

    void DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override
    {
        emptyDraws += triangleCount == 0;
        const uint16_t* at = indices->Lock() + startIndex;
        for (uint32_t i = 0; i < triangleCount; ++i, at += 3)
            faces.push_back({at[0], at[1], at[2]});
        RECORDINGDEVICE::DrawIndexedTriangleList(baseVertex, startIndex, triangleCount);
    }

    std::vector<FACE> faces;
    // Draws of no triangles: each still costs the driver a call.
    int emptyDraws = 0;
};

constexpr int QUADS = 8;
constexpr float SPACING = 100;

// A flat square of 8 x 8 quads, 0 to 800 on x and z, two faces a quad: the
// first half of the faces is subset 0, the second half subset 1.
std::unique_ptr<GFXMESH> Ground()
{
    std::vector<VERTEX_NORMAL_UV> vertices;
    for (int z = 0; z <= QUADS; ++z)
        for (int x = 0; x <= QUADS; ++x)
            vertices.push_back({x * SPACING, 0, z * SPACING, 0, 1, 0, 0, 0});
    std::vector<uint16_t> indices;
    for (int z = 0; z < QUADS; ++z)
        for (int x = 0; x < QUADS; ++x) {
            uint16_t corner = uint16_t(z * (QUADS + 1) + x);
            uint16_t right = corner + 1, up = corner + QUADS + 1, across = up + 1;
            indices.insert(indices.end(), {corner, up, across, corner, across, right});
        }
    uint32_t faces = uint32_t(indices.size() / 3);
    std::vector<MESHSUBSET> halves{{0, faces / 2}, {faces / 2, faces / 2}};
    return std::make_unique<GFXMESH>(vertices, indices, halves);
}

std::vector<FACE> FacesOf(const GFXMESH& mesh, uint32_t subset)
{
    std::vector<FACE> faces;
    const uint16_t* at = mesh.Indices() + mesh.Subset(subset).faceStart * 3;
    for (uint32_t i = 0; i < mesh.Subset(subset).faceCount; ++i, at += 3)
        faces.push_back({at[0], at[1], at[2]});
    return faces;
}

std::vector<FACE> Sorted(std::vector<FACE> faces)
{
    std::sort(faces.begin(), faces.end());
    return faces;
}

// A camera at `eye` looking at `at`, its up along z.
void Look(GFXDEVICE& device, VECTOR eye, VECTOR at)
{
    device.SetTransform(TRANSFORM_VIEW, MatrixLookAtLH(eye, at, {0, 0, 1}));
    device.SetTransform(TRANSFORM_PROJECTION, MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 4.0f / 3.0f, 1, 50000));
}

TEST(MeshTiles, AViewOfTheWholeMeshDrawsEveryFaceOfTheSubsetOnceAndTheIndicesKeepTheirOrder)
{
    std::unique_ptr<GFXMESH> mesh = Ground();
    std::vector<uint16_t> fileOrder(mesh->Indices(), mesh->Indices() + mesh->FaceCount() * 3);
    mesh->SplitIntoTiles(4);
    EXPECT_EQ(mesh->Tiles().size(), 16u);
    FACELOGDEVICE device;
    Look(device, {400, 5000, 400}, {400, 0, 400});
    for (uint32_t subset = 0; subset < 2; ++subset) {
        device.faces.clear();
        mesh->DrawSubset(device, subset);
        EXPECT_EQ(Sorted(device.faces), Sorted(FacesOf(*mesh, subset))) << "subset " << subset;
    }
    EXPECT_EQ(std::vector<uint16_t>(mesh->Indices(), mesh->Indices() + mesh->FaceCount() * 3), fileOrder);
}

TEST(MeshTiles, AViewOfOneCornerDrawsItsTilesAndNoneFarOff)
{
    std::unique_ptr<GFXMESH> mesh = Ground();
    mesh->SplitIntoTiles(4);
    FACELOGDEVICE device;
    // From 100 up, the view takes in about 60 units either way of (50, 50).
    Look(device, {50, 100, 50}, {50, 0, 50});
    mesh->DrawSubset(device, 0);
    std::set<FACE> drawn(device.faces.begin(), device.faces.end());
    // The quad under the camera is drawn whole; its tile is 4 quads of the 32
    // in the subset's half of the ground.
    std::vector<FACE> all = FacesOf(*mesh, 0);
    EXPECT_TRUE(drawn.count(all[0]) && drawn.count(all[1]));
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(device.faces.size(), 8u);
    EXPECT_EQ(device.emptyDraws, 0);
}

TEST(MeshTiles, AViewAwayFromTheMeshDrawsNothing)
{
    std::unique_ptr<GFXMESH> mesh = Ground();
    mesh->SplitIntoTiles(4);
    FACELOGDEVICE device;
    Look(device, {400, 100, 400}, {400, 200, 400});
    mesh->DrawSubset(device, 0);
    mesh->DrawSubset(device, 1);
    EXPECT_TRUE(device.faces.empty());
    EXPECT_EQ(device.emptyDraws, 0);
}

}  // namespace
