// Replays the menu-layout corpus through the entry point of its fuzz target.
#include <gtest/gtest.h>

#include "tests/fuzz/MenuLayoutEntries.h"
#include "tests/support/CorpusReplay.h"

namespace Kelm {
namespace {

TEST(Corpus, MenuLayoutsEndCleanly) { testfiles::ReplayCorpus("menulayout", fuzz::ReadMenuLayout, "Menu layout: "); }

}  // namespace
}  // namespace Kelm
