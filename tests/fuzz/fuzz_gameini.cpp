// libFuzzer target: "game.ini" read through the file layer and its title picked
// (see GameIniEntries.h). A refused file must say so in a report naming it.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/GameIniEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kelm_fuzz_gameini." + std::to_string(::getpid());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    const Kelm::fuzz::Outcome outcome = Kelm::fuzz::RunGameIni(path);
    std::remove(path.c_str());
    if (!outcome.accepted && outcome.error.find("game.ini") == std::string::npos) std::abort();
    return 0;
}
