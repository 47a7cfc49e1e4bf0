// libFuzzer target: the scene reader over one input (see SceneFileEntries.h).
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SceneFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "scene.xml", Kelm::fuzz::ReadSceneFile);
}
