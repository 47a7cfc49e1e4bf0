// libFuzzer target: "game.ini" read through the file layer and its title picked
// (see GameIniEntries.h). A refused file must say so in a report naming it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/GameIniEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "game.ini", [](const std::string& path) {
        const Kelm::fuzz::Outcome outcome = Kelm::fuzz::RunGameIni(path);
        if (!outcome.accepted && outcome.error.find("game.ini") == std::string::npos) std::abort();
    });
}
