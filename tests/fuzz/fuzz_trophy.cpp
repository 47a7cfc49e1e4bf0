// libFuzzer target: the trophy script run (see TrophyScriptEntries.h). A
// refused script must say so in a report naming the script.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/TrophyScriptEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kelm_fuzz_trophy." + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const Kelm::fuzz::Outcome outcome = Kelm::fuzz::RunTrophyScript(path);
    std::remove(path.c_str());
    if (!outcome.accepted && outcome.error.find("properties/trophy.lua") == std::string::npos) std::abort();
    return 0;
}
