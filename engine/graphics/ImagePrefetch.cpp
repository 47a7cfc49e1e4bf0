#include "engine/graphics/ImagePrefetch.h"

#include <algorithm>
#include <utility>

#include "engine/graphics/ImageLib.h"

namespace Kelm {

namespace {

// The installed batch; LoadImageFile asks it on every thread.
std::mutex gInstalledLock;
ImagePrefetch* gInstalled = nullptr;

}  // namespace

ImagePrefetch::ImagePrefetch(const std::vector<std::string>& names, int helpers, bool toRgba) : mToRgba(toRgba) {
    mEntries.reserve(names.size());
    for (const std::string& name : names) {
        if (name.empty() || !mIndex.emplace(name, mEntries.size()).second) continue;
        mEntries.emplace_back();
        mEntries.back().name = name;
    }
    {
        std::lock_guard<std::mutex> lock(gInstalledLock);
        if (gInstalled == nullptr) {
            gInstalled = this;
            mInstalled = true;
        }
    }
    if (!mInstalled) return;
    const int count = std::min<int>(helpers, static_cast<int>(mEntries.size()));
    for (int i = 0; i < count; ++i) mHelpers.emplace_back(&ImagePrefetch::Help, this);
}

ImagePrefetch::~ImagePrefetch() {
    {
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    for (std::thread& helper : mHelpers) helper.join();
    if (!mInstalled) return;
    std::lock_guard<std::mutex> lock(gInstalledLock);
    gInstalled = nullptr;
}

int ImagePrefetch::GetDecodedCount() {
    std::lock_guard<std::mutex> lock(mLock);
    return mDecoded;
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
        entry.loaded = ImageLib::DecodeImageFile(entry.name, entry.pixels, entry.width, entry.height);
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
                              int& height) {
    std::unique_lock<std::mutex> lock(mLock);
    const auto found = mIndex.find(name);
    if (found == mIndex.end()) return false;
    Entry& entry = mEntries[found->second];
    if (entry.state == State::kWaiting || entry.state == State::kTaken) {
        // Not begun: the caller decodes it now, no helper will.
        entry.state = State::kTaken;
        return false;
    }
    mDone.wait(lock, [&entry]() { return entry.state == State::kDone; });
    entry.state = State::kTaken;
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
    {
        // Held while the picture is handed over: the batch cannot end meanwhile.
        std::lock_guard<std::mutex> lock(gInstalledLock);
        if (gInstalled == nullptr || !gInstalled->TakeEntry(name, loaded, pixels, width, height)) return false;
        batchRgba = gInstalled->mToRgba;
    }
    // A load that asks for the other order than the batch's, outside the locks.
    if (loaded && toRgba != batchRgba) ImageLib::SwapRedAndBlue(pixels);
    return true;
}

int ImagePrefetch::DefaultHelpers() {
    const unsigned processors = std::thread::hardware_concurrency();
    return processors <= 1 ? 0 : static_cast<int>(std::min(3u, processors - 1));
}

}  // namespace Kelm
