#include "scene/light.h"

#include "math/transform.h"

// Handing lights to the device arrives with the drawn scene classes.

OBJLIST<CGAMEOBJECT> g_Lights;
int g_LightIndex = 0;

C3DLIGHT::C3DLIGHT()
{
    AppendName("C3DLIGHT");
    // All zero, so the first pass always hands the light over.
    appliedLight.type = 0;
    appliedLight.diffuse = appliedLight.specular = appliedLight.ambient = COLOUR{};
    appliedLight.direction = VECTOR{};
    g_Lights.push_back(this);
}

C3DLIGHT::~C3DLIGHT() { g_Lights.remove(this); }

void C3DLIGHT::SetVisible(bool on)
{
    if (on)
        flags |= OBJ_VISIBLE;
    else
        flags &= ~OBJ_VISIBLE;
}

void C3DLIGHT::Draw() {}
void C3DLIGHT::SetPositionVector(VECTOR p) { SetPosition(p.x, p.y, p.z); }
void C3DLIGHT::SetPosition(float x, float y, float z) { light.position = {x, y, z}; }
void C3DLIGHT::SetRotationVector(VECTOR a) { SetRotation(a.x, a.y, a.z); }

void C3DLIGHT::SetRotation(float x, float y, float z)
{
    MATRIX m = MatrixRotationYawPitchRoll(y * DEG_TO_RAD, x * DEG_TO_RAD, z * DEG_TO_RAD);
    light.direction = Vec3TransformNormal({0, 0, 1}, m);
}
