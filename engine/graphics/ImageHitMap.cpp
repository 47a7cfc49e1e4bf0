/*
 * Build copies one byte per mask pixel out of a strided source into a tightly packed array, and
 * HitTest scales a picture point to that array and compares the byte found there with the
 * threshold.
 */
#include "engine/graphics/ImageHitMap.h"

#include <cstddef>

namespace Kelm {

void cImageHitMap::Build(const uint8_t* source, float imageWidth, float imageHeight, int maskWidth, int maskHeight,
                         int byteStep, int rowStep) {
    mImageWidth = imageWidth;
    mImageHeight = imageHeight;
    mMaskWidth = maskWidth > 0 ? maskWidth : 0;
    mMaskHeight = maskHeight > 0 ? maskHeight : 0;
    mMask.assign(static_cast<size_t>(mMaskWidth) * static_cast<size_t>(mMaskHeight), 0);
    // The mask is already zeroed here, so without a source no point hits while the alpha test is
    // on, whatever the threshold.
    if (source == nullptr) return;
    for (int y = 0; y < mMaskHeight; ++y) {
        const uint8_t* row = source + static_cast<ptrdiff_t>(y) * rowStep;
        for (int x = 0; x < mMaskWidth; ++x)
            mMask[static_cast<size_t>(y) * static_cast<size_t>(mMaskWidth) + static_cast<size_t>(x)] =
                row[static_cast<ptrdiff_t>(x) * byteStep];
    }
}

uint8_t cImageHitMap::GetMaskByte(int x, int y) const {
    if (x < 0 || y < 0 || x >= mMaskWidth || y >= mMaskHeight) return 0;
    return mMask[static_cast<size_t>(y) * static_cast<size_t>(mMaskWidth) + static_cast<size_t>(x)];
}

bool cImageHitMap::HitTest(float x, float y) const {
    if (mImageWidth <= 0.0f || mImageHeight <= 0.0f || x < 0.0f || y < 0.0f || x >= mImageWidth ||
        y >= mImageHeight)
        return false;
    if (!mEnabled) return true;
    // With a picture 100 wide and a mask 50 wide, x = 99 gives 49.5, cut to column 49.
    const int mx = static_cast<int>(x * static_cast<float>(mMaskWidth) / mImageWidth);
    const int my = static_cast<int>(y * static_cast<float>(mMaskHeight) / mImageHeight);
    return GetMaskByte(mx, my) > mThreshold;
}

}  // namespace Kelm
