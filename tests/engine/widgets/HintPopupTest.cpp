// The hint box: its timeline, and how it measures its text and background.
#include <gtest/gtest.h>

#include "engine/widgets/HintPopup.h"
#include "tests/engine/widgets/ControlFakes.h"

namespace Kelm {
namespace {

using namespace test;

// The timeline is fade in, display, fade out, so a fade of 0.5 and a display of 5 end at 2 * 0.5 +
// 5 = 6. The end itself already counts as expired: 5.9 is inside, 6.0 is not. Hiding works by
// moving the elapsed time: with a fade it goes to 5.5, where the fade out starts, and without one
// straight to 6.
TEST(HintPopupTiming, ShowHideAndExpiry) {
    struct Case {
        const char* what;
        // A negative display time tells the loop not to call Show at all.
        float fade, display;
        std::function<void(HintPopup&)> then;
        double elapsed;
        bool notExpired;
    } cases[] = {
        {"never shown counts as not expired", 0.5f, -1.0f, nullptr, 0.0, true},
        {"just shown", 0.5f, 5.0f, nullptr, 0.0, true},
        {"inside the fade out", 0.5f, 5.0f, [](HintPopup& h) { h.AddTime(5.9); }, 5.9, true},
        {"past the end", 0.5f, 5.0f, [](HintPopup& h) { h.AddTime(6.0); }, 6.0, false},
        {"hide with fade starts the fade out", 0.5f, 5.0f, [](HintPopup& h) { h.Hide(true); }, 5.5, true},
        {"hide without fade ends it", 0.5f, 5.0f, [](HintPopup& h) { h.Hide(false); }, 6.0, false},
        {"hide now ends it", 0.5f, 5.0f, [](HintPopup& h) { h.HideNow(); }, 6.0, false},
        {"showing again restarts the timeline", 0.5f, 5.0f,
         [](HintPopup& h) {
             // Ends the hint first, so that the elapsed time of 0 can only come from the second
             // Show.
             h.HideNow();
             h.Show(2.0f);
         },
         0.0, true},
    };
    for (const Case& c : cases) {
        HintPopup hint;
        // The fade time is set before Show because it enters the end time checked below twice.
        hint.SetFadeTime(c.fade);
        if (c.display >= 0.0f) {
            hint.Show(c.display);
            EXPECT_DOUBLE_EQ(hint.GetEndTime(), 2.0 * c.fade + c.display) << c.what;
        }
        if (c.then) c.then(hint);
        EXPECT_DOUBLE_EQ(hint.GetElapsed(), c.elapsed) << c.what;
        EXPECT_EQ(hint.NotExpired(), c.notExpired) << c.what;
    }
}

// A platform object with an application whose text table the test fills, the
// hint font set for the test's scope.
struct HintScene {
    // The hint font and the wrapping margin are set on the class and shared by all hints, so the
    // scene gives them known values here and puts them back in its destructor.
    HintScene() : app(new TextApp) {
        env.scoped.system.mApplication = app;
        HintPopup::SetHintFont(&font);
        HintPopup::SetWrapMargin(0.0f);
    }
    ~HintScene() {
        // The font is a member of this scene. Without this line the class would keep a pointer to
        // it after the scene is gone.
        HintPopup::SetHintFont(nullptr);
        HintPopup::SetWrapMargin(0.0f);
        env.scoped.system.mApplication.reset();
    }

    ControlEnvironment env;
    boost::shared_ptr<TextApp> app;
    FakeFont font{12, 16, 4};  // line spacing 20
};

// The background adds its width of 32 to the text's, and the box takes the greater of the two
// heights. One line of "abc" gives a box of 30 + 32 = 62 by 32, with the text (32 - 20) / 2 = 6
// down. Three lines need 60, more than 32, so the offset is 0.
TEST(HintPopupText, MeasuresLinesWidthAndBox) {
    struct Case {
        const char* what;
        std::wstring text;  // as the text table holds it
        float fixedWidth, margin, backgroundHeight;
        // Line breaks are stored as null characters, so expected texts with several lines are
        // built with an explicit length: 4 + 1 + 6 = 11 for the first. Without it the string would
        // end at the first null.
        std::wstring shown;
        // Counts the breaks written in the text and not those made by wrapping. "aaaa" is 40
        // pixels wide and wraps at a fixed width of 40, which doubles the box height to 40 while
        // the count stays 1. A margin of 10 moves the limit to 50 and the height is 20 again.
        int lines;
        float textWidth, boxWidth, boxHeight, yOffset;
    } cases[] = {
        {"one line", L"abc", 0, 0, 0, L"abc", 1, 30, 30, 20, 0},
        {"two lines of 40 and 60 pixels", L"abcd\\nabcdef", 0, 0, 0, std::wstring(L"abcd\0abcdef", 11), 2, 60, 60, 40,
         0},
        {"escapes: backslash pair and double space", L"a\\\\b  c", 0, 0, 0, L"a\\b c", 1, 50, 50, 20, 0},
        {"a background taller than the text centres it", L"abc", 0, 0, 32, L"abc", 1, 30, 62, 32, 6},
        {"a text taller than the background", L"a\\nb\\nc", 0, 0, 32, std::wstring(L"a\0b\0c", 5), 3, 10, 42, 60, 0},
        {"a fixed width wraps at that width", L"aaaa", 40, 0, 0, L"aaaa", 1, 40, 40, 40, 0},
        {"the wrapping margin widens it", L"aaaa", 40, 10, 0, L"aaaa", 1, 40, 40, 20, 0},
    };
    for (const Case& c : cases) {
        HintScene scene;
        scene.app->SetLocalizedText("HINT", c.text);
        if (c.backgroundHeight > 0) {
            scene.env.AddImage("BACK", 32, static_cast<int>(c.backgroundHeight));
        }
        // Comes after the scene's constructor, which sets the margin to 0, and before the text id
        // is set.
        HintPopup::SetWrapMargin(c.margin);
        HintPopup hint;
        hint.SetBackgroundImage(c.backgroundHeight > 0 ? "BACK" : "");
        hint.SetFixedWidth(c.fixedWidth);
        hint.SetTextId("HINT");
        EXPECT_EQ(hint.GetTextId(), "HINT") << c.what;
        EXPECT_EQ(hint.GetText(), c.shown) << c.what;
        EXPECT_EQ(hint.GetLineCount(), c.lines) << c.what;
        EXPECT_EQ(hint.GetLineHeight(), 20.0f) << c.what;
        EXPECT_EQ(hint.GetTextWidth(), c.textWidth) << c.what;
        EXPECT_EQ(hint.GetBoxWidth(), c.boxWidth) << c.what;
        EXPECT_EQ(hint.GetBoxHeight(), c.boxHeight) << c.what;
        EXPECT_EQ(hint.GetTextYOffset(), c.yOffset) << c.what;
    }
}

// The two texts fall on either side of the background's height of 32. The short one, 20 high, is
// moved down by 6; the tall one, 60 high, must not keep that offset.
TEST(HintPopupText, ANewTextReplacesTheOldMeasures) {
    HintScene scene;
    scene.env.AddImage("BACK", 32, 32);
    scene.app->SetLocalizedText("SHORT", L"ab");
    scene.app->SetLocalizedText("TALL", L"a\\nb\\nc");
    HintPopup hint;
    hint.SetBackgroundImage("BACK");
    hint.SetTextId("SHORT");
    EXPECT_EQ(hint.GetTextYOffset(), 6.0f);
    hint.SetTextId("TALL");
    EXPECT_EQ(hint.GetBoxHeight(), 60.0f);
    EXPECT_EQ(hint.GetTextYOffset(), 0.0f) << "the taller text starts at the top of its box";
    // Removing the background.
    hint.SetBackgroundImage("");
    EXPECT_EQ(hint.GetBackgroundImage(), nullptr);
    EXPECT_EQ(hint.GetBackgroundWidth(), 0.0f);
}

// Without the font even the text id is not taken over: both the id and the text stay empty.
// Setting the font again makes the same hint usable, as the second half shows.
TEST(HintPopupText, WithoutTheHintFontNothingChanges) {
    HintScene scene;
    HintPopup::SetHintFont(nullptr);
    scene.app->SetLocalizedText("HINT", L"abc");
    HintPopup hint;
    hint.SetTextId("HINT");
    EXPECT_EQ(hint.GetTextId(), "");
    EXPECT_EQ(hint.GetText(), L"");
    // An id the table lacks shows itself.
    HintPopup::SetHintFont(&scene.font);
    hint.SetTextId("NO_SUCH_TEXT");
    EXPECT_EQ(hint.GetText(), L"NO_SUCH_TEXT");
}

TEST(HintPopupOwner, TheOwnersBoxOrNone) {
    // Holds its own hint, so the test can check that the helper returns that very object; for a
    // null owner it returns an empty pointer.
    struct Keeper : HintOwner {
        boost::shared_ptr<HintPopup> GetHintPopup() override { return kept; }
        boost::shared_ptr<HintPopup> kept{new HintPopup};
    } keeper;
    EXPECT_EQ(GetHintPopup(&keeper), keeper.kept);
    EXPECT_FALSE(GetHintPopup(nullptr));
}

}  // namespace
}  // namespace Kelm
