/*
 * Tests the application object by setting its public fields and a fake clock or calendar, calling
 * one step, and reading back its state, the stack of open screens or the captured error output.
 * The plain tests make an application without its managers; the tests that need a profile or menus
 * use the fixture further down, which creates a profile, then the application, then its managers.
 * Start-up follows one order here: managers, then the start-up pairs if there are some, then the
 * first screen, then the end of a load. The platform object is a global raw pointer, so a test
 * that sets its own must clear it again.
 */
#include "game/model/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/core/TextUtils.h"
#include "engine/resources/ResourceManager.h"
#include "engine/scene/SceneObjects.h"
#include "engine/shell/System.h"
#include "engine/sound/SilentSound.h"
#include "engine/widgets/ICursorManager.h"
#include "tests/support/PixelImage.h"
#include "engine/widgets/Widget.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/ProfileValues.h"
#include "game/model/RunValues.h"
#include "tests/support/FakeGame.h"
#include "tests/game/model/GameAppTestSupport.h"

namespace {

using gametest::TestApplication;
using Kelm::testing_support::ProfileTestEnvironment;

// The text of game.ini alone picks the row. The second row has more text after a carriage return
// and line feed, which must not become part of the title.
TEST(Application, TheTitleDecidesNamesFoldersAndIcon) {
    const struct {
        const char* gameIni;
        const char* product;
        const char* userFolder;
        const char* data;
        int icon;
    } rows[] = {
        {"Morvane Tovin", "Morvane Tovin", "Morvane Tovin", "data", 102},
        {"Quister Lodes\r\nmore", "Quister Lodes", "QX", "dataQX", 103},
    };
    // These applications never call CreateManagers, so the level, endless and expert checks show
    // the state straight after making.
    for (const auto& r : rows) {
        const boost::shared_ptr<TestApplication> app = TestApplication::Make(r.gameIni);
        ASSERT_TRUE(app) << r.gameIni;
        EXPECT_EQ(app->GetProductName(), r.userFolder);
        EXPECT_EQ(app->GetDataFolderName(), r.data);
        EXPECT_EQ(app->GetIconId(), r.icon);
        EXPECT_EQ(app->GetCompanyName(), "Velkor Strand");
        EXPECT_EQ(app->GetShortName(), "Morvane");
        EXPECT_EQ(app->mCurrentLevel, 0);
        EXPECT_FALSE(app->mbEndlessMode);
        EXPECT_FALSE(app->IsExpertMode());  // no profile manager yet
    }
}

TEST(Application, ABadGameIniMakesNoApplication) {
    // The title must match exactly: a leading space, lower case, an empty file and a bare line
    // feed before further text are all refused, though "\r\n" is accepted in the test above. Each
    // pass must fetch its captured text before the next begins, because GoogleTest allows only one
    // stderr capture at a time.
    for (const char* bytes : {" Quister Lodes", "quister lodes", "Quister Lodes\nmore", ""}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(TestApplication::Make(bytes)) << bytes;
        // The game's own line names the file before the box's text, which names none.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Application: game.ini: its first line names no title\n"
                  "Game Launcher: Game data files were corrupted. Please reinstall the game.\n");
    }
}

TEST(Application, SecondsSinceStartSurviveAClockWrap) {
    gametest::WriteGameIni("Morvane Tovin");
    boost::shared_ptr<TestApplication> app = TestApplication::Make();
    // The clock is set before Init so that the start time lies just below the 32-bit limit. From
    // there to the later reading of 1904 is 4096 + 1904 = 6000 ms, so 6 seconds. Unsigned
    // subtraction gives this across the wrap; widening the two readings first would give a huge
    // negative span.
    app->milliseconds = 0xFFFFF000u;  // 4096 ms before the wrap
    ASSERT_TRUE(app->Init(app));
    app->milliseconds = 1904;
    EXPECT_FLOAT_EQ(app->GetSecondsSinceStart(), 6.0f);
}

// The loading flag holds back an exit only for title one, and only while it is set: the same
// request succeeds once the flag is cleared. A refused request is not remembered, so it has to be
// made again.
TEST(Application, CloseRequestsQuitUnlessTitleOneIsLoading) {
    const boost::shared_ptr<TestApplication> morvane = TestApplication::Make("Morvane Tovin");
    morvane->mbLoadingScreenUp = true;
    morvane->OnCloseRequested();
    EXPECT_TRUE(morvane->IsQuitRequested());

    const boost::shared_ptr<TestApplication> quister = TestApplication::Make("Quister Lodes");
    quister->mbLoadingScreenUp = true;
    quister->RequestExit();
    EXPECT_FALSE(quister->IsQuitRequested());
    quister->mbLoadingScreenUp = false;
    quister->RequestExit();
    EXPECT_TRUE(quister->IsQuitRequested());
}

TEST(Application, ScreenVisibilityOnlyForItsOwnScreens) {
    const boost::shared_ptr<TestApplication> app = TestApplication::Make();
    const boost::shared_ptr<Kelm::Widget> screen(new Kelm::Widget), other(new Kelm::Widget);
    // Only one of the two widgets joins the application's list. The call for the other must leave
    // it visible, so membership is checked before the visibility changes.
    app->GetScreens().push_back(screen);
    app->SetScreenVisible(false, other);
    EXPECT_TRUE(other->IsVisible());
    app->SetScreenVisible(false, screen);
    EXPECT_FALSE(screen->IsVisible());
}

// Keeps both kinds of call in one list, so a test can check their order as well as their number.
class MusicLog : public Kelm::SilentMusicInterface {
public:
    void LoadMusicList(const std::string& file) override { log.push_back("list " + file); }
    void PlayMusicSet(const std::string& name) override { log.push_back("set " + name); }
    std::vector<std::string> log;
};

// Hands out the addresses of its own members, so the images live only as long as this manager and
// callers must not delete them. The fixed addresses let the test compare pointers to tell the
// arrow from the hand.
class CursorImages : public Kelm::ResourceManager {
public:
    Kelm::Image* GetImagePtr(const std::string& id) override {
        if (id == "IMAGE_GAME_CURSOR") return &arrow;
        if (id == "IMAGE_HAND_CURSOR") return &hand;
        return nullptr;
    }
    Kelm::test::PixelImage arrow{32, 32}, hand{32, 32};
};

TEST(Application, OnlyTheFirstLoadSetsTheGameCursorsAndStartsTheMenuMusic) {
    Kelm::System system;
    const boost::shared_ptr<MusicLog> music(new MusicLog);
    const boost::shared_ptr<CursorImages> images(new CursorImages);
    const boost::shared_ptr<Kelm::ICursorManager> cursors(new Kelm::ICursorManager);
    system.mMusicInterface = music;
    system.mResourceManager = images;
    system.mCursorManager = cursors;
    // The instance is set before the application is made, and the inner block destroys the
    // application before the instance is cleared. Use EXPECT rather than ASSERT in between: a
    // failed ASSERT returns at once and would leave the global pointing at a dead local.
    Kelm::System::SetInstance(&system);
    {
        const boost::shared_ptr<TestApplication> app = TestApplication::Make();
        app->mbLoadingScreenUp = true;
        app->OnResourcesLoaded();  // a later load: the loading screen only
        EXPECT_FALSE(app->mbLoadingScreenUp);
        EXPECT_TRUE(music->log.empty());
        EXPECT_EQ(cursors->GetCursorImage(Kelm::ICursorManager::kArrowCursor), nullptr);

        app->mbFirstLoad = true;
        app->OnResourcesLoaded();
        // Comparing the whole log proves that the music list is loaded before the set is played,
        // and that the earlier load added nothing.
        EXPECT_EQ(music->log, (std::vector<std::string>{"list properties\\MusicSetList.xml", "set Menu"}));
        EXPECT_EQ(cursors->GetCursorImage(Kelm::ICursorManager::kArrowCursor), &images->arrow);
        EXPECT_EQ(cursors->GetCursorImage(Kelm::ICursorManager::kHandCursor), &images->hand);
    }
    Kelm::System::SetInstance(nullptr);
}

// Gives its tests an application with managers and a current profile "Ann". The profile is created
// first, so it is already there when the application is asked for the current one.
class ApplicationWithProfile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
        app = TestApplication::Make();
        app->CreateManagers();
        profile = app->GetCurrentGameProfile();
        ASSERT_TRUE(profile);
    }

    // Members are destroyed in reverse order, so the profile and the application go before the
    // calendar and the profile environment they were made on. Keep the environment first.
    ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<TestApplication> app;
    boost::shared_ptr<TGameProfile> profile;
};

TEST_F(ApplicationWithProfile, TheRatePromptAsksAtMostTwice) {
    // A prompt raises the stage by one and stamps the play time. With the stamp at 100, 1300
    // seconds give a gap of 1200, which is not enough, while 1301 give 1201 and move the stage to
    // 2. Stages 2 and -1 stay put however long the play.
    const struct {
        int stage, level, levelStage;
        float stamp;
        int64_t playing;  // seconds of play since the profile became current
        int stageAfter;
        float stampAfter;
    } rows[] = {
        {0, 0, 6, 0.0f, 100, 0, 0.0f},        // not yet
        {0, 0, 7, 0.0f, 100, 1, 100.0f},      // stage above 6
        {0, 1, 0, 0.0f, 100, 1, 100.0f},      // level above 0
        {1, 3, 0, 100.0f, 1300, 1, 100.0f},   // exactly 1200 s since the first prompt
        {1, 3, 0, 100.0f, 1301, 2, 1301.0f},  // a little more
        {2, 3, 9, 0.0f, 5000, 2, 0.0f},       // never again
        {-1, 3, 9, 0.0f, 5000, -1, 0.0f},
    };
    for (const auto& r : rows) {
        profile->SetRateMyAppStage(r.stage);
        profile->SetRateMyAppTimeStamp(r.stamp);
        // The stored play time goes back to zero and the profile is activated again before the
        // calendar moves, so each row counts its own seconds and not those of the rows before.
        SetProfileInt("PlayingTime", 0);
        profile->Activate();
        calendar.now += r.playing;
        app->mCurrentLevel = r.level;
        app->mCurrentStage = r.levelStage;
        app->ShowRatePrompt();
        EXPECT_EQ(profile->GetRateMyAppStage(), r.stageAfter) << "row with stage " << r.stage;
        // Exact comparison works here because whole seconds of this size are held exactly in a
        // float.
        EXPECT_EQ(profile->GetRateMyAppTimeStamp(), r.stampAfter) << "row with stage " << r.stage;
    }
}

TEST_F(ApplicationWithProfile, CutscenePathsNeedTheFileAndNoEndlessOrPlayedCutscene) {
    std::filesystem::create_directories("properties/cutscene");
    // The temporary stream closes at the end of its statement, so the file exists before a path is
    // asked for. Level 1 and stage 2 become 01_02, two digits each.
    std::ofstream("properties/cutscene/Cutscene_01_02.xml") << "<scene/>";
    std::ofstream("properties/cutscene/PostCutscene_01_02.xml") << "<scene/>";
    app->mCurrentLevel = 1;
    app->mCurrentStage = 2;
    EXPECT_EQ(app->GetLevelCutscenePath(), "properties\\cutscene\\Cutscene_01_02.xml");
    EXPECT_EQ(app->GetPostCutscenePath(), "properties\\cutscene\\PostCutscene_01_02.xml");
    app->mbCutscenePlayed = true;
    EXPECT_EQ(app->GetLevelCutscenePath(), "");
    EXPECT_EQ(app->GetPostCutscenePath(), "");
    app->mbCutscenePlayed = false;
    app->mbEndlessMode = true;
    EXPECT_EQ(app->GetLevelCutscenePath(), "");
    EXPECT_EQ(app->GetPostCutscenePath(), "");
    app->mbEndlessMode = false;
    app->mCurrentStage = 3;  // no such file
    EXPECT_EQ(app->GetLevelCutscenePath(), "");
    EXPECT_EQ(app->GetPostCutscenePath(), "");
    app->mCurrentStage = 2;
    // Deleting the profile comes last because the checks above need it. It splits the two paths:
    // all else being equal, only the post-level one is still returned.
    app->GetProfileManager()->DeleteCurrentProfile();  // the pre-level one needs a profile
    EXPECT_EQ(app->GetLevelCutscenePath(), "");
    EXPECT_EQ(app->GetPostCutscenePath(), "properties\\cutscene\\PostCutscene_01_02.xml");
    std::filesystem::remove_all("properties");
}

TEST_F(ApplicationWithProfile, TheRunsValuesAndTheRunningGameComeFromTheApplication) {
    app->mCurrentLevel = 3;
    app->mCurrentStage = 5;
    app->mbEndlessMode = true;
    app->SetExpertMode(true);
    const TRunValues values = GetRunValues(app);
    EXPECT_EQ(values.currentLevel, 3);
    EXPECT_EQ(values.currentStage, 5);
    EXPECT_TRUE(values.endless);
    EXPECT_TRUE(values.expert);
    // An empty application pointer is allowed and gives a level of 0 instead of the 3 set above.
    EXPECT_EQ(GetRunValues(boost::shared_ptr<TApplication>()).currentLevel, 0);

    boost::shared_ptr<Kelm::testing_support::FakeGame> game(
        new Kelm::testing_support::FakeGame(boost::shared_ptr<Kelm::Scene>()));
    app->SetCurrentGame(game);
    app->OnDeactivated();
    EXPECT_EQ(game->focusLostCount, 1);
    game.reset();  // held weakly: gone with its screen
    EXPECT_FALSE(app->GetCurrentGame());
    // With the game gone, losing the focus must simply do nothing.
    app->OnDeactivated();
}

TEST_F(ApplicationWithProfile, ExpertModeGoesThroughTheCurrentProfile) {
    app->SetExpertMode(true);
    EXPECT_TRUE(app->IsExpertMode());
    EXPECT_EQ(gametest::Stored("ExpertMode"), L"1");
    app->GetProfileManager()->DeleteCurrentProfile();
    // Without a current profile there is nowhere to keep the setting, so switching it on has no
    // effect and raises no error.
    app->SetExpertMode(true);
    EXPECT_FALSE(app->IsExpertMode());
}

// The table indices of the menu manager's stack, bottom first.
std::vector<int> StackOf(const TApplication& app) {
    std::vector<int> indices;
    for (const TMenuManager::Entry& entry : app.GetMenuManager()->GetStack()) indices.push_back(entry.index);
    return indices;
}

TEST_F(ApplicationWithProfile, StartUpOpensTheIntroAndTheLoadEndClosesItsOwnLoadingScreen) {
    ASSERT_TRUE(app->GetMenuManager());
    EXPECT_TRUE(StackOf(*app).empty());  // made without a first screen
    // Title 0: no Escape on the main menu and the exit dialog; the other screens
    // and the game screens still answer their keys.
    EXPECT_TRUE(app->GetMenuManager()->IsInitialised());
    EXPECT_FALSE(app->GetMenuManager()->IsEscapeEnabled());
    // The application's making clears the engine's forced-text flag.
    Kelm::SetForcedTextFlag(true);
    // The flag is global, so making a second, short-lived application is enough to show the reset;
    // the fixture's own was made before the flag was set.
    ASSERT_TRUE(TestApplication::Make());
    EXPECT_FALSE(Kelm::IsForcedTextFlagSet());

    // The first batch's loading screen comes first, the intro goes above it.
    ASSERT_TRUE(app->ShowLoadingScreen(3));
    const boost::shared_ptr<Kelm::Widget> loading = app->GetLoadingScreen();
    ASSERT_TRUE(loading);
    EXPECT_EQ(loading, app->GetMenuManager()->GetTopScreen());
    app->ShowFirstScreen();
    EXPECT_EQ(StackOf(*app), (std::vector<int>{EMenuId::ID_LOADING, EMenuId::ID_INTRO}));
    EXPECT_TRUE(app->mbLoadingScreenUp);

    // The loading screen lies under the intro at this point, so closing whatever is on top would
    // remove the wrong screen. The intro must stay.
    app->OnResourcesLoaded();
    EXPECT_EQ(StackOf(*app), (std::vector<int>{EMenuId::ID_INTRO}));
    EXPECT_FALSE(app->mbLoadingScreenUp);
    app->OnResourcesLoaded();  // nothing more to close
    EXPECT_EQ(StackOf(*app), (std::vector<int>{EMenuId::ID_INTRO}));
}

TEST_F(ApplicationWithProfile, TitleOneAnswersTheCloseButtonWithTheExitDialog) {
    // A second application stands beside the fixture's, each with its own menu stack, so both
    // titles' answers to the close button can be compared in one test.
    const boost::shared_ptr<TestApplication> quister = TestApplication::Make("Quister Lodes");
    quister->CreateManagers();
    EXPECT_TRUE(quister->GetMenuManager()->IsInitialised());
    EXPECT_TRUE(quister->GetMenuManager()->IsEscapeEnabled());
    quister->mbLoadingScreenUp = true;
    quister->OnCloseRequested();
    EXPECT_TRUE(StackOf(*quister).empty());
    quister->mbLoadingScreenUp = false;
    quister->OnCloseRequested();
    quister->OnCloseRequested();  // already open: not twice
    EXPECT_EQ(StackOf(*quister), (std::vector<int>{EMenuId::ID_EXIT_DIALOG}));
    EXPECT_FALSE(quister->IsQuitRequested());

    app->OnCloseRequested();  // title 0 quits
    EXPECT_TRUE(app->IsQuitRequested());
}

TEST_F(ApplicationWithProfile, StartUpPairsOpenTheirRowOrTheNormalStart) {
    struct Case {
        const char* line;
        int screen;  // the row opened first
        int level, stage;
        bool complains;
        bool autoPlace = false;
        const char* title = "Quister Lodes";
    };
    // Level 4 and stage 10 are accepted, level 5 and stage 11 are not. One bad pair discards the
    // whole line, including a valid screen name beside it: "level=1x" opens the intro with level
    // and stage both 0. Names are case-sensitive. Rows may leave out the last two fields, which
    // then take their defaults.
    const Case cases[] = {
        {"screen=ID_BOARDING_HOUSE_GAME level=0 stage=0", EMenuId::ID_BOARDING_HOUSE_GAME, 0, 0, false},
        {"screen=ID_HOTEL_GAME level=4 stage=10", EMenuId::ID_HOTEL_GAME, 4, 10, false},
        {"screen=ID_SELECT_LEVEL", EMenuId::ID_SELECT_LEVEL, 0, 0, false},
        {"level=3 stage=2", EMenuId::ID_INTRO, 0, 0, false},  // no screen: the numbers wait unused
        {"screen=ID_NOWHERE level=1", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=id_hotel_game", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME level=5", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME stage=11", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME level=-1", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME level=1x", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME stage=99999999999", EMenuId::ID_INTRO, 0, 0, true},
        {"screen=ID_HOTEL_GAME level=0 stage=0 place=auto", EMenuId::ID_HOTEL_GAME, 0, 0, false, true},
        {"screen=ID_HOTEL_GAME place=manual", EMenuId::ID_INTRO, 0, 0, true},
        // Title 0 has no game levels: one line, and the normal start.
        {"screen=ID_HOTEL_GAME level=0 stage=0", EMenuId::ID_INTRO, 0, 0, true, false, "Morvane Tovin"},
        {"screen=ID_BOARDING_HOUSE_GAME", EMenuId::ID_INTRO, 0, 0, true, false, "Morvane Tovin"},
        {"screen=ID_SELECT_LEVEL", EMenuId::ID_SELECT_LEVEL, 0, 0, false, false, "Morvane Tovin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh application for each row keeps one row's pairs and level from reaching the next.
        const boost::shared_ptr<TestApplication> started = TestApplication::Make(c.title);
        started->CreateManagers();
        ::testing::internal::CaptureStderr();
        // The pairs must be read before the first screen is shown, since they decide which one
        // opens. The capture spans both calls, so a complaint counts whichever of them prints it.
        started->ParseNameValuePairs(c.line);
        started->ShowFirstScreen();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(!err.empty(), c.complains) << err;
        // A refused line may be reported once only, not by both steps.
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1);
        EXPECT_EQ(StackOf(*started), std::vector<int>{c.screen});
        EXPECT_EQ(started->mCurrentLevel, c.level);
        EXPECT_EQ(started->mCurrentStage, c.stage);
        EXPECT_EQ(started->mbAutoPlaceGuests, c.autoPlace);
        // A level started so goes on to its next stage as one from the level selection.
        EXPECT_EQ(started->mNextScreen, c.screen == EMenuId::ID_HOTEL_GAME ? EMenuId::ID_HOTEL_GAME : 0);
    }
}


}  // namespace
