// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/light.h"

#include <cstring>

#include "math/transform.h"
#include "render/renderer.h"

// Keeps two records per light: the setters edit light, and appliedLight remembers what the device
// last received. Draw compares them byte for byte and sends a changed light to the slot
// g_LightIndex holds at that moment.
OBJLIST<CGAMEOBJECT> g_Lights;
int g_LightIndex = 0;

C3DLIGHT::C3DLIGHT()
{
    AppendName("C3DLIGHT");
    // Every light is white with full ambient, shining along +z until turned.
    light.type = LIGHT_DIRECTIONAL;
    light.diffuse = light.specular = light.ambient = {1, 1, 1, 1};
    light.position = {0, 0, 0};
    light.direction = {0, 0, 1};
    // All zero, so the first pass always hands the light over.
    appliedLight = LightRecord{};
    appliedLight.type = 0;
    g_Lights.push_back(this);
}

C3DLIGHT::~C3DLIGHT() { g_Lights.remove(this); }

// Changes the bit alone, so showing a light does not enter it in g_VisibleObjects.
void C3DLIGHT::SetVisible(bool on)
{
    if (on)
        flags |= OBJ_VISIBLE;
    else
        flags &= ~OBJ_VISIBLE;
}

void C3DLIGHT::Draw()
{
    GFXDEVICE* device = RendererDevice();
    if (!device || std::memcmp(&light, &appliedLight, sizeof light) == 0)
        return;
    device->SetLight(g_LightIndex, light);
    device->LightEnable(g_LightIndex, true);
    // Recorded only after sending, so a change made while there is no device stays pending.
    appliedLight = light;
}

void C3DLIGHT::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }
void C3DLIGHT::SetPosition(float x, float y, float z) { light.position = {x, y, z}; }
void C3DLIGHT::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }

void C3DLIGHT::SetRotation(float x, float y, float z)
{
    // Angles are in degrees and turn the fixed +z axis, so each call replaces the last rotation.
    MATRIX m = MatrixRotationYawPitchRoll(y * DEG_TO_RAD, x * DEG_TO_RAD, z * DEG_TO_RAD);
    light.direction = Vec3TransformNormal({0, 0, 1}, m);
}
