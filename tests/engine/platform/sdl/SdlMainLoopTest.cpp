// The main loop with a real (offscreen) SDL window: start-up with a renderer that
// cannot start, window events reaching the application, termination signals and
// the window settings saved at shutdown.
#include "engine/platform/sdl/SdlMainLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/io/Files.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/ZoomManager.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

class LoopApp : public KelmAppBase {
public:
    bool LoadTextTables() override { return true; }
    std::string GetFolderPrefix() override { return "Morvane"; }
    void ShowFirstScreen() override { PushScreen(boost::shared_ptr<Widget>(new Widget), false); }
    void OnCloseRequested() override { Quit(); }
};

// A renderer that refuses to start.
class BrokenRenderer : public NullRenderer {
public:
    bool Init(OsData*, int, int) override { return false; }
    bool Shutdown() override {
        ++shutdowns;
        return true;
    }
    int shutdowns = 0;
};

class SdlMainLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelm-loop-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        mHadRuntime = old != nullptr;
        if (old) mOldRuntime = old;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        SetUserDataFolder(testfiles::FreshFolder("user").wstring());

        previous = System::Instance();
        System::SetInstance(&system);
        system.mOSServices.reset(new SdlServices);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new ICursorManager);
        system.mZoomManager.reset(new ZoomManager);
        system.mResourceManager.reset(new ResourceManager);
        broken.reset(new BrokenRenderer);
        system.mRenderer = broken;
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        app.reset(new LoopApp);
        system.mApplication = app;
    }
    void TearDown() override {
        app.reset();
        system.mApplication.reset();
        System::SetInstance(previous);
        SDL_Quit();
        SetUserDataFolder(std::wstring());
        if (mHadRuntime) setenv("XDG_RUNTIME_DIR", mOldRuntime.c_str(), 1);
        else unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    void PushWindowEvent(SDL_WindowEventID id) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        e.window.windowID = SDL_GetWindowID(loop.GetWindow());
        SDL_PushEvent(&e);
    }

    // Saving the window settings and releasing the guard, as the platform object does.
    void ShutDown() {
        app->Shutdown();
        loop.Shutdown();
    }

    int Stored(const std::string& name) {
        ProfileManager fresh(1);
        fresh.LoadGlobalConfiguration();
        int value = -99;
        fresh.GetInt(fresh.MakeKeyName(name), value, -99);
        return value;
    }

    std::string runtime;
    System system;
    System* previous = nullptr;
    boost::shared_ptr<BrokenRenderer> broken;
    boost::shared_ptr<LoopApp> app;
    SdlMainLoop loop;

private:
    bool mHadRuntime = false;
    std::string mOldRuntime;
};

TEST_F(SdlMainLoopTest, RendererThatCannotStartIsReplacedByTheNullRenderer) {
    testing::internal::CaptureStderr();
    loop.Init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("SdlMainLoop: the renderer could not start; using the null renderer"), std::string::npos) << said;
    EXPECT_EQ(broken->shutdowns, 1);
    ASSERT_TRUE(system.mRenderer);
    EXPECT_EQ(typeid(*system.mRenderer), typeid(NullRenderer));
    ASSERT_NE(loop.GetWindow(), nullptr);
    EXPECT_EQ(app->GetScreenCount(), 0);
    loop.Step();  // the first screen arrives with the first update
    EXPECT_EQ(app->GetScreenCount(), 1);
    ShutDown();
}

TEST_F(SdlMainLoopTest, WindowEventsReachTheApplication) {
    loop.Init();
    loop.Step();
    ASSERT_TRUE(app->IsActive());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    loop.Step();
    EXPECT_FALSE(app->IsUpdateEnabled());
    EXPECT_EQ(app->GetInactiveMuteCount(), 1);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    loop.Step();
    EXPECT_TRUE(app->IsActive());

    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    loop.Step();
    EXPECT_FALSE(app->IsActive());
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    loop.Step();
    EXPECT_TRUE(app->IsActive());
    EXPECT_EQ(app->GetMuteCount(), 0);

    // The window's close button asks the application, which quits here.
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    loop.Step();
    EXPECT_TRUE(app->IsQuitRequested());
    loop.Run();  // returns at once
    ShutDown();
}

// A window whose size is not what the loop asked for (a window manager that did
// not resize it, or not yet) is drawn at the size it has, letterboxed within it.
TEST_F(SdlMainLoopTest, DrawingFollowsTheWindowsRealSize) {
    loop.Init();
    ASSERT_TRUE(loop.IsFullScreen());
    SDL_SetWindowFullscreen(loop.GetWindow(), 0);
    SDL_SetWindowSize(loop.GetWindow(), 1000, 600);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);  // no size message reaches the loop
    loop.Step();
    const DRect dest = system.mZoomManager->GetDestRect();
    EXPECT_NEAR(dest.x, 100, 0.01);
    EXPECT_NEAR(dest.y, 0, 0.01);
    EXPECT_NEAR(dest.width, 800, 0.01);
    EXPECT_NEAR(dest.height, 600, 0.01);
    ShutDown();
}

// The mouse's own points as a display delivers them: motions queued while the
// game drew a frame, and the mouse gone on since. Each used to place the system
// cursor back on its own point, and the motion that warp reported did it again
// a frame later: the cursor kept jumping back while the mouse moved on, and a
// drag's button went up where the player had already left (a guest dropped
// short of its room stayed at the desk).
TEST_F(SdlMainLoopTest, QueuedMouseMotionsLeaveTheCursorWhereTheMouseIs) {
    class Moves : public InputListenerInterface {
    public:
        void MouseMove(float x, float y, float, float) override { seen.emplace_back(x, y); }
        std::vector<std::pair<float, float> > seen;
    };
    loop.Init();
    loop.Step();
    SDL_Window* window = loop.GetWindow();
    ASSERT_NE(window, nullptr);
    const boost::shared_ptr<Moves> moves(new Moves);
    system.mInputManager->AddListener(moves);
    const auto toWindow = [&](float x, float y) {
        const KelmVector2 p = system.mZoomManager->LogicalToWindow(x, y);
        return std::make_pair(SdlInputManager::ToWindowPixel(p.x), SdlInputManager::ToWindowPixel(p.y));
    };
    const std::pair<int, int> mouse = toWindow(700, 400);
    SDL_WarpMouseInWindow(window, mouse.first, mouse.second);
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);  // the mouse is there; what it passed on the way comes next
    for (const std::pair<float, float>& passed : {std::make_pair(300.0f, 500.0f), std::make_pair(500.0f, 450.0f)}) {
        const std::pair<int, int> at = toWindow(passed.first, passed.second);
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window);
        e.motion.x = at.first;
        e.motion.y = at.second;
        SDL_PushEvent(&e);
    }
    loop.Step();
    ASSERT_EQ(moves->seen.size(), 2u);
    EXPECT_EQ(moves->seen.back(), std::make_pair(500.0f, 450.0f));  // the game followed the records
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), mouse) << "the cursor was pulled back";
    moves->seen.clear();
    loop.Step();
    loop.Step();
    EXPECT_TRUE(moves->seen.empty()) << moves->seen.size() << " moves the mouse never made";

    // A point the game sets itself still places the cursor.
    system.mInputManager->SetMousePosition(100, 120);
    SDL_GetMouseState(&x, &y);
    EXPECT_EQ(std::make_pair(x, y), toWindow(100, 120));
    ShutDown();
}

TEST_F(SdlMainLoopTest, TerminationSignalQuitsOnTheMainThreadAndSettingsAreSaved) {
    loop.Init();
    // The offscreen desktop is no larger than the logical screen: full screen only.
    EXPECT_TRUE(loop.IsFullScreen());
    EXPECT_FALSE(app->IsWindowedAllowed());
    InstallTerminationHandlers();
    std::raise(SIGTERM);
    loop.Run();
    EXPECT_TRUE(app->IsQuitRequested());
    EXPECT_FALSE(TakeTerminationRequest());  // taken by the loop
    ShutDown();
    EXPECT_EQ(Stored("ScreenMode"), 1);
    EXPECT_EQ(Stored("PreferredX"), -1);
    EXPECT_EQ(Stored("PreferredY"), -1);
    EXPECT_EQ(Stored("InProgress"), 0);
}

}  // namespace
}  // namespace Kelm
