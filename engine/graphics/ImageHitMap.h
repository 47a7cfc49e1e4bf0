#pragma once
// A per-pixel mask for exact hit tests on a picture: one byte per mask pixel
// (usually the picture's alpha), the picture's size and the mask's size. A
// point in picture coordinates is scaled to the mask and hits when its byte is
// above the threshold. With the alpha test switched off every point inside the
// picture hits.
#include <cstdint>
#include <vector>

namespace Kelm {

class cImageHitMap {
public:
    static const uint8_t kDefaultThreshold = 48;

    // Copies maskWidth x maskHeight bytes from `source`: `byteStep` bytes apart
    // within a row, `rowStep` bytes from one row's start to the next.
    void Build(const uint8_t* source, float imageWidth, float imageHeight, int maskWidth, int maskHeight,
               int byteStep, int rowStep);
    void SetThreshold(uint8_t threshold) { mThreshold = threshold; }
    uint8_t GetThreshold() const { return mThreshold; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }

    bool HitTest(float x, float y) const;

    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }
    int GetMaskWidth() const { return mMaskWidth; }
    int GetMaskHeight() const { return mMaskHeight; }
    // The mask byte at a mask position; 0 outside.
    uint8_t GetMaskByte(int x, int y) const;

private:
    std::vector<uint8_t> mMask;
    float mImageWidth = 0.0f;
    float mImageHeight = 0.0f;
    int mMaskWidth = 0;
    int mMaskHeight = 0;
    uint8_t mThreshold = kDefaultThreshold;
    bool mEnabled = true;
};

}  // namespace Kelm
