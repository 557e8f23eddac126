// SPDX-License-Identifier: GPL-3.0-or-later
// The render device: states, projection, fog, camera, textures, texts, frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "math/transform.h"
#include "platform/gfx.h"
#include "platform/gfx_scenelist.h"

constexpr int TEXTURE_NAME_LENGTH = 128;

// One loaded texture, under the name it was asked for, upper-cased.
struct TextureEntry {
    char name[TEXTURE_NAME_LENGTH];
    std::unique_ptr<TEXTURE> texture;
};

// Chooses the colour format of a full-screen mode of exactly that size:
// A8R8G8B8 over X8R8G8B8 over R5G6B5, whatever order the modes come in;
// DISPLAY_FORMAT_UNKNOWN when no mode has that size.
uint32_t ChooseFullscreenFormat(const std::vector<DISPLAYMODE>& modes, int32_t width, int32_t height);

// The font weight of a weight class: 0 light, 1 regular, others bold.
int32_t FontWeight(int32_t weightClass);

// The width of the picture the game draws, height units high: width (4:3)
// unless widescreen; then the drawable's shape, from 5:4 to 32:9 (a screen
// of another shape shows bars beyond those).
int32_t PictureWidth(bool widescreen, int32_t width, int32_t height, int32_t drawableWidth, int32_t drawableHeight);

class CRENDERER {
public:
    CRENDERER();
    virtual ~CRENDERER();
    virtual void CreateD3D();
    virtual void ReleaseDevice();
    virtual uint32_t FindFullscreenFormat(int32_t width, int32_t height);
    // Without an OpenGL 3.3 device the game cannot run: the player is told,
    // the exit code set and the loop ended; Device() stays null.
    virtual void CreateDevice(int32_t width, int32_t height, bool windowed);
    virtual void SetDefaultStates();
    virtual void CreateFont(const char* face, int32_t width, int32_t height, int32_t weightClass);
    virtual void ReleaseFont();
    virtual void DrawTexts();
    // A dark translucent panel, centred across the picture and `width` wide,
    // behind the rows of text queued from firstRowY to lastRowY (their y as
    // DrawText takes it), so they read over the scene. Drawn before the
    // texts of the same step, like them until the next step.
    void DrawPanel(int16_t width, int16_t firstRowY, int16_t lastRowY);
    // Where a row of text queued at y (as DrawText takes it) is drawn, in
    // back-buffer pixels: its top and its height at the text size chosen.
    void TextRow(int16_t y, float& top, float& height) const;
    virtual void DrawText(int16_t x, int16_t y, float r, float g, float b, float a, const char* format, ...)
        __attribute__((format(printf, 8, 9)));
    virtual void ReleaseTextures();
    virtual TEXTURE* FindTexture(const char* name);
    virtual TEXTURE* LoadTexture(const char* name);
    // 0 and the top level's size on success; non-zero, outputs untouched,
    // without a texture.
    virtual int32_t GetTextureSize(TEXTURE* texture, int32_t& width, int32_t& height);
    virtual void SetTextureStage(int32_t stage, TEXTURE* texture);
    virtual void SetAlphaBlend(bool on);
    virtual void SetCulling(bool on);
    virtual void SetFogEnable(bool on);
    virtual void SetLighting(bool on);
    virtual void SetNormalizeNormals(bool on);
    virtual void SetSpecular(bool on);
    virtual void SetStencil(bool on);
    virtual void SetZEnable(bool on);
    virtual void SetZWrite(bool on);
    virtual void SetPerspective(float fovDegrees, float aspect, float zNear, float zFar);
    virtual void ApplyProjection();
    virtual void SetFog(bool enable, float start, float end, float r, float g, float b, float a);
    virtual void SetCameraOrientation(VECTOR position, QUATERNION orientation);
    virtual void SetCameraAngles(VECTOR position, VECTOR anglesDegrees);
    virtual void SetCameraLookAt(VECTOR eye, VECTOR at, VECTOR up);
    virtual void UpdateCameraVectors();
    virtual void ApplyView();
    virtual void DrawFrame();

    bool HasDevice() const { return device != nullptr; }
    // The device scene objects draw through; null before CreateDevice and
    // when no device could be made, and then drawing code does nothing.
    // While the 3D scene is drawn, the list that holds it back.
    GFXDEVICE* Device() const { return sceneList && sceneList->Recording() ? sceneList.get() : device.get(); }
    int32_t TextureCount() const { return int32_t(textures.size()); }
    // The backdrop drawn right after each frame's clear (render/sky.h); a
    // texture of the cache, or none for the plain clear colour.
    void SetSky(TEXTURE* texture);
    // Gives the picture the screen's shape (or 4:3) and the projection its
    // width, the vertical angle kept; each frame checks, as the window may
    // have changed size.
    void FitPictureToScreen();
    // Makes the font again at the text size chosen.
    void ScaleFont();
    // The next frame drawn is kept for a screenshot.
    void RequestScreenshot();
    // Saves the frame kept for a screenshot, and has the player told; false
    // when none was waiting. Encoding a large PNG takes a good part of a
    // second, which the caller keeps from being played back.
    bool SaveRequestedScreenshot();

    // The last values handed to the device, in this order.
    bool alphaBlendState = false;
    bool cullingState = false;
    bool fogState = false;
    bool lightingState = false;
    bool normalizeNormalsState = false;
    bool specularState = false;
    bool stencilState = false;
    bool zEnableState = false;
    bool zWriteState = false;
    int32_t screenHeight = 0;
    int32_t screenWidth = 0;
    int16_t fontHeight = 0;
    int16_t fontWidth = 0;
    uint32_t objectsDrawn = 0;
    uint32_t primitivesDrawn = 0;
    // The last frame showed the kept picture: its 3D scene stood still.
    bool sceneStill = false;
    const uint32_t clearColour = 0xFF404040;
    VECTOR cameraForward{0, 0, 1};
    VECTOR cameraUp{0, 1, 0};
    VECTOR cameraPosition{0, 0, 0};
    QUATERNION cameraOrientation{};
    MATRIX projection;
    MATRIX view;
    MATRIX camera;

private:
    // Sets one of the nine cached states when it differs from the cache.
    void SetCachedState(bool& cached, bool on, GFX_RENDERSTATE state, uint32_t value);
    void DrawSky();
    // The sky and the passes of the 3D scene, made into a list of calls:
    // when it equals the list whose picture the device keeps, that picture
    // shows instead of the scene drawn again.
    void DrawScene();
    void DrawPanels();
    // "SCREENSHOT SAVED" (or that it was not) for two seconds after.
    void DrawScreenshotNotice();
    // Where a queued text of that size is drawn at the text size chosen.
    int32_t TextLeft(int16_t x, int32_t width) const;
    int32_t TextTop(int16_t y, int32_t height) const;

    std::unique_ptr<GFXDEVICE> device;
    std::vector<TextureEntry> textures;
    // A white texel the panels are drawn with, tinted, and their drawer.
    std::unique_ptr<TEXTURE> panelTexture;
    std::unique_ptr<GFXSPRITE> panelSprite;
    TEXTURE* sky = nullptr;
    std::unique_ptr<SCENELIST> sceneList;
    // The 4:3 width the game asked the device for.
    int32_t designWidth = 0;
    // The last perspective, made again when the picture's width changes.
    float perspectiveFov = 60, perspectiveNear = 1, perspectiveFar = 50000;
    // The font as the game asked for it, before the text size.
    std::string fontFace;
    int32_t fontWeightClass = 0;
    bool screenshotPending = false;
    const char* screenshotNotice = nullptr;
    int64_t screenshotNoticeEnd = 0;
};

extern CRENDERER* g_Renderer;

// The renderer's device; none without a renderer or before it has one.
inline GFXDEVICE* RendererDevice() { return g_Renderer ? g_Renderer->Device() : nullptr; }

// The display switches the options screen sets. Each takes effect at once;
// the picture's shape, text size and vertical sync also hold for a device
// made later.
// clang-format off
// On (the default), the picture fills the screen: 768 high and as wide as
// the screen's shape makes it, the 3D view widened (Hor+); off, 1024 x 768
// in the largest 4:3 box, with bars beside it.
void SetWidescreen(bool on);      bool Widescreen();
// Texts at 1, 1.5 or 2 times their designed size, their glyphs rasterised at
// the size they are drawn.
void SetTextScale(float scale);   float TextScale();
void SetVerticalSync(bool on);    bool VerticalSync();
// Without a window, Set does nothing and Fullscreen() is false.
void SetFullscreen(bool on);      bool Fullscreen();
// clang-format on
// The window's size while not full screen (1024 x 768 until one is set),
// kept without a window too.
void SetWindowSize(int32_t width, int32_t height);
void GetWindowSize(int32_t& width, int32_t& height);
// Graphics quality, the player's choice. High: 4x multisampling, anisotropic
// filtering, soft-edged flashes; medium: soft-edged flashes alone; low: none
// of them. Auto, the default, is high on a hardware driver; on a software
// one it is low, minifies from the nearest mip level alone, and draws the
// 3D scene at the picture's size (stretched onto a larger screen, under
// texts at the screen's own).
enum class QUALITY { AUTO, LOW, MEDIUM, HIGH };
void SetGraphicsQuality(QUALITY quality);
QUALITY GraphicsQuality();
// What a quality asks of the device, on a software driver or a hardware one.
GFXQUALITY QualityChoices(QUALITY quality, bool software);
