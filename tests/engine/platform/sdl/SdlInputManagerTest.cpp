#include "engine/platform/sdl/SdlInputManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <SDL.h>
#include <boost/make_shared.hpp>

#include "engine/platform/sdl/SdlServices.h"
#include "engine/platform/sdl/SdlWindowEvents.h"
#include "engine/shell/System.h"
#include "engine/widgets/ZoomManager.h"

namespace Kelm {
namespace {

using Log = std::vector<std::string>;

class RecordingListener : public InputListenerInterface {
public:
    explicit RecordingListener(Log& log) : mLog(log) {}
    void KeyDown(int k) override { mLog.push_back("KeyDown " + std::to_string(k)); }
    void KeyUp(int k) override { mLog.push_back("KeyUp " + std::to_string(k)); }
    void KeyChar(int c) override { mLog.push_back("KeyChar " + std::to_string(c)); }
    void MouseMove(float x, float y, float, float) override { mLog.push_back("MouseMove " + Num(x) + " " + Num(y)); }
    void LeftButtonDown() override { mLog.push_back("LeftButtonDown"); }
    void LeftButtonUp() override { mLog.push_back("LeftButtonUp"); }
    void MiddleButtonDown() override { mLog.push_back("MiddleButtonDown"); }
    void MiddleButtonUp() override { mLog.push_back("MiddleButtonUp"); }
    void RightButtonDown() override { mLog.push_back("RightButtonDown"); }
    void RightButtonUp() override { mLog.push_back("RightButtonUp"); }
    void LeftDoubleClick() override { mLog.push_back("LeftDoubleClick"); }
    void MouseWheel(float n) override { mLog.push_back("MouseWheel " + std::to_string(n)); }
    void MouseEnter() override { mLog.push_back("MouseEnter"); }
    void MouseLeave() override { mLog.push_back("MouseLeave"); }

private:
    static std::string Num(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
    Log& mLog;
};

// A platform object with a zoom manager in full screen 1280 x 1024: the picture
// fills (0, 32, 1280, 960), 1.25 window pixels per logical unit.
class SdlInputManagerTest : public testing::Test {
protected:
    void SetUp() override {
        mZoom = boost::make_shared<ZoomManager>();
        SetScreenMode(1280, 1024);
        mSystem.mZoomManager = mZoom;
        System::SetInstance(&mSystem);
        mInput.AddListener(boost::make_shared<RecordingListener>(mLog));
    }
    void TearDown() override { System::SetInstance(nullptr); }

    void SetScreenMode(int w, int h) {
        mZoom->Reset();
        mZoom->SetLogicalSize(1024, 768);
        mZoom->SetCenter(512, 384);
        mZoom->SetZoom(0);
        mZoom->SetWindowSize(w, h, true);
        mZoom->Recompute();
    }

    void Message(uint32_t message, int x, int y, uint32_t wParam = 0) {
        mInput.HandleWindowMessage(message, PackWords(x, y), wParam, nullptr);
    }

    System mSystem;
    boost::shared_ptr<ZoomManager> mZoom;
    SdlInputManager mInput;
    Log mLog;
};

TEST_F(SdlInputManagerTest, KeyboardMessages) {
    const uint32_t messages[][2] = {{WM_KEYDOWN, 65}, {WM_SYSKEYDOWN, 18}, {WM_CHAR, 97}, {WM_DEADCHAR, 94},
                                    {WM_SYSCHAR, 13}, {WM_KEYUP, 65}, {WM_SYSKEYUP, 18}, {WM_TIMER, 100}, {WM_CLOSE, 0}};
    for (const auto& m : messages) mInput.HandleWindowMessage(m[0], 0, m[1], nullptr);
    EXPECT_EQ(mLog, (Log{"KeyDown 65", "KeyDown 18", "KeyChar 97", "KeyUp 65", "KeyUp 18"}));
}

TEST_F(SdlInputManagerTest, MoveBeforeButtonOnlyWhenThePositionChanged) {
    Message(WM_MOUSEMOVE, 640, 512);  // the middle of the picture
    EXPECT_EQ(mLog, (Log{"MouseMove 512 384"}));
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(512, 384));

    Message(WM_LBUTTONDOWN, 640, 512, MK_LBUTTON);  // same place: no move
    Message(WM_LBUTTONUP, 0, 32);                   // new place: move first
    EXPECT_EQ(mLog, (Log{"MouseMove 512 384", "LeftButtonDown", "MouseMove 0 0", "LeftButtonUp"}));

    // Coordinates are signed 16-bit values (a captured mouse left of the window).
    mLog.clear();
    Message(WM_MOUSEMOVE, -10, 32);
    EXPECT_EQ(mLog, (Log{"MouseMove -8 0"}));

    // The double-click messages still work as a button-down would.
    mLog.clear();
    Message(WM_LBUTTONDBLCLK, -10, 32);
    EXPECT_EQ(mLog, (Log{"LeftDoubleClick"}));
    EXPECT_TRUE(mInput.HasCapture());
}

TEST_F(SdlInputManagerTest, WheelAmounts) {
    Message(WM_MOUSEMOVE, 640, 512);
    mLog.clear();
    const int deltas[] = {240, -120, 30};
    for (int d : deltas) Message(WM_MOUSEWHEEL, 640, 512, PackWords(0, d));
    EXPECT_EQ(mLog, (Log{"MouseWheel 2.000000", "MouseWheel -1.000000", "MouseWheel 0.250000"}));
}

TEST_F(SdlInputManagerTest, CaptureHeldWhileAnyButtonIsDown) {
    Message(WM_LBUTTONDOWN, 100, 100);
    EXPECT_TRUE(mInput.HasCapture());
    Message(WM_RBUTTONDOWN, 100, 100);
    Message(WM_LBUTTONUP, 100, 100);
    EXPECT_TRUE(mInput.HasCapture());  // the right button is still down
    Message(WM_RBUTTONUP, 100, 100);
    EXPECT_FALSE(mInput.HasCapture());

    Message(WM_MBUTTONDOWN, 100, 100);
    EXPECT_TRUE(mInput.HasCapture());
    mLog.clear();
    mInput.ReleaseInput();
    EXPECT_FALSE(mInput.HasCapture());
    EXPECT_EQ(mLog, (Log{"MiddleButtonUp"}));
}

TEST_F(SdlInputManagerTest, LockedMouseIgnoresPositions) {
    Message(WM_MOUSEMOVE, 640, 512);
    mInput.LockMouse();
    mLog.clear();
    Message(WM_LBUTTONDOWN, 0, 32);
    Message(WM_MOUSEWHEEL, 0, 32, PackWords(0, 120));
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(512, 384));
    EXPECT_TRUE(mInput.IsAnyButtonDown());
    mInput.UnlockMouse();
    Message(WM_LBUTTONUP, 640, 512);
    EXPECT_EQ(mLog, (Log{"LeftButtonUp"}));
}

TEST_F(SdlInputManagerTest, EnterAndLeaveFollowTheDrawnArea) {
    struct Step {
        bool overWindow;
        float x, y;
        bool inside;
        Log events;
    } steps[] = {
        {true, 640, 16, false, {}},               // on the bar above the picture
        {true, 640, 33, true, {"MouseEnter"}},
        {true, 0, 500, true, {}},                 // the left edge is inside
        {true, 1280, 500, false, {"MouseLeave"}}, // the right edge is outside
        {true, 1279.5f, 500, true, {"MouseEnter"}},
        {true, 640, 1000, false, {"MouseLeave"}}, // on the bar below
        {true, 640, 500, true, {"MouseEnter"}},
        {false, 640, 500, false, {"MouseLeave"}}, // another window is on top
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        mLog.clear();
        mInput.UpdateCursor(s.overWindow, s.x, s.y);
        EXPECT_EQ(mLog, s.events);
        EXPECT_EQ(mInput.IsMouseInWindow(), s.inside);
        // The poll hands the window point to the zoom manager and moves nothing.
        EXPECT_EQ(mZoom->GetWindowMousePosition(), KelmVector2(s.x, s.y));
    }
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(0, 0));
}

// Every window pixel that the mouse reports must map back to the same pixel
// when the system cursor is placed from the logical position.
TEST_F(SdlInputManagerTest, CursorPlacementRoundTripsEveryPixel) {
    const int modes[][2] = {{1280, 1024}, {1920, 1080}, {1366, 768}, {1024, 768}};
    for (const auto& mode : modes) {
        SCOPED_TRACE(testing::Message() << mode[0] << "x" << mode[1]);
        SetScreenMode(mode[0], mode[1]);
        const DRect& dest = mZoom->GetDestRect();
        int failures = 0;
        for (int x = static_cast<int>(dest.x); x < dest.x + dest.width; ++x) {
            const KelmVector2 logical = mZoom->WindowToLogical(static_cast<float>(x), 100.0f);
            const KelmVector2 back = mZoom->LogicalToWindow(logical.x, logical.y);
            if (SdlInputManager::ToWindowPixel(back.x) != x) ++failures;
        }
        for (int y = static_cast<int>(dest.y); y < dest.y + dest.height; ++y) {
            const KelmVector2 logical = mZoom->WindowToLogical(100.0f, static_cast<float>(y));
            const KelmVector2 back = mZoom->LogicalToWindow(logical.x, logical.y);
            if (SdlInputManager::ToWindowPixel(back.y) != y) ++failures;
        }
        EXPECT_EQ(failures, 0);
    }
}

// SDL queues every motion: while older ones wait, the system cursor is already
// further on. Placing it back at each handled point pulled it behind the hand
// (X11 warps when the server gets to it, and each warp came back as one more
// motion), and a dragged slider knob stopped while the pointer moved on. A
// point the game sets itself still moves the cursor. The off-screen driver
// warps at once, so SDL's mouse state shows each warp.
TEST_F(SdlInputManagerTest, PointsFromTheMouseLeaveTheSystemCursorWhereItIs) {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 1280, 1024, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    const boost::shared_ptr<SdlServices> services = boost::make_shared<SdlServices>();
    services->SetMainWindow(window);
    mSystem.mOSServices = services;
    const auto cursor = [] {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        return std::to_string(x) + "," + std::to_string(y);
    };
    // The hand has gone on to (700, 500); the motions on the way are still queued.
    SDL_WarpMouseInWindow(window, 700, 500);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_EQ(cursor(), "700,500");
    Message(WM_MOUSEMOVE, 640, 512, MK_LBUTTON);
    Message(WM_MOUSEMOVE, 660, 507, MK_LBUTTON);
    EXPECT_EQ(mInput.GetMousePosition(), KelmVector2(528, 380));  // 660 / 1.25, (507 - 32) / 1.25
    EXPECT_EQ(cursor(), "700,500");
    SDL_PumpEvents();
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION), 0)
        << "a warp reported another motion";

    // The game's own point: the cursor goes to its window pixel.
    mInput.SetMousePosition(512, 384);
    EXPECT_EQ(cursor(), "640,512");

    mSystem.mOSServices.reset();
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
}  // namespace Kelm
