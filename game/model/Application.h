#pragma once
// The game's application. One executable serves two titles; "./game.ini" picks
// the one this run presents (GameTitle.h). The application owns the game's
// long-lived managers (menus, profiles, trophies, its command scheduler), carries
// the values of the current run that menus and game screens hand to each other,
// and answers the engine's hooks. Init installs it as the source of the run's
// values that the configuration reads (RunValues.h).
//
// Sections: making it; the title; managers; the current run; the engine's
// hooks; loading; cutscenes, links and the rate prompt.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/shell/KelmAppBase.h"
#include "game/framework/MenuOwner.h"

class IGame;
class TGameProfile;
class TMenuBase;
class TMenuManager;
class TProfileManager;
class TTrophyManager;

namespace Kelm {
class ResourceManager;
class TCommandManager;
class Widget;
}  // namespace Kelm

class TApplication : public Kelm::KelmAppBase, public IMenuOwner {
public:
    // What the platform does for the application; game/app installs the SDL forms
    // before the application is made. An empty hook is skipped.
    struct PlatformHooks {
        // A message box with the caption and the error icon that also writes the
        // text to stderr (without the hook only stderr has it).
        boost::function<void(const std::string& text, const std::string& caption)> showError;
        // Opens a web address (only http and https ever open).
        boost::function<bool(const std::string& url)> openUrl;
        // Whether openUrl reaches a browser on this machine; without the hook,
        // whenever openUrl is there.
        boost::function<bool()> canOpenUrl;
        // Shows a two-button question in the game's own dialog (title, message,
        // the two buttons' words; onAccept on the first); false when it could
        // not, and the OS services' box asks instead.
        boost::function<bool(TApplication& app, const std::wstring& title, const std::wstring& message,
                             const std::wstring& accept, const std::wstring& cancel,
                             const boost::function<void()>& onAccept)>
            askQuestion;
    };
    static void SetPlatformHooks(const PlatformHooks& hooks);
    // Lists the picture files a screen's layout loads by path (the intro's
    // slides), for decoding them ahead of the first screen; it runs on a helper
    // thread (ScreenManager::GetFirstScreenPictureLister). game/app hands in the
    // intro's, which the model cannot reach.
    using LayoutPictureLister = std::function<void(const std::string& layout, Kelm::ResourceManager& resources,
                                                   std::vector<std::string>& files)>;
    static void SetIntroPictureLister(const LayoutPictureLister& lister);

    // ---- Making it ----

    // The application for the title that "./game.ini" names; empty (after the
    // error box) when it names none.
    static boost::shared_ptr<TApplication> Create();
    bool Init(const boost::shared_ptr<TApplication>& self);
    ~TApplication() override;

    // ---- The title ----

    // The title index from "./game.ini": 0 or 1; -1 after the error box and a quit.
    int ReadGameMode();
    std::string GetProductName() override;
    std::string GetShortName() override { return "Morvane"; }
    size_t GetMaxPlayerNameLength() override;
    std::string GetFolderPrefix() override { return GetShortName(); }
    std::string GetDataFolderName() override;
    int GetIconId() override;
    bool AllowsScreenSaver() override { return true; }

    // ---- Managers ----

    boost::shared_ptr<TApplication> GetSelf() const { return mSelf.lock(); }
    boost::shared_ptr<TMenuManager> GetMenuManager() const { return mMenuManager; }
    boost::shared_ptr<TMenuManager> GetMenuManager() override { return mMenuManager; }
    boost::shared_ptr<TProfileManager> GetProfileManager() const { return mProfileManager; }
    boost::shared_ptr<TTrophyManager> GetTrophyManager() const { return mTrophyManager; }
    // The game's command scheduler (not the engine's own command manager).
    boost::shared_ptr<Kelm::TCommandManager> GetCommandManager() const { return mCommandScheduler; }
    void SetCurrentGame(const boost::shared_ptr<IGame>& game) { mCurrentGame = game; }
    boost::shared_ptr<IGame> GetCurrentGame() const { return mCurrentGame.lock(); }

    // The current game profile; empty without a profile manager or a current profile.
    boost::shared_ptr<TGameProfile> GetCurrentGameProfile() const;
    void SetExpertMode(bool expert);
    bool IsExpertMode() const;
    // Shows or hides a top-level screen of the application; nothing for another widget.
    void SetScreenVisible(bool visible, const boost::shared_ptr<Kelm::Widget>& screen);

    // ---- What the menu screens ask of it ----

    EMenuId::TYPE GetNextScreen() override { return static_cast<EMenuId::TYPE>(mNextScreen); }
    void SetNextScreen(EMenuId::TYPE screen) override { mNextScreen = screen; }
    bool IsRetry() override { return mbCutscenePlayed; }
    void RequestClose() override { RequestExit(); }
    void AddScreen(const boost::shared_ptr<Kelm::Widget>& screen, int layer) override;
    void RemoveScreen(Kelm::Widget* screen) override;
    void SetScreenVisible(Kelm::Widget* screen, bool visible) override;
    void PlaySound(const std::string& soundId) override { PlaySoundById(soundId); }
    TApplication* GetGameApplication() override { return this; }

    // ---- The current run (menus and game screens hand these to each other) ----

    int mGameMode = -1;
    int mCurrentLevel = 0;
    int mCurrentStage = 0;
    bool mbKeepLevelSelection = false;  // the level-end panel asks level selection to keep its choice
    bool mbEndlessMode = false;
    int mNextScreen = 0;  // the screen the menu manager opens after a pre-level cutscene
    bool mbFirstLoad = false;
    bool mbCutscenePlayed = false;  // also the retry flag: no pre-level cutscene while set
    bool mbLoadingScreenUp = false;
    bool mbNewGameStarted = false;
    // The showcase pair "place=auto": hotel guests drop themselves on free rooms.
    bool mbAutoPlaceGuests = false;

    // ---- The engine's hooks ----

    void Startup() override;
    void Shutdown() override;
    // The current player's playing time so far first, then the engine's save
    // of the settings and the player (a player the shutdown closed is not
    // saved again; the line says how its write went).
    Kelm::SuddenEndSaves SaveOnSuddenEnd() override;
    // Fades the music out, then the engine's quit.
    void Quit() override;
    // The engine's update, then the command scheduler, then the menu manager.
    void Update(float step) override;
    // The engine's (the input lets go of the mouse), then the running game's
    // focus-lost operation.
    void OnDeactivated() override;
    // Title 0 quits at once. Title 1 ignores it while the loading screen is up and
    // otherwise opens the exit dialog (quits when it has no menu manager).
    void OnCloseRequested() override;
    bool LoadTextTables() override;
    void LoadManifests() override;
    void GetManifestPaths(std::vector<std::string>& paths) override;
    void GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // The groups every screen shares, loaded in the background after start-up.
    void GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) override;
    // Opens the start-up pairs' screen-table row when they named a good one,
    // else the intro.
    void ShowFirstScreen() override;
    // The intro's pictures named by path, when the intro is the first screen.
    FirstScreenPictureLister GetFirstScreenPictureLister() override;
    // The text "COMMON_TITLE".
    void SetCaption(std::wstring& title) override;
    std::string GetAtlasTextureFolder() override { return "properties/atlases/textures"; }
    std::string GetAtlasFolder() override { return "properties/atlases"; }

    // ---- Loading ----

    // Opens the loading screen (ID_LOADING) over the others and keeps it.
    boost::shared_ptr<Kelm::Widget> CreateLoadingScreen(bool firstLoad) override;
    bool ManagesLoadingScreen() override { return false; }
    bool ShowLoadingScreen(int loadingTotal) override;
    // The loading screen leaves; after the first load the game's cursors are set
    // and the menu music starts.
    void OnResourcesLoaded() override;

    // ---- Cutscenes, links and the rate prompt ----

    virtual void RequestExit() { OnCloseRequested(); }
    virtual std::string GetMoreGamesUrl();
    virtual std::string GetExtrasUrl();
    virtual std::string GetRateUrl();
    // Opens a web address through the platform (only http and https ever open);
    // false when it did not open.
    virtual bool OpenLink(const std::string& url);
    // Whether OpenLink can open anything here; buttons that only open an
    // address are not shown otherwise.
    bool CanOpenLinks() const;
    // A two-button question by text ids, asked in the game's own dialog at the
    // next frame (after the screen change that may be under way); onAccept runs
    // on the first button. Nothing is asked once the system ends the program.
    void AskQuestion(const std::string& titleId, const std::string& messageId, const std::string& acceptId,
                     const std::string& cancelId, const boost::function<void()>& onAccept);
    // Asks a profile at most twice to rate the game (stage 0 -> 1 -> 2); neither
    // asks nor moves on while the system ends the program.
    virtual void ShowRatePrompt();
    // Seconds since Init; right across one wrap of the millisecond clock.
    virtual float GetSecondsSinceStart();
    virtual void RateNow();
    // Empty when the file is absent, endless mode or mbCutscenePlayed is set,
    // and (pre-level only) without a current game profile.
    std::string GetLevelCutscenePath() override;
    std::string GetPostCutscenePath();

    // ---- Start-up pairs (a developer's shortcut past the intro) ----

    // "screen=<row id>", "level=N" (0 to 4), "stage=S" (0 to 10) and
    // "place=auto" from the command line. A bad value writes one stderr line and keeps the normal start.
    void HandleNameValuePair(const std::string& name, const std::string& value) override;
    // The row the pairs chose; -1 for the normal start.
    int GetStartScreen() const;

protected:
    TApplication();
    // The start-up's first part, before the engine's: the command scheduler, the
    // menu manager (no screen yet), the trophy manager (which runs the trophy script) and the profile manager with
    // the profile used last selected.
    void CreateManagers();
    // The millisecond clock (the platform's; tests replace it).
    virtual uint32_t GetMilliseconds();

private:
    boost::weak_ptr<TApplication> mSelf;
    uint32_t mStartTime = 0;
    boost::shared_ptr<TMenuManager> mMenuManager;
    boost::shared_ptr<TProfileManager> mProfileManager;
    boost::shared_ptr<TTrophyManager> mTrophyManager;
    boost::weak_ptr<IGame> mCurrentGame;
    boost::shared_ptr<Kelm::TCommandManager> mCommandScheduler;
    // The loading screen this application opened: closed by itself when the load
    // ends, whatever screen went above it meanwhile.
    boost::shared_ptr<TMenuBase> mLoadingMenuScreen;
    int mStartScreen = -1;
    int mStartLevel = -1;
    int mStartStage = -1;
    bool mbStartPairsBad = false;
};
