#pragma once
// Writers for the image formats the engine reads, used by the demo-image
// generator and by the decoder tests. Input pixels are 0xAARRGGBB words, rows from
// the top. Each writer returns the file's bytes; WriteFileBytes stores them.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace KelmTools {

using Bytes = std::vector<uint8_t>;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAARRGGBB

    Picture() = default;
    Picture(int w, int h, uint32_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// 0xAARRGGBB from components clamped to 0..255.
inline uint32_t Argb(int a, int r, int g, int b) {
    auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

// The colour with red, green and blue scaled by factor (truncated), alpha kept.
inline uint32_t Shade(uint32_t argb, float factor) {
    return Argb(static_cast<int>(argb >> 24), static_cast<int>((argb >> 16 & 255) * factor),
                static_cast<int>((argb >> 8 & 255) * factor), static_cast<int>((argb & 255) * factor));
}

// Shapes the art tools draw with, clipped to the picture: a filled w x h
// rectangle at (x0, y0), a disc of radius r round (cx, cy), and a w x h box
// with corners rounded to radius and a darker two-pixel rim (transparent corners).
inline void PaintRect(Picture& p, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) p.At(x, y) = colour;
}
inline void PaintDisc(Picture& p, float cx, float cy, float r, uint32_t colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.At(x, y) = colour;
}
Picture RoundPanel(int w, int h, int radius, uint32_t fill);

// PNG sample layouts.
enum class PngKind {
    kRgba8,
    kRgb8,
    kGray8,       // the green channel
    kGrayAlpha8,  // green and alpha
    kPalette8,    // every distinct colour (at most 256) with its alpha in a tRNS chunk
    kRgba16,      // each 8-bit value v stored as v * 257
    kGray16,
};
// libpng writes it; interlaced uses Adam7. Empty on failure.
Bytes EncodePng(const Picture& picture, PngKind kind, bool interlaced);

// libjpeg at the given quality with 1 (the green channel as grey), 3 (RGB) or 4
// (CMYK, the inverted red, green and blue with K = 0) components.
Bytes EncodeJpeg(const Picture& picture, int components, int quality);

// An uncompressed true-colour TGA with the given header fields; 32-bit pixels
// stored blue, green, red, alpha (24-bit: without alpha), rows from the top when
// the descriptor's bit 5 is set, else from the bottom.
struct TgaOptions {
    std::string imageId;  // the image-ID field
    uint8_t depth = 32;
    uint8_t descriptor = 0x28;
    uint8_t imageType = 2;
};
Bytes EncodeTga(const Picture& picture, const TgaOptions& options);

// A GIF89a of one image with a global colour table of the given colours
// (0x00RRGGBB, padded to a power of two), real LZW compression and, when
// transparentIndex >= 0, a graphic control extension naming it.
struct GifOptions {
    std::vector<uint32_t> palette;
    int transparentIndex = -1;
    bool interlaced = false;
};
Bytes EncodeGif(int width, int height, const std::vector<uint8_t>& indices, const GifOptions& options);

// A ".dds" file: the signature, a 124-byte header naming DXT5 and the size, then
// the block data as given.
Bytes EncodeDds(int width, int height, const Bytes& blockData);

// Writes the bytes to the path (creating nothing else); false on failure.
bool WriteFileBytes(const std::string& path, const Bytes& bytes);
// The picture as an 8-bit RGBA PNG at folder/name.png; a failure says so on
// stderr, prefixed with the tool's name.
bool SavePicturePng(const std::string& folder, const std::string& name, const Picture& picture, const char* tool);

}  // namespace KelmTools
