// libFuzzer target: the sound-file readers over one input, as each file kind (see
// SoundFileEntries.h).
#include <cstdint>

#include "tests/fuzz/FuzzInput.h"
#include "tests/fuzz/SoundFileEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const char* name : {"sound.ogg", "sound.wav", "sound.au", "sound.mp3"})
        Kelm::fuzz::ReadAsFile(data, size, name, Kelm::fuzz::ReadSoundFile);
    return 0;
}
