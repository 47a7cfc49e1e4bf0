// Replays the particle description corpus (tests/corpus/particle, the fuzz
// target's seeds): files named ok_* are read, bad_* are refused, none crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/fuzz/ParticleFileEntries.h"

namespace Kelm {
namespace {

TEST(ParticleCorpus, ReadsGoodSeedsAndRefusesBadOnes) {
    const std::filesystem::path folder = std::filesystem::path(KELM_SOURCE_DIR) / "tests/corpus/particle";
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string name = entry.path().filename().string();
        const bool good = name.rfind("ok_", 0) == 0;
        EXPECT_EQ(fuzz::ReadParticleDescription(bytes.str()), good) << name;
        ++seen;
    }
    EXPECT_GE(seen, 5);
}

}  // namespace
}  // namespace Kelm
