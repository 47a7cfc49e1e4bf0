#include "engine/platform/sdl/SdlSystem.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <string>

#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/platform/openal/OpenAlMusicInterface.h"
#include "engine/platform/openal/OpenAlSoundManager.h"
#include "engine/platform/sdl/RendererFactory.h"
#include "engine/platform/sdl/SdlCursorManager.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlMainLoop.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/graphics/Renderer.h"
#include "engine/sound/SilentSound.h"

namespace Kelm {

SdlSystem::~SdlSystem() {
    // Virtual calls do not reach this class from the base destructor.
    if (mMainLoop) SdlSystem::Shutdown();
}

void SdlSystem::InitPlatform() {
    // Before any thread or connection exists.
    IgnoreBrokenPipes();
    InstallTerminationHandlers();
    // SDL would turn the signals into window-close requests, which the game may
    // answer with a question.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    const std::string commandLine =
        mArgumentCount >= 1 && mArguments != nullptr && mArguments[0] != nullptr ? mArguments[0] : "";
    const RendererChoice choice = ParseRendererChoice(commandLine);

    mOSServices.reset(new SdlServices);
    mInputManager.reset(new SdlInputManager);
    mCursorManager.reset(new SdlCursorManager);
    mMainLoop.reset(new SdlMainLoop);
    if (mAudioStart.valid()) mAudioStart.wait();  // a run that ended before its main loop started
    mAudioStart = std::async(std::launch::async, []() {
        AudioStart start;
        start.device = GetAudioDevice(&start.error);
        return start;
    });
    // After the audio thread is made: while the driver loads, making a thread
    // waits for the loading (both hold the dynamic loader's lock). The null
    // renderer opens no GL window.
    if (choice != kRendererNull) {
        // SDL's first subsystem start opens its D-Bus library, which takes the
        // loader's lock too: started here, before the driver thread, the video
        // start later does not wait behind the driver's loading. A failure
        // here is reported by the video start, which starts the same.
        SDL_InitSubSystem(SDL_INIT_EVENTS);
        mGlDriver.Start();
    }

    mRenderer = CreateRenderer(choice);
}

void SdlSystem::AttachAudio() {
    if (!mAudioStart.valid()) return;
    const AudioStart start = mAudioStart.get();
    if (start.device) {
        mMusicInterface.reset(new OpenAlMusicInterface(start.device));
        mSoundManager.reset(new OpenAlSoundManager(start.device));
    } else {
        std::fprintf(stderr, "Sound: %s; the game runs silent\n", start.error.c_str());
        mMusicInterface.reset(new SilentMusicInterface);
        mSoundManager.reset(new SilentSoundManager);
    }
}

int SdlSystem::Run(int count, const char* const* arguments, int profileNumber) {
    const int code = System::Run(count, arguments, profileNumber);
    FinishStartThreads();
    return code;
}

void SdlSystem::FinishStartThreads() {
    if (mAudioStart.valid()) mAudioStart.get();
    mGlDriver.Finish();
}

void SdlSystem::Shutdown() {
    if (mShuttingDown) return;  // see System::Shutdown
    FinishStartThreads();
    System::Shutdown();
    // Last: the renderer may still have needed SDL to shut down.
    if (SDL_WasInit(0) != 0) SDL_Quit();
}

namespace {

ShutdownBegunHook gShutdownBegunHook = nullptr;

}  // namespace

void SetShutdownBegunHook(ShutdownBegunHook hook) { gShutdownBegunHook = hook; }

void SdlSystem::OnShutdownBegun() {
    if (gShutdownBegunHook == nullptr) return;
    const SdlMainLoop* loop = dynamic_cast<const SdlMainLoop*>(mMainLoop.get());
    gShutdownBegunHook(loop != nullptr ? loop->GetWindow() : nullptr);
}

System& GetSystemSingleton() {
    // Never destroyed: a destructor run by exit() would run the whole shutdown
    // after the static objects made later (the loader's state among them) are
    // gone, and wait there for threads through freed objects. RunSystemMain shuts
    // the program down before it returns; a process ended by exit() in the
    // middle of a run (a library can do that) ends without it.
    static SdlSystem* const system = new SdlSystem;
    static const bool installed = (System::SetInstance(system), true);
    (void)installed;
    return *system;
}

namespace {

int StopWithError(System& system, const std::string& text) {
    SDL_Window* window = nullptr;
    if (const SdlServices* services = dynamic_cast<const SdlServices*>(system.mOSServices.get()))
        window = services->GetMainWindow();
    ShowMessageBox(window, "The game had to stop: " + text, "ERROR", 0x10);
    try {
        system.Shutdown();
    } catch (...) {
        // The message above is what matters now.
    }
    return 1;
}

}  // namespace

int RunSystemMain(int count, const char* const* arguments, int profileNumber) {
    System& system = GetSystemSingleton();
    try {
        return system.Run(count, arguments, profileNumber);
    } catch (const ExitRequest& request) {
        system.Shutdown();
        return request.exitCode;
    } catch (const std::exception& error) {
        return StopWithError(system, error.what());
    } catch (const std::string& error) {
        return StopWithError(system, error);
    } catch (const char* error) {
        return StopWithError(system, error != nullptr ? error : "unknown error");
    } catch (...) {
        return StopWithError(system, "unknown error");
    }
}

}  // namespace Kelm
