// The hint panel: display times, the toggle, the blocker, the on-close action,
// closing by time and by a click, and the panel's place.
#include <gtest/gtest.h>

#include "engine/adventure/GamesBase.h"
#include "engine/widgets/ButtonEx.h"
#include "tests/engine/adventure/GameTestSupport.h"

namespace Kelm {
namespace {

using namespace test;

// A time asked as 0 is worked out from the text: characters times 0.12, cut to whole seconds and
// held between 3 and 600. So 10 characters give 1.2, raised to 3, and 6000 give 720, lowered to
// 600. A positive time is taken as it is, and -1 becomes 86400 seconds, one full day.
TEST(HintPanel, DisplayTimeFollowsTheTextLength) {
    struct Case {
        const char* what;
        size_t characters;
        int asked;
        float shown;
    } cases[] = {
        {"40 characters: 4.8 cut to 4", 40, 0, 4.0f},
        {"10 characters: at least 3", 10, 0, 3.0f},
        {"6000 characters: at most 600", 6000, 0, 600.0f},
        // The single-precision factor puts 50 x 0.12 just below 6.
        {"50 characters: 5, not 6", 50, 0, 5.0f},
        {"a given time", 40, 7, 7.0f},
        {"-1: until closed", 40, -1, 86400.0f},
    };
    for (const Case& c : cases) {
        // Each case needs a new game: asking again for the id on show would close the hint and
        // return 0.
        GameFixture f;
        f.SetText("HINT", std::wstring(c.characters, L'a'));
        EXPECT_EQ(f.game->ShowHint("HINT", c.asked, 0.5f), c.shown) << c.what;
        ASSERT_TRUE(f.game->GetPendingCloseCommand()) << c.what;
        EXPECT_EQ(f.game->GetPendingCloseCommand()->GetDelay(), c.shown) << c.what;
        const boost::shared_ptr<HintPopup> popup = f.game->GetHintPopup();
        EXPECT_EQ(popup->GetTextId(), "HINT") << c.what;
        // The end time was computed with the fade time in force before (0).
        EXPECT_EQ(popup->GetEndTime(), static_cast<double>(c.shown)) << c.what;
        EXPECT_EQ(popup->GetFadeTime(), 0.5) << c.what;
    }
    // A missing text stands for itself: 11 characters of id.
    GameFixture f;
    // 11 times 0.12 is 1.32, so the lower limit of 3 applies.
    EXPECT_EQ(f.game->ShowHint("MISSING_ID1", 0.5f), 3.0f);
}

TEST(HintPanel, TheShownTextAgainClosesItAndOnceMoreShowsIt) {
    GameFixture f;
    f.SetText("CHEST", L"A heavy chest.");
    f.SetText("LAMP", L"An old lamp.");
    EXPECT_EQ(f.game->ShowHint("CHEST", 0.2f), 3.0f);
    // Asking for the id still on show closes it, and the returned 0 tells the caller that no hint
    // is displayed.
    EXPECT_EQ(f.game->ShowHint("CHEST", 0.2f), 0.0f);
    EXPECT_FALSE(f.game->GetHintPopup()->NotExpired());
    EXPECT_FALSE(f.game->GetPendingCloseCommand());
    // Closing early also removes the waiting close command; left in the queue, it could end a
    // later hint too soon.
    EXPECT_EQ(f.game->GetPendingCommandCount(), 0u);
    EXPECT_EQ(f.game->ShowHint("CHEST", 0.2f), 3.0f);
    EXPECT_TRUE(f.game->GetHintPopup()->NotExpired());
    // Another text replaces it; an empty id only closes.
    EXPECT_EQ(f.game->ShowHint("LAMP", 0.2f), 3.0f);
    EXPECT_EQ(f.game->GetHintPopup()->GetTextId(), "LAMP");
    // One command and not two: CHEST's timed close went when LAMP took its place.
    EXPECT_EQ(f.game->GetPendingCommandCount(), 1u);
    EXPECT_EQ(f.game->ShowHint("", 0.2f), 0.0f);
    EXPECT_FALSE(f.game->GetHintPopup()->NotExpired());
}

// Unblocked, 100 characters would give 12 seconds. With the blocker the popup stays unshown and
// without a text id, yet the request is timed at 1 second, so whatever waits for its on-close
// action still goes on.
TEST(HintPanel, ABlockerKeepsThePopupButTheHintStillClosesAfterASecond) {
    struct Blocker : HintBlocker {
        bool AreHintsBlocked() override { return true; }
        void OnHintWidgetsPrepared() override { ++prepared; }
        int prepared = 0;
    } blocker;
    GameFixture f;
    f.SetText("HINT", std::wstring(100, L'a'));
    f.game->SetHintBlocker(&blocker);
    bool closed = false;
    HintRequest request;
    request.textId = "HINT";
    request.onClose = [&] { closed = true; };
    EXPECT_EQ(f.game->ShowHint(request), 1.0f);
    EXPECT_FALSE(f.game->GetHintPopup()->IsShown());
    EXPECT_EQ(f.game->GetHintPopup()->GetTextId(), "");
    EXPECT_EQ(blocker.prepared, 1);
    // Showing a hint counts as a close as well, so the check below compares with the count taken
    // here.
    const int before = f.game->hintsClosed;
    // 0.9 and then 0.2 more seconds put the two checks on either side of the 1 second limit.
    f.Run(0.9f);
    EXPECT_FALSE(closed);
    f.Run(0.2f);
    EXPECT_TRUE(closed);
    EXPECT_EQ(f.game->hintsClosed, before + 1);
    f.game->SetHintBlocker(nullptr);
}

TEST(HintPanel, TheOnCloseActionRunsExactlyOnce) {
    GameFixture f;
    f.SetText("A", L"first");
    f.SetText("B", L"second");
    int ranA = 0, ranB = 0;
    HintRequest a;
    a.textId = "A";
    a.onClose = [&] { ++ranA; };
    HintRequest b;
    b.textId = "B";
    b.onClose = [&] { ++ranB; };

    f.game->ShowHint(a);
    f.game->ShowHint(b);  // replaces A before its time is over
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 0);
    // The six characters of B's text get the least time of 3 seconds, so 10 is well past its end.
    f.Run(10.0f);  // B's time runs out
    EXPECT_EQ(ranA, 1);
    EXPECT_EQ(ranB, 1);
    // B is closed already, and its action was used up when it ran, so closing again must not
    // repeat it.
    f.game->CloseHintWindows();
    EXPECT_EQ(ranB, 1);

    // An action that shows the next hint keeps that one's action.
    HintRequest chained;
    chained.textId = "A";
    // Shows the next hint from inside the closing of this one. The closing must let go of this
    // action before calling it; clearing it afterwards would wipe the one that b has just set.
    chained.onClose = [&] { f.game->ShowHint(b); };
    f.game->ShowHint(chained);
    f.game->CloseHintWindows();
    EXPECT_EQ(f.game->GetHintPopup()->GetTextId(), "B");
    EXPECT_TRUE(f.game->HasOnCloseAction());
    f.game->CloseHintWindows();
    EXPECT_EQ(ranB, 2);
}

TEST(HintPanel, AHintClosesByItselfAndOnAClickOnThePanel) {
    GameFixture f;
    f.SetText("HINT", L"Click me away.");
    // The very first hint: its panel takes the click although the buttons are new.
    f.game->ShowHint("HINT", 5, 0.0f);
    const GamesBase::PanelRect panel = f.game->GetHintPanelRect();
    // Halfway across and 5 pixels below the top edge, which is inside the panel for its least
    // height of 40 too.
    const int x = static_cast<int>(panel.x + panel.width / 2), y = static_cast<int>(panel.y + 5);
    EXPECT_EQ(f.env.wm().GetWidgetAt(x, y), f.game->GetHintPanelButton().get());
    f.Click(x, y);
    EXPECT_FALSE(f.game->GetHintPopup()->NotExpired());
    EXPECT_EQ(f.game->hintsClosed, 2);  // before the hint was shown, and by the click
    EXPECT_EQ(f.game->GetPendingCommandCount(), 0u);
    // Closed: the panel lets clicks through again.
    EXPECT_EQ(f.env.wm().GetWidgetAt(x, y), nullptr);

    // The same id as before, but its hint is closed by now, so this call shows it again and does
    // not toggle it off.
    f.game->ShowHint("HINT", 5, 0.0f);
    f.Run(4.9f);
    EXPECT_TRUE(f.game->GetHintPopup()->NotExpired());
    f.Run(0.2f);
    EXPECT_FALSE(f.game->GetHintPopup()->NotExpired());
    // Two more than above: one close before this showing and one when its 5 seconds ran out.
    EXPECT_EQ(f.game->hintsClosed, 4);
    EXPECT_EQ(f.env.wm().GetWidgetAt(x, y), nullptr);
}

// The panel is the text size plus 20 each way, at least 800 wide and centred on a 1024 pixel
// screen: (1024 - 800) / 2 = 112 and (1024 - 1020) / 2 = 2. Two lines of 20 plus 20 give the
// height of 60.
TEST(HintPanel, ThePanelLiesOverThePopupOrBelowTheScreen) {
    GameFixture f;
    f.SetText("SHORT", L"abc");                     // 30 pixels: the panel's least width wins
    f.SetText("WIDE", std::wstring(100, L'a'));     // 1000 pixels + 20
    f.SetText("TWO", L"first line\\nsecond line");  // two lines of 20
    struct Case {
        const char* id;
        float x, width, height;
    } cases[] = {{"SHORT", 112, 800, 40}, {"WIDE", 2, 1020, 40}, {"TWO", 112, 800, 60}};
    for (const Case& c : cases) {
        f.game->GetHintPopup()->SetTextId(c.id);
        f.game->LayoutHintPanel();
        const GamesBase::PanelRect r = f.game->GetHintPanelRect();
        EXPECT_EQ(r.x, c.x) << c.id;
        EXPECT_EQ(r.y, 0.0f) << c.id;
        EXPECT_EQ(r.width, c.width) << c.id;
        EXPECT_EQ(r.height, c.height) << c.id;
    }
    // Without a popup there is no text to measure, so a fixed 200 by 60 panel is parked just under
    // the 768 pixel screen, where no click reaches it.
    f.game->SetHintPopup(boost::shared_ptr<HintPopup>());
    f.game->LayoutHintPanel();
    const GamesBase::PanelRect r = f.game->GetHintPanelRect();
    EXPECT_EQ(r.x, 412.0f);
    EXPECT_EQ(r.y, 768.0f);
    EXPECT_EQ(r.width, 200.0f);
    EXPECT_EQ(r.height, 60.0f);
}

TEST(HintPanel, HintWidgetsCoverTheScreenHiddenAndLetClicksThrough) {
    GameFixture f;
    f.game->PrepareHintWidgets(false);
    // Kept to compare addresses: preparing with false must reuse the existing overlays, while true
    // builds them anew.
    const ButtonEx* first = f.game->GetHintOverlay(1).get();
    for (int n = 1; n <= 4; ++n) {
        const boost::shared_ptr<ButtonEx>& overlay = f.game->GetHintOverlay(n);
        ASSERT_TRUE(overlay) << n;
        EXPECT_EQ(overlay->GetRect(), TRect<int>(0, 0, 1024, 768)) << n;
        EXPECT_FALSE(overlay->IsVisible()) << n;
    }
    EXPECT_EQ(f.env.wm().GetWidgetAt(500, 400), nullptr);
    f.game->PrepareHintWidgets(false);
    EXPECT_EQ(f.game->GetHintOverlay(1).get(), first);
    f.game->PrepareHintWidgets(true);
    EXPECT_EQ(f.env.wm().GetWidgets().size(), 5u);  // the old ones left the manager
}

}  // namespace
}  // namespace Kelm
