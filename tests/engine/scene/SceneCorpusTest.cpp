// Replays the scene-file corpus through the entry point of the scene fuzz target.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>

#include "tests/support/CorpusReplay.h"
#include "tests/fuzz/SceneFileEntries.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(Corpus, SceneFilesEndCleanly) { ReplayCorpus("scene", fuzz::ReadSceneFile, "Scene: "); }

// The wrapper scenes that include a file go to $TMPDIR, one per path however
// often it is read, and go with their owner: a fuzzing run of hours used to
// leave one behind per run and every test run a few more.
TEST(Corpus, SceneIncludeWrappersGoToTheTemporaryFolderAndGoAway) {
    const fs::path folder = FreshFolder("tmp");
    const char* saved = ::getenv("TMPDIR");
    const std::string savedValue = saved ? saved : "";
    ::setenv("TMPDIR", folder.c_str(), 1);
    {
        fuzz::IncludeWrappers wrappers;
        const std::string first = wrappers.For("a.xml");
        const std::string second = wrappers.For("b.xml");
        EXPECT_EQ(fs::path(first).parent_path(), folder);
        EXPECT_NE(first, second);
        EXPECT_EQ(wrappers.For("a.xml"), first);
        EXPECT_NE(ReadBytes(first).find("<include name=\"a.xml\"/>"), std::string::npos);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    }
    if (saved) ::setenv("TMPDIR", savedValue.c_str(), 1);
    else ::unsetenv("TMPDIR");
    EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace Kelm
