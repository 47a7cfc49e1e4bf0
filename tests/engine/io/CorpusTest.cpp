// Replays every file under tests/corpus through the readers (the entry points the
// fuzz targets use): "ok_" files must be accepted, "bad_" files refused with an
// error that names where; any other file (a fuzzer's find) must only end cleanly.
// Every prefix of each file is read too, as a file cut short at any byte.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace {

using namespace testfiles;

typedef fuzz::Outcome (*Reader)(const std::string&);

std::vector<fs::path> CorpusFiles(const std::string& kind) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus" / kind)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void Replay(const std::string& kind, Reader read, const std::string& errorMark) {
    const std::vector<fs::path> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty());
    const fs::path scratch = FreshFolder("corpus_" + kind) / "cut";
    testing::internal::CaptureStderr();  // broken archives are reported there
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const fuzz::Outcome outcome = read(file.string());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(outcome.accepted) << outcome.error;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(outcome.accepted);
            EXPECT_NE(outcome.error.find(errorMark), std::string::npos) << "[" << outcome.error << "]";
        }
        const std::string bytes = ReadBytes(file);
        for (size_t n = 0; n < bytes.size(); ++n) {
            WriteBytes(scratch, bytes.substr(0, n));
            const fuzz::Outcome cut = read(scratch.string());
            if (!cut.accepted) {
                EXPECT_FALSE(cut.error.empty()) << n << " bytes";
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST(Corpus, XmlFilesEndCleanly) { Replay("xml", fuzz::ReadXml, "syntax error on line "); }

TEST(Corpus, ArchivesEndCleanly) { Replay("pak", fuzz::ReadArchive, "archive"); }

TEST(Corpus, TextTablesEndCleanly) { Replay("texttable", fuzz::ReadTextTable, " on Line "); }

}  // namespace
}  // namespace Kelm
