#pragma once
// The records the drawing context hands to the renderer: draw parameters for one
// image and the two sprite-batch elements. Their layouts are shared by every back
// end, so each field is four bytes (the blending byte aside).
#include <cstdint>

#include "engine/core/Geometry.h"

namespace Kelm {

struct DrawParams {
    enum : uint32_t {
        kWidthGiven = 0x01,
        kHeightGiven = 0x02,
        kColorGiven = 0x04,
        kSourceInPixels = 0x08,
        kSourceInTexCoords = 0x10,
        kBlendingGiven = 0x20,
    };

    uint32_t mFlags = 0;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mColor = 0;  // packed 0xAARRGGBB
    float mSrcX = 0.0f;
    float mSrcY = 0.0f;
    float mSrcWidth = 0.0f;
    float mSrcHeight = 0.0f;
    bool mBlending = true;
};

// One sprite of a transformed batch: spans -width/2..width/2 and -height/2..height/2
// before the matrix places its centre. The texture rectangle is in texture units.
struct SpriteQuad {
    Matrix3x3 mMatrix;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    float mUWidth = 0.0f;
    float mVHeight = 0.0f;
    uint32_t mColor = 0;
};

// One sprite of an axis-aligned batch, in screen units.
struct SpriteRect {
    float mX = 0.0f;
    float mY = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    float mU = 0.0f;
    float mV = 0.0f;
    float mUWidth = 0.0f;
    float mVHeight = 0.0f;
    uint32_t mColor = 0;
};

static_assert(sizeof(SpriteQuad) == 16 * 4, "SpriteQuad is sixteen four-byte values");
static_assert(sizeof(SpriteRect) == 9 * 4, "SpriteRect is nine four-byte values");

}  // namespace Kelm
