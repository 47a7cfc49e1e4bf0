#include "game/model/GameTitle.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/fuzz/GameIniEntries.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/CorpusReplay.h"

namespace {

TEST(GameTitle, TheFirstLineOfGameIniPicksATitleExactly) {
    const struct {
        const char* bytes;
        int title;
    } rows[] = {
        {"Morvane Tovin", 0},
        {"Quister Lodes", 1},
        {"Quister Lodes\r\nMorvane Tovin\r\n", 1},  // only the first CRLF line counts
        {"Quister Lodes \t \t", 1},                  // trailing blanks and tabs go
        {"Quister Lodes\r\n\r\n", 1},
        {" Quister Lodes", -1},  // leading blank
        {"quister lodes", -1},   // case
        {"", -1},
        {"Quister Lodes\nmore", -1},  // a lone LF is no line end: all bytes count
        {"Quister Lodes\n", 1},       // ... but trailing line feeds are trimmed
    };
    for (const auto& r : rows) {
        gametest::WriteGameIni(r.bytes);
        std::string text;
        ASSERT_TRUE(ReadTextFile(text, "./game.ini")) << r.bytes;
        EXPECT_EQ(ParseGameModeTitle(text), r.title) << "game.ini: \"" << r.bytes << "\"";
    }
    std::remove("game.ini");
    std::string text = "stale";
    EXPECT_FALSE(ReadTextFile(text, "./game.ini"));
    EXPECT_EQ(text, "");
}

// A folder opens for reading, and its size by a tell at its end is no size: it is
// read as an unreadable game.ini, never sized into a string.
TEST(GameTitle, AGameIniThatIsAFolderIsUnreadable) {
    std::remove("game.ini");
    std::filesystem::create_directory("game.ini");
    std::string text = "stale", why;
    EXPECT_FALSE(ReadTextFile(text, "./game.ini"));
    EXPECT_EQ(text, "");
    EXPECT_EQ(ReadGameModeFile("./game.ini", why), -1);
    EXPECT_EQ(why, "game.ini: cannot be read");
    std::filesystem::remove("game.ini");
}

TEST(GameTitle, NamesAndLevelNames) {
    EXPECT_EQ(GameModeTitle(0), "Morvane Tovin");
    EXPECT_EQ(GameModeTitle(1), "Quister Lodes");
    EXPECT_EQ(GameModeTitle(2), "");
    EXPECT_EQ(GameModeTitle(-1), "");
    EXPECT_EQ(FormatLevelName(3), "Level_03");
    EXPECT_EQ(FormatLevelName(123), "Level_123");
    EXPECT_EQ(FormatLevelName(0), "Level_00");
}

TEST(GameTitle, CorpusReplay) { Kelm::testfiles::ReplayCorpus("gameini", &Kelm::fuzz::RunGameIni, "game.ini"); }

}  // namespace
