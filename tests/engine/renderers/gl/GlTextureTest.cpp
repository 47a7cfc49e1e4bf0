// OpenGL textures for real: ".dds" blocks with and without S3TC in the driver,
// atlas pages, and textures prepared or dropped on a loader thread.
#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/renderers/gl/GlTestSupport.h"

namespace Kelm {
namespace {

using KelmTools::Bytes;
using KelmTools::Picture;
using test::GlTest;
using test::Near;
using test::Rgba;

// A DXT5 block of one opaque 5-6-5 colour.
void PutSolidBlock(Bytes& out, uint16_t color) {
    const uint8_t block[16] = {
        255, 255, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), block, block + 16);
}

class GlTextures : public GlTest {
protected:
    // 8 x 8: red, green / blue, white blocks.
    std::string WriteDds(const std::string& name, size_t dropBytes = 0) {
        Bytes blocks;
        PutSolidBlock(blocks, 0xF800);
        PutSolidBlock(blocks, 0x07E0);
        PutSolidBlock(blocks, 0x001F);
        PutSolidBlock(blocks, 0xFFFF);
        blocks.resize(blocks.size() - dropBytes);
        const std::string path = WriteFile(name + ".dds", KelmTools::EncodeDds(8, 8, blocks));
        return path.substr(0, path.size() - 4);
    }

    // An image showing the whole of a texture.
    boost::shared_ptr<GlImage> ImageOf(const boost::shared_ptr<ImageTexture>& texture, int w, int h) {
        auto image = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
        image->SetTexture(texture);
        image->SetAtlasPlace(0, 0, false, w, h);
        image->FinishLoad("", "");
        return image;
    }

    void DrawAndCheckBlocks(Image& image) {
        boost::shared_ptr<GlImage> target = MakeTarget(64, 64);
        ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
        ASSERT_TRUE(renderer->BeginFrame());
        renderer->DrawImagePlain(&image, 0, 0, kOpaqueWhite);
        ASSERT_TRUE(renderer->EndFrame());
        ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
        const std::vector<uint32_t> s = Pixels(*target);
        EXPECT_TRUE(Near(At(s, 64, 1, 1), Rgba{255, 0, 0, 255}));
        EXPECT_TRUE(Near(At(s, 64, 6, 1), Rgba{0, 255, 0, 255}));
        EXPECT_TRUE(Near(At(s, 64, 1, 6), Rgba{0, 0, 255, 255}));
        EXPECT_TRUE(Near(At(s, 64, 6, 6), Rgba{255, 255, 255, 255}));
        EXPECT_TRUE(Near(At(s, 64, 9, 1), Rgba{0, 0, 0, 255}));
    }
};

TEST_F(GlTextures, DdsBlocksWithTheDriversS3tc) {
    ASSERT_TRUE(renderer->SupportsCompressedTextures()) << "Mesa decodes S3TC itself";
    boost::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
    ASSERT_TRUE(texture->Load(WriteDds("blocks"), 8, 8));
    EXPECT_EQ(texture->GetFormat(), ImageTexture::kFormatDxt5);
    auto image = ImageOf(texture, 8, 8);
    DrawAndCheckBlocks(*image);
    EXPECT_EQ(texture->GetFormat(), ImageTexture::kFormatDxt5);
    EXPECT_EQ(texture->GetDataSize(), 64);

    // Read back from the compressed texture: decoded, in the upload byte order.
    uint32_t pixels[3 * 3];
    ASSERT_TRUE(image->ReadPixels(3, 3, 3, 3, pixels));
    EXPECT_TRUE(Near(test::ToRgba(pixels[0]), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(test::ToRgba(pixels[2]), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(test::ToRgba(pixels[8]), Rgba{255, 255, 255, 255}));
}

TEST_F(GlTextures, DdsBlocksDecodedWithoutS3tc) {
    renderer->SetCompressedTexturesSupported(false);
    boost::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
    ASSERT_TRUE(texture->Load(WriteDds("blocks"), 8, 8));
    auto image = ImageOf(texture, 8, 8);
    DrawAndCheckBlocks(*image);
    EXPECT_EQ(texture->GetFormat(), ImageTexture::kFormat32Bit);
    EXPECT_EQ(texture->GetDataSize(), 8 * 8 * 4);
}

// A DXT5 file with three mipmap levels below its 8 x 8 top, as an image editor
// writes it (ImageMagick: red, green / blue, white quarters): the top level draws.
TEST_F(GlTextures, MipmappedDdsDrawsItsTopLevel) {
    const std::filesystem::path fixture = std::filesystem::path(KELM_SOURCE_DIR) / "tests/corpus/dds/ok_mipmapped_dxt5";
    ASSERT_EQ(std::filesystem::file_size(fixture.string() + ".dds"), 128u + 64 + 16 + 16 + 16);
    boost::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
    ASSERT_TRUE(texture->Load(fixture.string(), 8, 8));
    EXPECT_EQ(texture->GetDataSize(), 64);
    DrawAndCheckBlocks(*ImageOf(texture, 8, 8));
}

// Block data shorter than the picture's top level is refused, with a line naming the file.
TEST_F(GlTextures, DdsDataMustHoldTheTopLevel) {
    boost::shared_ptr<ImageTexture> texture = renderer->CreateTexture();
    const std::string shortFile = WriteDds("short", 16);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(texture->LoadDds(shortFile, 8, 8));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "GlTexture: " + shortFile + ".dds holds 48 bytes of block data, fewer than the 64 of a 8 x 8 picture\n");
    EXPECT_TRUE(texture->LoadDds(WriteDds("longer"), 4, 8)) << "more than the top level is fine";
    EXPECT_FALSE(texture->LoadDds(WriteDds("whole"), 16, 16));
    EXPECT_FALSE(texture->LoadDds(WriteDds("whole"), 0, 8));
    EXPECT_TRUE(texture->LoadDds(WriteDds("whole"), 8, 8));
    EXPECT_TRUE(texture->LoadDds(WriteDds("whole"), 5, 7)) << "a partial last block covers 5 x 7";
    const std::string header = WriteFile("header.dds", Bytes(100, 0));
    EXPECT_FALSE(texture->LoadDds(header.substr(0, header.size() - 4), 8, 8));
    // ImageTexture::Load falls back to the image files, and counts no cells for a failure.
    texture->SetExpectedCells(2);
    EXPECT_FALSE(texture->Load(shortFile, 8, 8));
    EXPECT_EQ(texture->GetWrittenCells(), 0);
}

// Three pictures written into one page; the page reaches GL once it is complete.
TEST_F(GlTextures, AtlasPageUploadsWhenEveryCellIsWritten) {
    boost::shared_ptr<ImageTexture> page = renderer->CreateTexture();
    ASSERT_TRUE(page->CreateBlank(16, 16));
    page->SetExpectedCells(3);
    Picture turned(4, 2, 0xFFFF0000u);  // left half red, right half blue
    turned.At(2, 0) = turned.At(3, 0) = turned.At(2, 1) = turned.At(3, 1) = 0xFF0000FFu;
    struct Cell {
        const char* name;
        Picture picture;
        int x;
        bool rotated;
    } cells[] = {{"c1", Picture(4, 4, 0xFF00FF00u), 0, false},
                 {"c2", Picture(4, 4, 0xFFFFFF00u), 4, false},
                 {"c3", turned, 8, true}};
    std::vector<boost::shared_ptr<GlImage>> images;
    for (const Cell& c : cells) {
        const std::string path = WriteFile(std::string(c.name) + ".png",
                                           KelmTools::EncodePng(c.picture, KelmTools::PngKind::kRgba8, false));
        auto image = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
        image->SetTexture(page);
        image->SetAtlasPlace(c.x, 0, c.rotated, c.picture.width, c.picture.height);
        EXPECT_TRUE(image->LoadFiles(path, ""));
        images.push_back(image);
        // A frame end uploads what is queued: nothing until the page is complete.
        ASSERT_TRUE(renderer->BeginFrame());
        ASSERT_TRUE(renderer->EndFrame());
        EXPECT_EQ(page->HasDeviceTexture(), images.size() == 3) << images.size() << " cells";
    }

    boost::shared_ptr<GlImage> target = MakeTarget(64, 64);
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    for (size_t i = 0; i < images.size(); ++i) renderer->DrawImagePlain(images[i].get(), 10.0f * i, 0, kOpaqueWhite);
    ASSERT_TRUE(renderer->EndFrame());
    const std::vector<uint32_t> s = Pixels(*target);
    EXPECT_TRUE(Near(At(s, 64, 1, 1), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(s, 64, 11, 1), Rgba{255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(s, 64, 20, 0), Rgba{255, 0, 0, 255}));  // the rotated cell drawn upright
    EXPECT_TRUE(Near(At(s, 64, 23, 0), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(s, 64, 20, 1), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(s, 64, 20, 2), Rgba{0, 0, 0, 255}));

    // Reading a rotated cell back turns it upright too.
    std::vector<uint32_t> cell = Pixels(*images[2]);
    EXPECT_TRUE(Near(At(cell, 4, 0, 0), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(cell, 4, 3, 1), Rgba{0, 0, 255, 255}));
}

// The page's pixels are held after its upload (for hit masks) but are no longer
// what is drawn: a picture loaded onto the page afterwards (a group loaded
// again) gets a texture of its own instead of being written where no upload
// would take it, and reads and draws as itself.
TEST_F(GlTextures, ACellLoadedAfterItsPageIsUploadedGetsATextureOfItsOwn) {
    boost::shared_ptr<ImageTexture> page = renderer->CreateTexture();
    ASSERT_TRUE(page->CreateBlank(16, 16));
    page->SetExpectedCells(1);
    const std::string green =
        WriteFile("green.png", KelmTools::EncodePng(Picture(4, 4, 0xFF00FF00u), KelmTools::PngKind::kRgba8, false));
    const std::string red =
        WriteFile("red.png", KelmTools::EncodePng(Picture(4, 4, 0xFFFF0000u), KelmTools::PngKind::kRgba8, false));
    auto first = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
    first->SetTexture(page);
    first->SetAtlasPlace(0, 0, false, 4, 4);
    ASSERT_TRUE(first->LoadFiles(green, ""));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(page->HasDeviceTexture());

    auto late = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
    late->SetTexture(page);
    late->SetAtlasPlace(8, 0, false, 4, 4);
    ASSERT_TRUE(late->LoadFiles(red, ""));
    EXPECT_NE(late->GetGlTexture(), first->GetGlTexture());
    EXPECT_TRUE(Near(test::ToRgba(Pixels(*late)[5]), Rgba{255, 0, 0, 255}));

    boost::shared_ptr<GlImage> target = MakeTarget(64, 64);
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImagePlain(first.get(), 0, 0, kOpaqueWhite);
    renderer->DrawImagePlain(late.get(), 10, 0, kOpaqueWhite);
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    const std::vector<uint32_t> s = Pixels(*target);
    EXPECT_TRUE(Near(At(s, 64, 1, 1), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(s, 64, 11, 1), Rgba{255, 0, 0, 255}));
}

// GL thread checks for the entry points a loader thread might reach.
std::thread::id gGlThread;
bool gCalledElsewhere = false;
GlFunctions gTextureReal;
void Check() {
    if (std::this_thread::get_id() != gGlThread) gCalledElsewhere = true;
}
void CGenTextures(int n, GlFunctions::Uint* names) { Check(), gTextureReal.GenTextures(n, names); }
void CDeleteTextures(int n, const GlFunctions::Uint* names) { Check(), gTextureReal.DeleteTextures(n, names); }
void CCheckedBindTexture(GlFunctions::Enum t, GlFunctions::Uint n) { Check(), gTextureReal.BindTexture(t, n); }
void CTexImage2D(GlFunctions::Enum t, int l, int f, int w, int h, int b, GlFunctions::Enum pf, GlFunctions::Enum ty,
                 const void* p) {
    Check(), gTextureReal.TexImage2D(t, l, f, w, h, b, pf, ty, p);
}
GlFunctions::Enum CGetError() { return Check(), gTextureReal.GetError(); }

TEST_F(GlTextures, LoaderThreadWorkIsDoneAtTheEndOfTheFrame) {
    GlFunctions& gl = renderer->Table();
    gTextureReal = gl;
    gGlThread = std::this_thread::get_id();
    gl.GenTextures = CGenTextures;
    gl.DeleteTextures = CDeleteTextures;
    gl.BindTexture = CCheckedBindTexture;
    gl.TexImage2D = CTexImage2D;
    gl.GetError = CGetError;

    // An image uploaded on the main thread, then dropped by the loader.
    auto old = LoadPicture("old", Picture(4, 4, 0xFFFFFFFFu));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(old->GetGlTexture()->HasDeviceTexture());
    const std::string path =
        WriteFile("new.png", KelmTools::EncodePng(Picture(6, 6, 0xFF0000FFu), KelmTools::PngKind::kRgba8, false));

    boost::shared_ptr<GlImage> loaded;
    std::thread loader([&]() {
        old.reset();
        loaded = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
        loaded->LoadFiles(path, "");
    });
    loader.join();
    EXPECT_FALSE(gCalledElsewhere) << "GL was called from the loader thread";
    ASSERT_TRUE(loaded->GetGlTexture());
    EXPECT_FALSE(loaded->GetGlTexture()->HasDeviceTexture());

    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_TRUE(loaded->GetGlTexture()->HasDeviceTexture());
    std::vector<uint32_t> pixels = Pixels(*loaded);
    EXPECT_TRUE(Near(test::ToRgba(pixels[7]), Rgba{0, 0, 255, 255}));
    EXPECT_FALSE(gCalledElsewhere);
}


// A shown frame's end sends queued textures until the frame's upload budget is
// spent, the rest on later frames, so the first frame after a load does not wait
// for every picture loaded; one drawn meanwhile is sent as it is drawn and counts
// against the budget of the frame that shows it (its pass into a render target
// included). None is lost.
TEST_F(GlTextures, QueuedUploadsAreSpreadOverFramesAndADrawnOneGoesFirst) {
    const int side = 512;  // 1 MB each: the budget of one frame
    ASSERT_EQ(static_cast<size_t>(side) * side * 4, GlRenderer::kUploadBytesPerFrame);
    const uint32_t colors[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    std::vector<boost::shared_ptr<GlImage>> images;
    for (int i = 0; i < 4; ++i)
        images.push_back(LoadPicture("big" + std::to_string(i), Picture(side, side, colors[i])));
    auto sent = [&]() {
        std::vector<bool> out;
        for (const auto& image : images) out.push_back(image->GetGlTexture()->HasDeviceTexture());
        return out;
    };
    ASSERT_EQ(sent(), std::vector<bool>({false, false, false, false}));

    // The last one is drawn in the first frame's pass into a render target: sent
    // then. That pass's end sends nothing queued, nor does the end of the frame
    // it belongs to, whose budget the drawn one spent.
    boost::shared_ptr<GlImage> target = MakeTarget(64, 64);
    ASSERT_TRUE(renderer->SetRenderTarget(target.get()));
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->DrawImagePlain(images[3].get(), 0, 0, kOpaqueWhite);
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    EXPECT_EQ(sent(), std::vector<bool>({false, false, false, true}));
    EXPECT_TRUE(Near(At(Pixels(*target), 64, 1, 1), Rgba{255, 255, 0, 255}));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(sent(), std::vector<bool>({false, false, false, true}));

    // Later frames send one each, in the order queued.
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(sent(), std::vector<bool>({true, false, false, true}));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(sent(), std::vector<bool>({true, true, false, true}));
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(sent(), std::vector<bool>({true, true, true, true}));
    EXPECT_TRUE(Near(test::ToRgba(Pixels(*images[2])[5]), Rgba{0, 0, 255, 255}));
}
// Hit masks are made of the pixels held after the texture went to the device,
// then of the alpha kept when they are let go (at the end of the shown frame
// after the one that sent them): reading it never reads the device back (a
// stall per arriving figure on real drivers). A turned atlas cell reads upright.
// A renderer shut down and started again on the window gets a new context that
// hands the same texture names out again: a name the old context still had to
// delete (dropped by the loader thread) must not delete the new context's
// texture of that name, nor may anything of the old context be called.
TEST_F(GlTextures, ARestartedRendererDeletesNothingOfTheNewContext) {
    const auto drawnColour = [this](const boost::shared_ptr<GlImage>& image) {
        boost::shared_ptr<GlImage> target = MakeTarget(8, 8);
        EXPECT_TRUE(renderer->SetRenderTarget(target.get()));
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->DrawImagePlain(image.get(), 0, 0, kOpaqueWhite);
        EXPECT_TRUE(renderer->EndFrame());
        EXPECT_TRUE(renderer->SetRenderTarget(nullptr));
        return At(Pixels(*target), 8, 2, 2);
    };
    auto old = LoadPicture("old", Picture(4, 4, 0xFFFF0000u));
    EXPECT_TRUE(Near(drawnColour(old), Rgba{255, 0, 0, 255}));
    const unsigned oldName = old->GetGlTexture()->GetName();
    std::thread([&old]() { old.reset(); }).join();

    renderer->Shutdown();
    SdlOsData data(window);
    ASSERT_TRUE(renderer->Init(&data, kWindowWidth, kWindowHeight));
    renderer->SetViewport(0, 0, kWindowWidth, kWindowHeight);
    auto fresh = LoadPicture("fresh", Picture(4, 4, 0xFF00FF00u));
    // Its first frame's end is where the old context's name would be deleted.
    EXPECT_TRUE(Near(drawnColour(fresh), Rgba{0, 255, 0, 255}));
    if (fresh->GetGlTexture()->GetName() != oldName) GTEST_SKIP() << "the driver did not hand the name out again";
    EXPECT_TRUE(Near(drawnColour(fresh), Rgba{0, 255, 0, 255})) << "the new texture was deleted";

    // Shut down in the middle of a frame: the frame ends with the context, and
    // what is asked afterwards is answered without a call into it.
    ASSERT_TRUE(renderer->BeginFrame());
    renderer->Shutdown();
    EXPECT_FALSE(renderer->EndFrame());
    EXPECT_TRUE(renderer->CheckError());
    EXPECT_EQ(1, renderer->GetMaxTextureCoords());
}

int gReadBacks = 0;
void CountReadBack(int, int, int, int, GLenum, GLenum, void*) { ++gReadBacks; }

TEST_F(GlTextures, AlphaForHitMasksComesFromMemoryAfterUpload) {
    Picture picture(4, 2, 0x00000000u);
    picture.At(0, 0) = 0xFF102030u;  // opaque top-left corner
    picture.At(3, 1) = 0x80FFFFFFu;  // half-transparent bottom-right corner
    auto image = LoadPicture("alpha", picture);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    ASSERT_TRUE(image->GetGlTexture()->HasDeviceTexture());

    GlFunctions& gl = renderer->Table();
    const auto readPixels = gl.ReadPixels;
    gl.ReadPixels = CountReadBack;
    gReadBacks = 0;
    uint8_t alpha[8] = {};
    ASSERT_TRUE(image->GetAlphaRegion(0, 0, 4, 2, alpha));
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 8), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 128}));
    uint8_t corner = 0;
    ASSERT_TRUE(image->GetAlphaRegion(3, 1, 1, 1, &corner));
    EXPECT_EQ(corner, 128);
    EXPECT_FALSE(image->GetAlphaRegion(3, 1, 2, 1, alpha)) << "outside the picture";

    // The same picture stored turned in a page: the cell covers 2 x 4 texels.
    Picture page(2, 4, 0x00000000u);
    page.At(1, 0) = 0xFF102030u;  // the picture's top-left is the cell's top-right
    page.At(0, 3) = 0x80FFFFFFu;
    auto pageImage = LoadPicture("page", page);
    ASSERT_TRUE(renderer->BeginFrame());
    ASSERT_TRUE(renderer->EndFrame());
    auto cell = boost::static_pointer_cast<GlImage>(renderer->CreateImage());
    cell->SetTexture(pageImage->GetLoadedTexture());
    cell->SetAtlasPlace(0, 0, true, 4, 2);
    cell->FinishLoad("", "");
    uint8_t turned[8] = {};
    ASSERT_TRUE(cell->GetAlphaRegion(0, 0, 4, 2, turned));
    EXPECT_EQ(std::vector<uint8_t>(turned, turned + 8), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 128}));

    // Two shown frames later the pixels are gone and the kept alpha answers.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(renderer->BeginFrame());
        ASSERT_TRUE(renderer->EndFrame());
    }
    ASSERT_TRUE(pageImage->GetGlTexture()->HasDeviceTexture());
    EXPECT_EQ(pageImage->GetGlTexture()->GetPixelBuffer(), nullptr);
    std::fill(alpha, alpha + 8, 7);
    ASSERT_TRUE(image->GetAlphaRegion(0, 0, 4, 2, alpha));
    EXPECT_EQ(std::vector<uint8_t>(alpha, alpha + 8), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 128}));
    std::fill(turned, turned + 8, 7);
    ASSERT_TRUE(cell->GetAlphaRegion(0, 0, 4, 2, turned));
    EXPECT_EQ(std::vector<uint8_t>(turned, turned + 8), (std::vector<uint8_t>{255, 0, 0, 0, 0, 0, 0, 128}));
    EXPECT_EQ(gReadBacks, 0);
    gl.ReadPixels = readPixels;
}

}  // namespace
}  // namespace Kelm
