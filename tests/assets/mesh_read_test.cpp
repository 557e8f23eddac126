// SPDX-License-Identifier: GPL-3.0-or-later
// The game's meshes as the reader joins their corners: the same vertices,
// in the same order, and the same triangles as the mesh library's own
// joining step gives.
#include <assimp/postprocess.h>

#include <gtest/gtest.h>

#include <cstring>

#include "assets/asset_support.h"
#include "platform/gfx_mesh.h"

namespace {

const char* const MESHES[] = {"x/hood/hood.x", "x/bigship1_01.x", "x/spaceship 13_01.x", "x/envcube_01.x"};

bool SameVertex(const VERTEX_NORMAL_UV& ours, const aiMesh& mesh, unsigned i)
{
    const aiVector3D& p = mesh.mVertices[i];
    const aiVector3D& n = mesh.mNormals[i];
    const aiVector3D& uv = mesh.mTextureCoords[0][i];
    return ours.x == p.x && ours.y == p.y && ours.z == p.z && ours.nx == n.x && ours.ny == n.y && ours.nz == n.z &&
           ours.u == uv.x && ours.v == uv.y;
}

}  // namespace

TEST(MeshRead, EveryGameMeshJoinsItsCornersAsTheLibrarysJoiningStepDoes)
{
    for (const char* file : MESHES) {
        SCOPED_TRACE(file);
        std::vector<MESHMATERIAL> materials;
        char error[256] = "";
        std::unique_ptr<GFXMESH> ours = LoadMeshFromX(GamePath(file).c_str(), materials, error, sizeof error);
        ASSERT_NE(ours, nullptr) << error;
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(GamePath(file), MESH_READ_STEPS | aiProcess_JoinIdenticalVertices);
        ASSERT_NE(scene, nullptr);
        // Our files put every piece at the root frame, in material order.
        const auto* vertices = static_cast<const VERTEX_NORMAL_UV*>(ours->Vertices());
        uint32_t base = 0, corner = 0;
        for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
            const aiMesh& mesh = *scene->mMeshes[m];
            ASSERT_TRUE(mesh.HasNormals() && mesh.HasTextureCoords(0));
            for (unsigned v = 0; v < mesh.mNumVertices; ++v)
                ASSERT_TRUE(SameVertex(vertices[base + v], mesh, v)) << "vertex " << base + v;
            for (unsigned f = 0; f < mesh.mNumFaces; ++f)
                for (unsigned k = 0; k < 3; ++k)
                    ASSERT_EQ(ours->Indices()[corner++], base + mesh.mFaces[f].mIndices[k]) << "face " << f;
            base += mesh.mNumVertices;
        }
        EXPECT_EQ(ours->VertexCount(), base);
        EXPECT_EQ(ours->FaceCount() * 3, corner);
    }
}
