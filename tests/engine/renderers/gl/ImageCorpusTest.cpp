// Replays tests/corpus/image and tests/corpus/dds through the image loader and the
// texture loader (the entry points the fuzz targets use): "ok_" files must be
// accepted, "bad_" files refused, and every prefix of each file (a file cut short
// at any byte) must only end cleanly.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/TestFiles.h"
#include "tests/fuzz/ImageFileEntries.h"

namespace Kelm {
namespace {

using namespace testfiles;

void Replay(const std::string& kind, fuzz::ImageOutcome (*read)(const std::string&)) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(KELM_SOURCE_DIR) / "tests/corpus" / kind))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    const fs::path scratch = FreshFolder("corpus_" + kind);
    testing::internal::CaptureStderr();  // the decoders report what they refuse
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::string name = file.filename().string();
        const fuzz::ImageOutcome outcome = read(file.string());
        if (name.rfind("ok_", 0) == 0) {
            EXPECT_TRUE(outcome.accepted) << outcome.error;
        } else if (name.rfind("bad_", 0) == 0) {
            EXPECT_FALSE(outcome.accepted);
        }
        // Every prefix up to 512 bytes, then every 97th: headers byte by byte,
        // the data in steps.
        const std::string bytes = ReadBytes(file);
        const fs::path cut = scratch / ("cut" + file.extension().string());
        for (size_t n = 0; n < bytes.size(); n += n < 512 ? 1 : 97) {
            WriteBytes(cut, bytes.substr(0, n));
            const fuzz::ImageOutcome o = read(cut.string());
            if (!o.accepted) {
                EXPECT_FALSE(o.error.empty()) << n << " bytes";
            }
        }
    }
    testing::internal::GetCapturedStderr();
}

TEST(ImageCorpus, ImagesAndTheirPrefixesEndCleanly) { Replay("image", fuzz::ReadImageFile); }

TEST(ImageCorpus, DdsTexturesAndTheirPrefixesEndCleanly) { Replay("dds", fuzz::ReadDdsFile); }

}  // namespace
}  // namespace Kelm
