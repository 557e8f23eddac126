// SPDX-License-Identifier: GPL-3.0-or-later
// The texture cache and image files.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

#include "recording_fixture.h"

namespace {

// Files of a test live in a folder of their own.
class TextureFiles : public RecordingRenderer {
protected:
    void SetUp() override
    {
        // The base fixture comes first. The folder name then joins the process id and the test's
        // name, so tests running at the same time don't touch each other's files.
        RecordingRenderer::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("orbiant-textures-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        // The renderer is taken down before the files it loaded from are deleted.
        RecordingRenderer::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // Writes an opaque white image, every byte of its four channels being FF. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void WritePng(const std::string& path, int32_t width, int32_t height)
    {
        GFXIMAGE image;
        image.width = width;
        image.height = height;
        image.pixels.assign(size_t(width) * size_t(height) * 4, 0xFF);
        ASSERT_TRUE(SaveImagePng(image, path.c_str()));
    }

    std::filesystem::path folder;
};

// A 2 x 2 true-colour TGA, rows stored bottom first unless topFirst; the
// first stored row is red, the second blue.
void WriteTga(const std::string& path, bool topFirst)
{
    // The 18-byte TGA header: type 2 is uncompressed true colour, bytes 12 and 14 are the low
    // bytes of width and height, and byte 16 is the bits per pixel. In byte 17 the 8 counts the
    // alpha bits and 0x20 says that the top row is stored first.
    unsigned char header[18] = {};
    header[2] = 2;
    header[12] = 2;
    header[14] = 2;
    header[16] = 32;
    header[17] = 8 | (topFirst ? 0x20 : 0);
    // Pixels are stored blue, green, red, alpha, so 0, 0, 255, 255 is opaque red.
    const unsigned char pixels[16] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(pixels), sizeof pixels);
}

}  // namespace

TEST_F(TextureFiles, ANameInAnyCaseLoadsTheFileOnce)
{
    std::string lower = Path("gmark.png");
    WritePng(lower, 8, 8);
    // Only the file's own name changes case. Where file names are case-sensitive no such file
    // exists, so a hit can come only from the cache.
    std::string upper = folder.string() + "/GMARK.PNG";
    TEXTURE* first = renderer->LoadTexture(lower.c_str());
    ASSERT_NE(first, nullptr);
    // The cache answers by name before any file is looked for.
    EXPECT_EQ(renderer->LoadTexture(upper.c_str()), first);
    EXPECT_EQ(renderer->FindTexture(upper.c_str()), first);
    EXPECT_EQ(renderer->TextureCount(), 1);
    EXPECT_EQ(device->Count(CALL_CREATETEXTURE), 1);
}

// A failure leaves no entry behind. If the null were remembered under the name, the file written
// afterwards would never be found.
TEST_F(TextureFiles, AFailedLoadIsTriedAgainOnTheNextRequest)
{
    std::string path = Path("late.png");
    EXPECT_EQ(renderer->LoadTexture(path.c_str()), nullptr);
    EXPECT_EQ(renderer->TextureCount(), 0);
    WritePng(path, 4, 4);
    EXPECT_NE(renderer->LoadTexture(path.c_str()), nullptr);
    EXPECT_EQ(renderer->TextureCount(), 1);
}

TEST_F(TextureFiles, SizeIsTheImagesAndAMissingTextureHasNone)
{
    std::string path = Path("blip.png");
    WritePng(path, 128, 64);
    TEXTURE* texture = renderer->LoadTexture(path.c_str());
    // -5 is no possible size, so it shows whether the call wrote its outputs: a texture returns 0
    // and fills both, null returns non-zero and leaves both alone.
    int32_t width = -5, height = -5;
    ASSERT_EQ(renderer->GetTextureSize(texture, width, height), 0);
    EXPECT_EQ(width, 128);
    EXPECT_EQ(height, 64);
    width = height = -5;
    EXPECT_NE(renderer->GetTextureSize(nullptr, width, height), 0);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -5);
}

TEST_F(TextureFiles, ANameTooLongToStoreIsRefusedRatherThanLoadedOverAndOver)
{
    // The file is really written, so the null result comes from the length of the name and not
    // from a missing file.
    std::string path = folder.string() + "/" + std::string(140, 'a') + ".png";
    WritePng(path, 4, 4);
    EXPECT_EQ(renderer->LoadTexture(path.c_str()), nullptr);
    EXPECT_EQ(renderer->TextureCount(), 0);
}

TEST_F(TextureFiles, TgaRowsComeOutTopFirstWhicheverWayTheyWereStored)
{
    std::string bottomFirst = Path("bottom.tga"), topFirst = Path("top.tga");
    WriteTga(bottomFirst, false);
    WriteTga(topFirst, true);
    // The same image receives both loads, so the second must replace the first one's pixels. Pixel
    // gives alpha, red, green, blue: 0xFF0000FF is blue.
    GFXIMAGE image;
    ASSERT_TRUE(LoadImageFile(bottomFirst.c_str(), image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFF0000FFu) << "the second stored row is the top";
    EXPECT_EQ(image.Pixel(1, 1), 0xFFFF0000u);
    ASSERT_TRUE(LoadImageFile(topFirst.c_str(), image));
    EXPECT_EQ(image.Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(image.Pixel(1, 1), 0xFF0000FFu);
}

// A header that claims a size is all the decoder needs to allocate it.
void WriteTgaHeader(const std::string& path, int width, int height, size_t pixelBytes)
{
    unsigned char header[18] = {};
    header[2] = 2;
    // Sizes are stored low byte first: 4097 is 0x1001, written as 1 and then 16.
    header[12] = static_cast<unsigned char>(width & 0xFF);
    header[13] = static_cast<unsigned char>(width >> 8);
    header[14] = static_cast<unsigned char>(height & 0xFF);
    header[15] = static_cast<unsigned char>(height >> 8);
    header[16] = 32;
    header[17] = 8 | 0x20;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // Filler for the pixels; with pixelBytes 0 the file ends after its header.
    out << std::string(pixelBytes, '\x7f');
}

// The highest resident memory of the process so far, which Linux reports in kilobytes. It never
// falls, so a difference of two readings shows only growth beyond the earlier peak.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST_F(TextureFiles, TgaWiderOrTallerThan4096IsRefusedBeforeItsPixelsAreAllocated)
{
    struct Case {
        int width, height;
        size_t pixelBytes;
        bool loads;
    };
    // The first claims about 16 GiB with no pixels behind it. The two with 4097 carry all their
    // pixels, so only their size can be the reason to refuse them, and 4096 itself is still
    // allowed.
    const Case cases[] = {
        {65535, 65535, 0, false},
        {4097, 1, 4097 * 4, false},
        {1, 4097, 4097 * 4, false},
        {4096, 1, 4096 * 4, true},
    };
    long before = PeakKilobytes();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string path = Path("claim.tga");
        WriteTgaHeader(path, c.width, c.height, c.pixelBytes);
        GFXIMAGE image;
        EXPECT_EQ(LoadImageFile(path.c_str(), image), c.loads);
        EXPECT_EQ(renderer->LoadTexture(path.c_str()) != nullptr, c.loads);
        // All cases use one file name and the cache answers by name, so it is emptied for the next
        // case to be read from its own file.
        renderer->ReleaseTextures();
    }
    // The limit is 64 MiB above the peak before the first case.
    EXPECT_LT(PeakKilobytes() - before, 64 * 1024) << "peak memory grew";
}

TEST_F(RecordingRenderer, TextureStageZeroModulatesColourAndTakesAlphaFromTheTexture)
{
    ClearLog();
    TEXTURE texture;
    renderer->SetTextureStage(0, &texture);
    EXPECT_EQ(device->stageStates[0][STAGE_COLOROP], STAGEOP_MODULATE);
    EXPECT_EQ(device->stageStates[0][STAGE_COLORARG1], STAGEARG_TEXTURE);
    EXPECT_EQ(device->stageStates[0][STAGE_COLORARG2], STAGEARG_CURRENT);
    // SELECTARG1 passes the first argument through alone, so the current alpha has no part in the
    // result, while the colour is the product of both arguments.
    EXPECT_EQ(device->stageStates[0][STAGE_ALPHAOP], STAGEOP_SELECTARG1);
    EXPECT_EQ(device->stageStates[0][STAGE_ALPHAARG1], STAGEARG_TEXTURE);
    // Stage 1 is switched off as well, so that nothing is blended over the result of stage 0.
    EXPECT_EQ(device->stageStates[1][STAGE_COLOROP], STAGEOP_DISABLE);
    EXPECT_EQ(device->stageStates[1][STAGE_ALPHAOP], STAGEOP_DISABLE);
    EXPECT_EQ(device->texture, &texture);
    // The device holds the address of a local texture, so the stage is cleared before that object
    // goes out of scope.
    renderer->SetTextureStage(0, nullptr);
}
