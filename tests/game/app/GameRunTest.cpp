// Runs of the real game executable, headless, each beside a "game.ini" and a data
// layout of its own: the title it picks, a bad "game.ini", the profiles at the
// end of a run; on an X server of the test's own, a quit in a day and a drag of
// a volume knob by a stream of mouse motions.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/io/Files.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "tests/support/GameProcess.h"
#include "tests/support/XServer.h"

namespace {

using namespace gameprocess;

// <root>/bin/game with the game.ini bytes beside it, finding the source data
// through <root>/Morvane/<data>/Game as in the build.
std::string GameWithIni(const Sandbox& box, const std::string& gameIni, const char* const dataFolders[] = nullptr) {
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(KELM_GAME_EXE, exe, ec);
    if (ec) fs::copy_file(KELM_GAME_EXE, exe);
    std::ofstream(box.root / "bin" / "game.ini", std::ios::binary) << gameIni;
    static const char* const kBoth[] = {"data", "dataQX", nullptr};
    for (const char* const* data = dataFolders ? dataFolders : kBoth; *data != nullptr; ++data) {
        fs::create_directories(box.root / "Morvane" / *data);
        fs::create_directory_symlink(fs::path(KELM_SOURCE_DIR) / *data, box.root / "Morvane" / *data / "Game");
    }
    return exe.string();
}

TEST(GameTitleRun, ABadGameIniEndsBeforeAnyWindowWithCode255) {
    for (const char* bytes : {"<missing>", "<folder>", " Quister Lodes", "quister lodes", "Quister Lodes\nmore", ""}) {
        Sandbox box;
        const std::string exe = GameWithIni(box, bytes);
        if (bytes[0] == '<') fs::remove(box.root / "bin" / "game.ini");
        // A folder is an unreadable file, not a size to allocate.
        if (std::string(bytes) == "<folder>") fs::create_directory(box.root / "bin" / "game.ini");
        Game game(box, exe, {"-null_renderer"}, "game");
        int code = -1;
        ASSERT_TRUE(game.Wait(code)) << bytes;
        EXPECT_EQ(code, 255) << bytes;
        EXPECT_NE(game.Stderr().find("Game data files were corrupted. Please reinstall the game."), std::string::npos)
            << game.Stderr();
        // The box does not say which file; the line before it does.
        EXPECT_NE(game.Stderr().find("Application: game.ini: "), std::string::npos) << game.Stderr();
        if (std::string(bytes) == "<folder>") {
            EXPECT_NE(game.Stderr().find("Application: game.ini: cannot be read\n"), std::string::npos) << game.Stderr();
        }
        EXPECT_FALSE(fs::exists(box.root / "share" / "Velkor Strand")) << bytes;
    }
}

// The same with a display: the game shows its start-up error in the box
// program's box, before any window of its own and without its video started
// (it said so only on stderr then), and ends with code 255 once a person
// answers it; for a "game.ini" that names no title, one that is missing and one
// that cannot be read (a folder of that name; a file without read permission
// too where the tests do not run as root, whom modes do not stop). The box
// ("Game Launcher") is an error box of SDL's; this one is answered by a click
// on its button.
TEST(GameTitleRun, ABadGameIniShowsTheLauncherBoxAndEndsOnceItIsAnswered) {
    for (const char* program : {"Xvfb", "xdotool", "xlsfonts", "xwininfo"})
        if (!xserver::HaveProgram(program)) GTEST_SKIP() << "no " << program;
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    // SDL's box writes its text in the X server's core fonts (xfonts-base).
    if (server.Run("xlsfonts -fn '-*-*-medium-r-normal--*-120-*-*-*-*-*-*'").empty())
        GTEST_SKIP() << "the X server has no fonts for SDL's box";
    // The box as the X server has it now: found by its title among the
    // screen's windows (`0x200002 "Game Launcher": ()  436x100+294+222 ...`;
    // xdotool's search by name does not read the title's type SDL's box gives
    // it), then its own place and whether it is shown, read afresh each time: a
    // box listed before it was placed or mapped has no place to click yet.
    struct LauncherBox {
        std::string id;  // empty: no box
        bool viewable = false;
        int x = 0, y = 0, width = 0, height = 0;
    };
    const auto launcherBox = [&] {
        LauncherBox box;
        std::istringstream windows(server.Windows());
        for (std::string line; std::getline(windows, line);)
            if (line.find("\"Game Launcher\"") != std::string::npos) {
                std::istringstream(line) >> box.id;
                break;
            }
        if (box.id.empty()) return box;
        std::istringstream info(server.Run("xwininfo -id " + box.id));
        for (std::string line; std::getline(info, line);) {
            const auto field = [&](const char* name, int& value) {
                const size_t at = line.find(name);
                if (at != std::string::npos) value = std::atoi(line.c_str() + at + std::strlen(name));
            };
            field("Absolute upper-left X:", box.x);
            field("Absolute upper-left Y:", box.y);
            field("Width:", box.width);
            field("Height:", box.height);
            box.viewable = box.viewable || line.find("Map State: IsViewable") != std::string::npos;
        }
        return box;
    };
    std::vector<std::string> cases = {"quister lodes", "<missing>", "<folder>"};
    if (geteuid() != 0) cases.push_back("<no read permission>");
    for (const std::string& ini : cases) {
        SCOPED_TRACE(ini);
        Sandbox box;
        const std::string exe = GameWithIni(box, ini[0] == '<' ? "Quister Lodes" : ini);
        const fs::path file = box.root / "bin" / "game.ini";
        if (ini == "<missing>" || ini == "<folder>") fs::remove(file);
        if (ini == "<folder>") fs::create_directory(file);
        if (ini == "<no read permission>") fs::permissions(file, fs::perms::none);
        fs::create_hard_link(fs::path(KELM_BINARY_DIR) / "bin" / "kelmbox", box.root / "bin" / "kelmbox");
        Game game(box, exe, {"-null_renderer"}, "game", {{"DISPLAY", server.Display()}});
        const std::string what = "launcher-box-" + ini;
        LauncherBox shown;
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (!shown.viewable && !game.Poll() && Clock::now() < end) {
            shown = launcherBox();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ASSERT_TRUE(shown.viewable) << "no box came up in 120 s; " << server.Screenshot(what)
                                    << "; its windows:\n" << server.Windows() << game.Stderr();
        // It waits for the answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        ASSERT_FALSE(game.Poll()) << "the game ended with the box unanswered\n" << game.Stderr();
        // Its one button, "OK", centred along the box's lower edge. A click is
        // taken once the box goes; until then (a box shown before it reads its
        // input, on a loaded machine) it is clicked again where it stands now,
        // as a person would.
        int clicks = 0;
        const auto answered = Clock::now() + std::chrono::seconds(120);
        for (LauncherBox now = shown; !now.id.empty() && Clock::now() < answered; now = launcherBox()) {
            if (now.viewable) {
                server.Click(now.x + now.width / 2, now.y + now.height - 28);
                ++clicks;
                // The box goes with the click it takes; a slow machine gets
                // some seconds for that before the next click.
                const auto taken = Clock::now() + std::chrono::seconds(3);
                while (!launcherBox().id.empty() && Clock::now() < taken)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        }
        ASSERT_TRUE(launcherBox().id.empty())
            << "the box stayed through " << clicks << " clicks on its button in 120 s; " << server.Screenshot(what)
            << "; its windows:\n" << server.Windows() << game.Stderr();
        int code = -1;
        ASSERT_TRUE(game.Wait(code, std::chrono::seconds(120)))
            << "the answered box did not end the game in 120 s; its threads:\n" << game.Threads() << game.Stderr();
        EXPECT_EQ(code, 255) << game.Stderr();
        EXPECT_NE(game.Stderr().find("Game Launcher: Game data files were corrupted. Please reinstall the game.\n"),
                  std::string::npos)
            << game.Stderr();
        EXPECT_NE(game.Stderr().find("Application: game.ini: "), std::string::npos) << game.Stderr();
        EXPECT_EQ(game.Stderr().find("could not be shown"), std::string::npos) << game.Stderr();
        EXPECT_FALSE(fs::exists(box.root / "share" / "Velkor Strand"));
    }
}

TEST(GameTitleRun, TitleZeroSelectsTheLastProfileAndKeepsADamagedOne) {
    Sandbox box;
    const std::string exe = GameWithIni(box, "Morvane Tovin");
    // Profiles made by the engine, the second one damaged afterwards.
    Kelm::SetUserDataFolder(box.UserFolder().wstring());
    Kelm::MakeDirectories(box.UserFolder().wstring());
    {
        Kelm::ProfileManager engine(1);
        ASSERT_TRUE(engine.CreateProfile(L"Ann"));
        ASSERT_TRUE(engine.CreateProfile(L"Bert"));
    }
    Kelm::SetUserDataFolder(std::wstring());
    const fs::path bert = box.UserFolder() / "Profile_02.xml";
    std::string damaged = Slurp(bert);
    damaged.resize(damaged.size() / 2);
    std::ofstream(bert, std::ios::binary | std::ios::trunc) << damaged;

    Game game(box, exe, {"-null_renderer"}, "game");
    ASSERT_TRUE(WaitUntilRunning(box, game)) << game.Stderr();
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    game.Signal(SIGTERM);  // the close button itself is ApplicationTest's (title 0 quits at once)
    int code = -1;
    ASSERT_TRUE(game.Wait(code));
    EXPECT_EQ(code, 0) << game.Stderr();

    struct stat info;
    ASSERT_EQ(stat(box.UserFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    const std::string ann = Slurp(box.UserFolder() / "Profile_01.xml");
    for (const char* key : {"1.CreationTime", "1.LastSaveTime", "1.PlayingTime", "1.Progress"})
        EXPECT_NE(ann.find(key), std::string::npos) << key;
    // The run's seconds (at least the one and a bit waited above).
    const size_t at = ann.find("<first>1.PlayingTime</first>");
    ASSERT_NE(at, std::string::npos);
    const size_t value = ann.find("<second>", at) + 8;
    EXPECT_GE(std::stoi(ann.substr(value, ann.find("</second>", value) - value)), 1);
    EXPECT_EQ(Slurp(box.UserFolder() / "Profile_02.xml.unreadable"), damaged);
    EXPECT_NE(Slurp(box.UserFolder() / "globalcfg.xml").find("Profile_01"), std::string::npos);
}

TEST(GameTitleRun, TitleOneRunsOnItsOwnDataAndUserFolder) {
    {
        Sandbox box;
        const std::string exe = GameWithIni(box, "Quister Lodes\r\nMorvane Tovin\r\n");
        Game game(box, exe, {"-null_renderer"}, "game");
        const fs::path folder = box.root / "share" / "Velkor Strand" / "QX";
        const auto end = Clock::now() + kDeadline;
        while (Clock::now() < end && !game.Poll() && !fs::exists(folder / "globalcfg.xml"))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        game.Signal(SIGTERM);
        int code = -1;
        ASSERT_TRUE(game.Wait(code));
        EXPECT_EQ(code, 0) << game.Stderr();
        EXPECT_EQ(game.Stderr(), "");  // every manifest, group and text table was found
        struct stat info;
        ASSERT_EQ(stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_FALSE(fs::exists(box.UserFolder()));
    }
    {
        // Without dataQX/ the title has no text table: it reads no other title's data.
        Sandbox box;
        static const char* const kTitleZeroOnly[] = {"data", nullptr};
        const std::string exe = GameWithIni(box, "Quister Lodes", kTitleZeroOnly);
        Game game(box, exe, {"-null_renderer"}, "game");
        int code = -1;
        ASSERT_TRUE(game.Wait(code));
        EXPECT_EQ(code, 2) << game.Stderr();
        EXPECT_NE(game.Stderr().find("Text.xml"), std::string::npos) << game.Stderr();
    }
}

// "-exit_after_first_frame" (the start-up benchmark's switch): each title, on
// either renderer, reports its first menu frame once and quits by itself,
// saying nothing on stderr.
TEST(GameTitleRun, ExitAfterFirstFrameReportsTheFirstMenuFrameAndQuits) {
    for (const char* title : {"Quister Lodes", "Morvane Tovin"}) {
        for (const bool null : {true, false}) {
            Sandbox box;
            const std::string exe = GameWithIni(box, title);
            std::vector<std::string> words = {"-exit_after_first_frame"};
            if (null) words.push_back("-null_renderer");
            // Under the leak checker the GL driver, unloaded at exit, leaves
            // allocations nobody can attribute any more (the test programs keep
            // it mapped; the game does not): the game's own leaks are checked
            // by the null-renderer runs.
            std::map<std::string, std::string> environment;
            if (!null) {
                const char* given = std::getenv("ASAN_OPTIONS");
                environment["ASAN_OPTIONS"] = std::string(given ? given : "") + ":detect_leaks=0";
            }
            Game game(box, exe, words, "game", environment);
            int code = -1;
            ASSERT_TRUE(game.Wait(code)) << title << " null " << null;
            EXPECT_EQ(code, 0) << title << " null " << null << game.Stderr();
            EXPECT_EQ(game.Stdout(), "first menu frame\n") << title << " null " << null;
        }
    }
}

// With no display SDL draws off screen unasked, and the game would run on
// where nobody sees it until killed: it stops at once instead, saying why, with
// either renderer. Asked for (SDL_VIDEODRIVER=offscreen), it runs headless as above.
TEST(GameTitleRun, WithoutADisplayTheGameStopsSayingSo) {
    // A console's DRM device can be a display of SDL's own.
    if (fs::exists("/dev/dri")) GTEST_SKIP() << "a DRM device is present";
    for (const bool null : {true, false}) {
        Sandbox box;
        const std::string exe = GameWithIni(box, "Quister Lodes");
        std::vector<std::string> words = {"-exit_after_first_frame"};
        if (null) words.push_back("-null_renderer");
        // An empty SDL_VIDEODRIVER asks for no driver, as an unset one does. The
        // stop comes before the GL driver is used: the leak checker checks it too.
        Game game(box, exe, words, "game", {{"SDL_VIDEODRIVER", ""}});
        int code = -1;
        ASSERT_TRUE(game.Wait(code, std::chrono::seconds(30))) << "null " << null << ": still running";
        EXPECT_EQ(code, 1) << "null " << null << game.Stderr();
        EXPECT_EQ(game.Stdout(), "") << "null " << null;
        EXPECT_NE(game.Stderr().find("The game had to stop: there is no display to show the game on"),
                  std::string::npos)
            << game.Stderr();
    }
}

// The processes running the game's executable at `exe` (the game and any child
// it made), zombies left out.
std::set<pid_t> ProcessesOf(const fs::path& exe) {
    std::set<pid_t> found;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        if (fs::read_symlink(entry.path() / "exe", ec) != exe || ec) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid, command, state;
        if (stat >> pid >> command >> state && state != "Z") found.insert(std::stoi(name));
    }
    return found;
}

// Title 1's player "Rita", made by the game before (not new), selected as the
// last player; with rateDue her rate question is due (rate stage 1, 5000 s
// played since the first question).
void MakeRita(const Sandbox& box, bool rateDue) {
    const fs::path folder = box.root / "share" / "Velkor Strand" / "QX";
    Kelm::SetUserDataFolder(folder.wstring());
    Kelm::MakeDirectories(folder.wstring());
    {
        Kelm::ProfileManager profiles(1);
        profiles.LoadGlobalConfiguration();
        ASSERT_TRUE(profiles.CreateProfile(L"Rita"));
        boost::shared_ptr<Kelm::PlayerProfile> rita;
        ASSERT_TRUE(profiles.LoadProfile(rita, std::string("Profile_01")));
        rita->SetInt("1.CreationTime", 1700000000);
        rita->SetInt("1.LastSaveTime", 1700000000);
        rita->SetInt("1.DifficultySelected", 1);
        if (rateDue) {
            rita->SetInt("1.RateMyAppStage", 1);
            rita->SetInt("1.RateMyAppTimeStamp", 0);
            rita->SetInt("1.PlayingTime", 5000);
        }
        ASSERT_TRUE(profiles.SaveProfile(rita));
        profiles.SetString("CurrentProfilePath", "Profile_01");
        ASSERT_TRUE(profiles.SaveConfiguration());
    }
    Kelm::SetUserDataFolder(std::wstring());
}

// A person's road into an endless day on title 1, by mouse on the drawn
// buttons of a 1024 x 768 full screen: the intro skipped, the main menu's
// Endless, the level grid's Play, the briefing's "Start the day". Each step
// clicks until the next screen shows (known by a colour it draws).
::testing::AssertionResult WalkIntoAnEndlessDay(const xserver::XServer& server, Game& game) {
    const std::array<int, 3> button = {138, 80, 172}, pinkTile = {255, 172, 195};
    const std::array<int, 3> dimmedHeart = {110, 30, 40}, heart = {220, 60, 80};
    struct Step {
        const char* waitingFor;
        std::function<bool()> shown;
        int x, y;  // clicked until then
    };
    const Step steps[] = {
        {"the main menu", [&] { return server.Shows(170, 320, button) && !server.Shows(80, 315, pinkTile); }, 900,
         713},  // Skip
        {"the level grid", [&] { return server.Shows(80, 315, pinkTile); }, 250, 330},  // Endless
        {"the briefing", [&] { return server.Shows(430, 545, button) && server.Shows(440, 733, dimmedHeart); }, 773,
         660},                                                                         // Play
        {"the endless day", [&] { return server.Shows(440, 733, heart); }, 512, 560},  // Start the day
    };
    static const std::array<int, 2> kLookedAt[] = {{170, 320}, {80, 315}, {430, 545}, {440, 733}};
    for (const Step& step : steps) {
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (!step.shown()) {
            if (game.Poll()) return ::testing::AssertionFailure() << "the game ended before " << step.waitingFor;
            if (Clock::now() > end) {
                // What the screen showed where the steps look, and where the game's
                // threads were: a game that stalled, one busy elsewhere, or a screen
                // that could not be read.
                std::string seen;
                for (const std::array<int, 2>& at : kLookedAt) {
                    const std::array<int, 3> rgb = server.Pixel(at[0], at[1]);
                    seen += " (" + std::to_string(at[0]) + "," + std::to_string(at[1]) + ")=" + std::to_string(rgb[0]) +
                            "," + std::to_string(rgb[1]) + "," + std::to_string(rgb[2]);
                }
                return ::testing::AssertionFailure() << "never reached " << step.waitingFor << "; the screen showed"
                                                     << seen << "; " << server.Screenshot(step.waitingFor)
                                                     << "; the game's threads:\n"
                                                     << game.Threads();
            }
            server.Click(step.x, step.y);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
    }
    return ::testing::AssertionSuccess();
}

// A quit the system asks for (a logout, a service stop: SIGTERM) in an endless
// day, with the rate question due: the game asks nothing (the question waited
// in a box nobody answers), ends at once with code 0 and leaves no process; the
// player's profile is whole and keeps the question for the next time.
TEST(GameQuitRun, TerminationInAnEndlessDayEndsAtOnceAskingNothing) {
    for (const char* program : {"Xvfb", "xdotool", "import"})
        if (!xserver::HaveProgram(program)) GTEST_SKIP() << "no " << program;
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    Sandbox box;
    const std::string exe = GameWithIni(box, "Quister Lodes");
    MakeRita(box, true);
    // The desktop libraries a real X server brings in (libdbus among them) keep
    // allocations LeakSanitizer reports at the exit; the exit is what this run
    // checks, and the game's own leaks are checked by the in-process runs.
    const char* given = std::getenv("ASAN_OPTIONS");
    Game game(box, exe, {}, "game",
              {{"SDL_VIDEODRIVER", "x11"},
               {"DISPLAY", server.Display()},
               {"ASAN_OPTIONS", std::string(given ? given : "") + ":detect_leaks=0"}});
    ASSERT_TRUE(WalkIntoAnEndlessDay(server, game)) << game.Stderr();

    game.Signal(SIGTERM);
    int code = -1;
    // A question waiting for a click would hold it for good; a slow machine's
    // end takes some seconds.
    ASSERT_TRUE(game.Wait(code, std::chrono::seconds(60)))
        << "still running 60 s after SIGTERM; " << server.Screenshot("quit-in-an-endless-day") << "; its windows:\n"
        << server.Windows() << "its threads:\n" << game.Threads() << game.Stacks();
    EXPECT_EQ(code, 0) << game.Stderr();
    EXPECT_EQ(ProcessesOf(exe), std::set<pid_t>());
    EXPECT_EQ(game.Stderr().find("could not be shown"), std::string::npos) << game.Stderr();

    Kelm::SetUserDataFolder((box.root / "share" / "Velkor Strand" / "QX").wstring());
    Kelm::ProfileManager profiles(1);
    boost::shared_ptr<Kelm::PlayerProfile> rita;
    ASSERT_TRUE(profiles.LoadProfile(rita, std::string("Profile_01")));
    Kelm::SetUserDataFolder(std::wstring());
    EXPECT_EQ(rita->m_Name, L"Rita");
    EXPECT_EQ(rita->GetInt("1.RateMyAppStage", -1), 1);  // not asked, not moved on
    EXPECT_GE(rita->GetInt("1.PlayingTime", -1), 5000);
    bool endlessPoints = false;
    for (const auto& value : rita->m_Vars) endlessPoints |= value.first.find(".Endless.PointCount") != std::string::npos;
    EXPECT_TRUE(endlessPoints) << "the endless day's points were not kept";
}

// A person's drag of the music knob on a real X server, the mouse moved by a
// stream of motions as a hand makes them (one xdotool run: they reach the game
// faster than its frames). The game placed the system cursor back at every
// motion it handled while newer ones were queued, so the pointer was pulled
// behind the hand and the knob stopped short of it; now both stay where the
// mouse went, before the release and after it.
TEST(GameMouseRun, TheVolumeKnobFollowsAStreamOfMotionsWithTheButtonHeld) {
    for (const char* program : {"Xvfb", "xdotool", "import"})
        if (!xserver::HaveProgram(program)) GTEST_SKIP() << "no " << program;
    xserver::XServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    Sandbox box;
    const std::string exe = GameWithIni(box, "Quister Lodes");
    const fs::path folder = box.root / "share" / "Velkor Strand" / "QX";
    MakeRita(box, false);
    if (HasFatalFailure()) return;
    const char* given = std::getenv("ASAN_OPTIONS");  // as in the run above: the desktop libraries' leaks
    Game game(box, exe, {}, "game",
              {{"SDL_VIDEODRIVER", "x11"},
               {"DISPLAY", server.Display()},
               {"ASAN_OPTIONS", std::string(given ? given : "") + ":detect_leaks=0"}});
    const std::array<int, 3> button = {138, 80, 172}, knob = {255, 172, 195};
    const auto clickUntil = [&](int x, int y, const std::function<bool()>& shown) {
        const auto end = Clock::now() + std::chrono::seconds(120);
        while (!shown()) {
            if (game.Poll() || Clock::now() > end) return false;
            server.Click(x, y);
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        return true;
    };
    ASSERT_TRUE(clickUntil(900, 713, [&] { return server.Shows(170, 320, button); })) << "no main menu\n"
                                                                                      << game.Stderr();
    // Options; the music knob stands at 100 %, the right end of its track.
    ASSERT_TRUE(clickUntil(250, 470, [&] { return server.Shows(651, 235, knob); })) << "no options dialog\n"
                                                                                   << game.Stderr();
    server.Run("xdotool mousemove 651 235");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    std::string stream = "xdotool mousedown 1";
    for (int x = 648; x >= 471; x -= 3) stream += " mousemove " + std::to_string(x) + " 235";
    server.Run(stream);
    // The game has handled the stream once the knob stands under the held
    // button; one pulled back behind the hand stops short of it for good.
    const auto pointer = [&] { return server.Run("xdotool getmouselocation --shell | head -2 | tr '\\n' ' '"); };
    const auto followed = Clock::now() + std::chrono::seconds(60);
    while (!(server.Shows(471, 235, knob) && !server.Shows(651, 235, knob)) && Clock::now() < followed &&
           pointer() == "X=471 Y=235 ")
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pointer(), "X=471 Y=235 ") << "the pointer was moved back";
    EXPECT_TRUE(server.Shows(471, 235, knob))
        << "the knob is not under the held button; " << server.Screenshot("volume-knob-held");
    EXPECT_FALSE(server.Shows(651, 235, knob));
    server.Run("xdotool mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(server.Shows(471, 235, knob))
        << "the knob moved at the release; " << server.Screenshot("volume-knob-released");
    EXPECT_FALSE(game.Poll()) << game.Stderr();

    game.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(game.Wait(code, std::chrono::seconds(60))) << "still running 60 s after SIGTERM";
    EXPECT_EQ(code, 0) << game.Stderr();
    // The volume let go there is kept: a quarter of the track.
    EXPECT_NEAR(StoredSetting(folder, "MusicVolume"), 25, 2);
}

}  // namespace
