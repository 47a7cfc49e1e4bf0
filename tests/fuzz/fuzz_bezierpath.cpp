// libFuzzer target: "BezierPath" elements read and walked (see BezierPathEntries.h).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/BezierPathEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "bezierpath.xml", [](const std::string& path) {
        if (Kelm::fuzz::ReadBezierPaths(path) == -2) std::abort();
    });
}
