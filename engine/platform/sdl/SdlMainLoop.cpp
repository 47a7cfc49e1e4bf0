// Sections: window placement - termination signals - initialisation - window and
// mode switching - the frame loop - events and queued messages - shutdown.
#include "engine/platform/sdl/SdlMainLoop.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <iostream>
#include <stdexcept>

#include "engine/platform/sdl/DisplayLoss.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/platform/sdl/SdlInputManager.h"
#include "engine/platform/sdl/SdlOsData.h"
#include "engine/platform/sdl/SdlServices.h"
#include "engine/platform/sdl/SdlSystem.h"
#include "engine/renderers/null/NullRenderer.h"
#include "engine/resources/ProfileManager.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

namespace {

// The timer that reaches the application as WM_TIMER once a second.
const int kTimerId = 100;
const uint32_t kTimerPeriodMs = 1000;

SdlServices* Services() { return dynamic_cast<SdlServices*>(GetOSServices().get()); }

// SDL's drivers that show nothing on any screen.
bool DrawsOffScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// SDL falls back to drawing off screen when it finds no display: a game nobody
// can see would then run on until killed. Off screen only when asked for.
bool DrawsOffScreenUnasked() {
    if (!DrawsOffScreen()) return false;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked == nullptr || *asked == '\0';
}

Uint32 PushTimerEvent(Uint32 interval, void* param) {
    SDL_Event event;
    SDL_zero(event);
    event.type = static_cast<Uint32>(reinterpret_cast<uintptr_t>(param));
    event.user.code = kTimerId;
    SDL_PushEvent(&event);
    return interval;
}

}  // namespace

// ---------------------------------------------------------------------------
// Window placement

bool MustRunFullScreen(int width, int height, const TRect<int>& workArea, int desktopWidth, int desktopHeight,
                       const WindowFrame& frame) {
    const int framedWidth = width + frame.left + frame.right, framedHeight = height + frame.top + frame.bottom;
    const bool fits = framedHeight < workArea.y + workArea.height && framedWidth < workArea.x + workArea.width;
    return !fits || width >= desktopWidth || height >= desktopHeight;
}

namespace {
// The top left of a framed window of that size.
TPoint<int> PlaceFramedWindow(int width, int height, const TRect<int>& workArea, int preferredX, int preferredY) {
    const int left = workArea.x, top = workArea.y;
    const int right = workArea.x + workArea.width, bottom = workArea.y + workArea.height;
    TPoint<int> p;
    if (preferredX == -1) {
        p.x = left + (right - left - width) / 2;
        p.y = top + static_cast<int>((bottom - top - height) * 0.382);
        return p;
    }
    p.x = std::max(preferredX, left + 4);
    p.y = std::max(preferredY, top + 4);
    if (p.x + width >= right - 4) p.x = right - width - 4;
    if (p.y + height >= bottom - 4) p.y = bottom - height - 4;
    return p;
}
}  // namespace

TPoint<int> PlaceWindow(int clientWidth, int clientHeight, const TRect<int>& workArea, int preferredX, int preferredY,
                        const WindowFrame& frame) {
    // SDL places and reports the client area; the rules place the framed window.
    const int width = clientWidth + frame.left + frame.right, height = clientHeight + frame.top + frame.bottom;
    if (preferredX != -1) {
        preferredX -= frame.left;
        preferredY -= frame.top;
    }
    TPoint<int> p = PlaceFramedWindow(width, height, workArea, preferredX, preferredY);
    p.x += frame.left;
    p.y += frame.top;
    return p;
}

// ---------------------------------------------------------------------------
// Termination signals

namespace {

volatile std::sig_atomic_t gTerminationRequested = 0;

extern "C" void OnTerminationSignal(int) { gTerminationRequested = 1; }

}  // namespace

void InstallTerminationHandlers() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

void IgnoreBrokenPipes() {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

bool IsTerminationPending() { return gTerminationRequested != 0; }

bool TakeTerminationRequest() {
    if (!gTerminationRequested) return false;
    gTerminationRequested = 0;
    return true;
}

// ---------------------------------------------------------------------------
// Initialisation

SdlMainLoop::SdlMainLoop() = default;

SdlMainLoop::~SdlMainLoop() {
    if (mTimer != 0) SDL_RemoveTimer(mTimer);
    if (mWindow != nullptr) SDL_DestroyWindow(mWindow);
}

void SdlMainLoop::LogicalSize(int& width, int& height) const {
    width = mApplication ? mApplication->GetWidth() : 1024;
    height = mApplication ? mApplication->GetHeight() : 768;
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) zoom->GetLogicalSize(width, height);
}

void SdlMainLoop::ReadWindowSettings(bool& wantWindowed) {
    const boost::shared_ptr<ProfileManager> pm = GetProfileManager();
    int mode = 1;
    if (pm && pm->GetInt(pm->MakeKeyName("ScreenMode"), mode, 1)) wantWindowed = mode == 0;
    else wantWindowed = !mApplication->PrefersFullScreen();
    if (pm) {
        pm->GetInt(pm->MakeKeyName("PreferredX"), mPreferredX, -1);
        pm->GetInt(pm->MakeKeyName("PreferredY"), mPreferredY, -1);
    }
}

void SdlMainLoop::GuardSingleInstance() {
    const std::string name = "Notify" + mApplication->GetProductName();
    const SingleInstanceGuard::Result result = mGuard.Acquire(SingleInstanceGuard::DefaultFolder(), name);
    if (result != SingleInstanceGuard::kAlreadyRunning || !mApplication->IsSingleInstance()) return;
    // Hand over to the running copy: no window, nothing saved; one line says why
    // nothing opens.
    if (mGuard.NotifyRunningInstance())
        std::cerr << "SdlMainLoop: the game is already running; its window was asked to come to the front and "
                     "this start ends\n";
    else
        std::cerr << "SdlMainLoop: the game is already running, but it could not be asked to come to the front\n";
    throw ExitRequest{0};
}

TRect<int> SdlMainLoop::WorkArea() const {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(0, &r) != 0) return TRect<int>(0, 0, mDesktopWidth, mDesktopHeight);
    return TRect<int>(r.x, r.y, r.w, r.h);
}

bool SdlMainLoop::ComputeMustRunFullScreen() const {
    int width = 0, height = 0;
    LogicalSize(width, height);
    return MustRunFullScreen(width, height, WorkArea(), mDesktopWidth, mDesktopHeight, mFrame);
}

void SdlMainLoop::Init() {
    mApplication = GetApp();
    if (!mApplication) return;
    KelmAppBase& app = *mApplication;

    bool wantWindowed = false;
    ReadWindowSettings(wantWindowed);

    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("SDL could not start its video subsystem: ") + SDL_GetError());
    if (DrawsOffScreenUnasked())
        throw std::runtime_error(
            "there is no display to show the game on (none found through DISPLAY or WAYLAND_DISPLAY); "
            "SDL_VIDEODRIVER=offscreen runs it without one");
    // From here on the display's loss ends the game through its own saves.
    InstallDisplayLossHandler();
    // SDL keeps the screen saver off unless asked.
    if (app.AllowsScreenSaver()) SDL_EnableScreenSaver();
    const boost::shared_ptr<OSServices> services = GetOSServices();
    mDesktopWidth = services ? services->GetDesktopWidth() : 1024;
    mDesktopHeight = services ? services->GetDesktopHeight() : 768;
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) mDesktopBitsPerPixel = SDL_BITSPERPIXEL(mode.format);

    GuardSingleInstance();
    mWindowSettingsRead = true;

    mTimerEventType = SDL_RegisterEvents(1);
    if (mTimerEventType == static_cast<uint32_t>(-1)) mTimerEventType = 0;
    mTranslator.SetTimerEventType(mTimerEventType);

    mMustRunFullScreen = ComputeMustRunFullScreen();
    if (!mMustRunFullScreen && wantWindowed) {
        mWindowed = true;
        app.SetWindowedAllowed(true);
        app.SetFullScreenToggleEnabled(true);
        app.SetFullScreenRequested(false);
    } else {
        mWindowed = false;
        app.SetWindowedAllowed(!mMustRunFullScreen);
        app.SetFullScreenToggleEnabled(true);
        app.SetFullScreenRequested(true);
    }

    // The null renderer keeps sizes only, read from the files' headers, and
    // takes no driver memory.
    const bool drawing = dynamic_cast<NullRenderer*>(GetRenderer().get()) == nullptr;
    if (drawing) mHeapWarmup.Start();
    app.InitDataAndText();
    app.SetPicturePrefetch(drawing);
    app.PrefetchStartupPictures();
    CreateMainWindow();
    // Before the GL context: its buffers are the driver's first large blocks.
    mHeapWarmup.Finish();
    InitRenderer();
    if (SdlSystem* system = dynamic_cast<SdlSystem*>(System::Instance())) system->FinishGlDriverLoad();
    SetUpZoom();

    mInputManager = GetInputManager();
    if (mInputManager)
        if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager())
            mInputManager->AddListener(boost::shared_ptr<InputListenerInterface>(new ZoomInputListener(zoom.get())));

    // The audio device opened meanwhile, beside the window's start.
    if (SdlSystem* system = dynamic_cast<SdlSystem*>(System::Instance())) system->AttachAudio();
    // The result does not matter: without a device the game runs silent.
    if (const boost::shared_ptr<SoundManager> sound = GetSoundManager()) sound->Initialize();
    app.Startup();
    ShowMainWindow();
    CheckWindowFrame();
    mCursorManager = GetCursorManager();
}

void SdlMainLoop::InitRenderer() {
    int width = 0, height = 0;
    LogicalSize(width, height);
    System* system = System::Instance();
    if (system == nullptr) return;
    SdlOsData window(mWindow);
    if (!system->mRenderer || !system->mRenderer->Init(&window, width, height)) {
        // Every frame calls through the renderer: one that cannot start is
        // replaced by one that draws nothing.
        if (system->mRenderer) {
            std::cerr << "SdlMainLoop: the renderer could not start; using the null renderer (nothing is drawn)\n";
            system->mRenderer->Shutdown();
        }
        system->mRenderer.reset(new NullRenderer);
        system->mRenderer->Init(&window, width, height);
    }
    system->mRenderer->SetVSync(true);
}

void SdlMainLoop::SetUpZoom() {
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    const boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (!zoom) return;
    const int width = mApplication->GetWidth(), height = mApplication->GetHeight();
    zoom->SetLogicalSize(width, height);
    zoom->SetCenter(width * 0.5f, height * 0.5f);
    zoom->SetZoom(0);
    int w = 0, h = 0;
    if (mWindowed) zoom->GetLogicalSize(w, h);
    else w = mDesktopWidth, h = mDesktopHeight;
    zoom->SetWindowSize(w, h, !mWindowed);
    mClientWidth = w;
    mClientHeight = h;
    if (renderer) {
        renderer->SetViewport(0, 0, w, h);
        renderer->SetDisplayMode(!mWindowed, w, h);
    }
    zoom->Reset();
    ApplyWindowClientSize();
}

void SdlMainLoop::ApplyWindowClientSize() {
    if (mWindow == nullptr) return;
    int w = 0, h = 0;
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_OPENGL) SDL_GL_GetDrawableSize(mWindow, &w, &h);
    else SDL_GetWindowSize(mWindow, &w, &h);
    ApplyClientSize(w, h);
}

void SdlMainLoop::CheckWindowFrame() {
    if (mWindow == nullptr || !mWindowed) return;
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(mWindow, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return;
    if (frame.left == mFrame.left && frame.top == mFrame.top && frame.right == mFrame.right &&
        frame.bottom == mFrame.bottom)
        return;
    mFrame = frame;
    if (ComputeMustRunFullScreen()) {
        // The framed window does not fit after all: full screen from the next pass.
        mMustRunFullScreen = true;
        mApplication->SetWindowedAllowed(false);
        mApplication->SetFullScreenRequested(true);
        return;
    }
    int width = 0, height = 0;
    LogicalSize(width, height);
    const TPoint<int> place = PlaceWindow(width, height, WorkArea(), mPreferredX, mPreferredY, mFrame);
    SDL_SetWindowPosition(mWindow, place.x, place.y);
}

bool SdlMainLoop::WindowHasFocus() const {
    if (DrawsOffScreen()) return true;
    return mWindow != nullptr && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void SdlMainLoop::ApplyClientSize(int width, int height) {
    // A window manager (or none, under a bare X server) may not give the window
    // the size asked for; drawing must follow the size it really has.
    if (width <= 0 || height <= 0 || (width == mClientWidth && height == mClientHeight)) return;
    mClientWidth = width;
    mClientHeight = height;
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    const boost::shared_ptr<Renderer> renderer = GetRenderer();
    if (zoom) zoom->SetWindowSize(width, height, !mWindowed);
    if (renderer) renderer->SetViewport(0, 0, width, height);
    if (zoom) zoom->Recompute();
}

// ---------------------------------------------------------------------------
// Window and mode switching

void SdlMainLoop::CreateMainWindow() {
    int width = 0, height = 0;
    LogicalSize(width, height);
    const TRect<int> work = WorkArea();
    const TPoint<int> place = PlaceWindow(width, height, work, mPreferredX, mPreferredY, mFrame);
    if (mWindow == nullptr) {
        // The null renderer draws nothing, so it needs no OpenGL surface.
        const bool wantsGl = dynamic_cast<NullRenderer*>(GetRenderer().get()) == nullptr;
        Uint32 flags = SDL_WINDOW_HIDDEN;
        if (wantsGl) flags |= SDL_WINDOW_OPENGL;
        // The GL driver has been loading beside the start-up until here.
        if (SdlSystem* system = dynamic_cast<SdlSystem*>(System::Instance())) system->WaitForGlDriver();
        if (!mWindowed) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        const std::string title = WideToUtf8(mApplication->GetTitle());
        // Full screen is made at the desktop's size: without a window manager (or
        // before it acts) nothing else would resize the window, while SDL reports
        // the desktop size for it all the same.
        mWindow = mWindowed ? SDL_CreateWindow(title.c_str(), place.x, place.y, width, height, flags)
                            : SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               mDesktopWidth, mDesktopHeight, flags);
        if (mWindow == nullptr) throw std::runtime_error(std::string("The window could not be created: ") + SDL_GetError());
        if (SdlServices* services = Services()) services->SetMainWindow(mWindow);
        mTranslator.SetMainWindow(mWindow);
    } else if (mWindowed) {
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_SetWindowSize(mWindow, width, height);
        SDL_SetWindowPosition(mWindow, place.x, place.y);
    } else {
        // Sized first, for the same reason as at creation.
        SDL_SetWindowSize(mWindow, mDesktopWidth, mDesktopHeight);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
    // Without a window manager nothing gives a raised window the keyboard focus.
    if (mApplication->AllowsActivation()) SDL_SetWindowInputFocus(mWindow);
    // The focus the window really has; SDL reports later changes as they come.
    mActive = WindowHasFocus();
    mApplication->SetHasFocus(mActive);
    mMinimized = false;
    mMinimizedNow = false;
    mApplication->NotifyScreenModeChanged(!mWindowed);
    if (mTimer == 0 && mTimerEventType != 0)
        mTimer = SDL_AddTimer(kTimerPeriodMs, &PushTimerEvent, reinterpret_cast<void*>(static_cast<uintptr_t>(mTimerEventType)));
}

void SdlMainLoop::ShowMainWindow() {
    if (mWindow == nullptr) return;
    SDL_ShowWindow(mWindow);
    if (mApplication && mApplication->AllowsActivation()) SDL_RaiseWindow(mWindow);
}

void SdlMainLoop::SetWindowed(bool wantWindowed) {
    const bool windowed = wantWindowed && !mMustRunFullScreen;
    if (windowed == mWindowed) return;
    mWindowed = windowed;
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    const boost::shared_ptr<Renderer> renderer = GetRenderer();
    int w = 0, h = 0;
    if (windowed) {
        LogicalSize(w, h);
        if (zoom) zoom->SetWindowSize(w, h, false);
        if (renderer) {
            renderer->SetViewport(0, 0, w, h);
            renderer->SetDisplayMode(false, w, h);
        }
        mClientWidth = w;
        mClientHeight = h;
        CreateMainWindow();
        CheckWindowFrame();
    } else {
        CreateMainWindow();
        w = mDesktopWidth;
        h = mDesktopHeight;
        if (zoom) zoom->SetWindowSize(w, h, true);
        if (renderer) {
            renderer->SetViewport(0, 0, w, h);
            renderer->SetDisplayMode(true, w, h);
        }
        mClientWidth = w;
        mClientHeight = h;
    }
    if (zoom) zoom->Recompute();
    ApplyWindowClientSize();
    ShowMainWindow();
    if (mInputManager) mInputManager->ReleaseAllKeysAndButtons();
}

// ---------------------------------------------------------------------------
// The frame loop

void SdlMainLoop::Run() {
    const boost::shared_ptr<KelmAppBase> app = mApplication;
    if (!app) return;
    for (;;) {
        // A termination signal quits here, on the main thread.
        if (TakeTerminationRequest()) app->SetQuitFlag();
        if (app->IsQuitRequested()) return;
        if (mWindowed && app->WantsFullScreen()) SetWindowed(false);
        if (!mWindowed && !app->WantsFullScreen()) SetWindowed(true);
        if (app->IsLoading()) SDL_Delay(2);
        if (!Step()) return;
    }
}

bool SdlMainLoop::Step() {
    PumpEvents();
    if (mGuard.TakeNotification()) OnNotify();
    ProcessQueuedMessages();
    // Drawing and the letterbox follow the size the window really has, in both
    // modes and whether or not a size message came.
    ApplyWindowClientSize();
    if (mPaused || !mActive || mMinimizedNow) {
        SDL_Delay(1);
        return true;
    }
    float step = 0.0f;
    if (mApplication->IsUpdateEnabled()) {
        if (mInputManager) mInputManager->PollInput();
        step = mApplication->UpdateFrame();
    }
    if (mCursorManager) mCursorManager->AdvanceCursor(step);
    mApplication->DrawFrame();
    PaceFrame();
    return true;
}

void SdlMainLoop::PaceFrame() {
    // Without a present that waits for the display (the null renderer, or a
    // driver that grants the swap interval and returns at once) the loop would
    // spin (FramePadding).
    const boost::shared_ptr<Renderer> renderer = GetRenderer();
    const uint64_t now = SDL_GetPerformanceCounter();
    if (mFramePacing && renderer && mFrameStart != 0) {
        const double seconds =
            static_cast<double>(now - mFrameStart) / static_cast<double>(SDL_GetPerformanceFrequency());
        // The display's rate matters only to a present meant to wait for it.
        const bool vsync = renderer->IsVSync();
        const double wait = mPadding.After(seconds, vsync, vsync ? RefreshRate() : 0.0);
        if (wait > 0) SDL_Delay(static_cast<uint32_t>(wait * 1000.0 + 0.5));
    }
    mFrameStart = SDL_GetPerformanceCounter();
}

double SdlMainLoop::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = mWindow != nullptr ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
    return mode.refresh_rate;
}

void SdlMainLoop::OnNotify() {
    if (mWindow == nullptr) return;
    if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) SDL_RestoreWindow(mWindow);
    SDL_RaiseWindow(mWindow);
}

// ---------------------------------------------------------------------------
// Events and queued messages

void SdlMainLoop::PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        TranslatedEvent translated;
        mTranslator.Translate(event, translated);
        for (const QueuedMessage& m : translated.immediate) HandleImmediate(m);
        for (const QueuedMessage& m : translated.queued) QueueMessage(m);
    }
}

void SdlMainLoop::QueueMessage(const QueuedMessage& message) {
    if (!mQueue.Queue(message)) return;
    // Minimising stops updates and drawing within the same frame.
    if (message.message == WM_SIZE && message.window == mWindow) mMinimizedNow = message.wParam == SIZE_MINIMIZED;
}

void SdlMainLoop::HandleImmediate(const QueuedMessage& message) {
    if (message.window != mWindow) return;
    switch (message.message) {
        case WM_ACTIVATEAPP: {
            const bool on = message.wParam != 0;
            mApplication->SetHasFocus(on);
            mActive = on;
            return;
        }
        case WM_KILLFOCUS: {
            const boost::shared_ptr<Renderer> renderer = GetRenderer();
            if (renderer && renderer->IsFullscreen()) SDL_MinimizeWindow(mWindow);
            return;
        }
        default:
            return;  // characters typed with Alt need nothing here
    }
}

void SdlMainLoop::ProcessQueuedMessages() {
    QueuedMessage m;
    while (mQueue.Pop(m)) {
        const bool main = m.window == mWindow;
        switch (m.message) {
            case WM_MOVE:
                // A window manager moves the window when it adds its frame.
                if (main) CheckWindowFrame();
                if (main && mWindowed) {
                    const Uint32 flags = SDL_GetWindowFlags(mWindow);
                    if (!(flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_HIDDEN)))
                        SDL_GetWindowPosition(mWindow, &mPreferredX, &mPreferredY);
                }
                break;
            case WM_SIZE:
                if (main) {
                    const bool minimized = m.wParam == SIZE_MINIMIZED;
                    if (minimized != mMinimized) {
                        mMinimized = minimized;
                        mApplication->SetMinimized(minimized);
                    }
                    if (!minimized) ApplyClientSize(static_cast<int>(m.lParam & 0xFFFFu), static_cast<int>((m.lParam >> 16) & 0xFFFFu));
                }
                break;
            case WM_CLOSE:
                if (main) {
                    if (mInputManager) mInputManager->UnlockMouse();
                    mApplication->RequestClose();
                }
                break;
            case WM_DISPLAYCHANGE: {
                const int width = static_cast<int>(m.lParam & 0xFFFFu);
                const int height = static_cast<int>(m.lParam >> 16);
                if (!mWindowed && (width != mDesktopWidth || height != mDesktopHeight)) {
                    // Back to full screen at the new size on the next pass, when
                    // the application still wants it.
                    mMustRunFullScreen = false;
                    SetWindowed(true);
                    mDesktopWidth = width;
                    mDesktopHeight = height;
                    mMustRunFullScreen = ComputeMustRunFullScreen();
                }
                mDesktopWidth = width;
                mDesktopHeight = height;
                mDesktopBitsPerPixel = static_cast<int>(m.wParam);
                break;
            }
            case WM_TIMER:
                mApplication->OnTimer();
                break;
            default:
                // Keyboard and mouse messages; the input manager ignores the rest.
                if (SdlInputManager* input = dynamic_cast<SdlInputManager*>(mInputManager.get()))
                    input->HandleWindowMessage(m.message, m.lParam, m.wParam, m.window);
                break;
        }
    }
}

// ---------------------------------------------------------------------------
// Shutdown

void SdlMainLoop::Shutdown() {
    mGuard.Release();
    if (mTimer != 0) {
        SDL_RemoveTimer(mTimer);
        mTimer = 0;
    }
    mApplication.reset();
    mCursorManager.reset();
    mInputManager.reset();
    // Written before the window goes: hiding it talks to the display, and a
    // display that has gone away ends the process there.
    StoreWindowSettings();
    const boost::shared_ptr<ProfileManager> pm = GetProfileManager();
    if (pm && mWindowSettingsRead) pm->SaveConfiguration();
    if (mWindow != nullptr) {
        SDL_HideWindow(mWindow);
        SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        mTranslator.SetMainWindow(nullptr);
        if (SdlServices* services = Services()) services->SetMainWindow(nullptr);
    }
    ReleaseGamesBaseGlobals();
}

void SdlMainLoop::StoreWindowSettings() {
    const boost::shared_ptr<ProfileManager> pm = GetProfileManager();
    if (!pm || !mWindowSettingsRead) return;
    pm->SetInt(pm->MakeKeyName("ScreenMode"), mWindowed ? 0 : 1);
    pm->SetInt(pm->MakeKeyName("PreferredX"), mPreferredX);
    pm->SetInt(pm->MakeKeyName("PreferredY"), mPreferredY);
}

}  // namespace Kelm
