// libFuzzer target: an atlas set by its meaning (places of image records; see
// DataFileEntries.h).
#include <cstdint>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "atlas.xml", Kelm::fuzz::ReadAtlasSet);
}
