// Replays tests/corpus/animation through the animation and graph readers (the
// entry point the fuzz target uses): "ok_" files are accepted, "bad_" files
// refused with the reader's message, and every prefix of each file, as a file
// cut short at any byte, ends cleanly.
#include <gtest/gtest.h>

#include "tests/fuzz/AnimationEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

TEST(AnimationCorpus, FilesAndTheirPrefixesEndCleanly) {
    testfiles::ReplayCorpus("animation", fuzz::ReadAnimationElements, "Brak atrybutu 'Id' w sekcji 'Timeline'");
}

}  // namespace
}  // namespace Kelm
