// libFuzzer target: a ".dds" texture through the back end's texture loader, its
// pixels read back (see ImageFileEntries.h).
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ImageFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "texture.dds", Kelm::fuzz::ReadDdsFile);
}
