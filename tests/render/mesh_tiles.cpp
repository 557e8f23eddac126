// SPDX-License-Identifier: GPL-3.0-or-later
// A mesh split into tiles draws the faces of the tiles in view, each once,
// and keeps the file's order in the index array it hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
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

// The faces of the quads x0 <= x < x1, z0 <= z < z1, in the file's order.
struct QUADRANGE {
    int x0, x1, z0, z1;
};

std::vector<FACE> FacesIn(const GFXMESH& mesh, QUADRANGE quads)
{
    std::vector<FACE> faces;
    for (int z = quads.z0; z < quads.z1; ++z)
        for (int x = quads.x0; x < quads.x1; ++x)
            for (int face = 0; face < 2; ++face) {
                const uint16_t* at = mesh.Indices() + ((z * QUADS + x) * 2 + face) * 3;
                faces.push_back({at[0], at[1], at[2]});
            }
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

// Each view draws every face of the tiles it takes in, once, and none of the
// others; the index array keeps the file's order.
TEST(MeshTiles, AViewDrawsTheFacesOfTheTilesInItOnce)
{
    struct VIEW {
        const char* what;
        VECTOR eye, at;
        QUADRANGE subset0, subset1;  // the quads of each subset in view
    };
    const QUADRANGE none{0, 0, 0, 0};
    const VIEW views[] = {
        {"the whole mesh from high above", {400, 5000, 400}, {400, 0, 400}, {0, 8, 0, 4}, {0, 8, 4, 8}},
        // From 100 up, the view takes in about 60 units either way of (50, 50):
        // the quad under the camera and the rest of its tile of 2 x 2 quads.
        {"one corner from close by", {50, 100, 50}, {50, 0, 50}, {0, 2, 0, 2}, none},
        {"away from the mesh", {400, 100, 400}, {400, 200, 400}, none, none},
    };
    for (const VIEW& view : views) {
        SCOPED_TRACE(view.what);
        std::unique_ptr<GFXMESH> mesh = Ground();
        std::vector<uint16_t> fileOrder(mesh->Indices(), mesh->Indices() + mesh->FaceCount() * 3);
        mesh->SplitIntoTiles(4);
        EXPECT_EQ(mesh->Tiles().size(), 16u);
        FACELOGDEVICE device;
        Look(device, view.eye, view.at);
        for (uint32_t subset = 0; subset < 2; ++subset) {
            device.faces.clear();
            mesh->DrawSubset(device, subset);
            EXPECT_EQ(Sorted(device.faces), Sorted(FacesIn(*mesh, subset == 0 ? view.subset0 : view.subset1)))
                << "subset " << subset;
        }
        EXPECT_EQ(device.emptyDraws, 0) << "a tile with nothing in view was drawn";
        EXPECT_EQ(std::vector<uint16_t>(mesh->Indices(), mesh->Indices() + mesh->FaceCount() * 3), fileOrder);
    }
}

}  // namespace
