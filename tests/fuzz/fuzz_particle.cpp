// libFuzzer target: the particle description readers over one input (see
// ParticleFileEntries.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/ParticleFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Kelm::fuzz::ReadParticleDescription(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
