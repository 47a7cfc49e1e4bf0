#pragma once
// The game's rand()-style numbers: 0 to 32767 from the classic linear
// congruential step (s = s * 214013 + 2531011; (s >> 16) & 0x7FFF). Game code
// draws from here, never from the C library's rand(), so that sequences are the
// same on every platform. Tests may script the values it returns.
#include <cstdint>
#include <vector>

namespace Kelm {

constexpr int kGameRandMax = 32767;

// The next value, 0 .. 32767 (the next scripted value while a script is set).
int GameRand();
// Restarts the sequence from the seed (the C library's default seed is 1).
void SeedGameRand(uint32_t seed);
// While the list is not empty, GameRand returns its values in turn, repeating
// from the start; an empty list goes back to the generator.
void SetGameRandScript(const std::vector<int>& values);

}  // namespace Kelm
