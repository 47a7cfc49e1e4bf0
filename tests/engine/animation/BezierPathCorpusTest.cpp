// Replays tests/corpus/bezierpath through the fuzz target's entry point: every
// file, and every prefix of it, ends cleanly and yields no non-finite point
// from control points of modest size; "ok_" files give curves.
#include <string>

#include <gtest/gtest.h>

#include "tests/fuzz/BezierPathEntries.h"
#include "tests/support/CorpusReplay.h"

using namespace Kelm::testfiles;

TEST(BezierPathCorpus, EveryFileAndEveryPrefixEndsCleanly) {
    struct Curves {
        bool accepted;
        std::string error;
    };
    ReplayCorpus("bezierpath", [](const std::string& path) {
        const int curves = Kelm::fuzz::ReadBezierPaths(path);
        EXPECT_GE(curves, 0) << "a non-finite point in " << path;
        return Curves{curves > 0, curves > 0 ? "" : "no curve"};
    }, "");
}
