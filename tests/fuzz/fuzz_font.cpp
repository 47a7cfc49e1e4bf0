// libFuzzer target: a bitmap font definition (see DataFileEntries.h).
#include <cstdint>

#include "tests/fuzz/DataFileEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "font.txt", Kelm::fuzz::ReadFontFile);
}
