// libFuzzer target: a player profile and settings file in a user data folder of
// its own (see DataFileEntries.h). A profile that loads must read back as saved.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "profile.xml", [](const std::string& path) {
        const Kelm::fuzz::Outcome outcome = Kelm::fuzz::ReadProfileFile(path);
        if (outcome.error.find("does not read back as saved") != std::string::npos) std::abort();
    });
}
