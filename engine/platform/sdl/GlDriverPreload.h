#pragma once
// The OpenGL driver loaded ahead of the window. Making the first GL window loads
// and relocates the driver and its shader compiler (Mesa with LLVM: the largest
// part of a software driver's start, over 100 ms), and SDL does that on the main
// thread, where it waits for nothing else. A thread of its own loads them
// through EGL (a display on no window system, initialised and later let go)
// while the main thread goes on with the program's own start; the window is
// made once that thread is done and finds the driver loaded. Where EGL or its
// display is missing, nothing is loaded ahead and the window pays as before.
#include <thread>

namespace Kelm {

class GlDriverPreload {
public:
    GlDriverPreload() = default;
    ~GlDriverPreload();
    GlDriverPreload(const GlDriverPreload&) = delete;
    GlDriverPreload& operator=(const GlDriverPreload&) = delete;

    // Starts the loading thread; nothing when it was started already.
    void Start();
    // Returns when the loading thread is done (at once when none runs).
    void Wait();
    // Waits, then lets go of the display the loading made. Called once the GL
    // context exists: the driver stays loaded for it. The libraries stay loaded
    // in any case (unloading a driver's compiler mid-run is not safe).
    void Finish();
    // Whether the loading made and initialised a display (for tests).
    bool HasDisplay() const { return mDisplay != nullptr; }

private:
    void Load();

    std::thread mThread;
    void* mEgl = nullptr;      // the EGL library's handle
    void* mDisplay = nullptr;  // EGLDisplay
};

}  // namespace Kelm
