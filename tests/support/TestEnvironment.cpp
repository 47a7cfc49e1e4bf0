// Every test executable runs headless, however it is started (ctest, by hand, a
// debugger): SDL's offscreen video driver and OpenAL's null output, unless the
// caller chose otherwise. It also runs in its own work folder, as under ctest, so
// relative names mean the same wherever it was started from.
//
// It never reaches the desktop it was started from: the display variables are
// dropped, so that no box, window or dialog of an in-process run (nor of a
// program it starts) appears there and waits for a click. A test that needs an
// X server starts one of its own (XServer.h) and hands its display on itself.
#ifdef _WIN32
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define KELM_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELM_TEST_ASAN 1
#endif
#endif

#ifdef KELM_TEST_ASAN
// GCC 12's sanitizer runtime guesses the bounds of a dynamic TLS block (the TLS of
// a library loaded with dlopen, here the GL driver's LLVM) from a header that
// glibc stopped writing in 2.26: a block that starts 16 bytes past a page
// boundary takes the allocator's own chunk header for that header, and the leak
// checker's tracer then scans a made-up range at exit and dies ("Tracer caught
// signal 11"), at random, after every test passed. Without the interception
// such blocks go unscanned; only libraries loaded later (the GL driver, whose
// allocations the suppressions name) have them. The program's own TLS is static
// and stays scanned.
#define KELM_TEST_ASAN_OPTIONS "intercept_tls_get_addr=0"
extern "C" const char* __asan_default_options() { return KELM_TEST_ASAN_OPTIONS; }
#endif

namespace {
struct HeadlessDefaults {
    HeadlessDefaults() {
#ifdef _WIN32
        // Plain line ends on the output: ctest reads the case list through it.
        _setmode(_fileno(stdout), _O_BINARY);
        // Under Wine the build's folders are reached through the drive that maps "/".
        if (_chdir(KELM_TEST_WORK_DIR) != 0) std::perror("tests: cannot enter " KELM_TEST_WORK_DIR);
#else
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("ALSOFT_DRIVERS", "null", 0);
#ifdef KELM_TEST_ASAN
        // The game and showcase executables the tests start load the same driver.
        const char* given = std::getenv("ASAN_OPTIONS");
        std::string options = given != nullptr && *given != '\0' ? std::string(given) + ":" : std::string();
        setenv("ASAN_OPTIONS", (options + KELM_TEST_ASAN_OPTIONS).c_str(), 1);
#endif
        if (chdir(KELM_TEST_WORK_DIR) != 0) std::perror("tests: cannot enter " KELM_TEST_WORK_DIR);
#endif
    }
} gHeadlessDefaults;
}  // namespace
