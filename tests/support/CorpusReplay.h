#pragma once
// Replays every file of a corpus folder (tests/corpus/<kind>) through a reader
// entry point (the one the fuzz targets use): "ok_" files must be accepted,
// "bad_" files refused with an error that holds the mark; any other file (a
// fuzzer's find) must only end cleanly. Every prefix of each file is read too,
// as a file cut short at any byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/fuzz/DataFileEntries.h"

namespace Kelm {
namespace testfiles {

typedef fuzz::Outcome (*CorpusReader)(const std::string&);

inline std::vector<fs::path> CorpusFiles(const std::string& kind) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus" / kind)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every prefix is read, or every step-th for readers that are slow per file.
inline void ReplayCorpus(const std::string& kind, CorpusReader read, const std::string& errorMark, size_t step = 1) {
    const std::vector<fs::path> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty());
    const fs::path scratch = FreshFolder("corpus_" + kind) / "cut";
    testing::internal::CaptureStderr();  // broken files are reported there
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
        for (size_t n = 0; n < bytes.size(); n += step) {
            WriteBytes(scratch, bytes.substr(0, n));
            const fuzz::Outcome cut = read(scratch.string());
            if (!cut.accepted) {
                EXPECT_FALSE(cut.error.empty()) << n << " bytes";
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace testfiles
}  // namespace Kelm
