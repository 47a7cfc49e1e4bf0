#pragma once
// The main loop on SDL: owns the program's window and drives every frame. SDL
// events become the queued window messages of engine/platform/sdl/SdlWindowEvents.h,
// drained once per frame on the main thread before the update; only focus changes
// are acted on at once. Also the window placement (pure functions), the
// single-instance hand-over, Alt+Enter, and the termination signals, which quit
// on the main thread.
#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"
#include "engine/platform/sdl/FramePadding.h"
#include "engine/platform/sdl/HeapWarmup.h"
#include "engine/platform/sdl/SdlWindowEvents.h"
#include "engine/platform/sdl/SingleInstance.h"
#include "engine/shell/IMainLoop.h"

struct SDL_Window;

namespace Kelm {

class ICursorManager;
class InputManager;
class KelmAppBase;

// ---- Window placement ----

// The window manager's frame around the client area, in pixels.
struct WindowFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// True when a window of the logical size with its frame does not fit the
// desktop's work area (right edge and bottom compared strictly), or the desktop is
// not larger than the logical screen.
bool MustRunFullScreen(int width, int height, const TRect<int>& workArea, int desktopWidth, int desktopHeight,
                       const WindowFrame& frame = WindowFrame());
// Where the client area of a windowed window of that size goes: the framed window
// centred horizontally and 38.2 % down the free height when preferredX is -1;
// otherwise at the preferred point, kept at least 4 pixels inside the work area.
TPoint<int> PlaceWindow(int width, int height, const TRect<int>& workArea, int preferredX, int preferredY,
                        const WindowFrame& frame = WindowFrame());

// ---- Termination signals ----

// SIGTERM, SIGINT and SIGHUP only set a flag; the loop quits on the main thread,
// as the system asks (`KelmAppBase::SetQuitFlag`): no question is asked then.
void InstallTerminationHandlers();
// True once after a termination signal arrived.
bool TakeTerminationRequest();
// True while a termination signal waits to be taken.
bool IsTerminationPending();
// A write to a pipe or socket whose reader has gone (the X server's socket
// after a logout, a closed terminal's) fails with EPIPE instead of ending the
// process by SIGPIPE: the lost display's handler then runs and saves. Set once,
// first thing at the platform's start.
void IgnoreBrokenPipes();

class SdlMainLoop : public IMainLoop {
public:
    SdlMainLoop();
    ~SdlMainLoop() override;

    void Init() override;
    void Run() override;
    void Shutdown() override;
    // ScreenMode, PreferredX and PreferredY, once they were read at start-up.
    void StoreWindowSettings() override;
    bool IsFullScreen() override { return !mWindowed; }

    // One frame; false ends the loop.
    bool Step();
    // Off: no frame is padded (FramePadding). For a caller that steps its own
    // clock (the in-process runs), where the wait only costs time.
    void SetFramePacing(bool on) { mFramePacing = on; }
    // Switches the window mode (windowed only when the desktop allows it).
    void SetWindowed(bool wantWindowed);
    SDL_Window* GetWindow() const { return mWindow; }

private:
    void ReadWindowSettings(bool& wantWindowed);
    void GuardSingleInstance();
    void CreateMainWindow();
    void InitRenderer();
    void SetUpZoom();
    void ShowMainWindow();
    void PumpEvents();
    void QueueMessage(const QueuedMessage& message);
    void HandleImmediate(const QueuedMessage& message);
    void ProcessQueuedMessages();
    void OnNotify();
    void PaceFrame();
    // The refresh rate of the window's display; 0 when not known.
    double RefreshRate() const;
    TRect<int> WorkArea() const;
    bool ComputeMustRunFullScreen() const;
    void LogicalSize(int& width, int& height) const;
    // Sizes the zoom manager and the renderer's viewport to the window's real
    // client area, when it differs from what they were given.
    void ApplyClientSize(int width, int height);
    void ApplyWindowClientSize();
    // The frame the window manager put around a windowed window, once it is known;
    // a window that no longer fits with it makes the game run full screen.
    void CheckWindowFrame();
    // The window's real focus; a display without keyboard focus (offscreen) counts
    // its window as focused.
    bool WindowHasFocus() const;

    SDL_Window* mWindow = nullptr;
    int mDesktopWidth = 0;
    int mDesktopHeight = 0;
    int mDesktopBitsPerPixel = 0;
    int mClientWidth = 0;   // what the zoom manager and the viewport were last given
    int mClientHeight = 0;
    bool mActive = true;
    bool mWindowed = false;
    bool mMinimized = false;      // from the queued size messages
    bool mMinimizedNow = false;   // as soon as a size message is queued
    bool mMustRunFullScreen = false;
    int mPreferredX = -1;
    int mPreferredY = -1;
    WindowFrame mFrame;
    // The window settings are written back only once they were read (and this
    // copy is the one that runs).
    bool mWindowSettingsRead = false;
    SingleInstanceGuard mGuard;
    // From after SDL's video start (a thread made earlier waits for the GL
    // driver's loading) until the window is made.
    HeapWarmup mHeapWarmup;
    MessageQueue mQueue;
    SdlEventTranslator mTranslator;
    uint32_t mTimerEventType = 0;
    int mTimer = 0;
    uint64_t mFrameStart = 0;  // performance counter; 0 before the first frame
    bool mFramePacing = true;
    FramePadding mPadding;
    boost::shared_ptr<KelmAppBase> mApplication;
    boost::shared_ptr<ICursorManager> mCursorManager;
    boost::shared_ptr<InputManager> mInputManager;
};

}  // namespace Kelm
