/*
 * Checks a graphics context that records draw calls with the state in force at each, and sends
 * them to the renderer when flushed. GetInstance hands out one shared object and gives it the
 * state of the Graphics passed in. Until Flush the recorder's log stays empty; Flush replays the
 * state and the drawing of each command, empties the list and sends the state from before the
 * flush again. Since the object outlasts a case, leftovers have to be cleared between cases.
 */
#include "engine/graphics/GuiGraphics.h"

#include <gtest/gtest.h>

#include "engine/renderers/null/NullRenderer.h"
#include "tests/support/FakeFont.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace {

using test::RecordingRenderer;
using Lines = std::vector<std::string>;

class GuiGraphicsTest : public ::testing::Test {
protected:
    GuiGraphicsTest() : renderer(new RecordingRenderer) { scoped.system.mRenderer = renderer; }
    // The shared instance would otherwise carry commands into the next case, with pointers to this
    // fixture's image, if an ASSERT ended the case before its flush. The body runs before the
    // members are destroyed.
    ~GuiGraphicsTest() override { GuiGraphics::GetInstance(Graphics())->ClearCommands(); }

    test::ScopedSystem scoped;
    boost::shared_ptr<RecordingRenderer> renderer;
    NullImage image;
};

TEST_F(GuiGraphicsTest, RecordsWithoutDrawingAndReplaysEachCallWithItsState) {
    Graphics frame;
    frame.Translate(1, 1);
    GuiGraphics* gui = GuiGraphics::GetInstance(frame);
    EXPECT_EQ(gui, GuiGraphics::GetInstance(frame));  // one instance
    EXPECT_EQ(gui->GetTranslationX(), 1);             // with the given state
    EXPECT_FALSE(gui->IsLive());

    // The two draws get different colour, clip, blend, wrap and filter values, so a replay that
    // used the latest state for both would show in the log.
    gui->SetColor(255, 0, 0);
    gui->SetClipRect(TRect<float>(0, 0, 50, 50));
    gui->DrawImage(&image, 10, 10);
    gui->SetColor(0, 255, 0);
    gui->SetDrawMode(1);
    gui->SetWrapMode(0);
    gui->SetFiltering(false);
    gui->SetClipRect(TRect<float>(5, 5, 20, 20));
    gui->DrawRect(0, 0, 4, 4);
    // While recording nothing reaches the renderer, state changes included.
    EXPECT_TRUE(renderer->log.empty());
    ASSERT_EQ(gui->GetCommands().size(), 2u);

    // The state from before the flush, to be restored afterwards.
    gui->SetClipRect(TRect<float>(0, 0, 1024, 768));
    gui->SetDrawMode(0);
    gui->SetWrapMode(1);
    gui->SetFiltering(true);
    // Before each replayed draw come its blend, clip, filter and wrap values. The recorded
    // translation counts as well: the image at 10, 10 lands at 11, 11.
    gui->Flush();
    EXPECT_EQ(renderer->log,
              (Lines{
                  "SetBlendFunc 4 5", "SetClipRect 0 0 50 50", "SetMagFilter 2", "SetMinFilter 2", "SetWrapS 1",
                  "SetWrapT 1", "DrawImage 11 11 flags=0x24 color=ffff0000",
                  "SetBlendFunc 4 1", "SetClipRect 5 5 20 20", "SetMagFilter 0", "SetMinFilter 0", "SetWrapS 0",
                  "SetWrapT 0", "DrawRect 1 1 4 4 color=ff00ff00",
                  // The state from before the flush goes back to the renderer.
                  "SetClipRect 0 0 1024 768", "SetBlendFunc 4 5", "SetWrapS 1", "SetWrapT 1", "SetMagFilter 2",
                  "SetMinFilter 2", "SetPixelSnapping 0",
              }));
    EXPECT_TRUE(gui->GetCommands().empty());
    EXPECT_FALSE(gui->IsLive());
    // The colour is the last one set before the flush; the red of the first command does not stay
    // behind.
    EXPECT_EQ(gui->GetColor(), Color(0, 255, 0));
    EXPECT_EQ(gui->GetSavedStateCount(), 0u);
}

TEST_F(GuiGraphicsTest, SpriteRectsAreReplayedAsCentredQuads) {
    GuiGraphics* gui = GuiGraphics::GetInstance(Graphics());
    SpriteRect rect;
    // A rectangle is placed by its corner and a quad by its centre, so the expected translation is
    // (10 + 4 / 2, 20 + 6 / 2) = (12, 23).
    rect.mX = 10;
    rect.mY = 20;
    rect.mWidth = 4;
    rect.mHeight = 6;
    rect.mU = 0.5f;
    rect.mColor = 0x11223344u;
    gui->DrawSpriteRects(&image, &rect, 1);
    gui->DrawSprites(&image, nullptr, 0);  // an empty batch is recorded but not replayed
    gui->Flush();
    // One line proves two things: the rectangle went out as a quad and not as a rectangle batch,
    // and the empty batch sent nothing.
    EXPECT_EQ(renderer->Calls("DrawSprite"), Lines{"DrawSprites 1"});
    ASSERT_EQ(renderer->lastQuads.size(), 1u);
    const SpriteQuad& q = renderer->lastQuads[0];
    EXPECT_EQ(q.mMatrix.GetTranslation(), KelmVector2(12, 23));
    EXPECT_EQ(q.mWidth, 4);
    EXPECT_EQ(q.mU, 0.5f);
    EXPECT_EQ(q.mColor, 0x11223344u);
}

TEST_F(GuiGraphicsTest, TextIsReplayedThroughTheFont) {
    test::FakeFont font;
    GuiGraphics* gui = GuiGraphics::GetInstance(Graphics());
    gui->SetFont(&font);
    gui->Translate(100, 0);
    gui->DrawString(L"hi", 0, 50, -1);
    gui->DrawString(L"", 0, 50, -1);  // nothing to replay
    // Recording text does not call the font; its first call comes with the flush.
    EXPECT_TRUE(font.calls.empty());
    gui->Flush();
    ASSERT_EQ(font.calls.size(), 1u);
    // The font's glyph batch reaches the renderer, moved by the recorded translation.
    EXPECT_EQ(renderer->Calls("DrawSprite"), Lines{"DrawSpriteRects 2"});
    // The first glyph starts at 0 + 100, and the second follows 10 further on.
    EXPECT_EQ(renderer->lastRects[0].mX, 100);
    EXPECT_EQ(renderer->lastRects[1].mX, 110);
    // The font is a local of this case, so the shared instance must not keep pointing at it once
    // the case ends.
    gui->SetFont(nullptr);
    gui->SetTranslation(0, 0);
}

}  // namespace
}  // namespace Kelm
