#include "engine/platform/sdl/DisplayLoss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/shell/System.h"

namespace Kelm {

namespace {

std::atomic<pid_t> gInstalledBy{0};
std::atomic<bool> gEnding{false};

extern "C" void LeaveAfterTheSaveTimedOut(int) { _exit(kExitDisplayLost); }

[[noreturn]] void EndOnDisplayLoss() {
    // A forked copy owns none of the files it holds in memory.
    if (getpid() != gInstalledBy.load()) _exit(kExitDisplayLost);
    // A second report (another thread meanwhile, or an X call made by the saves)
    // waits for the first one's exit, at most until the saves' time runs out.
    if (gEnding.exchange(true)) {
        for (;;) pause();
    }
    std::fprintf(stderr,
                 "SdlMainLoop: the display went away; the settings and the current player are saved and the game "
                 "ends (exit code %d)\n",
                 kExitDisplayLost);
    struct sigaction timeout;
    std::memset(&timeout, 0, sizeof timeout);
    timeout.sa_handler = LeaveAfterTheSaveTimedOut;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
    alarm(kDisplayLostSaveSeconds);
    try {
        if (System* system = System::Instance()) system->SaveOnSuddenEnd();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "SdlMainLoop: saving after the display went away failed: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "SdlMainLoop: saving after the display went away failed\n");
    }
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(kExitDisplayLost);
}

extern "C" int OnDisplayConnectionLost(Display*) { EndOnDisplayLoss(); }

}  // namespace

void InstallDisplayLossHandler() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    gInstalledBy = getpid();
    XSetIOErrorHandler(&OnDisplayConnectionLost);
}

}  // namespace Kelm
