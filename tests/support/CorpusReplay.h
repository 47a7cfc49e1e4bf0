#pragma once
// Replays every file of a corpus folder (tests/corpus/<kind>) through a reader
// entry point (the one the fuzz targets use): "ok_" files must be accepted,
// "bad_" files refused with an error that holds the mark; any other file (a
// fuzzer's find) must only end cleanly. Every prefix of each file is read too,
// as a file cut short at any byte, and a refusal of one must say why.
//
// Every prefix costs one read, so the replay keeps the rest cheap: a prefix that
// an earlier file of the corpus shares (with the same extension) is read once,
// and the cut file is written once per file and then shortened in place,
// longest prefix first.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tests/support/TestFiles.h"

namespace Kelm {
namespace testfiles {

inline std::vector<fs::path> CorpusFiles(const std::string& kind) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus" / kind)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

inline size_t CommonPrefixLength(const std::string& a, const std::string& b) {
    const auto ends = std::mismatch(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(std::min(a.size(), b.size())), b.begin());
    return static_cast<size_t>(ends.first - a.begin());
}

// Where scratch files that every prefix rewrites go: in memory where the
// system has a memory file system (tens of thousands of writes per corpus cost
// more on disk than the reading itself), else the temporary folder.
inline fs::path ScratchParent() {
    return fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
}

// The folder the cut files go to, in memory where it can be: each is shortened
// and read again for every prefix.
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

// `read` takes a file's path and returns an outcome with `accepted` and `error`
// (a function or a lambda). The cut file keeps the extension of its original, as
// some readers choose their decoder by it.
template <class Read>
void ReplayCorpus(const std::string& kind, Read read, const std::string& errorMark) {
    const std::vector<fs::path> files = CorpusFiles(kind);
    ASSERT_FALSE(files.empty());
    const CutFolder folder(kind);
    const fs::path& scratch = folder.path;
    std::vector<std::pair<std::string, std::string>> earlier;  // extension, bytes
    testing::internal::CaptureStderr();  // broken files are reported there
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const auto outcome = read(file.string());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(outcome.accepted) << outcome.error;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(outcome.accepted);
            EXPECT_NE(outcome.error.find(errorMark), std::string::npos) << "[" << outcome.error << "]";
        }
        const std::string bytes = ReadBytes(file);
        // Prefixes up to this length were read with an earlier file of the same
        // extension (the empty one with the first).
        const std::string extension = file.extension().string();
        bool first = true;
        size_t shared = 0;
        for (const auto& other : earlier) {
            if (other.first != extension) continue;
            first = false;
            shared = std::max(shared, CommonPrefixLength(bytes, other.second));
        }
        earlier.emplace_back(extension, bytes);
        const fs::path cut = scratch / ("cut" + extension);
        WriteBytes(cut, bytes);
        for (size_t n = bytes.size(); n-- > 0;) {
            if (!first && n <= shared) break;
            if (::truncate(cut.c_str(), static_cast<off_t>(n)) != 0) {
                ADD_FAILURE() << "cannot shorten " << cut;
                break;
            }
            const auto partial = read(cut.string());
            if (!partial.accepted) {
                EXPECT_FALSE(partial.error.empty()) << n << " bytes";
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

}  // namespace testfiles
}  // namespace Kelm
