// Mesa's GL driver keeps some allocations for the life of the process, and SDL
// unloads it when the last GL window closes, after which LeakSanitizer can no
// longer tell whose they were. The driver's libraries are kept mapped here and
// their allocations named as the driver's; the renderer's own stay checked.
#include <dlfcn.h>

namespace {

struct KeepGlDriverMapped {
    KeepGlDriverMapped() {
        static const char* const kLibraries[] = {
            "libEGL.so.1",     "libEGL_mesa.so.0", "libGL.so.1",       "libGLX.so.0",
            "libGLdispatch.so.0", "libglapi.so.0", "libGLX_mesa.so.0",
            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so",
            "/usr/lib64/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"};
        for (const char* name : kLibraries) dlopen(name, RTLD_NOW | RTLD_NODELETE);
    }
} gKeepGlDriverMapped;

}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n";
}
