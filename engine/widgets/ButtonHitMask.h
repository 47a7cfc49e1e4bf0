#pragma once
// AlphaHitMask: a per-pixel hit test from an image's alpha, one byte per mask
// cell. Buttons use it for their shapes, the game for characters and items.
// Points are given in the image's own size and scaled onto the mask.
#include <cstdint>
#include <vector>

namespace Kelm {

class Image;

class AlphaHitMask {
public:
    enum { kDefaultThreshold = 48 };

    // Copies one byte per cell: within a row every step bytes, between rows every
    // row stride bytes (columns * step when the stride is negative).
    void Build(const uint8_t* bytes, float imageWidth, float imageHeight, int columns, int rows, int step,
               int rowStride);
    // The alpha of the image's loaded pixels, one cell per pixel; false, with an
    // empty mask, when the image has no pixels to read.
    bool BuildFromImage(Image* image);
    // The same from a region of them (a cel of a sheet), read straight into the
    // mask; the points tested are given in imageWidth x imageHeight.
    bool BuildFromRegion(Image* image, int x, int y, int columns, int rows, float imageWidth, float imageHeight);
    // A hit when the cell's byte is greater than the threshold. Outside the image
    // no hit; a disabled or empty mask is hit everywhere inside it.
    bool HitTestAt(float x, float y, uint8_t threshold) const;
    bool HitTest(float x, float y) const { return HitTestAt(x, y, mThreshold); }
    void Clear();

    bool IsEmpty() const { return mMask.empty(); }
    void SetThreshold(uint8_t threshold) { mThreshold = threshold; }
    uint8_t GetThreshold() const { return mThreshold; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    int GetColumns() const { return mColumns; }
    int GetRows() const { return mRows; }
    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }

private:
    std::vector<uint8_t> mMask;
    float mImageHeight = 0.0f;
    float mImageWidth = 0.0f;
    int mRows = 0;
    int mColumns = 0;
    uint8_t mThreshold = kDefaultThreshold;
    bool mEnabled = true;
};

// The game layer's name for it (hit maps of characters and items).
typedef AlphaHitMask cImageHitMap;

}  // namespace Kelm
