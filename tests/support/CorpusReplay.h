#pragma once
// Replays every file of a corpus folder (tests/corpus/<kind>) through a reader
// entry point (the one the fuzz targets use): "ok_" files must be accepted,
// "bad_" files refused with an error that holds the mark; any other file (a
// fuzzer's find) must only end cleanly. Every prefix of each file is read too,
// as a file cut short at any byte.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <string>
#include <system_error>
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

// The folder the cut files go to: in memory where the system has a memory
// file system, as each is written and read again for every prefix (tens of
// thousands per corpus), which on disk costs more than the reading itself.
struct CutFolder {
    explicit CutFolder(const std::string& kind) {
        char pattern[] = "/dev/shm/kelm-corpus-XXXXXX";
        if (fs::is_directory("/dev/shm") && mkdtemp(pattern) != nullptr) {
            path = pattern;
            inMemory = true;
        } else {
            path = FreshFolder("corpus_" + kind);
        }
    }
    ~CutFolder() {
        std::error_code ignored;
        if (inMemory) fs::remove_all(path, ignored);
    }
    fs::path path;
    bool inMemory = false;
};

// Every prefix is read, or every step-th for readers that are slow per file.
inline void ReplayCorpus(const std::string& kind, CorpusReader read, const std::string& errorMark, size_t step = 1) {
    const std::vector<fs::path> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty());
    const CutFolder folder(kind);
    const fs::path scratch = folder.path / "cut";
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
