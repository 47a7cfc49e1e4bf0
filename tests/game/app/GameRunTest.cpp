// Runs of the real executable, headless: a clean end on SIGTERM with the settings
// saved, the hand-over of a second start, and a broken text table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/game/app/GameProcess.h"

namespace {

using namespace gameprocess;

TEST(GameRun, TerminationQuitsCleanlyAndSavesTheSettings) {
    Sandbox box;
    Game game(box, KELM_GAME_EXE, {"-null_renderer"}, "game");
    ASSERT_TRUE(WaitUntilRunning(box, game)) << game.Stderr();
    // Some frames, then the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    game.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(game.Wait(code)) << "still running after SIGTERM";
    EXPECT_EQ(code, 0) << game.Stderr();
    EXPECT_EQ(StoredSetting(box, "InProgress"), 0);
    EXPECT_EQ(StoredSetting(box, "MasterVolume"), 100);
    EXPECT_EQ(StoredSetting(box, "ScreenMode"), 1);
    // The user data folder is the user's alone.
    struct stat info;
    ASSERT_EQ(stat(box.UserFolder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(GameRun, SecondStartHandsOverAndEndsAtOnce) {
    Sandbox box;
    Game first(box, KELM_GAME_EXE, {"-null_renderer"}, "first");
    ASSERT_TRUE(WaitUntilRunning(box, first)) << first.Stderr();

    Game second(box, KELM_GAME_EXE, {"-null_renderer"}, "second");
    int code = -1;
    ASSERT_TRUE(second.Wait(code)) << "the second copy kept running";
    EXPECT_EQ(code, 0) << second.Stderr();
    EXPECT_FALSE(first.Poll()) << "the first copy ended: " << first.Stderr();
    EXPECT_EQ(StoredSetting(box, "InProgress"), 1);  // the second copy saved nothing

    first.Signal(SIGTERM);
    ASSERT_TRUE(first.Wait(code));
    EXPECT_EQ(code, 0) << first.Stderr();
}

TEST(GameRun, BrokenTextTableEndsWithCodeTwoNamingTheFile) {
    // The executable beside a data folder of the test's own.
    Sandbox box;
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(KELM_GAME_EXE, exe, ec);
    if (ec) fs::copy_file(KELM_GAME_EXE, exe);
    const fs::path table = box.root / "Morvane" / "data" / "Game" / "properties" / "localized" / "Text.xml";
    fs::create_directories(table.parent_path());
    std::ofstream(table) << "<Workbook><Worksheet><Table>\n<Row><Cell><Data>A</Data></Cell></Row>\n<Row x=\"";

    Game game(box, exe.string(), {"-null_renderer"}, "game");
    int code = -1;
    ASSERT_TRUE(game.Wait(code));
    EXPECT_EQ(code, 2);
    const std::string said = game.Stderr();
    EXPECT_NE(said.find("Line 3 in File 'properties/localized/Text.xml'"), std::string::npos) << said;
    // The player's settings were never read, so none were written.
    EXPECT_EQ(StoredSetting(box, "InProgress"), -99);
}

}  // namespace
