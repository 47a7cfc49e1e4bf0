// The Windows forms of the file calls (built and run only in the Windows build,
// under Wine): UTF-16 names, text reads without carriage returns, file times,
// and atomic replacement with MoveFileExW.
#ifdef _WIN32
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/TextUtils.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/FileTimes.h"
#include "engine/io/Files.h"
#include "engine/io/RealFile.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

class WindowsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of each case's own: ctest runs the cases side by side, each in its own process.
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        folder = fs::absolute(fs::path(KELM_TEST_WORK_DIR) / (L"fichiers-\u00e9t\u00e9-" + std::wstring(name.begin(), name.end())));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    std::string Utf8(const fs::path& p) { return WideToUtf8(p.wstring()); }
    std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    fs::path folder;
};

TEST_F(WindowsFiles, NamesBeyondAsciiAreOpenedReadAndTimed) {
    const fs::path file = folder / L"\u00fcber \u65e5\u672c.txt";
    {
        std::ofstream out(file, std::ios::binary);
        out << "one\r\ntwo\r\n";
    }
    FILE* text = OpenRealFile(Utf8(file), "r");
    ASSERT_NE(text, nullptr);
    char buffer[32] = {};
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, text);
    std::fclose(text);
    EXPECT_EQ(std::string(buffer, n), "one\ntwo\n");  // text reads lose the carriage returns

    FILE* binary = FOpenWide(file.wstring(), L"rb");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(OpenFileSize(binary), 10);
    std::fclose(binary);
    EXPECT_TRUE(FileExistsWide(file.wstring()));
    EXPECT_FALSE(FileExistsWide(folder.wstring()));
    EXPECT_GT(GetRealFileTime(Utf8(file)), FileTimeFromUnix(1500000000, 0));  // after 2017
    // Resolved names use forward slashes, as on Linux.
    EXPECT_EQ(ResolveRealPath(Utf8(folder / "missing.txt"), true),
              WideToUtf8((folder / "missing.txt").generic_wstring()));
    EXPECT_EQ(ResolveRealPath(Utf8(folder / "nowhere" / "missing.txt"), true), "");
}

TEST_F(WindowsFiles, AtomicWritesReplaceTheFileAndLeaveNoTemporaryBehind) {
    const fs::path file = folder / L"r\u00e9glages.xml";
    ASSERT_TRUE(WriteFileAtomically(file.wstring(), "first"));
    ASSERT_TRUE(WriteFileAtomically(file.wstring(), "second, longer"));
    EXPECT_EQ(Read(file), "second, longer");
    int entries = 0;
    for (const auto& entry : fs::directory_iterator(folder)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);

    // A writer that is dropped without committing changes nothing.
    {
        AtomicFileWriter writer(file.wstring());
        ASSERT_TRUE(writer.Write("lost", 4));
        EXPECT_FALSE(writer.GetTempPath().empty());
    }
    EXPECT_EQ(Read(file), "second, longer");
    // Relative names are refused.
    EXPECT_FALSE(WriteFileAtomically(L"relative.xml", "x"));
}

}  // namespace
}  // namespace Kelm
#endif
