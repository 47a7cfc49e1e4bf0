#include "engine/platform/sdl/DisplayLoss.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"

namespace Kelm {

namespace {

std::atomic<pid_t> gInstalledBy{0};
std::atomic<bool> gEnding{false};

extern "C" void LeaveAfterTheSaveTimedOut(int) {
    static const char kLine[] = "SdlMainLoop: the display went away and the saves did not end in time; the game ends "
                                "(exit code 3)\n";
    static_assert(kExitDisplayLost == 3, "the line names the code");
    const ssize_t ignored = write(2, kLine, sizeof kLine - 1);
    (void)ignored;
    _exit(kExitDisplayLost);
}

[[noreturn]] void EndOnDisplayLoss() {
    // A forked copy owns none of the files it holds in memory.
    if (getpid() != gInstalledBy.load()) _exit(kExitDisplayLost);
    // A second report (another thread meanwhile, or an X call made by the saves)
    // waits for the first one's exit, at most until the saves' time runs out.
    if (gEnding.exchange(true)) {
        for (;;) pause();
    }
    struct sigaction timeout;
    std::memset(&timeout, 0, sizeof timeout);
    timeout.sa_handler = LeaveAfterTheSaveTimedOut;
    sigemptyset(&timeout.sa_mask);
    sigaction(SIGALRM, &timeout, nullptr);
    alarm(kDisplayLostSaveSeconds);
    // The line comes after the saves, so that it says only what they did.
    std::string saved = DescribeSuddenEndSaves(SuddenEndSaves());
    try {
        if (System* system = System::Instance()) saved = DescribeSuddenEndSaves(system->SaveOnSuddenEnd());
    } catch (const std::exception& error) {
        saved = std::string("saving failed: ") + error.what();
    } catch (...) {
        saved = "saving failed";
    }
    std::fprintf(stderr, "SdlMainLoop: the display went away; %s; the game ends (exit code %d)\n", saved.c_str(),
                 kExitDisplayLost);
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
