/*
 * Tries a sound name with each known extension in turn until one file decodes, and runs that same
 * search on helper threads for a list of names, so that a later load can collect the finished
 * result.
 */
#include "engine/sound/SamplePrefetch.h"

#include <algorithm>
#include <utility>

namespace Kelm {

int ReadSoundSample(const std::string& name, SoundSample& sample, int first) {
    typedef bool (*Reader)(const std::string&, SoundSample&, std::string&);
    static const struct {
        Reader read;
        const char* extension;
    } kKinds[kSoundKinds] = {{&ReadOggSample, ".ogg"}, {&ReadWavSample, ".wav"}, {&ReadAuSample, ".au"}};
    for (int kind = std::max(first, 0); kind < kSoundKinds; ++kind) {
        std::string error;
        if (kKinds[kind].read(name + kKinds[kind].extension, sample, error)) return kind;
    }
    return -1;
}

SamplePrefetch::SamplePrefetch(const std::vector<std::string>& names, int helpers)
    : mBatch(names, helpers,
             [](const std::string& name, Decoded& decoded) { decoded.kind = ReadSoundSample(name, decoded.sample); }) {}

bool SamplePrefetch::Take(const std::string& name, int& kind, SoundSample& sample) {
    Decoded decoded;
    if (!DecodeAheadBatch<Decoded>::Take(name, decoded)) return false;
    kind = decoded.kind;
    // True with a kind of -1 means the search ran and found nothing; sample then keeps what it
    // held.
    if (kind >= 0) sample = std::move(decoded.sample);
    return true;
}

}  // namespace Kelm
