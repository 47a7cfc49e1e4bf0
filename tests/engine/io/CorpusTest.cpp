// Replays the corpora of the data-file readers (see CorpusReplay.h).
#include <gtest/gtest.h>

#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(Corpus, XmlFilesEndCleanly) { ReplayCorpus("xml", fuzz::ReadXml, "syntax error on line "); }

TEST(Corpus, ArchivesEndCleanly) { ReplayCorpus("pak", fuzz::ReadArchive, "archive"); }

TEST(Corpus, TextTablesEndCleanly) { ReplayCorpus("texttable", fuzz::ReadTextTable, " on Line "); }

}  // namespace
}  // namespace Kelm
