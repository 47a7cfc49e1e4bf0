// Shutting down twice, in-process on title 1 (null renderer): a person quits
// during an endless day whose rate question is due; the hotel's teardown asks
// it in the native box, and while the box is up the whole shutdown is called
// again, as the box's process once did when it ran the program's exit through
// exit() (it saved the player's profile from freed memory and looped for
// ever). The screens go once, the profile is saved whole, and a further
// shutdown does nothing. Run under the sanitizers too. Beside it, the saves
// made when the display goes away.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "engine/core/GameRand.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"
#include "tests/support/WriteFailureSupport.h"

namespace {

using namespace Kelm;
namespace fs = gamerun::fs;

// The native box: counts the questions and runs what happens while one is up.
class BoxServices : public gamerun::RunServices {
public:
    void ShowNativeDialog(const std::string&, const std::string&, const std::string&, const std::string&,
                          const boost::function<void(int)>&) override {
        ++asked;
        if (whileUp) whileUp();
    }
    int asked = 0;
    std::function<void()> whileUp;
};

// Runs that start an endless day of a player whose rate question is due at the
// hotel's teardown, with the native box standing in for the platform's on the
// same clock. The box is held by the caller as well: the shutdown lets the
// system's reference go, and the checks still read it.
class RateQuestionDueRun : public gamerun::InProcessGame {
protected:
    boost::shared_ptr<BoxServices> StartEndlessDayWithItsRateQuestionDue() {
        StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=10", 100, [this]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Rita"));
            const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
            ASSERT_TRUE(profile);
            profile->SetDifficultySelected(true);
            profile->SetRateMyAppStage(1);
            profile->SetRateMyAppTimeStamp(0.0f);
            GetCurrentPlayerProfile()->SetInt("1.PlayingTime", 5000);
            app->mbEndlessMode = true;
        });
        const boost::shared_ptr<BoxServices> box(new BoxServices);
        box->now = services->now;
        box->fixedStep = services->fixedStep;
        box->SetMainWindow(services->GetMainWindow());
        system.mOSServices = box;
        services = box.get();
        return box;
    }
};

class ShutdownTwice : public RateQuestionDueRun {};

TEST_F(ShutdownTwice, AShutdownCalledWhileOneRunsAndAnotherAfterItDoNothing) {
    headless = true;
    SeedGameRand(41);
    const boost::shared_ptr<BoxServices> box = StartEndlessDayWithItsRateQuestionDue();

    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_BREIFING; }));
    boost::weak_ptr<TMenuBase> hotel;
    for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
        if (entry.index == EMenuId::ID_HOTEL_GAME) hotel = entry.screen;
    ASSERT_FALSE(hotel.expired());

    int reentered = 0;
    box->whileUp = [&]() {
        ++reentered;
        system.Shutdown();
        app->Shutdown();
        app->ScreenManager::Shutdown();
    };
    system.Shutdown();  // the person's quit: the teardown asks once
    loop.Shutdown();
    started = false;
    EXPECT_EQ(box->asked, 1);
    EXPECT_EQ(reentered, 1);
    EXPECT_TRUE(hotel.expired());

    const fs::path file = share / "Velkor Strand" / "QX" / "Profile_01.xml";
    const std::string saved = testfiles::ReadBytes(file);
    SetUserDataFolder((share / "Velkor Strand" / "QX").wstring());
    ProfileManager profiles(1);
    boost::shared_ptr<PlayerProfile> rita;
    ASSERT_TRUE(profiles.LoadProfile(rita, std::string("Profile_01"))) << saved;
    EXPECT_EQ(rita->m_Name, L"Rita");
    EXPECT_EQ(rita->GetInt("1.RateMyAppStage", -1), 2);  // asked by the teardown
    EXPECT_TRUE(rita->HasValue("1.Level_00.Endless.PointCount")) << saved;

    // Once more after the end: nothing is saved again.
    system.Shutdown();
    app->Shutdown();
    EXPECT_EQ(testfiles::ReadBytes(file), saved);
}

class SuddenEnd : public RateQuestionDueRun {};

// The files put in place in the folder since the watch began (each write of a
// player's file is a rename into place), by name.
std::map<std::string, int> FilesPutInPlace(int watch) {
    std::map<std::string, int> renamed;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(watch, buffer, sizeof buffer)) > 0) {
        for (char* at = buffer; at < buffer + n;) {
            const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
            if ((event->mask & IN_MOVED_TO) && event->len > 0) ++renamed[event->name];
            at += sizeof(inotify_event) + event->len;
        }
    }
    return renamed;
}

// The profiles' calendar, put back when the test ends.
struct Calendar {
    Calendar() { TProfile::SetClock([this]() { return now; }); }
    ~Calendar() { TProfile::SetClock(boost::function<int64_t()>()); }
    int64_t now = 1700000000;
};

// What the display's loss saves (System::SaveOnSuddenEnd), in-process on title
// 1 at the main menu: the settings and the current player are written once
// each, the difficulty chosen in this run and the playing time so far (to the
// second) in the player, the settings no longer marked running. Once the
// program is shut down the same call writes nothing.
TEST_F(SuddenEnd, TheSettingsAndThePlayerAreWrittenOnceEach) {
    headless = true;
    Calendar calendar;
    StartGame("Quister Lodes", "dataQX", "", 100, [this]() {
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Nia"));
    });
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_MAIN; }));
    const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
    ASSERT_TRUE(profile);
    // As the difficulty question's Expert does: nothing is written yet.
    app->SetExpertMode(true);
    profile->SetDifficultySelected(true);
    // Played for 75 s since the player was chosen.
    calendar.now += 75;

    const fs::path folder = share / "Velkor Strand" / "QX";
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The temporary files' creation too: two renames to one name in a row would
    // reach the watch as one event.
    ASSERT_GE(inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO), 0);
    const SuddenEndSaves saves = system.SaveOnSuddenEnd();
    EXPECT_EQ(FilesPutInPlace(watch), (std::map<std::string, int>{{"Profile_01.xml", 1}, {"globalcfg.xml", 1}}));
    EXPECT_EQ(DescribeSuddenEndSaves(saves), "the settings and the current player are saved");

    SetUserDataFolder(folder.wstring());
    ProfileManager profiles(1);
    boost::shared_ptr<PlayerProfile> settings, nia;
    ASSERT_TRUE(profiles.LoadProfile(settings, std::string("globalcfg")));
    ASSERT_TRUE(profiles.LoadProfile(nia, std::string("Profile_01")));
    EXPECT_EQ(settings->GetInt("1.InProgress", -1), 0);
    EXPECT_EQ(settings->GetString("CurrentProfilePath", ""), "Profile_01");
    EXPECT_EQ(nia->GetInt("1.ExpertMode", -1), 1);
    EXPECT_EQ(nia->GetInt("1.DifficultySelected", -1), 1);
    EXPECT_EQ(nia->GetInt("1.PlayingTime", -1), 75);

    system.Shutdown();
    loop.Shutdown();
    started = false;
    FilesPutInPlace(watch);
    // After the shutdown nothing is written again, and the line says the
    // shutdown saved them rather than that there was nothing to save.
    EXPECT_EQ(DescribeSuddenEndSaves(system.SaveOnSuddenEnd()),
              "the shutdown had saved the settings and the current player");
    EXPECT_EQ(FilesPutInPlace(watch), (std::map<std::string, int>()));
    close(watch);
}

// A full disk when the display goes away: the stderr line says what could not
// be written rather than that it was saved, and the files before stay whole.
TEST_F(SuddenEnd, AWriteThatFailsIsNotReportedAsSaved) {
    headless = true;
    StartGame("Quister Lodes", "dataQX", "", 100, [this]() {
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Nia"));
    });
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_MAIN; }));
    const fs::path folder = share / "Velkor Strand" / "QX";
    const std::string settingsBefore = testfiles::ReadBytes(folder / "globalcfg.xml");
    const std::string niaBefore = testfiles::ReadBytes(folder / "Profile_01.xml");
    std::string said;
    {
        testing_support::FileSizeLimit full(64);
        said = DescribeSuddenEndSaves(system.SaveOnSuddenEnd());
    }
    EXPECT_EQ(said, "the settings could not be saved, the current player could not be saved");
    EXPECT_EQ(testfiles::ReadBytes(folder / "globalcfg.xml"), settingsBefore);
    EXPECT_EQ(testfiles::ReadBytes(folder / "Profile_01.xml"), niaBefore);
}

// A full disk under the shutdown, then the display going away: the stderr line
// says which of the shutdown's writes failed, never that the shutdown saved
// them, whether the display goes once the game's shutdown is done or after the
// whole program's; nothing is written again, and the files before stay whole.
// The line said "the shutdown had saved the settings and the current player"
// whatever those writes did.
struct FailedShutdownWrite {
    const char* what;
    bool wholeProgram;  // false: only the game's shutdown has run
    const char* said;
};

class SuddenEndAfterAFailedShutdownWrite : public RateQuestionDueRun,
                                           public ::testing::WithParamInterface<FailedShutdownWrite> {};

TEST_P(SuddenEndAfterAFailedShutdownWrite, TheLineNamesTheFailedWriteAsFailed) {
    const FailedShutdownWrite& row = GetParam();
    headless = true;
    StartGame("Quister Lodes", "dataQX", "", 100, [this]() {
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Nia"));
    });
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_MAIN; }));
    const fs::path folder = share / "Velkor Strand" / "QX";
    const std::string settingsBefore = testfiles::ReadBytes(folder / "globalcfg.xml");
    const std::string niaBefore = testfiles::ReadBytes(folder / "Profile_01.xml");
    {
        testing_support::FileSizeLimit full(64);
        if (row.wholeProgram) system.Shutdown();
        else app->Shutdown();
    }
    EXPECT_EQ(DescribeSuddenEndSaves(system.SaveOnSuddenEnd()), row.said);
    if (!row.wholeProgram) system.Shutdown();
    loop.Shutdown();
    started = false;
    EXPECT_EQ(testfiles::ReadBytes(folder / "globalcfg.xml"), settingsBefore);
    EXPECT_EQ(testfiles::ReadBytes(folder / "Profile_01.xml"), niaBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, SuddenEndAfterAFailedShutdownWrite,
    ::testing::Values(
        FailedShutdownWrite{"TheProgramShutDown", true,
                            "the shutdown could not save the settings, the shutdown could not save the current player"},
        FailedShutdownWrite{"TheGameShutDown", false,
                            "the shutdown could not save the settings, the shutdown could not save the current player"}),
    [](const ::testing::TestParamInfo<FailedShutdownWrite>& info) { return std::string(info.param.what); });

// The display going away in the middle of a shutdown, while the hotel's
// teardown asks its rate question (before the shutdown has written anything):
// the save of a lost display writes what the shutdown has not: the settings,
// and the player with its playing time so far (the window's settings are
// DisplayLossRun's: here the window is not the platform object's). It
// did nothing once a shutdown had begun, and the process then ended with
// nothing saved.
TEST_F(SuddenEnd, InTheMiddleOfAShutdownWhatItHasNotWrittenIsWritten) {
    headless = true;
    Calendar calendar;
    SeedGameRand(41);
    const boost::shared_ptr<BoxServices> box = StartEndlessDayWithItsRateQuestionDue();
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_BREIFING; }));
    calendar.now += 40;

    const fs::path folder = share / "Velkor Strand" / "QX";
    std::string said, settingsText, ritaText;
    box->whileUp = [&]() {
        said = DescribeSuddenEndSaves(system.SaveOnSuddenEnd());
        settingsText = testfiles::ReadBytes(folder / "globalcfg.xml");
        ritaText = testfiles::ReadBytes(folder / "Profile_01.xml");
    };
    system.Shutdown();
    loop.Shutdown();
    started = false;
    ASSERT_EQ(box->asked, 1);
    EXPECT_EQ(said, "the settings and the current player are saved");

    // As the files were when the process would have ended.
    const fs::path copy = share / "copy";
    fs::create_directories(copy);
    std::ofstream(copy / "globalcfg.xml", std::ios::binary) << settingsText;
    std::ofstream(copy / "Profile_01.xml", std::ios::binary) << ritaText;
    SetUserDataFolder(copy.wstring());
    ProfileManager profiles(1);
    boost::shared_ptr<PlayerProfile> settings, rita;
    ASSERT_TRUE(profiles.LoadProfile(settings, std::string("globalcfg"))) << settingsText;
    ASSERT_TRUE(profiles.LoadProfile(rita, std::string("Profile_01"))) << ritaText;
    EXPECT_EQ(settings->GetInt("1.InProgress", -1), 0);
    EXPECT_EQ(settings->GetString("CurrentProfilePath", ""), "Profile_01");
    EXPECT_EQ(rita->m_Name, L"Rita");
    EXPECT_EQ(rita->GetInt("1.PlayingTime", -1), 5040);
}

}  // namespace
