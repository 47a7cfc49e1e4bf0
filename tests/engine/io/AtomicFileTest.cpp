/*
 * Checks that a file is replaced completely or not at all. The writer collects data in a temporary
 * file beside the target, and Commit renames that over the target; until then, and after a
 * discard, a failure or a kill, the old content must still be there. WriteFileAtomically does the
 * whole sequence in one call and can hand back an error number, with a line on stderr saying why.
 * The tests work in a folder of their own, then compare the target's content and mostly look for
 * temporary files left behind.
 */
#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "tests/support/WriteFailureSupport.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFilesIn;

// Named after the running test, so tests do not meet in one folder; it can be called only while a
// test runs. The path is made absolute because the writer refuses relative ones.
fs::path FreshAtomicFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path p = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / (std::string("atomic.") + info->name()));
    // Clears what an earlier run left, such as the temporary file of the killed process.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// A file that cannot be opened also gives an empty string, so comparing with "" does not prove
// that the file exists.
std::string SlurpFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes directly, without the code under test. The stream is a temporary and closes at the end of
// the statement, so the content can be read right after.
void Put(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

std::wstring Wide(const fs::path& p) { return Utf8ToWide(p.string()); }

TEST(AtomicFile, CreatesAndReplacesPrivately) {
    const fs::path folder = FreshAtomicFolder();
    // The name holds a non-ASCII letter as UTF-8 bytes, which has to survive the way to wide
    // characters and back to the path.
    const fs::path target = folder / "s\xC3\xA9ttings.xml";
    ASSERT_TRUE(WriteFileAtomically(Wide(target), "first"));
    EXPECT_EQ(SlurpFile(target), "first");

    AtomicFileWriter out(Wide(target));
    ASSERT_TRUE(out.IsOpen());
    EXPECT_EQ(fs::path(out.GetTempPath()).parent_path(), folder);  // same folder: rename stays atomic
    ASSERT_TRUE(out.Write("sec", 3));
    ASSERT_TRUE(out.Write("ond", 3));
    EXPECT_EQ(SlurpFile(target), "first");  // untouched until the commit
    ASSERT_TRUE(out.Commit());
    EXPECT_FALSE(out.Commit());  // nothing left to commit
    EXPECT_EQ(SlurpFile(target), "second");

    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // Owner read and write only, checked on the file that replaced an earlier one; the mask drops
    // the file type bits.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(TempFilesIn(folder).empty());
    ASSERT_TRUE(WriteFileAtomically(Wide(target), ""));
    EXPECT_EQ(SlurpFile(target), "");
}

TEST(AtomicFile, AbandonedWritesLeaveTheOldFileAndNoTemp) {
    const fs::path folder = FreshAtomicFolder();
    const fs::path target = folder / "p.xml";
    Put(target, "old");
    {
        // Goes out of scope without a Commit, so its destructor has to remove the temporary file.
        AtomicFileWriter dropped(Wide(target));
        ASSERT_TRUE(dropped.Write("new", 3));
    }
    AtomicFileWriter discarded(Wide(target));
    ASSERT_TRUE(discarded.Write("new", 3));
    // This writer is still alive when the folder is checked below, so Discard itself must remove
    // the temporary file.
    discarded.Discard();
    EXPECT_FALSE(discarded.Write("x", 1));
    EXPECT_FALSE(discarded.Commit());
    EXPECT_EQ(SlurpFile(target), "old");
    EXPECT_TRUE(TempFilesIn(folder).empty());
}

// Each failure says why, as its error number and in its line; a missing folder by
// what stands in the way of making it, not that it is missing.
TEST(AtomicFile, FailuresReportFalseKeepTheOldFileAndLeaveNoTemp) {
    const fs::path folder = FreshAtomicFolder();
    const fs::path target = folder / "p.xml";
    // Larger than the limit of 1000 bytes in the full disk case, so that writing it has to fail.
    const std::string big(4096, 'n');

    // The functions hold references and run in the loop below, so the folder and file they rely on
    // can be created after the table. A target that is a folder fails as late as the rename.
    struct Case {
        const char* what;
        std::function<bool(int*)> write;
        int error;
        std::string said;
    } cases[] = {
        {"relative path", [&](int* e) { return WriteFileAtomically(L"p.xml", big, e); }, EINVAL,
         "not an absolute file path"},
        {"missing folder", [&](int* e) { return WriteFileAtomically(Wide(folder / "none" / "p.xml"), big, e); },
         ENOENT, "its folder \"" + (folder / "none").string() + "\" is missing\n"},
        {"a file on the path",
         [&](int* e) { return WriteFileAtomically(Wide(folder / "file" / "none" / "p.xml"), big, e); }, ENOTDIR,
         "Not a directory\n"},
        {"folder as target", [&](int* e) { return WriteFileAtomically(Wide(folder / "sub"), big, e); }, EISDIR,
         "renaming over"},
        {"full disk",
         [&](int* e) {
             // Lives until the lambda returns, so the limit does not touch the files the loop
             // writes for the next case.
             testing_support::FileSizeLimit limit(1000);
             return WriteFileAtomically(Wide(target), big, e);
         },
         EFBIG, "writing"},
    };
    fs::create_directories(folder / "sub");
    Put(folder / "file", "a file where a folder would be");
    for (const Case& c : cases) {
        // Put back for each case, also for those aimed at another path, which must leave this file
        // alone.
        Put(target, "old");
        int error = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.write(&error)) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("AtomicFile: "), std::string::npos) << c.what;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(error, c.error) << c.what << ": " << said;
        EXPECT_EQ(SlurpFile(target), "old") << c.what;
        EXPECT_TRUE(fs::is_directory(folder / "sub")) << c.what;
        EXPECT_TRUE(TempFilesIn(folder).empty()) << c.what;
    }
    EXPECT_FALSE(fs::exists("p.xml"));  // nothing written relative to the working folder
}

TEST(AtomicFile, UnwritableFolderKeepsTheOldFile) {
    const fs::path folder = FreshAtomicFolder();
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path target = folder / "p.xml";
    Put(target, "old");
    testing_support::ExpectWriteRefusedInUnwritableFolder(folder,
                                                          [&] { return WriteFileAtomically(Wide(target), "new"); });
    EXPECT_EQ(SlurpFile(target), "old");
    EXPECT_TRUE(TempFilesIn(folder).empty());
}

// In a folder the player cannot write every save of the run printed the same
// line (nine of twelve lines of a one-second start). Each file's failure is
// said once, and again only after a save of it has worked.
TEST(AtomicFile, AFileThatKeepsFailingIsToldOnceAndAgainAfterASaveThatWorked) {
    const fs::path folder = FreshAtomicFolder();
    const fs::path gone = folder / "gone";
    // Returns one name for each time a target's full path appears in the captured output, grouped
    // by file and not in the order of the messages. The folder has to be missing, as each write is
    // expected to fail.
    const auto failures = [&](const std::vector<fs::path>& targets) {
        testing::internal::CaptureStderr();
        for (const fs::path& target : targets) EXPECT_FALSE(WriteFileAtomically(Wide(target), "new"));
        const std::string said = testing::internal::GetCapturedStderr();
        std::vector<std::string> told;
        for (const fs::path& target : {gone / "a.xml", gone / "b.xml"})
            for (size_t at = said.find(target.string()); at != std::string::npos; at = said.find(target.string(), at + 1))
                told.push_back(target.filename().string());
        return told;
    };
    EXPECT_EQ(failures({gone / "a.xml", gone / "a.xml", gone / "b.xml", gone / "a.xml"}),
              (std::vector<std::string>{"a.xml", "b.xml"}));
    // What has been told is remembered between calls, so both files stay silent here.
    EXPECT_TRUE(failures({gone / "a.xml", gone / "b.xml"}).empty());
    fs::create_directories(gone);
    // A save of a.xml that works makes its next failure news again. b.xml has not been saved
    // since, so the last check expects a.xml alone, and once although it fails twice.
    EXPECT_TRUE(WriteFileAtomically(Wide(gone / "a.xml"), "saved"));
    fs::remove_all(gone);
    EXPECT_EQ(failures({gone / "a.xml", gone / "b.xml", gone / "a.xml"}), std::vector<std::string>{"a.xml"});
}

TEST(AtomicFile, KillBetweenWritingAndRenamingKeepsTheOldFile) {
    const fs::path folder = FreshAtomicFolder();
    const fs::path target = folder / "p.xml";
    Put(target, "old and complete");
    // The statement runs in a child process, so the signal ends that and not the test run. SIGKILL
    // cannot be caught and no destructor runs, so the temporary file stays behind; the checks
    // below see what the child left on disk.
    EXPECT_EXIT(
        {
            AtomicFileWriter out(Wide(target));
            out.Write("new but half", 12);
            std::raise(SIGKILL);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(SlurpFile(target), "old and complete");
    // The next write goes through in spite of the killed one's leftover.
    ASSERT_TRUE(WriteFileAtomically(Wide(target), "next"));
    EXPECT_EQ(SlurpFile(target), "next");
}

}  // namespace
}  // namespace Kelm
