// libFuzzer target: a player profile and settings file in a user data folder of
// its own (see DataFileEntries.h).
#include <cstdint>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "profile.xml", Kelm::fuzz::ReadProfileFile);
}
