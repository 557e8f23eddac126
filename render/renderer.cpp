#include "render/renderer.h"

#include "render/text.h"

// The device itself arrives with the graphics layer; until then the renderer
// keeps its camera and counters and draws nothing.

CRENDERER* g_Renderer = nullptr;

CRENDERER::CRENDERER()
{
    g_Renderer = this;
    CreateD3D();
}

CRENDERER::~CRENDERER() { g_Renderer = nullptr; }
void CRENDERER::CreateD3D() {}
void CRENDERER::ReleaseDevice() {}
uint32_t CRENDERER::FindFullscreenFormat(int32_t, int32_t) { return 0; }
void CRENDERER::CreateDevice(int32_t width, int32_t height, bool)
{
    screenWidth = width;
    screenHeight = height;
}
void CRENDERER::SetDefaultStates() {}
void CRENDERER::CreateFont(const char*, int32_t, int32_t, int32_t) {}
void CRENDERER::ReleaseFont() {}
void CRENDERER::DrawTexts() {}
void CRENDERER::ReleaseTextures() {}
TEXTURE* CRENDERER::FindTexture(const char*) { return nullptr; }
TEXTURE* CRENDERER::LoadTexture(const char*) { return nullptr; }
int32_t CRENDERER::GetTextureSize(TEXTURE*, int32_t&, int32_t&) { return -1; }
void CRENDERER::SetTextureStage(int32_t, TEXTURE*) {}
void CRENDERER::SetAlphaBlend(bool) {}
void CRENDERER::SetCulling(bool) {}
void CRENDERER::SetFogEnable(bool) {}
void CRENDERER::SetLighting(bool) {}
void CRENDERER::SetNormalizeNormals(bool) {}
void CRENDERER::SetSpecular(bool) {}
void CRENDERER::SetStencil(bool) {}
void CRENDERER::SetZEnable(bool) {}
void CRENDERER::SetZWrite(bool) {}
void CRENDERER::SetPerspective(float, float, float, float) {}
void CRENDERER::ApplyProjection() {}
void CRENDERER::SetFog(bool, float, float, float, float, float, float) {}
void CRENDERER::SetCameraOrientation(VECTOR position, QUATERNION) { cameraPosition = position; }
void CRENDERER::SetCameraAngles(VECTOR position, VECTOR) { cameraPosition = position; }
void CRENDERER::SetCameraLookAt(VECTOR eye, VECTOR, VECTOR) { cameraPosition = eye; }
void CRENDERER::UpdateCameraVectors() {}
void CRENDERER::ApplyView() {}
void CRENDERER::DrawFrame() {}
