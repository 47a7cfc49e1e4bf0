#pragma once
// Colour value passed with every drawing call. Channels are meant to hold 0..255
// but are stored unclamped; the renderer receives them packed as 0xAARRGGBB.
#include <cstdint>

namespace Kelm {

struct Color {
    int32_t mRed = 0;
    int32_t mGreen = 0;
    int32_t mBlue = 0;
    int32_t mAlpha = 255;

    Color() = default;
    explicit Color(uint32_t argb)
        : mRed(static_cast<int32_t>((argb >> 16) & 0xFF)),
          mGreen(static_cast<int32_t>((argb >> 8) & 0xFF)),
          mBlue(static_cast<int32_t>(argb & 0xFF)),
          mAlpha(static_cast<int32_t>(argb >> 24)) {}
    Color(int32_t r, int32_t g, int32_t b) : mRed(r), mGreen(g), mBlue(b), mAlpha(255) {}
    Color(int32_t r, int32_t g, int32_t b, int32_t a) : mRed(r), mGreen(g), mBlue(b), mAlpha(a) {}

    uint32_t ToInt() const {
        return (static_cast<uint32_t>(mAlpha) << 24) | ((static_cast<uint32_t>(mRed) & 0xFF) << 16) |
               ((static_cast<uint32_t>(mGreen) & 0xFF) << 8) | (static_cast<uint32_t>(mBlue) & 0xFF);
    }

    bool operator==(const Color& o) const {
        return mRed == o.mRed && mGreen == o.mGreen && mBlue == o.mBlue && mAlpha == o.mAlpha;
    }
    bool operator!=(const Color& o) const { return !(*this == o); }
};

// Channel-wise product. The factor is 1/255 rounded to single precision, slightly
// above 1/255, so multiplying by 255 gives a channel back unchanged.
inline Color MultiplyColors(const Color& a, const Color& b) {
    constexpr double k = 0.003921568859368563;
    auto mul = [](int32_t x, int32_t y) {
        return static_cast<int32_t>(((x * k) * (y * k)) * 255.0);
    };
    return Color(mul(a.mRed, b.mRed), mul(a.mGreen, b.mGreen), mul(a.mBlue, b.mBlue),
                 mul(a.mAlpha, b.mAlpha));
}

// Opaque white, made before the program's entry function runs.
extern const Color kWhiteColor;

}  // namespace Kelm
