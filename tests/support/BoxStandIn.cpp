// build/bin/kelmbox_stand_in, built only with the tests: the box program with
// a scripted box in place of SDL's, for tests that do not look at the box
// itself (SDL's needs the X server's core fonts, and a person's click). It
// runs as kelmbox does around its box (RunBoxProgram); the tests point the
// asking code at it with SetBoxProgramPath. KELM_BOX_STAND_IN says what the
// box does:
//   answer:<id>  answers <id> once it has loaded a library, as a box may
//   hang         stays up, with a further process as SDL's box has, until killed
//   window       a plain window titled with the question's title on $DISPLAY,
//                until the display goes away (Xlib then ends the program)
#include <SDL.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/box/BoxProgramRun.h"

namespace {

using namespace Kelm;

int StandIn(const BoxRequest& request) {
    const char* variable = std::getenv("KELM_BOX_STAND_IN");
    const std::string mode = variable != nullptr ? variable : "";
    if (mode.rfind("answer:", 0) == 0) {
        const std::string number = mode.substr(7);
        int id = kBoxNoAnswer;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), id);
        if (result.ec != std::errc() || result.ptr != number.data() + number.size()) id = kBoxNoAnswer;
        // As a box may while it shows (Xlib loads its locale modules on
        // demand): load a library not loaded yet, one the C library always has.
        if (void* library = SDL_LoadObject("libanl.so.1")) SDL_UnloadObject(library);
        std::fprintf(stderr, "kelmbox: stand-in for \"%s\" answers %d\n", request.title.c_str(), id);
        return id;
    }
    if (mode == "hang") {
        if (::fork() == 0) {
            for (;;) ::pause();
        }
        std::fprintf(stderr, "kelmbox: stand-in for \"%s\" is up\n", request.title.c_str());
        for (;;) ::pause();
    }
    if (mode == "window") {
        if (SDL_VideoInit("x11") != 0 ||
            SDL_CreateWindow(request.title.c_str(), 0, 0, 200, 100, SDL_WINDOW_SHOWN) == nullptr) {
            std::fprintf(stderr, "kelmbox: stand-in window: %s\n", SDL_GetError());
            return kBoxNoAnswer;
        }
        for (;;) {
            SDL_PumpEvents();
            SDL_Delay(10);
        }
    }
    std::fprintf(stderr, "kelmbox: unknown stand-in '%s'\n", mode.c_str());
    return kBoxNoAnswer;
}

}  // namespace

int main(int argc, char** argv) { return RunBoxProgram(argc, argv, &StandIn); }
