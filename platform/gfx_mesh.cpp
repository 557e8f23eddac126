// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gfx_mesh.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cfloat>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <unordered_map>

#include <assimp/Importer.hpp>

const unsigned MESH_READ_STEPS = aiProcess_ConvertToLeftHanded | aiProcess_Triangulate;

namespace {

// 16-bit indices address at most this many vertices.
constexpr size_t MAX_VERTICES = 65535;

// The text form's templates that open with a count of per-vertex entries.
// The mesh library allocates each count as it reads it, before the entries.
bool IsVertexArray(const std::string& name)
{
    return name == "Mesh" || name == "MeshNormals" || name == "MeshTextureCoords" || name == "MeshVertexColors";
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

void SkipSpace(const std::string& text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
}

std::string ReadWord(const std::string& text, size_t& at)
{
    size_t start = at;
    while (at < text.size() && IsWordCharacter(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// Whether a comment (# or //) has started on the line before this place.
bool InComment(const std::string& text, size_t at)
{
    size_t lineStart = text.rfind('\n', at);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    for (size_t i = lineStart; i < at; ++i)
        if (text[i] == '#' || (text[i] == '/' && text[i + 1] == '/'))
            return true;
    return false;
}

// The count right after the template's opening brace (and its optional
// name), or -1 when the header is not followed by one.
double CountAfterHeader(const std::string& text, size_t at)
{
    SkipSpace(text, at);
    if (at < text.size() && text[at] != '{')
        ReadWord(text, at);
    SkipSpace(text, at);
    if (at >= text.size() || text[at] != '{')
        return -1;
    ++at;
    SkipSpace(text, at);
    char* end = nullptr;
    double count = std::strtod(text.c_str() + at, &end);
    return end == text.c_str() + at ? -1 : count;
}

// A damaged text file can claim any count; one that claims more vertices
// than 16-bit indices reach is refused before the library allocates them.
// Binary and compressed files are left to the library.
bool CountsWithinLimit(const char* path, char* error, size_t errorSize)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::streamoff size = in ? std::streamoff(in.tellg()) : -1;
    if (size < 16)
        return true;
    std::string text(size_t(size), '\0');
    in.seekg(0);
    in.read(text.data(), size);
    if (text.compare(0, 4, "xof ") != 0 || text.compare(8, 3, "txt") != 0)
        return true;
    // Every template of interest is named Mesh...; the rest of the file is
    // numbers, passed over by the search.
    double meshVertices = 0;
    for (size_t at = text.find("Mesh", 16); at != std::string::npos; at = text.find("Mesh", at + 1)) {
        if (IsWordCharacter(text[at - 1]) || InComment(text, at))
            continue;
        size_t end = at;
        std::string word = ReadWord(text, end);
        if (!IsVertexArray(word))
            continue;
        double count = CountAfterHeader(text, end);
        if (word == "Mesh")
            meshVertices += std::max(count, 0.0);
        if (count > double(MAX_VERTICES) || meshVertices > double(MAX_VERTICES)) {
            std::snprintf(error, errorSize, "%s claims %.0f vertices, more than %zu", word.c_str(),
                          std::max(count, meshVertices), MAX_VERTICES);
            return false;
        }
    }
    return true;
}

// One aiMesh where a node of the file's frame hierarchy puts it.
struct PLACEDMESH {
    const aiMesh* mesh;
    aiMatrix4x4 transform;
};

void PlaceMeshes(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, std::vector<PLACEDMESH>& out)
{
    aiMatrix4x4 transform = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i)
        if (node.mMeshes[i] < scene.mNumMeshes)
            out.push_back({scene.mMeshes[node.mMeshes[i]], transform});
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        PlaceMeshes(scene, *node.mChildren[i], transform, out);
}

// For a mesh without a material list Assimp makes up a grey material; only
// that one has no name.
bool IsStandInMaterial(const aiMaterial& material)
{
    aiString name;
    return material.Get(AI_MATKEY_NAME, name) != AI_SUCCESS;
}

bool HasNoMaterials(const aiScene& scene)
{
    for (unsigned i = 0; i < scene.mNumMaterials; ++i)
        if (!IsStandInMaterial(*scene.mMaterials[i]))
            return false;
    return true;
}

COLOUR Colour(const aiMaterial& material, const char* key, unsigned type, unsigned index)
{
    aiColor4D c(0, 0, 0, 1);
    material.Get(key, type, index, c);
    return {c.r, c.g, c.b, c.a};
}

// The first texture the material names, the diffuse one before any other.
std::string TextureName(const aiMaterial& material)
{
    for (int type = aiTextureType_DIFFUSE; type <= aiTextureType_UNKNOWN; ++type) {
        aiString path;
        if (material.GetTexture(aiTextureType(type), 0, &path) == AI_SUCCESS)
            return path.C_Str();
    }
    return {};
}

MESHMATERIAL ReadMaterial(const aiMaterial& material)
{
    MESHMATERIAL out;
    out.material.diffuse = Colour(material, AI_MATKEY_COLOR_DIFFUSE);
    out.material.specular = Colour(material, AI_MATKEY_COLOR_SPECULAR);
    out.material.emissive = Colour(material, AI_MATKEY_COLOR_EMISSIVE);
    float power = 0;
    material.Get(AI_MATKEY_SHININESS, power);
    out.material.power = power;
    out.textureName = TextureName(material);
    return out;
}

VERTEX_NORMAL_UV ReadVertex(const aiMesh& mesh, unsigned i, const PLACEDMESH& placed, const aiMatrix3x3& normals)
{
    aiVector3D p = mesh.mVertices[i];
    aiVector3D n = mesh.HasNormals() ? mesh.mNormals[i] : aiVector3D();
    aiVector3D uv = mesh.HasTextureCoords(0) ? mesh.mTextureCoords[0][i] : aiVector3D();
    // The frames of most files are the identity; only a real transform
    // changes what the file wrote.
    if (!placed.transform.IsIdentity()) {
        p = placed.transform * p;
        n = normals * n;
        if (n.SquareLength() > 0)
            n.Normalize();
    }
    return {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y};
}

// A vertex by its bytes, so that corners the file wrote alike share one.
struct VERTEXBYTES {
    size_t operator()(const VERTEX_NORMAL_UV& v) const
    {
        return std::hash<std::string_view>()({reinterpret_cast<const char*>(&v), sizeof v});
    }
    bool operator()(const VERTEX_NORMAL_UV& a, const VERTEX_NORMAL_UV& b) const
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

// Appends one placed mesh's triangles, and each of its distinct vertices
// once, in the order their first corners come; false with the reason when
// they do not fit. The reader gives every corner a vertex of its own;
// joining them here, by exact bytes, is several times faster than the
// library's tolerant joining step and gives the same mesh for our files.
bool AppendMesh(const PLACEDMESH& placed, std::vector<VERTEX_NORMAL_UV>& vertices, std::vector<uint16_t>& indices,
                char* error, size_t errorSize)
{
    const aiMesh& mesh = *placed.mesh;
    aiMatrix3x3 normals = aiMatrix3x3(placed.transform).Inverse().Transpose();
    std::unordered_map<VERTEX_NORMAL_UV, uint16_t, VERTEXBYTES, VERTEXBYTES> joined;
    joined.reserve(mesh.mNumVertices);
    for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
        const aiFace& face = mesh.mFaces[f];
        if (face.mNumIndices != 3)
            continue;  // points and lines have no surface to draw
        for (unsigned k = 0; k < 3; ++k) {
            if (face.mIndices[k] >= mesh.mNumVertices) {
                std::snprintf(error, errorSize, "face %u names a missing vertex", f);
                return false;
            }
            VERTEX_NORMAL_UV vertex = ReadVertex(mesh, face.mIndices[k], placed, normals);
            auto [place, added] = joined.try_emplace(vertex, uint16_t(vertices.size()));
            if (added) {
                if (vertices.size() >= MAX_VERTICES) {
                    std::snprintf(error, errorSize, "more than %zu vertices", MAX_VERTICES);
                    return false;
                }
                vertices.push_back(vertex);
            }
            indices.push_back(place->second);
        }
    }
    return true;
}

}  // namespace

GFXMESH::GFXMESH(std::vector<VERTEX_NORMAL_UV> vertices, std::vector<uint16_t> indices, std::vector<MESHSUBSET> subsets)
    : vertexCount(uint32_t(vertices.size())),
      indexCount(uint32_t(indices.size())),
      vertices(std::move(vertices)),
      indices(std::move(indices)),
      subsets(std::move(subsets))
{
}

void GFXMESH::DrawSubset(GFXDEVICE& device, uint32_t subset)
{
    if (subset >= subsets.size() || subsets[subset].faceCount == 0)
        return;
    if (!vertexBuffer && !MakeDeviceBuffers(device))
        return;
    device.SetStreamSource(vertexBuffer.get());
    if (!tiles.empty() && (tiledIndexBuffer || MakeTiledIndexBuffer(device))) {
        DrawTilesInView(device, subset);
        return;
    }
    device.SetIndices(indexBuffer.get());
    device.DrawIndexedTriangleList(0, subsets[subset].faceStart * 3, subsets[subset].faceCount);
}

void GFXMESH::DrawTilesInView(GFXDEVICE& device, uint32_t subset)
{
    MATRIX viewProjection = MatrixMultiply(device.Transform(TRANSFORM_VIEW), device.Transform(TRANSFORM_PROJECTION));
    FRUSTUM view = FrustumFromMatrix(MatrixMultiply(device.Transform(TRANSFORM_WORLD), viewProjection));
    device.SetIndices(tiledIndexBuffer.get());
    // Neighbouring tiles in view are neighbours in the index array too: one
    // draw takes a row of them.
    MESHSUBSET pending;
    // A draw of nothing still costs the driver a call.
    auto drawPending = [&] {
        if (pending.faceCount > 0)
            device.DrawIndexedTriangleList(0, pending.faceStart * 3, pending.faceCount);
    };
    for (const MESHTILE& tile : tiles) {
        const MESHSUBSET& run = tile.runs[subset];
        if (run.faceCount == 0 || !FrustumTouchesBox(view, tile.low, tile.high))
            continue;
        if (pending.faceCount && pending.faceStart + pending.faceCount == run.faceStart) {
            pending.faceCount += run.faceCount;
            continue;
        }
        drawPending();
        pending = run;
    }
    drawPending();
}

void GFXMESH::SplitIntoTiles(uint32_t across)
{
    const auto* vertex = static_cast<const VERTEX_NORMAL_UV*>(Vertices());
    const uint16_t* index = Indices();
    if (across == 0 || vertexCount == 0)
        return;
    float lowX = FLT_MAX, highX = -FLT_MAX, lowZ = FLT_MAX, highZ = -FLT_MAX;
    for (uint32_t i = 0; i < vertexCount; ++i) {
        lowX = std::min(lowX, vertex[i].x);
        highX = std::max(highX, vertex[i].x);
        lowZ = std::min(lowZ, vertex[i].z);
        highZ = std::max(highZ, vertex[i].z);
    }
    auto cell = [across](float at, float low, float high) {
        float share = high > low ? (at - low) / (high - low) : 0;
        return std::min(uint32_t(std::max(share, 0.0f) * float(across)), across - 1);
    };
    std::vector<MESHTILE> grid(size_t(across) * across);
    for (MESHTILE& tile : grid) {
        tile.low = {FLT_MAX, FLT_MAX, FLT_MAX};
        tile.high = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
        tile.runs.resize(subsets.size());
    }
    std::vector<std::vector<uint32_t>> faces(grid.size());
    tiledIndices.clear();
    tiledIndices.reserve(indexCount);
    for (uint32_t s = 0; s < subsets.size(); ++s) {
        for (std::vector<uint32_t>& list : faces)
            list.clear();
        for (uint32_t f = subsets[s].faceStart; f < subsets[s].faceStart + subsets[s].faceCount; ++f) {
            const uint16_t* corner = index + size_t(f) * 3;
            float x = (vertex[corner[0]].x + vertex[corner[1]].x + vertex[corner[2]].x) / 3;
            float z = (vertex[corner[0]].z + vertex[corner[1]].z + vertex[corner[2]].z) / 3;
            faces[size_t(cell(z, lowZ, highZ)) * across + cell(x, lowX, highX)].push_back(f);
        }
        for (size_t t = 0; t < grid.size(); ++t) {
            MESHTILE& tile = grid[t];
            tile.runs[s] = {uint32_t(tiledIndices.size() / 3), uint32_t(faces[t].size())};
            for (uint32_t f : faces[t])
                for (int k = 0; k < 3; ++k) {
                    const VERTEX_NORMAL_UV& v = vertex[index[size_t(f) * 3 + k]];
                    tile.low = {std::min(tile.low.x, v.x), std::min(tile.low.y, v.y), std::min(tile.low.z, v.z)};
                    tile.high = {std::max(tile.high.x, v.x), std::max(tile.high.y, v.y), std::max(tile.high.z, v.z)};
                    tiledIndices.push_back(index[size_t(f) * 3 + k]);
                }
        }
    }
    tiles.clear();
    for (MESHTILE& tile : grid)
        if (tile.low.x <= tile.high.x)
            tiles.push_back(std::move(tile));
    tiledIndexBuffer.reset();
}

bool GFXMESH::MakeTiledIndexBuffer(GFXDEVICE& device)
{
    tiledIndexBuffer = device.CreateIndexBuffer(uint32_t(tiledIndices.size()));
    if (!tiledIndexBuffer)
        return false;
    std::copy(tiledIndices.begin(), tiledIndices.end(), tiledIndexBuffer->Lock());
    tiledIndexBuffer->Unlock();
    tiledIndices = {};
    return true;
}

bool GFXMESH::MakeDeviceBuffers(GFXDEVICE& device)
{
    vertexBuffer = device.CreateVertexBuffer(Format(), vertexCount);
    indexBuffer = device.CreateIndexBuffer(indexCount);
    if (!vertexBuffer || !indexBuffer) {
        vertexBuffer.reset();
        indexBuffer.reset();
        return false;
    }
    std::memcpy(vertexBuffer->Lock(), vertices.data(), vertices.size() * sizeof(VERTEX_NORMAL_UV));
    vertexBuffer->Unlock();
    std::copy(indices.begin(), indices.end(), indexBuffer->Lock());
    indexBuffer->Unlock();
    vertices = {};
    indices = {};
    return true;
}

std::unique_ptr<GFXMESH> LoadMeshFromX(const char* path, std::vector<MESHMATERIAL>& materials, char* error,
                                       size_t errorSize)
{
    materials.clear();
    if (!CountsWithinLimit(path, error, errorSize))
        return nullptr;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, MESH_READ_STEPS);
    if (!scene || !scene->mRootNode) {
        std::snprintf(error, errorSize, "%s", importer.GetErrorString());
        return nullptr;
    }
    std::vector<PLACEDMESH> placed;
    PlaceMeshes(*scene, *scene->mRootNode, aiMatrix4x4(), placed);

    // Faces sorted by material, each material's in the order of the file.
    bool noMaterials = HasNoMaterials(*scene);
    unsigned subsetCount = noMaterials ? 1 : scene->mNumMaterials;
    std::vector<VERTEX_NORMAL_UV> vertices;
    std::vector<uint16_t> indices;
    std::vector<MESHSUBSET> subsets(subsetCount);
    for (unsigned s = 0; s < subsetCount; ++s) {
        subsets[s].faceStart = uint32_t(indices.size() / 3);
        for (const PLACEDMESH& p : placed)
            if ((noMaterials || p.mesh->mMaterialIndex == s) && !AppendMesh(p, vertices, indices, error, errorSize))
                return nullptr;
        subsets[s].faceCount = uint32_t(indices.size() / 3) - subsets[s].faceStart;
    }
    if (indices.empty()) {
        std::snprintf(error, errorSize, "no triangles");
        return nullptr;
    }
    if (!noMaterials)
        for (unsigned i = 0; i < scene->mNumMaterials; ++i)
            materials.push_back(ReadMaterial(*scene->mMaterials[i]));
    return std::make_unique<GFXMESH>(std::move(vertices), std::move(indices), std::move(subsets));
}
