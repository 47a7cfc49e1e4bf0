#include "engine/platform/sdl/GlDriverPreload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace Kelm {

namespace {

// The DRI drivers the process has mapped (Mesa loads one for a display).
int CollectDriver(struct dl_phdr_info* info, size_t, void* drivers) {
    if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "_dri.so") != nullptr)
        static_cast<std::vector<std::string>*>(drivers)->push_back(info->dlpi_name);
    return 0;
}

}  // namespace

GlDriverPreload::~GlDriverPreload() { Finish(); }

void GlDriverPreload::Start() {
    if (mThread.joinable() || mEgl != nullptr) return;
    mThread = std::thread(&GlDriverPreload::Load, this);
}

void GlDriverPreload::Wait() {
    if (mThread.joinable()) mThread.join();
}

void GlDriverPreload::Load() {
    // The library SDL opens for its GLX windows (its default GL library).
    dlopen("libGL.so.1", RTLD_NOW | RTLD_LOCAL);
    mEgl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_LOCAL);
    if (mEgl == nullptr) return;
    const auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYPROC>(dlsym(mEgl, "eglGetPlatformDisplay"));
    const auto initialize = reinterpret_cast<PFNEGLINITIALIZEPROC>(dlsym(mEgl, "eglInitialize"));
    if (getDisplay == nullptr || initialize == nullptr) return;
    // No window system: the X connection stays the main thread's, and a driver
    // that cannot run without one simply gives no display.
    const EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) return;
    EGLint major = 0, minor = 0;
    if (initialize(display, &major, &minor) != EGL_TRUE) return;
    mDisplay = display;
    // The driver the display loaded stays loaded, as the GL library does: letting
    // the display go unloads it otherwise (Mesa's eglTerminate does), and the
    // window's context would load and relocate it again. Its lifelong
    // allocations then stay reachable from its own data, not lost with it.
    std::vector<std::string> drivers;
    dl_iterate_phdr(&CollectDriver, &drivers);
    for (const std::string& driver : drivers) dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

void GlDriverPreload::Finish() {
    Wait();
    if (mDisplay == nullptr) return;
    const auto terminate = reinterpret_cast<PFNEGLTERMINATEPROC>(dlsym(mEgl, "eglTerminate"));
    if (terminate != nullptr) terminate(static_cast<EGLDisplay>(mDisplay));
    mDisplay = nullptr;
}

}  // namespace Kelm
