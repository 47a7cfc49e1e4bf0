// Input through the widget manager: scripted mouse sequences, the hit test, focus
// and keys, and the widget's own small operations.
#include <functional>

#include <gtest/gtest.h>

#include "engine/graphics/Font.h"
#include "engine/renderers/null/NullRenderer.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using namespace test;

enum PointerOp { kPointerMove, kPointerDown, kPointerUp, kPointerDeactivate, kPointerExit, kPointerWheel };
// For presses and releases the code gives both button and clicks: 1 and -1 are single left and
// right, 2 and -2 the double ones, and 3 is the middle button. For the wheel it is the amount
// turned. Deactivation ignores the position and the code, and the wheel ignores the position.
struct InputStep {
    PointerOp op;
    int x, y, code;
};

// A at (10, 10) 100 x 100 holding C at (20, 20) 30 x 30; B at (200, 10) 100 x 100.
struct WidgetScene {
    // The log is declared before the widgets, which take its address here. It is cleared at the
    // end so that nothing written while the widgets were being added shows up in a test's
    // expectations.
    WidgetScene() : a(&log, "A", 10, 10, 100, 100), b(&log, "B", 200, 10, 100, 100), c(&log, "C", 20, 20, 30, 30) {
        env.wm().AddWidget(&a);
        env.wm().AddWidget(&b);
        a.AddWidget(&c);
        log.clear();
    }
    // The widgets are members of the scene, so they have to be detached before they are destroyed:
    // first the child from its parent, then what remains from the manager.
    ~WidgetScene() {
        a.RemoveWidget(&c);
        env.wm().RemoveAllWidgets(false, false);
    }
    void Run(const std::vector<InputStep>& steps) {
        for (const InputStep& s : steps) {
            switch (s.op) {
                case kPointerMove: env.wm().MouseMove(s.x, s.y); break;
                case kPointerDown: env.wm().MouseDown(s.x, s.y, s.code); break;
                case kPointerUp: env.wm().MouseUp(s.x, s.y, s.code); break;
                // Makes the two calls one after the other, the lost window focus first and then
                // the release of the captured widget.
                case kPointerDeactivate:
                    env.wm().LostFocus();
                    env.wm().ReleaseCaptureOnDeactivate();
                    break;
                case kPointerExit: env.wm().MouseExit(s.x, s.y); break;
                case kPointerWheel: env.wm().MouseWheel(static_cast<float>(s.code)); break;
            }
        }
    }

    ShellEnvironment env;
    Log log;
    LogWidget a, b, c;
};

// In the log, b is the button (0 left, 1 right, 2 middle) and c the number of clicks. A press
// captures the widget under it: in the first case A goes on getting drags over B, at 250 - 10 =
// 240, and B hears nothing until the release. When the right button is pressed over B during such
// a capture, A first gets the release of the left button, and only then does B get its press.
TEST(WidgetMouse, ScriptedSequences) {
    struct Case {
        const char* what;
        std::vector<InputStep> steps;
        // For the nested case, C lies at 20,20 inside A and so at 30,30 on the screen. The drag to
        // 45,45 is logged as 45 - 30 = 15, but the release as 45 - 20 = 25, from C's position
        // within its parent.
        Log expected;
    } cases[] = {
        {"press on A, drag out over B, release",
         {{kPointerMove, 100, 100, 0}, {kPointerDown, 100, 100, 1}, {kPointerMove, 150, 100, 0}, {kPointerMove, 250, 100, 0}, {kPointerUp, 250, 100, 1}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b0 c1", "A.drag 140,90", "A.leave", "A.drag 240,90",
          "A.up 240,90 b0 c1", "B.enter", "B.move 50,90"}},
        {"drag out and back in",
         {{kPointerMove, 100, 100, 0}, {kPointerDown, 100, 100, 1}, {kPointerMove, 150, 100, 0}, {kPointerMove, 101, 100, 0}, {kPointerUp, 101, 100, 1}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b0 c1", "A.drag 140,90", "A.leave", "A.drag 91,90", "A.enter",
          "A.up 91,90 b0 c1"}},
        {"right press while the left is held on A over B",
         {{kPointerMove, 100, 100, 0}, {kPointerDown, 100, 100, 1}, {kPointerMove, 250, 100, 0}, {kPointerDown, 250, 100, -1}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b0 c1", "A.drag 240,90", "A.leave", "B.rightpressed",
          "A.rightpressed", "B.enter", "B.move 50,90", "A.up 240,90 b0 c1", "B.down 50,90 b1 c1"}},
        {"deactivation while the left button is held",
         {{kPointerMove, 100, 100, 0}, {kPointerDown, 100, 100, 1}, {kPointerDeactivate, 0, 0, 0}, {kPointerUp, 100, 100, 1}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b0 c1", "A.up 90,90 b0 c1"}},
        {"deactivation while the middle button is held",
         {{kPointerDown, 100, 100, 3}, {kPointerDeactivate, 0, 0, 0}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b2 c1", "A.up 90,90 b2 c1"}},
        {"double clicks and the middle button reach OnMouseDown translated",
         {{kPointerDown, 100, 100, 2}, {kPointerUp, 100, 100, 2}, {kPointerDown, 100, 100, -2}, {kPointerUp, 100, 100, -2}},
         {"A.enter", "A.move 90,90", "A.down 90,90 b0 c2", "A.up 90,90 b0 c2", "A.down 90,90 b1 c2",
          "A.up 90,90 b1 c2"}},
        {"a press on nothing captures nothing and drags nothing",
         {{kPointerDown, 150, 100, 1}, {kPointerMove, 100, 100, 0}, {kPointerUp, 100, 100, 1}},
         {"A.enter", "A.move 90,90"}},
        // Drags are relative to the absolute position, releases to the own position.
        {"a nested widget",
         {{kPointerMove, 35, 35, 0}, {kPointerDown, 35, 35, 1}, {kPointerMove, 45, 45, 0}, {kPointerUp, 45, 45, 1}},
         {"C.enter", "C.move 5,5", "C.down 5,5 b0 c1", "C.drag 15,15", "C.up 25,25 b0 c1"}},
        {"leaving the window", {{kPointerMove, 250, 100, 0}, {kPointerExit, 0, 0, 0}, {kPointerMove, 250, 100, 0}},
         {"B.enter", "B.move 50,90", "B.leave", "B.enter", "B.move 50,90"}},
    };
    for (const Case& c : cases) {
        // A new scene for each case, since a sequence may end with a button held or a widget
        // captured.
        WidgetScene s;
        s.Run(c.steps);
        EXPECT_EQ(s.log, c.expected) << c.what;
    }
}

// Two buttons are held on the same widget, so the capture has to outlast the first release and end
// with the second. The bit mask shows both at once, while the last button pressed is 2, the middle
// one.
TEST(WidgetMouse, StateAfterPressAndRelease) {
    WidgetScene s;
    s.Run({{kPointerDown, 100, 100, 1}, {kPointerDown, 100, 100, 3}});
    EXPECT_EQ(s.env.wm().GetCapturedWidget(), &s.a);
    EXPECT_TRUE(s.a.IsDown());
    EXPECT_EQ(s.env.wm().GetHeldButtons(), WidgetManager::kLeftBit | WidgetManager::kMiddleBit);
    EXPECT_EQ(s.env.wm().GetLastDownButton(), 2);
    // Releasing one of two held buttons keeps the capture.
    s.Run({{kPointerUp, 100, 100, 1}});
    EXPECT_EQ(s.env.wm().GetCapturedWidget(), &s.a);
    s.Run({{kPointerUp, 100, 100, 3}});
    EXPECT_EQ(s.env.wm().GetCapturedWidget(), nullptr);
    EXPECT_FALSE(s.a.IsDown());

    // The right button has its own query. It is read while the button is held, so the check after
    // the lost window focus shows a real change.
    s.Run({{kPointerDown, 100, 100, -1}});
    EXPECT_TRUE(s.env.wm().IsRightButtonDown());
    s.env.wm().LostFocus();  // the down mask is cleared with the window focus
    EXPECT_FALSE(s.env.wm().IsRightButtonDown());
}

// The point 35,35 lies in both A and C, while 15,15 lies in A only, so the two tell a skipped
// child from a skipped parent. Edges are half open: A starts at 10 and is 100 wide, so x = 110 is
// already outside. Insets of 10 at the left and top move A's start to 20, which puts 15,15
// outside.
TEST(WidgetMouse, HitTestSkipsWhatCannotBeHit) {
    struct Case {
        const char* what;
        std::function<void(WidgetScene&)> setup;
        int x, y;
        const char* expected;  // the widget found, or "-"
    } cases[] = {
        {"nested first", [](WidgetScene&) {}, 35, 35, "C"},
        {"parent around the child", [](WidgetScene&) {}, 15, 15, "A"},
        {"hidden child", [](WidgetScene& s) { s.c.SetVisible(false); }, 35, 35, "A"},
        {"hidden but hit-testable", [](WidgetScene& s) {
             s.c.SetVisible(false);
             s.c.SetHitTestableWhileHidden(true);
         }, 35, 35, "C"},
        {"disabled child: the widget behind", [](WidgetScene& s) { s.c.SetDisabled(true); }, 35, 35, "A"},
        {"disabled parent hides its children too", [](WidgetScene& s) { s.a.SetDisabled(true); }, 35, 35, "-"},
        {"not mouse-visible: only its children", [](WidgetScene& s) { s.a.SetMouseVisible(false); }, 15, 15, "-"},
        {"not mouse-visible, child still found", [](WidgetScene& s) { s.a.SetMouseVisible(false); }, 35, 35, "C"},
        {"exclusive parent without flagged children", [](WidgetScene& s) { s.a.SetExclusiveMouse(true); }, 35, 35, "A"},
        {"exclusive parent with a flagged child", [](WidgetScene& s) {
             // Both flags are needed for this result: the exclusive parent takes the hit itself,
             // as the case above shows, unless the child is marked as well.
             s.a.SetExclusiveMouse(true);
             s.c.SetMouseUnderExclusiveParent(true);
         }, 35, 35, "C"},
        {"mouse bit removed from the subtree", [](WidgetScene& s) {
             // Clears the mouse bit for A and everything below it, so C is not found either. This
             // differs from SetMouseVisible(false), which leaves the children reachable.
             s.a.SetFlagMasks(0, WidgetContainer::kFlagAllowMouse);
         }, 35, 35, "-"},
        {"insets shrink the rectangle", [](WidgetScene& s) { s.a.SetInsets(10, 10, 0, 0); }, 15, 15, "-"},
        {"right and bottom edges are outside", [](WidgetScene&) {}, 110, 50, "-"},
        {"zoomed widgets are tested where they are drawn", [](WidgetScene& s) {
             s.b.SetUseZoom(true);
             // Moves the tested point by 100, so 150 becomes 250, which is inside B's range of 200
             // to 300. Without the zoom flag the point 150,50 would lie between A and B.
             s.env.zoom->offsetX = 100;
         }, 150, 50, "B"},
    };
    for (const Case& c : cases) {
        WidgetScene s;
        c.setup(s);
        int lx = -1, ly = -1;
        Widget* w = s.env.wm().GetWidgetAt(c.x, c.y, lx, ly);
        // Turns the pointer into a letter so that a failure prints a readable name; the question
        // mark stands for a widget outside the scene.
        const char* found = w == &s.a ? "A" : w == &s.b ? "B" : w == &s.c ? "C" : w == nullptr ? "-" : "?";
        EXPECT_STREQ(found, c.expected) << c.what;
    }
    // The local point of a nested widget.
    WidgetScene s;
    // Local points count from the widget's position on the screen. C is at 10 + 20 = 30 in both
    // directions, so 35,40 becomes 5,10.
    int lx, ly;
    EXPECT_EQ(s.env.wm().GetWidgetAt(35, 40, lx, ly), &s.c);
    EXPECT_EQ(lx, 5);
    EXPECT_EQ(ly, 10);
}

TEST(WidgetMouse, PointVisibilityDecidesAfterTheRectangle) {
    // Both widgets cover the same rectangle, so the rectangle alone cannot tell them apart. The
    // front one, added last, is asked first; where it declares a point invisible, the search goes
    // on to the widget behind instead of ending.
    struct Holed : LogWidget {
        using LogWidget::LogWidget;
        bool IsPointVisible(int x, int) override { return x >= 50; }
    };
    ShellEnvironment env;
    LogWidget back(nullptr, "back", 0, 0, 200, 200);
    Holed front(nullptr, "front", 0, 0, 200, 200);
    env.wm().AddWidget(&back);
    env.wm().AddWidget(&front);
    EXPECT_EQ(env.wm().GetWidgetAt(10, 10), &back);
    EXPECT_EQ(env.wm().GetWidgetAt(60, 10), &front);
    env.wm().RemoveAllWidgets(false, false);
}

// The mouse moves once, at the start. All later enter and leave events come from changes to the
// widgets, which shows that the manager looks again at what is under the mouse after adding,
// hiding, disabling and enabling.
TEST(WidgetMouse, VisibilityAndEnablingUnderARestingMouse) {
    WidgetScene s;
    // Covers 0 to 120 in both directions and so the resting point 100,100. Its origin is 0,0,
    // which is why its move is logged as 100,100 and A's as 90,90.
    LogWidget cover(&s.log, "D", 0, 0, 120, 120);
    s.Run({{kPointerMove, 100, 100, 0}});
    s.log.clear();
    // A widget appearing under the mouse takes it over.
    s.env.wm().AddWidget(&cover);
    cover.SetVisible(false);
    EXPECT_EQ(s.log, (Log{"A.leave", "D.enter", "D.move 100,100", "D.leave", "A.enter", "A.move 90,90"}));
    s.log.clear();
    s.a.SetDisabled(true);
    EXPECT_EQ(s.log, Log{"A.leave"});
    s.log.clear();
    s.a.SetDisabled(false);
    EXPECT_EQ(s.log, (Log{"A.enter", "A.move 90,90"}));
    // Declared after the scene, the cover is destroyed first and has to leave the manager before
    // that.
    s.env.wm().RemoveWidget(&cover);
}

TEST(WidgetMouse, FingerCursorPopupAndWheel) {
    WidgetScene s;
    s.b.SetWantsFinger(true);
    s.Run({{kPointerMove, 250, 100, 0}});
    EXPECT_EQ(s.env.cursors->GetCursor(), ICursorManager::kHandCursor);
    s.Run({{kPointerMove, 100, 100, 0}});
    EXPECT_EQ(s.env.cursors->GetCursor(), ICursorManager::kArrowCursor);

    // A press outside the popup removes it; one inside keeps it.
    s.env.wm().SetPopupWidget(&s.b);
    s.Run({{kPointerDown, 250, 100, 1}, {kPointerUp, 250, 100, 1}});
    EXPECT_EQ(s.env.wm().GetPopupWidget(), &s.b);
    s.Run({{kPointerDown, 100, 100, 1}, {kPointerUp, 100, 100, 1}});
    EXPECT_EQ(s.env.wm().GetPopupWidget(), nullptr);
    EXPECT_FALSE(s.env.wm().HasWidget(&s.b));

    // The wheel goes to the focus widget.
    s.log.clear();
    // The wheel has no position of its own, so the focus decides who gets it. The focus call
    // writes the first of the two expected lines.
    s.env.wm().SetFocus(&s.a);
    s.Run({{kPointerWheel, 0, 0, 2}});
    EXPECT_EQ(s.log, (Log{"A.focus", "A.wheel 2"}));
}

TEST(WidgetMouse, ClickCallbackOnALeftPress) {
    WidgetScene s;
    std::vector<Widget*> clicked;
    s.a.SetClickCallback([&](Widget* w) { clicked.push_back(w); });
    // The right and middle buttons get a full press and release each, and neither may call back.
    // The left button below calls back on the press, before any release.
    s.Run({{kPointerDown, 100, 100, -1}, {kPointerUp, 100, 100, -1}, {kPointerDown, 100, 100, 3}, {kPointerUp, 100, 100, 3}});
    EXPECT_TRUE(clicked.empty());
    s.Run({{kPointerDown, 100, 100, 1}});
    EXPECT_EQ(clicked, std::vector<Widget*>{&s.a});
}

// Follows the focus through clicks, Tab and Shift+Tab. The Tab key first goes to the focus widget
// as an ordinary key, which is why "A.keydown 9" stands before "A.lostfocus" in the log, and then
// moves the focus along the links. A widget without a link still gets the key but keeps the focus.
TEST(WidgetFocus, PressesTabsAndTheWindowFocus) {
    WidgetScene s;
    s.a.SetWantsFocus(true);
    s.Run({{kPointerDown, 250, 100, 1}, {kPointerUp, 250, 100, 1}});  // B does not want the focus
    EXPECT_EQ(s.env.wm().GetFocusWidget(), nullptr);
    s.Run({{kPointerDown, 100, 100, 1}, {kPointerUp, 100, 100, 1}});
    EXPECT_EQ(s.env.wm().GetFocusWidget(), &s.a);
    EXPECT_TRUE(s.a.HasFocus());

    s.a.SetTabNext(&s.b);
    // The backward link is set separately: the test sets both directions by hand, and Shift+Tab
    // uses this one.
    s.b.SetTabPrevious(&s.a);
    s.log.clear();
    s.env.wm().KeyDown(9);
    EXPECT_EQ(s.env.wm().GetFocusWidget(), &s.b);
    // Shift is set on the input object and not sent through the manager, so it leaves no key line
    // in the log.
    s.env.input->KeyDown(16);  // Shift
    s.env.wm().KeyDown(9);
    s.env.input->KeyUp(16);
    EXPECT_EQ(s.env.wm().GetFocusWidget(), &s.a);
    s.env.wm().KeyDown(9);  // no Tab-next on B... A's next is B
    s.env.wm().KeyDown(9);  // B has no Tab-next: the focus stays
    EXPECT_EQ(s.env.wm().GetFocusWidget(), &s.b);
    EXPECT_EQ(s.log, (Log{"A.keydown 9", "A.lostfocus", "B.focus", "B.keydown 9", "B.lostfocus", "A.focus",
                          "A.keydown 9", "A.lostfocus", "B.focus", "B.keydown 9"}));

    // The window's focus: lost and regained by the focus widget; while the window
    // is inactive a new focus widget gets no GotFocus.
    s.log.clear();
    s.env.wm().LostFocus();
    s.env.wm().LostFocus();
    s.env.wm().SetFocus(&s.a);
    s.env.wm().GotFocus();
    EXPECT_EQ(s.log, (Log{"B.lostfocus", "B.lostfocus", "A.focus"}));

    // A widget outside the manager cannot take the focus.
    LogWidget loose(&s.log, "L");
    // The earlier focus widget does not keep the focus: after the refusal nobody has it.
    s.env.wm().SetFocus(&loose);
    EXPECT_EQ(s.env.wm().GetFocusWidget(), nullptr);
}

// Without Control, Tab reaches the focus widget like any other key. With Control held, the release
// of Tab is dropped and its character goes to the widget set for it, or nowhere. Other keys are
// not affected, as the release of 65 on A shows.
TEST(WidgetFocus, KeysAndControlTab) {
    WidgetScene s;
    s.env.wm().SetFocus(&s.a);
    s.log.clear();
    s.env.wm().KeyUp(9);
    s.env.wm().KeyChar(L'x');
    s.env.wm().KeyChar(L'\t');
    s.env.input->KeyDown(17);  // Control
    s.env.wm().KeyUp(9);       // swallowed
    s.env.wm().KeyChar(L'\t');  // no Control+Tab widget: swallowed
    s.env.wm().SetCtrlTabWidget(&s.b);
    s.env.wm().KeyChar(L'\t');
    s.env.wm().KeyUp(65);
    s.env.input->KeyUp(17);
    EXPECT_EQ(s.log, (Log{"A.keyup 9", "A.char 120", "A.char 9", "B.char 9", "A.keyup 65"}));
    // The Control+Tab widget is forgotten when it leaves the manager.
    s.env.wm().RemoveWidget(&s.b);
    s.env.input->KeyDown(17);
    s.log.clear();
    s.env.wm().KeyChar(L'\t');
    s.env.input->KeyUp(17);
    EXPECT_TRUE(s.log.empty());
}

class StripImage : public NullImage {
public:
    // Has a size but no pixels, which is enough here: the width decides the cells, and the
    // renderer only writes its calls down.
    StripImage(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
};

TEST(WidgetParts, ColoursDigitsAndNumberStrips) {
    ShellEnvironment env;
    LogWidget w(nullptr, "W");
    w.SetColor(0, Color(1, 2, 3));
    // Setting index 3 enlarges the list to four and fills the gap with opaque black. Reading past
    // the end gives the same black or the default passed in, and does not enlarge the list.
    w.SetColor(3, Color(9, 9, 9, 9));
    ASSERT_EQ(w.GetColorCount(), 4u);
    EXPECT_EQ(w.GetColor(1), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(3), Color(9, 9, 9, 9));
    EXPECT_EQ(w.GetColor(7), Color(0, 0, 0, 255));
    EXPECT_EQ(w.GetColor(7, Color(5, 5, 5)), Color(5, 5, 5));
    const int rgb[2][3] = {{10, 20, 30}, {40, 50, 60}};
    // Replaces the whole list, so it shrinks from four entries to two; the triples have no alpha
    // and get 255.
    w.SetColors(rgb, 2);
    EXPECT_EQ(w.GetColorCount(), 2u);
    EXPECT_EQ(w.GetColor(1), Color(40, 50, 60, 255));

    // Covers the step from one digit to two, zero, which still takes one digit, and the largest
    // 32-bit integer with ten. A minus sign is not counted, so -5 gives 1.
    const std::pair<int, int> digits[] = {{9, 1}, {10, 2}, {99999, 5}, {0, 1}, {-5, 1}, {2147483647, 10}};
    for (const auto& d : digits) EXPECT_EQ(w.GetNumDigits(d.first), d.second) << d.first;

    // 1205 draws four cells of a strip 100 wide: each draw is the whole strip,
    // shifted so the clip shows one digit.
    StripImage strip(100, 12);
    Graphics g;
    env.renderer->Clear();
    // One digit is 100 / 10 = 10 pixels wide, and the spacing of 2 puts the cells at 50, 62, 74
    // and 86. The strip is drawn to the left of its cell by 10 pixels times the digit: 50 - 10 =
    // 40 for 1, 62 - 20 = 42 for 2, 74 for 0 and 86 - 50 = 36 for 5.
    w.WriteNumberFromStrip(&g, 1205, 50, 5, &strip, 2);
    EXPECT_EQ(env.renderer->log,
              (Log{"SetClipRect 50 5 10 12", "DrawImage 40 5 flags=0x24 color=ff000000", "SetClipRect 62 5 10 12",
                   "DrawImage 42 5 flags=0x24 color=ff000000", "SetClipRect 74 5 10 12",
                   "DrawImage 74 5 flags=0x24 color=ff000000", "SetClipRect 86 5 10 12",
                   "DrawImage 36 5 flags=0x24 color=ff000000", "SetClipRect 0 0 1024 768"}));
    // Drawn on copies; the caller's clip is sent again for what it draws next.
    EXPECT_EQ(g.GetClipRect(), TRect<float>(0, 0, 1024, 768));
}

TEST(WidgetParts, DrawResetsTheDrawingState) {
    ShellEnvironment env;
    struct NoFont : Font {
        bool Load(const std::string&, const std::string&) override { return true; }
    } font;
    env.resources->defaultFont = &font;
    LogWidget w(nullptr, "W");
    Graphics g;
    // The values set from here on differ from those expected afterwards, so a state that Draw left
    // alone would fail its check.
    g.SetColor(1, 2, 3, 4);
    g.SetDrawMode(1);
    g.SetFiltering(false);
    g.SetWrapMode(0);
    g.SetPixelSnapping(true);
    g.SetBlending(false);
    // The qualified name calls the base class's Draw directly, whatever the logging widget may
    // override.
    w.Widget::Draw(&g);
    EXPECT_EQ(g.GetColor(), Color(255, 255, 255, 255));
    int s, d;
    g.GetBlendFactors(s, d);
    EXPECT_EQ(d, 5);
    EXPECT_TRUE(g.GetFiltering());
    EXPECT_TRUE(g.GetBlending());
    EXPECT_TRUE(g.GetStateFlag());
    EXPECT_FALSE(g.GetPixelSnapping());
    EXPECT_EQ(g.GetWrapMode(), 1);
    EXPECT_EQ(g.GetFont(), &font);
    // The exact list shows that the default font was looked up by this name, and only once.
    EXPECT_EQ(env.resources->fontLookups, std::vector<std::string>{"FONT_DEFAULT"});
}

// The position is kept as a float and cut to whole numbers for the rectangle: 11.7 becomes 11. The
// hit test uses the float, so x = 11 is outside although the rectangle starts there. Downwards the
// widget runs from 20 to below 20 + 40 = 60, so 59 hits and 60 does not.
TEST(WidgetParts, ResizeMoveAndRectangles) {
    ShellEnvironment env;
    LogWidget w(nullptr, "W");
    w.Resize(TRect<int>(10, 20, 30, 40));
    EXPECT_EQ(w.GetRect(), TRect<int>(10, 20, 30, 40));
    w.Move(11.7f, 20);
    EXPECT_EQ(w.GetX(), 11.7f);
    EXPECT_EQ(w.GetRect().x, 11);
    EXPECT_TRUE(w.HitTest(11, 20) == false);  // 11 < 11.7
    EXPECT_TRUE(w.HitTest(12, 59));
    EXPECT_FALSE(w.HitTest(12, 60));
    // Left, top, right and bottom. The position moves to 11 + 1 and 20 + 2, and the size shrinks
    // by both sides: 30 - 1 - 3 = 26 and 40 - 2 - 4 = 34.
    w.SetInsets(1, 2, 3, 4);
    EXPECT_EQ(w.GetInsetRect(), TRect<int>(12, 22, 26, 34));
    EXPECT_EQ(w.GetViewSettings(), env.zoom->GetLogicalRect());

    LogWidget parent(nullptr, "P", 100, 200, 10, 10);
    parent.AddWidget(&w);
    // Adds the parent's position to the widget's whole-number one: 100 + 11 and 200 + 20. The
    // parent is only 10 x 10, so the sum does not depend on the child lying inside it.
    EXPECT_EQ(w.GetAbsPos(), (TPoint<int>(111, 220)));
    // The parent was declared last and is destroyed first, so the child, a local of this test, has
    // to be taken out before that.
    parent.RemoveWidget(&w);
}

}  // namespace
}  // namespace Kelm
