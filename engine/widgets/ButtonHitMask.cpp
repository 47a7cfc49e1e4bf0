/*
 * Keeps one alpha byte per cell and answers whether a point lies on a solid part of an image. The
 * mask is filled from raw bytes or from an image's pixels, and each fill replaces the last. The
 * tests scale a point from the image's size to the cells before looking up the byte.
 */
#include "engine/widgets/ButtonHitMask.h"

#include "engine/graphics/Image.h"

namespace Kelm {

void AlphaHitMask::Build(const uint8_t* bytes, float imageWidth, float imageHeight, int columns, int rows, int step,
                         int rowStride) {
    Clear();
    mImageWidth = imageWidth;
    mImageHeight = imageHeight;
    if (bytes == nullptr || columns <= 0 || rows <= 0) return;
    mColumns = columns;
    mRows = rows;
    // Tightly packed rows: 32 columns at a step of 4 give 128 bytes.
    const long stride = rowStride < 0 ? static_cast<long>(columns) * step : rowStride;
    mMask.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = bytes + static_cast<long>(r) * stride;
        for (int c = 0; c < columns; ++c)
            mMask[static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c)] =
                row[static_cast<long>(c) * step];
    }
}

bool AlphaHitMask::BuildFromImage(Image* image) {
    int w = 0, h = 0;
    if (image == nullptr || !image->GetLoadedSize(w, h) || w <= 0 || h <= 0) {
        Clear();
        return false;
    }
    // The cells follow the loaded pixels, while points are given in the image's reported size; the
    // two may differ.
    return BuildFromRegion(image, 0, 0, w, h, image->GetWidth(), image->GetHeight());
}

bool AlphaHitMask::BuildFromRegion(Image* image, int x, int y, int columns, int rows, float imageWidth,
                                   float imageHeight) {
    Clear();
    if (image == nullptr || columns <= 0 || rows <= 0) return false;
    // The alpha of the decoded picture kept in memory, never the device's.
    mMask.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows));
    if (!image->GetAlphaRegion(x, y, columns, rows, mMask.data())) {
        Clear();
        return false;
    }
    // Set only after a successful read, so a failure leaves no size behind without its cells.
    mImageWidth = imageWidth;
    mImageHeight = imageHeight;
    mColumns = columns;
    mRows = rows;
    return true;
}

bool AlphaHitMask::HitTestAt(float x, float y, uint8_t threshold) const {
    // Nothing to scale onto (no pixels were read): the whole rectangle counts.
    if (mMask.empty() || mImageWidth <= 0.0f || mImageHeight <= 0.0f) return true;
    // For an image 100 wide with 200 columns, x = 25 falls in column 50.
    const float cx = x / mImageWidth * static_cast<float>(mColumns);
    const float cy = y / mImageHeight * static_cast<float>(mRows);
    // Compared before truncating, so far-off points cannot overflow an int.
    if (!(cx > -1.0f && cx < static_cast<float>(mColumns) && cy > -1.0f && cy < static_cast<float>(mRows)))
        return false;
    const int column = static_cast<int>(cx);
    const int row = static_cast<int>(cy);
    if (column < 0 || column >= mColumns || row < 0 || row >= mRows) return false;
    // Tested after the range check, so a disabled mask still limits hits to the image's rectangle.
    if (!mEnabled) return true;
    return mMask[static_cast<size_t>(row) * static_cast<size_t>(mColumns) + static_cast<size_t>(column)] > threshold;
}

// The threshold and the enabled flag survive, so they hold for the next mask too.
void AlphaHitMask::Clear() {
    mMask.clear();
    mImageWidth = 0.0f;
    mImageHeight = 0.0f;
    mRows = 0;
    mColumns = 0;
}

}  // namespace Kelm
