#pragma once
// The game run in-process on the real data of a title (found from the current
// folder as the game finds it) with OpenGL on SDL's offscreen display, driven
// by SDL events. The services' millisecond clock moves only by a fixed frame
// time before each frame, so a run sees the same game however slow the machine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/io/Files.h"
#include "engine/platform/sdl/SdlCursorManager.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlMainLoop.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/platform/sdl/RendererFactory.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceGroups.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/sound/SoundManager.h"
#include "engine/widgets/IZoomManager.h"
#include "game/app/GameApplication.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/Application.h"
#include "tests/support/RunFolders.h"
#include "tests/support/TestFiles.h"

namespace gamerun {

namespace fs = std::filesystem;

// The platform's services with a clock the run steps.
class RunServices : public Kelm::SdlServices {
public:
    uint32_t GetMilliseconds() override { return now; }
    uint32_t fixedStep = 50;  // milliseconds a frame
    uint32_t now = 1000;
};

class InProcessGame : public ::testing::Test {
protected:
    // The frame count the runs give for that many seconds.
    static int Frames(float seconds) { return static_cast<int>(seconds * 4.0f); }

    // Starts the title (its "game.ini" text) on its data folder below the
    // source tree, the name-value pairs given as on the command line, the
    // clock moving by the frame time each frame; the function runs before the
    // first frame.
    void StartGame(const char* title, const char* data, const std::string& pairs = std::string(),
                   uint32_t fixedStep = 50, const std::function<void()>& beforeFirstFrame = std::function<void()>()) {
        using namespace Kelm;
        char pattern[] = "/tmp/kelm-gamerun-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        share = folders.Fresh("share");
        setenv("XDG_DATA_HOME", share.c_str(), 1);
        // A "game.ini" of its own beside a data layout like the build's.
        const fs::path root = folders.Fresh("game");
        fs::create_directories(root / "bin");
        std::ofstream(root / "bin" / "game.ini", std::ios::binary) << title;
        fs::create_directories(root / "Morvane" / data);
        fs::create_directory_symlink(dataSource.empty() ? fs::path(KELM_SOURCE_DIR) / data : dataSource,
                                     root / "Morvane" / data / "Game");
        cwd.reset(new testfiles::ScopedCurrentFolder(root / "bin"));
        if (beforeStart) beforeStart();

        previous = System::Instance();
        System::SetInstance(&system);
        services = new RunServices;
        services->fixedStep = fixedStep;
        system.mOSServices.reset(services);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new SdlCursorManager);
        system.mResourceManager.reset(new ResourceManager);
        system.mResourceManager->SetParticleLoader(CreateParticleLoader());
        if (sound) system.mSoundManager = sound;  // before the game loads its sounds
        RegisterAnimationObjectKinds();
        if (headless) {
            // "-null_renderer": nothing drawn, pictures still sized from their files
            // (a run may pass a null renderer of its own that notes the draws).
            system.mRenderer = makeRenderer ? makeRenderer() : CreateRenderer(kRendererNull);
        } else {
            // The buttons' hit masks come from their pictures: OpenGL on the offscreen display.
            // The software GL driver's worker threads, still winding down at exit,
            // crash the leak checker's thread walk.
            setenv("LP_NUM_THREADS", "0", 0);
            system.mRenderer = makeRenderer ? makeRenderer() : CreateRendererGl();
            if (!system.mRenderer) GTEST_SKIP() << "no OpenGL renderer";
        }
        boost::shared_ptr<KelmAppBase> made;
        CreateApplication(made);  // reads ./game.ini
        app = boost::dynamic_pointer_cast<TApplication>(made);
        ASSERT_TRUE(app);
        system.mApplication = app;
        if (!pairs.empty()) app->ParseNameValuePairs(pairs);
        MakeUserDataFolder(app->GetCompanyName(), app->GetProductName());
        system.mZoomManager = app->CreateZoomManager();
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        system.mCursorManager->CreateCursors();
        if (system.mZoomManager) system.mZoomManager->Reset();
        loop.Init();
        loop.SetFramePacing(false);  // the clock is stepped: a padded frame only costs time
        started = true;
        if (beforeFirstFrame) beforeFirstFrame();
        Step();
    }
    void TearDown() override {
        if (started) {
            app->Shutdown();
            loop.Shutdown();
        }
        system.mApplication.reset();
        app.reset();
        system.mResourceManager.reset();
        if (system.mCursorManager) system.mCursorManager->DestroyCursors();
        system.mRenderer.reset();
        Kelm::System::SetInstance(previous);
        SDL_Quit();
        cwd.reset();
        Kelm::SetUserDataFolder(std::wstring());
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
        if (!runtime.empty()) fs::remove_all(runtime);
    }

    // One frame; the clock moves by the frame time first.
    bool Step() {
        services->now += services->fixedStep;
        const bool running = loop.Step();
        if (afterStep) afterStep();
        return running;
    }
    std::function<void()> afterStep;  // a test's look at the game after every frame, whoever steps it
    // Runs once the run's folders exist, before the game is made: a test's player files go into share.
    std::function<void()> beforeStart;
    boost::shared_ptr<Kelm::SoundManager> sound;  // set before the start: the run's sounds go there (none otherwise)
    int Top() {
        const boost::shared_ptr<TMenuManager> menus = app->GetMenuManager();
        return menus && !menus->GetStack().empty() ? menus->GetStack().back().index : -1;
    }
    // Frames until the condition holds; false when it still does not after
    // that much game time. Frames drawn while a background batch loads (on
    // its own thread, at the machine's speed) do not count against the limit,
    // so a loaded machine cannot make a wait run out. The wall clock only ends
    // a background load that never finishes: it bounds the loading frames in a
    // row, never the counted ones, which a starved run may take long to step.
    bool StepUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const uint64_t budget = static_cast<uint64_t>(limit.count()) * 1000;
        LoadWatch watch;
        for (uint64_t spent = 0; spent < budget && !watch.Stuck();) {
            if (condition()) return true;
            if (watch.Loading())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the core to the loader
            else
                spent += services->fixedStep;
            if (!Step()) break;
        }
        return condition();
    }
    // At most that many frames until the condition holds; as above, frames
    // while a background batch loads do not count.
    bool FramesUntil(const std::function<bool()>& condition, int frames) {
        LoadWatch watch;
        for (int i = 0; i < frames && !condition() && !watch.Stuck();) {
            if (watch.Loading())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the core to the loader
            else
                ++i;
            if (!Step()) break;
        }
        return condition();
    }
    // Space pressed frame after frame, as an impatient player skips the intro's
    // slides, until that row is the top screen (with its layout loaded, when
    // asked: a button of it is clicked next).
    bool SpaceUntil(int row, bool loaded = false) {
        return StepUntil([&] {
            Press(SDLK_SPACE, SDL_SCANCODE_SPACE);
            return loaded ? Panel(row) != nullptr : Top() == row;
        });
    }
    // How long the background loader has been busy without a break.
    struct LoadWatch {
        bool Loading() {
            const bool loading = Kelm::IsBackgroundLoading();
            if (loading && !busy) since = std::chrono::steady_clock::now();
            busy = loading;
            return loading;
        }
        bool Stuck() const { return busy && std::chrono::steady_clock::now() - since > std::chrono::minutes(5); }
        // A flag beside a plain time point: GCC's -Wmaybe-uninitialized misreads an
        // empty std::optional of one in these loops.
        bool busy = false;
        std::chrono::steady_clock::time_point since{};
    };
    // The top screen when it is that row and has loaded its layout.
    boost::shared_ptr<TMenuBase> Panel(int row) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        return Top() == row && top && top->IsLayoutLoaded() ? top : boost::shared_ptr<TMenuBase>();
    }
    // A button of the top screen clicked where it shows: the middle of its widget.
    void ClickButton(const std::string& name) {
        const boost::shared_ptr<TMenuBase> top = app->GetMenuManager()->GetTopScreen();
        const TButtonPtr button = top ? top->FindButton(name) : TButtonPtr();
        ASSERT_TRUE(button && button->mWidget) << name;
        ClickAt(button->mWidget->GetX() + button->mWidget->GetWidth() / 2.0f,
                button->mWidget->GetY() + button->mWidget->GetHeight() / 2.0f);
    }
    // The row's screen comes up within the frames, and one more frame draws it.
    bool Reach(int row, int frames = Frames(30)) {
        if (!FramesUntil([&] { return Panel(row) != nullptr; }, frames)) return false;
        Step();
        return true;
    }
    // A new player from the main menu: New Game, Play on the level grid, the
    // cutscene skipped with Escape.
    void WalkPastTheFirstCutscene() {
        ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN));
        ASSERT_TRUE(Reach(EMenuId::ID_MAIN, Frames(60)));
        ClickButton("NewGameButton");
        ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
        ClickButton("PlayButton");
        ASSERT_TRUE(Reach(EMenuId::ID_CUTSCENE));
        Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    }
    void Push(SDL_Event& e) {
        e.key.windowID = SDL_GetWindowID(loop.GetWindow());
        SDL_PushEvent(&e);
    }
    void Press(SDL_Keycode key, SDL_Scancode scancode) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e;
            SDL_zero(e);
            e.type = type;
            e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.sym = key;
            e.key.keysym.scancode = scancode;
            Push(e);
        }
        Step();
    }
    void Type(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        e.text.windowID = SDL_GetWindowID(loop.GetWindow());
        SDL_PushEvent(&e);
        Step();
    }
    // The window pixel of a place of the 1024 x 768 screen.
    void WindowPixel(float x, float y, int& wx, int& wy) {
        const Kelm::KelmVector2 p = system.mZoomManager->LogicalToWindow(x, y);
        wx = Kelm::SdlInputManager::ToWindowPixel(p.x);
        wy = Kelm::SdlInputManager::ToWindowPixel(p.y);
    }
    // A mouse event at a window pixel: a move with the buttons held, or the
    // left button going down or up.
    SDL_Event MouseEvent(Uint32 type, int wx, int wy, Uint32 buttons) {
        SDL_Event e;
        SDL_zero(e);
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = SDL_GetWindowID(loop.GetWindow());
            e.motion.state = buttons;
            e.motion.x = wx;
            e.motion.y = wy;
        } else {
            e.button.windowID = SDL_GetWindowID(loop.GetWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = wx;
            e.button.y = wy;
        }
        return e;
    }
    void PostMouse(Uint32 type, float x, float y, Uint32 buttons) {
        int wx = 0, wy = 0;
        WindowPixel(x, y, wx, wy);
        SDL_WarpMouseInWindow(loop.GetWindow(), wx, wy);
        SDL_Event e = MouseEvent(type, wx, wy, buttons);
        SDL_PushEvent(&e);
        Step();
    }
    // A left click at a place of the 1024 x 768 screen: the mouse moves there,
    // then the button goes down and up.
    void ClickAt(float x, float y) {
        int wx = 0, wy = 0;
        WindowPixel(x, y, wx, wy);
        SDL_WarpMouseInWindow(loop.GetWindow(), wx, wy);
        Step();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e = MouseEvent(type, wx, wy, 0);
            SDL_PushEvent(&e);
        }
        Step();
    }

    // The left button pressed, the mouse moved with it held, and released at
    // places of the 1024 x 768 screen, each followed by one frame: a drag.
    void MouseDown(float x, float y) { PostMouse(SDL_MOUSEBUTTONDOWN, x, y, SDL_BUTTON_LMASK); }
    void MouseMove(float x, float y, Uint32 buttons = SDL_BUTTON_LMASK) { PostMouse(SDL_MOUSEMOTION, x, y, buttons); }
    void MouseUp(float x, float y) { PostMouse(SDL_MOUSEBUTTONUP, x, y, 0); }

    // First, so that the folders go after everything that may still hold them.
    Kelm::testfiles::RunFolders folders;
    std::string runtime;
    fs::path share;
    fs::path dataSource;  // the title's data folder; empty: the source tree's
    bool headless = false;  // the null renderer instead of OpenGL
    // An OpenGL renderer of the test's own instead of the factory's (headless: a null one).
    std::function<boost::shared_ptr<Kelm::Renderer>()> makeRenderer;
    std::unique_ptr<Kelm::testfiles::ScopedCurrentFolder> cwd;
    Kelm::System system;
    Kelm::System* previous = nullptr;
    RunServices* services = nullptr;  // owned by the platform object
    boost::shared_ptr<TApplication> app;
    Kelm::SdlMainLoop loop;
    bool started = false;
};

}  // namespace gamerun
