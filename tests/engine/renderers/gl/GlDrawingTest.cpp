// Drawing for real on the OpenGL renderer: into the back render target, read back,
// and the render target scaled into the window's letterbox rectangle.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <tuple>

#include "tests/engine/renderers/gl/GlTestSupport.h"

namespace Kelm {
namespace {

using KelmTools::Picture;
using test::GlTest;
using test::Near;
using test::Rgba;

class GlDrawing : public GlTest {
protected:
    // Opens a frame on the target, cleared to the colour.
    void BeginTargetFrame(Image* target, uint32_t clear = 0xFF000000u) {
        renderer->SetClearColor(clear);
        ASSERT_TRUE(renderer->SetRenderTarget(target));
        ASSERT_TRUE(renderer->BeginFrame());
    }
    void EndTargetFrame() {
        ASSERT_TRUE(renderer->EndFrame());
        ASSERT_TRUE(renderer->SetRenderTarget(nullptr));
    }
    static DrawParams Sized(float w, float h) {
        DrawParams p;
        p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven;
        p.mWidth = w;
        p.mHeight = h;
        return p;
    }
};

TEST_F(GlDrawing, ImagesBlendIntoTheBackRenderTarget) {
    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    auto red = LoadPicture("red", Picture(4, 4, 0xFFFF0000u));
    auto halfBlue = LoadPicture("halfblue", Picture(4, 4, 0x800000FFu));

    BeginTargetFrame(target.get());
    const DrawParams big = Sized(40, 40);
    renderer->DrawImage(red.get(), 100, 50, &big);
    renderer->DrawImage(halfBlue.get(), 120, 50, &big);
    EndTargetFrame();

    const std::vector<uint32_t> pixels = Pixels(*target);
    const int w = 1024;
    EXPECT_TRUE(Near(At(pixels, w, 110, 60), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, w, 130, 60), Rgba{127, 0, 128, 191}));  // half blue over red
    EXPECT_TRUE(Near(At(pixels, w, 150, 60), Rgba{0, 0, 128, 191}));    // half blue over black
    EXPECT_TRUE(Near(At(pixels, w, 5, 5), Rgba{0, 0, 0, 255}));
    // Rows from the top: the picture starts at row 50 and ends before row 90.
    EXPECT_TRUE(Near(At(pixels, w, 110, 49), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, w, 110, 50), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, w, 110, 89), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, w, 110, 90), Rgba{0, 0, 0, 255}));
}

// The frame of the application: the logical screen into the back render target,
// then that target scaled, unblended, into the letterbox rectangle of the window.
TEST_F(GlDrawing, BackRenderTargetIsLetterboxedIntoTheWindow) {
    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get());
    renderer->FillRect(0, 0, 512, 384, 0xFF00FF00u);      // top-left quarter green
    renderer->FillRect(512, 384, 512, 384, 0xFF000080u);  // bottom-right quarter dark blue
    EndTargetFrame();

    // Window 320 x 240; the picture goes into (40, 30, 240, 180).
    renderer->SetClearColor(0xFF000000u);
    ASSERT_TRUE(renderer->BeginFrame());
    DrawParams p;
    p.mFlags = 43;  // width, height, source in image pixels, blending given
    p.mWidth = 240;
    p.mHeight = 180;
    p.mSrcX = 0, p.mSrcY = 0, p.mSrcWidth = 1024, p.mSrcHeight = 768;
    p.mBlending = false;
    renderer->SetMinFilter(kFilterLinear);
    renderer->SetMagFilter(kFilterLinear);
    renderer->DrawImage(target.get(), 40, 30, &p);
    EXPECT_TRUE(Near(WindowPixel(20, 100), Rgba{0, 0, 0, 255}));   // left bar
    EXPECT_TRUE(Near(WindowPixel(300, 100), Rgba{0, 0, 0, 255}));  // right bar
    EXPECT_TRUE(Near(WindowPixel(160, 10), Rgba{0, 0, 0, 255}));   // top bar
    EXPECT_TRUE(Near(WindowPixel(60, 50), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(WindowPixel(250, 190), Rgba{0, 0, 128, 255}));
    EXPECT_TRUE(Near(WindowPixel(250, 50), Rgba{0, 0, 0, 255}));
    ASSERT_TRUE(renderer->EndFrame());
}

TEST_F(GlDrawing, EveryImageFormatReachesTheScreen) {
    // PNG with alpha, JPEG with its "_" mask, TGA, GIF with a transparent colour.
    Picture png(8, 8, 0x80FF0000u);
    Picture jpeg(16, 16, 0xFF00C800u);
    Picture mask(16, 16, 0xFF000000u);
    for (int y = 0; y < 16; ++y)
        for (int x = 8; x < 16; ++x) mask.At(x, y) = 0xFFFFFFFFu;
    Picture tga(8, 8, 0xFF0000FFu);
    KelmTools::GifOptions gif;
    gif.palette = {0x000000, 0xFFFF00};
    gif.transparentIndex = 0;
    std::vector<uint8_t> gifIndices(64, 1);
    for (int i = 0; i < 8; ++i) gifIndices[i] = 0;  // the first row transparent
    WriteFile("pics/p.png", KelmTools::EncodePng(png, KelmTools::PngKind::kRgba8, false));
    WriteFile("pics/j.jpg", KelmTools::EncodeJpeg(jpeg, 3, 95));
    WriteFile("pics/j_.png", KelmTools::EncodePng(mask, KelmTools::PngKind::kGray8, false));
    WriteFile("pics/t.tga", KelmTools::EncodeTga(tga, {}));
    WriteFile("pics/g.gif", KelmTools::EncodeGif(8, 8, gifIndices, gif));

    struct Case {
        const char* name;
        const char* alpha;
        bool loads;
    } cases[] = {{"p", "", true}, {"j", "j_", true}, {"t", "", true}, {"g", "", true}, {"missing", "", false}};
    std::vector<boost::shared_ptr<GlImage>> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        images.push_back(boost::static_pointer_cast<GlImage>(renderer->CreateImage()));
        const std::string alpha = *c.alpha ? (folder / "pics" / c.alpha).string() : std::string();
        EXPECT_EQ(images.back()->LoadFiles((folder / "pics" / c.name).string(), alpha), c.loads);
    }
    ASSERT_EQ(images[4]->GetPixelWidth(), 32);  // the placeholder

    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get(), 0xFF808080u);
    for (size_t i = 0; i < images.size(); ++i) renderer->DrawImagePlain(images[i].get(), 40.0f * i, 0.0f, kOpaqueWhite);
    EndTargetFrame();

    const std::vector<uint32_t> s = Pixels(*target);
    EXPECT_TRUE(Near(At(s, 1024, 3, 3), Rgba{191, 64, 64, 191}));              // half red over grey
    EXPECT_TRUE(Near(At(s, 1024, 40 + 3, 3), Rgba{128, 128, 128, 255}));       // masked out
    EXPECT_TRUE(Near(At(s, 1024, 40 + 12, 3), Rgba{0, 200, 0, 255}, 6));       // mask 255
    EXPECT_TRUE(Near(At(s, 1024, 80 + 3, 3), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(s, 1024, 120 + 3, 0), Rgba{128, 128, 128, 255}));      // transparent row
    EXPECT_TRUE(Near(At(s, 1024, 120 + 3, 3), Rgba{255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(s, 1024, 160 + 0, 0), Rgba{0, 0, 255, 255}));          // checkerboard
    EXPECT_TRUE(Near(At(s, 1024, 160 + 1, 0), Rgba{255, 0, 0, 255}));

    // The placeholder's words, as the image's own pixels.
    std::vector<uint32_t> placeholder = Pixels(*images[4]);
    EXPECT_EQ(placeholder[0], 0xFFFF0000u);
    EXPECT_EQ(placeholder[1], 0xFF0000FFu);
}

TEST_F(GlDrawing, RenderTargetOfOtherSizesUsesPartOfAPowerOfTwoTexture) {
    boost::shared_ptr<GlImage> target = MakeTarget(300, 200);
    ASSERT_TRUE(target->GetLoadedTexture());
    EXPECT_EQ(target->GetLoadedTexture()->GetWidth(), 512);
    EXPECT_EQ(target->GetLoadedTexture()->GetHeight(), 256);
    const TexCoordQuad& c = target->GetTexCoords();
    EXPECT_FLOAT_EQ(c.mCorners[0].x, 0.0f);
    EXPECT_FLOAT_EQ(c.mCorners[0].y, 200.0f / 256.0f);
    EXPECT_FLOAT_EQ(c.mCorners[2].x, 300.0f / 512.0f);
    EXPECT_FLOAT_EQ(c.mCorners[2].y, 0.0f);
    EXPECT_EQ(target->GetVerticalOffset(), 56);

    BeginTargetFrame(target.get());
    renderer->FillRect(0, 0, 10, 10, 0xFFFF0000u);
    renderer->FillRect(290, 190, 10, 10, 0xFF0000FFu);
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_TRUE(Near(At(pixels, 300, 2, 2), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 300, 297, 197), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(pixels, 300, 150, 100), Rgba{0, 0, 0, 255}));

    // Saved as a bitmap: the whole texture, its last row first, blue, green, red.
    const std::string bmp = (folder / "target.bmp").string();
    ASSERT_TRUE(target->GetLoadedTexture()->SaveAsBitmap(bmp));
    const KelmTools::Bytes file = [&bmp]() {
        std::ifstream in(bmp, std::ios::binary);
        return KelmTools::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    ASSERT_EQ(file.size(), 54u + 512u * 3u * 256u);
    // Row 56 from the bottom of the file is the picture's last row (offset 56 rows).
    const size_t blue = 54 + (256 - 1 - 199 - 56) * 512 * 3 + 297 * 3;
    EXPECT_EQ(file[blue], 255);
    EXPECT_EQ(file[blue + 1], 0);
    EXPECT_EQ(file[blue + 2], 0);

    // Drawn back into a larger target at its own size, the picture keeps its orientation.
    boost::shared_ptr<GlImage> big = MakeTarget(1024, 768);
    BeginTargetFrame(big.get(), 0xFFFFFFFFu);
    DrawParams p;
    p.mFlags = DrawParams::kBlendingGiven;
    p.mBlending = false;
    renderer->DrawImage(target.get(), 100, 100, &p);
    EndTargetFrame();
    const std::vector<uint32_t> back = Pixels(*big);
    EXPECT_TRUE(Near(At(back, 1024, 102, 102), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(back, 1024, 397, 297), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(back, 1024, 401, 301), Rgba{255, 255, 255, 255}));
}

TEST_F(GlDrawing, WithoutNonPowerOfTwoSupportImagesSitInALargerTexture) {
    renderer->SetNonPow2Supported(false);
    Picture picture(100, 60, 0xFF00FF00u);
    picture.At(99, 59) = 0xFFFF0000u;
    auto image = LoadPicture("odd", picture);
    ASSERT_TRUE(image->GetLoadedTexture());
    EXPECT_EQ(image->GetLoadedTexture()->GetWidth(), 128);
    EXPECT_EQ(image->GetLoadedTexture()->GetHeight(), 64);
    EXPECT_FLOAT_EQ(image->GetTexCoords().mCorners[2].x, 100.0f / 128.0f);
    EXPECT_FLOAT_EQ(image->GetTexCoords().mCorners[2].y, 60.0f / 64.0f);
    EXPECT_EQ(image->GetPixelWidth(), 100);

    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get());
    renderer->DrawImagePlain(image.get(), 0, 0, kOpaqueWhite);
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_TRUE(Near(At(pixels, 1024, 50, 30), Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 99, 59), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 100, 59), Rgba{0, 0, 0, 255}));
}

TEST_F(GlDrawing, ClippingCutsFillsAndImages) {
    auto white = LoadPicture("white", Picture(4, 4, 0xFFFFFFFFu));
    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get());
    renderer->SetClipRect(10, 10, 20, 20);
    renderer->FillRect(0, 0, 100, 100, 0xFFFF0000u);
    renderer->SetClipRect(200, 10, 5, 5);
    const DrawParams big = Sized(100, 100);
    renderer->DrawImage(white.get(), 150, 0, &big);
    renderer->ResetClipRect();
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_TRUE(Near(At(pixels, 1024, 15, 15), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 29, 29), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 5, 5), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 31, 15), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 202, 12), Rgba{255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 206, 12), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 160, 50), Rgba{0, 0, 0, 255}));
}

TEST_F(GlDrawing, PixelSnappingUnderADrawScale) {
    auto image = LoadPicture("snap", Picture(20, 10, 0xFFFFFFFFu));
    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get());
    renderer->SetDrawScale(1.5f, 1.5f);
    renderer->SetPixelSnapping(true);
    renderer->DrawImagePlain(image.get(), 10.2f, 3.3f, kOpaqueWhite);
    renderer->SetPixelSnapping(false);
    renderer->SetDrawScale(1.0f, 1.0f);
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    // Lands at (15, 5) with the size 30 x 15.
    for (auto [x, y, inside] : {std::tuple<int, int, bool>{15, 5, true}, {44, 19, true}, {14, 5, false},
                                {45, 5, false}, {15, 4, false}, {15, 20, false}}) {
        SCOPED_TRACE(::testing::Message() << x << "," << y);
        EXPECT_TRUE(Near(At(pixels, 1024, x, y), inside ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255}));
    }
}

TEST_F(GlDrawing, CombinerModulatesItsTwoMaterials) {
    auto first = LoadPicture("first", Picture(8, 8, 0xFFC86432u));   // (200, 100, 50)
    auto second = LoadPicture("second", Picture(8, 8, 0xFF80FFFFu));  // (128, 255, 255)
    boost::shared_ptr<Combiner> combiner = renderer->CreateCombiner();
    combiner->SetMaterials(first.get(), second.get());
    combiner->SetOperation(kStageModulate);

    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get());
    renderer->DrawCombiner(combiner.get(), 0, 0, kOpaqueWhite);
    combiner->SetOperation(kStageAdd);
    renderer->DrawCombiner(combiner.get(), 20, 0, 0xFF808080u);
    // Nothing of the second stage is left for later draws.
    renderer->FillRect(40, 0, 8, 8, 0xFF00FF00u);
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_TRUE(Near(At(pixels, 1024, 4, 4), Rgba{100, 100, 50, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 24, 4), Rgba{228, 255, 255, 255}));  // (200 * 0.5) + 128, saturated
    EXPECT_TRUE(Near(At(pixels, 1024, 44, 4), Rgba{0, 255, 0, 255}));
}

TEST_F(GlDrawing, SpritesAndLines) {
    Picture atlas(2, 1);
    atlas.At(0, 0) = 0xFFFF0000u;
    atlas.At(1, 0) = 0xFF0000FFu;
    auto image = LoadPicture("atlas", atlas);
    SpriteRect rects[2];
    rects[0].mX = 0, rects[0].mY = 0, rects[0].mWidth = 10, rects[0].mHeight = 10;
    rects[0].mU = 0.0f, rects[0].mV = 0.0f, rects[0].mUWidth = 0.5f, rects[0].mVHeight = 1.0f;
    rects[0].mColor = kOpaqueWhite;
    rects[1] = rects[0];
    rects[1].mX = 20;
    rects[1].mU = 0.5f;
    SpriteQuad quad;
    quad.mMatrix = MakeTranslationMatrix3x3(55, 5);
    quad.mWidth = 10, quad.mHeight = 10;
    quad.mU = 0.5f, quad.mV = 0.0f, quad.mUWidth = 0.5f, quad.mVHeight = 1.0f;
    quad.mColor = 0xFF00FF00u;  // modulates blue to black

    boost::shared_ptr<GlImage> target = MakeTarget(1024, 768);
    BeginTargetFrame(target.get(), 0xFF404040u);
    renderer->DrawSpriteRects(image.get(), rects, 2);
    renderer->DrawSprites(image.get(), &quad, 1);
    renderer->DrawLine(0.0f, 30.5f, 100.0f, 30.5f, 0xFFFFFF00u);
    EndTargetFrame();
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_TRUE(Near(At(pixels, 1024, 5, 5), Rgba{255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 25, 5), Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 55, 5), Rgba{0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 15, 5), Rgba{64, 64, 64, 255}));
    EXPECT_TRUE(Near(At(pixels, 1024, 50, 30), Rgba{255, 255, 0, 255}));
}

}  // namespace
}  // namespace Kelm
