// Replays tests/corpus/bezierpath through the fuzz target's entry point: every
// file, and every prefix of it, ends cleanly and yields no non-finite point
// from control points of modest size.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestFiles.h"
#include "tests/fuzz/BezierPathEntries.h"

using namespace Kelm::testfiles;

TEST(BezierPathCorpus, EveryFileAndEveryPrefixEndsCleanly) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus/bezierpath"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const fs::path cut = FreshFolder("corpus_bezierpath") / "cut.xml";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const int curves = Kelm::fuzz::ReadBezierPaths(file.string());
        EXPECT_GE(curves, 0);
        if (file.filename().string().rfind("ok_", 0) == 0) {
            EXPECT_GT(curves, 0);
        }
        const std::string bytes = ReadBytes(file);
        for (size_t n = 0; n < bytes.size(); ++n) {
            WriteBytes(cut, bytes.substr(0, n));
            EXPECT_GE(Kelm::fuzz::ReadBezierPaths(cut.string()), 0) << n << " bytes";
        }
    }
}
