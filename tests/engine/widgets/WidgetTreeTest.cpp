// The widget tree's structure, walks and bookkeeping: z-order, update and draw
// order, removal during the walks, flags, overlays and dirty marks.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using namespace test;

// Builds a string of the children's names in list order, back to front, so one comparison checks
// the whole sequence. A child missing from the map makes at() throw, which fails the test.
std::string Order(const WidgetContainer& c, const std::map<Widget*, std::string>& names) {
    std::string out;
    for (Widget* w : c.GetWidgets()) out += names.at(w);
    return out;
}

TEST(WidgetOrder, SortedInsertionAndReordering) {
    struct Case {
        const char* what;
        int zA, zB, zC;
        // Run once all three widgets are in the container; null when the case checks insertion
        // alone. The third widget goes by w because c is already the container here and the case
        // in the loop.
        std::function<void(WidgetContainer&, Widget*, Widget*, Widget*)> op;
        const char* expected;
    } cases[] = {
        {"add keeps equal z-orders in order", 0, 0, 0, nullptr, "ABC"},
        {"add sorts by z-order", 2, 0, 1, nullptr, "BCA"},
        {"front stops behind a higher z-order", 0, 0, 1, [](WidgetContainer& c, Widget* a, Widget*, Widget*) {
             // A passes B, its equal at 0, but stops before C at 1, giving BAC.
             c.BringToFront(a);
         }, "BAC"},
        {"back of the highest stays last", 0, 0, 1, [](WidgetContainer& c, Widget*, Widget*, Widget* w) {
             // C has z-order 1 and the others 0, so the lowest place it may take is the one it
             // already holds.
             c.BringToBack(w);
         }, "ABC"},
        {"back among equals", 0, 0, 0, [](WidgetContainer& c, Widget*, Widget* b, Widget*) { c.BringToBack(b); },
         "BAC"},
        {"behind a reference", 0, 0, 0, [](WidgetContainer& c, Widget* a, Widget*, Widget* w) {
             // The first argument moves and the second is the reference, here and in PutInfront.
             c.PutBehind(w, a);
         }, "CAB"},
        {"in front of a reference", 0, 0, 0, [](WidgetContainer& c, Widget* a, Widget* b, Widget*) {
             c.PutInfront(a, b);
         }, "BAC"},
        {"in front of the last", 0, 0, 0, [](WidgetContainer& c, Widget* a, Widget*, Widget* w) {
             c.PutInfront(a, w);
         }, "BCA"},
        {"behind a reference of lower z", 0, 1, 1, [](WidgetContainer& c, Widget* a, Widget*, Widget* w) {
             // Directly behind A would put z-order 1 below 0. C goes as far back as its z-order
             // allows: past B, its equal, but still in front of A, giving ACB.
             c.PutBehind(w, a);
         }, "ACB"},
    };
    for (const Case& c : cases) {
        Log log;
        WidgetContainer root;
        LogWidget a(&log, "A"), b(&log, "B"), w(&log, "C");
        // The z-orders are set before the widgets are added, so it is AddWidget that has to sort
        // them. With 2, 0, 1 the result is BCA.
        a.SetZOrder(c.zA);
        b.SetZOrder(c.zB);
        w.SetZOrder(c.zC);
        root.AddWidget(&a);
        root.AddWidget(&b);
        root.AddWidget(&w);
        if (c.op) c.op(root, &a, &b, &w);
        EXPECT_EQ(Order(root, {{&a, "A"}, {&b, "B"}, {&w, "C"}}), c.expected) << c.what;
        // The widgets are locals of this iteration and are destroyed before root, so the container
        // lets go of them first.
        root.RemoveAllWidgets(false, false);
    }
}

TEST(WidgetOrder, ReorderingNotifiesOnlyChildren) {
    Log log;
    WidgetContainer root;
    LogWidget a(&log, "A"), b(&log, "B"), stranger(&log, "S");
    root.AddWidget(&a);
    root.AddWidget(&b);
    root.BringToFront(&a);
    root.BringToFront(&stranger);
    root.PutBehind(&stranger, &a);
    // One entry covers all five calls: the two adds log nothing, A is notified of its own move,
    // and both calls on the stranger leave no trace.
    EXPECT_EQ(log, Log{"A.order"});
    // Adding twice does nothing; adding to another container moves the widget.
    root.AddWidget(&a);
    EXPECT_EQ(root.GetWidgets().size(), 2u);
    WidgetContainer other;
    other.AddWidget(&a);
    EXPECT_FALSE(root.HasWidget(&a));
    EXPECT_EQ(a.GetParent(), &other);
    root.RemoveWidget(&stranger);  // not a child: nothing
    // The one left is B, since A moved to the other container.
    EXPECT_EQ(root.GetWidgets().size(), 1u);
    // The second container was declared after A and so is destroyed before it; A is taken out
    // while both exist.
    other.RemoveWidget(&a);
    root.RemoveWidget(&b);
}

TEST(WidgetOrder, IsBelowWalksDepthFirst) {
    WidgetContainer root;
    LogWidget a(nullptr, "A"), a1(nullptr, "A1"), b(nullptr, "B"), loose(nullptr, "L");
    root.AddWidget(&a);
    a.AddWidget(&a1);
    root.AddWidget(&b);
    // The walk meets A, A1, B in that order. A1 therefore counts as below B although they have
    // different parents, and a parent counts as below its own child.
    EXPECT_TRUE(root.IsBelow(&a1, &b));
    EXPECT_FALSE(root.IsBelow(&b, &a1));
    EXPECT_TRUE(root.IsBelow(&a, &a1));
    // A widget outside the tree is not met by the walk, so the answer is false, even when it is
    // compared with itself.
    EXPECT_FALSE(root.IsBelow(&loose, &b));
    EXPECT_FALSE(root.IsBelow(&loose, &loose));
}

TEST(WidgetLifetime, DestructionDetachesInEitherOrder) {
    ShellEnvironment env;
    Log log;
    std::unique_ptr<LogWidget> parent(new LogWidget(&log, "P", 0, 0, 100, 100));
    std::unique_ptr<LogWidget> child(new LogWidget(&log, "C", 0, 0, 10, 10));
    env.wm().AddWidget(parent.get());
    parent->AddWidget(child.get());
    // The child was added to a parent that already had a manager, and it picks up the same one.
    EXPECT_EQ(child->GetWidgetManager(), &env.wm());
    // The point (5, 5) lies inside both widgets; the child is the one in front, so it becomes the
    // widget under the mouse.
    env.wm().MouseMove(5, 5);
    env.wm().SetFocus(child.get());
    // Drops the entries made by the set-up, so that the log holds just what the destruction
    // causes.
    log.clear();
    // The parent goes first: the child loses the mouse and the focus, and is left detached.
    parent.reset();
    EXPECT_EQ(log, (Log{"C.leave", "C.lostfocus"}));
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(child->GetWidgetManager(), nullptr);
    EXPECT_EQ(env.wm().GetOverWidget(), nullptr);
    EXPECT_EQ(env.wm().GetFocusWidget(), nullptr);
    // The child now outlives its parent, so its own destruction has to work with no parent and no
    // manager.
    child.reset();

    // A child that goes first leaves its parent.
    LogWidget keep(&log, "K");
    {
        // The inner scope ends before keep does, so the child's destructor runs while its parent
        // is still alive.
        LogWidget gone(&log, "G");
        keep.AddWidget(&gone);
    }
    EXPECT_TRUE(keep.GetWidgets().empty());
}

TEST(WidgetUpdate, WalksBackToFrontParentFirstSkippingDisabled) {
    ShellEnvironment env;
    Log log;
    LogWidget a(&log, "A"), a1(&log, "A1"), b(&log, "B"), b1(&log, "B1"), c(&log, "C");
    env.wm().AddWidget(&a);
    a.AddWidget(&a1);
    env.wm().AddWidget(&b);
    b.AddWidget(&b1);
    env.wm().AddWidget(&c);
    b.SetDisabled(true);
    log.clear();
    env.wm().UpdateFrame();
    env.wm().UpdateFrameF(0.5f);
    // UpdateFrame logs the steps and UpdateFrameF the updates, each in a full walk of its own.
    // Disabling B leaves out B1 as well.
    EXPECT_EQ(log, (Log{"A.step", "A1.step", "C.step", "A.update", "A1.update", "C.update"}));

    // Hidden widgets are updated; the update bit cleared on a node reaches its subtree.
    log.clear();
    b.SetDisabled(false);
    c.SetVisible(false);
    // The first mask adds bits and the second removes them. Zero for both, as further down, puts
    // the node back to the flags it is handed.
    a.SetFlagMasks(0, WidgetContainer::kFlagUpdate);
    env.wm().UpdateFrame();
    env.wm().UpdateFrameF(0.5f);
    EXPECT_EQ(log, (Log{"B.step", "B1.step", "C.step", "B.update", "B1.update", "C.update"}));
    a.SetFlagMasks(0, 0);

    // A node visited twice in a frame steps once.
    log.clear();
    env.wm().UpdateFrame();
    // The walk starts at A instead of the manager, so the flags it would have been handed from
    // above are passed in by hand.
    a.UpdateAll(env.wm().GetDefaultFlags());
    EXPECT_EQ(std::count(log.begin(), log.end(), "A.step"), 1);
    env.wm().RemoveAllWidgets(false, false);
}

TEST(WidgetUpdate, ChildrenMayRemoveOrReorderWidgetsDuringTheWalk) {
    struct Case {
        const char* what;
        // Run by B's update, with A, B, C, D in order.
        std::function<void(WidgetManager&, LogWidget*, LogWidget*, LogWidget*, LogWidget*)> action;
        // Names in the order their updates ran. A removed widget that was already visited stays in
        // the list; a sibling removed before its turn is absent.
        Log updates;
    } cases[] = {
        {"B removes itself", [](WidgetManager& m, LogWidget*, LogWidget* b, LogWidget*, LogWidget*) {
             m.RemoveWidget(b);
         }, {"A", "B", "C", "D"}},
        {"B removes the next sibling", [](WidgetManager& m, LogWidget*, LogWidget*, LogWidget* c, LogWidget*) {
             m.RemoveWidget(c);
         }, {"A", "B", "D"}},
        {"B removes the previous sibling", [](WidgetManager& m, LogWidget* a, LogWidget*, LogWidget*, LogWidget*) {
             // Taking out an earlier sibling shifts the later ones down by one, yet C must be
             // neither skipped nor visited twice.
             m.RemoveWidget(a);
         }, {"A", "B", "C", "D"}},
        {"B removes itself and the next", [](WidgetManager& m, LogWidget*, LogWidget* b, LogWidget* c, LogWidget*) {
             m.RemoveWidget(b);
             // The next sibling goes while the current one is already out of the list, so the walk
             // has to carry on at D from neither of them.
             m.RemoveWidget(c);
         }, {"A", "B", "D"}},
        {"B brings the previous sibling to front",
         [](WidgetManager& m, LogWidget* a, LogWidget*, LogWidget*, LogWidget*) { m.BringToFront(a); },
         {"A", "B", "C", "D", "A"}},
        {"B brings itself to back", [](WidgetManager& m, LogWidget*, LogWidget* b, LogWidget*, LogWidget*) {
             m.BringToBack(b);
         }, {"A", "B", "C", "D"}},
    };
    for (const Case& c : cases) {
        ShellEnvironment env;
        Log log;
        LogWidget a(&log, "A"), b(&log, "B"), w(&log, "C"), d(&log, "D");
        for (LogWidget* x : {&a, &b, &w, &d}) env.wm().AddWidget(x);
        b.onUpdate = [&] { c.action(env.wm(), &a, &b, &w, &d); };
        log.clear();
        env.wm().UpdateFrameF(0.1f);
        Log updates;
        // Reordering and other events land in the same log. Only entries ending in the 7
        // characters ".update" are kept, cut down to the name: "A.update" becomes "A".
        for (const std::string& e : log)
            if (e.size() > 7 && e.compare(e.size() - 7, 7, ".update") == 0) updates.push_back(e.substr(0, e.size() - 7));
        EXPECT_EQ(updates, c.updates) << c.what;
        b.onUpdate = nullptr;
        env.wm().RemoveAllWidgets(false, false);
    }
}

TEST(WidgetDraw, DrawsDirtyVisibleWidgetsWithTheirTranslation) {
    ShellEnvironment env;
    Log log;
    LogWidget a(&log, "A", 10, 20, 100, 100), a1(&log, "A1", 5, 5, 10, 10), b(&log, "B", 300, 0, 10, 10),
        hidden(&log, "H", 0, 0, 10, 10);
    env.wm().AddWidget(&a);
    a.AddWidget(&a1);
    env.wm().AddWidget(&b);
    env.wm().AddWidget(&hidden);
    hidden.SetVisible(false);
    env.wm().SetAllDirty();
    log.clear();
    EXPECT_TRUE(env.wm().DrawScreen());
    // Positions add up down the tree: A1 at (5, 5) inside A at (10, 20) draws at (15, 25). The
    // hidden widget is marked dirty too but draws nothing.
    EXPECT_EQ(log, (Log{"A.draw 10,20", "A1.draw 15,25", "B.draw 300,0"}));
    EXPECT_FALSE(a.IsDirty());
    EXPECT_FALSE(a1.IsDirty());
    // The graphics object is current just for the length of the draw.
    EXPECT_EQ(env.wm().GetCurrentGraphics(), nullptr);

    // Only dirty top-level widgets draw; with none nothing does.
    log.clear();
    // B at x 300 does not touch A, which ends at 110, so the mark stays on B alone.
    b.SetDirty();
    EXPECT_TRUE(env.wm().DrawScreen());
    EXPECT_EQ(log, Log{"B.draw 300,0"});
    log.clear();
    EXPECT_FALSE(env.wm().DrawScreen());
    EXPECT_TRUE(log.empty());

    // The destination offset shifts the drawing; the draw bit cleared skips the node, not its children.
    env.wm().Resize(TRect<int>(100, 50, 824, 668), TRect<int>(0, 0, 1024, 768));
    // The width comes from the second rectangle, not from the first, which supplies the offset.
    EXPECT_EQ(env.wm().GetWidth(), 1024);
    a.SetFlagMasks(0, WidgetContainer::kFlagDraw);
    // A1 sets the bit for itself, so it draws although its parent does not.
    a1.SetFlagMasks(WidgetContainer::kFlagDraw, 0);
    env.wm().SetAllDirty();
    log.clear();
    env.wm().DrawScreen();
    // The offset (100, 50) is subtracted: A1 goes from (15, 25) to (-85, -25) and B from (300, 0)
    // to (200, -50).
    EXPECT_EQ(log, (Log{"A1.draw -85,-25", "B.draw 200,-50"}));
    env.wm().RemoveAllWidgets(false, false);
}

TEST(WidgetDraw, WidgetsMayRemoveWidgetsWhileDrawing) {
    ShellEnvironment env;
    Log log;
    // Held on the heap so that it can be destroyed in the middle of the draw.
    std::unique_ptr<LogWidget> b(new LogWidget(&log, "B"));
    LogWidget a(&log, "A"), c(&log, "C"), child(&log, "A1");
    env.wm().AddWidget(&a);
    a.AddWidget(&child);
    env.wm().AddWidget(b.get());
    env.wm().AddWidget(&c);
    // A's child destroys B; B had asked for an overlay.
    b->DrawOverlayLater(1);
    // This runs while the walk is still inside A, with B as the next sibling. B's destruction must
    // take it out of the list and also drop its queued overlay, or the draw would reach a dead
    // widget.
    child.onDraw = [&] { b.reset(); };
    // C removes itself.
    c.onDraw = [&] { env.wm().RemoveWidget(&c); };
    env.wm().SetAllDirty();
    log.clear();
    env.wm().DrawScreen();
    // Neither a draw nor an overlay of B appears, and C still gets its turn. Afterwards A is the
    // one top-level widget left.
    EXPECT_EQ(log, (Log{"A.draw 0,0", "A1.draw 0,0", "C.draw 0,0"}));
    EXPECT_EQ(env.wm().GetWidgets().size(), 1u);
    child.onDraw = nullptr;
    env.wm().RemoveAllWidgets(false, false);
}

TEST(WidgetDraw, OwnViewsAreInstalledBeforeDrawing) {
    struct ViewWidget : LogWidget {
        using LogWidget::LogWidget;
        bool UsesOwnViewSettings() override { return true; }
    };
    ShellEnvironment env;
    Log log;
    ViewWidget screen(&log, "S");
    LogWidget plain(&log, "P");
    env.wm().AddWidget(&screen);
    env.wm().AddWidget(&plain);
    env.wm().SetAllDirty();
    env.wm().DrawScreen();
    // One draw of both widgets records a single entry, for the widget whose override returns true.
    EXPECT_EQ(env.app->viewsApplied, std::vector<Widget*>{&screen});
    env.wm().RemoveAllWidgets(false, false);
}

TEST(WidgetOverlays, DrawnInAscendingPriorityAfterTheTree) {
    ShellEnvironment env;
    Log log;
    LogWidget a(&log, "A", 10, 10, 5, 5), b(&log, "B", 20, 20, 5, 5), c(&log, "C", 30, 30, 5, 5);
    for (LogWidget* w : {&a, &b, &c}) env.wm().AddWidget(w);
    // Overlays are asked for during the draw itself, so both draws below queue them afresh.
    a.onDraw = [&] { a.DrawOverlayLater(5); };
    b.onDraw = [&] { b.DrawOverlayLater(2); };
    c.onDraw = [&] { c.DrawOverlayLater(5); };
    env.wm().SetAllDirty();
    log.clear();
    env.wm().DrawScreen();
    // Priority 2 comes before the two at 5, and those keep the order in which they were asked for:
    // A, then C.
    EXPECT_EQ(log, (Log{"A.draw 10,10", "B.draw 20,20", "C.draw 30,30", "B.overlay 2 at 20,20",
                        "A.overlay 5 at 10,10", "C.overlay 5 at 30,30"}));

    // A node with an overlay threshold has the lower overlays drawn before itself.
    c.SetOverlayThreshold(3);
    env.wm().SetAllDirty();
    log.clear();
    env.wm().DrawScreen();
    // With a threshold of 3 on C, B's overlay at 2 is drawn before C. A's at 5 is not below it and
    // waits until the tree is done.
    EXPECT_EQ(log, (Log{"A.draw 10,10", "B.draw 20,20", "B.overlay 2 at 20,20", "C.draw 30,30",
                        "A.overlay 5 at 10,10", "C.overlay 5 at 30,30"}));
    for (LogWidget* w : {&a, &b, &c}) w->onDraw = nullptr;
    env.wm().RemoveAllWidgets(false, false);
}

TEST(WidgetDirty, MarksSpreadToOverlappingSiblings) {
    ShellEnvironment env;
    LogWidget back2(nullptr, "BB", 0, 0, 200, 200), back(nullptr, "B", 0, 0, 100, 100),
        mid(nullptr, "M", 50, 50, 10, 10), front(nullptr, "F", 55, 55, 100, 100), far(nullptr, "X", 500, 500, 10, 10),
        inner(nullptr, "I", 0, 0, 1, 1);
    // Added back to front. M covers 50 to 60 on both axes, so it lies within both BB and B and
    // overlaps F, which starts at 55; X is far from all of them.
    for (LogWidget* w : {&back2, &back, &mid, &front, &far}) env.wm().AddWidget(w);
    mid.AddWidget(&inner);
    // Marks everything and draws it, since it is drawing that clears the marks.
    auto clean = [&] {
        env.wm().SetAllDirty();
        env.wm().DrawScreen();
    };
    // Lists the dirty top-level widgets back to front. The inner widget is left out, as its mark
    // is judged by what it does to M.
    auto dirty = [&] {
        std::string out;
        for (LogWidget* w : {&back2, &back, &mid, &front, &far})
            if (w->IsDirty()) out += (w == &back2 ? "BB" : w == &back ? "B" : w == &mid ? "M" : w == &front ? "F" : "X");
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> mark;
        // Decides how far a full mark on M travels. An opaque B covers M and ends the search,
        // giving BMF; with alpha, BB shows through and is marked as well.
        bool backHasAlpha;
        const char* expected;
    } cases[] = {
        {"plain: the siblings in front that overlap", [&] { mid.SetDirty(); }, false, "MF"},
        {"a child marks its top-level widget", [&] { inner.SetDirty(); }, false, "MF"},
        {"full: down to an opaque sibling that covers it", [&] { mid.SetDirtyFull(); }, false, "BMF"},
        {"full: through a sibling with alpha", [&] { mid.SetDirtyFull(); }, true, "BBBMF"},
        {"hiding redraws what was behind", [&] { mid.SetVisible(false); }, false, "BMF"},
    };
    for (const Case& c : cases) {
        // Visibility and alpha are set before the clean draw, so any marks these calls make are
        // gone by the time the case makes its own.
        mid.SetVisible(true);
        back.SetHasAlpha(c.backHasAlpha);
        clean();
        EXPECT_EQ(dirty(), "") << c.what;
        c.mark();
        EXPECT_EQ(dirty(), c.expected) << c.what;
    }
    mid.RemoveWidget(&inner);
    env.wm().RemoveAllWidgets(false, false);
}

}  // namespace
}  // namespace Kelm
