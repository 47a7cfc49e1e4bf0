/*
 * Pins the game's random numbers: a seed restarts the sequence, a script replaces it with values
 * repeated in a loop, and scripted calls do not advance the generator.
 */
#include "engine/core/GameRand.h"

#include <gtest/gtest.h>

namespace Kelm {
namespace {

TEST(GameRandTest, ClassicSequenceSeedsAndScripts) {
    SeedGameRand(1);
    EXPECT_EQ(41, GameRand());
    EXPECT_EQ(18467, GameRand());
    EXPECT_EQ(6334, GameRand());
    SeedGameRand(1);
    EXPECT_EQ(41, GameRand());

    SetGameRandScript({7, 32767});
    EXPECT_EQ(7, GameRand());
    EXPECT_EQ(32767, GameRand());
    EXPECT_EQ(7, GameRand());
    SetGameRandScript({});
    EXPECT_EQ(18467, GameRand());  // the generator resumes where it was
}

}  // namespace
}  // namespace Kelm
