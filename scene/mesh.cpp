// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/mesh.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <future>
#include <new>
#include <string>
#include <system_error>

#include "physics/physicsworld.h"
#include "platform/program.h"
#include "render/renderer.h"

OBJLIST<CGAMEOBJECT> g_Meshes;
std::list<MeshCacheEntry> g_MeshCache;

namespace {

// What reading a mesh file gave: the mesh and its materials, or why not.
struct MeshFile {
    std::unique_ptr<GFXMESH> mesh;
    std::vector<MESHMATERIAL> materials;
    std::string error;
};

// A file being read on a thread of its own, until a load takes it.
struct MeshPreread {
    std::string path;
    std::future<MeshFile> file;
};

std::list<MeshPreread> g_MeshPrereads;

// Below this a material's highlight is dropped altogether.
constexpr float MIN_SPECULAR_POWER = 20.0f;

MeshCacheEntry* FindMeshEntry(const char* path)
{
    for (MeshCacheEntry& entry : g_MeshCache)
        if (strcasecmp(entry.path, path) == 0)
            return &entry;
    return nullptr;
}

void CopyUpperCase(char (&target)[MESH_PATH_SIZE], const char* path)
{
    size_t i = 0;
    for (; path[i] && i < MESH_PATH_SIZE - 1; ++i)
        target[i] = char(std::toupper(static_cast<unsigned char>(path[i])));
    target[i] = 0;
}

// Runs on a preread's thread too: it touches nothing but the file.
MeshFile ReadMeshFile(const std::string& path)
{
    MeshFile file;
    char error[256] = "";
    // On a preread's thread an exception would come out of the take, far
    // from here: a file too large for the memory left is a file not read.
    try {
        file.mesh = LoadMeshFromX(path.c_str(), file.materials, error, sizeof error);
        file.error = error;
    } catch (const std::bad_alloc&) {
        file = {};
        file.error = "out of memory";
    }
    return file;
}

// What a preread of the path gave, once it is done; read here and now when
// nothing read it beforehand.
MeshFile TakeOrReadMeshFile(const char* path)
{
    for (auto preread = g_MeshPrereads.begin(); preread != g_MeshPrereads.end(); ++preread) {
        if (strcasecmp(preread->path.c_str(), path) == 0) {
            MeshFile file = preread->file.get();
            g_MeshPrereads.erase(preread);
            return file;
        }
    }
    return ReadMeshFile(path);
}

// Reads and caches a file not loaded before; null when it cannot be read.
MeshCacheEntry* LoadMeshEntry(const char* path)
{
    // A longer path could not be stored whole, so it would never be found
    // again and the file would load anew for every object.
    if (std::strlen(path) >= MESH_PATH_SIZE) {
        Log("Load(%s): path too long", path);
        return nullptr;
    }
    MeshFile file = TakeOrReadMeshFile(path);
    if (!file.mesh) {
        Log("Load(%s): %s", path, file.error.c_str());
        return nullptr;
    }
    MeshCacheEntry& entry = g_MeshCache.emplace_back();
    CopyUpperCase(entry.path, path);
    entry.mesh = std::move(file.mesh);
    entry.refCount = 1;
    LoadMaterials(entry, path, file.materials);
    return &entry;
}

VECTOR PositionAt(const GFXMESH& mesh, uint32_t vertex)
{
    float p[3];
    std::memcpy(p, static_cast<const uint8_t*>(mesh.Vertices()) + size_t(vertex) * mesh.VertexSize(), sizeof p);
    return {p[0], p[1], p[2]};
}

// Length of the folder part, its last separator included.
size_t FolderLength(const char* path)
{
    size_t length = 0;
    for (size_t i = 0; path[i]; ++i)
        if (path[i] == '/' || path[i] == '\\')
            length = i + 1;
    return length;
}

}  // namespace

void PrereadMesh(const char* path)
{
    if (!path || FindMeshEntry(path))
        return;
    try {
        g_MeshPrereads.push_back({path, std::async(std::launch::async, ReadMeshFile, std::string(path))});
    } catch (const std::system_error&) {
        // Without a thread to spare, the load reads the file itself.
    }
}

void DropMeshPrereads() { g_MeshPrereads.clear(); }

void MeshTexturePath(const char* meshPath, const char* textureName, char* out, size_t size)
{
    // The file name and extension of whatever the material names: past any
    // drive letter and past the last separator of either kind.
    const char* file = textureName[0] && textureName[1] == ':' ? textureName + 2 : textureName;
    file += FolderLength(file);
    // A mesh path without a folder lies in the working folder; an empty
    // folder would turn the texture's path into one from the root.
    const char* folder = meshPath;
    size_t folderLength = FolderLength(meshPath);
    if (folderLength == 0) {
        folder = ".";
        folderLength = 1;
    }
    std::snprintf(out, size, "%.*s/%s", int(folderLength), folder, file);
}

void LoadMaterials(MeshCacheEntry& entry, const char* meshPath, const std::vector<MESHMATERIAL>& list)
{
    entry.materialCount = uint32_t(list.size());
    entry.materials.resize(list.size());
    entry.textures.assign(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) {
        MaterialRecord& material = entry.materials[i];
        material = list[i].material;
        if (material.power < MIN_SPECULAR_POWER)
            material.power = 0;
        if (material.power == 0)
            material.specular = {0, 0, 0, 1};
        if (list[i].textureName.empty() || !g_Renderer)
            continue;
        char path[256];
        MeshTexturePath(meshPath, list[i].textureName.c_str(), path, sizeof path);
        entry.textures[i] = g_Renderer->LoadTexture(path);
    }
}

void ReleaseMesh(GFXMESH* mesh)
{
    // Every mesh an object holds belongs to a cache entry.
    if (!mesh)
        return;
    for (MeshCacheEntry& entry : g_MeshCache) {
        if (entry.mesh.get() == mesh) {
            entry.refCount -= 1;
            ManageMeshes();
            return;
        }
    }
}

void ManageMeshes()
{
    for (auto entry = g_MeshCache.begin(); entry != g_MeshCache.end();) {
        if (entry->refCount != 0) {
            ++entry;
            continue;
        }
        Log("ManageMeshes: Mesh %s released", entry->path);
        entry = g_MeshCache.erase(entry);
    }
}

C3DMESH::C3DMESH()
{
    AppendName("C3DMESH");
    g_Meshes.push_back(this);
}

C3DMESH::~C3DMESH()
{
    DestroyGeom();
    ReleaseMesh(mesh);
    g_Meshes.remove(this);
}

void C3DMESH::SetFile(const char* path)
{
    SetProperty("FILE", path);
    Load(path);
}

void C3DMESH::Load(const char* path)
{
    if (!path)
        return;
    MeshCacheEntry* entry = FindMeshEntry(path);
    if (entry)
        entry->refCount += 1;
    else
        entry = LoadMeshEntry(path);
    // A second load gives back the first mesh, which would otherwise stay
    // counted as used for as long as the program runs.
    ReleaseMesh(mesh);
    mesh = entry ? entry->mesh.get() : nullptr;
    materialCount = entry ? entry->materialCount : 0;
    materials = entry ? entry->materials.data() : nullptr;
    textures = entry ? entry->textures.data() : nullptr;
    ComputeBounds();
}

void C3DMESH::Draw()
{
    if (!mesh || !g_Renderer || !g_Renderer->Device())
        return;
    C3DOBJECT::Draw();
    DrawSubsets();
    g_Renderer->objectsDrawn += 1;
    g_Renderer->primitivesDrawn += mesh->FaceCount();
}

void C3DMESH::DrawSubsets()
{
    if (!mesh || !g_Renderer || !g_Renderer->Device())
        return;
    CRENDERER& renderer = *g_Renderer;
    GFXDEVICE& device = *renderer.Device();
    renderer.SetCulling(true);
    renderer.SetAlphaBlend(false);
    renderer.SetZWrite(true);
    renderer.SetLighting(true);
    uint32_t subsets = std::max(materialCount, 1u);
    bool translucentSeen = false;
    for (uint32_t i = 0; i < subsets; ++i) {
        if (SubsetAlpha(i) < 1.0f)
            translucentSeen = true;
        else
            DrawSubset(device, i, false);
    }
    if (!translucentSeen)
        return;
    renderer.SetAlphaBlend(true);
    renderer.SetZWrite(false);
    for (uint32_t i = 0; i < subsets; ++i)
        if (SubsetAlpha(i) < 1.0f)
            DrawSubset(device, i, true);
}

float C3DMESH::SubsetAlpha(uint32_t subset) const
{
    return materialCount ? std::min(materials[subset].diffuse.a, alpha) : alpha;
}

void C3DMESH::DrawSubset(GFXDEVICE& device, uint32_t subset, bool translucent)
{
    MaterialRecord material;
    if (materialCount) {
        material = materials[subset];
    } else {
        material.diffuse = {1, 1, 1, 1};
    }
    if (translucent)
        material.diffuse.a = SubsetAlpha(subset);
    device.SetMaterial(material);
    // Without materials the texture stage is left as it was.
    if (materialCount)
        device.SetTexture(0, textures[subset]);
    mesh->DrawSubset(device, subset);
}

void C3DMESH::ComputeBounds()
{
    if (!mesh || mesh->VertexCount() == 0)
        return;
    uint32_t count = mesh->VertexCount();
    VECTOR low{FLT_MAX, FLT_MAX, FLT_MAX}, high{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    double sum[3] = {0, 0, 0};
    for (uint32_t i = 0; i < count; ++i) {
        VECTOR p = PositionAt(*mesh, i);
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        sum[0] += p.x;
        sum[1] += p.y;
        sum[2] += p.z;
    }
    boundsMin = {low.x * scale.x, low.y * scale.y, low.z * scale.z};
    boundsMax = {high.x * scale.x, high.y * scale.y, high.z * scale.z};
    // The sphere is about the mean of the positions, and not scaled.
    VECTOR centre{float(sum[0] / count), float(sum[1] / count), float(sum[2] / count)};
    float largest = 0;
    for (uint32_t i = 0; i < count; ++i)
        largest = std::max(largest, Vec3Length(PositionAt(*mesh, i) - centre));
    radius = largest;
}

void C3DMESH::CreateTriMeshGeom()
{
    DestroyGeom();
    if (!mesh || !g_Physics)
        return;
    uint32_t indexCount = mesh->FaceCount() * 3;
    uint32_t vertexCount = mesh->VertexCount();
    collisionIndices = new int32_t[indexCount];
    std::copy_n(mesh->Indices(), indexCount, collisionIndices);
    collisionVertices = new float[size_t(vertexCount) * 4];
    for (uint32_t i = 0; i < vertexCount; ++i) {
        VECTOR p = PositionAt(*mesh, i);
        float* out = collisionVertices + size_t(i) * 4;
        out[0] = p.x;
        out[1] = p.y;
        out[2] = p.z;
        out[3] = 0;
    }
    // ODE is built with double precision here; the single-precision builder
    // takes the float copies as they are.
    dTriMeshDataID data = dGeomTriMeshDataCreate();
    dGeomTriMeshDataBuildSingle(data, collisionVertices, 4 * sizeof(float), int(vertexCount), collisionIndices,
                                int(indexCount), 3 * sizeof(int32_t));
    AdoptGeom(dCreateTriMesh(g_Physics->space, data, nullptr, nullptr, nullptr));
}

void C3DMESH::DestroyGeom()
{
    dTriMeshDataID data = nullptr;
    if (geom && dGeomGetClass(geom) == dTriMeshClass)
        data = dGeomTriMeshGetTriMeshDataID(geom);
    C3DOBJECT::DestroyGeom();
    // The data refers to the copies, and the geometry to the data.
    if (data)
        dGeomTriMeshDataDestroy(data);
    FreeCollisionCopies();
}

void C3DMESH::FreeCollisionCopies()
{
    delete[] collisionVertices;
    delete[] collisionIndices;
    collisionVertices = nullptr;
    collisionIndices = nullptr;
}
