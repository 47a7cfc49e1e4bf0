// Replays the particle description corpus (tests/corpus/particle, the fuzz
// target's seeds) through the target's entry point, every prefix included.
#include <gtest/gtest.h>

#include "tests/fuzz/ParticleFileEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

TEST(Corpus, ParticleDescriptionsEndCleanly) {
    testfiles::ReplayCorpus("particle", fuzz::ReadParticleFile, "particle description refused: ");
}

}  // namespace
}  // namespace Kelm
