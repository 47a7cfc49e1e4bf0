// libFuzzer target: "BezierPath" elements read and walked (see BezierPathEntries.h).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/BezierPathEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kelm_fuzz_bezierpath." + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    if (Kelm::fuzz::ReadBezierPaths(path) == -2) std::abort();
    return 0;
}
