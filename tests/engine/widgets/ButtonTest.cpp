// Buttons: click scripts through the widget manager, the hit mask and the turned
// outline, the looks they draw, and the extended button's callbacks, hover
// cursor and hint.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/graphics/Graphics.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Rotation.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/ButtonHitMask.h"
#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/HintPopup.h"
#include "tests/engine/widgets/ControlFakes.h"

namespace Kelm {
namespace {

using namespace test;

// Turns each button event into one line of text, so that a test can compare a whole sequence,
// order included, with a list. A null log drops the lines, for tests that need a listener but look
// at something else.
class LogListener : public ButtonListener {
public:
    explicit LogListener(Log* log) : mLog(log) {}
    void ButtonPress(int id, int button, int clicks) override { Put(Fmt("press %d b%d c%d", id, button, clicks)); }
    // Overriding just the form with three arguments would hide this overload in the class. It goes
    // to the base version and writes no line of its own, so a press that arrives through the
    // longer form is logged once.
    void ButtonPress(int id, int clicks) override { ButtonListener::ButtonPress(id, clicks); }
    void ButtonDepress(int id, int button) override { Put(Fmt("depress %d b%d", id, button)); }
    void ButtonDownTick(int id) override { Put(Fmt("tick %d", id)); }
    void ButtonMouseEnter(int id) override { Put(Fmt("enter %d", id)); }
    void ButtonMouseLeave(int id) override { Put(Fmt("leave %d", id)); }
    void ButtonMouseDrag(int id, int x, int y) override { Put(Fmt("drag %d %d,%d", id, x, y)); }

private:
    void Put(const std::string& line) {
        if (mLog != nullptr) mLog->push_back(line);
    }
    Log* mLog;
};

KelmMatrix3 Rotation(float degrees) { return TurnMatrix(degrees); }

// One button (id 1) at (100, 100), 80 x 40, in the widget manager.
struct ButtonScene {
    // Takes ownership of b; without one it makes a ButtonEx with id 1, which the tests of the
    // extended button rely on when they cast. A button passed in keeps the listener it was made
    // with, so its events do not reach the log.
    explicit ButtonScene(ButtonWidget* b = nullptr) : listener(&log), button(b ? b : new ButtonEx(1, &listener)) {
        button->ResizeButton(100, 100, 80, 40);
        env.wm().AddWidget(button.get());
    }
    // This body runs before any member is destroyed, so the manager lets go of the button while it
    // still exists. The unique_ptr then deletes it.
    ~ButtonScene() { env.wm().RemoveAllWidgets(false, false); }

    // Members are built in this order and destroyed in reverse. The listener needs the log's
    // address and the button the listener's, so the button must stay last: it goes first, while
    // all it points to is still there.
    ControlEnvironment env;
    Log log;
    LogListener listener;
    std::unique_ptr<ButtonWidget> button;
};

enum Op { kMove, kDown, kUp, kDeactivate };
// One mouse or window event. The code goes to MouseDown and MouseUp: 1 is the left button and is
// logged as b0, -1 the right one, logged as b1. Moves ignore it, and kDeactivate ignores the
// position too.
struct Step {
    Op op;
    int x, y, code;
};

// Plays the steps through the manager rather than calling the button, so hit testing, hover and
// mouse capture take part as well.
void RunSteps(WidgetManager& wm, const std::vector<Step>& steps) {
    for (const Step& s : steps) {
        switch (s.op) {
            case kMove: wm.MouseMove(s.x, s.y); break;
            case kDown: wm.MouseDown(s.x, s.y, s.code); break;
            case kUp: wm.MouseUp(s.x, s.y, s.code); break;
            case kDeactivate:
                // Losing the window takes both calls: the focus goes first, then the capture held
                // by the pressed button. Nothing is logged for either, so a button that is still
                // held gets no depress line.
                wm.LostFocus();
                wm.ReleaseCaptureOnDeactivate();
                break;
        }
    }
}

// Drag lines hold positions relative to the button's corner at (100, 100): a move to (300, 110) is
// logged as 200,10. A press without an earlier move still logs the enter line first. While the
// button is held, a move off it logs the drag before the leave, and coming back logs an enter,
// after which the release counts again.
TEST(ButtonClicks, ScriptedSequences) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Log expected;
    } cases[] = {
        {"press and release on the button",
         {{kMove, 110, 110, 0}, {kDown, 110, 110, 1}, {kUp, 110, 110, 1}},
         {"enter 1", "press 1 b0 c1", "depress 1 b0"}},
        {"press, drag off, release: no click",
         {{kMove, 110, 110, 0}, {kDown, 110, 110, 1}, {kMove, 300, 110, 0}, {kUp, 300, 110, 1}},
         {"enter 1", "press 1 b0 c1", "drag 1 200,10", "leave 1"}},
        {"press, drag off and back on, release: click",
         {{kMove, 110, 110, 0},
          {kDown, 110, 110, 1},
          {kMove, 300, 110, 0},
          {kMove, 120, 120, 0},
          {kUp, 120, 120, 1}},
         {"enter 1", "press 1 b0 c1", "drag 1 200,10", "leave 1", "enter 1", "depress 1 b0"}},
        {"right button", {{kDown, 110, 110, -1}, {kUp, 110, 110, -1}}, {"enter 1", "press 1 b1 c1", "depress 1 b1"}},
        {"the window loses the focus while the button is held: no click",
         {{kDown, 110, 110, 1}, {kDeactivate, 0, 0, 0}},
         {"enter 1", "press 1 b0 c1"}},
        {"a press outside and a release on the button: no click",
         {{kDown, 20, 20, 1}, {kMove, 110, 110, 0}, {kUp, 110, 110, 1}},
         {"enter 1"}},
    };
    // A new scene for each case, since hover, capture and the log would otherwise carry over into
    // the next one.
    for (const Case& c : cases) {
        ButtonScene scene;
        RunSteps(scene.env.wm(), c.steps);
        EXPECT_EQ(scene.log, c.expected) << c.what;
    }
}

TEST(ButtonClicks, DownTickOnlyWhileHeldOverTheButton) {
    ButtonScene scene;
    WidgetManager& wm = scene.env.wm();
    wm.MouseDown(110, 110, 1);
    // Drops the enter and press lines, which the scripted cases cover already.
    scene.log.clear();
    wm.UpdateFrame();
    // The mouse button stays down but the pointer is off the widget, so the second update must add
    // no tick line after the leave.
    wm.MouseMove(300, 110);
    wm.UpdateFrame();
    EXPECT_EQ(scene.log, (Log{"tick 1", "drag 1 200,10", "leave 1"}));
}

// The listener overrides just the press form that takes an id, so the id arrives there if the
// longer forms hand the press down step by step. It is declared before the scene and so outlives
// the button that points to it.
TEST(ButtonClicks, ListenerPressDefaultsPassOnToTheShorterForms) {
    struct IdOnly : ButtonListener {
        void ButtonPressId(int id) override { pressed.push_back(id); }
        void ButtonDepress(int, int) override {}
        std::vector<int> pressed;
    } listener;
    ButtonScene scene(new ButtonWidget(7, &listener));
    scene.env.wm().MouseDown(110, 110, 2);
    EXPECT_EQ(listener.pressed, std::vector<int>{7});
}

// ---- Hit tests ----

TEST(ButtonHitTest, AlphaMaskAndHitRectangle) {
    // An 8 x 2 image: column alphas 150, 151, 0, 255, 255, 255, 255, 255.
    const uint32_t alphas[8] = {150, 151, 0, 255, 255, 255, 255, 255};
    // The setup runs after the common mask image is in place and can replace it; nullptr keeps
    // that mask. The button's corner is at (100, 100) and its size equals the image's, so x - 100
    // is the image column: 101 reads alpha 151.
    struct Case {
        const char* what;
        std::function<void(ButtonWidget&, ControlEnvironment&)> setup;
        int x, y;
        bool hit;
    } cases[] = {
        {"alpha 150 is not a hit", nullptr, 100, 100, false},
        {"alpha 151 is a hit", nullptr, 101, 100, true},
        {"alpha 0 is not a hit", nullptr, 102, 101, false},
        {"alpha 255 is a hit", nullptr, 107, 101, true},
        {"outside the image", nullptr, 99, 100, false},
        {"mask turned off: the whole rectangle", [](ButtonWidget& b, ControlEnvironment&) { b.SetUseHitMask(false); },
         102, 101, true},
        {"a mask image without pixels: the whole rectangle",
         [](ButtonWidget& b, ControlEnvironment& env) {
             // The image can still be found by its id but its pixels are gone, so no mask can be
             // built from it. The point (102, 101), a miss with the common mask, must then hit.
             env.AddImage("EMPTY", 8, 2)->Unload();
             b.SetHitMaskImage("EMPTY");
         },
         102, 101, true},
        {"turned on without a mask image: the normal image's mask",
         [](ButtonWidget& b, ControlEnvironment& env) {
             // Transparent white all over except for the pixel at (5, 0), which is (105, 100) on
             // the screen. A hit there shows that the mask came from this image: the flag is
             // turned off, the normal image set, and the flag turned on again with no mask image
             // named.
             env.AddImage("NORMAL", 8, 2, 0x00FFFFFFu)->At(5, 0) = 0xFFFFFFFFu;
             b.SetHitMaskImage("");
             b.SetUseHitMask(false);
             b.SetNormalImage("NORMAL");
             b.SetUseHitMask(true);
         },
         105, 100, true},
        {"the normal image's mask, a transparent pixel",
         [](ButtonWidget& b, ControlEnvironment& env) {
             // The same steps without the opaque pixel. (104, 100) is opaque in the common mask,
             // so a miss shows that the old mask is no longer in use.
             env.AddImage("NORMAL", 8, 2, 0x00FFFFFFu);
             b.SetHitMaskImage("");
             b.SetUseHitMask(false);
             b.SetNormalImage("NORMAL");
             b.SetUseHitMask(true);
         },
         104, 100, false},
    };
    for (const Case& c : cases) {
        ControlEnvironment env;
        PixelImage* mask = env.AddImage("MASK", 8, 2);
        // Alpha sits in the top byte and the colour is white throughout, so alpha alone decides:
        // column 0 becomes 0x96FFFFFF, just too weak for a hit, and column 1 becomes 0x97FFFFFF,
        // just enough. Both rows are the same.
        for (int x = 0; x < 8; ++x) mask->At(x, 0) = mask->At(x, 1) = (alphas[x] << 24) | 0x00FFFFFFu;
        LogListener listener(nullptr);
        ButtonWidget button(1, &listener);
        button.ResizeButton(100, 100, 8, 2);
        button.SetHitMaskImage("MASK");
        button.SetUseHitMask(true);
        if (c.setup) c.setup(button, env);
        env.wm().AddWidget(&button);
        EXPECT_EQ(env.wm().GetWidgetAt(c.x, c.y) == &button, c.hit) << c.what;
        // The button lives on the stack and is destroyed before the environment, so the manager
        // must give up its pointer first.
        env.wm().RemoveWidget(&button);
    }
}

TEST(ButtonHitTest, MaskCellsScaleWithTheImageSize) {
    AlphaHitMask mask;
    const uint8_t bytes[4] = {0, 200, 200, 0};  // 2 x 2
    // The image measures 20 x 20 but has 2 x 2 mask cells, so each cell covers 10 x 10. The point
    // (15, 5) falls in column 1, row 0, and (5, 15) in column 0, row 1, both with 200; (5, 5)
    // falls in a cell with 0. The threshold of -1 selects the default one.
    mask.Build(bytes, 20.0f, 20.0f, 2, 2, 1, -1);
    EXPECT_EQ(mask.GetThreshold(), AlphaHitMask::kDefaultThreshold);
    EXPECT_FALSE(mask.HitTest(5, 5));
    EXPECT_TRUE(mask.HitTest(15, 5));
    EXPECT_TRUE(mask.HitTest(5, 15));
    EXPECT_FALSE(mask.HitTest(25, 5));
    // This value does not fit in an int, and converting it to a cell index would be undefined
    // behaviour, so it has to be found outside the image while it is still a float.
    EXPECT_FALSE(mask.HitTest(-1e30f, 5));
    // Without the mask each point inside the image is a hit, but the image's bounds still count:
    // 25 lies beyond the width of 20.
    mask.SetEnabled(false);
    EXPECT_TRUE(mask.HitTest(5, 5));
    EXPECT_FALSE(mask.HitTest(25, 5));
}

// The points tell the two shapes apart: (105, 110) and (195, 105) lie in the plain rectangle but
// not in the turned one, (150, 65) and (150, 155) the other way round. (139, 110) is just left of
// the turned edge at 140.
TEST(ButtonHitTest, TurnedButtonIsHitInItsTurnedOutline) {
    // 100 x 20 at (100, 100), centre (150, 110); turned by 90 degrees it covers
    // x 140..160 and y 60..160.
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {150, 110, true}, {150, 65, true},   {150, 155, true},  {105, 110, false},
        {195, 105, false}, {150, 165, false}, {139, 110, false}, {158, 110, true},
    };
    ControlEnvironment env;
    LogListener listener(nullptr);
    ButtonWidget button(1, &listener);
    button.ResizeButton(100, 100, 100, 20);
    button.SetShapeTransform(Rotation(90.0f));
    env.wm().AddWidget(&button);
    for (const Case& c : cases)
        EXPECT_EQ(env.wm().GetWidgetAt(c.x, c.y) == &button, c.hit) << c.x << "," << c.y;
    // Without the shape the plain rectangle counts again.
    button.ClearShapeTransform();
    // The same two points as in the table, now with the opposite results.
    EXPECT_EQ(env.wm().GetWidgetAt(105, 110), &button);
    EXPECT_EQ(env.wm().GetWidgetAt(150, 65), nullptr);
    env.wm().RemoveWidget(&button);
}

// Resize alone gives the widget its place but leaves an area for hits of one pixel, here (10, 10).
// A button that should take the mouse over its whole size needs ResizeButton.
TEST(ButtonHitTest, SizedWithoutResizeButtonIsHitOnlyAtItsCorner) {
    ControlEnvironment env;
    LogListener listener(nullptr);
    ButtonWidget button(1, &listener);
    button.Resize(10.0f, 10.0f, 50, 50);
    env.wm().AddWidget(&button);
    EXPECT_EQ(env.wm().GetWidgetAt(10, 10), &button);
    EXPECT_EQ(env.wm().GetWidgetAt(11, 10), nullptr);
    env.wm().RemoveWidget(&button);
}

// ---- Looks ----

// Also records which image each transformed draw used.
class ImageLogRenderer : public RecordingRenderer {
public:
    // The base class records the call and its parameters but not which image was passed. The list
    // is filled in drawing order, so its first entry belongs to the first transformed draw since
    // it was last cleared.
    void DrawImageTransformed(Image* image, const Matrix3x3* m, const DrawParams* p) override {
        RecordingRenderer::DrawImageTransformed(image, m, p);
        images.push_back(image);
    }
    std::vector<Image*> images;
};

// A button scene whose drawing can be read back. The recording renderer takes the place of the
// environment's own, and the two label colours differ so that a test can tell which one was used:
// index 0 at rest, index 1 when pressed.
struct LookScene : ButtonScene {
    LookScene() : renderer(new ImageLogRenderer) {
        env.scoped.system.mRenderer = renderer;
        button->SetFont(&font);
        button->SetLabel(L"Go");
        const int colors[2][3] = {{1, 2, 3}, {4, 5, 6}};
        for (int i = 0; i < 2; ++i) button->SetColor(i, Color(colors[i][0], colors[i][1], colors[i][2]));
    }
    // Draws the button once and keeps the records of that draw alone. The image list needs its own
    // clear, as the renderer's Clear belongs to the base class and does not know it. The button is
    // drawn directly, not through the manager, so fills come out relative to its own corner.
    void Draw() {
        renderer->Clear();
        renderer->images.clear();
        font.calls.clear();
        Graphics g;
        button->Draw(&g);
    }
    std::vector<std::string> Fills() const { return renderer->Calls("FillRectTransformed"); }

    boost::shared_ptr<ImageLogRenderer> renderer;
    FakeFont font;
};

TEST(ButtonLooks, ImagelessBevelSwapsAndTheLabelMovesWhenPressed) {
    // Label: x = (80 - 20) / 2 = 30, y = (40 + 12 - 2 - 1) / 2 = 24.5.
    LookScene scene;
    scene.Draw();
    // Positions are the centres of the rectangles: 79x1 at 39.5,0.5 covers x 0 to 79 and y 0 to 1,
    // the top edge. The order is the face, white top and left, black bottom and right, then a grey
    // line just inside the black ones.
    EXPECT_EQ(scene.Fills(), (std::vector<std::string>{
                                 "FillRectTransformed at=40,20 80x40 color=ffd4d4d4",
                                 "FillRectTransformed at=39.5,0.5 79x1 color=ffffffff",
                                 "FillRectTransformed at=0.5,19.5 1x39 color=ffffffff",
                                 "FillRectTransformed at=40,39.5 80x1 color=ff000000",
                                 "FillRectTransformed at=79.5,20 1x40 color=ff000000",
                                 "FillRectTransformed at=40,38.5 78x1 color=ff848484",
                                 "FillRectTransformed at=78.5,20 1x38 color=ff848484",
                             }));
    ASSERT_EQ(scene.font.calls.size(), 1u);
    EXPECT_EQ(scene.font.calls[0].x, 30.0f);
    EXPECT_EQ(scene.font.calls[0].y, 24.5f);
    EXPECT_EQ(scene.font.calls[0].color, Color(1, 2, 3));

    scene.env.wm().MouseDown(110, 110, 1);
    scene.Draw();
    // White and black change places, and the grey line moves to the inside of the top and left
    // edges: 77x1 at 39.5,1.5 covers x 1 to 78 and y 1 to 2.
    EXPECT_EQ(scene.Fills(), (std::vector<std::string>{
                                 "FillRectTransformed at=40,20 80x40 color=ffd4d4d4",
                                 "FillRectTransformed at=39.5,0.5 79x1 color=ff000000",
                                 "FillRectTransformed at=0.5,19.5 1x39 color=ff000000",
                                 "FillRectTransformed at=40,39.5 80x1 color=ffffffff",
                                 "FillRectTransformed at=79.5,20 1x40 color=ffffffff",
                                 "FillRectTransformed at=39.5,1.5 77x1 color=ff848484",
                                 "FillRectTransformed at=1.5,19.5 1x37 color=ff848484",
                             }));
    ASSERT_EQ(scene.font.calls.size(), 1u);
    // Pressed, the label moves by one pixel in both directions, from 30 and 24.5, and takes the
    // second colour.
    EXPECT_EQ(scene.font.calls[0].x, 31.0f);
    EXPECT_EQ(scene.font.calls[0].y, 25.5f);
    EXPECT_EQ(scene.font.calls[0].color, Color(4, 5, 6));
}

TEST(ButtonLooks, ImageChosenForEachState) {
    struct Case {
        const char* what;
        bool over, pressed, disabled, inverted;
        std::vector<std::string> ids;  // normal, over, down, disabled
        const char* drawn;             // nullptr: no image
        float offset;
    } cases[] = {
        {"idle", false, false, false, false, {"N", "O", "D", "X"}, "N", 0},
        {"over", true, false, false, false, {"N", "O", "D", "X"}, "O", 0},
        {"pressed", true, true, false, false, {"N", "O", "D", "X"}, "D", 0},
        {"pressed without a down image: the over image moved", true, true, false, false, {"N", "O", "", ""}, "O", 1},
        {"pressed with only a normal image: moved by (1, 1)", true, true, false, false, {"N", "", "", ""}, "N", 1},
        {"disabled with a disabled image", false, false, true, false, {"N", "O", "D", "X"}, "X", 0},
        {"disabled without one: the normal image", false, false, true, false, {"N", "O", "D", ""}, "N", 0},
        {"inverted and idle: the pressed look", false, false, false, true, {"N", "O", "D", "X"}, "D", 0},
        {"a missing image resource draws nothing", false, false, false, false, {"MISSING", "", "", ""}, nullptr, 0},
    };
    for (const Case& c : cases) {
        LookScene scene;
        // All four images exist in each case, so an empty id in the table is what leaves a state
        // without one. No image is stored under MISSING, and the lookup gives null for it.
        for (const char* name : {"N", "O", "D", "X"}) scene.env.AddImage(name, 20, 10);
        scene.button->SetImages(c.ids[0], c.ids[1], c.ids[2], c.ids[3]);
        scene.button->SetInverted(c.inverted);
        if (c.over) scene.env.wm().MouseMove(110, 110);
        if (c.pressed) scene.env.wm().MouseDown(110, 110, 1);
        // Set after the mouse events, so that the hover and press states are reached by an enabled
        // button first.
        scene.button->SetDisabled(c.disabled);
        scene.Draw();
        if (c.drawn == nullptr) {
            EXPECT_TRUE(scene.renderer->images.empty()) << c.what;
        } else {
            // The size is checked before the first entry is read. The images are 20 x 10, so the
            // expected centre is (100 + 10, 100 + 5) = (110, 105), or (111, 106) for a moved
            // image.
            ASSERT_EQ(scene.renderer->images.size(), 1u) << c.what;
            EXPECT_EQ(scene.renderer->images[0], scene.env.images->images[c.drawn].get()) << c.what;
            // The button's own position plus the offset plus half the image: the
            // image is placed in its parent's coordinates.
            EXPECT_EQ(scene.renderer->Calls("DrawImageTransformed"),
                      std::vector<std::string>{
                          Fmt("DrawImageTransformed at=%g,%g flags=0x24", 110 + c.offset, 105 + c.offset)})
                << c.what;
        }
        EXPECT_EQ(scene.font.calls.size(), 1u) << c.what << ": the label is drawn in every state";
    }
}

// Draws one part of a larger image through a widget transform, and checks both the source
// rectangle handed to the renderer and the place it is drawn at.
TEST(ButtonLooks, ImagesTurnWithTheWidgetTransformAndUseTheirSourceRectangle) {
    LookScene scene;
    scene.env.AddImage("SHEET", 40, 20);
    scene.button->SetImages("SHEET", "", "", "");
    // The rectangle is given as x, y, width and height: the right half of the 40 x 20 sheet. It
    // must reach the draw parameters in pixels, as 20 and 20, and not as fractions of the image.
    scene.button->SetNormalRect(TRect<int>(20, 0, 20, 20));
    scene.button->SetSmoothImages(false);
    KelmMatrix3 t = Rotation(90.0f);
    // Overwriting one element after the turn gives a matrix that is no longer a pure rotation, so
    // it has to be passed on whole and not as an angle.
    t.mScaleX = 2.0f;
    scene.button->SetTransform(t);
    scene.Draw();
    ASSERT_EQ(scene.renderer->params.size(), 1u);
    const DrawParams& p = scene.renderer->params[0];
    EXPECT_EQ(p.mFlags & DrawParams::kSourceInPixels, DrawParams::kSourceInPixels);
    EXPECT_EQ(p.mSrcX, 20.0f);
    EXPECT_EQ(p.mSrcWidth, 20.0f);
    for (const std::string& call : scene.renderer->Calls("SetPixelSnapping"))
        EXPECT_EQ(call, "SetPixelSnapping 0") << "a turned image is never snapped to pixels";
    EXPECT_EQ(scene.renderer->Calls("DrawImageTransformed"),
              std::vector<std::string>{"DrawImageTransformed at=120,110 flags=0x2f"});
}

// Draw is called on the button itself, so the button must check its hidden flag: no manager stands
// in between to skip it.
TEST(ButtonLooks, HiddenButtonDrawsNothing) {
    LookScene scene;
    scene.button->SetHidden(true);
    scene.Draw();
    EXPECT_TRUE(scene.renderer->log.empty());
    EXPECT_TRUE(scene.font.calls.empty());
}

// ---- The extended button ----

class Owner : public HintOwner {
public:
    // Hands out whichever popup it holds at the moment of the call, so a test can swap the popup
    // between the mouse entering the button and leaving it.
    Owner() : popup(new HintPopup) {}
    boost::shared_ptr<HintPopup> GetHintPopup() override { return popup; }
    boost::shared_ptr<HintPopup> popup;
};

// Callbacks and listener write to the same log, so the lists show their order: each callback comes
// just before the listener line for the same event. The click callback belongs to the left press,
// not the release, and a right click does not run it. The left release callback runs even off the
// button, where the listener gets no depress line.
TEST(ButtonEx, CallbacksRunBeforeTheButtonsOwnHandling) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Log expected;
    } cases[] = {
        {"left click",
         {{kMove, 110, 110, 0}, {kDown, 110, 110, 1}, {kUp, 110, 110, 1}, {kMove, 300, 300, 0}},
         {"cb.enter", "enter 1", "cb.leftpress", "cb.click", "press 1 b0 c1", "cb.leftrelease", "depress 1 b0",
          "cb.leave", "leave 1"}},
        {"right click", {{kDown, 110, 110, -1}, {kUp, 110, 110, -1}},
         {"cb.enter", "enter 1", "cb.rightpress", "press 1 b1 c1", "depress 1 b1"}},
        {"left release off the button: the release callback still runs",
         {{kDown, 110, 110, 1}, {kMove, 300, 300, 0}, {kUp, 300, 300, 1}},
         {"cb.enter", "enter 1", "cb.leftpress", "cb.click", "press 1 b0 c1", "drag 1 200,200", "cb.leave",
          "leave 1", "cb.leftrelease"}},
    };
    for (const Case& c : cases) {
        ButtonScene scene;
        // The cast holds because a scene made without arguments creates a ButtonEx.
        ButtonEx& b = static_cast<ButtonEx&>(*scene.button);
        Log& log = scene.log;
        b.SetLeftPressCallback([&log] { log.push_back("cb.leftpress"); });
        b.SetRightPressCallback([&log] { log.push_back("cb.rightpress"); });
        b.SetLeftReleaseCallback([&log] { log.push_back("cb.leftrelease"); });
        b.SetMouseEnterCallback([&log] { log.push_back("cb.enter"); });
        b.SetMouseLeaveCallback([&log] { log.push_back("cb.leave"); });
        b.SetClickCallback([&log](Widget*) { log.push_back("cb.click"); });
        RunSteps(scene.env.wm(), c.steps);
        EXPECT_EQ(log, c.expected) << c.what;
    }
}

TEST(ButtonEx, HoverCursorIsShownOverTheButtonAndTheSavedOneRestored) {
    ButtonScene scene;
    ButtonEx& b = static_cast<ButtonEx&>(*scene.button);
    LoggingCursors& cursors = *scene.env.loggingCursors;
    // Cursor 5 stands for whatever was shown before the mouse arrived; it is what the button has
    // to save on enter and put back on leave.
    cursors.SetCursor(5);
    b.SetWantsFinger(true);
    b.SetHoverCursor(2);
    EXPECT_FALSE(b.GetWantsFinger()) << "with the game's cursors on the finger would replace the hover cursor";
    // Forgets the 5 set above, so that the list holds what the button itself sets: 2 on enter,
    // then 5 on leave.
    cursors.set.clear();

    scene.env.wm().MouseMove(110, 110);
    scene.env.wm().MouseMove(300, 300);
    EXPECT_EQ(cursors.set, (std::vector<int>{2, 5}));

    // Changed while the mouse rests on the button: at once, and the first saved
    // cursor is the one restored.
    cursors.set.clear();
    scene.env.wm().MouseMove(110, 110);
    // Shows 3 at once, as the mouse is already on the button. The -1 that follows sets no cursor
    // by itself, and on leave 5 comes back rather than 2, because the change did not save the
    // cursor a second time.
    b.SetHoverCursor(3);
    b.SetHoverCursor(-1);
    EXPECT_EQ(b.GetHoverCursor(), ButtonEx::kNoCursor);
    scene.env.wm().MouseMove(300, 300);
    EXPECT_EQ(cursors.set, (std::vector<int>{2, 3, 5}));
}

TEST(ButtonEx, FingerStaysWhenTheGameCursorsAreOff) {
    ButtonScene scene;
    ButtonEx& b = static_cast<ButtonEx&>(*scene.button);
    // Must come before SetHoverCursor, which looks at this setting when it decides whether to drop
    // the finger.
    scene.env.loggingCursors->SetCursorsEnabled(false);
    b.SetWantsFinger(true);
    b.SetHoverCursor(2);
    EXPECT_TRUE(b.GetWantsFinger());
}

TEST(ButtonEx, HintShowsOnEnterAndEndsOnLeaveWhileStillItsOwn) {
    FakeFont font;
    // The font is shared by all popups through a static setter and points to a local here, so it
    // is cleared at the end of the test before the local goes.
    HintPopup::SetHintFont(&font);
    for (bool ownerSwitched : {false, true}) {
        ButtonScene scene;
        ButtonEx& b = static_cast<ButtonEx&>(*scene.button);
        Owner owner;
        owner.popup->SetFadeTime(0.5f);
        b.SetHintOwner(&owner);
        b.SetHintTextId("HINT_GO");
        scene.env.wm().MouseMove(110, 110);
        // A reference of the test's own keeps this popup alive after the owner drops it in the
        // switched round.
        const boost::shared_ptr<HintPopup> shown = owner.popup;
        EXPECT_EQ(shown->GetTextId(), "HINT_GO");
        EXPECT_TRUE(shown->IsShown());
        EXPECT_DOUBLE_EQ(shown->GetEndTime(), 6.0);
        EXPECT_DOUBLE_EQ(shown->GetElapsed(), 0.0);

        // From here on the owner holds a different popup. Leaving the button must then leave the
        // first one running, while in the other round the popup is still the owner's and is ended.
        if (ownerSwitched) owner.popup.reset(new HintPopup);
        scene.env.wm().MouseMove(300, 300);
        EXPECT_EQ(shown->NotExpired(), ownerSwitched) << "switched: " << ownerSwitched;
    }
    // No hint text: the box is not touched.
    ButtonScene scene;
    // This owner has a popup ready, but the button was given no text id, so entering it must not
    // show the box.
    Owner owner;
    static_cast<ButtonEx&>(*scene.button).SetHintOwner(&owner);
    scene.env.wm().MouseMove(110, 110);
    EXPECT_FALSE(owner.popup->IsShown());
    HintPopup::SetHintFont(nullptr);
}

}  // namespace
}  // namespace Kelm
