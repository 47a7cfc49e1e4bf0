// libFuzzer target: the trophy script run (see TrophyScriptEntries.h). A
// refused script must say so in a report naming the script.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/TrophyScriptEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "trophy.lua", [](const std::string& path) {
        const Kelm::fuzz::Outcome outcome = Kelm::fuzz::RunTrophyScript(path);
        if (!outcome.accepted && outcome.error.find("properties/trophy.lua") == std::string::npos) std::abort();
    });
}
