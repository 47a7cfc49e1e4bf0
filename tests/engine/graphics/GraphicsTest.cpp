/*
 * Checks how a Graphics context keeps its drawing state and what it passes on to the renderer. The
 * fixture puts a RecordingRenderer into the scoped system; the cases drive a Graphics and compare
 * the recorder's text log, in call order, with expected lines. Arguments the log does not spell
 * out, such as drawn sizes and source rectangles, are read from the recorded params and sprite
 * batches. The log keeps growing within a case, so it is cleared wherever setup calls must not
 * count.
 */
#include "engine/graphics/Graphics.h"

#include <gtest/gtest.h>

#include "engine/renderers/null/NullRenderer.h"
#include "engine/core/KelmMatrix3.h"
#include "tests/support/PixelImage.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace {

using test::RecordingRenderer;
using Lines = std::vector<std::string>;

class GraphicsTest : public ::testing::Test {
protected:
    // The fixture keeps its own reference beside the system's, so a case can reset the system's
    // pointer to try the path without a renderer while the recorder stays alive.
    GraphicsTest() : renderer(new RecordingRenderer) { scoped.system.mRenderer = renderer; }

    test::ScopedSystem scoped;
    boost::shared_ptr<RecordingRenderer> renderer;
    NullImage image;
};

TEST_F(GraphicsTest, DefaultStateAndCopies) {
    Graphics g;
    EXPECT_EQ(g.GetClipRect(), TRect<float>(0, 0, 1024, 768));
    int s, d;
    g.GetBlendFactors(s, d);
    EXPECT_EQ(s, 4);
    EXPECT_EQ(d, 5);
    EXPECT_EQ(g.GetWrapMode(), 1);
    EXPECT_TRUE(g.GetFiltering());
    EXPECT_TRUE(g.GetBlending());
    EXPECT_FALSE(g.GetPixelSnapping());
    EXPECT_FALSE(g.GetStateFlag());
    EXPECT_EQ(g.GetColor(), Color(0, 0, 0, 255));
    EXPECT_EQ(g.GetFont(), nullptr);
    // Building a context does not touch the renderer.
    EXPECT_TRUE(renderer->log.empty());

    g.Translate(5, 6);
    // One state is saved before copying, so the count of 0 in the copy and in the clone means it
    // was left out, not that there was none.
    g.PushState();
    Graphics copy(g);
    EXPECT_EQ(copy.GetTranslationX(), 5);
    EXPECT_EQ(copy.GetSavedStateCount(), 0u);  // saved states stay behind
    std::unique_ptr<Graphics> clone = g.Clone();
    EXPECT_EQ(clone->GetTranslationY(), 6);
    EXPECT_EQ(clone->GetSavedStateCount(), 0u);
}

TEST_F(GraphicsTest, DrawModeTable) {
    // An explicit mode carries the source factor in bits 16 to 23 and the destination in bits 8 to
    // 15: 0xFF0B0A00 gives 0x0B = 11 and 0x0A = 10. The modes are unsigned because 0xFF010500 does
    // not fit a signed int; the call casts them.
    struct Case {
        uint32_t mode;
        int source, destination;
    } cases[] = {
        {0, 4, 5},            // normal
        {1, 4, 1},            // additive
        {2, 4, 5},            // anything else draws normally
        {0xFF010500u, 1, 5},  // explicit source 1, destination 5
        {0xFF0B0A00u, 11, 10},
        {0xFF010501u, 4, 5},  // low byte set: not the explicit form
        {0xFE010500u, 4, 5},  // top byte not 0xFF
    };
    for (const Case& c : cases) {
        // A fresh context for each row keeps the factors of the previous mode from passing for the
        // result of this one.
        Graphics g;
        renderer->Clear();
        g.SetDrawMode(static_cast<int>(c.mode));
        int s, d;
        g.GetBlendFactors(s, d);
        EXPECT_EQ(s, c.source) << std::hex << c.mode;
        EXPECT_EQ(d, c.destination) << std::hex << c.mode;
        EXPECT_EQ(renderer->log, Lines{test::Fmt("SetBlendFunc %d %d", c.source, c.destination)});
    }
}

TEST_F(GraphicsTest, LiveStateSettersReachTheRenderer) {
    Graphics g;
    // One filtering call becomes a magnify and a minify call, and one wrap call becomes an S and a
    // T call.
    g.SetFiltering(false);
    g.SetWrapMode(0);
    g.SetPixelSnapping(true);
    g.SetClipRect(TRect<float>(1, 2, 3, 4));
    // Colour, blending and the state flag add no line to the expected log. Colour and blending
    // travel with the draw calls instead.
    g.SetColor(1, 2, 3);
    g.SetBlending(false);
    g.SetStateFlag(true);
    EXPECT_EQ(renderer->log, (Lines{"SetMagFilter 0", "SetMinFilter 0", "SetWrapS 0", "SetWrapT 0",
                                    "SetPixelSnapping 1", "SetClipRect 1 2 3 4"}));
    // Without a renderer the values are still stored.
    scoped.system.mRenderer.reset();
    g.SetWrapMode(1);
    EXPECT_EQ(g.GetWrapMode(), 1);
}

TEST_F(GraphicsTest, ClipRectNarrowsInScreenCoordinates) {
    Graphics g;
    g.Translate(100, 50);
    // The translation moves the corner to (110, 60). The width is cut at the old right edge, 1024
    // - 110 = 914, while the height stays 20 because 60 + 20 is still above the bottom at 768.
    g.ClipRect(10, 10, 2000, 20);
    EXPECT_EQ(g.GetClipRect(), TRect<float>(110, 60, 914, 20));
    // This rectangle ends at (105, 55), before the current clip begins, and an empty overlap is
    // stored as all zeros rather than as a negative size.
    g.ClipRect(0, 0, 5, 5);  // (100, 50, 5, 5) lies wholly outside (110, 60, ...)
    EXPECT_EQ(g.GetClipRect(), TRect<float>(0, 0, 0, 0));
}

TEST_F(GraphicsTest, PopStateRestoresAndResendsTheRendererState) {
    Graphics g;
    g.SetColor(9, 9, 9);
    g.PushState();
    g.SetDrawMode(1);
    g.SetClipRect(TRect<float>(5, 5, 10, 10));
    g.SetColor(1, 1, 1);
    g.Translate(3, 3);
    // Drops the lines sent by the setters after the push, leaving what the pop itself sends.
    renderer->Clear();
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(9, 9, 9));
    EXPECT_EQ(g.GetTranslationX(), 0);
    // Wrap, filter and snapping were not changed since the push but are sent again too: the pop
    // resends this whole group without comparing. Colour and translation come back without a
    // renderer call.
    EXPECT_EQ(renderer->log,
              (Lines{"SetClipRect 0 0 1024 768", "SetBlendFunc 4 5", "SetWrapS 1", "SetWrapT 1", "SetMagFilter 2",
                     "SetMinFilter 2", "SetPixelSnapping 0"}));
    // An empty stack pops nothing.
    renderer->Clear();
    // The pop above used up the single saved state, so this colour survives only if the second pop
    // restores nothing.
    g.SetColor(2, 2, 2);
    g.PopState();
    EXPECT_EQ(g.GetColor(), Color(2, 2, 2));
    EXPECT_TRUE(renderer->log.empty());
}

TEST_F(GraphicsTest, DrawingAddsTheTranslationAndForwards) {
    Graphics g;
    g.Translate(10, 20);
    g.SetColor(255, 0, 0, 128);
    // (1, 2) plus the translation gives 11, 22. The log prints the colour as alpha, red, green,
    // blue, so (255, 0, 0, 128) reads 80ff0000.
    g.DrawImage(&image, 1, 2);
    g.DrawImageScaled(&image, 1, 2, 30, 40);
    KelmMatrix3 t;
    g.DrawImageTransformed(&image, t, 5, 5);
    g.DrawImageTransformedRect(&image, t, TRect<float>(2, 3, 4, 5), 0, 0);
    // The transformed fill is placed by its centre: 0 + 8 / 2 + 10 = 14 and 0 + 6 / 2 + 20 = 23.
    g.FillRectViaTransform(0, 0, 8, 6);
    g.DrawRect(1, 1, 2, 2);
    // Both end points are moved, not just the first.
    g.DrawLine(1, 2, 3, 4);
    g.DrawImage(nullptr, 0, 0);  // nothing for an absent image
    EXPECT_EQ(renderer->log,
              (Lines{"DrawImage 11 22 flags=0x24 color=80ff0000", "DrawImage 11 22 flags=0x27 color=80ff0000",
                     "DrawImageTransformed at=15,25 flags=0x24", "DrawImageTransformed at=10,20 flags=0x2f",
                     "FillRectTransformed at=14,23 8x6 color=80ff0000", "DrawRect 11 21 2 2 color=80ff0000",
                     "DrawLine 11 22 13 24 color=80ff0000"}));
    // The params follow the order of the image draws, so index 1 is the scaled draw and index 3
    // the one with a source rectangle.
    EXPECT_EQ(renderer->params[1].mWidth, 30);
    EXPECT_EQ(renderer->params[1].mHeight, 40);
    EXPECT_TRUE(renderer->params[0].mBlending);
    const DrawParams& src = renderer->params[3];
    EXPECT_EQ(src.mSrcX, 2);
    EXPECT_EQ(src.mSrcHeight, 5);
    // With no size given, the drawn width is that of the source rectangle.
    EXPECT_EQ(src.mWidth, 4);

    // Alpha 0 fills and outlines nothing; a line still goes out.
    renderer->Clear();
    g.SetColor(1, 2, 3, 0);
    g.FillRectViaTransform(0, 0, 1, 1);
    g.FillRectTransformed(t, 1, 1);
    g.DrawRect(0, 0, 1, 1);
    g.DrawLine(0, 0, 1, 1);
    EXPECT_EQ(renderer->log, Lines{"DrawLine 10 20 11 21 color=00010203"});

    // Without a renderer nothing is forwarded and nothing fails.
    scoped.system.mRenderer.reset();
    g.SetColor(1, 1, 1);
    g.DrawImage(&image, 0, 0);
}

// The names the scene layers use: the first cel stretched, the tint and use-alpha flags.
TEST_F(GraphicsTest, StretchedImagesShowTheirFirstCel) {
    test::PixelImage sheet(64, 32);
    // Cels of 16 x 16 make the first one (0, 0, 16, 16) of the 64 x 32 sheet, which is the source
    // rectangle expected below.
    sheet.SetCels(16, 16);
    Graphics g;
    g.Translate(10, 20);
    g.SetUseAlpha(false);
    g.DrawImageStretched(&sheet, 1, 2, 30, 40);
    g.DrawImageStretched(&image, 0, 0, 5, 5);  // no cels: the whole image
    g.DrawImageStretched(nullptr, 0, 0, 5, 5);
    // Three calls but two lines: the absent image draws nothing.
    EXPECT_EQ(renderer->log, (Lines{"DrawImage 11 22 flags=0x2f color=ff000000", "DrawImage 10 20 flags=0x2f color=ff000000"}));
    const DrawParams& cel = renderer->params[0];
    EXPECT_EQ(TRect<float>(cel.mSrcX, cel.mSrcY, cel.mSrcWidth, cel.mSrcHeight), TRect<float>(0, 0, 16, 16));
    EXPECT_EQ(cel.mWidth, 30);
    EXPECT_EQ(cel.mHeight, 40);
    EXPECT_FALSE(cel.mBlending);
    EXPECT_EQ(renderer->params[1].mSrcWidth, image.GetWidth());
    g.SetTintFlag(true);
    EXPECT_TRUE(g.GetStateFlag());
}

TEST_F(GraphicsTest, TranslatedSpriteBatchesChangeTheRecordsOnlyWhenMoved) {
    Graphics g;
    SpriteRect rects[2];
    rects[1].mX = 5;
    g.DrawSpriteRectsTranslated(&image, rects, 2);
    EXPECT_EQ(rects[1].mX, 5);
    g.Translate(3, 4);
    // The translation is added to the caller's own array, 5 + 3 = 8, so a caller that reuses the
    // records starts from the moved positions.
    g.DrawSpriteRectsTranslated(&image, rects, 2);
    EXPECT_EQ(rects[1].mX, 8);
    EXPECT_EQ(rects[0].mY, 4);
    EXPECT_EQ(renderer->lastRects[1].mX, 8);

    SpriteQuad quads[1];
    // For quads the shift goes into the matrix: (1, 1) plus (3, 4) gives (4, 5).
    quads[0].mMatrix = MakeTranslationMatrix3x3(1, 1);
    g.DrawSpritesTranslated(&image, quads, 1);
    EXPECT_EQ(quads[0].mMatrix.GetTranslation(), KelmVector2(4, 5));
    EXPECT_EQ(renderer->Calls("DrawSprite"), (Lines{"DrawSpriteRects 2", "DrawSpriteRects 2", "DrawSprites 1"}));
}

}  // namespace
}  // namespace Kelm
