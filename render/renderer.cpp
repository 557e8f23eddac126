// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "platform/files.h"
#include "platform/program.h"
#include "platform/window.h"
#include "render/text.h"
#include "scene/passes.h"

// Creates the graphics device, keeps its render states, projection and fog, and draws each frame
// through it. A frame fits the picture to the window, records the 3D passes into a call list,
// plays that list or shows the kept picture, then lays sprites and texts on top and presents. The
// constructor publishes the renderer in this pointer, through which the free option functions
// reach it. Picture shape, text size, vertical sync and quality live in file-level variables, so
// they outlast any one device. State changes and frames are skipped while there is no device.
CRENDERER* g_Renderer = nullptr;

namespace {

bool g_Widescreen = true;
float g_TextScale = 1;
bool g_VerticalSync = true;

constexpr double SCREENSHOT_NOTICE_SECONDS = 2;

}  // namespace

int32_t PictureWidth(bool widescreen, int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight)
{
    // A drawable without area has no shape to follow, and the test also keeps the division below
    // from dividing by zero.
    if (!widescreen || drawableWidth <= 0 || drawableHeight <= 0)
        return width;
    // At 768 high, a 1920 x 1080 drawable gives 1365.33, rounded to 1365. The limits at that
    // height are 960 and 2731. Working in double keeps the product from overflowing an int32_t.
    double wide = std::round(double(height) * drawableWidth / drawableHeight);
    return int32_t(std::clamp(wide, std::round(height * 5.0 / 4), std::round(height * 32.0 / 9)));
}

// One pass suffices because a format replaces only a lesser one: X8R8G8B8 takes over from R5G6B5
// but leaves an A8R8G8B8 found earlier in place.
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
    // A virtual call made in a constructor runs this class's version, even when a derived object
    // is being built. The same holds for the release calls in the destructor.
    CreateD3D();
}

CRENDERER::~CRENDERER()
{
    ReleaseTextures();
    ReleaseFont();
    ReleaseDevice();
    // Another renderer may have taken over the pointer since; it must not be cleared then.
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
    panelSprite.reset();
    panelTexture.reset();
    // The list was built on a reference to the device, so it goes first. With it gone, Device()
    // falls back to the device pointer, which is null after the next line.
    sceneList.reset();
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
    // The format is only logged; the device is made from the window and the size alone.
    Log("CreateDevice: %ldx%ld, format %lu", long(width), long(height), static_cast<unsigned long>(format));
    screenHeight = height;
    screenWidth = width;
    // Keeps the 4:3 width apart from screenWidth, which FitPictureToScreen may widen on any frame.
    designWidth = width;
    device = CreateGfxDevice(g_hWnd, width, height);
    // The sizes above stay set on failure, but without a device or scene list the state and
    // drawing calls return early.
    if (!device) {
        ShowPlatformMessageBox(WINDOW_TITLE, "OpenGL 3.3 is required");
        g_ExitCode = 1;
        g_Running = false;
        return;
    }
    sceneList = std::make_unique<SCENELIST>(*device);
    if (!g_VerticalSync)
        device->SetVerticalSync(false);
    // Has to come before the perspective, whose aspect is taken from the final screenWidth.
    FitPictureToScreen();
    SetPerspective(60, float(screenWidth) / float(screenHeight), 1.0f, 50000.0f);
    ApplyProjection();
    SetCameraAngles({0, 0, 0}, {0, 0, 0});
    ApplyView();
    SetDefaultStates();
    // Comes after creation because AUTO depends on whether this device's driver renders in
    // software.
    device->SetQuality(QualityChoices(GraphicsQuality(), device->RendersInSoftware()));
}

// Writes each state straight to the device and sets its flag beside it. Going through
// SetCachedState would skip a state whose flag already matched, though a new device may not hold
// that value. A change to a default here needs both lines changed.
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
    // Set even though blending starts off, so SetAlphaBlend(true) alone gives ordinary
    // translucency: a source alpha of 0.25 mixes a quarter of the new colour with three quarters
    // of the old.
    d.SetRenderState(STATE_SRCBLEND, BLEND_SRCALPHA);
    d.SetRenderState(STATE_DESTBLEND, BLEND_INVSRCALPHA);
    // Stage 0 multiplies the texture with the current colour; stage 1 is disabled, so texturing
    // ends there until something enables it.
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

// Skips calls that would change nothing. The flag moves only together with the device, so without
// a device it stays as it was. Code that sets one of these states directly leaves the flag stale,
// and a later call here may then be dropped.
void CRENDERER::SetCachedState(bool& cached, bool on, GFX_RENDERSTATE state, uint32_t value)
{
    if (!device || cached == on)
        return;
    Device()->SetRenderState(state, value);
    cached = on;
}

void CRENDERER::SetAlphaBlend(bool on) { SetCachedState(alphaBlendState, on, STATE_ALPHABLENDENABLE, on); }
// The state takes a mode, not 0 or 1; on is the same CULL_CCW that SetDefaultStates chooses.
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

// Remembers the angle and planes but not the aspect, which FitPictureToScreen works out afresh
// when the width changes. The device gets the matrix only from ApplyProjection.
void CRENDERER::SetPerspective(float fovDegrees, float aspect, float zNear, float zFar)
{
    perspectiveFov = fovDegrees;
    perspectiveNear = zNear;
    perspectiveFar = zFar;
    projection = MatrixPerspectiveFovLH(fovDegrees * DEG_TO_RAD, aspect, zNear, zFar);
}

void CRENDERER::ApplyProjection()
{
    if (device)
        Device()->SetTransform(TRANSFORM_PROJECTION, projection);
}

void CRENDERER::SetFog(bool enable, float start, float end, float r, float g, float b, float a)
{
    SetFogEnable(enable);
    // Turning fog off leaves the range and colour on the device as they were.
    if (!enable || !device)
        return;
    GFXDEVICE& d = *Device();
    // Render states carry a uint32_t, so the distances are passed as the bits of the float. Unlike
    // the enable flag, these values are not cached and are sent on each call.
    d.SetRenderState(STATE_FOGSTART, FloatBits(start));
    d.SetRenderState(STATE_FOGEND, FloatBits(end));
    d.SetRenderState(STATE_FOGTABLEMODE, FOG_LINEAR);
    d.SetRenderState(STATE_FOGCOLOR, PackColour(r, g, b, a));
}

void CRENDERER::DrawFrame()
{
    if (!device)
        return;
    // Done before the scene begins, so that the back buffer's width and the projection are settled
    // for the whole frame.
    FitPictureToScreen();
    // A scene that cannot begin drops the frame: nothing is cleared, drawn, ended or presented.
    if (!device->BeginScene())
        return;
    device->Clear(clearColour, 1.0f, 0);
    DrawScene();
    // Sprites and then texts follow the 3D scene so that they lie over it, and they are drawn each
    // frame even when the kept picture stands in for the scene.
    SpritePass();
    DrawTexts();
    DrawScreenshotNotice();
    device->EndScene();
    device->Present();
}

void CRENDERER::FitPictureToScreen()
{
    if (!device)
        return;
    int32_t drawableWidth = 0, drawableHeight = 0;
    device->DrawableSize(drawableWidth, drawableHeight);
    int32_t width = PictureWidth(g_Widescreen, designWidth, screenHeight, drawableWidth, drawableHeight);
    // Most frames end here, which spares the device a new back buffer and projection. The height
    // stays fixed; only the width follows the window.
    if (width == screenWidth)
        return;
    screenWidth = width;
    device->SetBackBufferWidth(width);
    SetPerspective(perspectiveFov, float(screenWidth) / float(screenHeight), perspectiveNear, perspectiveFar);
    ApplyProjection();
}

// Only marks the request: a later DrawFrame yields the picture, and SaveRequestedScreenshot has to
// be called after that to write it.
void CRENDERER::RequestScreenshot()
{
    if (!device)
        return;
    device->CaptureNextFrame();
    screenshotPending = true;
}

bool CRENDERER::SaveRequestedScreenshot()
{
    // An empty capture means the frame has not been drawn yet; the request then stays pending for
    // a later call.
    if (!device || !screenshotPending || device->CapturedFrame().pixels.empty())
        return false;
    const GFXIMAGE& frame = device->CapturedFrame();
    // Cleared before the file is written, so a failed save is reported once and not tried again at
    // each call.
    screenshotPending = false;
    std::string folder = ScreenshotFolder(), path;
    // This plain name stands if the local time cannot be had.
    char stem[64] = "orbiant3d";
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local))
        std::strftime(stem, sizeof stem, "orbiant3d-%Y%m%d-%H%M%S", &local);
    // No folder, a folder that cannot be made and a file that cannot be created all end as a
    // negative descriptor, so one test below covers them.
    int fd = folder.empty() || !MakeFolderChain(folder, 0755) ? -1 : CreateNewFile(folder, stem, ".png", path);
    bool saved = fd >= 0 && WriteImagePng(frame, fd);
    // A file begun but not completed is removed rather than left behind as a broken picture.
    if (fd >= 0 && !saved)
        std::remove(path.c_str());
    if (!saved)
        std::fprintf(stderr, "orbiant3d: cannot save a screenshot in %s\n",
                     folder.empty() ? "a pictures folder" : folder.c_str());
    screenshotNotice = saved ? "SCREENSHOT SAVED" : "SCREENSHOT NOT SAVED";
    // The end is kept in counter ticks: at a frequency of 1,000,000 it lies 2,000,000 ticks ahead.
    screenshotNoticeEnd = PerformanceCounter() + int64_t(SCREENSHOT_NOTICE_SECONDS * PerformanceFrequency());
    // True means the request was dealt with, even if saving failed; the notice tells the two
    // apart.
    return true;
}

void CRENDERER::DrawScene()
{
    // From here to End, Device() returns the list, so the sky and passes record their calls
    // instead of drawing.
    sceneList->Begin();
    DrawSky();
    objectsDrawn = 0;
    primitivesDrawn = 0;
    LightPass();
    DrawPass();
    sceneList->End();
    // The kept picture is tried only for an equal list, and if the device cannot show it the scene
    // is played in full.
    sceneStill = sceneList->SameAsKept() && device->DrawKeptScene();
    if (sceneStill) {
        sceneList->Play(false);
        return;
    }
    sceneList->Play(true);
    // A scene making the last frame's calls again has come to stand still,
    // most likely: its picture is kept. A moving one is not copied each
    // frame for nothing.
    if (sceneList->CallsAsLast()) {
        // Picture and list are kept together, since a later match of the list is what lets the
        // picture be shown. For a scene that stops moving, the first still frame is drawn, the
        // second is drawn and kept, and the third shows the kept picture.
        device->KeepScene();
        sceneList->Keep();
    }
}

void SetWidescreen(bool on)
{
    // Stored first because FitPictureToScreen reads it; without a renderer, CreateDevice picks it
    // up later.
    g_Widescreen = on;
    if (g_Renderer)
        g_Renderer->FitPictureToScreen();
}

bool Widescreen() { return g_Widescreen; }

void SetTextScale(float scale)
{
    // The nearest of the sizes offered; the designed size for what is no
    // number.
    float nearest = std::round(scale * 2) / 2;
    // 1.2 becomes 1, 1.3 becomes 1.5 and 1.75 becomes 2. Larger and smaller values end at 2 and 1,
    // and NaN fails both comparisons and so gives 1.
    g_TextScale = nearest >= 2 ? 2.0f : nearest >= 1.5f ? 1.5f : 1.0f;
    if (g_Renderer)
        g_Renderer->ScaleFont();
}

float TextScale() { return g_TextScale; }

void SetVerticalSync(bool on)
{
    // Kept here as well, since CreateDevice reads it for a device made later.
    g_VerticalSync = on;
    if (GFXDEVICE* device = RendererDevice())
        device->SetVerticalSync(on);
}

bool VerticalSync() { return g_VerticalSync; }

void SetFullscreen(bool on) { SetPlatformFullscreen(g_hWnd, on); }

bool Fullscreen() { return PlatformFullscreen(g_hWnd); }

namespace {
int32_t g_WindowWidth = 1024;
int32_t g_WindowHeight = 768;
}  // namespace

void SetWindowSize(int32_t width, int32_t height)
{
    // A size without area is ignored and the former one stays.
    if (width <= 0 || height <= 0)
        return;
    g_WindowWidth = width;
    g_WindowHeight = height;
    SetPlatformWindowSize(g_hWnd, width, height);
}

// Gives the size last set here, not a measurement of the window.
void GetWindowSize(int32_t& width, int32_t& height)
{
    width = g_WindowWidth;
    height = g_WindowHeight;
}

namespace {
QUALITY chosenQuality = QUALITY::AUTO;
}  // namespace

GFXQUALITY QualityChoices(QUALITY quality, bool software)
{
    GFXQUALITY choices;
    switch (quality) {
    case QUALITY::AUTO:
        // On a hardware driver AUTO borrows the HIGH case. The driver matters to AUTO alone: HIGH
        // asks for 4 samples on a software driver too.
        if (!software)
            return QualityChoices(QUALITY::HIGH, false);
        // Each choice takes a fifth to a third of a software driver's frame.
        choices.nearestMipLevel = true;
        choices.sceneAtBackBufferSize = true;
        break;
    // LOW keeps the defaults of GFXQUALITY as they are.
    case QUALITY::LOW: break;
    case QUALITY::MEDIUM: choices.softEdges = true; break;
    case QUALITY::HIGH:
        choices.samples = 4;
        choices.anisotropicFiltering = true;
        choices.softEdges = true;
        break;
    }
    return choices;
}

void SetGraphicsQuality(QUALITY quality)
{
    // Stored even without a device, for CreateDevice to apply.
    chosenQuality = quality;
    if (GFXDEVICE* device = RendererDevice())
        device->SetQuality(QualityChoices(quality, device->RendersInSoftware()));
}

QUALITY GraphicsQuality() { return chosenQuality; }
