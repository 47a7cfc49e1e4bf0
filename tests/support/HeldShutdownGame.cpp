// build/bin/game_held_shutdown: the game as build/bin/game runs it, with one
// thing the tests need and no player's game may have. When KELM_HOLD_SHUTDOWN
// names a file, a shutdown that has begun waits before it writes anything while
// that file exists (at most 60 s), with one stderr line saying so. Meanwhile it
// makes a round trip to the window's display every 10 ms, as a frame would, so
// that a display gone in the wait is found there. Tests cannot otherwise place
// a display's end inside a shutdown: a real one gets past this point within
// milliseconds.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/sdl/SdlSystem.h"
#include "game/app/GameApplication.h"

namespace {

void HoldShutdownWhileAsked(SDL_Window* window) {
    const char* file = std::getenv("KELM_HOLD_SHUTDOWN");
    if (file == nullptr || *file == '\0') return;
    Display* display = nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        display = info.info.x11.display;
    std::fprintf(stderr, "SdlSystem: the shutdown waits while %s exists (KELM_HOLD_SHUTDOWN)\n", file);
    std::fflush(stderr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::access(file, F_OK) == 0 && std::chrono::steady_clock::now() < end) {
        // A request and its reply: both ways over the connection.
        if (display != nullptr) XSync(display, False);
        ::usleep(10000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Kelm::SetShutdownBegunHook(&HoldShutdownWhileAsked);
    return RunGame(argc, argv);
}
