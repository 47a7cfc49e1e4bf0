// libFuzzer target: a level file read as configuration records by both roots
// (see ConfigFileEntries.h). A refused file must say so in a "Config:" report.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/fuzz/ConfigFileEntries.h"
#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return Kelm::fuzz::ReadAsFile(data, size, "config.xml", [](const std::string& path) {
        const Kelm::fuzz::Outcome outcome = Kelm::fuzz::ReadConfigFile(path);
        if (!outcome.accepted && outcome.error.find("Config:") == std::string::npos) std::abort();
    });
}
