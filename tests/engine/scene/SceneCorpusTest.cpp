// Replays the scene-file corpus through the entry point of the scene fuzz target.
#include <gtest/gtest.h>

#include "tests/support/CorpusReplay.h"
#include "tests/fuzz/SceneFileEntries.h"

namespace Kelm {
namespace {

TEST(Corpus, SceneFilesEndCleanly) { testfiles::ReplayCorpus("scene", fuzz::ReadSceneFile, "Scene: "); }

}  // namespace
}  // namespace Kelm
