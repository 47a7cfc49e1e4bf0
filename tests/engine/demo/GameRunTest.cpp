// Runs of the real executable, headless: a clean end on SIGTERM with the settings
// saved, the hand-over of a second start, and a broken text table.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/GameProcess.h"

namespace {

using namespace gameprocess;

TEST(GameRun, TerminationQuitsCleanlyAndSavesTheSettings) {
    Sandbox box;
    Game game(box, KELM_DEMO_EXE, {"-null_renderer"}, "game");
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
    Game first(box, KELM_DEMO_EXE, {"-null_renderer"}, "first");
    ASSERT_TRUE(WaitUntilRunning(box, first)) << first.Stderr();

    Game second(box, KELM_DEMO_EXE, {"-null_renderer"}, "second");
    int code = -1;
    ASSERT_TRUE(second.Wait(code)) << "the second copy kept running";
    EXPECT_EQ(code, 0) << second.Stderr();
    // One line says why no window opened.
    EXPECT_EQ(second.Stderr(),
              "SdlMainLoop: the game is already running; its window was asked to come to the front and this start "
              "ends\n");
    EXPECT_FALSE(first.Poll()) << "the first copy ended: " << first.Stderr();
    EXPECT_EQ(StoredSetting(box, "InProgress"), 1);  // the second copy saved nothing

    first.Signal(SIGTERM);
    ASSERT_TRUE(first.Wait(code));
    EXPECT_EQ(code, 0) << first.Stderr();
}

// The executable beside a data folder of the test's own (the folder the game's
// search folder names: <root>/Morvane/data/Game).
fs::path GameBesideItsOwnData(const Sandbox& box) {
    fs::create_directories(box.root / "bin");
    const fs::path exe = box.root / "bin" / "game";
    std::error_code ec;
    fs::create_hard_link(KELM_DEMO_EXE, exe, ec);
    if (ec) fs::copy_file(KELM_DEMO_EXE, exe);
    return exe;
}

TEST(GameRun, BrokenTextTableEndsWithCodeTwoNamingTheFile) {
    Sandbox box;
    const fs::path exe = GameBesideItsOwnData(box);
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

// Waits until the game's stderr holds the text.
bool WaitForStderr(Game& game, const std::string& text) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end && !game.Poll()) {
        if (game.Stderr().find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return game.Stderr().find(text) != std::string::npos;
}

// A settings file whose closing tag was cut off and a profile file that is a
// header and nothing else used to end every start (an exception in the archive
// reader's destructor). Now the game reports both, keeps them aside, runs with
// the defaults, and the next start is clean.
TEST(GameRun, DamagedPlayerFilesAreKeptAsideAndTheGameStarts) {
    Sandbox box;
    StoreSetting(box, "MasterVolume", 40);
    const std::string settings = Slurp(box.UserFolder() / "globalcfg.xml");
    const std::string cut = settings.substr(0, settings.size() - 23);
    const std::string profile =
        "<?xml version=\"1.0\"?><!DOCTYPE><boost_serialization signature=\"s\" version=\"8\">>";
    std::ofstream(box.UserFolder() / "globalcfg.xml", std::ios::binary | std::ios::trunc) << cut;
    std::ofstream(box.UserFolder() / "Profile_07.xml", std::ios::binary) << profile;

    {
        Game game(box, KELM_DEMO_EXE, {"-null_renderer"}, "first");
        ASSERT_TRUE(WaitForStderr(game, "using the default settings")) << game.Stderr();
        game.Signal(SIGTERM);
        int code = -1;
        ASSERT_TRUE(game.Wait(code));
        EXPECT_EQ(code, 0) << game.Stderr();
        const std::string said = game.Stderr();
        EXPECT_NE(said.find("\"Profile_07.xml\" cannot be read"), std::string::npos) << said;
        EXPECT_NE(said.find("\"globalcfg.xml\" cannot be read"), std::string::npos) << said;
    }
    EXPECT_EQ(Slurp(box.UserFolder() / "globalcfg.xml.unreadable"), cut);
    EXPECT_EQ(Slurp(box.UserFolder() / "Profile_07.xml.unreadable"), profile);
    EXPECT_FALSE(fs::exists(box.UserFolder() / "Profile_07.xml"));
    EXPECT_EQ(StoredSetting(box, "MasterVolume"), 100);  // the defaults, saved at the end

    Game again(box, KELM_DEMO_EXE, {"-null_renderer"}, "second");
    ASSERT_TRUE(WaitUntilRunning(box, again)) << again.Stderr();
    again.Signal(SIGTERM);
    int code = -1;
    ASSERT_TRUE(again.Wait(code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(again.Stderr().find("ProfileManager"), std::string::npos) << again.Stderr();
}

// Manifest values that would ask for gigabytes or overflow end the start with
// code 2 and a message naming the file and line, within normal memory.
TEST(GameRun, ManifestValuesThatAskForTooMuchEndWithCodeTwo) {
    const char* const images[] = {
        "<Image path=\"a\" id=\"A\" rows=\"65536\" cols=\"65536\"/>",
        "<Image path=\"a\" id=\"A\" rows=\"2000000000\" anim=\"loop\" enddelay=\"9\"/>",
        "<Image path=\"a\" id=\"A\" rows=\"16384\" cols=\"16384\" anim=\"pingpong\"/>",
        "<Image path=\"a\" id=\"A\" cols=\"9\" anim=\"loop\" framedelay=\"999999999\"/>",
        "<Image path=\"a\" id=\"A\" cols=\"2\" anim=\"loop\" perframedelay=\"2147483647,2\"/>",
    };
    for (const char* image : images) {
        SCOPED_TRACE(image);
        Sandbox box;
        const fs::path exe = GameBesideItsOwnData(box);
        const fs::path properties = box.root / "Morvane" / "data" / "Game" / "properties";
        fs::create_directories(properties);
        fs::copy(fs::path(KELM_SOURCE_DIR) / "data" / "properties" / "localized", properties / "localized");
        std::ofstream(properties / "ResourceManifest.xml")
            << "<?xml version=\"1.0\"?>\n<ResourceManifest>\n<Resources id=\"Init\">\n" << image
            << "\n</Resources>\n</ResourceManifest>\n";

        Game game(box, exe.string(), {"-null_renderer"}, "game");
        int code = -1;
        ASSERT_TRUE(game.Wait(code));
        EXPECT_EQ(code, 2) << game.Stderr();
        const std::string said = game.Stderr();
        EXPECT_NE(said.find("on Line 4 in File 'properties/ResourceManifest.xml'"), std::string::npos) << said;
    }
}

}  // namespace
