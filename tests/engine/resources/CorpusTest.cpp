// Replays the corpora of the data-file readers (see CorpusReplay.h).
#include <gtest/gtest.h>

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
TEST(Corpus, ProfilesEndCleanly) { ReplayCorpus("profile", fuzz::ReadProfileFile, "cannot be read", 5); }

}  // namespace
}  // namespace Kelm
