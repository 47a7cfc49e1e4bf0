// Every test executable runs headless, however it is started (ctest, by hand, a
// debugger): SDL's offscreen video driver and OpenAL's null output, unless the
// caller chose otherwise.
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
} gHeadlessDefaults;
}  // namespace
