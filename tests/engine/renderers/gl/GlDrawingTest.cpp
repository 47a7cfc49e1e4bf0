// What only the OpenGL renderer does when it draws for real: render targets stored
// bottom-up in part of a power-of-two texture, and pixel snapping. The drawing
// every back-end shares is the scene table (GlSceneTest.cpp).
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
};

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

}  // namespace
}  // namespace Kelm
