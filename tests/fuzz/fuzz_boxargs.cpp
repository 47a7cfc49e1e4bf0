// libFuzzer target: the question the box program reads (see BoxArgumentsEntries.h).
// A question read that does not come back the same is a find.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/BoxArgumentsEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "boxargs", [](const std::string& path) {
        const Kelm::fuzz::BoxArgumentsOutcome outcome = Kelm::fuzz::RunBoxArguments(path);
        if (outcome.error.find("does not read back") != std::string::npos) std::abort();
    });
}
