#include "render/renderer.h"

#include <cstring>

#include "app/application.h"
#include "platform/window.h"
#include "render/text.h"
#include "scene/passes.h"

CRENDERER* g_Renderer = nullptr;

uint32_t ChooseFullscreenFormat(const std::vector<DISPLAYMODE>& modes, int32_t width, int32_t height)
{
    uint32_t chosen = DISPLAY_FORMAT_UNKNOWN;
    for (const DISPLAYMODE& mode : modes) {
        if (mode.width != width || mode.height != height)
            continue;
        if (mode.format == DISPLAY_FORMAT_A8R8G8B8)
            chosen = DISPLAY_FORMAT_A8R8G8B8;
        else if (mode.format == DISPLAY_FORMAT_X8R8G8B8 && chosen != DISPLAY_FORMAT_A8R8G8B8)
            chosen = DISPLAY_FORMAT_X8R8G8B8;
        else if (mode.format == DISPLAY_FORMAT_R5G6B5 && chosen == DISPLAY_FORMAT_UNKNOWN)
            chosen = DISPLAY_FORMAT_R5G6B5;
    }
    return chosen;
}

CRENDERER::CRENDERER()
{
    g_Renderer = this;
    CreateD3D();
}

CRENDERER::~CRENDERER()
{
    ReleaseTextures();
    ReleaseFont();
    ReleaseDevice();
    if (g_Renderer == this)
        g_Renderer = nullptr;
}

// OpenGL has no adapter object to open ahead of the device: the display's
// modes are read when asked for and the context comes with the device.
void CRENDERER::CreateD3D() {}

void CRENDERER::ReleaseDevice()
{
    // Textures and the font belong to the device and cannot outlive it.
    ReleaseTextures();
    ReleaseFont();
    device.reset();
}

uint32_t CRENDERER::FindFullscreenFormat(int32_t width, int32_t height)
{
    return ChooseFullscreenFormat(GetDisplayModes(), width, height);
}

void CRENDERER::CreateDevice(int32_t width, int32_t height, bool windowed)
{
    // The device draws on the desktop-sized window and scales the back
    // buffer onto it, so a mode of exactly this size need not exist; the
    // format is only what such a mode would offer.
    uint32_t format = windowed ? GetCurrentDisplayMode().format : FindFullscreenFormat(width, height);
    Log("CreateDevice: %ldx%ld, format %lu", long(width), long(height), static_cast<unsigned long>(format));
    screenHeight = height;
    screenWidth = width;
    device = CreateGfxDevice(g_hWnd, width, height);
    if (!device) {
        ShowPlatformMessageBox(WINDOW_TITLE, "OpenGL 3.3 is required");
        g_ExitCode = 1;
        g_Running = false;
        return;
    }
    SetPerspective(60, float(width) / float(height), 1.0f, 50000.0f);
    ApplyProjection();
    SetCameraAngles({0, 0, 0}, {0, 0, 0});
    ApplyView();
    SetDefaultStates();
}

void CRENDERER::SetDefaultStates()
{
    if (!device)
        return;
    GFXDEVICE& d = *device;
    d.SetRenderState(STATE_ALPHABLENDENABLE, 0);
    alphaBlendState = false;
    d.SetRenderState(STATE_CULLMODE, CULL_CCW);
    cullingState = true;
    d.SetRenderState(STATE_FOGENABLE, 0);
    fogState = false;
    d.SetRenderState(STATE_LIGHTING, 1);
    lightingState = true;
    d.SetRenderState(STATE_NORMALIZENORMALS, 0);
    normalizeNormalsState = false;
    d.SetRenderState(STATE_SPECULARENABLE, 1);
    specularState = true;
    d.SetRenderState(STATE_STENCILENABLE, 0);
    stencilState = false;
    d.SetRenderState(STATE_ZENABLE, 1);
    zEnableState = true;
    d.SetRenderState(STATE_ZWRITEENABLE, 1);
    zWriteState = true;
    d.SetRenderState(STATE_CULLMODE, CULL_CCW);
    d.SetRenderState(STATE_FILLMODE, FILL_SOLID);
    d.SetRenderState(STATE_SRCBLEND, BLEND_SRCALPHA);
    d.SetRenderState(STATE_DESTBLEND, BLEND_INVSRCALPHA);
    d.SetTextureStageState(0, STAGE_COLOROP, STAGEOP_MODULATE);
    d.SetTextureStageState(0, STAGE_COLORARG1, STAGEARG_TEXTURE);
    d.SetTextureStageState(0, STAGE_COLORARG2, STAGEARG_CURRENT);
    d.SetTextureStageState(0, STAGE_ALPHAOP, STAGEOP_MODULATE);
    d.SetTextureStageState(0, STAGE_MAGFILTER, FILTER_LINEAR);
    d.SetTextureStageState(0, STAGE_MINFILTER, FILTER_LINEAR);
    d.SetTextureStageState(1, STAGE_COLOROP, STAGEOP_DISABLE);
    d.SetTextureStageState(1, STAGE_ALPHAOP, STAGEOP_DISABLE);
    d.SetTextureStageState(1, STAGE_MAGFILTER, FILTER_LINEAR);
    d.SetTextureStageState(1, STAGE_MINFILTER, FILTER_LINEAR);
}

void CRENDERER::SetCachedState(bool& cached, bool on, GFX_RENDERSTATE state, uint32_t value)
{
    if (!device || cached == on)
        return;
    device->SetRenderState(state, value);
    cached = on;
}

void CRENDERER::SetAlphaBlend(bool on) { SetCachedState(alphaBlendState, on, STATE_ALPHABLENDENABLE, on); }
void CRENDERER::SetCulling(bool on) { SetCachedState(cullingState, on, STATE_CULLMODE, on ? CULL_CCW : CULL_NONE); }
void CRENDERER::SetFogEnable(bool on) { SetCachedState(fogState, on, STATE_FOGENABLE, on); }
void CRENDERER::SetLighting(bool on) { SetCachedState(lightingState, on, STATE_LIGHTING, on); }
void CRENDERER::SetNormalizeNormals(bool on)
{
    SetCachedState(normalizeNormalsState, on, STATE_NORMALIZENORMALS, on);
}
void CRENDERER::SetSpecular(bool on) { SetCachedState(specularState, on, STATE_SPECULARENABLE, on); }
void CRENDERER::SetStencil(bool on) { SetCachedState(stencilState, on, STATE_STENCILENABLE, on); }
void CRENDERER::SetZEnable(bool on) { SetCachedState(zEnableState, on, STATE_ZENABLE, on); }
void CRENDERER::SetZWrite(bool on) { SetCachedState(zWriteState, on, STATE_ZWRITEENABLE, on); }

void CRENDERER::SetPerspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    projection = MatrixPerspectiveFovLH(fovDegrees * DEG_TO_RAD, aspect, zNear, zFar);
}

void CRENDERER::ApplyProjection()
{
    if (device)
        device->SetTransform(TRANSFORM_PROJECTION, projection);
}

void CRENDERER::SetFog(bool enable, float start, float end, float r, float g, float b, float a)
{
    SetFogEnable(enable);
    if (!enable || !device)
        return;
    device->SetRenderState(STATE_FOGSTART, FloatBits(start));
    device->SetRenderState(STATE_FOGEND, FloatBits(end));
    device->SetRenderState(STATE_FOGTABLEMODE, FOG_LINEAR);
    device->SetRenderState(STATE_FOGCOLOR, PackColour(r, g, b, a));
}

void CRENDERER::DrawFrame()
{
    if (!device || !device->BeginScene())
        return;
    device->Clear(clearColour, 1.0f, 0);
    if (!ShowKeptScene())
        DrawScene();
    SpritePass();
    DrawTexts();
    device->EndScene();
    device->Present();
}

void CRENDERER::DrawScene()
{
    DrawSky();
    objectsDrawn = 0;
    primitivesDrawn = 0;
    LightPass();
    DrawPass();
    sceneKept = holdScene;
    if (!holdScene)
        return;
    device->KeepScene();
    keptView = view;
    keptProjection = projection;
}

bool CRENDERER::ShowKeptScene()
{
    auto same = [](const MATRIX& a, const MATRIX& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    return holdScene && sceneKept && same(keptView, view) && same(keptProjection, projection) &&
           device->DrawKeptScene();
}

// --- Display settings the options screen sets ---
namespace {
bool g_Widescreen = true;
float g_TextScale = 1;
bool g_VerticalSync = true;
bool g_Fullscreen = true;
QUALITY g_GraphicsQuality = QUALITY::AUTO;
}  // namespace

void SetWidescreen(bool on) { g_Widescreen = on; }
bool Widescreen() { return g_Widescreen; }
void SetTextScale(float scale) { g_TextScale = scale; }
float TextScale() { return g_TextScale; }
void SetVerticalSync(bool on) { g_VerticalSync = on; }
bool VerticalSync() { return g_VerticalSync; }
void SetFullscreen(bool on) { g_Fullscreen = on; }
bool Fullscreen() { return g_Fullscreen; }
void SetGraphicsQuality(QUALITY quality) { g_GraphicsQuality = quality; }
QUALITY GraphicsQuality() { return g_GraphicsQuality; }
// --- end of the display settings ---
