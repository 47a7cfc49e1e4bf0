/*
 * Unpacks DXT1, DXT3 and DXT5 pictures into 32-bit pixels with alpha in the top byte, and works
 * out the sizes and rectangles that whole blocks need. ReadDxtRect cuts a rectangle out of a
 * larger region, and for compressed data goes through DecodeDxtBlocks, which hands each 4 x 4
 * block to DecodeBlock. The buffers' lengths are not checked, so a caller must supply enough
 * source data and room for every pixel written.
 */
#include "engine/graphics/DxtBlocks.h"

#include <cstring>
#include <vector>

namespace Kelm {

namespace {

// Rounds to the nearest value, so 0 stays 0, 31 becomes 255 and 16 becomes 132.
uint32_t Expand5(uint32_t v) { return (v * 255 + 15) / 31; }
uint32_t Expand6(uint32_t v) { return (v * 255 + 31) / 63; }

struct Rgb {
    uint32_t r, g, b;
    uint32_t Packed() const { return (r << 16) | (g << 8) | b; }
};

Rgb Expand565(uint16_t c) { return Rgb{Expand5(c >> 11), Expand6((c >> 5) & 0x3F), Expand5(c & 0x1F)}; }

// Put together byte by byte, so neither the alignment of the data nor the machine's byte order
// matters.
uint16_t ReadLE16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

uint64_t ReadLE64(const uint8_t* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// One block into 4 x 4 pixels at dest, rows destStride pixels apart.
void DecodeBlock(int format, const uint8_t* block, uint32_t* dest, int destStride) {
    // A DXT1 block is 8 bytes of colour; the other two formats put 8 bytes of alpha before them.
    const uint8_t* colorPart = format == kDxt1 ? block : block + 8;
    const uint64_t alphaBits = format == kDxt1 ? 0 : ReadLE64(block);

    const Rgb c0 = Expand565(ReadLE16(colorPart));
    const Rgb c1 = Expand565(ReadLE16(colorPart + 2));
    Rgb colors[4] = {c0, c1, {0, 0, 0}, {0, 0, 0}};
    const bool fourColors = format == kDxt5 || c1.Packed() < c0.Packed();
    if (fourColors) {
        // The two colours at one and two thirds between the ends, rounded: 255 and 0 give 170 and
        // 85.
        colors[2] = Rgb{(2 * c0.r + c1.r + 1) / 3, (2 * c0.g + c1.g + 1) / 3, (2 * c0.b + c1.b + 1) / 3};
        colors[3] = Rgb{(c0.r + 2 * c1.r + 1) / 3, (c0.g + 2 * c1.g + 1) / 3, (c0.b + 2 * c1.b + 1) / 3};
    } else {
        colors[2] = Rgb{(c0.r + c1.r) / 2, (c0.g + c1.g) / 2, (c0.b + c1.b) / 2};
    }

    uint32_t alphas[8] = {0};
    if (format == kDxt5) {
        const uint32_t a0 = block[0], a1 = block[1];
        alphas[0] = a0;
        alphas[1] = a1;
        for (uint32_t k = 2; k < 8; ++k) {
            // Ends of 200 and 60 give six steps between them, from 180 down to 80. Ends of 50 and
            // 150, or equal ends, give only four (70 to 130 here), and the last two entries are
            // fixed at 0 and 255.
            if (a1 < a0)
                alphas[k] = ((8 - k) * a0 + (k - 1) * a1 + 3) / 7;
            else if (k <= 5)
                alphas[k] = ((6 - k) * a0 + (k - 1) * a1 + 2) / 5;
            else
                alphas[k] = k == 6 ? 0 : 255;
        }
    }

    for (int row = 0; row < 4; ++row) {
        const uint8_t indices = colorPart[4 + row];
        for (int col = 0; col < 4; ++col) {
            const int pixel = row * 4 + col;
            // Two bits per pixel, the leftmost lowest: a byte of 0xE4 gives 0, 1, 2, 3 from left
            // to right.
            const int index = (indices >> (2 * col)) & 3;
            uint32_t alpha = 255;
            if (format == kDxt1) {
                // The colour of this entry is black, so the whole pixel comes out as 0.
                if (!fourColors && index == 3) alpha = 0;
            } else if (format == kDxt3) {
                // Times 17 spreads 0 to 15 evenly over 0 to 255.
                alpha = static_cast<uint32_t>((alphaBits >> (4 * pixel)) & 0xF) * 17;
            } else {
                // The first 16 bits hold the two end alphas; pixel 15 starts at bit 61 and takes
                // the last three.
                alpha = alphas[(alphaBits >> (16 + 3 * pixel)) & 7];
            }
            dest[row * destStride + col] = (alpha << 24) | colors[index].Packed();
        }
    }
}

}  // namespace

size_t DxtDataSize(int format, int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    // Partly covered blocks count whole: 5 x 4 pixels take two blocks.
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) *
           static_cast<size_t>(DxtBlockBytes(format));
}

// Grows the rectangle outwards to block edges: x 5 and width 6 become x 4 and width 8. Expects x
// and y of zero or more.
TRect<int> AlignToBlocks(const TRect<int>& rect) {
    const int dx = rect.x % 4, dy = rect.y % 4;
    return TRect<int>(rect.x - dx, rect.y - dy, (rect.width + dx + 3) / 4 * 4, (rect.height + dy + 3) / 4 * 4);
}

bool DecodeDxtBlocks(int format, const uint8_t* src, int width, int height, int srcPitch, uint32_t* dest) {
    if (format != kDxt1 && format != kDxt3 && format != kDxt5) return false;
    if (src == nullptr || dest == nullptr || width < 0 || height < 0 || width % 4 != 0 || height % 4 != 0)
        return false;
    const int blockBytes = DxtBlockBytes(format);
    for (int by = 0; by < height / 4; ++by) {
        // For compressed data srcPitch is the bytes of one row of blocks, which is four rows of
        // pixels.
        const uint8_t* block = src + static_cast<size_t>(by) * static_cast<size_t>(srcPitch);
        for (int bx = 0; bx < width / 4; ++bx, block += blockBytes)
            DecodeBlock(format, block, dest + static_cast<size_t>(by) * 4 * width + bx * 4, width);
    }
    return true;
}

bool ReadDxtRect(const uint8_t* src, int format, int srcPitch, const TRect<int>& requested,
                 const TRect<int>& region, uint32_t* out) {
    if (src == nullptr || out == nullptr) return false;
    // The source starts at the region's corner, so the requested corner is counted from there; a
    // request reaching outside the region is refused.
    const int offsetX = requested.x - region.x, offsetY = requested.y - region.y;
    if (offsetX < 0 || offsetY < 0 || offsetX + requested.width > region.width ||
        offsetY + requested.height > region.height)
        return false;
    // Here srcPitch is the bytes of one pixel row, at four bytes a pixel. The output rows are
    // packed without gaps.
    if (format == kDxtNone) {
        for (int i = 0; i < requested.height; ++i)
            std::memcpy(out + static_cast<size_t>(i) * requested.width,
                        src + static_cast<size_t>(offsetY + i) * srcPitch + static_cast<size_t>(offsetX) * 4,
                        static_cast<size_t>(requested.width) * 4);
        return true;
    }
    if (!IsDxtFormat(format)) return false;
    if (requested == region) return DecodeDxtBlocks(format, src, region.width, region.height, srcPitch, out);
    // Blocks decode only whole, so the full region goes to a buffer first and the wanted rows are
    // copied out. The region's sides must be multiples of 4, or the decoding fails.
    std::vector<uint32_t> decoded(static_cast<size_t>(region.width) * static_cast<size_t>(region.height));
    if (!DecodeDxtBlocks(format, src, region.width, region.height, srcPitch, decoded.data())) return false;
    for (int i = 0; i < requested.height; ++i)
        std::memcpy(out + static_cast<size_t>(i) * requested.width,
                    decoded.data() + static_cast<size_t>(offsetY + i) * region.width + offsetX,
                    static_cast<size_t>(requested.width) * 4);
    return true;
}

}  // namespace Kelm
