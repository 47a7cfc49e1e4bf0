#pragma once
// Sound files decoded ahead of their loading, on a helper thread. A caller that
// knows which sounds a later step will load (the start-up groups') names them
// here; while the batch lives, a sound manager's LoadSound of a named sound takes
// the samples the helper decoded, waits for the helper that is decoding it, or,
// when the helper has not begun it, decodes it itself as always. Each name is
// handed out once; a second load of it decodes again. Only reading and decoding
// happen ahead: the device's buffer is made by the load, at its step, and the
// readers print nothing (their refusal is the load's result, reported by its
// caller as before).
#include <string>
#include <vector>

#include "engine/core/DecodeAhead.h"
#include "engine/sound/SampleReaders.h"

namespace Kelm {

// The file kinds a sound name is tried with, in LoadSound's order.
enum SoundFileKind { kSoundOgg = 0, kSoundWav = 1, kSoundAu = 2, kSoundKinds = 3 };

// The decode a sound manager's LoadSound makes of a sound name: name + ".ogg",
// ".wav" and ".au" tried in that order from kind first; the kind read, or -1 when
// none could be.
int ReadSoundSample(const std::string& name, SoundSample& sample, int first = kSoundOgg);

class SamplePrefetch {
public:
    // Starts up to helpers threads on the names (in the order they will be
    // loaded; repeats count once) and installs the batch; a name an earlier
    // batch still installed holds is left to it.
    SamplePrefetch(const std::vector<std::string>& names, int helpers);
    // Stops the helpers (each finishes the sound it holds), frees what nobody
    // took and uninstalls the batch.
    ~SamplePrefetch() = default;
    SamplePrefetch(const SamplePrefetch&) = delete;
    SamplePrefetch& operator=(const SamplePrefetch&) = delete;

    // How many sounds the helpers decoded (taken or not).
    int GetDecodedCount() { return mBatch.GetDecodedCount(); }

    // For LoadSound: true when an installed batch answers for the name, with
    // ReadSoundSample's result in kind and sample; false when the caller decodes
    // it itself.
    static bool Take(const std::string& name, int& kind, SoundSample& sample);

private:
    // What ReadSoundSample gave.
    struct Decoded {
        int kind = -1;
        SoundSample sample;
    };

    DecodeAheadBatch<Decoded> mBatch;
};

}  // namespace Kelm
