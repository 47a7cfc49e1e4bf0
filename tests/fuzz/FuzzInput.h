#pragma once
// One libFuzzer input as a file: written to a scratch file of this process (with
// the extension its reader goes by), read, and removed, so that a run leaves no
// files behind.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Kelm {
namespace fuzz {

template <class Reader>
int ReadAsFile(const uint8_t* data, size_t size, const std::string& name, Reader read) {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kelm_fuzz_" + std::to_string(::getpid()) + "_" + name)).string();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    read(path);
    std::remove(path.c_str());
    return 0;
}

}  // namespace fuzz
}  // namespace Kelm
