// SPDX-License-Identifier: GPL-3.0-or-later
// The drawn scene classes on a recording device that notes, at every draw,
// the states, material and texture it was drawn with. The working folder is
// the game's, so the generated assets load by their game paths; a test's own
// files go into a scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/application.h"
#include "physics/physicsworld.h"
#include "platform/gfx_recording.h"
#include "render/renderer.h"
#include "scene/mesh.h"
#include "scene/passes.h"
#include "scene/sprite.h"

struct DRAWN {
    GFXCALLTYPE type;
    int64_t first;  // start index, or start vertex of a strip
    int64_t triangles;
    MaterialRecord material;
    TEXTURE* texture;
    bool blended;
    bool depthWrites;
    bool culled;
    bool lit;
};

class DRAWLOGDEVICE : public RECORDINGDEVICE {
public:
    using RECORDINGDEVICE::RECORDINGDEVICE;

    void DrawIndexedTriangleList(int32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override
    {
        Note(CALL_DRAWINDEXED, startIndex, triangleCount);
        RECORDINGDEVICE::DrawIndexedTriangleList(baseVertex, startIndex, triangleCount);
    }

    void DrawTriangleStrip(uint32_t startVertex, uint32_t triangleCount) override
    {
        Note(CALL_DRAWSTRIP, startVertex, triangleCount);
        RECORDINGDEVICE::DrawTriangleStrip(startVertex, triangleCount);
    }

    std::vector<DRAWN> draws;

private:
    void Note(GFXCALLTYPE type, int64_t first, int64_t triangles)
    {
        draws.push_back({type, first, triangles, material, texture, renderStates[STATE_ALPHABLENDENABLE] != 0,
                         renderStates[STATE_ZWRITEENABLE] != 0, renderStates[STATE_CULLMODE] != CULL_NONE,
                         renderStates[STATE_LIGHTING] != 0});
    }
};

inline std::unique_ptr<GFXDEVICE> CreateDrawLogDevice(WINDOW*, int32_t width, int32_t height)
{
    return std::make_unique<DRAWLOGDEVICE>(width, height);
}

class DrawnScene : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGfxDeviceFactory(CreateDrawLogDevice);
        app = std::make_unique<CAPPLICATION>();
        g_Renderer->CreateDevice(1024, 768, false);
        device = static_cast<DRAWLOGDEVICE*>(g_Renderer->Device());
        ASSERT_NE(device, nullptr);
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(ORB_GAME_DIR);
        // Short, so that mesh paths in it stay within the cache's 95 characters.
        scratch = std::filesystem::temp_directory_path() / ("orbiant-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(scratch);
    }

    void TearDown() override
    {
        DeleteAllObjects();
        EXPECT_TRUE(g_MeshCache.empty()) << "every entry goes with its last user";
        EXPECT_EQ(g_SpriteQuad, nullptr) << "the shared quad goes with the last sprite";
        app.reset();
        SetGfxDeviceFactory(nullptr);
        std::filesystem::current_path(previousFolder);
        std::filesystem::remove_all(scratch);
    }

    // Writes a file into the scratch folder and answers its path.
    std::string Scratch(const char* name, const std::string& text = "")
    {
        std::string path = (scratch / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Forgets what start-up did, so a test sees only its own calls.
    void ClearLog()
    {
        device->calls.clear();
        device->draws.clear();
    }

    std::unique_ptr<CAPPLICATION> app;
    DRAWLOGDEVICE* device = nullptr;
    std::filesystem::path previousFolder;
    std::filesystem::path scratch;
};
