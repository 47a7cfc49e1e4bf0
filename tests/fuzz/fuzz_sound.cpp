// libFuzzer target: the sound-file readers over one input, as each file kind (see
// SoundFileEntries.h).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/SoundFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string base = "/tmp/kelm_fuzz_sound." + std::to_string(::getpid());
    for (const char* extension : {".ogg", ".wav", ".au", ".mp3"}) {
        const std::string path = base + extension;
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return 0;
        std::fwrite(data, 1, size, f);
        std::fclose(f);
        Kelm::fuzz::ReadSoundFile(path);
        std::remove(path.c_str());
    }
    return 0;
}
