/*
 * Checks the random number sources against independent calculations. std::mt19937 is the reference
 * for the raw sequence, a twin with the same seed for the derived draws, and hand arithmetic for
 * the particle sequence. The engine-wide generator and the particle seed are state shared between
 * tests, so the tests here seed them before drawing.
 */
#include "engine/core/RandomGenerator.h"

#include <gtest/gtest.h>

#include <random>

namespace Kelm {
namespace {

// Seed 0 is expected to give the sequence of seed 4357, hence the second column for the reference.
// The mask drops the top bit, since Next() yields 31 bits.
TEST(RandomGenerator, MatchesMt19937MaskedTo31Bits) {
    struct Row {
        uint32_t seed;
        uint32_t stdSeed;
    } rows[] = {{4357, 4357}, {0, 4357}, {1, 1}, {123456789, 123456789}};
    for (const Row& r : rows) {
        RandomGenerator ours(r.seed);
        std::mt19937 reference(r.stdSeed);
        // Past two refills, so the refill step is checked too.
        for (int i = 0; i < 1500; ++i)
            ASSERT_EQ(static_cast<uint32_t>(ours.Next()), reference() & 0x7FFFFFFFu) << "seed " << r.seed << " i " << i;
    }
}

TEST(RandomGenerator, DerivedDraws) {
    RandomGenerator a(7), b(7);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.NextBelow(10), static_cast<uint32_t>(b.Next()) % 10);
    RandomGenerator c(7), d(7);
    for (int i = 0; i < 100; ++i) EXPECT_FLOAT_EQ(c.NextFloat(3.0f), 3.0f * static_cast<float>(d.Next() / 2147483647.0));
    RandomGenerator e;
    e.Next();
    e.Seed(4357);  // reseeding starts the sequence again
    EXPECT_EQ(static_cast<uint32_t>(e.Next()), std::mt19937(4357)() & 0x7FFFFFFFu);
}

TEST(RandomGenerator, MersenneTwisterIsTheSameGenerator) {
    MersenneTwister& global = GetRandomGenerator();
    global.Seed(0);
    EXPECT_EQ(static_cast<uint32_t>(global.Next()), std::mt19937(4357)() & 0x7FFFFFFFu);
}

TEST(ParticleRandom, OwnSeedAndRange) {
    SeedParticleRandom(1);
    // 1 * 214013 + 2531011 = 2745024, whose top half is 41.
    EXPECT_FLOAT_EQ(ParticleRandomFloat(0.0f, 1.0f), 41.0f / 65535.0f);
    EXPECT_EQ(ParticleRandomFloat(2.0f, 2.0f), 2.0f);
    for (int i = 0; i < 1000; ++i) {
        const float v = ParticleRandomFloat(-3.0f, 5.0f);
        ASSERT_GE(v, -3.0f);
        ASSERT_LE(v, 5.0f);
    }

    // Seed 0 takes the engine-wide generator's next value and leaves the
    // particle sequence apart from it afterwards.
    GetRandomGenerator().Seed(99);
    // A separate generator predicts the value SeedParticleRandom(0) will take without advancing
    // the engine-wide one.
    const uint32_t taken = static_cast<uint32_t>(RandomGenerator(99).Next());
    SeedParticleRandom(0);
    // A range of 0 to 65535 cancels the division by 65535, so the draw is the top half of the new
    // state itself.
    const float first = ParticleRandomFloat(0.0f, 65535.0f);
    EXPECT_FLOAT_EQ(first, static_cast<float>((taken * 214013u + 2531011u) >> 16));
}

}  // namespace
}  // namespace Kelm
