// The render device: states, projection, fog, camera, textures, texts, frame.
#pragma once

#include <cstdint>

#include "math/transform.h"
#include "platform/gfx.h"

class CRENDERER {
public:
    CRENDERER();
    virtual ~CRENDERER();
    virtual void CreateD3D();
    virtual void ReleaseDevice();
    virtual uint32_t FindFullscreenFormat(int32_t width, int32_t height);
    virtual void CreateDevice(int32_t width, int32_t height, bool windowed);
    virtual void SetDefaultStates();
    virtual void CreateFont(const char* face, int32_t width, int32_t height, int32_t weightClass);
    virtual void ReleaseFont();
    virtual void DrawTexts();
    virtual void DrawText(int16_t x, int16_t y, float r, float g, float b, float a, const char* format, ...)
        __attribute__((format(printf, 8, 9)));
    virtual void ReleaseTextures();
    virtual struct TEXTURE* FindTexture(const char* name);
    virtual struct TEXTURE* LoadTexture(const char* name);
    virtual int32_t GetTextureSize(struct TEXTURE* texture, int32_t& width, int32_t& height);
    virtual void SetTextureStage(int32_t stage, struct TEXTURE* texture);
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
    // The device scene objects draw through; null before CreateDevice.
    GFXDEVICE* Device() const { return device; }
    int32_t TextureCount() const { return textureCount; }

    int32_t screenHeight = 0;
    int32_t screenWidth = 0;
    uint32_t objectsDrawn = 0;
    uint32_t primitivesDrawn = 0;
    VECTOR cameraForward{0, 0, 1};
    VECTOR cameraUp{0, 1, 0};
    VECTOR cameraPosition{0, 0, 0};
    QUATERNION cameraOrientation{};
    MATRIX projection;
    MATRIX view;
    MATRIX camera;

private:
    GFXDEVICE* device = nullptr;
    int32_t textureCount = 0;
};

extern CRENDERER* g_Renderer;
