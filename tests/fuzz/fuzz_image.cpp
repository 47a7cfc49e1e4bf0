// libFuzzer target: the image loader over one input, as each of the four formats
// (see ImageFileEntries.h).
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/ImageFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"image.tga", "image.jpg", "image.png", "image.gif"})
        Kelm::fuzz::ReadAsFile(data, size, name, Kelm::fuzz::ReadImageFile);
    return 0;
}
