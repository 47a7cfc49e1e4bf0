#pragma once
// Files decoded ahead of their loading, on helper threads: what the picture and
// the sound batches share. A caller that knows which files a later step will
// load names them here; while the batch lives, a load of a named file takes the
// result a helper left, waits for the helper that is decoding it, or, when no
// helper has begun it yet, decodes it itself as always. Each name is handed out
// once; a second load of it decodes again.
//
// Result is what one decode leaves for its load (moved out when taken). Every
// kind of result has its own list of installed batches; several batches may be
// installed at once, and a name a batch installed earlier answers for is left
// to that one (a later batch neither decodes nor hands it out).
#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kelm {

template <class Result>
class DecodeAheadBatch {
public:
    // Decodes the named file into the result; runs on a helper thread.
    using Decode = std::function<void(const std::string& name, Result& result)>;

    // Starts up to helpers threads on the names (in the order they will be
    // loaded; repeats count once) and installs the batch.
    DecodeAheadBatch(const std::vector<std::string>& names, int helpers, Decode decode) : mDecode(std::move(decode)) {
        {
            // The entries and their index are fixed before the batch is
            // installed: other batches read the index under this lock only.
            std::lock_guard<std::mutex> lock(InstalledLock());
            auto heldElsewhere = [](const std::string& name) {
                for (const DecodeAheadBatch* other : Installed())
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
            Installed().push_back(this);
        }
        const int count = std::min<int>(helpers, static_cast<int>(mEntries.size()));
        for (int i = 0; i < count; ++i) mHelpers.emplace_back(&DecodeAheadBatch::Help, this);
    }
    // Stops the helpers (each finishes the file it holds), frees what nobody
    // took and uninstalls the batch.
    ~DecodeAheadBatch() {
        {
            std::lock_guard<std::mutex> lock(mLock);
            mStopping = true;
        }
        for (std::thread& helper : mHelpers) helper.join();
        std::lock_guard<std::mutex> lock(InstalledLock());
        std::vector<DecodeAheadBatch*>& installed = Installed();
        installed.erase(std::remove(installed.begin(), installed.end(), this), installed.end());
    }
    DecodeAheadBatch(const DecodeAheadBatch&) = delete;
    DecodeAheadBatch& operator=(const DecodeAheadBatch&) = delete;

    // How many files the helpers decoded (taken or not).
    int GetDecodedCount() {
        std::lock_guard<std::mutex> lock(mLock);
        return mDecoded;
    }
    // True when every file of the batch was taken by a load: nothing more is
    // held for anybody, and the batch may end.
    bool IsAllTaken() {
        std::lock_guard<std::mutex> lock(mLock);
        return mTaken == mEntries.size();
    }

    // For a load: true when an installed batch answers for the name, with what
    // its decode left in result; false when the caller decodes it itself.
    static bool Take(const std::string& name, Result& result) {
        // Held while the result is handed over: the batch cannot end meanwhile.
        std::lock_guard<std::mutex> lock(InstalledLock());
        for (DecodeAheadBatch* batch : Installed())
            if (batch->mIndex.count(name) != 0) return batch->TakeEntry(name, result);
        return false;
    }

private:
    enum class State { kWaiting, kDecoding, kDone, kTaken };
    struct Entry {
        std::string name;
        State state = State::kWaiting;
        Result result{};
    };

    static std::mutex& InstalledLock() {
        static std::mutex lock;
        return lock;
    }
    // The installed batches, oldest first; loads ask them on every thread.
    static std::vector<DecodeAheadBatch*>& Installed() {
        static std::vector<DecodeAheadBatch*> installed;
        return installed;
    }

    void Help() {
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
            mDecode(entry.name, entry.result);
            {
                std::lock_guard<std::mutex> lock(mLock);
                entry.state = State::kDone;
                ++mDecoded;
            }
            mDone.notify_all();
        }
    }

    bool TakeEntry(const std::string& name, Result& result) {
        std::unique_lock<std::mutex> lock(mLock);
        Entry& entry = mEntries[mIndex.find(name)->second];
        if (entry.state == State::kTaken) return false;
        ++mTaken;
        if (entry.state == State::kWaiting) {
            // Not begun: the caller decodes it now, no helper will.
            entry.state = State::kTaken;
            return false;
        }
        mDone.wait(lock, [&entry]() { return entry.state == State::kDone; });
        entry.state = State::kTaken;
        result = std::move(entry.result);
        entry.result = Result();
        return true;
    }

    const Decode mDecode;
    std::mutex mLock;
    std::condition_variable mDone;
    std::vector<Entry> mEntries;
    std::unordered_map<std::string, size_t> mIndex;
    size_t mNext = 0;  // the first entry no helper or loader has claimed
    bool mStopping = false;
    size_t mTaken = 0;
    int mDecoded = 0;
    std::vector<std::thread> mHelpers;
};

}  // namespace Kelm
