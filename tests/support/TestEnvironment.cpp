// Every test executable runs headless, however it is started (ctest, by hand, a
// debugger): SDL's offscreen video driver and OpenAL's null output, unless the
// caller chose otherwise. It also runs in its own work folder, as under ctest, so
// relative names mean the same wherever it was started from.
#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
#ifdef _WIN32
        // Plain line ends on the output: ctest reads the case list through it.
        _setmode(_fileno(stdout), _O_BINARY);
        // Under Wine the build's folders are reached through the drive that maps "/".
        if (_chdir(KELM_TEST_WORK_DIR) != 0) std::perror("tests: cannot enter " KELM_TEST_WORK_DIR);
#else
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (chdir(KELM_TEST_WORK_DIR) != 0) std::perror("tests: cannot enter " KELM_TEST_WORK_DIR);
#endif
    }
} gHeadlessDefaults;
}  // namespace
