// SPDX-License-Identifier: GPL-3.0-or-later
// Beams between two points, and directional lights with their pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "drawn_fixture.h"
#include "scene/light.h"
#include "scene/line.h"

namespace {

// Checks the geometry, placement and draw states of beams, and the directions and device slots of
// lights, on the recording device of the shared fixture. A beam is built along its own z axis and
// put in place by its world matrix. A light holds the record it wants beside the one last applied,
// and the light pass sends it only when the two differ. Most tests clear the log, act, and then
// read the recorded calls and draws. Vectors are compared within 0.001 per component, since
// turning them leaves rounding errors.
void ExpectVector(VECTOR v, VECTOR expected, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-3f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-3f) << what;
}

// SetLine must have run first, as it creates the buffer. Later SetLine calls rewrite the same
// buffer, so read the vertices again after each one.
const VERTEX_UV* LineVertices(C3DLINE& line) { return static_cast<const VERTEX_UV*>(line.vertexBuffer->Lock()); }

using Lines = DrawnScene;

TEST_F(Lines, AStraightBeamAlongZHasItsFinsInTheAxisPlanes)
{
    C3DLINE* line = new C3DLINE();
    EXPECT_FALSE(line->flags & OBJ_VIEW_CULL);
    EXPECT_TRUE(line->flags & OBJ_BLENDED);
    line->SetLine(0, 0, 0, 0, 0, 10, 2);
    ASSERT_NE(line->vertexBuffer, nullptr);
    ASSERT_NE(line->indexBuffer, nullptr);
    // Vertices 1 and 2 are the centre line, shared by four fins going up, left, down and right.
    // Each fin reaches the full width of 2 from the centre, so the beam is 4 across. The texture's
    // u runs from 1 at the start to 0 at the end; v is 0.5 on the centre line, 0 at the upper and
    // left edges and 1 at the lower and right ones.
    const VERTEX_UV expected[10] = {
        {0, 2, 0, 1, 0},  {0, 0, 0, 1, 0.5f}, {0, 0, 10, 0, 0.5f}, {0, 2, 10, 0, 0}, {-2, 0, 10, 0, 0},
        {-2, 0, 0, 1, 0}, {0, -2, 10, 0, 1},  {0, -2, 0, 1, 1},    {2, 0, 0, 1, 1},  {2, 0, 10, 0, 1},
    };
    const VERTEX_UV* v = LineVertices(*line);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ExpectVector({v[i].x, v[i].y, v[i].z}, {expected[i].x, expected[i].y, expected[i].z}, "position");
        EXPECT_EQ(v[i].u, expected[i].u);
        EXPECT_EQ(v[i].v, expected[i].v);
    }
    // Two triangles for each fin, in the order up, left, down, right: 0, 1, 2 and 2, 3, 0 make the
    // upper one.
    const uint16_t indices[24] = {0, 1, 2, 2, 3, 0, 5, 1, 2, 2, 4, 5, 1, 7, 6, 6, 2, 1, 1, 8, 9, 9, 2, 1};
    EXPECT_TRUE(std::equal(indices, indices + 24, line->indexBuffer->Lock()));
    // A beam that starts at the origin and runs along +z needs neither turn nor move, so its
    // matrix is the identity.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(line->world.m[row][column], row == column ? 1.0f : 0.0f, 1e-6f) << row << column;
}

TEST_F(Lines, TheBeamRunsFromItsStartToItsEndWithoutScalingOrMovingTheObject)
{
    struct {
        const char* name;
        VECTOR start, end;
    } const cases[] = {
        {"along +x", {1, 2, 3}, {11, 2, 3}},
        {"straight down", {-5000, -10000, -13000}, {-5000, -10400, -13000}},
        {"slanting", {10, 20, 30}, {13, 16, 42}},
        {"no length", {4, 5, 6}, {4, 5, 6}},
    };
    // One line serves all the cases, so that the buffer counts below can show reuse.
    C3DLINE* line = new C3DLINE();
    ClearLog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line->SetLine(c.start.x, c.start.y, c.start.z, c.end.x, c.end.y, c.end.z, 3);
        float length = Vec3Length(c.end - c.start);
        // Vertex 2 is the far end of the centre line, so its z is the beam's length: the slanting
        // case spans 3, -4, 12 and gives 13. With no length it is 0, and the matrix must still be
        // usable although the ends give no direction.
        EXPECT_NEAR(LineVertices(*line)[2].z, length, 1e-3f);
        ExpectVector(Vec3TransformPoint({0, 0, 0}, line->world), c.start, "start");
        ExpectVector(Vec3TransformPoint({0, 0, length}, line->world), c.end, "end");
        // The length sits in the vertices and not in the matrix, which only turns and moves; a
        // scaling matrix would change the 3.
        EXPECT_NEAR(Vec3Length(Vec3TransformNormal({0, 3, 0}, line->world)), 3, 1e-4f) << "fins keep their width";
        ExpectVector(line->lineStart, c.start, "lineStart");
        ExpectVector(line->lineEnd, c.end, "lineEnd");
        EXPECT_EQ(line->lineWidth, 3);
    }
    EXPECT_EQ(device->Count(CALL_CREATEVERTEXBUFFER), 1) << "made once, rewritten in place";
    EXPECT_EQ(device->Count(CALL_CREATEINDEXBUFFER), 1);
    // The placement goes into the world matrix alone.
    ExpectVector(line->position, {0, 0, 0}, "position untouched");
    ExpectVector(line->scale, {1, 1, 1}, "scale untouched");
}

TEST_F(Lines, DrawsItsEightTrianglesBlendedUnlessOpaqueAndAlwaysBothSides)
{
    struct {
        const char* name;
        bool flag;
        float alpha;
        bool blended;
    } const cases[] = {
        {"flag set", true, 1.0f, true},
        {"flag cleared", false, 1.0f, false},
        {"flag cleared, alpha 0.5", false, 0.5f, true},
    };
    C3DLINE* line = new C3DLINE();
    line->SetTexture("tga/effects/dotblue.tga");
    line->SetColour(1, 0.5f, 0, 1);
    line->SetLine(0, 0, 0, 0, 0, 10, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag or an alpha below 1 is enough to blend, so the opaque case needs the flag
        // cleared and alpha 1.
        line->flags = c.flag ? line->flags | OBJ_BLENDED : line->flags & ~OBJ_BLENDED;
        line->alpha = c.alpha;
        ClearLog();
        // Draw adds to these counters, so they start from zero for each case.
        g_Renderer->objectsDrawn = g_Renderer->primitivesDrawn = 0;
        line->Draw();
        ASSERT_EQ(device->draws.size(), 1u);
        const DRAWN& drawn = device->draws[0];
        EXPECT_EQ(drawn.type, CALL_DRAWINDEXED);
        EXPECT_EQ(drawn.first, 0);
        EXPECT_EQ(drawn.triangles, 8);
        EXPECT_EQ(drawn.blended, c.blended);
        // A blended beam is drawn without writing depth, an opaque one writes it.
        EXPECT_EQ(drawn.depthWrites, !c.blended);
        EXPECT_FALSE(drawn.culled);
        EXPECT_EQ(drawn.material.diffuse.a, c.alpha);
        // The beam's colour goes into the emissive part of the material, so it does not depend on
        // the lights.
        EXPECT_EQ(drawn.material.emissive.g, 0.5f);
        EXPECT_NE(drawn.texture, nullptr);
        EXPECT_EQ(device->stream, line->vertexBuffer.get());
        EXPECT_EQ(device->indices, line->indexBuffer.get());
        EXPECT_EQ(g_Renderer->objectsDrawn, 1u);
        EXPECT_EQ(g_Renderer->primitivesDrawn, 8u);
    }
}

TEST_F(Lines, ABeamIsDrawnWhereverTheCameraLooksAndUntexturedAfterSetTextureNone)
{
    C3DLINE* line = new C3DLINE();
    line->SetTexture("tga/effects/dotblue.tga");
    EXPECT_STREQ(line->GetProperty("TEXTURE"), "TGA/EFFECTS/DOTBLUE.TGA");
    // Null takes away both the texture and the property that names it.
    line->SetTexture(nullptr);
    EXPECT_EQ(line->GetProperty("TEXTURE"), nullptr);
    EXPECT_EQ(line->texture, nullptr);
    line->SetLine(0, 0, -500, 0, 0, -400, 2);  // behind the camera at the origin
    line->Show();
    ClearLog();
    DrawPass();
    // The beam lies wholly behind the camera, so a view test would have dropped this draw.
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->draws[0].texture, nullptr);
}

using Lights = DrawnScene;

TEST_F(Lights, ANewLightIsWhiteAlongZHiddenAndNotYetApplied)
{
    C3DLIGHT* light = new C3DLIGHT();
    EXPECT_STREQ(light->GetProperty("NAME"), "CGAMEOBJECT_C3DLIGHT");
    EXPECT_EQ(light->light.type, LIGHT_DIRECTIONAL);
    for (COLOUR c : {light->light.diffuse, light->light.specular, light->light.ambient}) {
        EXPECT_EQ(c.r, 1);
        EXPECT_EQ(c.g, 1);
        EXPECT_EQ(c.b, 1);
        EXPECT_EQ(c.a, 1);
    }
    ExpectVector(light->light.direction, {0, 0, 1}, "direction");
    ExpectVector(light->light.position, {0, 0, 0}, "position");
    // An all-zero record differs from any light with a direction, so a new light is sent the first
    // time it is applied.
    const unsigned char zero[sizeof(LightRecord)] = {};
    EXPECT_EQ(std::memcmp(&light->appliedLight, zero, sizeof zero), 0);
    EXPECT_FALSE(light->flags & OBJ_VISIBLE);
    light->Show();
    EXPECT_TRUE(light->flags & OBJ_VISIBLE);
    EXPECT_TRUE(g_VisibleObjects.empty()) << "lights are not drawn by the 3D pass";
}

TEST_F(Lights, SetRotationTurnsTheDirectionByTheEulerAngles)
{
    struct {
        VECTOR angles;
        VECTOR direction;
    } const cases[] = {
        {{90, 0, 0}, {0, -1, 0}},
        {{0, 0, 45}, {0, 0, 1}},
        {{0, 90, 0}, {1, 0, 0}},
    };
    C3DLIGHT* light = new C3DLIGHT();
    // The same light is turned each time. The second case gives +z again after the first pointed
    // it down, so the angles replace the earlier turn and do not add to it.
    for (const auto& c : cases) {
        light->SetRotationVector(c.angles);
        ExpectVector(light->light.direction, c.direction, "direction");
    }
}

TEST_F(Lights, LightsTakeSlotsInOrderAndAreSentOnlyWhenChanged)
{
    C3DLIGHT* first = new C3DLIGHT();
    C3DLIGHT* second = new C3DLIGHT();
    // Never shown, so it should take no slot.
    C3DLIGHT* hidden = new C3DLIGHT();
    first->SetRotationVector({0, 0, 45});
    second->SetRotationVector({90, 0, 0});
    first->Show();
    second->Show();
    ClearLog();
    g_Renderer->DrawFrame();
    EXPECT_EQ(device->Count(CALL_SETLIGHT), 2);
    EXPECT_TRUE(device->lightEnabled[0] && device->lightEnabled[1]);
    EXPECT_FALSE(device->lightEnabled[2]);
    ExpectVector(device->lights[0].direction, {0, 0, 1}, "slot 0");
    ExpectVector(device->lights[1].direction, {0, -1, 0}, "slot 1");
    // Sending a light copies its record to appliedLight, which the next pass compares against.
    EXPECT_EQ(std::memcmp(&second->appliedLight, &second->light, sizeof(LightRecord)), 0);

    ClearLog();
    LightPass();
    EXPECT_EQ(device->Count(CALL_SETLIGHT), 0) << "nothing changed";

    // Hidden, the first light frees slot 0, but the unchanged second light
    // is not sent again: the device keeps it in slot 1.
    first->Hide();
    LightPass();
    EXPECT_EQ(device->Count(CALL_SETLIGHT), 0);
    // The index counts the visible lights of the pass, including one that was not sent again.
    EXPECT_EQ(g_LightIndex, 1);
    ExpectVector(device->lights[1].direction, {0, -1, 0}, "slot 1 kept");

    second->SetRotation(0, 90, 0);
    LightPass();
    ASSERT_EQ(device->Count(CALL_SETLIGHT), 1);
    // The second light is now the only visible one, so its change is sent to slot 0, not to the
    // slot 1 it had before.
    EXPECT_EQ(device->Last(CALL_SETLIGHT)->a, 0);
    EXPECT_EQ(device->Last(CALL_LIGHTENABLE)->a, 0);
    ExpectVector(device->lights[0].direction, {1, 0, 0}, "changed light in slot 0");
    EXPECT_FALSE(hidden->flags & OBJ_VISIBLE);
}

}  // namespace
