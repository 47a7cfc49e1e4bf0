// libFuzzer target: the scene archive reader over one input (see
// SceneArchiveEntries.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SceneArchiveEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "archive.bin", Kelm::fuzz::ReadSceneArchive);
}
