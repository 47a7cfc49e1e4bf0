/*
 * Serves numbers from a script while one is set, otherwise from a generator whose seed stands
 * still meanwhile.
 */
#include "engine/core/GameRand.h"

#include <cstddef>

namespace Kelm {

namespace {
uint32_t gSeed = 1;
std::vector<int> gScript;
size_t gScriptPos = 0;
}  // namespace

int GameRand() {
    if (!gScript.empty()) {
        const int v = gScript[gScriptPos];
        gScriptPos = (gScriptPos + 1) % gScript.size();
        return v;
    }
    // Unsigned overflow wraps; seed 1 becomes 2745024, which returns 41.
    gSeed = gSeed * 214013u + 2531011u;
    return static_cast<int>((gSeed >> 16) & 0x7FFFu);
}

void SeedGameRand(uint32_t seed) { gSeed = seed; }

void SetGameRandScript(const std::vector<int>& values) {
    gScript = values;
    // The old position could lie beyond a shorter list.
    gScriptPos = 0;
}

}  // namespace Kelm
