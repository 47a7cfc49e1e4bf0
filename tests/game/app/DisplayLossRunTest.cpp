// The X server going away under the running game (a logout, a killed server),
// on title 1 with a player of its own: the game ends promptly with the code of a
// lost display (3), not with a crash, and the settings and the player are on
// disk whole, the settings no longer marked running, the player's difficulty
// kept, no temporary file left. Xlib's exit() ran the platform object's
// destructor, whose shutdown waited for the loader's thread through its
// already destroyed state (SIGSEGV), and a difficulty chosen in that run was
// lost.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>

#include "engine/io/Files.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "tests/support/GameProcess.h"
#include "tests/support/XRelay.h"
#include "tests/support/XServer.h"

namespace {

using namespace gameprocess;

// <root>/bin/game beside a game.ini for title 1, finding the source data
// through <root>/Morvane/dataQX/Game as in the build: the shipped game, or the
// one that can hold its shutdown (KELM_HELD_GAME_EXE).
std::string TitleOneGameIn(const Sandbox& box, const char* built = KELM_GAME_EXE) {
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(built, exe, ec);
    if (ec) fs::copy_file(built, exe);
    std::ofstream(box.root / "bin" / "game.ini", std::ios::binary) << "Quister Lodes";
    fs::create_directories(box.root / "Morvane" / "dataQX");
    fs::create_directory_symlink(fs::path(KELM_SOURCE_DIR) / "dataQX", box.root / "Morvane" / "dataQX" / "Game");
    return exe.string();
}

fs::path TitleOneFolder(const Sandbox& box) { return box.root / "share" / "Velkor Strand" / "QX"; }

// Until the game has read its settings (it marks itself running) or has ended.
void WaitUntilTitleOneRuns(const Sandbox& box, Game& game) {
    const auto running = Clock::now() + kDeadline;
    while (Clock::now() < running && !game.Poll() && StoredSetting(TitleOneFolder(box), "InProgress") != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Title 1's player "Nia", made by the game before and selected as the last
// player; with the difficulty Expert chosen, or none yet.
void MakeNia(const Sandbox& box, bool expertChosen) {
    Kelm::SetUserDataFolder(TitleOneFolder(box).wstring());
    Kelm::MakeDirectories(TitleOneFolder(box).wstring());
    {
        Kelm::ProfileManager profiles(1);
        profiles.LoadGlobalConfiguration();
        ASSERT_TRUE(profiles.CreateProfile(L"Nia"));
        boost::shared_ptr<Kelm::PlayerProfile> nia;
        ASSERT_TRUE(profiles.LoadProfile(nia, std::string("Profile_01")));
        nia->SetInt("1.CreationTime", 1700000000);
        nia->SetInt("1.LastSaveTime", 1700000000);
        nia->SetInt("1.PlayingTime", 100);
        if (expertChosen) {
            nia->SetInt("1.DifficultySelected", 1);
            nia->SetInt("1.ExpertMode", 1);
        }
        ASSERT_TRUE(profiles.SaveProfile(nia));
        profiles.SetString("CurrentProfilePath", "Profile_01");
        ASSERT_TRUE(profiles.SaveConfiguration());
    }
    Kelm::SetUserDataFolder(std::wstring());
}

// The files the game left, whole and readable: the settings no longer marked
// running and holding the window's (full screen), the player still current
// and with the difficulty (now or before) chosen, no temporary file.
void ExpectSavedWhole(const Sandbox& box) {
    std::set<std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(TitleOneFolder(box)))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"Profile_01.xml", "globalcfg.xml"}));
    Kelm::SetUserDataFolder(TitleOneFolder(box).wstring());
    Kelm::ProfileManager profiles(1);
    boost::shared_ptr<Kelm::PlayerProfile> settings, nia;
    const bool settingsRead = profiles.LoadProfile(settings, std::string("globalcfg"));
    const bool niaRead = profiles.LoadProfile(nia, std::string("Profile_01"));
    Kelm::SetUserDataFolder(std::wstring());
    ASSERT_TRUE(settingsRead) << Slurp(TitleOneFolder(box) / "globalcfg.xml");
    ASSERT_TRUE(niaRead) << Slurp(TitleOneFolder(box) / "Profile_01.xml");
    EXPECT_EQ(settings->GetInt("1.InProgress", -1), 0);
    EXPECT_EQ(settings->GetInt("1.ScreenMode", -1), 1) << Slurp(TitleOneFolder(box) / "globalcfg.xml");
    EXPECT_TRUE(settings->HasValue("1.PreferredX"));
    EXPECT_EQ(settings->GetString("CurrentProfilePath", ""), "Profile_01");
    EXPECT_EQ(nia->m_Name, L"Nia");
    EXPECT_EQ(nia->GetInt("1.DifficultySelected", -1), 1);
    EXPECT_EQ(nia->GetInt("1.ExpertMode", -1), 1);
    EXPECT_GE(nia->GetInt("1.PlayingTime", -1), 100);
}

// The game's environment on `server`.
std::map<std::string, std::string> OnServer(const xserver::XServer& server) {
    const char* given = std::getenv("ASAN_OPTIONS");
    return {{"SDL_VIDEODRIVER", "x11"},
            {"DISPLAY", server.Display()},
            // The desktop libraries of a real X server keep allocations
            // at the end; what this run checks is the ending itself.
            {"ASAN_OPTIONS", std::string(given ? given : "") + ":detect_leaks=0"}};
}

// Clicks at (x, y) until `done`; false when the game ended or two minutes
// (a sanitizer build starts slowly, a loaded machine more so) went by.
bool ClickUntil(const xserver::XServer& server, Game& game, int x, int y, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (game.Poll() || Clock::now() > end) return false;
        server.Click(x, y);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }
    return true;
}

// The main menu (a button's purple where it draws its first button).
bool MainMenuShown(const xserver::XServer& server) { return server.Shows(170, 320, {138, 80, 172}); }

// The intro skipped by mouse until the main menu shows, where the mouse can
// reach the buttons; without xdotool and ImageMagick a wait that lets it come
// on a machine that is not busy.
::testing::AssertionResult SkipToTheMainMenu(const xserver::XServer& server, Game& game) {
    if (!xserver::HaveProgram("xdotool") || !xserver::HaveProgram("import")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return ::testing::AssertionSuccess();
    }
    if (ClickUntil(server, game, 900, 713, [&] { return MainMenuShown(server); }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no main menu; " << server.Screenshot("display-loss-main-menu");
}

TEST(DisplayLossRun, TheGameEndsWithItsOwnCodeKeepingThePlayerAndTheSettings) {
    if (!xserver::HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    const bool canUseTheMouse = xserver::HaveProgram("xdotool") && xserver::HaveProgram("import");
    // A dialog's lower band; the main menu behind it is far darker.
    const std::array<int, 3> dialogPurple = {96, 56, 120};
    struct Row {
        const char* state;
        bool expertStored;  // false: the player has not chosen yet
        std::vector<std::string> words;
        bool needsTheMouse;
        // Brings the game into the state, once it has read its settings.
        std::function<::testing::AssertionResult(const xserver::XServer&, Game&)> reach;
    };
    const Row rows[] = {
        {"the main menu, the difficulty just chosen by mouse (Expert)", false, {}, true,
         [&](const xserver::XServer& server, Game& game) -> ::testing::AssertionResult {
             // The intro skipped until the difficulty question is up, then Expert.
             const auto purple = [&](const std::array<int, 3>& seen) {
                 for (int i = 0; i < 3; ++i)
                     if (seen[i] < dialogPurple[i] - 12 || seen[i] > dialogPurple[i] + 12) return false;
                 return true;
             };
             const auto asked = [&] { return purple(server.Pixel(512, 400)); };
             // Up only when it stays (not a frame of the intro passing through
             // the colour), closed only when the screen was read (not a reading
             // that failed): on a busy machine either once passed the question
             // by, unanswered.
             const auto up = [&] {
                 if (!asked()) return false;
                 std::this_thread::sleep_for(std::chrono::milliseconds(300));
                 return asked();
             };
             const auto closed = [&] {
                 const std::array<int, 3> seen = server.Pixel(512, 400);
                 return seen[0] >= 0 && !purple(seen);
             };
             if (!ClickUntil(server, game, 900, 713, up))
                 return ::testing::AssertionFailure()
                        << "the difficulty was never asked; " << server.Screenshot("difficulty-asked");
             if (!ClickUntil(server, game, 623, 460, closed))
                 return ::testing::AssertionFailure()
                        << "the difficulty question did not close; " << server.Screenshot("difficulty-closed");
             // The answer is taken once the main menu shows again.
             const auto menu = Clock::now() + std::chrono::seconds(120);
             while (!MainMenuShown(server)) {
                 if (game.Poll() || Clock::now() > menu)
                     return ::testing::AssertionFailure()
                            << "no main menu after the answer; " << server.Screenshot("difficulty-answered");
                 std::this_thread::sleep_for(std::chrono::milliseconds(100));
             }
             return ::testing::AssertionSuccess();
         }},
        {"a hotel day (its briefing up)", true, {"screen=ID_HOTEL_GAME", "level=0", "stage=1", "place=auto"}, false,
         [&](const xserver::XServer& server, Game& game) -> ::testing::AssertionResult {
             if (!canUseTheMouse) {
                 std::this_thread::sleep_for(std::chrono::seconds(3));
                 return ::testing::AssertionSuccess();
             }
             // The briefing's panel (a point of its purple).
             const auto end = Clock::now() + std::chrono::seconds(120);
             while (!server.Shows(800, 300, {110, 64, 138})) {
                 if (game.Poll() || Clock::now() > end)
                     return ::testing::AssertionFailure() << "no briefing; " << server.Screenshot("display-loss-briefing");
                 std::this_thread::sleep_for(std::chrono::milliseconds(200));
             }
             return ::testing::AssertionSuccess();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        if (row.needsTheMouse && !canUseTheMouse) {
            std::printf("skipped without xdotool and ImageMagick: %s\n", row.state);
            continue;
        }
        xserver::XServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        Sandbox box;
        const std::string exe = TitleOneGameIn(box);
        MakeNia(box, row.expertStored);
        if (HasFatalFailure()) return;
        Game game(box, exe, row.words, "game", OnServer(server));
        WaitUntilTitleOneRuns(box, game);
        ASSERT_FALSE(game.Poll()) << game.Stderr();
        ASSERT_TRUE(row.reach(server, game)) << game.Stderr();

        server.Stop();
        int code = -1;
        // The saves have a limit of their own (10 s), past which the game says
        // they did not end in time: the line below is the one of saves ended.
        ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120)))
            << "still running 120 s after the display went away; its threads:\n"
            << game.Threads() << game.Stacks() << game.Stderr();
        EXPECT_EQ(code, 3) << game.Stderr();  // not 139 (SIGSEGV), not Xlib's 1
        EXPECT_NE(game.Stderr().find("SdlMainLoop: the display went away; the settings and the current player are "
                                     "saved; the game ends (exit code 3)\n"),
                  std::string::npos)
            << game.Stderr();

        ExpectSavedWhole(box);
    }
}

// A shutdown (SIGTERM, the game at the main menu) and the display going away
// in the middle of it, as at a logout: whichever gets there first, the game
// ends with 0 or with the code of a lost display, and the window settings,
// the settings and the player are on disk whole; the stderr line of a lost
// display says only what was saved. The shutdown hid the window, which talks
// to the display, before it stored the window's settings, and the save of a
// lost display did nothing once a shutdown had begun: globalcfg.xml lost
// "ScreenMode" while stderr said the settings were saved.
TEST(DisplayLossRun, TheDisplayGoingAwayInTheMiddleOfAShutdownLosesNothing) {
    if (!xserver::HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    int lost = 0;
    std::string codes;
    // After the signal: from before the loop's next pass to the window's end.
    for (int delayMs : {0, 20, 40, 60, 80, 100, 150}) {
        SCOPED_TRACE("the display ends " + std::to_string(delayMs) + " ms after the signal");
        xserver::XServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        Sandbox box;
        const std::string exe = TitleOneGameIn(box);
        MakeNia(box, true);
        if (HasFatalFailure()) return;
        Game game(box, exe, {}, "game", OnServer(server));
        WaitUntilTitleOneRuns(box, game);
        ASSERT_FALSE(game.Poll()) << game.Stderr();
        ASSERT_TRUE(SkipToTheMainMenu(server, game)) << game.Stderr();
        ASSERT_FALSE(game.Poll()) << game.Stderr();

        game.Signal(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        server.Stop();
        int code = -1;
        ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120)))
            << "still running 120 s after the display went away; its threads:\n"
            << game.Threads() << game.Stacks() << game.Stderr();
        codes += "\n  " + std::to_string(delayMs) + " ms: " + std::to_string(code);
        EXPECT_TRUE(code == 0 || code == 3) << code << "\n" << game.Stderr();
        const std::string err = game.Stderr();
        const size_t line = err.find("SdlMainLoop: the display went away; ");
        EXPECT_EQ(line != std::string::npos, code == 3) << err;
        if (code == 3) {
            ++lost;
            const std::string said = err.substr(line, err.find('\n', line) - line);
            EXPECT_EQ(said.find("could not"), std::string::npos) << said;
            EXPECT_EQ(said.find("nothing to save"), std::string::npos) << said;
            EXPECT_NE(said.find("current player"), std::string::npos) << said;
            codes += " \"" + said.substr(said.find("; ") + 2) + "\"";
        }
        ExpectSavedWhole(box);
    }
    std::printf("exit codes by delay:%s\n", codes.c_str());
    // Otherwise the shutdown always ended before the display did, and nothing
    // was tried here.
    EXPECT_GT(lost, 0) << codes;
}

// The display's connection ending in the two ways a server's end only
// sometimes takes, each made to happen on purpose:
// - a write to it after its reader has gone: a relay in front of the server
//   stops reading, so that the game's next request is a write to a closed
//   socket and nothing it reads says so first (a server's end lands there
//   only between the game's look at its socket and its write). Cut at the
//   main menu before a SIGTERM, the write comes at the latest when the
//   shutdown hides the window, after its saves; cut while a shutdown waits
//   before its writes, it comes there;
// - the server ending while a shutdown waits before its writes
//   (KELM_HOLD_SHUTDOWN; a real shutdown gets there within milliseconds, and
//   no run ever found the display gone there).
// Each time the game ends with code 3 and the save of a lost display writes
// what nothing had written yet (all of it while the shutdown waits, and the
// line says so, not that the shutdown had), and the window's settings, the
// settings and the player are on disk whole. The write killed the game by
// SIGPIPE (exit 141) before the handler ran: in a shutdown's wait, the
// settings stayed marked running, without "ScreenMode" or "PreferredX".
TEST(DisplayLossRun, AWriteToTheGoneDisplayAndItsEndInAWaitingShutdownEndInTheSave) {
    if (!xserver::HaveProgram("Xvfb")) GTEST_SKIP() << "no Xvfb";
    const std::string savedNow = "the settings and the current player are saved";
    const std::string savedByTheShutdown = "the shutdown had saved the settings and the current player";
    struct Row {
        const char* moment;
        bool shutdownWaits;  // a shutdown begun (SIGTERM) waits before its writes
        bool writeCut;       // the relay stops reading; otherwise the server ends
        std::set<std::string> said;
    };
    const Row rows[] = {
        {"a write after the main menu, at the latest the shutdown's", false, true, {savedNow, savedByTheShutdown}},
        {"a write while the shutdown waits before its writes", true, true, {savedNow}},
        {"the server's end while the shutdown waits before its writes", true, false, {savedNow}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.moment);
        xserver::XServer server;
        ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
        xserver::XRelay relay(server.Display());
        ASSERT_FALSE(relay.Display().empty()) << "no display for the relay";
        Sandbox box;
        const std::string exe = TitleOneGameIn(box, KELM_HELD_GAME_EXE);
        MakeNia(box, true);
        if (HasFatalFailure()) return;
        const fs::path hold = box.root / "hold";
        if (row.shutdownWaits) std::ofstream(hold) << "held\n";
        std::map<std::string, std::string> environment = OnServer(server);
        if (row.writeCut) environment["DISPLAY"] = relay.Display();
        environment["KELM_HOLD_SHUTDOWN"] = hold.string();
        Game game(box, exe, {}, "game", environment);
        WaitUntilTitleOneRuns(box, game);
        ASSERT_FALSE(game.Poll()) << game.Stderr();
        ASSERT_TRUE(SkipToTheMainMenu(server, game)) << game.Stderr();
        ASSERT_FALSE(game.Poll()) << game.Stderr();
        if (row.writeCut) {
            ASSERT_GT(relay.Connections(), 0);
        }

        if (!row.shutdownWaits) {
            relay.Cut();
            game.Signal(SIGTERM);
        } else {
            game.Signal(SIGTERM);
            const auto waiting = Clock::now() + std::chrono::seconds(120);
            while (Clock::now() < waiting && !game.Poll() &&
                   game.Stderr().find("SdlSystem: the shutdown waits while ") == std::string::npos)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_NE(game.Stderr().find("SdlSystem: the shutdown waits while " + hold.string() +
                                         " exists (KELM_HOLD_SHUTDOWN)\n"),
                      std::string::npos)
                << game.Stderr();
            // Nothing written yet: the settings still mark the game running.
            EXPECT_EQ(StoredSetting(TitleOneFolder(box), "InProgress"), 1);
            if (row.writeCut) relay.Cut();
            else server.Stop();
        }
        int code = -1;
        ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120)))
            << "still running 120 s after the display went away\n" << game.Stderr();
        EXPECT_EQ(code, 3) << game.Stderr();  // not 141 (SIGPIPE)
        const std::string err = game.Stderr();
        const std::string head = "SdlMainLoop: the display went away; ";
        const size_t line = err.find(head);
        ASSERT_NE(line, std::string::npos) << err;
        const std::string said = err.substr(line + head.size(), err.find('\n', line) - line - head.size());
        EXPECT_EQ(said.substr(said.find("; the game ends")), "; the game ends (exit code 3)") << said;
        EXPECT_EQ(row.said.count(said.substr(0, said.find("; the game ends"))), 1u) << said;
        ExpectSavedWhole(box);
    }
}

}  // namespace

namespace {

// The shutdown hold is the tests' own build's (KELM_HELD_GAME_EXE): the game a
// player runs ignores KELM_HOLD_SHUTDOWN and quits at once, where the hold
// kept it up to 60 s. The held build, on the same run, does wait.
TEST(DisplayLossRun, OnlyTheTestsBuildHoldsItsShutdown) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "the tests' build" : "the shipped game");
        Sandbox box;
        const std::string exe = TitleOneGameIn(box, held ? KELM_HELD_GAME_EXE : KELM_GAME_EXE);
        const fs::path hold = box.root / "hold";
        std::ofstream(hold) << "held\n";
        Game game(box, exe, {"-null_renderer"}, "game", {{"KELM_HOLD_SHUTDOWN", hold.string()}});
        WaitUntilTitleOneRuns(box, game);
        ASSERT_FALSE(game.Poll()) << game.Stderr();
        game.Signal(SIGTERM);
        int code = -1;
        const auto says = [&] { return game.Stderr().find("the shutdown waits while") != std::string::npos; };
        if (held) {
            // Held once it says so, and still running then.
            const auto end = Clock::now() + std::chrono::seconds(120);
            while (!says() && !game.Poll() && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_TRUE(says()) << game.Stderr();
            EXPECT_FALSE(game.Poll()) << "the hold did not hold\n" << game.Stderr();
            fs::remove(hold);
            ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120))) << "still held 120 s after the file went";
        } else {
            ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120))) << "still running 120 s after SIGTERM\n"
                                                                    << game.Stderr();
            EXPECT_FALSE(says()) << game.Stderr();
        }
        EXPECT_EQ(code, 0) << game.Stderr();
    }
}

}  // namespace
