/*
 * Runs the program on top of the engine's application base: it reads which title to play, builds
 * the managers, answers the engine's loading hooks and picks the first screen. Create calls Init,
 * which settles the title before the rest; Startup makes the managers ahead of the engine's own
 * start-up, and Shutdown takes them down around the engine's. The current level, stage and mode
 * flags kept here feed the configuration, the cutscene paths and the rate prompt. Start-up pairs
 * must be handled before ShowFirstScreen, which reads them to replace the intro.
 */
#include "game/model/Application.h"

#include <iostream>

#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TextUtils.h"
#include "engine/io/PakInterface.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/Command.h"
#include "engine/scene/SceneObjects.h"
#include "engine/sound/MusicInterface.h"
#include "engine/widgets/ICursorManager.h"
#include "engine/widgets/Widget.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/model/GameProfile.h"
#include "game/model/GameTitle.h"
#include "game/model/IGame.h"
#include "game/model/ProfileManager.h"
#include "game/model/RunValues.h"
#include "game/model/TrophyManager.h"

using namespace Kelm;

namespace {

const char* const kGameIni = "./game.ini";
const char* const kCorruptedText = "Game data files were corrupted. Please reinstall the game.";
const char* const kLauncherCaption = "Game Launcher";

// The function-local static is built on first use, so hooks can be installed before an application
// exists, and Init can already use them to report an error.
TApplication::PlatformHooks& Hooks() {
    static TApplication::PlatformHooks hooks;
    return hooks;
}

// The copy beside the executable wins over the one in the data.
std::string LocalOrData(const std::string& name) {
    const std::string local = "./" + name;
    return PakFileExists(local.c_str()) ? local : "properties/localized/" + name;
}

// The cutscene file's path when it opens through the file layer, else empty.
std::string ExistingFile(const std::string& path) {
    PakFileHandle* file = PakFOpen(path.c_str(), "r");
    if (file == nullptr) return std::string();
    PakFClose(file);
    return path;
}

// What the configuration reads of the current run.
TRunValues RunValuesOf(const boost::shared_ptr<TApplication>& app) {
    TRunValues values;
    // Without an application the defaults of TRunValues stand.
    if (!app) return values;
    values.currentLevel = app->mCurrentLevel;
    values.currentStage = app->mCurrentStage;
    values.endless = app->mbEndlessMode;
    values.expert = app->IsExpertMode();
    return values;
}

// Level 1 and stage 3 turn the post-cutscene format into a path ending in
// "PostCutscene_01_03.xml", 42 characters long, well within the buffer; snprintf would cut a
// longer one instead of overrunning it.
std::string CutscenePath(const char* format, int level, int stage) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, level, stage);
    return buffer;
}

}  // namespace

void TApplication::SetPlatformHooks(const PlatformHooks& hooks) { Hooks() = hooks; }

namespace {

TApplication::LayoutPictureLister& IntroPictureLister() {
    static TApplication::LayoutPictureLister lister;
    return lister;
}

}  // namespace

void TApplication::SetIntroPictureLister(const LayoutPictureLister& lister) { IntroPictureLister() = lister; }

Kelm::ScreenManager::FirstScreenPictureLister TApplication::GetFirstScreenPictureLister() {
    // Only a start that opens the intro (ShowFirstScreen): a start-up pair's
    // screen loads pictures of its own.
    const LayoutPictureLister& lister = IntroPictureLister();
    const ScreenDescriptor* row = FindScreenDescriptor(EMenuId::ID_INTRO);
    // GetStartScreen also reads -1 after a bad pair, so such a start still counts as one that
    // opens the intro. The row's layout is tested for null before its first character is read.
    if (!lister || GetStartScreen() >= 0 || row == nullptr || row->layout == nullptr || *row->layout == 0)
        return FirstScreenPictureLister();
    const std::string layout = row->layout;
    // Both captures are copies: the function may run after this call has returned, and the shared
    // lister could be replaced by then.
    return [lister, layout](Kelm::ResourceManager& resources, std::vector<std::string>& files) {
        lister(layout, resources, files);
    };
}

TApplication::TApplication() = default;
TApplication::~TApplication() = default;

// ---- Making it ----

boost::shared_ptr<TApplication> TApplication::Create() {
    // Init needs the owning pointer to fill mSelf, so it runs once the shared_ptr exists and not
    // in the constructor. A failed Init gives the caller an empty pointer.
    boost::shared_ptr<TApplication> app(new TApplication);
    if (!app->Init(app)) app.reset();
    return app;
}

bool TApplication::Init(const boost::shared_ptr<TApplication>& self) {
    mSelf = self;
    mGameMode = ReadGameMode();
    // ReadGameMode has already reported the error and asked to quit, so nothing more is set up
    // here. The product name below depends on a valid mode.
    if (mGameMode == -1) return false;
    mProductName = GameModeTitle(mGameMode);
    mCompanyName = "Velkor Strand";
    mLogicalWidth = 1024;
    mLogicalHeight = 768;
    mCurrentLevel = 0;
    mCurrentStage = 0;
    mbKeepLevelSelection = false;
    mbEndlessMode = false;
    mbFirstLoad = false;
    mbCutscenePlayed = false;
    mbLoadingScreenUp = false;
    mbNewGameStarted = false;
    mStartTime = GetMilliseconds();
    Kelm::SetForcedTextFlag(false);
    SetRunValuesSource(&RunValuesOf);
    return true;
}

// ---- The title ----

int TApplication::ReadGameMode() {
    std::string why;
    const int mode = ReadGameModeFile(kGameIni, why);
    if (mode == -1) {
        // The box's text does not say which file is wrong; this line does. The
        // platform's box also writes its text to stderr.
        std::cerr << "Application: " << why << "\n";
        if (Hooks().showError) Hooks().showError(kCorruptedText, kLauncherCaption);
        else std::cerr << kLauncherCaption << ": " << kCorruptedText << "\n";
        Quit();
    }
    return mode;
}

// Every mode but kTitleQuister reports the name of kTitleMorvane here, whereas mProductName, set
// in Init, follows the actual mode.
std::string TApplication::GetProductName() {
    if (mGameMode == kTitleQuister) return "QX";
    return GameModeTitle(kTitleMorvane);
}

size_t TApplication::GetMaxPlayerNameLength() { return static_cast<size_t>(MaxProfileNameLength(mGameMode)); }

std::string TApplication::GetDataFolderName() { return mGameMode == kTitleQuister ? "dataQX" : "data"; }

int TApplication::GetIconId() {
    if (mGameMode == kTitleMorvane) return 102;
    if (mGameMode == kTitleQuister) return 103;
    return 101;
}

// ---- Managers ----

boost::shared_ptr<TGameProfile> TApplication::GetCurrentGameProfile() const {
    const boost::shared_ptr<TProfile> profile = mProfileManager ? mProfileManager->GetCurrentProfile() : nullptr;
    return profile ? profile->GetGameProfile() : boost::shared_ptr<TGameProfile>();
}

// Expert mode is kept in the profile, not here: without a current one the setting is dropped and
// IsExpertMode reads false.
void TApplication::SetExpertMode(bool expert) {
    if (const boost::shared_ptr<TGameProfile> profile = GetCurrentGameProfile()) profile->SetExpertMode(expert);
}

bool TApplication::IsExpertMode() const {
    const boost::shared_ptr<TGameProfile> profile = GetCurrentGameProfile();
    return profile && profile->IsExpertMode();
}

void TApplication::SetScreenVisible(bool visible, const boost::shared_ptr<Widget>& screen) {
    SetScreenVisible(screen.get(), visible);
}

// The pointer is compared by address and never dereferenced; the call goes through the list's own
// entry. A widget that is not listed is ignored.
void TApplication::SetScreenVisible(Widget* screen, bool visible) {
    ScreenList& screens = GetScreens();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (it->get() == screen) {
            (*it)->SetVisible(visible);
            return;
        }
    }
}

void TApplication::AddScreen(const boost::shared_ptr<Widget>& screen, int /*layer*/) { PushScreen(screen, false); }

void TApplication::RemoveScreen(Widget* screen) { KelmAppBase::RemoveScreen(screen); }

// ---- The engine's hooks ----

void TApplication::Startup() {
    // Comes before the engine's start-up because hooks such as CreateLoadingScreen and
    // ShowFirstScreen do nothing without a menu manager, and because the profile whose settings
    // are applied below is loaded here.
    CreateManagers();
    KelmAppBase::Startup();
    // The settings read in the engine's start-up hold the shared volumes; the
    // selected player's own ones win, as when a player is chosen later.
    ApplyProfileSettings(Kelm::GetCurrentPlayerProfile());
}

void TApplication::CreateManagers() {
    const boost::shared_ptr<TApplication> self = GetSelf();
    // Both titles make game profiles: every game Part expects the current
    // profile to be one.
    const TProfileManager::ProfileFactory profileFactory = &TGameProfile::Create;
    TTrophyManager::FindTrophyIndexFn findTrophy;
    TTrophyManager::CreateTrophyFn createTrophy;
    // For kTitleQuister the two trophy functions are stubs: a lookup gives -1 and a creation gives
    // an empty pointer. For the other title both stay empty when they are handed to the manager.
    if (mGameMode == kTitleQuister) {
        findTrophy = [](const std::string&) { return int32_t(-1); };
        createTrophy = [](lua_State*, const boost::shared_ptr<TApplication>&, const boost::shared_ptr<TTrophyInfo>&) {
            return boost::shared_ptr<ITrophy>();
        };
    }
    mCommandScheduler.reset(new TCommandManager);
    mMenuManager = TMenuManager::Create(EMenuId::ID_NONE, self);
    // Title 0's main menu and exit dialog do not answer Escape; its other
    // screens do.
    if (mGameMode == kTitleMorvane) mMenuManager->SetEscapeEnabled(false);
    mTrophyManager = TTrophyManager::Create(self, findTrophy, createTrophy);
    mProfileManager = TProfileManager::Create(self, profileFactory);
    // Loading comes last, when the menu and trophy managers are already in place.
    mProfileManager->Load();
}

void TApplication::Shutdown() {
    if (IsShutDown()) return;  // once, as the engine's
    // This pointer shares ownership of the loading screen and would keep it alive past the menu
    // manager.
    mLoadingMenuScreen.reset();
    mMenuManager.reset();
    mCommandScheduler.reset();
    KelmAppBase::Shutdown();
    // The profile is closed after the engine has shut down, so whatever the engine still changes
    // in it on the way out comes before the close. The result tells the base class whether the
    // player was saved.
    if (mProfileManager && mProfileManager->GetCurrentProfile())
        SetPlayerSavedByShutdown(mProfileManager->CloseCurrentProfile());
    mProfileManager.reset();
    mTrophyManager.reset();
}

Kelm::SuddenEndSaves TApplication::SaveOnSuddenEnd() {
    // The period ends first, so that what this changes in the profile is there when the base class
    // saves.
    if (mProfileManager) mProfileManager->EndCurrentPeriod();
    return KelmAppBase::SaveOnSuddenEnd();
}

void TApplication::Quit() {
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) music->FadeOutAll(true);
    KelmAppBase::Quit();
}

void TApplication::Update(float step) {
    KelmAppBase::Update(step);
    // Commands run before the menus, so a screen request made by a command reaches the menu
    // manager ahead of its update in the same step.
    if (mCommandScheduler) mCommandScheduler->Update(step);
    if (mMenuManager) mMenuManager->Update(step);
}

void TApplication::OnDeactivated() {
    KelmAppBase::OnDeactivated();
    if (const boost::shared_ptr<IGame> game = GetCurrentGame()) game->OnFocusLost();
}

void TApplication::OnCloseRequested() {
    // A close request during a load is dropped for this title; otherwise the exit dialog would
    // open above the loading screen. Outside a load the dialog asks first, while the other title,
    // or a missing menu manager, leads straight to Quit.
    if (mGameMode == kTitleQuister && mbLoadingScreenUp) return;
    if (mGameMode == kTitleQuister && mMenuManager) mMenuManager->OpenScreenOnTop(EMenuId::ID_EXIT_DIALOG);
    else Quit();
}

bool TApplication::LoadTextTables() {
    // Only this table decides the return value; the results of the others are ignored, so a
    // missing one does not fail the load.
    const bool loaded = LoadProperties(LocalOrData("Text.xml"), true);
    LoadProperties(LocalOrData("TextPlatformSpecific.xml"), false);
    if (PakFileExists("./Url.xml")) LoadProperties("./Url.xml", false);
    if (mGameMode == kTitleQuister) LoadProperties("properties/localized/TextCredits.xml", false);
    return loaded;
}

void TApplication::GetManifestPaths(std::vector<std::string>& paths) {
    // The assignment replaces whatever the vector held, unlike the group lists below, which are
    // appended to.
    paths = {"properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
             "properties/ResourceManifest_platform_images.xml", "properties/ResourceManifest_menu.xml"};
}

void TApplication::LoadManifests() {
    std::vector<std::string> paths;
    GetManifestPaths(paths);
    for (const std::string& path : paths) LoadResourceManifest(path);
}

void TApplication::GetStartupGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    for (const char* name : {"Init", "TitleScreen"}) {
        groups.push_back(name);
        atlasSets.push_back(name);
    }
    // The bundled data packs the "TitleScreen" group's pictures into the atlas set
    // "Title" (shared with the engine's showcase).
    atlasSets.push_back("Title");
}

void TApplication::GetResourceGroups(std::vector<std::string>& groups, std::vector<std::string>& atlasSets) {
    for (const char* name : {"Init", "TitleScreen", "CommonGame", "CommonGameBackgrounds",
                             "CharacterAnimationHighQuality", "CharacterAnimation"}) {
        groups.push_back(name);
        atlasSets.push_back(name);
    }
}

void TApplication::ShowFirstScreen() {
    if (!mMenuManager) return;
    int start = GetStartScreen();
    // Title 0 has no hotel or boarding-house levels: their screens would open
    // on nothing.
    if (start >= 0 && mGameMode != kTitleQuister && IsGameScreen(start)) {
        const ScreenDescriptor* row = FindScreenDescriptor(start);
        std::cerr << "Application: start-up pair screen=" << (row ? row->id : "?")
                  << " names a screen of title 1 only; starting normally" << std::endl;
        start = -1;
    }
    if (start >= 0) {
        // Level and stage pairs count only together with a usable screen pair: "level=2" alone
        // still opens the intro and leaves the level at 0. A negative value means the pair was not
        // given, and the current number is kept.
        if (mStartLevel >= 0) mCurrentLevel = mStartLevel;
        if (mStartStage >= 0) mCurrentStage = mStartStage;
        // As the level selection does: the level's end goes on to the next stage.
        if (start == EMenuId::ID_HOTEL_GAME) mNextScreen = start;
    }
    // Over the first batch's loading screen when that is already up.
    mMenuManager->OpenScreenOnTop(start >= 0 ? start : static_cast<int>(EMenuId::ID_INTRO));
}

void TApplication::SetCaption(std::wstring& title) { title = GetText("COMMON_TITLE"); }

// ---- Loading ----

boost::shared_ptr<Widget> TApplication::CreateLoadingScreen(bool /*firstLoad*/) {
    if (!mMenuManager) return boost::shared_ptr<Widget>();
    mMenuManager->OpenScreenOnTop(EMenuId::ID_LOADING);
    // The top screen, when it is a loading screen: one that could not be made
    // leaves another screen on top, which the end of the load must not close.
    const std::vector<TMenuManager::Entry>& stack = mMenuManager->GetStack();
    // Cleared before the test, so a loading screen that could not be made returns an empty pointer
    // and not the screen of an earlier load.
    mLoadingMenuScreen.reset();
    if (!stack.empty() && stack.back().index == EMenuId::ID_LOADING) mLoadingMenuScreen = stack.back().screen;
    return mLoadingMenuScreen;
}

bool TApplication::ShowLoadingScreen(int loadingTotal) {
    // Recorded before the load starts, because OnResourcesLoaded needs the answer at the end, when
    // IsFirstLoad may already say something else.
    mbFirstLoad = IsFirstLoad();
    // The loading hook opened (and pushed) the screen through the menu manager.
    if (!KelmAppBase::ShowLoadingScreen(loadingTotal)) return false;
    // Set only after the base class succeeded; otherwise a loading screen that never appeared
    // would make OnCloseRequested ignore the player.
    mbLoadingScreenUp = true;
    return true;
}

void TApplication::OnResourcesLoaded() {
    // The screen opened for this load, not whatever went above it meanwhile.
    if (mMenuManager && mLoadingMenuScreen) mMenuManager->CloseScreen(mLoadingMenuScreen);
    mLoadingMenuScreen.reset();
    mbLoadingScreenUp = false;
    // The cursor images and the menu music are set up after the first load only; later loads end
    // here and leave the music playing as it is.
    if (!mbFirstLoad) return;
    if (const boost::shared_ptr<ICursorManager> cursors = GetCursorManager()) {
        const boost::shared_ptr<ResourceManager> rm = GetResourceManager();
        cursors->SetCursorImage(ICursorManager::kArrowCursor, rm ? rm->GetImagePtr("IMAGE_GAME_CURSOR") : nullptr);
        cursors->SetCursorImage(ICursorManager::kHandCursor, rm ? rm->GetImagePtr("IMAGE_HAND_CURSOR") : nullptr);
        // Selects the cursor in use once more, now that its image has been replaced.
        cursors->SetCursor(cursors->GetCursor());
    }
    if (const boost::shared_ptr<MusicInterface> music = GetMusicInterface()) {
        music->LoadMusicList("properties\\MusicSetList.xml");
        music->PlayMusicSet("Menu");
    }
}

// ---- Start-up pairs ----

namespace {

// A whole decimal number within [low, high].
bool ParseStartNumber(const std::string& text, int low, int high, int& out) {
    // Digits only, so "-1", "+2" and " 3" fail, and at most four of them, so the conversion cannot
    // overflow. A stage of "12" passes here and fails the range check below.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 4) return false;
    int value = -1;
    if (!StringToInt(text, value, -1)) return false;
    if (value < low || value > high) return false;
    // Written only on success, so a rejected value leaves the caller's number as it was.
    out = value;
    return true;
}

}  // namespace

void TApplication::HandleNameValuePair(const std::string& name, const std::string& value) {
    bool good = true;
    if (name == "screen") {
        const ScreenDescriptor* row = FindScreenDescriptorById(value);
        // A row without a factory has no screen to make, so its id is refused like an unknown one.
        good = row != nullptr && row->factory;
        if (good) mStartScreen = row->index;
    } else if (name == "level") {
        good = ParseStartNumber(value, 0, 4, mStartLevel);
    } else if (name == "stage") {
        good = ParseStartNumber(value, 0, 10, mStartStage);
    } else if (name == "place") {
        good = value == "auto";
        mbAutoPlaceGuests = good;
    } else {
        // An unknown name is not an error: it is skipped without a message and does not cancel the
        // pairs that are understood.
        return;
    }
    if (good) return;
    std::cerr << "Application: start-up pair " << name << "=" << value
              << " names no screen, level (0-4), stage (0-10) or place (auto); starting normally" << std::endl;
    // One bad pair cancels the start screen whatever the order: after a good "screen" pair and
    // "level=9", mStartScreen is set but GetStartScreen reads -1, and the game starts with the
    // intro.
    mbStartPairsBad = true;
}

int TApplication::GetStartScreen() const { return mbStartPairsBad ? -1 : mStartScreen; }

// ---- Cutscenes, links and the rate prompt ----

std::string TApplication::GetMoreGamesUrl() { return NarrowString(GetText("URL_MORE_GAMES")); }
std::string TApplication::GetExtrasUrl() { return NarrowString(GetText("URL_EXTRAS")); }
std::string TApplication::GetRateUrl() { return NarrowString(GetText("URL_RATE_MY_APP")); }

bool TApplication::OpenLink(const std::string& url) { return Hooks().openUrl && Hooks().openUrl(url); }

bool TApplication::CanOpenLinks() const {
    // canOpenUrl is optional; without it, having openUrl is enough.
    return Hooks().openUrl && (!Hooks().canOpenUrl || Hooks().canOpenUrl());
}

void TApplication::AskQuestion(const std::string& titleId, const std::string& messageId, const std::string& acceptId,
                               const std::string& cancelId, const boost::function<void()>& onAccept) {
    // The texts are looked up now and captured by value, because the question may be asked after
    // the caller has returned and its strings are gone.
    const std::wstring title = GetText(titleId), message = GetText(messageId);
    const std::wstring accept = GetText(acceptId), cancel = GetText(cancelId);
    // Weak, because the application owns the scheduler that holds the command: a strong pointer
    // would keep both alive in a cycle.
    const boost::weak_ptr<TApplication> weakSelf = mSelf;
    const auto ask = [weakSelf, title, message, accept, cancel, onAccept]() {
        const boost::shared_ptr<TApplication> app = weakSelf.lock();
        // Nobody answers while the system ends the program.
        if (!app || app->IsSystemQuit()) return;
        // The hook may decline by returning false, and the system's own question box then takes
        // over with the texts narrowed. onAccept is handed to one of the two; a refusal has no
        // callback.
        if (Hooks().askQuestion && Hooks().askQuestion(*app, title, message, accept, cancel, onAccept)) return;
        if (const boost::shared_ptr<OSServices> services = GetOSServices())
            services->AskUser(NarrowString(title), NarrowString(message), NarrowString(accept), NarrowString(cancel),
                              onAccept);
    };
    // Queued with zero times, the question is left to the scheduler, away from the code that
    // raised it. Without a scheduler it is asked on the spot.
    if (const boost::shared_ptr<Kelm::TCommandManager> scheduler = GetCommandManager())
        scheduler->AddCommand(ask, 0.0f, 0.0f);
    else
        ask();
}

uint32_t TApplication::GetMilliseconds() {
    const boost::shared_ptr<OSServices> services = GetOSServices();
    return services ? services->GetMilliseconds() : 0;
}

float TApplication::GetSecondsSinceStart() {
    // Unsigned subtraction stays right when the counter wraps: a start of 4294967000 and a present
    // value of 500 give 796 ms, or 0.796 seconds.
    const uint32_t elapsed = GetMilliseconds() - mStartTime;
    return static_cast<float>(elapsed) / 1000.0f;
}

void TApplication::ShowRatePrompt() {
    // Not on a quit the system asked for (a termination signal): nobody is there
    // to answer, and the profile keeps the question for the next time.
    if (IsSystemQuit()) return;
    const boost::shared_ptr<TGameProfile> profile = GetCurrentGameProfile();
    if (!profile) return;
    const int stage = profile->GetRateMyAppStage();
    bool prompt = false;
    // The first prompt waits for progress: on level 0, stage 7 is enough and stage 6 is not, while
    // any later level qualifies. The second needs more than 1200 units of playing time since the
    // first: with a time stamp of 3000, 4200 is too early. From 2 on nothing is asked.
    if (stage == 0) prompt = mCurrentStage > 6 || mCurrentLevel > 0;
    else if (stage == 1)
        prompt = static_cast<float>(profile->GetPlayingTime() - profile->GetRateMyAppTimeStamp()) > 1200.0f;
    if (!prompt) return;
    // Moved on before the question is put, so a refusal counts as well: 0 becomes 1, then 1
    // becomes 2, which gives at most two prompts along this path.
    profile->SetRateMyAppStage(stage + 1);
    profile->SetRateMyAppTimeStamp(static_cast<float>(profile->GetPlayingTime()));
    const boost::weak_ptr<TApplication> weakSelf = mSelf;
    AskQuestion("RATE_TITLE", "RATE_MESSAGE", "RATE_OK", "RATE_CANCEL", [weakSelf]() {
        if (const boost::shared_ptr<TApplication> app = weakSelf.lock()) app->RateNow();
    });
}

void TApplication::RateNow() {
    const boost::shared_ptr<TGameProfile> profile = GetCurrentGameProfile();
    if (!profile) return;
    // Accepting jumps straight to 2, so a player who accepted the first prompt is not asked a
    // second time.
    profile->SetRateMyAppStage(2);
    // The manager needs no test, since the profile above was reached through it. Saving comes
    // before the link, so the answer is kept even if the program ends while the page is open.
    mProfileManager->SaveCurrentProfile();
    if (Hooks().openUrl) Hooks().openUrl(GetRateUrl());
}

std::string TApplication::GetLevelCutscenePath() {
    // An empty path means there is no cutscene to play: without a current profile, once
    // mbCutscenePlayed is set, in endless mode, or when no file exists for this level and stage.
    if (!GetCurrentGameProfile() || mbCutscenePlayed || mbEndlessMode) return std::string();
    return ExistingFile(CutscenePath("properties\\cutscene\\Cutscene_%02d_%02d.xml", mCurrentLevel, mCurrentStage));
}

// Unlike the cutscene before a level, this one does not ask for a current profile; the other
// conditions are the same.
std::string TApplication::GetPostCutscenePath() {
    if (mbCutscenePlayed || mbEndlessMode) return std::string();
    return ExistingFile(
        CutscenePath("properties\\cutscene\\PostCutscene_%02d_%02d.xml", mCurrentLevel, mCurrentStage));
}
