// libFuzzer target: the particle description readers over one input (see
// ParticleFileEntries.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ParticleFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "particle", Kelm::fuzz::ReadParticleFile);
}
