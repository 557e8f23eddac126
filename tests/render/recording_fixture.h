// SPDX-License-Identifier: GPL-3.0-or-later
// A renderer on the recording device, as the game creates it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/gfx_recording.h"
#include "render/renderer.h"
#include "render/text.h"

class RecordingRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetGfxDeviceFactory(CreateRecordingDevice);
        g_TextCount = 0;
        renderer = std::make_unique<CRENDERER>();
        renderer->CreateDevice(1024, 768, false);
        device = static_cast<RECORDINGDEVICE*>(renderer->Device());
        ASSERT_NE(device, nullptr);
    }

    void TearDown() override
    {
        renderer.reset();
        SetGfxDeviceFactory(nullptr);
        g_TextCount = 0;
    }

    // Forgets what start-up did, so a test sees only its own calls.
    void ClearLog() { device->calls.clear(); }

    std::unique_ptr<CRENDERER> renderer;
    RECORDINGDEVICE* device = nullptr;
};
