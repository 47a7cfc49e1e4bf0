// Pictures packed on an atlas page by tools/atlasgen: a cell drawn filtered,
// scaled and off the pixel grid looks as the picture drawn from a texture of
// its own, its neighbour on the page never bleeding in. Without the gutter the
// neighbour does bleed in, which shows that the comparison can see it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "tests/engine/renderers/gl/GlTestSupport.h"
#include "tools/atlasgen/AtlasPack.h"

namespace Kelm {
namespace {

using KelmTools::Argb;
using KelmTools::AtlasPage;
using KelmTools::AtlasPicture;
using KelmTools::Picture;
using test::GlTest;

class GlAtlasCell : public GlTest {
protected:
    static constexpr int kSide = 96;

    // An opaque picture with a different colour on each edge, and a bright
    // neighbour that would show wherever it bleeds in.
    static std::vector<AtlasPicture> Pictures() {
        AtlasPicture framed, neighbour;
        framed.path = "framed";
        framed.picture = Picture(12, 16, Argb(255, 90, 90, 90));
        for (int i = 0; i < 16; ++i) framed.picture.At(0, i) = Argb(255, 200, 30, 30);
        for (int i = 0; i < 16; ++i) framed.picture.At(11, i) = Argb(255, 30, 30, 200);
        for (int i = 1; i < 11; ++i) framed.picture.At(i, 0) = Argb(255, 30, 160, 30);
        for (int i = 1; i < 11; ++i) framed.picture.At(i, 15) = Argb(128, 160, 160, 30);
        neighbour.path = "neighbour";
        neighbour.picture = Picture(10, 10, Argb(255, 255, 255, 255));
        return {framed, neighbour};
    }

    // The framed picture drawn 1.7 times its size at a fractional place, linear
    // filtering on, into a cleared target; the target's pixels.
    std::vector<uint32_t> Draw(Image* image) {
        renderer->SetClearColor(0xFF000000u);
        EXPECT_TRUE(renderer->SetRenderTarget(target.get()));
        EXPECT_TRUE(renderer->BeginFrame());
        renderer->SetMinFilter(kFilterLinear);
        renderer->SetMagFilter(kFilterLinear);
        renderer->SetWrapS(1);
        renderer->SetWrapT(1);
        DrawParams p;
        p.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kBlendingGiven;
        p.mBlending = true;
        p.mWidth = 12 * 1.7f;
        p.mHeight = 16 * 1.7f;
        renderer->DrawImage(image, 10.35f, 7.6f, &p);
        EXPECT_TRUE(renderer->EndFrame());
        EXPECT_TRUE(renderer->SetRenderTarget(nullptr));
        return Pixels(*target);
    }

    // The framed picture as a cell of a page packed with the gutter.
    boost::shared_ptr<Image> Cell(int gutter) {
        const std::vector<AtlasPicture> pictures = Pictures();
        const std::vector<AtlasPage> pages = KelmTools::PackPictures(pictures, 64, gutter);
        EXPECT_EQ(pages.size(), 1u);
        const boost::shared_ptr<GlImage> page =
            LoadPicture("page" + std::to_string(gutter), KelmTools::DrawPage(pages[0], pictures, gutter));
        boost::shared_ptr<Image> cell = renderer->CreateImage();
        for (const KelmTools::AtlasPlace& place : pages[0].places) {
            if (place.picture != 0) continue;
            cell->SetTexture(page->GetLoadedTexture());
            cell->SetAtlasPlace(place.x, place.y, false, 12, 16);
            cell->FinishLoad("framed", "");
        }
        pages_.push_back(page);
        return cell;
    }

    // The largest difference of one colour byte between two frames.
    static int Largest(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int largest = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                largest = std::max(largest, std::abs(static_cast<int>((a[i] >> shift) & 255) -
                                                     static_cast<int>((b[i] >> shift) & 255)));
        return largest;
    }

    boost::shared_ptr<GlImage> target;
    std::vector<boost::shared_ptr<GlImage>> pages_;
};

TEST_F(GlAtlasCell, AFilteredCellDrawsAsItsOwnTextureAndNoNeighbourBleedsIn) {
    if (!renderer) return;
    target = MakeTarget(kSide, kSide);
    const boost::shared_ptr<GlImage> own = LoadPicture("own", Pictures()[0].picture);
    const boost::shared_ptr<Image> packed = Cell(KelmTools::kAtlasGutter);
    const boost::shared_ptr<Image> tight = Cell(0);
    // The end of a frame uploads the textures.
    renderer->BeginFrame();
    renderer->EndFrame();

    const std::vector<uint32_t> alone = Draw(own.get());
    EXPECT_GT(Largest(alone, std::vector<uint32_t>(alone.size(), alone.front())), 100) << "the picture is drawn";
    // Texture coordinates on the page differ from those on the picture's own
    // texture by rounding only: a step of one in a colour byte at most.
    EXPECT_LE(Largest(alone, Draw(packed.get())), 1);
    EXPECT_GT(Largest(alone, Draw(tight.get())), 40) << "without a gutter the white neighbour bleeds in";
}

}  // namespace
}  // namespace Kelm
