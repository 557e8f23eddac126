// SPDX-License-Identifier: GPL-3.0-or-later
// One full frame at 1024 x 768: a 40,000-triangle lit, fogged, textured
// ground mesh, 500 blended camera-facing sprites and 40 screen texts,
// cleared, drawn and presented the way the renderer's frame does it.
// Reports the median frame time and its ratio to the 0.0167 s step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/application.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "render/text.h"

namespace {

// The 201 x 101 = 20,301 vertices must stay within the 65,536 that a 16-bit index can address; a
// much finer grid would wrap the indices in MakeGround.
constexpr int GRID_COLUMNS = 200;  // 200 x 100 quads: 40,000 triangles
constexpr int GRID_ROWS = 100;
constexpr int SPRITES = 500;
constexpr int TEXTS = 40;

GFXIMAGE Noise(int32_t size, bool glow)
{
    GFXIMAGE image;
    image.width = image.height = size;
    // A fixed seed makes the pixels the same on every run with the same C library. It also fixes
    // the sprites: Create draws their places from the sequence left by its last Noise call, so
    // resizing that texture or reordering the calls moves them.
    std::srand(7);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x) {
            float dx = (x - size / 2) / float(size / 2), dy = (y - size / 2) / float(size / 2);
            // One at the centre, falling to zero at the inscribed circle and clamped in the
            // corners. In a 64-pixel glow, the pixel at (48, 32) has dx 0.5 and dy 0, so its edge
            // is 0.5 and its alpha 127.
            float edge = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
            uint8_t grain = uint8_t(150 + std::rand() % 100);
            image.pixels.insert(image.pixels.end(), {grain, uint8_t(grain * 3 / 4), uint8_t(grain / 2),
                                                     uint8_t(glow ? 255 * edge : 255)});
        }
    return image;
}

// Rolling ground below the camera, running from just ahead into the fog.
struct GROUND {
    std::unique_ptr<GFXVERTEXBUFFER> vertices;
    std::unique_ptr<GFXINDEXBUFFER> indices;
};

// Fills both buffers through their locks. Vertices are written row by row, and the index loop
// relies on that order to find a quad's corners by arithmetic alone.
GROUND MakeGround(GFXDEVICE& device)
{
    GROUND ground{device.CreateVertexBuffer(FORMAT_POSITION_NORMAL_UV, (GRID_COLUMNS + 1) * (GRID_ROWS + 1)),
                  device.CreateIndexBuffer(GRID_COLUMNS * GRID_ROWS * 6)};
    auto* v = static_cast<VERTEX_NORMAL_UV*>(ground.vertices->Lock());
    for (int row = 0; row <= GRID_ROWS; ++row)
        for (int column = 0; column <= GRID_COLUMNS; ++column) {
            // The last row lies at z 80100, just past the fog's end at 80000 set in Create.
            // Heights stay between -700 and -100, below the camera at y 0.
            float x = -40000 + 400.0f * column, z = 100 + 800.0f * row;
            float y = -400 + 300 * std::sin(x * 0.001f) * std::cos(z * 0.0007f);
            // An approximate normal from the slopes of the height formula: 300 x 0.001 gives the
            // 0.3, and 300 x 0.0007 is close to 0.2. It only affects shading.
            VECTOR n = Vec3Normalize({-0.3f * std::cos(x * 0.001f), 1, 0.2f * std::sin(z * 0.0007f)});
            *v++ = {x, y, z, n.x, n.y, n.z, column * 0.25f, row * 0.25f};
        }
    ground.vertices->Unlock();
    uint16_t* i = ground.indices->Lock();
    for (int row = 0; row < GRID_ROWS; ++row)
        for (int column = 0; column < GRID_COLUMNS; ++column) {
            // For the first quad a, b, c and d are 0, 1, 201 and 202, giving the triangles 201,
            // 202, 0 and 0, 202, 1, which share the diagonal from a to d.
            uint16_t a = uint16_t(row * (GRID_COLUMNS + 1) + column), b = uint16_t(a + 1);
            uint16_t c = uint16_t(a + GRID_COLUMNS + 1), d = uint16_t(c + 1);
            // Clockwise seen from above.
            const uint16_t quad[6] = {c, d, a, a, d, b};
            i = std::copy_n(quad, 6, i);
        }
    ground.indices->Unlock();
    return ground;
}

// The position is the sprite's centre and the size its edge length, since the shared quad is one
// unit wide around the origin.
struct SPRITE {
    VECTOR position;
    float size;
};

// Owns the window and all that is drawn in it. Create comes first, then QueueTexts and any number
// of DrawFrame calls, then Destroy, which the benchmark also calls when Create fails halfway.
class FRAMESCENE {
public:
    bool Create()
    {
        if (!PlatformInit())
            return false;
        g_hWnd = CreatePlatformWindow(WINDOW_TITLE);
        if (!g_hWnd)
            return false;
        renderer = std::make_unique<CRENDERER>();
        renderer->CreateDevice(1024, 768, false);
        device = renderer->Device();
        // CreateDevice's outcome is judged by this pointer alone; everything below needs a device.
        if (!device)
            return false;
        renderer->SetPerspective(60, 1024.0f / 768.0f, 10, 100000);
        renderer->ApplyProjection();
        renderer->SetFog(true, 25000, 80000, 0.25f, 0.25f, 0.25f, 1.0f);
        renderer->CreateFont("comic", 12, 12, 2);
        renderer->SetCameraLookAt({0, 0, -200}, {0, -50, 1000}, {0, 1, 0});
        renderer->ApplyView();
        ground = MakeGround(*device);
        groundTexture = device->CreateTexture(Noise(512, false));
        glow = device->CreateTexture(Noise(64, true));
        quad = device->CreateVertexBuffer(FORMAT_POSITION_UV, 4);
        // Strip order: top left, top right, bottom left, bottom right, so four vertices make the
        // two triangles.
        const VERTEX_UV corners[4] = {{-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1},
                                      {0.5f, -0.5f, 0, 1, 1}};
        std::copy_n(corners, 4, static_cast<VERTEX_UV*>(quad->Lock()));
        quad->Unlock();
        for (int s = 0; s < SPRITES; ++s)
            sprites.push_back({{float(std::rand() % 1600 - 800), float(std::rand() % 600 - 300),
                                float(300 + std::rand() % 2700)},
                               float(32 + std::rand() % 64)});
        SetLights();
        return true;
    }

    // Releases in reverse order of need: the buffers and textures made by the device, then the
    // renderer it was obtained from, then the window. The device pointer must not be used
    // afterwards.
    void Destroy()
    {
        quad.reset();
        glow.reset();
        groundTexture.reset();
        ground = {};
        renderer.reset();
        if (g_hWnd)
            DestroyPlatformWindow(g_hWnd);
        g_hWnd = nullptr;
        PlatformShutdown();
    }

    void QueueTexts()
    {
        // Starts the queue afresh. Even texts alternate between x 8 and x 408, odd ones are
        // centred; text 6, for example, lands at x 408, y 90. The last line is at y 585, inside
        // the 768-pixel window.
        g_TextCount = 0;
        for (int t = 0; t < TEXTS; ++t)
            renderer->DrawText(t % 2 ? CENTRED : int16_t(8 + (t % 4) * 200), int16_t(15 * t), 1, 1, 0.5f, 1,
                               "SCORE %06d  LEVEL %02d  FUEL %03d", t * 1000, t, 100 - t);
    }

    // The renderer's frame with the scene's passes written out.
    void DrawFrame()
    {
        if (!device->BeginScene())
            return;
        device->Clear(renderer->clearColour, 1.0f, 0);
        renderer->objectsDrawn = 0;
        renderer->primitivesDrawn = 0;
        // The order matters: the opaque ground writes depth first, the sprites blend over it, and
        // the texts go on top.
        DrawGround();
        DrawSprites();
        renderer->DrawTexts();
        device->EndScene();
        device->Present();
    }

    // Borrowed from the renderer and public so that the benchmark can capture a frame.
    GFXDEVICE* device = nullptr;

private:
    // Runs once, from Create; DrawFrame never sets the lights again. The second light reuses the
    // record, so it differs from the first only in direction.
    void SetLights()
    {
        LightRecord light;
        light.diffuse = light.specular = light.ambient = {1, 1, 1, 1};
        light.direction = Vec3TransformNormal({0, 0, 1}, MatrixRotationYawPitchRoll(0, 0, 45 * DEG_TO_RAD));
        device->SetLight(0, light);
        device->LightEnable(0, true);
        light.direction = Vec3TransformNormal({0, 0, 1}, MatrixRotationYawPitchRoll(0, 90 * DEG_TO_RAD, 0));
        device->SetLight(1, light);
        device->LightEnable(1, true);
    }

    void DrawGround()
    {
        device->SetTransform(TRANSFORM_WORLD, MatrixIdentity());
        // These states are set again every frame because DrawSprites leaves culling off, blending
        // on and depth writes off.
        renderer->SetCulling(true);
        renderer->SetAlphaBlend(false);
        renderer->SetZWrite(true);
        renderer->SetLighting(true);
        MaterialRecord sand;
        sand.diffuse = {0.8f, 0.6f, 0.4f, 1};
        device->SetMaterial(sand);
        device->SetTexture(0, groundTexture.get());
        device->SetStreamSource(ground.vertices.get());
        device->SetIndices(ground.indices.get());
        device->DrawIndexedTriangleList(0, 0, GRID_COLUMNS * GRID_ROWS * 2);
        renderer->objectsDrawn += 1;
        renderer->primitivesDrawn += GRID_COLUMNS * GRID_ROWS * 2;
    }

    void DrawSprites()
    {
        MaterialRecord material;
        material.diffuse = {1, 1, 1, 0.8f};
        material.emissive = {1, 0.7f, 0.3f, 1};
        // Every sprite sets its full state and makes its own draw call, so a frame pays for 500 of
        // each. Without depth writes no sprite hides another, whatever their order in the list.
        for (const SPRITE& sprite : sprites) {
            MATRIX world = MatrixMultiply(renderer->camera,
                                          MatrixTransformation({sprite.size, sprite.size, sprite.size}, {}, {}));
            // Overwrites the translation left by the product with the camera, keeping only its
            // turn and scale; otherwise the camera's own place could leak into the sprite's.
            world.m[3][0] = sprite.position.x;
            world.m[3][1] = sprite.position.y;
            world.m[3][2] = sprite.position.z;
            device->SetTransform(TRANSFORM_WORLD, world);
            renderer->SetCulling(false);
            renderer->SetAlphaBlend(true);
            renderer->SetZWrite(false);
            device->SetMaterial(material);
            device->SetTexture(0, glow.get());
            device->SetStreamSource(quad.get());
            device->DrawTriangleStrip(0, 2);
            renderer->objectsDrawn += 1;
            renderer->primitivesDrawn += 2;
        }
    }

    std::unique_ptr<CRENDERER> renderer;
    GROUND ground;
    std::unique_ptr<TEXTURE> groundTexture;
    std::unique_ptr<TEXTURE> glow;
    std::unique_ptr<GFXVERTEXBUFFER> quad;
    std::vector<SPRITE> sprites;
};

void BM_RenderFrame(benchmark::State& state)
{
    FRAMESCENE scene;
    if (!scene.Create()) {
        state.SkipWithError("no OpenGL window (run under a display, e.g. xvfb-run)");
        scene.Destroy();
        return;
    }
    scene.QueueTexts();
    scene.DrawFrame();  // shaders and textures settle in the first frame
    std::vector<double> seconds;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        scene.DrawFrame();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // Captures one extra frame after the timing loop, so reading it back and saving it are in no
    // sample. It must come before Destroy, which takes the device away.
    if (const char* path = std::getenv("ORB_BENCH_FRAME")) {
        scene.device->CaptureNextFrame();
        scene.DrawFrame();
        SaveImagePng(scene.device->CapturedFrame(), path);
    }
    scene.Destroy();
    std::sort(seconds.begin(), seconds.end());
    // The loop has run at least once here, so the list is not empty. A median of 0.00835 s would
    // give a ratio of about 0.5.
    double median = seconds[seconds.size() / 2];
    state.counters["median_s"] = median;
    state.counters["ratio_to_step"] = median / double(STEP_SECONDS);
}

}  // namespace

// Real time counts the waits in presenting a frame, which CPU time would miss. The library may
// call the function several times to reach three seconds, so each Destroy must leave room for
// another Create.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

BENCHMARK_MAIN();
