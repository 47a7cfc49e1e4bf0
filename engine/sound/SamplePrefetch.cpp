#include "engine/sound/SamplePrefetch.h"

#include <algorithm>
#include <utility>

namespace Kelm {

namespace {

// The installed batches, oldest first; LoadSound asks them on every thread.
std::mutex gInstalledSamplesLock;
std::vector<SamplePrefetch*> gInstalledSamples;

}  // namespace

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

SamplePrefetch::SamplePrefetch(const std::vector<std::string>& names, int helpers) {
    {
        // The entries and their index are fixed before the batch is installed:
        // other batches read the index under this lock only.
        std::lock_guard<std::mutex> lock(gInstalledSamplesLock);
        auto heldElsewhere = [](const std::string& name) {
            for (const SamplePrefetch* other : gInstalledSamples)
                if (other->mIndex.count(name) != 0) return true;
            return false;
        };
        mEntries.reserve(names.size());
        for (const std::string& name : names) {
            if (name.empty() || mIndex.count(name) != 0 || heldElsewhere(name)) continue;
            mIndex.emplace(name, mEntries.size());
            mEntries.emplace_back();
            mEntries.back().name = name;
        }
        gInstalledSamples.push_back(this);
    }
    const int count = std::min<int>(helpers, static_cast<int>(mEntries.size()));
    for (int i = 0; i < count; ++i) mHelpers.emplace_back(&SamplePrefetch::Help, this);
}

SamplePrefetch::~SamplePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    for (std::thread& helper : mHelpers) helper.join();
    std::lock_guard<std::mutex> lock(gInstalledSamplesLock);
    gInstalledSamples.erase(std::remove(gInstalledSamples.begin(), gInstalledSamples.end(), this),
                            gInstalledSamples.end());
}

int SamplePrefetch::GetDecodedCount() {
    std::lock_guard<std::mutex> lock(mLock);
    return mDecoded;
}

void SamplePrefetch::Help() {
    for (;;) {
        size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mLock);
            while (mNext < mEntries.size() && mEntries[mNext].state != State::kWaiting) ++mNext;
            if (mStopping || mNext == mEntries.size()) return;
            index = mNext++;
            mEntries[index].state = State::kDecoding;
        }
        // The entry is this helper's alone until it is marked done.
        Entry& entry = mEntries[index];
        entry.kind = ReadSoundSample(entry.name, entry.sample);
        {
            std::lock_guard<std::mutex> lock(mLock);
            entry.state = State::kDone;
            ++mDecoded;
        }
        mDone.notify_all();
    }
}

bool SamplePrefetch::TakeEntry(const std::string& name, int& kind, SoundSample& sample) {
    std::unique_lock<std::mutex> lock(mLock);
    const auto found = mIndex.find(name);
    if (found == mIndex.end()) return false;
    Entry& entry = mEntries[found->second];
    if (entry.state == State::kTaken) return false;
    if (entry.state == State::kWaiting) {
        // Not begun: the caller decodes it now, no helper will.
        entry.state = State::kTaken;
        return false;
    }
    mDone.wait(lock, [&entry]() { return entry.state == State::kDone; });
    entry.state = State::kTaken;
    kind = entry.kind;
    if (kind >= 0) sample = std::move(entry.sample);
    entry.sample = SoundSample();
    return true;
}

bool SamplePrefetch::Take(const std::string& name, int& kind, SoundSample& sample) {
    // Held while the sound is handed over: the batch cannot end meanwhile.
    std::lock_guard<std::mutex> lock(gInstalledSamplesLock);
    for (SamplePrefetch* batch : gInstalledSamples)
        if (batch->mIndex.count(name) != 0) return batch->TakeEntry(name, kind, sample);
    return false;
}

}  // namespace Kelm
