// Replays tests/corpus/sound through the readers: "ok_" files must be accepted,
// "bad_" files refused with an error naming the file, and every prefix of each
// file (a file cut short at any byte) must only end cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/SoundFileEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

using namespace testfiles;

TEST(SoundCorpus, FilesAndTheirPrefixesEndCleanly) { ReplayCorpus("sound", fuzz::ReadSoundFile, ""); }

// The player hears nothing of a refused sound: the line on stderr is all it
// leaves, so it has to say which file.
TEST(SoundCorpus, RefusalsNameTheFile) {
    for (const fs::path& file : CorpusFiles("sound")) {
        if (file.filename().string().rfind("bad_", 0) != 0) continue;
        SCOPED_TRACE(file.filename().string());
        const fuzz::SoundOutcome outcome = fuzz::ReadSoundFile(file.string());
        EXPECT_FALSE(outcome.accepted);
        EXPECT_NE(outcome.error.find(file.string()), std::string::npos) << outcome.error;
    }
}

}  // namespace
}  // namespace Kelm
