// Replays the scene-archive corpus through the entry point of its fuzz target.
#include <gtest/gtest.h>

#include "tests/fuzz/SceneArchiveEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

TEST(Corpus, SceneArchivesEndCleanly) { testfiles::ReplayCorpus("archive", fuzz::ReadSceneArchive, "SceneArchive: "); }

}  // namespace
}  // namespace Kelm
