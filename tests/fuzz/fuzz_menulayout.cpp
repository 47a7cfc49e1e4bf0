// libFuzzer target: a menu layout turned into buttons (see MenuLayoutEntries.h).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/MenuLayoutEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kelm_fuzz_menulayout." + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    Kelm::fuzz::ReadMenuLayout(path);
    return 0;
}
