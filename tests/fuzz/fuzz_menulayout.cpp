// libFuzzer target: a menu layout turned into buttons (see MenuLayoutEntries.h).
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/MenuLayoutEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "menulayout.xml", Kelm::fuzz::ReadMenuLayout);
}
