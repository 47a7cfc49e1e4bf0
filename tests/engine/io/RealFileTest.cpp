/*
 * Checks how file names are matched to what is on disk and how opened files read and write. Each
 * test builds a folder of its own under the work folder with plain streams, then goes through
 * OpenRealFile, ResolveRealPath or FOpenWide using names that differ in case or separator.
 * Preparing and checking files without the opener keeps its own translation out of the expected
 * bytes. The tests need a file system that tells upper from lower case.
 */
#include "engine/io/RealFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/io/Files.h"
#include "engine/core/TextUtils.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

// Clears the folder first, because a file left by an earlier run could satisfy a lookup that is
// meant to fail.
fs::path FreshRealFolder(const std::string& name) {
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / name);
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void WriteRealBytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the caller opens it. Binary mode keeps "\r\n" as given.
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadRealBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The whole content read through the opener; "<none>" when it does not open.
std::string SlurpOpened(const std::string& path, const char* mode = "rb") {
    FILE* f = OpenRealFile(path, mode);
    if (!f) return "<none>";
    std::string out;
    // c is an int so that a byte 0xFF is not mistaken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::fclose(f);
    return out;
}

TEST(RealFile, NamesResolveWithoutCaseAndWithEitherSeparator) {
    const fs::path root = FreshRealFolder("realfile");
    WriteRealBytes(root / "Data/Images/Title.PNG", "title");
    WriteRealBytes(root / "twins/a.txt", "lower");
    // With a file system that ignores case this would overwrite a.txt, and the "lower" check below
    // would fail.
    WriteRealBytes(root / "twins/A.txt", "upper");
    const std::string r = root.string();

    EXPECT_EQ(SlurpOpened(r + "/data/images/title.png"), "title");
    EXPECT_EQ(SlurpOpened(r + "\\DATA\\images\\TITLE.png"), "title");
    EXPECT_EQ(SlurpOpened(r + "/Data//Images/./Title.PNG"), "title");
    EXPECT_EQ(SlurpOpened(r + "/data/images/missing.png"), "<none>");
    EXPECT_EQ(SlurpOpened(r + "/nothing/title.png"), "<none>");
    EXPECT_EQ(SlurpOpened(""), "<none>");
    // The exact name comes first when names differ only in case.
    EXPECT_EQ(SlurpOpened(r + "/twins/a.txt"), "lower");
    EXPECT_EQ(SlurpOpened(r + "/twins/A.txt"), "upper");
    EXPECT_EQ(ResolveRealPath(r + "\\DATA\\IMAGES\\TITLE.PNG"), r + "/Data/Images/Title.PNG");
    // With true, a missing last name is allowed: the folder takes its spelling from disk ("Data")
    // and the new name stays as asked. Without it the result is empty.
    EXPECT_EQ(ResolveRealPath(r + "/data/new.txt", true), r + "/Data/new.txt");
    EXPECT_EQ(ResolveRealPath(r + "/data/new.txt"), "");

    // Relative names resolve against the current folder (the tests' work folder).
    EXPECT_EQ(SlurpOpened("REALFILE/data/IMAGES/title.png"), "title");
    EXPECT_EQ(FOpenWide(L"realfile\\DATA\\Images\\title.png", L"rb") != nullptr, true);

    // A file added after a folder was listed is found.
    EXPECT_EQ(SlurpOpened(r + "/data/images/later.txt"), "<none>");
    // The failed read just before matters: it makes the opener look into the folder while the file
    // is absent, so an outdated listing would show up in the next read.
    WriteRealBytes(root / "Data/Images/Later.TXT", "later");
    EXPECT_EQ(SlurpOpened(r + "/data/images/later.txt"), "later");
}

TEST(RealFile, TextReadsDropCarriageReturns) {
    const fs::path root = FreshRealFolder("realtext");
    // The second line ends in two carriage returns, which shows that text mode drops them all and
    // not just the one before a line feed.
    WriteRealBytes(root / "t.txt", "one\r\ntwo\r\r\nthree");
    const std::string path = (root / "T.TXT").string();
    EXPECT_EQ(SlurpOpened(path, "rb"), "one\r\ntwo\r\r\nthree");
    EXPECT_EQ(SlurpOpened(path, "r"), "one\ntwo\nthree");
    EXPECT_EQ(SlurpOpened(path, "rt"), "one\ntwo\nthree");

    FILE* f = OpenRealFile(path, "r");
    ASSERT_NE(f, nullptr);
    char line[16];
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    // Positions count the translated text: "one\n" is 4 characters, though it takes 5 bytes in the
    // file.
    EXPECT_EQ(std::ftell(f), 4);
    // Five back from the end is the start of "three".
    EXPECT_EQ(std::fseek(f, -5, SEEK_END), 0);
    ASSERT_NE(std::fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "three");
    EXPECT_EQ(std::fgetc(f), EOF);
    EXPECT_TRUE(std::feof(f));
    std::fclose(f);
}

TEST(RealFile, WritesReplaceTheFileAReaderWouldFind) {
    const fs::path root = FreshRealFolder("realwrite");
    WriteRealBytes(root / "Saves/Settings.XML", "old");
    const std::string r = root.string();

    FILE* f = OpenRealFile(r + "/saves/settings.xml", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("new", f);
    std::fclose(f);
    EXPECT_EQ(ReadRealBytes(root / "Saves/Settings.XML"), "new");
    // A write under another spelling must not leave a second file beside the first, or a later
    // lookup would have two candidates.
    EXPECT_FALSE(fs::exists(root / "Saves/settings.xml"));

    // A new file goes into the existing folder under its own name.
    f = OpenRealFile(r + "\\SAVES\\Profile.xml", "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root / "Saves/Profile.xml"));
    // Writing creates a file but no folders, so a missing folder gives null.
    EXPECT_EQ(OpenRealFile(r + "/missing/x.txt", "wb"), nullptr);
}

}  // namespace
}  // namespace Kelm
