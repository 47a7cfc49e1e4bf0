#pragma once
// The program's single Mersenne-twister generator (MT19937, outputs cut to 31
// bits). It is seeded with 4357 before the entry function runs; the application
// seeds it once more during start-up. Beside it the particle generator.
#include <cstdint>

namespace Kelm {

class RandomGenerator {
public:
    static constexpr uint32_t kDefaultSeed = 4357;

    RandomGenerator() { Seed(kDefaultSeed); }
    explicit RandomGenerator(uint32_t seed) { Seed(seed); }

    // A seed of 0 stands for 4357.
    void Seed(uint32_t seed);
    // 0 to 2147483647.
    int Next();
    // Next() modulo n as unsigned numbers; n must not be 0.
    uint32_t NextBelow(uint32_t n) { return static_cast<uint32_t>(Next()) % n; }
    float NextFloat(float x) { return x * static_cast<float>(Next() / 2147483647.0); }

private:
    void Refill();

    static constexpr int kWords = 624;
    uint32_t mState[kWords];
    int mIndex = kWords;
};

// The program-wide generator.
RandomGenerator& GetRandomGenerator();

// The engine-wide generator's other name; the same class, not a second one.
typedef RandomGenerator MersenneTwister;

// The particle systems' own small generator (seed * 214013 + 2531011), with a
// seed of its own apart from the engine-wide generator and from the game's
// rand()-style function. A seed of 0 takes the engine-wide generator's next value.
void SeedParticleRandom(uint32_t seed);
// min + (max - min) * (seed >> 16) / 65535: max itself can come out.
float ParticleRandomFloat(float min, float max);

}  // namespace Kelm
