#pragma once
// The engine's application: what every game built on the engine shares. The game
// derives its own application from it and supplies the hooks that name its data
// (text tables, manifests, first screen, folders, caption).
//
// Sections: start-up and the frame; window, focus and quitting; names and the
// logical screen; loading; settings and command line; sound; text tables; the
// game's hooks.
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/io/TextTable.h"
#include "engine/shell/ScreenManager.h"
#include "engine/shell/SuddenEnd.h"

namespace Kelm {

class AppParticleHolder;
class Image;
class LocationNotebook;
class PlayerProfile;
class Renderer;
class ResourceManager;
class SoundInstance;
class TCommandManager;
class WidgetManager;


class KelmAppBase : public ScreenManager, public TextTable {
public:
    // Text id -> text; a later entry for an id replaces the earlier text.
    typedef std::map<std::string, std::wstring> TextTable;

    KelmAppBase();
    ~KelmAppBase() override;
    KelmAppBase(const KelmAppBase&) = delete;
    KelmAppBase& operator=(const KelmAppBase&) = delete;

    // ---- Start-up and the frame ----

    // Hands each argument to HandleCommandLineArg; true: the main loop starts.
    bool ParseCommandLine(int count, const char* const* arguments) override;
    // Archives or loose-file folders, text tables, caption, atlas folders. A
    // required text table that cannot be read ends the run (exit code 2) after a
    // message naming the file.
    void InitDataAndText() override;
    // After InitDataAndText, before the window: starts decoding the start-up
    // groups' pictures on helper threads (BeginStartupPrefetch on the game's
    // manifests), so that the window's and the GL driver's start is not waited
    // out before any decoding begins.
    void PrefetchStartupPictures();
    // Back render target, settings, input listeners, manifests, start-up groups,
    // first screen. Throws the narrow string "create back render target failed"
    // when the renderer offers render targets but cannot make this one.
    void Startup() override;
    // Once: a second call does nothing.
    void Shutdown() override;
    bool IsShutDown() const { return mShutDown; }
    // The frame's time step: the millisecond clock's difference (0 on the first
    // frame) in seconds, at most 0.1, times the time scale. Updates the
    // application when it has the focus, and the zoom manager always.
    float UpdateFrame() override;
    // Every top-level widget redrawn, then the deferred deletions.
    void DrawFrame() override;
    // Widgets, music and sound, then the application's command manager.
    void Update(float step) override;
    // The application's timed commands, updated every frame.
    TCommandManager& GetCommandManager() { return *mCommandManager; }
    // Draws the widget tree into the back render target and scales it into the
    // window's letterbox rectangle; without a target, straight to the window.
    virtual void DrawScreen();
    // Installs a widget's own view before it draws (only without a back render
    // target).
    void ApplyWidgetView(Widget* widget) override;

    // ---- Window, focus and quitting ----

    // From another thread this only stops further resource-group loading.
    void Quit() override;
    void RequestClose() override { OnCloseRequested(); }
    // The system asks the program to end (a termination signal, the session's
    // end): the program ends without asking anything.
    void SetQuitFlag() override { mSystemShutdown = true; }
    bool IsQuitRequested() override { return mQuit || mSystemShutdown; }
    bool IsSystemQuit() const { return mSystemShutdown; }
    bool WantsFullScreen() override;
    bool IsUpdateEnabled() override { return mHasFocus; }
    void SetHasFocus(bool hasFocus) override;
    void SetMinimized(bool minimized) override;
    bool IsActive() override { return mActive; }
    bool AllowsScreenSaver() override { return false; }
    bool IsSingleInstance() override { return true; }
    void OnTimer() override {}
    void NotifyScreenModeChanged(bool fullScreen) override { OnScreenModeChanged(fullScreen); }
    void SetFullScreenToggleEnabled(bool enabled) override { mFullScreenToggleEnabled = enabled; }
    void SetWindowedAllowed(bool allowed) override { mWindowedAllowed = allowed; }
    void SetFullScreenRequested(bool requested) override { mFullScreenRequested = requested; }
    bool AllowsActivation() override { return true; }
    bool PrefersFullScreen() override { return true; }
    bool IsWindowedAllowed() const { return mWindowedAllowed; }
    bool CanSwitchScreenMode() const { return IsWindowedAllowed(); }
    // The wanted screen mode; the main loop follows on its next pass.
    void SetFullscreen(bool fullScreen) { SetFullScreenRequested(fullScreen); }
    bool IsFullScreenRequested() const { return mFullScreenRequested; }
    // Alt+Enter: the main loop follows on its next pass.
    void ToggleFullScreenRequest() { mFullScreenRequested = !mFullScreenRequested; }
    virtual void OnScreenModeChanged(bool /*fullScreen*/) {}
    virtual void OnActivated() {}
    // Lets go of the keys and buttons held when the window went inactive.
    virtual void OnDeactivated();
    // The window's close button; the game decides (an exit dialog, or Quit).
    virtual void OnCloseRequested() {}

    // ---- Names and the logical screen ----

    std::wstring GetTitle() override { return mTitle; }
    int GetWidth() override { return mLogicalWidth; }
    int GetHeight() override { return mLogicalHeight; }
    std::string GetCompanyName() override { return mCompanyName; }
    std::string GetProductName() override { return mProductName; }
    std::string GetShortName() override { return std::string(); }
    int GetIconId() override { return 101; }
    bool UsesBackRenderTarget() override { return mUsesBackRenderTarget; }
    boost::shared_ptr<IZoomManager> CreateZoomManager() override;
    boost::shared_ptr<WidgetManager> GetWidgetManager() override { return mWidgetManager; }
    Renderer* GetRenderer() const;
    const boost::shared_ptr<Image>& GetBackRenderTarget() const { return mBackRenderTarget; }
    int GetFps() const { return mFps; }
    float GetLastFrameTime() const { return mLastFrameTime; }
    float GetTimeScale() const { return mTimeScale; }
    void SetTimeScale(float scale) { mTimeScale = scale; }
    // Shows a message box (and writes the text to stderr).
    virtual void ShowMessage(const std::string& text);

    // ---- Loading ----

    bool IsLoading() override { return mLoading; }
    // Starts a loading batch of that many resources, then the loading screen.
    bool ShowLoadingScreen(int loadingTotal) override;
    virtual boost::shared_ptr<cResInstance> GetGroupHandle(const std::string& name);
    // 0 without a batch; otherwise the loaded share, at most 1.
    virtual float GetLoadingProgress();
    // Loads the group on the calling thread. False when loading was aborted
    // before, when the quit flag is set meanwhile, or when the group had an
    // error (no further group loads in this run).
    bool LoadResourceGroup(const std::string& name);
    bool IsLoadingAborted() const { return mLoadingAborted; }
    // Keeps the object until the end of the frame (or shutdown); an empty
    // reference is skipped.
    virtual void DeferDelete(const boost::shared_ptr<void>& object);
    void DeleteDeferredObjects();

    // ---- Settings and command line ----

    virtual void LoadSettings();
    // StoreSettings, then the settings store is written.
    virtual void SaveSettings();
    // Puts the volumes, the mute, the cursor choice and the cleared running flag
    // into the settings store without writing it; nothing (false) before the
    // settings were loaded.
    bool StoreSettings();
    // The process is about to end without its shutdown, or without the rest of
    // one under way (its display went away): the settings and the current player
    // profile are written, each file once, unless the shutdown has written the
    // settings and closed the player already. Nothing may be torn down or waited
    // for here. The game adds its own values to the profile first.
    virtual SuddenEndSaves SaveOnSuddenEnd();
    // What the shutdown did with the current player: Nothing until it let one
    // go, then ByShutdown or FailedByShutdown by how its last write ended.
    SuddenSave GetPlayerSavedByShutdown() const { return mPlayerSavedByShutdown; }
    // The player profile's volumes and cursor choice; nothing without a profile.
    virtual void ApplyProfileSettings(const boost::shared_ptr<PlayerProfile>& profile);
    // The profile-changed operation: reloads the notebook (when there is one)
    // from the new current profile, then takes over its settings.
    void OnProfileChanged(const boost::shared_ptr<PlayerProfile>& profile);
    // The application's location notebook; the base has none.
    virtual LocationNotebook* GetNotebook() { return nullptr; }
    // One particle system updated and drawn every frame; none by default.
    void SetParticleHolder(const boost::shared_ptr<AppParticleHolder>& holder) { mParticleHolder = holder; }
    const boost::shared_ptr<AppParticleHolder>& GetParticleHolder() const { return mParticleHolder; }
    // "-atlas_only", "-native_only" and "-dds_only", each only as the whole text;
    // "-stats" as any word of it.
    virtual void HandleCommandLineArg(const std::string& text);
    // With "-stats": once a second one stdout line with the frame rate and the
    // last frame's draw calls, textures and texture memory.
    bool ShowsStats() const { return mShowStats; }
    void SetShowStats(bool on) { mShowStats = on; }
    bool AllowsNonAtlasImages() const { return !mAtlasOnly; }
    bool AllowsNonNativeImages() const { return !mNativeOnly; }
    // The process command line's name=value pairs, once.
    void ParseProcessCommandLine();
    void ParseNameValuePairs(const std::string& text);
    // The engine acts on no pair; derived applications may.
    virtual void HandleNameValuePair(const std::string& /*name*/, const std::string& /*value*/) {}

    // ---- Sound ----

    virtual float GetMasterVolume() { return mMasterVolume; }
    virtual float GetMusicVolume() { return mMusicVolume; }
    virtual float GetSfxVolume() { return mSfxVolume; }
    virtual bool IsMuted() { return mMuteCount > 0; }
    // The effective master volume is 0 while any mute is active.
    virtual void SetMasterVolume(float volume);
    virtual void SetMusicVolume(float volume);
    virtual void SetSfxVolume(float volume);
    // Mutes nest: the player's own and the one for an inactive window add up.
    virtual void Mute(bool causedByInactivity);
    virtual void Unmute(bool causedByInactivity);
    int GetMuteCount() const { return mMuteCount; }
    int GetInactiveMuteCount() const { return mInactiveMuteCount; }
    // Each plays a new instance of the loaded sound and returns it; empty when
    // there is nothing to play.
    virtual boost::shared_ptr<SoundInstance> PlaySampleEx(unsigned id, int pan, float volume, bool looping);
    virtual boost::shared_ptr<SoundInstance> PlaySamplePan(unsigned id, int pan, bool looping);
    virtual boost::shared_ptr<SoundInstance> PlaySampleLooping(unsigned id, bool looping);
    // By sound resource id; the instance is not kept.
    virtual void PlaySoundByIdEx(const std::string& resourceId, int pan, float volume, bool looping);
    virtual void PlaySoundById(const std::string& resourceId);
    void PlaySound(const std::string& resourceId) { PlaySoundById(resourceId); }
    virtual void PlaySoundByName(const std::string& resourceId) { PlaySoundById(resourceId); }
    virtual void ReleaseObject(SoundInstance* instance);

    // ---- Text tables ----

    // The text of the id; the id itself (widened) when no table defines it, so a
    // missing text shows its id; empty for an empty id.
    std::wstring GetText(const std::string& id) override;
    // Reads one text-table file into the table. A failed optional table returns
    // true; rows read before a failure stay.
    bool LoadProperties(const std::string& path, bool required);
    void SetLocalizedText(const std::string& id, const std::wstring& text) override;
    // Empty id: false, the output untouched. Known id: its text, true. Otherwise:
    // the id widened, false.
    bool FindLocalizedText(const std::string& id, std::wstring& text) const;
    bool GetLocalizedText(const std::string& id, std::wstring& text) const override { return FindLocalizedText(id, text); }
    // The text when the id is known, otherwise the fallback widened.
    std::wstring GetTextOr(const std::string& id, const std::string& fallback) const;
    std::wstring GetTextOrDefault(const std::string& id, const std::string& fallback) const {
        return GetTextOr(id, fallback);
    }

    // ---- The game's hooks ----

    // Decides once, before any data file is read, where data comes from: the
    // archive "Game.pak" (beside the executable, else in "../Resources/") with its
    // language archive, else four loose-file search folders. True when the main
    // archive was mounted.
    virtual bool MountPaks();
    // The game's text-table files, each through LoadProperties; false when a
    // required one failed.
    virtual bool LoadTextTables() = 0;
    // The game's short name: the first folder of the loose-file search folders.
    virtual std::string GetFolderPrefix() = 0;
    virtual std::string GetDataFolderName();
    // The rest have nothing to do until the game supplies them.
    // The game's resource manifests, each through LoadManifestOrExit.
    virtual void LoadManifests() {}
    // The files LoadManifests reads, in its order: read ahead by the start-up's
    // picture prefetch (none: no prefetch before the manifests load).
    virtual void GetManifestPaths(std::vector<std::string>& /*paths*/) {}
    // One manifest through LoadManifestOrExit.
    void LoadResourceManifest(const std::string& path);
    virtual void ShowFirstScreen() {}
    // Fills the window caption.
    virtual void SetCaption(std::wstring& /*title*/) {}
    virtual std::string GetAtlasTextureFolder() { return std::string(); }
    virtual std::string GetAtlasFolder() { return std::string(); }
    void OnResourcesLoaded() override {}
    boost::shared_ptr<Widget> CreateLoadingScreen(bool /*firstLoad*/) override { return boost::shared_ptr<Widget>(); }
    void GetStartupGroups(std::vector<std::string>& /*groups*/, std::vector<std::string>& /*atlasSets*/) override {}
    void GetResourceGroups(std::vector<std::string>& /*groups*/, std::vector<std::string>& /*atlasSets*/) override {}

protected:
    // Main thread id, settings, command-line pairs, random seed, volumes and the
    // input listeners.
    void InitInputAndSettings();
    // The game's shutdown let the current player go; `written`: its last write held.
    void SetPlayerSavedByShutdown(bool written) {
        mPlayerSavedByShutdown = written ? SuddenSave::ByShutdown : SuddenSave::FailedByShutdown;
    }

    TextTable mTextTable;
    std::wstring mTitle = L"KelmApp";
    std::string mCompanyName;
    std::string mProductName = "Product";
    int mLogicalWidth = 1024;
    int mLogicalHeight = 768;

private:
    // Shows the text and ends the run with exit code 2 after the normal shutdown.
    [[noreturn]] void FatalDataError(const std::string& text);
    void UpdateActiveState();
    void ReportStats(Renderer& renderer);

    boost::shared_ptr<Image> mBackRenderTarget;
    bool mUsesBackRenderTarget = true;
    bool mAtlasOnly = false;
    bool mNativeOnly = false;
    bool mShowStats = false;
    uint32_t mStatsStart = 0;
    int mStatsFrames = -1;  // -1: the first frame starts the count
    // Written by the loading thread, read by the main thread for progress.
    std::atomic<bool> mLoading{false};
    bool mHasFocus = true;
    bool mMinimized = false;
    bool mActive = true;
    boost::shared_ptr<WidgetManager> mWidgetManager;
    boost::shared_ptr<TCommandManager> mCommandManager;
    std::atomic<int> mLoadingTotal{0};
    std::atomic<int> mLoadedCount{0};
    float mLastFrameTime = 0.0f;
    int mFrameCounter = 0;
    float mSecondAccumulator = 0.0f;
    int mFps = 0;
    uint32_t mRandomStart = 0;
    float mMasterVolume = 1.0f;
    float mMusicVolume = 0.85f;
    float mSfxVolume = 0.85f;
    bool mCommandLineParsed = false;
    std::thread::id mMainThreadId;
    std::atomic<bool> mQuit{false};
    int mMuteCount = 0;
    int mInactiveMuteCount = 0;
    float mTimeScale = 1.0f;
    std::vector<boost::shared_ptr<void>> mDeferredDeletions;
    std::atomic<bool> mLoadingAborted{false};
    boost::shared_ptr<ResourceManager> mResourceManager;
    std::atomic<bool> mSystemShutdown{false};
    bool mShutDown = false;
    bool mFullScreenToggleEnabled = false;
    bool mWindowedAllowed = false;
    bool mFullScreenRequested = false;
    // The clock value of the previous frame; none before the first.
    bool mHasPreviousTime = false;
    uint32_t mPreviousTime = 0;
    // Only settings that were read are written back: a run that ends before
    // they were read leaves the stored ones alone.
    bool mSettingsLoaded = false;
    // The shutdown has written the settings (SaveSettings); whether the write
    // held is the settings store's last write.
    bool mSettingsSavedByShutdown = false;
    SuddenSave mPlayerSavedByShutdown = SuddenSave::Nothing;
    // The first error of a required text table, for the message.
    std::string mTextTableError;
    boost::shared_ptr<AppParticleHolder> mParticleHolder;
};

// Loads a resource manifest; when that fails, shows the error (file and line) and
// ends the run with exit code 2 after the normal shutdown.
void LoadManifestOrExit(const std::string& path);

}  // namespace Kelm
