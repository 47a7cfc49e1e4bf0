// Sections: construction - start-up and shutdown - the frame (time step, update,
// draw) - window, focus and quitting - loading and deferred deletion - settings -
// command line - sound - text tables - archive discovery - manifests.
#include "engine/shell/KelmAppBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>

#include <boost/bind/bind.hpp>

#include "engine/adventure/LocationNotebook.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/scene/MusicListReader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GuiGraphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/PakInterface.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/io/PropertiesParser.h"
#include "engine/resources/ResourceGroups.h"
#include "engine/resources/ResourceManager.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/scene/Command.h"
#include "engine/shell/AppListeners.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/InputManager.h"
#include "engine/core/OSServices.h"
#include "engine/shell/System.h"
#include "engine/core/TextUtils.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"
#include "engine/widgets/ZoomManager.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

namespace {

// "-exit_after_first_frame": print "first menu frame" once the first screen
// other than a loading screen is drawn, then quit (the start-up benchmark's
// mark). One per process.
bool gExitAfterFirstFrame = false;

// Scales the logical screen into the destination rectangle and moves it there
// (whole pixels): drawing without a back render target.
void ApplyViewTransform(Renderer& renderer, const DRect& source, const DRect& dest) {
    // An 800 by 600 source shown in a 1200 by 900 destination gives 1.5 on both axes.
    const float sx = static_cast<float>(dest.width) / static_cast<float>(source.width);
    const float sy = static_cast<float>(dest.height) / static_cast<float>(source.height);
    renderer.SetDrawScale(sx, sy);
    // The source origin is scaled before it is taken off, so that the source corner lands on the
    // destination corner: destination 100, source 40 and scale 1.5 give 40.5, which is cut to 40.
    const int tx = static_cast<int>(dest.x - source.x * sx + 0.5);
    const int ty = static_cast<int>(dest.y - source.y * sy + 0.5);
    KelmMatrix3 translation;
    translation.SetTranslationMatrix(static_cast<float>(tx), static_cast<float>(ty));
    Matrix4x4 world;
    translation.ToMatrix4x4(world);
    renderer.SetWorldMatrix(&world);
}

// A volume as a stored percentage, to the nearest whole percent: a stored value
// read back and saved again stays the same.
int ToPercent(float volume) { return static_cast<int>(std::lround(static_cast<double>(volume) * 100.0)); }

// Sound resource ids become sound ids through the sound records of the resource
// manifests. An id no manifest defines is reported and plays nothing: a missing
// sound must not end the frame.
int SoundIdOf(const std::string& resourceId) {
    // Without a resource manager the answer is also -1, the value the callers test for before they
    // play anything.
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    if (!resources) return -1;
    try {
        return resources->GetSoundId(resourceId);
    } catch (const ResourceManagerException& e) {
        std::cerr << "KelmAppBase: " << e.GetMessage() << "\n";
        return -1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

namespace {

// Handed down to the lower layers; each finds the current application when called.
float ApplicationFrameTime() {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    return app ? app->GetLastFrameTime() : 0.0f;
}

// True says that an application was there to ask, not that the id has a text.
bool LookupApplicationText(const std::string& id, std::wstring& text) {
    const boost::shared_ptr<KelmAppBase> app = GetApp();
    if (!app) return false;
    app->GetLocalizedText(id, text);
    return true;
}

}  // namespace

// Several hooks below capture this, so the destructor has to replace them. The text lookup and the
// frame clock are plain functions that look the application up on each call, so they hold no
// pointer to this object.
KelmAppBase::KelmAppBase()
    : mWidgetManager(new WidgetManager(this)),
      mCommandManager(new TCommandManager),
      mResourceManager(Kelm::GetResourceManager()) {
    // The current-profile functions reach the application through these.
    CurrentProfileHooks hooks;
    hooks.applyProfileSettings = [this](const boost::shared_ptr<PlayerProfile>& p) { OnProfileChanged(p); };
    hooks.profileSaved = [this]() {
        if (LocationNotebook* notebook = GetNotebook()) notebook->LoadFromProfile();
    };
    hooks.getMusicVolume = [this]() { return GetMusicVolume(); };
    hooks.getSfxVolume = [this]() { return GetSfxVolume(); };
    hooks.areCursorsEnabled = []() {
        const boost::shared_ptr<ICursorManager> cursors = GetCursorManager();
        // Without a cursor manager the answer is yes, the same default LoadSettings uses for a
        // missing setting.
        return !cursors || cursors->AreCursorsEnabled();
    };
    SetCurrentProfileHooks(hooks);
    SetTextLookup(&LookupApplicationText);
    SetMusicFrameClock(&ApplicationFrameTime);
    SetMusicListReader(&ReadMusicListScene);
}

KelmAppBase::~KelmAppBase() {
    // Empty hooks go in first, since the installed ones hold this and must not run while the
    // members are being torn down. The deferred objects are then let go before the widget manager;
    // after Shutdown that manager is already gone.
    SetCurrentProfileHooks(CurrentProfileHooks());
    mDeferredDeletions.clear();
    mWidgetManager.reset();
}

boost::shared_ptr<IZoomManager> KelmAppBase::CreateZoomManager() { return boost::shared_ptr<IZoomManager>(new ZoomManager); }

// The temporary shared pointer ends with this call, so the raw pointer is good just as long as the
// renderer is held elsewhere. Callers must not delete it.
Renderer* KelmAppBase::GetRenderer() const { return Kelm::GetRenderer().get(); }

std::string KelmAppBase::GetDataFolderName() { return "data"; }

void KelmAppBase::LoadResourceManifest(const std::string& path) { LoadManifestOrExit(path); }

// ---------------------------------------------------------------------------
// Start-up and shutdown

bool KelmAppBase::ParseCommandLine(int count, const char* const* arguments) {
    // A null array or a null entry is passed on as an empty text, which matches no option.
    for (int i = 0; i < count; ++i) HandleCommandLineArg(arguments && arguments[i] ? arguments[i] : "");
    return true;
}

void KelmAppBase::InitDataAndText() {
    // The paks come before the text tables, which may lie inside them. The result is not tested,
    // because loose files are a normal source too.
    MountPaks();
    if (!LoadTextTables())
        FatalDataError(mTextTableError.empty() ? std::string("A required text table could not be read.")
                                               : "A required text table could not be read: " + mTextTableError);
    SetCaption(mTitle);
    if (mResourceManager) {
        mResourceManager->SetAtlasTextureFolder(GetAtlasTextureFolder());
        mResourceManager->SetAtlasFolder(GetAtlasFolder());
    }
}

void KelmAppBase::PrefetchStartupPictures() {
    std::vector<std::string> manifests;
    GetManifestPaths(manifests);
    BeginStartupPrefetch(manifests, GetAtlasFolder(), GetAtlasTextureFolder());
}

void KelmAppBase::FatalDataError(const std::string& text) {
    // This function does not return: the message is shown first, then the exception leaves through
    // the callers. Code after a call to it can rely on the data being there.
    ShowMessage(text);
    throw ExitRequest{2};
}

void KelmAppBase::Startup() {
    // Arms Shutdown again, which otherwise returns at once after its first run.
    mShutDown = false;
    const boost::shared_ptr<Renderer> renderer = Kelm::GetRenderer();
    // The wish is narrowed to what the renderer can do, and the member keeps the result, so a
    // later reader sees whether a target is really in use.
    mUsesBackRenderTarget = mUsesBackRenderTarget && renderer && renderer->SupportsRenderTargets();
    if (mUsesBackRenderTarget) {
        mBackRenderTarget = renderer->CreateImage();
        if (!mBackRenderTarget) throw std::string("create back render target failed");
        // The target has the size of the logical screen, not of the window; DrawScreen scales it
        // when it copies it out.
        if (!mBackRenderTarget->CreateRenderTarget(mLogicalWidth, mLogicalHeight, 0))
            throw std::string("create back render target failed");
    } else if (renderer) {
        // Without a target each picture is scaled on its way to the window, so smoothing has to be
        // applied per picture instead of once in the final copy.
        renderer->SetForceLinearFiltering(true);
    }
    InitInputAndSettings();
    // From here on every group (at once or in the background) loads through the
    // application, which counts progress and stops on a quit.
    SetGroupLoader(boost::bind(&KelmAppBase::LoadResourceGroup, this, boost::placeholders::_1));
    // Manifests come before groups because they define what the groups contain, and the first
    // screen comes last because it uses what the groups loaded.
    LoadManifests();
    LoadStartupGroups();
    ShowFirstScreen();
}

void KelmAppBase::InitInputAndSettings() {
    // Quit compares against this id to tell the main thread from a loading thread, so it is
    // recorded before anything else here.
    mMainThreadId = std::this_thread::get_id();
    // A quit that has already been asked for skips the settings. mSettingsLoaded is then not set
    // here, and while it is unset StoreSettings refuses to write, which keeps defaults from
    // replacing the stored values.
    if (mQuit) return;
    LoadSettings();
    if (!mCommandLineParsed) ParseProcessCommandLine();
    // Without the services the seed keeps the value the member already has.
    if (const boost::shared_ptr<OSServices> services = GetOSServices()) mRandomStart = services->GetMilliseconds();
    SeedEngineRandom(mRandomStart);
    const TRect<int> screen(0, 0, mLogicalWidth, mLogicalHeight);
    if (mWidgetManager) mWidgetManager->Resize(screen, screen);
    // LoadSettings just fills the volume members; these calls pass them to the sound and music
    // systems. The master volume also takes the stored mute into account.
    SetSfxVolume(mSfxVolume);
    SetMusicVolume(mMusicVolume);
    SetMasterVolume(mMasterVolume);
    if (const boost::shared_ptr<InputManager> input = GetInputManager()) {
        input->AddListener(boost::shared_ptr<InputListenerInterface>(new WidgManInputListener(mWidgetManager)));
        input->AddListener(boost::shared_ptr<InputListenerInterface>(new KelmAppInputListener(this)));
    }
    if (mWidgetManager) mWidgetManager->Resize(screen, screen);
}

void KelmAppBase::Shutdown() {
    if (mShutDown) return;
    // Set before the work starts, so that a second call made while the steps below run returns at
    // once.
    mShutDown = true;
    // Background loading has to end before the group loader is taken away, because the installed
    // loader calls into this object.
    WaitForBackgroundLoading();
    SetGroupLoader(GroupLoader());
    ScreenManager::Shutdown();
    if (mBackRenderTarget) mBackRenderTarget->Reset();
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->StopAllMusic();
    // Saved while the members are still in place. The flag that follows tells SaveOnSuddenEnd that
    // this step has been passed, so that it reports the outcome instead of saving again.
    SaveSettings();
    mSettingsSavedByShutdown = true;
    // The queued objects go while the resource and widget managers are still held, since their
    // destructors may need them.
    DeleteDeferredObjects();
    mResourceManager.reset();
    mWidgetManager.reset();
}

// ---------------------------------------------------------------------------
// The frame

float KelmAppBase::UpdateFrame() {
    const boost::shared_ptr<OSServices> services = GetOSServices();
    // Without the services time stands still: now equals the previous time and the step is 0.
    const uint32_t now = services ? services->GetMilliseconds() : mPreviousTime;
    // The first call has nothing to measure from, so it starts at the present moment and yields a
    // step of 0 instead of the whole time since the clock began.
    if (!mHasPreviousTime) {
        mPreviousTime = now;
        mHasPreviousTime = true;
    }
    // Unsigned: correct across the clock's wrap.
    const uint32_t elapsed = now - mPreviousTime;
    mPreviousTime = now;
    const float raw = static_cast<float>(elapsed) * 0.001f;

    mSecondAccumulator += raw;
    // The remainder is carried over: 1.016 publishes the frame count and leaves 0.016, so the
    // counting periods do not drift.
    if (mSecondAccumulator >= 1.0f) {
        mFps = mFrameCounter;
        mFrameCounter = 0;
        mSecondAccumulator -= 1.0f;
    }
    // Kept as measured; the cap and the time scale below apply to the step alone.
    mLastFrameTime = raw;

    // A long stall counts as a tenth of a second: after a 2 second load, a time scale of 1 gives a
    // step of 0.1, so animations do not leap ahead.
    float step = raw > 0.1f ? 0.1f : raw;
    step *= mTimeScale;
    // Without focus the game stands still, but the zoom below goes on. The caller receives the
    // capped and scaled step either way.
    if (mHasFocus) Update(step);
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) zoom->Update(step);
    return step;
}

void KelmAppBase::Update(float step) {
    // Screens are updated before the activity test. UpdateFrame calls this with focus only, so
    // what the test still holds back is chiefly a minimized window.
    ScreenManager::Update(step);
    if (!mActive) return;
    // The local pointer keeps the manager alive through both calls, even if something they run
    // leads to Shutdown, which resets the member.
    if (const boost::shared_ptr<WidgetManager> manager = mWidgetManager) {
        manager->UpdateFrame();
        manager->UpdateFrameF(step);
    }
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->Update(step);
    if (const boost::shared_ptr<SoundManager> sound = GetSoundManager()) sound->Update(step);
    // Created in the constructor and, unlike the widget manager, not reset by Shutdown, so it is
    // used without a test.
    mCommandManager->Update(step);
    if (mParticleHolder) mParticleHolder->Update(step);
}

void KelmAppBase::DrawFrame() {
    // The picture is cleared and rebuilt each frame, so every widget has to draw, not just those
    // that changed.
    if (mWidgetManager) mWidgetManager->SetAllDirty();
    DrawScreen();
    // Deletion waits until drawing is over, so that an object queued during the update or the
    // drawing lasts to the end of the frame.
    DeleteDeferredObjects();
    EndFirstScreenPrefetchWhenDone();
    // The first frame of a screen other than a loading screen (the game's first
    // menu, its intro): what a person first sees. The start-up benchmark times
    // the program's launch to this line.
    const boost::shared_ptr<Widget> top = gExitAfterFirstFrame ? GetTopScreen() : boost::shared_ptr<Widget>();
    // top stays empty unless the switch was given. Clearing the flag makes the line print once,
    // and the flush gets it out before the program ends.
    if (top && top != GetLoadingScreen()) {
        gExitAfterFirstFrame = false;
        std::fputs("first menu frame\n", stdout);
        std::fflush(stdout);
        SetQuitFlag();
    }
}

void KelmAppBase::DrawScreen() {
    // There are two ways to the window. With a back render target the logical screen is drawn
    // unscaled and then copied as one scaled picture; without one, each draw is scaled by the view
    // transform. In both, GUI drawing is recorded and comes out at Flush, on top of widgets and
    // particles.
    const boost::shared_ptr<Renderer> renderer = Kelm::GetRenderer();
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    const boost::shared_ptr<WidgetManager> manager = mWidgetManager;
    if (!renderer || !zoom) {
        // A frame that cannot be drawn still counts, so the frame rate goes on describing the
        // loop.
        ++mFrameCounter;
        return;
    }
    Renderer& r = *renderer;

    Graphics g;
    GuiGraphics* gui = GuiGraphics::GetInstance(g);
    // Drops whatever was recorded earlier, so that Flush replays this frame's drawing alone.
    gui->ClearCommands();
    r.SetDrawScale(1.0f, 1.0f);
    r.SetClearColor(kOpaqueBlack);
    r.EnableBlending(true);
    // These are copies taken before the widgets draw. If ApplyWidgetView changes the layout
    // meanwhile, the GUI scale and the bars further down still use the rectangles the frame began
    // with.
    const DRect source = zoom->GetSourceRect();
    const DRect dest = zoom->GetDestRect();
    r.ResetCounters();

    if (mBackRenderTarget) {
        // This frame belongs to the target and must be ended before the window becomes the target
        // again.
        r.SetRenderTarget(mBackRenderTarget.get());
        r.BeginFrame();
        r.ClearTarget();
        if (manager) manager->DrawScreen();
        if (mParticleHolder) mParticleHolder->Render(&g);
        gui->Flush();
        r.EndFrame();

        r.SetRenderTarget(nullptr);
        // A second frame, now on the window. It stays open until the end of the function, so that
        // the cursor is drawn over the copied picture.
        r.BeginFrame();
        // The logical screen, copied unblended and scaled into the letterbox.
        g.SetFiltering(true);
        DrawParams params;
        // The flags tell the renderer which of the fields below count. The source can be given in
        // pixels because the target is as large as the logical screen, so logical units and its
        // pixels are the same.
        params.mFlags = DrawParams::kWidthGiven | DrawParams::kHeightGiven | DrawParams::kSourceInPixels |
                        DrawParams::kBlendingGiven;
        params.mWidth = static_cast<float>(dest.width);
        params.mHeight = static_cast<float>(dest.height);
        params.mSrcX = static_cast<float>(source.x);
        params.mSrcY = static_cast<float>(source.y);
        params.mSrcWidth = static_cast<float>(source.width);
        params.mSrcHeight = static_cast<float>(source.height);
        // With blending on, alpha values left in the target by the widgets would let the old
        // window contents show through.
        params.mBlending = false;
        r.DrawImage(mBackRenderTarget.get(), static_cast<float>(dest.x), static_cast<float>(dest.y), &params);
    } else {
        r.SetRenderTarget(nullptr);
        r.BeginFrame();
        r.ClearTarget();
        r.ClearDepth();
        // From here widgets can draw in logical coordinates; the draw scale and the world matrix
        // carry them into the destination rectangle.
        ApplyViewTransform(r, source, dest);
        if (manager) manager->DrawScreen();
        if (mParticleHolder) mParticleHolder->Render(&g);
        const Matrix4x4 identity;
        // The view translation is taken off again, because the replay below is positioned by the
        // viewport and would otherwise be shifted twice.
        r.SetWorldMatrix(&identity);

        // The recorded GUI drawing is replayed scaled into the output rectangle.
        r.SetDrawScale(1.0f, 1.0f);
        const DRect output = zoom->GetOutputRect();
        int vx = 0, vy = 0, vw = 0, vh = 0;
        // The viewport is read first so that it can be put back once the replay is done.
        r.GetViewport(&vx, &vy, &vw, &vh);
        r.SetViewport(static_cast<int>(output.x), static_cast<int>(output.y), static_cast<int>(output.width),
                      static_cast<int>(output.height));
        // This divides by the logical size, not by the source size as the view transform does: a
        // destination 1200 wide over a logical width of 800 gives 1.5.
        r.SetDrawScale(static_cast<float>(dest.width / mLogicalWidth), static_cast<float>(dest.height / mLogicalHeight));
        gui->Flush();
        r.SetDrawScale(1.0f, 1.0f);
        r.SetViewport(vx, vy, vw, vh);
        r.ResetClipRect();
    }

    const boost::shared_ptr<InputManager> input = GetInputManager();
    // Drawn after the scale and viewport are back to normal and after the GUI, so the pointer lies
    // on top of both and is placed in window units. Nothing is drawn while the mouse is outside.
    if (input && input->IsMouseInWindow())
        if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->DrawCursor(&g);

    if (!mBackRenderTarget && r.IsFullscreen()) {
        // Black bars over the window outside the letterbox (the window's real
        // size, which need not be the desktop's).
        const float w = static_cast<float>(zoom->GetWindowWidth());
        const float h = static_cast<float>(zoom->GetWindowHeight());
        // One axis gets bars, half the spare room on each side: a 1920 wide window with a 1440
        // wide picture has bars of 240. If the width fits, the height is handled instead, and an
        // exact fit gives bars of height 0. They are drawn last and cover anything that strayed
        // beyond the picture.
        if (w > dest.width) {
            const float bar = (w - static_cast<float>(dest.width)) * 0.5f;
            r.FillRect(0.0f, 0.0f, bar, h, kOpaqueBlack);
            r.FillRect(w - bar, 0.0f, bar, h, kOpaqueBlack);
        } else {
            const float bar = (h - static_cast<float>(dest.height)) * 0.5f;
            r.FillRect(0.0f, 0.0f, w, bar, kOpaqueBlack);
            r.FillRect(0.0f, h - bar, w, bar, kOpaqueBlack);
        }
    }
    // Ends the window frame that either branch above began.
    r.EndFrame();
    ++mFrameCounter;
    if (mShowStats) ReportStats(r);
}

void KelmAppBase::ApplyWidgetView(Widget* widget) {
    // With a back render target every widget draws into the whole logical screen.
    if (mBackRenderTarget) return;
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    const boost::shared_ptr<Renderer> renderer = Kelm::GetRenderer();
    if (!zoom || !renderer) return;
    ZoomLayout layout;
    // The widget's own view comes first, then that of the top screen, and with no screen at all
    // the zoom manager's default.
    if (widget != nullptr) layout = widget->GetViewSettings();
    else if (const boost::shared_ptr<Widget> top = GetTopScreen()) layout = top->GetViewSettings();
    else layout = zoom->GetLogicalRect();
    zoom->SetLayout(layout);
    // Has to follow SetLayout and come before the two rectangles are read, since they result from
    // the layout.
    zoom->Recompute();
    renderer->SetDrawScale(1.0f, 1.0f);
    ApplyViewTransform(*renderer, zoom->GetSourceRect(), zoom->GetDestRect());
}

// ---------------------------------------------------------------------------
// Window, focus and quitting

void KelmAppBase::Quit() {
    // Another thread (the resource loader) never quits; it only stops loading.
    if (mMainThreadId != std::thread::id() && mMainThreadId != std::this_thread::get_id()) {
        mLoadingAborted = true;
        return;
    }
    mQuit = true;
}

// Without permission for a window the answer is full screen, whatever was requested. Otherwise the
// toggle must be enabled and full screen requested; a request made while the toggle is off has no
// effect.
bool KelmAppBase::WantsFullScreen() { return !mWindowedAllowed || (mFullScreenToggleEnabled && mFullScreenRequested); }

void KelmAppBase::SetHasFocus(bool hasFocus) {
    // A repeated message changes nothing and must not reach UpdateActiveState's work.
    if (hasFocus == mHasFocus) return;
    mHasFocus = hasFocus;
    UpdateActiveState();
}

void KelmAppBase::SetMinimized(bool minimized) {
    if (minimized == mMinimized) return;
    mMinimized = minimized;
    UpdateActiveState();
}

void KelmAppBase::UpdateActiveState() {
    // Active means focused and not minimized. Acting on a change of this combined state alone
    // makes a window that is minimized and then loses focus mute once, not twice.
    const bool active = mHasFocus && !mMinimized;
    if (active == mActive) return;
    mActive = active;
    const boost::shared_ptr<WidgetManager> manager = mWidgetManager;
    if (active) {
        Unmute(true);
        if (manager) manager->GotFocus();
        OnActivated();
    } else {
        Mute(true);
        if (manager) manager->LostFocus();
        OnDeactivated();
        // Last of the steps, so that LostFocus and OnDeactivated still run with the capture in
        // place.
        if (manager) manager->ReleaseCaptureOnDeactivate();
    }
}

void KelmAppBase::OnDeactivated() {
    if (const boost::shared_ptr<InputManager> input = GetInputManager()) input->ReleaseInput();
}

void KelmAppBase::ShowMessage(const std::string& text) {
    if (const boost::shared_ptr<OSServices> services = GetOSServices()) services->ShowMessage(text);
    else std::cerr << "KelmAppBase: " << text << "\n";
}

// ---------------------------------------------------------------------------
// Loading and deferred deletion

bool KelmAppBase::ShowLoadingScreen(int loadingTotal) {
    // The count is cleared before the new total is set; a progress read in between then cannot
    // measure the old count against the new total.
    mLoadedCount = 0;
    mLoadingTotal = loadingTotal;
    return ScreenManager::ShowLoadingScreen(loadingTotal);
}

boost::shared_ptr<cResInstance> KelmAppBase::GetGroupHandle(const std::string& name) {
    return mResourceManager ? mResourceManager->MakeGroupHandle(name) : boost::shared_ptr<cResInstance>();
}

float KelmAppBase::GetLoadingProgress() {
    // Read once, so the test for zero and the division use the same number.
    const int total = mLoadingTotal;
    if (total == 0) return 0.0f;
    // 30 of 120 gives 0.25. The cap covers groups holding more than was announced: 130 of 120
    // still gives 1.
    return std::min(1.0f, static_cast<float>(mLoadedCount.load()) / static_cast<float>(total));
}

bool KelmAppBase::LoadResourceGroup(const std::string& name) {
    // Once a load has failed or another thread has asked to quit, later groups are refused here.
    // False tells the caller that the group is not fully loaded.
    if (mLoadingAborted) return false;
    // Shutdown resets the member, so the shared manager serves as a fallback.
    const boost::shared_ptr<ResourceManager> rm = mResourceManager ? mResourceManager : Kelm::GetResourceManager();
    if (!rm) return false;
    mLoading = true;
    rm->StartLoadingGroup(name);
    // One resource per turn, so that between two of them the progress moves, a quit is noticed and
    // the loading screen is redrawn.
    while (rm->LoadNextResource()) {
        ++mLoadedCount;
        if (mQuit) return false;
        RedrawLoadingScreen();
    }
    mLoading = false;
    // The loop also ends when a resource fails, so the error has to be asked for separately.
    if (rm->HadError()) {
        std::cerr << "KelmAppBase: resource group '" << name << "' failed, no further group is loaded: "
                  << rm->GetErrorText() << "\n";
        mLoadingAborted = true;
        return false;
    }
    return true;
}

// The queue holds a shared reference, so the object lives at least until the next
// DeleteDeferredObjects; it survives even that if others still hold it. The pointer to void keeps
// the original deleter, so the right destructor runs.
void KelmAppBase::DeferDelete(const boost::shared_ptr<void>& object) { mDeferredDeletions.push_back(object); }

void KelmAppBase::DeleteDeferredObjects() {
    // Objects queued while these go wait for the next frame.
    std::vector<boost::shared_ptr<void>> list;
    // The swap leaves the member empty. A destructor that calls DeferDelete then appends to the
    // member and cannot reallocate the list being walked.
    list.swap(mDeferredDeletions);
    for (boost::shared_ptr<void>& object : list) object.reset();
}

// ---------------------------------------------------------------------------
// Settings

void KelmAppBase::LoadSettings() {
    const boost::shared_ptr<ProfileManager> settings = Kelm::GetProfileManager();
    // The members keep their defaults, and with mSettingsLoaded unset nothing is written back
    // later.
    if (!settings) return;
    ProfileManager& pm = *settings;
    int value = 0;
    // Volumes are percentages: a file's 750 would play seven times too loud.
    const auto volume = [&pm, &value](const char* name) {
        // A missing value counts as 100. A stored 35 becomes 0.35, 750 becomes 1 and -5 becomes 0.
        pm.GetInt(pm.MakeKeyName(name), value, 100);
        return static_cast<float>(std::clamp(value, 0, 100)) / 100.0f;
    };
    mMasterVolume = volume("MasterVolume");
    mMusicVolume = volume("MusicVolume");
    mSfxVolume = volume("SfxVolume");
    pm.GetInt(pm.MakeKeyName("Muted"), value, 0);
    // A stored 1 acts like one earlier call of Mute, so a single Unmute lifts it.
    mMuteCount = value;
    pm.GetInt(pm.MakeKeyName("CustomCursors"), value, 1);
    if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) cursors->SetCursorsEnabled(value != 0);
    // On disk while the program runs; a clean shutdown writes 0.
    pm.SetInt(pm.MakeKeyName("InProgress"), 1);
    pm.SaveConfiguration();
    mSettingsLoaded = true;
}

void KelmAppBase::SaveSettings() {
    // StoreSettings fills the store and this function writes it; if nothing could be stored, the
    // file is left as it is.
    if (!StoreSettings()) return;
    if (const boost::shared_ptr<ProfileManager> settings = Kelm::GetProfileManager()) settings->SaveConfiguration();
}

SuddenEndSaves KelmAppBase::SaveOnSuddenEnd() {
    SuddenEndSaves saves;
    const bool hasPlayer = GetCurrentPlayerProfile() != nullptr;
    // The shutdown under way wrote the settings and has let the player go: it
    // is said as it went, a write that failed as failed.
    if (mSettingsSavedByShutdown && !hasPlayer) {
        saves.settings = SettingsSavedByShutdown();
        saves.player = mPlayerSavedByShutdown;
        return saves;
    }
    // The result can be ignored here, because settingsWritten below tells how the write went.
    StoreSettings();
    // The settings first (they name the current player), then the player.
    bool settingsWritten = false;
    // Called without a player as well, since it also writes the settings and reports on them.
    // Without a player, saves.player keeps its initial value.
    const bool playerWritten = SaveCurrentProfile(&settingsWritten);
    saves.settings = settingsWritten ? SuddenSave::Saved : SuddenSave::Failed;
    if (hasPlayer) saves.player = playerWritten ? SuddenSave::Saved : SuddenSave::Failed;
    return saves;
}

bool KelmAppBase::StoreSettings() {
    const boost::shared_ptr<ProfileManager> settings = Kelm::GetProfileManager();
    // Values that were not loaded first would be defaults, and storing them would wipe out the
    // player's choices.
    if (!settings || !mSettingsLoaded) return false;
    ProfileManager& pm = *settings;
    // The chosen volume is stored, not the 0 in force while muted. Rounding matters: 0.29 as a
    // float times 100 is slightly below 29, and cutting it off would store 28.
    pm.SetInt(pm.MakeKeyName("MasterVolume"), ToPercent(mMasterVolume));
    pm.SetInt(pm.MakeKeyName("MusicVolume"), ToPercent(mMusicVolume));
    pm.SetInt(pm.MakeKeyName("SfxVolume"), ToPercent(mSfxVolume));
    // The mute of an inactive window is not the player's.
    pm.SetInt(pm.MakeKeyName("Muted"), mMuteCount - mInactiveMuteCount > 0 ? 1 : 0);
    if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager())
        pm.SetInt(pm.MakeKeyName("CustomCursors"), cursors->AreCursorsEnabled() ? 1 : 0);
    // Takes back the 1 that LoadSettings wrote; it reaches the disk with the save that follows.
    pm.SetInt(pm.MakeKeyName("InProgress"), 0);
    return true;
}

void KelmAppBase::OnProfileChanged(const boost::shared_ptr<PlayerProfile>& profile) {
    // Also for no profile: the notebook then shows nothing discovered.
    if (LocationNotebook* notebook = GetNotebook()) notebook->LoadFromProfile();
    ApplyProfileSettings(profile);
}

void KelmAppBase::ApplyProfileSettings(const boost::shared_ptr<PlayerProfile>& profile) {
    // Without a profile the current volumes and cursor choice simply stay.
    if (!profile) return;
    // Using the setters makes the profile's values the current ones, so StoreSettings will write
    // them too. The master volume and the mute do not come from the profile.
    SetMusicVolume(profile->GetMusicVolume());
    SetSfxVolume(profile->GetSoundVolume());
    if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager())
        cursors->SetCursorsEnabled(profile->GetCustomCursor());
}

// ---------------------------------------------------------------------------
// Command line

void KelmAppBase::HandleCommandLineArg(const std::string& text) {
    // The argument is the whole command line, so an option counts only alone.
    if (text == "-atlas_only") mAtlasOnly = true;
    else if (text == "-native_only" || text == "-dds_only") mNativeOnly = true;
    // A developer's switch, so it may stand beside the renderer words and pairs.
    size_t start = 0;
    // Splits at single spaces. In "-native_only -stats" just the second word takes effect, because
    // the comparisons above need the whole text to match. Double spaces yield an empty word, which
    // matches nothing.
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (text.compare(start, end - start, "-stats") == 0) mShowStats = true;
        start = end + 1;
    }
}

void KelmAppBase::ReportStats(Renderer& renderer) {
    const boost::shared_ptr<OSServices> services = GetOSServices();
    if (!services) return;
    const uint32_t now = services->GetMilliseconds();
    // A negative count means that measuring has not begun: the first call sets the starting time
    // and does not count its own frame.
    if (mStatsFrames < 0) {
        mStatsStart = now;
        mStatsFrames = 0;
        return;
    }
    ++mStatsFrames;
    const uint32_t elapsed = now - mStatsStart;
    if (elapsed < 1000) return;
    // 90 frames in 1500 ms print as 60.0. The rate is an average over the period, while the draw
    // calls are those of the latest frame.
    std::printf("Stats: %.1f fps, %d draw calls, %d atlas textures, %d KB textures\n",
                mStatsFrames * 1000.0 / elapsed, renderer.GetDrawCalls(), renderer.GetTexturesUsed(),
                renderer.GetTextureBytesUsed() / 1024);
    std::fflush(stdout);
    mStatsStart = now;
    mStatsFrames = 0;
}

void KelmAppBase::ParseProcessCommandLine() {
    // The process command line after the program name is the text the entry
    // function handed the platform object.
    const System* system = System::Instance();
    // Each step is tested before the next is used, as there may be no platform object, no
    // arguments or a null first one.
    if (system && system->GetArgumentCount() >= 1 && system->GetArguments() && system->GetArguments()[0]) {
        const std::string text = system->GetArguments()[0];
        ParseNameValuePairs(text);
        // A word anywhere on the line, as the renderer switches are.
        std::istringstream words(text);
        for (std::string word; words >> word;)
            if (word == "-exit_after_first_frame") gExitAfterFirstFrame = true;
    }
    // Set even when there was nothing to read, so InitInputAndSettings does not parse again.
    mCommandLineParsed = true;
}

void KelmAppBase::ParseNameValuePairs(const std::string& text) {
    // The text a=1 "b=two words" c gives the pairs a with 1, b with two words, and c with an empty
    // value. Quotes keep spaces inside a value and are dropped themselves.
    std::string name, value;
    bool inQuotes = false, inValue = false;
    auto endPair = [&]() {
        // An empty name ends no pair, so runs of spaces, or a space after a closing quote, do no
        // harm, and a value without a name is discarded.
        if (!name.empty()) HandleNameValuePair(name, value);
        name.clear();
        value.clear();
        inValue = false;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            if (!inQuotes) endPair();
        } else if (c == ' ' && !inQuotes) {
            endPair();
        } else if (c == '=') {
            inValue = true;
        } else {
            (inValue ? value : name) += c;
        }
        // The last pair has no space after it. If the text ends in a quote or a space, the pair is
        // already closed and this call finds an empty name.
        if (i + 1 == text.size()) endPair();
    }
}

// ---------------------------------------------------------------------------
// Sound

void KelmAppBase::SetMasterVolume(float volume) {
    mMasterVolume = volume;
    // The wanted volume stays in the member while a mute sends 0 instead. Mute and Unmute call
    // this function with the member's own value just to have this choice made again.
    const float effective = mMuteCount <= 0 ? volume : 0.0f;
    if (const boost::shared_ptr<SoundManager> sound = GetSoundManager()) sound->SetMasterVolume(effective);
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->SetMasterVolume(effective);
}

void KelmAppBase::SetMusicVolume(float volume) {
    mMusicVolume = volume;
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->SetVolume(volume);
}

void KelmAppBase::SetSfxVolume(float volume) {
    mSfxVolume = volume;
    if (const boost::shared_ptr<SoundManager> sound = GetSoundManager()) sound->SetVolume(volume);
}

void KelmAppBase::Mute(bool causedByInactivity) {
    // Mutes are counted, not switched: two calls need two Unmutes before the sound returns.
    ++mMuteCount;
    // The share caused by inactivity is counted apart so that StoreSettings can take it out:
    // counts of 2 and 1 store a mute, counts of 1 and 1 store none.
    if (causedByInactivity) ++mInactiveMuteCount;
    SetMasterVolume(mMasterVolume);
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->PauseAllMusic();
}

void KelmAppBase::Unmute(bool causedByInactivity) {
    // An Unmute without a Mute before it must not push the count below zero, or the next Mute
    // would have no effect.
    if (mMuteCount > 0) {
        --mMuteCount;
        if (causedByInactivity) --mInactiveMuteCount;
    }
    SetMasterVolume(mMasterVolume);
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->ResumeAllMusic();
}

boost::shared_ptr<SoundInstance> KelmAppBase::PlaySampleEx(unsigned id, int pan, float volume, bool looping) {
    const boost::shared_ptr<SoundManager> sound = GetSoundManager();
    const boost::shared_ptr<SoundInstance> instance = sound ? sound->GetSoundInstance(id) : boost::shared_ptr<SoundInstance>();
    // Empty when there is no sound manager or it gives no instance for the id; callers have to
    // test the result.
    if (!instance) return instance;
    // Pan and volume are set before Play, so the sound does not start with other values.
    instance->SetPan(pan);
    instance->SetVolume(volume);
    instance->Play(looping, true);
    return instance;
}

boost::shared_ptr<SoundInstance> KelmAppBase::PlaySamplePan(unsigned id, int pan, bool looping) {
    const boost::shared_ptr<SoundManager> sound = GetSoundManager();
    const boost::shared_ptr<SoundInstance> instance = sound ? sound->GetSoundInstance(id) : boost::shared_ptr<SoundInstance>();
    if (!instance) return instance;
    // Unlike PlaySampleEx this leaves the instance's volume as it is.
    instance->SetPan(pan);
    instance->Play(looping, true);
    return instance;
}

boost::shared_ptr<SoundInstance> KelmAppBase::PlaySampleLooping(unsigned id, bool looping) {
    const boost::shared_ptr<SoundManager> sound = GetSoundManager();
    const boost::shared_ptr<SoundInstance> instance = sound ? sound->GetSoundInstance(id) : boost::shared_ptr<SoundInstance>();
    if (instance) instance->Play(looping, true);
    return instance;
}

void KelmAppBase::PlaySoundByIdEx(const std::string& resourceId, int pan, float volume, bool looping) {
    const int id = SoundIdOf(resourceId);
    // The test must come before the cast, which would turn -1 into 4294967295.
    if (id >= 0) PlaySampleEx(static_cast<unsigned>(id), pan, volume, looping);
}

void KelmAppBase::PlaySoundById(const std::string& resourceId) {
    const int id = SoundIdOf(resourceId);
    if (id >= 0) PlaySampleLooping(static_cast<unsigned>(id), false);
}

void KelmAppBase::ReleaseObject(SoundInstance* instance) {
    if (instance != nullptr) instance->Release();
}

// ---------------------------------------------------------------------------
// Text tables

bool KelmAppBase::LoadProperties(const std::string& path, bool required) {
    // The result says whether start-up may go on, not whether the table was read: false is
    // returned just for a required table that failed or held no rows.
    PropertiesParser parser(this);
    const bool parsed = parser.ParseFile(path);
    // A table cut short is read as far as it goes, but every text after the cut
    // would show its id: worth a line naming the file.
    if (parsed && parser.EndedEarly() && (parser.GetRowCount() > 0 || !required))
        std::cerr << "KelmAppBase: " << (required ? "" : "optional ") << "text table '" << path
                  << "' ends early; " << parser.GetRowCount() << " rows read\n";
    if (parsed && (parser.GetRowCount() > 0 || !required)) return true;
    // A required table that reads as empty (a layout this reader does not know)
    // would leave every text missing: that is a failure, not success.
    const std::string error = parsed ? "PropertiesParser::No text rows in File '" + path + "'" : parser.GetErrorText();
    // A missing optional table is normal; anything else is worth a line.
    if (required || PakFileExists(path.c_str()))
        std::cerr << "KelmAppBase: " << (required ? "" : "optional text table skipped: ") << error << "\n";
    // The first failure is kept, as this is the text InitDataAndText shows; later ones appear in
    // the error output.
    if (required && mTextTableError.empty()) mTextTableError = error;
    return !required;
}

// A later text replaces an earlier one with the same id, so the order in which tables are loaded
// decides which wins.
void KelmAppBase::SetLocalizedText(const std::string& id, const std::wstring& text) { mTextTable[id] = text; }

bool KelmAppBase::FindLocalizedText(const std::string& id, std::wstring& text) const {
    // An empty id leaves text untouched, whereas an unknown one fills it with the id itself, so
    // that a missing text can be recognized on screen.
    if (id.empty()) return false;
    const auto it = mTextTable.find(id);
    if (it == mTextTable.end()) {
        text = WidenString(id);
        return false;
    }
    text = it->second;
    return true;
}

std::wstring KelmAppBase::GetText(const std::string& id) {
    std::wstring text;
    // The result is not needed: an unknown id comes back as its own name and an empty id as an
    // empty text.
    FindLocalizedText(id, text);
    return text;
}

std::wstring KelmAppBase::GetTextOr(const std::string& id, const std::string& fallback) const {
    // Unlike GetText, an empty or unknown id gives the caller's fallback.
    const auto it = id.empty() ? mTextTable.end() : mTextTable.find(id);
    return it != mTextTable.end() ? it->second : WidenString(fallback);
}

// ---------------------------------------------------------------------------
// Archive discovery

bool KelmAppBase::MountPaks() {
    PakInterface* layer = GetPakInterface();
    if (!layer) {
        std::cerr << "KelmAppBase: no file layer; data is read from loose files only\n";
        return false;
    }
    const boost::shared_ptr<OSServices> services = GetOSServices();
    const std::string name = "Game";
    const std::string lang = services ? services->GetDefaultLanguage() : std::string("en");

    auto mountFirst = [layer](const std::string& file) {
        // The working folder is tried first, then the Resources folder beside it; the second
        // attempt is made only if the first fails.
        return layer->AddPakFile(file, "") || layer->AddPakFile("../Resources/" + file, "");
    };

    if (mountFirst(name + ".pak")) {
        // With language de this looks for Game_de.pak. If it is missing, the English pak is tried
        // and the language is set to match, so texts and data do not disagree.
        if (mountFirst(name + "_" + lang + ".pak")) {
            if (services) services->SetLanguage(lang);
        } else {
            mountFirst(name + "_en.pak");
            if (services) services->SetLanguage("en");
        }
        return true;
    }

    const std::string prefix = GetFolderPrefix();
    const std::string data = GetDataFolderName();
    // Reached without a main pak. At each of the two depths the language folder is added ahead of
    // the common one.
    layer->AddSearchFolder("../" + prefix + "/" + data + "/Game_" + lang + "/");
    layer->AddSearchFolder("../" + prefix + "/" + data + "/Game/");
    layer->AddSearchFolder("../../../../" + prefix + "/" + data + "/Game_" + lang + "/");
    layer->AddSearchFolder("../../../../" + prefix + "/" + data + "/Game/");
    return false;
}

// ---------------------------------------------------------------------------
// Manifests

void LoadManifestOrExit(const std::string& path) {
    const boost::shared_ptr<ResourceManager> rm = GetResourceManager();
    // A missing resource manager counts as a failure as well, since nothing can run without
    // manifests.
    if (rm && rm->LoadManifest(path)) return;
    std::string error = rm ? rm->GetErrorText() : std::string();
    // The path is added if the error does not name it already; an empty error becomes "in File"
    // and the quoted path.
    if (error.find(path) == std::string::npos) error += (error.empty() ? "" : " ") + ("in File '" + path + "'");
    const std::string text = "A resource manifest could not be loaded: " + error;
    if (const boost::shared_ptr<KelmAppBase> app = GetApp()) app->ShowMessage(text);
    else std::cerr << "KelmAppBase: " << text << "\n";
    // Thrown in either case once the message is out, so a caller that gets control back knows the
    // manifest is loaded.
    throw ExitRequest{2};
}

}  // namespace Kelm
