#pragma once
// The platform object on SDL, and the entry into the program.
#include <future>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/platform/sdl/GlDriverPreload.h"
#include "engine/shell/System.h"

struct SDL_Window;

namespace Kelm {

class OpenAlDevice;

// Called when a shutdown has begun (the window settings are stored) and before
// anything is written or torn down, with the main window (null without one).
// The game sets none; a test's build of it holds its shutdown there
// (tests/support/HeldShutdownGame.cpp), where nothing else can place a
// display's end.
using ShutdownBegunHook = void (*)(SDL_Window* window);
void SetShutdownBegunHook(ShutdownBegunHook hook);

class SdlSystem : public System {
public:
    SdlSystem() = default;
    ~SdlSystem() override;

    // Services, input, cursors, main loop and the renderer the command line
    // chose; the audio device starts opening, and for OpenGL the GL driver
    // loading, each on a thread of its own. Termination signals from here on quit
    // on the main thread.
    void InitPlatform() override;
    // Returns once the GL driver has loaded (at once without OpenGL): before the
    // first GL window is made.
    void WaitForGlDriver() { mGlDriver.Wait(); }
    // Lets go of what loading the driver held, once the GL context exists.
    void FinishGlDriverLoad() { mGlDriver.Finish(); }
    // Music and sound, on the audio device once it is open (silent ones when it
    // did not open). Until then there are none: nothing plays before the main
    // loop's start calls this, right before the game's own start-up. Later calls
    // do nothing.
    void AttachAudio();
    // The run, then the threads of the platform's start are waited for: a run
    // that ended before its main loop without a shutdown (no application) leaves
    // nothing running into the exit.
    int Run(int count, const char* const* arguments, int profileNumber) override;
    // The normal shutdown, then SDL itself.
    void Shutdown() override;

protected:
    // Runs the hook set by SetShutdownBegunHook, if any.
    void OnShutdownBegun() override;

private:
    // Waits for the audio device's opening (a device opened for a run that never
    // reached its main loop is let go) and the GL driver's loading.
    void FinishStartThreads();

    struct AudioStart {
        boost::shared_ptr<OpenAlDevice> device;
        std::string error;
    };
    // Opening the device (OpenAL's context clears megabytes of mixer memory)
    // runs beside the window's and the GL driver's start.
    std::future<AudioStart> mAudioStart;
    GlDriverPreload mGlDriver;
};

// The program-wide platform object, made on first use and installed as the
// instance; it lives until the process ends and is never destroyed (exit()
// runs no shutdown).
System& GetSystemSingleton();

// Runs the program: count is 1 and the one argument the whole command line after
// the program name. Returns the exit code. An error that escapes start-up or the
// frame loop is shown (message box and stderr), the program is shut down and the
// result is 1.
int RunSystemMain(int count, const char* const* arguments, int profileNumber);

}  // namespace Kelm
