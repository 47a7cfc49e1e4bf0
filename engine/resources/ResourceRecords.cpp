/*
 * Lets records release what they hold, and turns an image's animation settings into a cel for a
 * given time. Compute has to run first: it settles the cel count, frame map, delays and total
 * time, which GetCelAtTime and GetCelByDelays then only read.
 */
#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/graphics/Image.h"
#include "engine/resources/ResourceManager.h"

namespace Kelm {

// ---- Records ----

void ResourceManager::ImageRes::DeleteResource() {
    mReady = false;
    mImage.reset();
    mAtlasInfo.reset();
}

void ResourceManager::SoundRes::DeleteResource() {
    if (mOwner != nullptr) mOwner->ReleaseSoundId(*this);
}

void ResourceManager::FontRes::DeleteResource() { mFont.reset(); }

// ---- ImageAnimInfo ----

void ImageAnimInfo::Compute(int celCount, int beginDelay, int endDelay, int pongDelay) {
    mCelCount = std::max(celCount, 1);
    mFrameDelay = std::max(mFrameDelay, 1);
    const int cels = mCelCount;
    if (mKind == kPingPong && cels > 1) {
        // Four cels give 0 1 2 3 2 1; the ends are not repeated, so the wrap to 0 shows neither
        // twice.
        mFrameMap.clear();
        for (int i = 0; i < cels; ++i) mFrameMap.push_back(i);
        for (int i = cels - 2; i >= 1; --i) mFrameMap.push_back(i);
    }
    if (!mFrameMap.empty()) mCelCount = static_cast<int>(mFrameMap.size());
    if (beginDelay > 0) SetCelDelay(0, beginDelay);
    if (endDelay > 0) SetCelDelay(mCelCount - 1, endDelay);
    // The turning point is the last real cel, not the last map position: index 3 of those six.
    if (pongDelay > 0 && mKind == kPingPong) SetCelDelay(cels - 1, pongDelay);

    if (!mPerCelDelays.empty()) {
        mPerCelDelays.resize(static_cast<size_t>(mCelCount), 0);
        mTotalTime = 0;
        for (int& delay : mPerCelDelays) {
            // Entries padded with 0, or given below 1, take the common frame delay.
            if (delay < 1) delay = mFrameDelay;
            mTotalTime += delay;
        }
    } else {
        mTotalTime = mCelCount * mFrameDelay;
    }
}

void ImageAnimInfo::SetCelDelay(int cel, int delay) {
    if (cel < 0) return;
    if (static_cast<size_t>(cel) >= mPerCelDelays.size()) mPerCelDelays.resize(static_cast<size_t>(cel) + 1, 0);
    mPerCelDelays[static_cast<size_t>(cel)] = delay;
}

int ImageAnimInfo::GetCelByDelays(int time) const {
    // With delays 100 and 50, time 120 leaves 20, then -30: cel 1.
    for (size_t i = 0; i < mPerCelDelays.size(); ++i) {
        time -= mPerCelDelays[i];
        if (time < 0) return static_cast<int>(i);
    }
    return mCelCount - 1;
}

int ImageAnimInfo::GetCelAtTime(int time) const {
    if (mKind == kNone) return 0;
    if (mKind == kOnce && time >= mTotalTime) return mFrameMap.empty() ? mCelCount - 1 : mFrameMap.back();
    if (mTotalTime <= 0) return 0;
    int t = time % mTotalTime;
    // The remainder of a negative time is negative in C++.
    if (t < 0) t += mTotalTime;
    const int cel = !mPerCelDelays.empty() ? GetCelByDelays(t) : (t / mFrameDelay) % mCelCount;
    if (mFrameMap.empty()) return cel;
    return mFrameMap[static_cast<size_t>(std::min(cel, static_cast<int>(mFrameMap.size()) - 1))];
}

}  // namespace Kelm
