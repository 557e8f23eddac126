// SPDX-License-Identifier: GPL-3.0-or-later
// The renderer's device creation, start-up states, cached toggles, fog and
// frame, on the recording device.
#include <gmock/gmock.h>

#include <cstdlib>
#include <string>

#include "app/application.h"
#include "recording_fixture.h"

namespace {

// A small grey sky, and a camera for it to be seen from.
std::unique_ptr<TEXTURE> ShowGreySky(CRENDERER& renderer, GFXDEVICE& device)
{
    GFXIMAGE image;
    image.width = image.height = 4;
    // Four by four pixels of four bytes each, all set to the same value.
    image.pixels.assign(4 * 4 * 4, 0x80);
    std::unique_ptr<TEXTURE> sky = device.CreateTexture(image);
    // The renderer gets a bare pointer while the caller gets the ownership, so the returned
    // texture must be kept alive as long as the renderer may draw it.
    renderer.SetSky(sky.get());
    renderer.SetCameraAngles({0, -10400, 0}, {0, 0, 0});
    return sky;
}

// Gives render states and stage states one shape, so that a single list can hold both in the order
// they were sent.
struct STATECALL {
    int stage;  // -1 for a render state
    int state;
    uint32_t value;
};

std::vector<STATECALL> StateCalls(const RECORDINGDEVICE& device)
{
    std::vector<STATECALL> out;
    for (const GFXCALL& call : device.calls) {
        // The log keeps a render state as state and value in a and b, but a stage state as stage,
        // state and value in a, b and c. Other kinds of call are left out, and the order is kept.
        if (call.type == CALL_SETRENDERSTATE)
            out.push_back({-1, int(call.a), uint32_t(call.b)});
        else if (call.type == CALL_SETSTAGESTATE)
            out.push_back({int(call.a), int(call.b), uint32_t(call.c)});
    }
    return out;
}

// The list matcher compares elements with this operator.
bool operator==(const STATECALL& a, const STATECALL& b)
{
    return a.stage == b.stage && a.state == b.state && a.value == b.value;
}

// Lets a failed comparison print the three values in place of raw bytes.
void PrintTo(const STATECALL& c, std::ostream* os) { *os << "{" << c.stage << ", " << c.state << ", " << c.value << "}"; }

}  // namespace

TEST_F(RecordingRenderer, CreateDeviceSetsSizeProjectionIdentityCameraThenDefaults)
{
    // The fixture has already created the device and the log has not been cleared, so it still
    // begins with what CreateDevice sent.
    EXPECT_EQ(renderer->screenWidth, 1024);
    EXPECT_EQ(renderer->screenHeight, 768);
    MATRIX expected = MatrixPerspectiveFovLH(60 * DEG_TO_RAD, 1024.0f / 768.0f, 1.0f, 50000.0f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_FLOAT_EQ(device->transforms[TRANSFORM_PROJECTION].m[i][j], expected.m[i][j]);
            // A camera at the origin without a turn has the identity as its view; it is compared
            // with a tolerance because the view is computed, not assigned.
            EXPECT_NEAR(device->transforms[TRANSFORM_VIEW].m[i][j], i == j ? 1.0f : 0.0f, 1e-6f);
        }
    // Projection, then view, then the states.
    ASSERT_GE(device->calls.size(), 3u);
    EXPECT_EQ(device->calls[0].type, CALL_SETTRANSFORM);
    EXPECT_EQ(device->calls[0].a, TRANSFORM_PROJECTION);
    EXPECT_EQ(device->calls[1].type, CALL_SETTRANSFORM);
    EXPECT_EQ(device->calls[1].a, TRANSFORM_VIEW);
    EXPECT_EQ(device->calls[2].type, CALL_SETRENDERSTATE);
}

TEST_F(RecordingRenderer, DefaultStatesAreSetInTheirOrder)
{
    // Creation has already set these states once; without clearing, each would be found twice.
    ClearLog();
    renderer->SetDefaultStates();
    // The comparison covers length and order, so an added, missing or moved state fails. The cull
    // mode is expected twice, once among the toggles and again before the fill mode.
    const std::vector<STATECALL> expected = {
        {-1, STATE_ALPHABLENDENABLE, 0},
        {-1, STATE_CULLMODE, CULL_CCW},
        {-1, STATE_FOGENABLE, 0},
        {-1, STATE_LIGHTING, 1},
        {-1, STATE_NORMALIZENORMALS, 0},
        {-1, STATE_SPECULARENABLE, 1},
        {-1, STATE_STENCILENABLE, 0},
        {-1, STATE_ZENABLE, 1},
        {-1, STATE_ZWRITEENABLE, 1},
        {-1, STATE_CULLMODE, CULL_CCW},
        {-1, STATE_FILLMODE, FILL_SOLID},
        {-1, STATE_SRCBLEND, BLEND_SRCALPHA},
        {-1, STATE_DESTBLEND, BLEND_INVSRCALPHA},
        {0, STAGE_COLOROP, STAGEOP_MODULATE},
        {0, STAGE_COLORARG1, STAGEARG_TEXTURE},
        {0, STAGE_COLORARG2, STAGEARG_CURRENT},
        {0, STAGE_ALPHAOP, STAGEOP_MODULATE},
        {0, STAGE_MAGFILTER, FILTER_LINEAR},
        {0, STAGE_MINFILTER, FILTER_LINEAR},
        {1, STAGE_COLOROP, STAGEOP_DISABLE},
        {1, STAGE_ALPHAOP, STAGEOP_DISABLE},
        {1, STAGE_MAGFILTER, FILTER_LINEAR},
        {1, STAGE_MINFILTER, FILTER_LINEAR},
    };
    EXPECT_THAT(StateCalls(*device), ::testing::ElementsAreArray(expected));
}

// One cached switch: the member function that sets it, the device state it drives, and the device
// values for on and off. The values are listed because culling uses cull modes where the others
// use 1 and 0.
struct TOGGLE {
    const char* name;
    void (CRENDERER::*set)(bool);
    GFX_RENDERSTATE state;
    bool startUp;  // what SetDefaultStates left
    uint32_t onValue;
    uint32_t offValue;
};

// Test names carry the case name, never the bytes of the case.
void PrintTo(const TOGGLE& c, std::ostream* os) { *os << c.name; }

class CachedToggle : public RecordingRenderer, public ::testing::WithParamInterface<TOGGLE> {};

// The renderer remembers the last value and skips the device when nothing changes. For lighting,
// which starts on: setting it on sends nothing, off twice sends one 0, and on again sends one 1,
// two calls in all.
TEST_P(CachedToggle, ChangesTheDeviceOnlyWhenTheValueChanges)
{
    const TOGGLE& t = GetParam();
    ClearLog();
    (renderer.get()->*t.set)(t.startUp);
    EXPECT_EQ(device->CountState(t.state), 0) << "the start-up value is already on the device";
    (renderer.get()->*t.set)(!t.startUp);
    (renderer.get()->*t.set)(!t.startUp);
    EXPECT_EQ(device->CountState(t.state), 1);
    // The switch now stands opposite to its start-up value, so a state that began on must hold its
    // off value.
    EXPECT_EQ(device->renderStates[t.state], t.startUp ? t.offValue : t.onValue);
    (renderer.get()->*t.set)(t.startUp);
    EXPECT_EQ(device->CountState(t.state), 2);
    EXPECT_EQ(device->renderStates[t.state], t.startUp ? t.onValue : t.offValue);
    EXPECT_EQ(device->calls.size(), 2u) << "no other device call";
}

// Each start-up flag has to agree with the list in the default states test: lighting is sent as 1
// there and is true here. A wrong flag makes the first set reach the device and fails the test.
INSTANTIATE_TEST_SUITE_P(
    NineStates, CachedToggle,
    ::testing::Values(TOGGLE{"AlphaBlend", &CRENDERER::SetAlphaBlend, STATE_ALPHABLENDENABLE, false, 1, 0},
                      // Culling is counter-clockwise or none, never clockwise.
                      TOGGLE{"Culling", &CRENDERER::SetCulling, STATE_CULLMODE, true, CULL_CCW, CULL_NONE},
                      TOGGLE{"FogEnable", &CRENDERER::SetFogEnable, STATE_FOGENABLE, false, 1, 0},
                      TOGGLE{"Lighting", &CRENDERER::SetLighting, STATE_LIGHTING, true, 1, 0},
                      TOGGLE{"NormalizeNormals", &CRENDERER::SetNormalizeNormals, STATE_NORMALIZENORMALS, false, 1,
                             0},
                      TOGGLE{"Specular", &CRENDERER::SetSpecular, STATE_SPECULARENABLE, true, 1, 0},
                      TOGGLE{"Stencil", &CRENDERER::SetStencil, STATE_STENCILENABLE, false, 1, 0},
                      TOGGLE{"ZEnable", &CRENDERER::SetZEnable, STATE_ZENABLE, true, 1, 0},
                      TOGGLE{"ZWrite", &CRENDERER::SetZWrite, STATE_ZWRITEENABLE, true, 1, 0}),
    [](const ::testing::TestParamInfo<TOGGLE>& info) { return std::string(info.param.name); });

TEST_F(RecordingRenderer, FogOnSetsItsRangeModeAndColourAndOffTouchesOnlyTheEnable)
{
    ClearLog();
    renderer->SetFog(true, 25000, 80000, 0.25f, 0.25f, 0.25f, 1.0f);
    EXPECT_EQ(device->renderStates[STATE_FOGENABLE], 1u);
    // Render states carry 32-bit integers, so the fog distances travel as the bits of their
    // floats.
    EXPECT_EQ(device->renderStates[STATE_FOGSTART], FloatBits(25000));
    EXPECT_EQ(device->renderStates[STATE_FOGEND], FloatBits(80000));
    EXPECT_EQ(device->renderStates[STATE_FOGTABLEMODE], FOG_LINEAR);
    // A quarter of 255 is 63.75, cut to 0x3F in each colour channel, with full alpha on top.
    EXPECT_EQ(device->renderStates[STATE_FOGCOLOR], 0xFF3F3F3Fu);

    ClearLog();
    // The range and colour passed here differ from the earlier ones, so the checks below would
    // notice if they were sent along with the switch.
    renderer->SetFog(false, 1, 2, 1, 0, 0, 1);
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].a, STATE_FOGENABLE);
    EXPECT_EQ(device->calls[0].b, 0);
    EXPECT_EQ(device->renderStates[STATE_FOGSTART], FloatBits(25000));
    EXPECT_EQ(device->renderStates[STATE_FOGCOLOR], 0xFF3F3F3Fu);
}

TEST_F(RecordingRenderer, PerspectiveReachesTheDeviceOnlyThroughApplyProjection)
{
    ClearLog();
    renderer->SetPerspective(90, 2, 10, 100000);
    // SetPerspective changes only the renderer's own matrix, and the device keeps the old one
    // until ApplyProjection.
    EXPECT_EQ(device->calls.size(), 0u);
    MATRIX expected = MatrixPerspectiveFovLH(90 * DEG_TO_RAD, 2, 10, 100000);
    renderer->ApplyProjection();
    ASSERT_EQ(device->Count(CALL_SETTRANSFORM), 1);
    // The two elements together depend on all four arguments: the first on angle and aspect, cot
    // 45 / 2 = 0.5, the second on near and far, about -10.001.
    EXPECT_FLOAT_EQ(device->transforms[TRANSFORM_PROJECTION].m[0][0], expected.m[0][0]);
    EXPECT_FLOAT_EQ(device->transforms[TRANSFORM_PROJECTION].m[3][2], expected.m[3][2]);
}

TEST_F(RecordingRenderer, FrameClearsResetsCountersDrawsTextsLastAndPresents)
{
    renderer->CreateFont("comic", 12, 12, 2);
    // The text is only queued here. It survives the clearing of the log below and is drawn inside
    // DrawFrame.
    renderer->DrawText(0, 0, 1, 1, 1, 1, "SCORE %d", 0);
    // Non-zero counts, so that the reset at the start of the frame can be seen.
    renderer->objectsDrawn = 7;
    renderer->primitivesDrawn = 9;
    ClearLog();
    renderer->DrawFrame();
    std::vector<GFXCALLTYPE> order;
    for (const GFXCALL& call : device->calls)
        order.push_back(call.type);
    // Text goes between the font's begin and end, after everything else in the scene and before
    // the scene closes; presenting comes after the close.
    EXPECT_THAT(order, ::testing::ElementsAre(CALL_BEGINSCENE, CALL_CLEAR, CALL_FONTBEGIN, CALL_FONTDRAW,
                                              CALL_FONTEND, CALL_ENDSCENE, CALL_PRESENT));
    const GFXCALL* clear = device->Last(CALL_CLEAR);
    EXPECT_EQ(clear->a, 0xFF404040);
    EXPECT_EQ(clear->b, FloatBits(1.0f));
    EXPECT_EQ(clear->c, 0);
    EXPECT_EQ(renderer->objectsDrawn, 0u);
    EXPECT_EQ(renderer->primitivesDrawn, 0u);
}

TEST_F(RecordingRenderer, TheSkyIsDrawnRightAfterTheClearAndGoesWithTheTextures)
{
    // Held here for the whole test, as the renderer only borrows it.
    std::unique_ptr<TEXTURE> sky = ShowGreySky(*renderer, *device);
    ClearLog();
    renderer->DrawFrame();
    ASSERT_GE(device->calls.size(), 3u);
    // Entry 0 is the start of the scene, so the clear is entry 1 and the sky must follow at once.
    EXPECT_EQ(device->calls[1].type, CALL_CLEAR);
    EXPECT_EQ(device->calls[2].type, CALL_DRAWSKY);
    EXPECT_EQ(device->calls[2].b, 1);
    EXPECT_GT(device->calls[2].a, 0);
    EXPECT_EQ(device->Count(CALL_DRAWSKY), 1);

    // Released with the cache, the sky is not drawn from a freed texture.
    renderer->ReleaseTextures();
    ClearLog();
    renderer->DrawFrame();
    // The test still owns the texture at this point, so a missing sky call shows that the renderer
    // dropped its pointer, not that the texture had gone.
    EXPECT_EQ(device->Count(CALL_DRAWSKY), 0);
}

TEST_F(RecordingRenderer, FrameWhoseSceneCannotBeginDrawsNothingAndKeepsTheCounts)
{
    renderer->objectsDrawn = 7;
    renderer->primitivesDrawn = 9;
    // Makes the recording device refuse to begin the scene.
    device->failBeginScene = true;
    ClearLog();
    renderer->DrawFrame();
    // The refused begin is the only call: no clear, no end of scene and no present follow. The
    // counters are reset only once a scene has begun, so they keep the last good frame's values.
    ASSERT_EQ(device->calls.size(), 1u);
    EXPECT_EQ(device->calls[0].type, CALL_BEGINSCENE);
    EXPECT_EQ(renderer->objectsDrawn, 7u);
    EXPECT_EQ(renderer->primitivesDrawn, 9u);
}

TEST_F(RecordingRenderer, DestructionReleasesTexturesFontAndDeviceAndClearsTheGlobal)
{
    renderer->CreateFont("comic", 12, 12, 2);
    EXPECT_NE(g_Font, nullptr);
    // Destroys the renderer before the fixture's own teardown, so that the globals can be examined
    // afterwards.
    renderer.reset();
    EXPECT_EQ(g_Font, nullptr);
    EXPECT_EQ(g_Renderer, nullptr);
}

// A list of display modes and the format to be picked for 1024 by 768.
struct FORMATCASE {
    const char* name;
    std::vector<DISPLAYMODE> modes;
    uint32_t expected;
};

void PrintTo(const FORMATCASE& c, std::ostream* os) { *os << c.name; }

class FullscreenFormat : public ::testing::TestWithParam<FORMATCASE> {};

// The rank of the format decides, not its place in the list: A8R8G8B8 wins even when it comes
// last, then X8R8G8B8, then R5G6B5. Width and height must both match exactly, so 1024 by 600 is
// passed over, and when nothing fits the answer is DISPLAY_FORMAT_UNKNOWN.
TEST_P(FullscreenFormat, PrefersAlphaThenThirtyTwoThenSixteenBitsAtThatSize)
{
    EXPECT_EQ(ChooseFullscreenFormat(GetParam().modes, 1024, 768), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FullscreenFormat,
    ::testing::Values(
        FORMATCASE{"OnlySixteenBit", {{1024, 768, DISPLAY_FORMAT_R5G6B5}}, DISPLAY_FORMAT_R5G6B5},
        FORMATCASE{"AlphaFirst",
                   {{1024, 768, DISPLAY_FORMAT_A8R8G8B8}, {1024, 768, DISPLAY_FORMAT_X8R8G8B8}},
                   DISPLAY_FORMAT_A8R8G8B8},
        FORMATCASE{"AlphaLast",
                   {{1024, 768, DISPLAY_FORMAT_X8R8G8B8}, {1024, 768, DISPLAY_FORMAT_R5G6B5},
                    {1024, 768, DISPLAY_FORMAT_A8R8G8B8}},
                   DISPLAY_FORMAT_A8R8G8B8},
        FORMATCASE{"SixteenAfterThirtyTwo",
                   {{1024, 768, DISPLAY_FORMAT_X8R8G8B8}, {1024, 768, DISPLAY_FORMAT_R5G6B5}},
                   DISPLAY_FORMAT_X8R8G8B8},
        FORMATCASE{"OtherSizesAndFormatsIgnored",
                   {{1280, 1024, DISPLAY_FORMAT_A8R8G8B8}, {1024, 768, DISPLAY_FORMAT_R8G8B8},
                    {1024, 600, DISPLAY_FORMAT_X8R8G8B8}},
                   DISPLAY_FORMAT_UNKNOWN},
        FORMATCASE{"NoModes", {}, DISPLAY_FORMAT_UNKNOWN}),
    [](const ::testing::TestParamInfo<FORMATCASE>& info) { return std::string(info.param.name); });

namespace {
// A factory that returns null is how the renderer learns that no device could be made.
std::unique_ptr<GFXDEVICE> NoDevice(WINDOW*, int32_t, int32_t) { return nullptr; }
}  // namespace

// Without a device the game cannot run: the player is told why, the program
// ends with a failure code, and nothing afterwards reaches for the device.
TEST(MissingDevice, IsReportedEndsTheGameAndLeavesEveryOperationHarmless)
{
    // The factory is a global setting, so it is taken out again right after CreateDevice, before
    // any check.
    SetGfxDeviceFactory(NoDevice);
    // No display to show a box on: the text goes to stderr only.
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, which may leave the pointer from getenv invalid.
    std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    // Both globals start at the opposite of what is expected, so the checks prove that
    // CreateDevice changed them.
    g_Running = true;
    g_ExitCode = 0;
    // A local renderer is used because the fixture's would already have a device.
    CRENDERER renderer;
    ::testing::internal::CaptureStderr();
    renderer.CreateDevice(1024, 768, false);
    std::string printed = ::testing::internal::GetCapturedStderr();
    SetGfxDeviceFactory(nullptr);
    if (display)
        setenv("DISPLAY", savedDisplay.c_str(), 1);

    EXPECT_THAT(printed, ::testing::HasSubstr("OpenGL 3.3 is required"));
    EXPECT_EQ(g_ExitCode, 1);
    EXPECT_FALSE(g_Running);
    EXPECT_FALSE(renderer.HasDevice());
    EXPECT_EQ(renderer.Device(), nullptr);

    // What the game's start-up and the frame driver go on to call.
    renderer.SetPerspective(60, float(renderer.screenWidth) / float(renderer.screenHeight), 10, 100000);
    // From here on the calls must return without touching the null device. Those that give
    // something back are checked to give null; the others pass by not crashing.
    renderer.ApplyProjection();
    renderer.SetFog(true, 25000, 80000, 0.25f, 0.25f, 0.25f, 1.0f);
    renderer.CreateFont("comic", 12, 12, 2);
    EXPECT_EQ(g_Font, nullptr);
    EXPECT_EQ(renderer.LoadTexture("tga/effects/dotblue.tga"), nullptr);
    renderer.SetAlphaBlend(true);
    renderer.SetTextureStage(0, nullptr);
    renderer.SetCameraLookAt({0, 0, -200}, {0, 0, 0}, {0, 1, 0});
    renderer.ApplyView();
    renderer.DrawText(0, 0, 1, 1, 1, 1, "SCORE 0");
    renderer.DrawFrame();
    // The text count and the run flags are global and outlive this test, so they are put back for
    // the tests that follow.
    g_TextCount = 0;
    g_Running = true;
    g_ExitCode = 0;
}

// HIGH asks for the same on both kinds of driver, while AUTO depends on it. On hardware it equals
// HIGH; on software it goes below LOW, adding the nearest mip level and a scene drawn at back
// buffer size.
TEST(GraphicsQuality, EachQualityAsksTheDeviceForItsChoices)
{
    struct CASE {
        QUALITY quality;
        bool software;
        int32_t samples;
        bool anisotropic, soft, nearestMip, sceneAtBackBuffer;
    } cases[] = {
        {QUALITY::HIGH, false, 4, true, true, false, false},
        {QUALITY::HIGH, true, 4, true, true, false, false},
        {QUALITY::MEDIUM, true, 1, false, true, false, false},
        {QUALITY::LOW, false, 1, false, false, false, false},
        {QUALITY::AUTO, false, 4, true, true, false, false},
        {QUALITY::AUTO, true, 1, false, false, true, true},
    };
    for (const CASE& c : cases) {
        GFXQUALITY q = QualityChoices(c.quality, c.software);
        // Names the row in a failure, since the checks are the same lines for every case.
        SCOPED_TRACE(testing::Message() << "quality " << int(c.quality) << (c.software ? " software" : " hardware"));
        EXPECT_EQ(q.samples, c.samples);
        EXPECT_EQ(q.anisotropicFiltering, c.anisotropic);
        EXPECT_EQ(q.softEdges, c.soft);
        EXPECT_EQ(q.nearestMipLevel, c.nearestMip);
        EXPECT_EQ(q.sceneAtBackBufferSize, c.sceneAtBackBuffer);
    }
}

TEST_F(RecordingRenderer, TheChosenQualityReachesTheDeviceNowAndEveryDeviceMadeLater)
{
    EXPECT_EQ(GraphicsQuality(), QUALITY::AUTO) << "the default";
    EXPECT_EQ(device->quality.samples, 4) << "auto on a hardware driver is high";
    SetGraphicsQuality(QUALITY::LOW);
    // The existing device is told at once, without being made again.
    EXPECT_EQ(device->quality.samples, 1);
    EXPECT_FALSE(device->quality.softEdges);

    renderer->ReleaseDevice();
    SetGraphicsQuality(QUALITY::MEDIUM);  // no device: kept for the next
    renderer->CreateDevice(1024, 768, false);
    // The fixture's device pointer belongs to the released device, so the new one has to be
    // fetched. The cast holds because this fixture's renderer is given recording devices.
    auto* remade = static_cast<RECORDINGDEVICE*>(renderer->Device());
    ASSERT_NE(remade, nullptr);
    // Soft edges tell MEDIUM from LOW, which also asks for one sample, so this shows that the
    // later choice was the one kept.
    EXPECT_TRUE(remade->quality.softEdges);
    EXPECT_EQ(GraphicsQuality(), QUALITY::MEDIUM);
    // The quality is global, and this test itself begins by expecting AUTO, so the default is put
    // back.
    SetGraphicsQuality(QUALITY::AUTO);
}
