// SPDX-License-Identifier: GPL-3.0-or-later
// Camera-facing sprites, planes, the shared quad, and 2D sprites with their
// pass.
#include "scene/sprite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "drawn_fixture.h"
#include "scene/sprite2d.h"

namespace {

// Checks the size, blending, shared vertex buffer and world matrix of camera-facing sprites and
// planes, then the colour, placement and draw pass of 2D sprites. A test sets fields on a sprite,
// draws it, and reads either the device's log of calls or the matrix the draw left on the sprite.
// The 3D sprites share one quad, g_SpriteQuad, whose life follows g_SpriteCount, so creating or
// deleting a sprite in a test affects the others. The 2D sprites go through g_2DDrawList and
// SpritePass instead. Logs and counters add up over draws and have to be cleared before an exact
// count is checked.
void ExpectVector(VECTOR v, VECTOR expected, const char* what)
{
    EXPECT_NEAR(v.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(v.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(v.z, expected.z, 1e-4f) << what;
}

// Vectors are rows multiplied from the left, so the offset sits in the fourth row, not the fourth
// column.
VECTOR Translation(const MATRIX& m) { return {m.m[3][0], m.m[3][1], m.m[3][2]}; }

using Sprites = DrawnScene;

TEST_F(Sprites, SetSizeGivesTheRadiusScaleAndSphereOfTheSprite)
{
    C3DSPRITE* sprite = new C3DSPRITE();
    sprite->SetSize(32, "tga/effects/dotorang.tga");
    EXPECT_EQ(sprite->radius, 32);
    EXPECT_EQ(sprite->spriteSize, 32);
    ExpectVector(sprite->scale, {32, 32, 32}, "scale");
    EXPECT_NE(sprite->texture, nullptr);
    EXPECT_EQ(sprite->texture, g_Renderer->FindTexture("tga/effects/dotorang.tga"));
    // The sphere gets the sprite's radius of 32, not the 25 passed here, so the size is set first.
    sprite->CreateBody(SHAPE_SPHERE, 25, true, false);
    ASSERT_NE(sprite->geom, nullptr);
    EXPECT_EQ(dGeomSphereGetRadius(sprite->geom), 32);
}

TEST_F(Sprites, DrawsBlendedUnlessTheFlagIsClearedAndTheSpriteOpaque)
{
    // Blending is expected when the flag is set or alpha is below 1. Only the middle case, with
    // neither, draws opaque.
    struct {
        const char* name;
        bool flag;
        float alpha;
        bool blended;
    } const cases[] = {
        {"flag set, alpha 1", true, 1.0f, true},
        {"flag cleared, alpha 1", false, 1.0f, false},
        {"flag cleared, alpha 0.5", false, 0.5f, true},
    };
    C3DSPRITE* sprite = new C3DSPRITE();
    EXPECT_TRUE(sprite->flags & OBJ_BLENDED);
    sprite->SetSize(16, "tga/effects/dotblue.tga");
    sprite->SetColour(0, 1, 0, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->flags = c.flag ? sprite->flags | OBJ_BLENDED : sprite->flags & ~OBJ_BLENDED;
        // Written straight to the field after SetColour, so the material's alpha must be taken
        // from it at draw time.
        sprite->alpha = c.alpha;
        ClearLog();
        g_Renderer->objectsDrawn = g_Renderer->primitivesDrawn = 0;
        sprite->Draw();
        ASSERT_EQ(device->draws.size(), 1u);
        const DRAWN& drawn = device->draws[0];
        EXPECT_EQ(drawn.type, CALL_DRAWSTRIP);
        EXPECT_EQ(drawn.first, 0);
        EXPECT_EQ(drawn.triangles, 2);
        EXPECT_EQ(drawn.blended, c.blended);
        // A blended sprite must not write depth, or it would hide things behind it that are drawn
        // later.
        EXPECT_EQ(drawn.depthWrites, !c.blended);
        EXPECT_FALSE(drawn.culled) << "both faces show";
        EXPECT_EQ(drawn.material.diffuse.a, c.alpha);
        EXPECT_EQ(drawn.material.emissive.g, 1);
        EXPECT_EQ(drawn.material.emissive.r, 0);
        EXPECT_EQ(drawn.texture, sprite->texture);
        EXPECT_EQ(device->stream, g_SpriteQuad.get());
        EXPECT_EQ(g_Renderer->objectsDrawn, 1u);
        EXPECT_EQ(g_Renderer->primitivesDrawn, 2u);
    }
}

TEST_F(Sprites, TheSharedQuadComesWithTheFirstSpriteAndGoesWithTheLast)
{
    ASSERT_EQ(g_SpriteQuad, nullptr);
    ClearLog();
    // A plane is a sprite too, so it counts as a user of the quad: three objects, one vertex
    // buffer.
    C3DSPRITE* sprites[3] = {new C3DSPRITE(), new C3DPLANE(), new C3DSPRITE()};
    EXPECT_EQ(g_SpriteCount, 3);
    EXPECT_EQ(device->Count(CALL_CREATEVERTEXBUFFER), 1);
    ASSERT_NE(g_SpriteQuad, nullptr);
    EXPECT_EQ(g_SpriteQuad->format, FORMAT_POSITION_UV);
    // The strip order is top left, top right, bottom left, bottom right, with v growing downwards.
    // The quad is one unit wide and centred on the origin, so a sprite's scale is directly its
    // size.
    const VERTEX_UV expected[4] = {{-0.5f, 0.5f, 0, 0, 0}, {0.5f, 0.5f, 0, 1, 0}, {-0.5f, -0.5f, 0, 0, 1},
                                   {0.5f, -0.5f, 0, 1, 1}};
    const auto* quad = static_cast<const VERTEX_UV*>(g_SpriteQuad->Lock());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(quad[i].x, expected[i].x) << i;
        EXPECT_EQ(quad[i].y, expected[i].y) << i;
        EXPECT_EQ(quad[i].z, expected[i].z) << i;
        EXPECT_EQ(quad[i].u, expected[i].u) << i;
        EXPECT_EQ(quad[i].v, expected[i].v) << i;
    }
    delete sprites[0];
    delete sprites[1];
    // One of the three users is still alive, so the buffer has to stay.
    EXPECT_NE(g_SpriteQuad, nullptr);
    delete sprites[2];
    EXPECT_EQ(g_SpriteQuad, nullptr);
    EXPECT_EQ(g_SpriteCount, 0);

    C3DSPRITE* again = new C3DSPRITE();
    EXPECT_NE(g_SpriteQuad, nullptr);
    // A second creation shows that the quad was built anew rather than kept from before.
    EXPECT_EQ(device->Count(CALL_CREATEVERTEXBUFFER), 2);
    delete again;

    // Made before any device, a sprite gets the quad when first drawn.
    g_Renderer->ReleaseDevice();
    C3DSPRITE* early = new C3DSPRITE();
    EXPECT_EQ(g_SpriteQuad, nullptr);
    g_Renderer->CreateDevice(1024, 768, false);
    // The fixture's pointer still refers to the released device and has to be renewed before the
    // log is read.
    device = static_cast<DRAWLOGDEVICE*>(g_Renderer->Device());
    early->Draw();
    ASSERT_NE(g_SpriteQuad, nullptr);
    ASSERT_EQ(device->draws.size(), 1u);
    EXPECT_EQ(device->stream, g_SpriteQuad.get());
}

// The camera looks along +x (a yaw of 90 degrees): x turns to -z, z to +x.
TEST_F(Sprites, ASpriteTurnsWithTheCameraBeforeItsOwnRotationAndAPlaneOnlyByItsOwn)
{
    // The camera stands away from both objects, so a camera position leaking into a world matrix
    // would show in the translation checks.
    g_Renderer->SetCameraAngles({5, 6, 7}, {0, 90, 0});
    C3DSPRITE* sprite = new C3DSPRITE();
    sprite->SetSize(10, nullptr);
    sprite->SetPosition(100, 20, 30);
    sprite->Draw();
    ExpectVector(Vec3TransformNormal({0, 0, 1}, sprite->world), {10, 0, 0}, "faces along the camera's view");
    // Its own roll about z comes second: x, turned to -z by the camera, stays
    // there (the other order would carry it to +y).
    sprite->SetRotation(0, 0, 90);
    sprite->Draw();
    ExpectVector(Vec3TransformNormal({1, 0, 0}, sprite->world), {0, 0, -10}, "camera first, then its own roll");
    ExpectVector(Translation(sprite->world), {100, 20, 30}, "at its position, not the camera's");
    EXPECT_EQ(device->transforms[TRANSFORM_WORLD].m[3][0], 100);

    C3DPLANE* plane = new C3DPLANE();
    EXPECT_STREQ(plane->GetProperty("NAME"), "CGAMEOBJECT_C3DOBJECT_C3DSPRITE_C3DPLANE");
    plane->SetPlaneSize(64, "tga/effects/shadow1.tga");
    EXPECT_EQ(plane->spriteSize, 64);
    EXPECT_NE(plane->texture, nullptr);
    plane->SetPosition(1, 2, 3);
    plane->SetRotation(90, 0, 0);  // lying flat
    plane->Draw();
    // Pitch alone takes z to -y, 64 long. Had the camera's yaw been applied first, z would have
    // gone to +x and stayed there, giving 64, 0, 0.
    ExpectVector(Vec3TransformNormal({0, 0, 1}, plane->world), {0, -64, 0}, "its own pitch alone");
    ExpectVector(Translation(plane->world), {1, 2, 3}, "position");
}

// A flipbook's sprite draws the strip of its frame's cell; a still
// texture's sprite always the whole quad.
TEST_F(Sprites, AFlipbookSpriteDrawsTheCellOfItsFrame)
{
    // Vertices 0 to 3 hold the whole quad and cell n starts at 4 + 4n, so frame 6 starts at 28.
    // The cells form a 4 x 4 grid read row by row: frame 6 is column 2, row 1, hence u 0.5 and v
    // 0.25. The last case has a still texture, so its frame 6 is ignored and first stays 0.
    struct FRAMECASE {
        const char* texture;
        int frame;
        int first;
        float u0, v0;
    };
    C3DSPRITE* sprite = new C3DSPRITE();
    for (FRAMECASE c : {FRAMECASE{"tga/effects/new2.tga", 0, 4, 0, 0}, {"tga/effects/new2.tga", 6, 28, 0.5f, 0.25f},
                        {"tga/effects/shadow1.tga", 15, 64, 0.75f, 0.75f}, {"tga/effects/dotorang.tga", 6, 0, 0, 0}}) {
        SCOPED_TRACE(c.frame);
        sprite->SetSize(16, c.texture);
        sprite->frame = c.frame;
        ClearLog();
        sprite->Draw();
        ASSERT_EQ(device->draws.size(), 1u);
        EXPECT_EQ(device->draws[0].first, c.first);
        // The offset counts vertices, so quad[0] is the top left corner of the drawn cell and
        // quad[3] its bottom right.
        const auto* quad = static_cast<const VERTEX_UV*>(g_SpriteQuad->Lock()) + c.first;
        EXPECT_FLOAT_EQ(quad[0].u, c.u0);
        EXPECT_FLOAT_EQ(quad[0].v, c.v0);
        EXPECT_FLOAT_EQ(quad[3].u - quad[0].u, c.first ? 0.25f : 1);
        // Cells differ only in their texture coordinates; the corners stay half a unit out, so
        // every frame is drawn at the same size.
        EXPECT_EQ(quad[3].x, 0.5f);
    }
}

// A moving shot is drawn stretched along its velocity on screen, its front
// where the unstretched sprite's front would be; at rest it is round.
TEST_F(Sprites, AStreakStretchesTheSpriteBehindItsHeadByItsSpeed)
{
    C3DSPRITE* shot = new C3DSPRITE();
    shot->SetSize(6, nullptr);
    // The stretch is taken from the body's velocity, so the shot needs a body.
    shot->CreateBody(SHAPE_SPHERE, 25, true, false);
    shot->streak = 0.05f;
    shot->SetPosition(100, 20, 30);
    shot->Draw();
    ExpectVector(Vec3TransformNormal({1, 0, 0}, shot->world), {6, 0, 0}, "round at rest");
    dBodySetLinearVel(shot->body, 0, 240, 0);
    shot->Draw();
    // 6 units plus 240 x 0.05 of travel, turned onto the velocity.
    ExpectVector(Vec3TransformNormal({1, 0, 0}, shot->world), {0, 18, 0}, "stretched along +y");
    ExpectVector(Vec3TransformNormal({0, 1, 0}, shot->world), {-6, 0, 0}, "as wide as before");
    // The front stays 3 units ahead of the position, at y 23. The sprite is 18 long, so its centre
    // moves back to y 14 and its tail to y 5.
    ExpectVector(Vec3TransformPoint({0.5f, 0, 0}, shot->world), {100, 23, 30}, "head in front of the position");
}

class Sprites2D : public DrawnScene {
protected:
    // A 128 x 64 image in the scratch folder.
    std::string WideImage()
    {
        // Width and height differ, so swapping them would show in the size and in the corner.
        GFXIMAGE image;
        image.width = 128;
        image.height = 64;
        image.pixels.assign(size_t(128 * 64 * 4), 0xFF);
        std::string path = Scratch("wide.png");
        EXPECT_TRUE(SaveImagePng(image, path.c_str()));
        return path;
    }
};

TEST_F(Sprites2D, SetColourPacksEachChannelTruncated)
{
    C2DSPRITE* sprite = new C2DSPRITE();
    EXPECT_EQ(sprite->colour, 0xFFFFFFFFu);
    sprite->SetColour(1, 0.5f, 0, 0.25f);
    // Alpha is the top byte, then red, green and blue. 0.25 x 255 is 63.75 and gives 3F, 0.5 x 255
    // is 127.5 and gives 7F; rounding would give 40 and 80.
    EXPECT_EQ(sprite->colour, 0x3FFF7F00u);
}

TEST_F(Sprites2D, TheImageIsCentredOnItsScreenPositionAndTurnsAboutItsCorner)
{
    C2DSPRITE* sprite = new C2DSPRITE();
    sprite->SetTexture(WideImage().c_str());
    ExpectVector(sprite->size, {128, 64, 1}, "size from the texture");
    sprite->SetPosition(400, 300, 0);
    // The corner is the position less half the scaled size: 400 - 64 and 300 - 32 at scale 1, 400
    // - 128 and 300 - 64 at scale 2. Turning leaves the corner where it was, so a turned image is
    // no longer centred on its position.
    struct {
        const char* name;
        VECTOR scale;
        VECTOR angles;
        VECTOR corner;
        VECTOR xAxis;
    } const cases[] = {
        {"scale 1", {1, 1, 1}, {0, 0, 0}, {336, 268, 0}, {1, 0, 0}},
        {"scale 2", {2, 2, 1}, {0, 0, 0}, {272, 236, 0}, {2, 0, 0}},
        {"turned 90 degrees", {1, 1, 1}, {0, 0, 90}, {336, 268, 0}, {0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sprite->SetScaleVector(c.scale);
        sprite->SetRotationVector(c.angles);
        // Builds the transform from the current fields, so it has to follow each change of scale
        // or angle.
        sprite->PrepareDraw();
        ExpectVector(Translation(sprite->transform), c.corner, "top-left corner");
        ExpectVector(Vec3TransformNormal({1, 0, 0}, sprite->transform), c.xAxis, "image x axis");
    }
}

TEST_F(Sprites2D, WithoutADrawerOrTextureTheSizeStays)
{
    C2DSPRITE* missing = new C2DSPRITE();
    missing->SetTexture("tga/no-such-file.tga");
    EXPECT_NE(missing->spriteBatch, nullptr);
    EXPECT_EQ(missing->texture, nullptr);
    ExpectVector(missing->size, {64, 64, 1}, "missing texture");
    delete missing;  // its drawer cannot outlive the device

    g_Renderer->ReleaseDevice();
    C2DSPRITE* noDevice = new C2DSPRITE();
    // The pass test draws this same file with a texture, so here it is the lack of a device that
    // leaves it null.
    noDevice->SetTexture("tga/gmark.tga");
    EXPECT_EQ(noDevice->spriteBatch, nullptr);
    EXPECT_EQ(noDevice->texture, nullptr);
    ExpectVector(noDevice->size, {64, 64, 1}, "no drawer");
}

TEST_F(Sprites2D, ThePassDrawsShownSpritesInShowOrderInOneBatch)
{
    C2DSPRITE* sprites[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i] = new C2DSPRITE();
        sprites[i]->SetTexture("tga/gmark.tga");
        // The blue byte, 1 to 3, tells the sprites apart in the log. The small extra keeps float
        // error from truncating a value to the one below.
        sprites[i]->SetColour(0, 0, float(i + 1) / 255.0f + 0.001f, 1);
    }
    ClearLog();
    SpritePass();
    EXPECT_TRUE(device->calls.empty()) << "nothing shown, no batch begun";

    sprites[2]->Show();
    sprites[0]->Show();
    // Showing a sprite again neither adds it twice nor moves it to the end, so the order stays 2,
    // 0.
    sprites[2]->Show();
    EXPECT_EQ(std::count(g_2DDrawList.begin(), g_2DDrawList.end(), sprites[2]), 1);
    EXPECT_EQ(std::count(g_VisibleObjects.begin(), g_VisibleObjects.end(), sprites[2]), 0)
        << "2D sprites stay out of the 3D draw pass";
    g_Renderer->primitivesDrawn = 0;
    SpritePass();
    ASSERT_EQ(device->calls.size(), 4u);
    EXPECT_EQ(device->calls[0].type, CALL_SPRITEBEGIN);
    EXPECT_EQ(device->calls[1].type, CALL_SPRITEDRAW);
    EXPECT_EQ(device->calls[1].a, 0xFF000003);
    EXPECT_EQ(device->calls[2].a, 0xFF000001);
    EXPECT_EQ(device->calls[2].b, 1) << "with its texture";
    EXPECT_EQ(device->calls[3].type, CALL_SPRITEEND);
    // Two triangles for each of the two sprites shown.
    EXPECT_EQ(g_Renderer->primitivesDrawn, 4u);

    sprites[2]->Hide();
    EXPECT_FALSE(sprites[2]->flags & OBJ_VISIBLE);
    ASSERT_EQ(g_2DDrawList.size(), 1u);
    EXPECT_EQ(g_2DDrawList.front(), sprites[0]);
}

}  // namespace
