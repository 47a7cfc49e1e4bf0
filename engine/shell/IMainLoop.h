#pragma once
// The main loop: owns the program's window and drives every frame. The platform
// object makes the platform's loop (engine/platform/sdl/SdlMainLoop.h) and calls it.
namespace Kelm {

class IMainLoop {
public:
    virtual ~IMainLoop() = default;

    // Settings, single-instance guard, window, renderer, zoom, sound, then the
    // application's start-up.
    virtual void Init() {}
    // Runs frames until the application asks to quit.
    virtual void Run() = 0;
    // Releases the single-instance guard, destroys the window and saves the
    // window settings.
    virtual void Shutdown() = 0;
    // Puts the window settings into the settings store without writing it.
    virtual void StoreWindowSettings() {}
    virtual bool IsFullScreen() = 0;
    bool IsFullscreen() { return IsFullScreen(); }
    // No newsletter sign-up exists on this platform.
    virtual void OpenNewsletter() {}
    // A paused loop neither updates nor draws.
    virtual void SetPaused(bool paused) { mPaused = paused; }
    virtual void TakeSnapshot() {}

protected:
    bool mPaused = false;
};

}  // namespace Kelm
