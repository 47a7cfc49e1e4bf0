// Replays tests/corpus/animation through the animation and graph readers (the
// entry point the fuzz target uses): "ok_" files are accepted, "bad_" files
// refused with the reader's message, and every prefix of each file, as a file
// cut short at any byte, ends cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/AnimationEntries.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;

TEST(AnimationCorpus, FilesAndTheirPrefixesEndCleanly) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus/animation"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const std::string cut = std::string(KELM_TEST_WORK_DIR) + "/animation_cut.xml";
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const fuzz::Outcome outcome = fuzz::ReadAnimationElements(file.string());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(outcome.accepted) << outcome.error;
        }
        if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(outcome.accepted);
            EXPECT_EQ("Brak atrybutu 'Id' w sekcji 'Timeline'", outcome.error);
        }
        std::stringstream bytes;
        bytes << std::ifstream(file, std::ios::binary).rdbuf();
        const std::string all = bytes.str();
        for (size_t n = 0; n < all.size(); ++n) {
            std::ofstream(cut, std::ios::binary | std::ios::trunc) << all.substr(0, n);
            const fuzz::Outcome partial = fuzz::ReadAnimationElements(cut);
            if (!partial.accepted) {
                EXPECT_FALSE(partial.error.empty()) << n << " bytes";
            }
        }
    }
}

}  // namespace
}  // namespace Kelm
