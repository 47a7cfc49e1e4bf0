#pragma once
// The sound-file readers as one entry point over a file: the corpus replay test
// and the libFuzzer target call the same code. The file's extension picks the
// reader (".ogg", ".wav", ".au" decoded whole; ".mp3" streamed to its end); the
// streaming decoder then reads every file once more from its start and from the
// middle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/sound/SampleReaders.h"
#include "engine/sound/StreamDecoder.h"

namespace Kelm {
namespace fuzz {

struct SoundOutcome {
    bool accepted = false;
    std::string error;  // empty when accepted
};

inline long StreamToEnd(const std::string& path, std::string& error, bool seekHalfway) {
    std::unique_ptr<StreamDecoder> decoder = OpenStreamDecoder(PakFOpen(path.c_str(), "rb"), error);
    if (!decoder) return -1;
    if (seekHalfway) decoder->Seek(decoder->GetLength() / 2);
    std::vector<int16_t> buffer(4096 * static_cast<size_t>(decoder->GetChannels()));
    long total = 0;
    for (;;) {
        const long got = decoder->Read(buffer.data(), 4096);
        if (got <= 0) return got < 0 && total == 0 ? -1 : total;
        total += got;
    }
}

inline SoundOutcome ReadSoundFile(const std::string& path) {
    SoundOutcome outcome;
    SoundSample sample;
    const std::string extension = path.size() > 4 ? path.substr(path.rfind('.')) : "";
    if (extension == ".ogg") {
        outcome.accepted = ReadOggSample(path, sample, outcome.error);
    } else if (extension == ".wav") {
        outcome.accepted = ReadWavSample(path, sample, outcome.error);
    } else if (extension == ".au") {
        outcome.accepted = ReadAuSample(path, sample, outcome.error);
    } else {
        outcome.accepted = StreamToEnd(path, outcome.error, false) > 0;
        if (!outcome.accepted && outcome.error.empty()) outcome.error = path + ": no samples";
    }
    std::string ignored;
    StreamToEnd(path, ignored, false);
    StreamToEnd(path, ignored, true);
    if (outcome.accepted) outcome.error.clear();
    return outcome;
}

}  // namespace fuzz
}  // namespace Kelm
