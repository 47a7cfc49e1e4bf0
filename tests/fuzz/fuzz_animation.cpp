// libFuzzer target: the animation and graph element readers over one input
// (see AnimationEntries.h).
#include <cstdint>

#include "tests/fuzz/AnimationEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "animation.xml", Kelm::fuzz::ReadAnimationElements);
}
