// libFuzzer target: a level file read as configuration records by both roots
// (see ConfigFileEntries.h). A refused file must say so in a "Config:" report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/ConfigFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kelm_fuzz_config." + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const Kelm::fuzz::Outcome outcome = Kelm::fuzz::ReadConfigFile(path);
    std::remove(path.c_str());
    if (!outcome.accepted && outcome.error.find("Config:") == std::string::npos) std::abort();
    return 0;
}
