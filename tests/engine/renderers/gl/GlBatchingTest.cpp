// Batched drawing: pictures of one texture drawn one after the other reach the
// device as one call, and the frame looks exactly as when every picture is sent
// on its own. The "one call per picture" frame is the same drawing with the
// pending triangles sent after each picture (any use of the entry points sends
// them first).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "tests/engine/renderers/gl/GlTestSupport.h"

namespace Kelm {
namespace {

using KelmTools::Argb;
using KelmTools::PaintDisc;
using KelmTools::PaintRect;
using KelmTools::Picture;
using test::GlTest;

int gDrawArrays = 0;
GlFunctions gReal;
void CountDrawArrays(GlFunctions::Enum mode, int first, int count) {
    ++gDrawArrays;
    gReal.DrawArrays(mode, first, count);
}

class GlBatching : public GlTest {
protected:
    static constexpr int kSide = 128;

    void SetUp() override {
        GlTest::SetUp();
        if (!renderer) return;
        GlFunctions& gl = renderer->Table();
        gReal = gl;
        gl.DrawArrays = CountDrawArrays;
        target = MakeTarget(kSide, kSide);

        // An atlas page of four half-transparent cells, so that the order of
        // overlapping pictures shows in the result.
        Picture page(32, 32);
        PaintRect(page, 0, 0, 16, 16, Argb(160, 255, 0, 0));
        PaintDisc(page, 24.0f, 8.0f, 7.0f, Argb(200, 0, 255, 0));
        PaintRect(page, 0, 16, 16, 16, Argb(128, 0, 0, 255));
        PaintDisc(page, 24.0f, 24.0f, 7.5f, Argb(255, 255, 255, 0));
        atlas = LoadPicture("atlas", page);
        Picture other(16, 16);
        PaintDisc(other, 8.0f, 8.0f, 7.0f, Argb(180, 0, 200, 200));
        single = LoadPicture("single", other);
        // The end of a frame uploads both.
        renderer->BeginFrame();
        renderer->EndFrame();
    }

    // Cell (column, row) of the atlas page at (x, y), scaled by s.
    void Cell(int column, int row, float x, float y, float s = 1.0f, uint32_t color = kOpaqueWhite) {
        DrawParams p;
        p.mFlags = DrawParams::kSourceInPixels | DrawParams::kWidthGiven | DrawParams::kHeightGiven |
                   DrawParams::kColorGiven;
        p.mSrcX = 16.0f * column, p.mSrcY = 16.0f * row, p.mSrcWidth = p.mSrcHeight = 16.0f;
        p.mWidth = p.mHeight = 16.0f * s;
        p.mColor = color;
        renderer->DrawImage(atlas.get(), x, y, &p);
    }

    // Draws the frame into the target; after every picture `between` runs.
    // Returns the target's pixels and leaves the frame's draw calls in calls.
    std::vector<uint32_t> Frame(const std::vector<std::function<void()>>& pictures,
                                const std::function<void()>& between, int& calls) {
        renderer->SetClearColor(0xFF203040u);
        EXPECT_TRUE(renderer->SetRenderTarget(target.get()));
        renderer->ResetCounters();
        gDrawArrays = 0;
        EXPECT_TRUE(renderer->BeginFrame());
        for (const auto& picture : pictures) {
            picture();
            between();
        }
        EXPECT_TRUE(renderer->EndFrame());
        EXPECT_TRUE(renderer->SetRenderTarget(nullptr));
        calls = renderer->GetDrawCalls();
        EXPECT_EQ(calls, gDrawArrays) << "the renderer's count is the device's";
        return Pixels(*target);
    }

    // The same pictures batched and one call each: the same pixels; the calls of
    // the batched frame.
    int BatchedCallsOfTheSamePicture(const std::vector<std::function<void()>>& pictures) {
        int separate = 0, batched = 0;
        const std::vector<uint32_t> one =
            Frame(pictures, [this]() { renderer->Gl(); }, separate);
        const std::vector<uint32_t> many = Frame(pictures, []() {}, batched);
        EXPECT_EQ(separate, static_cast<int>(pictures.size()));
        EXPECT_TRUE(one == many) << "the batched frame differs from the frame drawn one call per picture";
        return batched;
    }

    boost::shared_ptr<GlImage> target, atlas, single;
};

TEST_F(GlBatching, PicturesOfOneTextureInARowAreOneCallAndTheFrameIsUnchanged) {
    // Overlapping cells of the page, some scaled, tinted or turned, then the other
    // texture, then the page again: one call per change of texture.
    Matrix3x3 turned;
    turned.m[0][0] = 0.8f, turned.m[0][1] = 0.6f, turned.m[1][0] = -0.6f, turned.m[1][1] = 0.8f;
    turned.m[2][0] = 70.0f, turned.m[2][1] = 40.0f;
    const std::vector<std::function<void()>> pictures = {
        [&] { Cell(0, 0, 10, 10); },
        [&] { Cell(1, 0, 18, 14, 2.0f); },
        [&] { Cell(0, 1, 30, 20, 1.5f, 0xC0FF8080u); },
        [&] {
            DrawParams p;
            p.mFlags = DrawParams::kSourceInPixels | DrawParams::kWidthGiven | DrawParams::kHeightGiven;
            p.mSrcX = 16, p.mSrcY = 16, p.mSrcWidth = p.mSrcHeight = 16;
            p.mWidth = p.mHeight = 24;
            renderer->DrawImageTransformed(atlas.get(), &turned, &p);
        },
        [&] { renderer->DrawImagePlain(single.get(), 40, 30, kOpaqueWhite); },
        [&] { renderer->DrawImagePlain(single.get(), 48, 36, 0x80FFFFFFu); },
        [&] { Cell(1, 1, 44, 34, 3.0f); },
    };
    EXPECT_EQ(BatchedCallsOfTheSamePicture(pictures), 3);
}

TEST_F(GlBatching, AnyOtherStateOrDeviceUseEndsTheCall) {
    // What comes between two pictures of the page: each separates them, and the
    // result is still the picture drawn one call at a time.
    struct Case {
        const char* what;
        std::function<void()> between;
        int calls;
    };
    const std::vector<Case> cases = {
        {"nothing", [] {}, 1},
        {"a fill (no texture)", [this] { renderer->FillRect(20, 20, 30, 30, 0x8000FF00u); }, 3},
        {"additive blending", [this] { renderer->SetBlendFunc(kBlendSrcAlpha, kBlendOne); }, 2},
        {"blending off", [this] { renderer->EnableBlending(false); }, 2},
        {"a line", [this] { renderer->DrawLine(0, 5, 100, 90, 0xFFFFFFFFu); }, 3},
        {"linear filtering", [this] {
             renderer->SetMinFilter(kFilterLinear);
             renderer->SetMagFilter(kFilterLinear);
         }, 2},
        {"a clip (cut on the CPU, no device change)", [this] { renderer->SetClipRect(0, 0, 40, 40); }, 1},
        {"a read of the target's pixels", [this] {
             uint32_t word = 0;
             renderer->Gl().ReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &word);
         }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::function<void()>> pictures = {
            [&] { Cell(0, 0, 12, 12, 3.0f); },
            c.between,
            [&] { Cell(1, 1, 24, 24, 3.0f); },
        };
        int separate = 0, batched = 0;
        const std::vector<uint32_t> one = Frame(pictures, [this]() { renderer->Gl(); }, separate);
        renderer->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
        renderer->EnableBlending(true);
        renderer->SetMinFilter(kFilterPoint);
        renderer->SetMagFilter(kFilterPoint);
        renderer->ResetClipRect();
        const std::vector<uint32_t> many = Frame(pictures, [] {}, batched);
        renderer->SetBlendFunc(kBlendSrcAlpha, kBlendInvSrcAlpha);
        renderer->EnableBlending(true);
        renderer->SetMinFilter(kFilterPoint);
        renderer->SetMagFilter(kFilterPoint);
        renderer->ResetClipRect();
        EXPECT_TRUE(one == many);
        EXPECT_EQ(batched, c.calls);
    }
}

TEST_F(GlBatching, SpriteBatchesAndTextOfOnePageAreOneCall) {
    // 500 sprites: more than one of the common layer's 191-sprite batches, still
    // one call; followed by a picture of the same page, still the same call.
    std::vector<SpriteRect> sprites(500);
    for (size_t i = 0; i < sprites.size(); ++i) {
        SpriteRect& s = sprites[i];
        s.mX = static_cast<float>(i % 25) * 5.0f, s.mY = static_cast<float>(i / 25) * 6.0f;
        s.mWidth = s.mHeight = 9.0f;
        s.mU = (i % 2) * 0.5f, s.mV = (i / 2 % 2) * 0.5f, s.mUWidth = s.mVHeight = 0.5f;
        s.mColor = 0xFFFFFFFFu;
    }
    const std::vector<std::function<void()>> pictures = {
        [&] { renderer->DrawSpriteRects(atlas.get(), sprites.data(), static_cast<int>(sprites.size())); },
        [&] { Cell(1, 0, 60, 60, 2.0f); },
    };
    EXPECT_EQ(BatchedCallsOfTheSamePicture(pictures), 1);
}

TEST_F(GlBatching, PendingPicturesReachTheWindowAndScaledOutput) {
    // Drawn straight into the window under a draw scale, with pixel snapping:
    // the pending pictures are drawn before the frame is shown, at their places.
    renderer->SetPixelSnapping(true);
    renderer->SetDrawScale(2.0f, 2.0f);
    renderer->SetRenderTarget(nullptr);
    renderer->ResetCounters();
    ASSERT_TRUE(renderer->BeginFrame());
    Cell(0, 0, 10.2f, 10.2f);
    Cell(1, 1, 40.0f, 10.0f);
    // Colours only: the window's alpha depends on the driver's visual.
    auto rgb = [this](int x, int y) {
        const test::Rgba p = WindowPixel(x, y);
        return std::vector<int>{p.r, p.g, p.b};
    };
    EXPECT_EQ(rgb(26, 26), (std::vector<int>{160, 0, 0}));   // cell (0, 0) snapped to (20, 20), 32 wide
    EXPECT_EQ(rgb(96, 36), (std::vector<int>{255, 255, 0}));  // the yellow disc's centre
    EXPECT_EQ(rgb(19, 19), (std::vector<int>{0, 0, 0}));
    ASSERT_TRUE(renderer->EndFrame());
    EXPECT_EQ(renderer->GetDrawCalls(), 1);
    renderer->SetDrawScale(1.0f, 1.0f);
}

}  // namespace
}  // namespace Kelm
