/*
 * Drives the input manager with key and mouse calls and compares what its listeners receive,
 * written as text lines in a shared log. The fixture installs a System holding a real zoom
 * manager, because mouse positions are converted through it; it must be in place before a test
 * moves the mouse and is taken out again at the end. The tests also read back the manager's own
 * state, since held keys, buttons and position are kept even while a locked mouse keeps events
 * from the listeners. The last test uses a separate zoom manager and checks how a listener turns
 * keys into panning and zooming.
 */
#include "engine/widgets/InputManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "engine/shell/System.h"
#include "engine/widgets/ZoomManager.h"

namespace Kelm {
namespace {

// Writes every event it receives into a shared log, tagged with its name.
class RecordingListener : public InputListenerInterface {
public:
    // Keeps a reference to the log and not a copy, so several listeners can write into one log and
    // show their order. The log has to outlive the listener's last event.
    RecordingListener(std::vector<std::string>& log, const std::string& name) : mLog(log), mName(name) {}
    void KeyDown(int k) override { Add("KeyDown " + std::to_string(k)); }
    void KeyUp(int k) override { Add("KeyUp " + std::to_string(k)); }
    void KeyChar(int c) override { Add("KeyChar " + std::to_string(c)); }
    // Logs both pairs of coordinates, the position and the screen position, so one line shows
    // whether they agree.
    void MouseMove(float x, float y, float sx, float sy) override {
        Add("MouseMove " + Num(x) + " " + Num(y) + " " + Num(sx) + " " + Num(sy));
    }
    void LeftButtonDown() override { Add("LeftButtonDown"); }
    void LeftButtonUp() override { Add("LeftButtonUp"); }
    void MiddleButtonDown() override { Add("MiddleButtonDown"); }
    void MiddleButtonUp() override { Add("MiddleButtonUp"); }
    void RightButtonDown() override { Add("RightButtonDown"); }
    void RightButtonUp() override { Add("RightButtonUp"); }
    void MouseWheel(float n) override { Add("MouseWheel " + Num(n)); }
    void MouseEnter() override { Add("MouseEnter"); }
    void MouseLeave() override { Add("MouseLeave"); }

private:
    // Cuts the fraction off, which keeps the log lines short; a fractional position would not show
    // in them.
    static std::string Num(float v) { return std::to_string(static_cast<int>(v)); }
    // An empty name leaves the tag out, so tests with a single listener can compare the bare event
    // text.
    void Add(const std::string& text) { mLog.push_back(mName.empty() ? text : mName + ": " + text); }
    std::vector<std::string>& mLog;
    std::string mName;
};

// A platform object holding only a zoom manager, set up as the main loop does.
class InputManagerTest : public testing::Test {
protected:
    // The zoom manager gets a complete layout before the system is made current, and the unnamed
    // listener is added last. A test thus starts with an empty log and a window of the same size
    // as the logical screen.
    void SetUp() override {
        mZoom = boost::make_shared<ZoomManager>();
        SetScreenMode(1024, 768, false);
        mSystem.mZoomManager = mZoom;
        System::SetInstance(&mSystem);
        mInput.AddListener(boost::make_shared<RecordingListener>(mLog, ""));
    }
    // The system is a member of the fixture, so the global pointer to it must be cleared before
    // the fixture is destroyed.
    void TearDown() override { System::SetInstance(nullptr); }

    // Starts from a reset so that nothing is left of an earlier mode, and recomputes last, when
    // all the values the layout depends on are set.
    void SetScreenMode(int w, int h, bool fullScreen) {
        mZoom->Reset();
        mZoom->SetLogicalSize(1024, 768);
        mZoom->SetCenter(512, 384);
        mZoom->SetZoom(0);
        mZoom->SetWindowSize(w, h, fullScreen);
        mZoom->Recompute();
    }

    System mSystem;
    boost::shared_ptr<ZoomManager> mZoom;
    InputManager mInput;
    std::vector<std::string> mLog;
};

using Log = std::vector<std::string>;

TEST_F(InputManagerTest, ListenersHearEveryEventInRegistrationOrder) {
    mLog.clear();
    // A separate manager, without the fixture's unnamed listener. Its two listeners still share
    // the fixture's log, which shows their order for each event.
    InputManager input;
    auto first = boost::make_shared<RecordingListener>(mLog, "first");
    auto second = boost::make_shared<RecordingListener>(mLog, "second");
    // A listener belongs to no manager until AddListener sets it.
    EXPECT_EQ(first->GetManager(), nullptr);
    input.AddListener(first);
    input.AddListener(second);
    EXPECT_EQ(first->GetManager(), &input);
    EXPECT_EQ(second->GetManager(), &input);

    input.KeyChar(97);
    input.MouseEnter();
    EXPECT_EQ(mLog, (Log{"first: KeyChar 97", "second: KeyChar 97", "first: MouseEnter", "second: MouseEnter"}));
}

TEST_F(InputManagerTest, HeldKeysAutoRepeatAndUnheldKeyUp) {
    // Auto-repeat: every KeyDown is dispatched, the key is held once.
    mInput.KeyDown(65);
    mInput.KeyDown(65);
    mInput.KeyDown(65);
    EXPECT_TRUE(mInput.IsKeyDown(65));
    // Three presses leave one entry, so the single KeyUp below is enough to release the key.
    EXPECT_EQ(mInput.GetHeldKeys(), std::vector<int>{65});
    mInput.KeyUp(65);
    EXPECT_FALSE(mInput.IsKeyDown(65));
    EXPECT_TRUE(mInput.GetHeldKeys().empty());
    // A key that was never down still reaches the listeners.
    mInput.KeyUp(66);
    EXPECT_EQ(mLog, (Log{"KeyDown 65", "KeyDown 65", "KeyDown 65", "KeyUp 65", "KeyUp 66"}));
}

// The queries look at codes 16, 17 and 18, one each. The row with 160 shows that another held key
// turns none of them on.
TEST_F(InputManagerTest, ModifierQueries) {
    struct Row {
        int key;
        bool shift, ctrl, alt;
    } rows[] = {{16, true, false, false}, {17, false, true, false}, {18, false, false, true}, {160, false, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        mInput.KeyDown(r.key);
        EXPECT_EQ(mInput.IsShiftDown(), r.shift);
        EXPECT_EQ(mInput.IsCtrlDown(), r.ctrl);
        EXPECT_EQ(mInput.IsAltDown(), r.alt);
        // Releases the key so that the next row starts with nothing held; otherwise its two other
        // queries would still report the earlier modifier.
        mInput.KeyUp(r.key);
    }
}

// The full-screen layout scales by 1280 / 1024 = 1.25, which makes the picture 960 high and leaves
// a bar of (1024 - 960) / 2 = 32 at the top. The logical point 512,384 therefore lies at 512 *
// 1.25 = 640 and 384 * 1.25 + 32 = 512 in the window.
TEST_F(InputManagerTest, MousePositionGoesThroughTheZoomManager) {
    SetScreenMode(1280, 1024, true);  // destination (0, 32, 1280, 960)
    mInput.SetMousePosition(0, 0);    // the initial position: nothing happens
    EXPECT_TRUE(mLog.empty());

    mInput.SetMousePosition(512, 384);
    EXPECT_EQ(mLog, (Log{"MouseMove 512 384 512 384"}));
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(512, 384));
    EXPECT_EQ(mInput.GetScreenMousePosition(), KelmVector2(512, 384));
    EXPECT_EQ(mZoom->GetLogicalMousePosition(), KelmVector2(512, 384));
    EXPECT_EQ(mZoom->GetWindowMousePosition(), KelmVector2(640, 512));

    // Setting the same position again must not send a second event, so the log stays at one line.
    mInput.SetMousePosition(512, 384);
    EXPECT_EQ(mLog.size(), 1u);
}

// The lock holds back moves, buttons and the wheel, while MouseEnter and keys still pass. The
// manager goes on recording the position and the held button, so its state is right as soon as the
// lock ends.
TEST_F(InputManagerTest, LockedMouseKeepsStateButSendsNoMouseEvents) {
    mInput.SetMousePosition(10, 20);
    mLog.clear();
    mInput.LockMouse();
    EXPECT_TRUE(mInput.IsMouseLocked());
    mInput.SetMousePosition(30, 40);
    mInput.LeftButtonDown();
    mInput.MouseWheel(1);
    mInput.MouseEnter();
    mInput.KeyDown(13);
    EXPECT_EQ(mLog, (Log{"MouseEnter", "KeyDown 13"}));
    EXPECT_TRUE(mInput.IsAnyButtonDown());
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(30, 40));

    // Unlocking re-sends the unchanged position: no event.
    mInput.UnlockMouse();
    EXPECT_FALSE(mInput.IsMouseLocked());
    // The release is delivered although the listeners never heard of the press, which happened
    // during the lock.
    mInput.LeftButtonUp();
    EXPECT_EQ(mLog, (Log{"MouseEnter", "KeyDown 13", "LeftButtonUp"}));
}

// Keys are released before buttons and in the order they were pressed, 17, 65, 40, not in
// numerical order. Buttons have a fixed order of left, middle, right: the second part presses them
// as right, left, middle to show it. With nothing held, a further call sends nothing.
TEST_F(InputManagerTest, ReleaseAllKeysAndButtonsOrder) {
    mInput.KeyDown(17);
    mInput.KeyDown(65);
    mInput.KeyDown(40);
    mInput.RightButtonDown();
    mLog.clear();
    mInput.ReleaseAllKeysAndButtons();
    EXPECT_EQ(mLog, (Log{"KeyUp 17", "KeyUp 65", "KeyUp 40", "RightButtonUp"}));
    EXPECT_TRUE(mInput.GetHeldKeys().empty());
    EXPECT_FALSE(mInput.IsAnyButtonDown());

    mInput.RightButtonDown();
    mInput.LeftButtonDown();
    mInput.MiddleButtonDown();
    mLog.clear();
    mInput.ReleaseAllKeysAndButtons();
    EXPECT_EQ(mLog, (Log{"LeftButtonUp", "MiddleButtonUp", "RightButtonUp"}));
    mLog.clear();
    mInput.ReleaseAllKeysAndButtons();
    EXPECT_TRUE(mLog.empty());
}

TEST_F(InputManagerTest, ReleaseInputUnlocksAndReleases) {
    mInput.KeyDown(18);
    mInput.LeftButtonDown();
    mInput.LockMouse();
    mLog.clear();
    mInput.ReleaseInput();
    EXPECT_FALSE(mInput.IsMouseLocked());
    // The up events reach the listeners because the mouse is unlocked first.
    EXPECT_EQ(mLog, (Log{"KeyUp 18", "LeftButtonUp"}));
}

// A layout whose zoomed view is the middle quarter, so that panning and zooming
// show.
class PanZoomManager : public IZoomManager {
public:
    void GetLogicalSize(int& w, int& h) const override {
        w = 1024;
        h = 768;
    }
    ZoomLayout GetLogicalRect() override {
        ZoomLayout layout;
        // Half the width and half the height, around the same centre as the whole view. At a zoom
        // factor of 1 the view would be this rectangle, at 0 the whole one.
        layout.mZoomed = DRect(256, 192, 512, 384);
        layout.mWhole = DRect(0, 0, 1024, 768);
        return layout;
    }
};

TEST(ZoomInputListener, KeysPanAndZoom) {
    PanZoomManager zoom;
    zoom.SetLogicalSize(1024, 768);
    zoom.SetWindowSize(1024, 768, false);
    zoom.Reset();
    InputManager input;
    input.AddListener(boost::make_shared<ZoomInputListener>(&zoom));

    // The constant stays a float widened to double because its rounding error matters here. It
    // differs from the double 0.05 by about 7.5e-10, so after two steps the gap would be 1.5e-9,
    // more than the 1e-9 allowed below.
    const double step = static_cast<double>(0.05f);
    // The rows build on each other, so their order matters: each starts from the zoom and centre
    // the one before it left. After two zoom steps the view is 1024 - 0.1 * 512 = 972.8 wide, so
    // the centre can move between 486.4 and 537.6, and a pan of 5 to 517 fits. At zoom 0 there is
    // no room and the centre stays at 512.
    struct Row {
        int key;
        double zoom;
        float centreX, centreY;
    } rows[] = {
        {37, 0, 512, 384},           // the whole view cannot pan
        {187, step, 512, 384},       // zoom in: '=' / '+' on the main keyboard
        {107, 2 * step, 512, 384},   // keypad '+'
        {39, 2 * step, 517, 384},
        {40, 2 * step, 517, 389},
        {37, 2 * step, 512, 389},
        {38, 2 * step, 512, 384},
        {65, 2 * step, 512, 384},    // other keys: nothing
        {189, step, 512, 384},       // zoom out
        {109, 0, 512, 384},
        {45, 0, 512, 384},           // clamped at 0
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        input.KeyDown(r.key);
        input.KeyUp(r.key);
        EXPECT_NEAR(zoom.GetZoom(), r.zoom, 1e-9);
        EXPECT_FLOAT_EQ(zoom.GetCenter().x, r.centreX);
        EXPECT_FLOAT_EQ(zoom.GetCenter().y, r.centreY);
        // The listener recomputes: the view follows the factor and centre.
        const double width = 1024 - zoom.GetZoom() * 512;
        EXPECT_NEAR(zoom.GetViewRect().width, width, 1e-6);
        EXPECT_NEAR(zoom.GetViewRect().x, r.centreX - width / 2, 1e-3);
    }
}

}  // namespace
}  // namespace Kelm
