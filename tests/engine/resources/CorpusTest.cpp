// Replays the corpora of the data-file readers (see CorpusReplay.h).
#include <gtest/gtest.h>

#include <string>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(Corpus, XmlFilesEndCleanly) { ReplayCorpus("xml", fuzz::ReadXml, "syntax error on line "); }

TEST(Corpus, ArchivesEndCleanly) { ReplayCorpus("pak", fuzz::ReadArchive, "archive"); }

TEST(Corpus, TextTablesEndCleanly) { ReplayCorpus("texttable", fuzz::ReadTextTable, " on Line "); }

// Manifests by their meaning: grids of billions of cels and delay sums past an
// int are refused with file and line.
TEST(Corpus, ManifestsEndCleanly) { ReplayCorpus("manifest", fuzz::ReadManifest, " in File '"); }

TEST(Corpus, AtlasSetsEndCleanly) { ReplayCorpus("atlas", fuzz::ReadAtlasSet, "refused"); }

TEST(Corpus, FontDefinitionsEndCleanly) { ReplayCorpus("font", fuzz::ReadFontFile, "font definition '"); }

// Player profiles and settings files, including one saved by an editor with
// Windows line ends and the two damaged files that used to end the program.
// One user data folder serves every read.
TEST(Corpus, ProfilesEndCleanly) {
    const fuzz::ProfileFolder folder(ScratchParent());
    ASSERT_FALSE(folder.Path().empty());
    ReplayCorpus("profile", [&folder](const std::string& path) { return fuzz::ReadProfileFile(path, folder); },
                 "cannot be read");
}

// A fuzz target whose seeds no test replays lets its finds come back unseen:
// every target in tests/fuzz/ ("fuzz_<kind>.cpp") has a corpus tests/corpus/<kind>
// that a test source replays through the shared replay, which reads every
// prefix (a loop of its own could skip some).
TEST(Corpus, EveryFuzzTargetHasAReplayedCorpus) {
    const fs::path source(KELM_SOURCE_DIR);
    std::string tests;  // every test source outside the fuzz targets, one after another
    for (const auto& entry : fs::recursive_directory_iterator(source / "tests")) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (p.parent_path() == source / "tests/fuzz") continue;
        tests += ReadBytes(p);
    }
    int targets = 0;
    for (const auto& entry : fs::directory_iterator(source / "tests/fuzz")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("fuzz_", 0) != 0 || entry.path().extension() != ".cpp") continue;
        ++targets;
        const std::string kind = entry.path().stem().string().substr(5);
        SCOPED_TRACE(name);
        const fs::path corpus = source / "tests/corpus" / kind;
        EXPECT_TRUE(fs::is_directory(corpus) && !fs::is_empty(corpus)) << "no seeds in tests/corpus/" << kind;
        EXPECT_NE(tests.find("ReplayCorpus(\"" + kind + "\""), std::string::npos)
            << "no test replays tests/corpus/" << kind;
    }
    EXPECT_GE(targets, 19);
}

}  // namespace
}  // namespace Kelm
