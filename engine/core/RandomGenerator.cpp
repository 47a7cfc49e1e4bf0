/*
 * Runs two generators with separate state: a program-wide one that refills a block of words when
 * they are used up, and a one-word generator for particles. They meet when SeedParticleRandom gets
 * 0, which draws from the first and so advances its sequence.
 */
#include "engine/core/RandomGenerator.h"

namespace Kelm {

namespace {
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
    if (seed == 0) seed = kDefaultSeed;
    mState[0] = seed;
    for (int i = 1; i < kWords; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
    mIndex = kWords;  // the next draw refills
}

void RandomGenerator::Refill() {
    // Works in place and in ascending order: from i = 227 on, the word 397 places ahead wraps
    // round to one already renewed in this pass.
    for (int i = 0; i < kWords; ++i) {
        const uint32_t y = (mState[i] & kUpperMask) | (mState[(i + 1) % kWords] & kLowerMask);
        mState[i] = mState[(i + kM) % kWords] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    }
    mIndex = 0;
}

int RandomGenerator::Next() {
    if (mIndex >= kWords) Refill();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return static_cast<int>(y & 0x7FFFFFFFu);
}

RandomGenerator& GetRandomGenerator() {
    static RandomGenerator generator(RandomGenerator::kDefaultSeed);
    return generator;
}

namespace {
uint32_t gParticleSeed = 0;
}  // namespace

void SeedParticleRandom(uint32_t seed) {
    gParticleSeed = seed != 0 ? seed : static_cast<uint32_t>(GetRandomGenerator().Next());
}

float ParticleRandomFloat(float min, float max) {
    // Relies on unsigned arithmetic wrapping at 32 bits.
    gParticleSeed = gParticleSeed * 214013u + 2531011u;
    return min + (max - min) * (static_cast<float>(gParticleSeed >> 16) * (1.0f / 65535.0f));
}

}  // namespace Kelm
