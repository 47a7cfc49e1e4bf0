// The game's front door as a player meets it, run in-process on the real demo
// data (title 0, found from the current folder as the game finds it) with
// OpenGL on SDL's offscreen display, driven by SDL events: the
// intro is skipped with space, a first start asks for a name, the typed name
// keeps only what the title allows, Enter creates the profile, the difficulty
// dialog asks and Normal answers it; the window's close ends the run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/widgets/IZoomManager.h"
#include "game/app/GameApplication.h"
#include "game/framework/MenuManager.h"
#include "game/model/Application.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace Kelm;

class FrontDoorRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelm-frontdoor-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        share = testfiles::FreshFolder("share");
        setenv("XDG_DATA_HOME", share.c_str(), 1);
        // A title-0 "game.ini" of its own beside a data layout like the build's.
        const fs::path root = testfiles::FreshFolder("game");
        fs::create_directories(root / "bin");
        std::ofstream(root / "bin" / "game.ini", std::ios::binary) << "Morvane Tovin";
        fs::create_directories(root / "Morvane" / "data");
        fs::create_directory_symlink(fs::path(KELM_SOURCE_DIR) / "data", root / "Morvane" / "data" / "Game");
        cwd.reset(new testfiles::ScopedCurrentFolder(root / "bin"));

        previous = System::Instance();
        System::SetInstance(&system);
        system.mOSServices.reset(new SdlServices);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new SdlCursorManager);
        system.mResourceManager.reset(new ResourceManager);
        system.mResourceManager->SetParticleLoader(CreateParticleLoader());
        RegisterAnimationObjectKinds();
        // The buttons' hit masks come from their pictures: OpenGL on the offscreen display.
        // The software GL driver's worker threads, still winding down at exit,
        // crash the leak checker's thread walk.
        setenv("LP_NUM_THREADS", "0", 0);
        system.mRenderer = CreateRendererGl();
        if (!system.mRenderer) GTEST_SKIP() << "no OpenGL renderer";
        boost::shared_ptr<KelmAppBase> made;
        CreateApplication(made);  // reads ./game.ini: title 0
        app = boost::dynamic_pointer_cast<TApplication>(made);
        ASSERT_TRUE(app);
        system.mApplication = app;
        MakeUserDataFolder(app->GetCompanyName(), app->GetProductName());
        system.mZoomManager = app->CreateZoomManager();
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        system.mCursorManager->CreateCursors();
        if (system.mZoomManager) system.mZoomManager->Reset();
        loop.Init();
        started = true;
        loop.Step();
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
        System::SetInstance(previous);
        SDL_Quit();
        cwd.reset();
        SetUserDataFolder(std::wstring());
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("XDG_DATA_HOME");
        fs::remove_all(runtime);
    }

    int Top() {
        const boost::shared_ptr<TMenuManager> menus = app->GetMenuManager();
        return menus && !menus->GetStack().empty() ? menus->GetStack().back().index : -1;
    }
    // Frames until the condition holds; false when it still does not after the time.
    bool StepUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (!loop.Step()) break;
        }
        return condition();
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
        loop.Step();
    }
    void Type(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        e.text.windowID = SDL_GetWindowID(loop.GetWindow());
        SDL_PushEvent(&e);
        loop.Step();
    }
    void ClickAt(float x, float y) {
        const KelmVector2 p = system.mZoomManager->LogicalToWindow(x, y);
        const int wx = SdlInputManager::ToWindowPixel(p.x), wy = SdlInputManager::ToWindowPixel(p.y);
        SDL_WarpMouseInWindow(loop.GetWindow(), wx, wy);
        loop.Step();
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e;
            SDL_zero(e);
            e.type = type;
            e.button.windowID = SDL_GetWindowID(loop.GetWindow());
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = wx;
            e.button.y = wy;
            SDL_PushEvent(&e);
        }
        loop.Step();
    }

    std::string runtime;
    fs::path share;
    std::unique_ptr<testfiles::ScopedCurrentFolder> cwd;
    System system;
    System* previous = nullptr;
    boost::shared_ptr<TApplication> app;
    SdlMainLoop loop;
    bool started = false;
};

TEST_F(FrontDoorRun, IntroThenANameThenTheDifficulty) {
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_INTRO; }));
    // Space ends the skippable slides; the second one waits for its time.
    ASSERT_TRUE(StepUntil([&] {
        Press(SDLK_SPACE, SDL_SCANCODE_SPACE);
        return Top() == EMenuId::ID_CREATE_PROFILE;
    }));
    for (int i = 0; i < 3; ++i) loop.Step();  // the dialog loads its layout and takes the keys
    Type(" Ab_c d-e");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG; }));
    const fs::path folder = share / "Velkor Strand" / "Morvane Tovin";
    EXPECT_NE(testfiles::ReadBytes(folder / "Profile_01.xml").find("<m_Name>Ab_cde</m_Name>"), std::string::npos);
    for (int i = 0; i < 3; ++i) loop.Step();
    ClickAt(400, 460);  // Normal
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_MAIN; }));

    // The close button (title 0): the run ends at once, the profile is saved.
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(StepUntil([&] { return app->IsQuitRequested(); }, std::chrono::seconds(5)));
    app->Shutdown();
    loop.Shutdown();
    started = false;
    const std::string saved = testfiles::ReadBytes(folder / "Profile_01.xml");
    const auto value = [&saved](const std::string& key) {
        const size_t at = saved.find("<first>" + key + "</first>");
        if (at == std::string::npos) return std::string("<absent>");
        const size_t from = saved.find("<second>", at) + 8;
        return saved.substr(from, saved.find("</second>", from) - from);
    };
    EXPECT_EQ(value("1.DifficultySelected"), "1");
    EXPECT_EQ(value("1.ExpertMode"), "0");
}

}  // namespace
