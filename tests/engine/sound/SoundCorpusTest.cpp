// Replays tests/corpus/sound through the readers: "ok_" files must be accepted,
// "bad_" files refused with an error naming the file, and every prefix of each
// file (a file cut short at any byte) must only end cleanly.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"
#include "tests/fuzz/SoundFileEntries.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(SoundCorpus, FilesAndTheirPrefixesEndCleanly) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus/sound"))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const fs::path scratch = FreshFolder("corpus_sound");
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const fuzz::SoundOutcome outcome = fuzz::ReadSoundFile(file.string());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(outcome.accepted) << outcome.error;
        }
        if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(outcome.accepted);
            EXPECT_NE(outcome.error.find(file.string()), std::string::npos) << outcome.error;
        }
        // Every prefix up to 512 bytes, then every 97th: the headers byte by byte,
        // the data in steps.
        const std::string bytes = ReadBytes(file);
        const fs::path cut = scratch / ("cut" + file.extension().string());
        for (size_t n = 0; n < bytes.size(); n += n < 512 ? 1 : 97) {
            WriteBytes(cut, bytes.substr(0, n));
            const fuzz::SoundOutcome o = fuzz::ReadSoundFile(cut.string());
            if (!o.accepted) {
                EXPECT_FALSE(o.error.empty()) << n << " bytes";
            }
        }
    }
}

}  // namespace
}  // namespace Kelm
