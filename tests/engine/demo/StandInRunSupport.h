#pragma once
// The stand-in game run in-process as a player meets it: the real application
// on the real demo data (found from the executable's folder, as the game finds
// it), OpenGL on the offscreen display, sound and music on OpenAL's loopback
// device, and input as SDL events through the main loop. Without a usable GL
// driver the tests are skipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>

#include "engine/io/Files.h"
#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/platform/openal/OpenAlMusicInterface.h"
#include "engine/platform/openal/OpenAlSoundManager.h"
#include "engine/platform/sdl/RendererFactory.h"
#include "engine/platform/sdl/SdlCursorManager.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlMainLoop.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/resources/ResourceGroups.h"
#include "engine/graphics/Renderer.h"
#include "engine/adventure/AdventureObjectKinds.h"
#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/widgets/ZoomManager.h"
#include "engine/demo/StandInApplication.h"
#include "tests/support/RunFolders.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace test {

namespace fs = std::filesystem;

// The top screen when it is of that kind, else null.
template <class Screen>
Screen* Top(StandInApplication& app) {
    return dynamic_cast<Screen*>(app.GetTopScreen().get());
}

// The platform's services with a clock the run steps: it moves only by the
// frame time before each frame.
class StandInServices : public SdlServices {
public:
    uint32_t GetMilliseconds() override { return now; }
    uint32_t frameMs = 50;
    uint32_t now = 1000;
};

class StandInRun : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelm-standin-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime = pattern;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The software GL driver draws on the main thread: its worker threads,
        // still winding down at exit, crash the leak checker's thread walk.
        setenv("LP_NUM_THREADS", "0", 0);
        SetUserDataFolder(folders.Fresh("user").wstring());
        // The data is found from the executable's folder, as the game finds it.
        cwd.reset(new testfiles::ScopedCurrentFolder(fs::path(KELM_DEMO_EXE).parent_path()));

        previous = System::Instance();
        System::SetInstance(&system);
        services = new StandInServices;
        services->frameMs = frameMs;
        system.mOSServices.reset(services);
        system.mInputManager.reset(new SdlInputManager);
        system.mCursorManager.reset(new SdlCursorManager);
        system.mZoomManager.reset(new ZoomManager);
        system.mResourceManager.reset(new ResourceManager);
        system.mResourceManager->SetParticleLoader(CreateParticleLoader());
        RegisterAnimationObjectKinds();  // as the game's start-up does
        RegisterAdventureObjectKinds();
        system.mRenderer = CreateRendererGl();
        if (!system.mRenderer) GTEST_SKIP() << "no OpenGL renderer";
        std::string error;
        audio = OpenAlDevice::OpenLoopback(44100, error);
        ASSERT_TRUE(audio) << error;
        sounds.reset(new OpenAlSoundManager(audio));
        system.mSoundManager = sounds;
        music.reset(new OpenAlMusicInterface(audio, false));
        system.mMusicInterface = music;
        system.mProfileManager.reset(new ProfileManager(1));
        system.mProfileManager->LoadGlobalConfiguration();
        system.mCursorManager->CreateCursors();
        app.reset(new StandInApplication);
        system.mApplication = app;

        testing::internal::CaptureStderr();
        loop.Init();
        loop.SetFramePacing(false);  // the clock is stepped: a padded frame only costs time
        startupErrors = testing::internal::GetCapturedStderr();
        started = true;
        if (typeid(*system.mRenderer) == typeid(NullRenderer)) GTEST_SKIP() << "OpenGL did not start";
        Step();  // the first screen arrives with the first update
    }
    void TearDown() override {
        if (started) {
            app->Shutdown();
            loop.Shutdown();
        }
        app.reset();
        system.mApplication.reset();
        system.mMusicInterface.reset();
        music.reset();
        system.mSoundManager.reset();
        sounds.reset();
        system.mResourceManager.reset();
        if (system.mCursorManager) system.mCursorManager->DestroyCursors();
        if (system.mRenderer) system.mRenderer->Shutdown();
        system.mRenderer.reset();
        audio.reset();
        System::SetInstance(previous);
        SDL_Quit();
        cwd.reset();
        SetUserDataFolder(std::wstring());
        unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(runtime);
    }

    Uint32 WindowId() { return SDL_GetWindowID(loop.GetWindow()); }

    // The group's own state (loaded at once or by a batch), as the screens see it.
    bool GroupLoaded(const char* name) {
        const boost::shared_ptr<cResInstance> handle = system.mResourceManager->GetResourceGroup(name);
        return handle && handle->IsLoaded();
    }

    // The window pixel of a logical point.
    SDL_Point WindowPoint(float x, float y) {
        const KelmVector2 p = system.mZoomManager->LogicalToWindow(x, y);
        return SDL_Point{SdlInputManager::ToWindowPixel(p.x), SdlInputManager::ToWindowPixel(p.y)};
    }

    // Moves the pointer there; SDL reports the motion and the window gets the mouse.
    void MoveTo(float x, float y) {
        const SDL_Point p = WindowPoint(x, y);
        SDL_WarpMouseInWindow(loop.GetWindow(), p.x, p.y);
        Step();
    }

    // Moves the pointer there and clicks the left button.
    void ClickAt(float x, float y) {
        MoveTo(x, y);
        const SDL_Point p = WindowPoint(x, y);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e;
            SDL_zero(e);
            e.type = type;
            e.button.windowID = WindowId();
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = p.x;
            e.button.y = p.y;
            SDL_PushEvent(&e);
        }
        Step();
    }

    void ClickCentreOf(Widget* w) {
        const TRect<int> r = w->GetRect();
        ClickAt(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }

    void Key(SDL_Keycode key, SDL_Scancode scancode, Uint16 modifiers, bool down) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.windowID = WindowId();
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = modifiers;
        SDL_PushEvent(&e);
    }

    // A key pressed and let go, then a frame.
    void Press(SDL_Keycode key, SDL_Scancode scancode) {
        Key(key, scancode, KMOD_NONE, true);
        Key(key, scancode, KMOD_NONE, false);
        Step();
    }

    // A key pressed while a modifier key is held.
    void Chord(SDL_Keycode modifierKey, SDL_Scancode modifierCode, Uint16 modifier, SDL_Keycode key,
               SDL_Scancode scancode) {
        Key(modifierKey, modifierCode, modifier, true);
        Key(key, scancode, modifier, true);
        Key(key, scancode, modifier, false);
        Key(modifierKey, modifierCode, KMOD_NONE, false);
        Step();
    }

    void TypeText(const char* utf8) {
        SDL_Event e;
        SDL_zero(e);
        e.type = SDL_TEXTINPUT;
        e.text.windowID = WindowId();
        SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
        SDL_PushEvent(&e);
        Step();
    }

    // One frame; the clock first moves by the frame time, except while a
    // background batch loads (its thread runs at the machine's speed).
    // Returns how far the clock moved.
    uint32_t Step() {
        const uint32_t moved = IsBackgroundLoading() ? 0 : services->frameMs;
        services->now += moved;
        loop.Step();
        return moved;
    }

    // Frames until the condition holds; false when it still does not after
    // that much game time, however slowly the frames come. Frames while a
    // background batch loads move no clock; they leave the core to the loader.
    // The wall clock only ends a background load that never finishes (five
    // minutes of loading frames in a row), never a run that is merely starved.
    bool StepUntil(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
        const uint64_t budget = static_cast<uint64_t>(limit.count()) * 1000;
        auto loadingSince = std::chrono::steady_clock::now();
        for (uint64_t moved = 0; moved < budget;) {
            if (condition()) return true;
            const uint32_t step = Step();
            const auto now = std::chrono::steady_clock::now();
            if (step != 0) {
                loadingSince = now;
            } else {
                if (now - loadingSince > std::chrono::minutes(5)) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            moved += step;
        }
        return condition();
    }

    // First, so that the folders go after everything that may still hold them.
    testfiles::RunFolders folders;
    std::string runtime;
    std::unique_ptr<testfiles::ScopedCurrentFolder> cwd;
    System system;
    System* previous = nullptr;
    uint32_t frameMs = 50;  // milliseconds of game time a frame; may be set before SetUp
    StandInServices* services = nullptr;  // owned by the platform object
    boost::shared_ptr<OpenAlDevice> audio;
    boost::shared_ptr<OpenAlSoundManager> sounds;
    boost::shared_ptr<OpenAlMusicInterface> music;
    boost::shared_ptr<StandInApplication> app;
    SdlMainLoop loop;
    bool started = false;
    // What start-up (manifests, start-up groups, first screen) said on stderr.
    std::string startupErrors;
};

}  // namespace test
}  // namespace Kelm
