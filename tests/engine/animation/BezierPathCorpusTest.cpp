// Replays tests/corpus/bezierpath through the fuzz target's entry point: every
// file, and every prefix of it, ends cleanly and yields no non-finite point
// from finite control points.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fuzz/BezierPathEntries.h"

namespace fs = std::filesystem;

TEST(BezierPathCorpus, EveryFileAndEveryPrefixEndsCleanly) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus/bezierpath"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const std::string cut = std::string(KELM_TEST_WORK_DIR) + "/bezierpath_cut.xml";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const int curves = Kelm::fuzz::ReadBezierPaths(file.string());
        EXPECT_GE(curves, 0);
        if (file.filename().string().rfind("ok_", 0) == 0) {
            EXPECT_GT(curves, 0);
        }
        std::ifstream in(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (size_t n = 0; n < bytes.size(); ++n) {
            std::ofstream(cut, std::ios::binary | std::ios::trunc) << bytes.substr(0, n);
            EXPECT_GE(Kelm::fuzz::ReadBezierPaths(cut), 0) << n << " bytes";
        }
    }
}
