#include "engine/graphics/ImagePrefetch.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/ImageLib.h"

namespace Kelm {

namespace {

// The installed batches, oldest first; LoadImageFile asks them on every thread.
std::mutex gInstalledLock;
std::vector<ImagePrefetch*> gInstalled;

}  // namespace

ImagePrefetch::ImagePrefetch(const std::vector<std::string>& names, int helpers, bool toRgba) : mToRgba(toRgba) {
    {
        // The entries and their index are fixed before the batch is installed:
        // other batches read the index under this lock only.
        std::lock_guard<std::mutex> lock(gInstalledLock);
        auto heldElsewhere = [](const std::string& name) {
            for (const ImagePrefetch* other : gInstalled)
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
        gInstalled.push_back(this);
    }
    const int count = std::min<int>(helpers, static_cast<int>(mEntries.size()));
    for (int i = 0; i < count; ++i) mHelpers.emplace_back(&ImagePrefetch::Help, this);
}

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    for (std::thread& helper : mHelpers) helper.join();
    std::lock_guard<std::mutex> lock(gInstalledLock);
    gInstalled.erase(std::remove(gInstalled.begin(), gInstalled.end(), this), gInstalled.end());
}

int ImagePrefetch::GetDecodedCount() {
    std::lock_guard<std::mutex> lock(mLock);
    return mDecoded;
}

bool ImagePrefetch::IsAllTaken() {
    std::lock_guard<std::mutex> lock(mLock);
    return mTaken == static_cast<int>(mEntries.size());
}

void ImagePrefetch::Help() {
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
        {
            // What the decoder says about the file waits for the load that takes it.
            const ImageLib::MessageCapture capture(entry.messages);
            entry.loaded = ImageLib::DecodeImageFile(entry.name, entry.pixels, entry.width, entry.height);
        }
        if (entry.loaded && mToRgba) ImageLib::SwapRedAndBlue(entry.pixels);
        {
            std::lock_guard<std::mutex> lock(mLock);
            entry.state = State::kDone;
            ++mDecoded;
        }
        mDone.notify_all();
    }
}

bool ImagePrefetch::TakeEntry(const std::string& name, bool& loaded, PixelBuffer& pixels, int& width,
                              int& height, std::string& messages) {
    std::unique_lock<std::mutex> lock(mLock);
    const auto found = mIndex.find(name);
    if (found == mIndex.end()) return false;
    Entry& entry = mEntries[found->second];
    if (entry.state == State::kTaken) return false;
    if (entry.state == State::kWaiting) {
        // Not begun: the caller decodes it now, no helper will.
        entry.state = State::kTaken;
        ++mTaken;
        return false;
    }
    mDone.wait(lock, [&entry]() { return entry.state == State::kDone; });
    entry.state = State::kTaken;
    ++mTaken;
    messages.swap(entry.messages);
    loaded = entry.loaded;
    if (loaded) {
        // As LoadImageFile: a failed load leaves the caller's picture alone.
        pixels = std::move(entry.pixels);
        width = entry.width;
        height = entry.height;
    }
    entry.pixels = PixelBuffer();
    return true;
}

bool ImagePrefetch::Take(const std::string& name, bool toRgba, bool& loaded, PixelBuffer& pixels, int& width,
                         int& height) {
    bool batchRgba = false;
    std::string messages;
    {
        // Held while the picture is handed over: the batch cannot end meanwhile.
        // A name belongs to one installed batch at most.
        std::lock_guard<std::mutex> lock(gInstalledLock);
        ImagePrefetch* owner = nullptr;
        for (ImagePrefetch* batch : gInstalled)
            if (batch->mIndex.count(name) != 0) owner = batch;
        if (owner == nullptr || !owner->TakeEntry(name, loaded, pixels, width, height, messages)) return false;
        batchRgba = owner->mToRgba;
    }
    // Printed here, where a load on this thread would have printed them.
    if (!messages.empty()) ImageLib::WriteMessage(messages);
    // A load that asks for the other order than the batch's, outside the locks.
    if (loaded && toRgba != batchRgba) ImageLib::SwapRedAndBlue(pixels);
    return true;
}

int ImagePrefetch::DefaultHelpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : static_cast<int>(std::min(3u, processors - 1));
}

}  // namespace Kelm
