/*
 * Checks the DXT block helpers against pixel values worked out by hand. Small builders pack
 * endpoint colours, alphas and per-pixel codes into compressed blocks. The decoding tests feed
 * those blocks to DecodeDxtBlocks and compare the resulting 32-bit pixels, alpha in the top byte,
 * then red, green and blue. The rectangle test uses a full decode as its reference for the partial
 * reads of ReadDxtRect. No state passes between tests, since the one shared array is constant.
 */
#include "engine/graphics/DxtBlocks.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace Kelm {
namespace {

using Block = std::array<uint8_t, 16>;

// The colour part: two 5-6-5 colours and 16 two-bit indices (row by row, lowest
// bits leftmost).
void PutColorPart(uint8_t* p, uint16_t c0, uint16_t c1, const std::array<int, 16>& indices) {
    // Both colours are stored low byte first, whatever the byte order of the machine running the
    // test.
    p[0] = static_cast<uint8_t>(c0);
    p[1] = static_cast<uint8_t>(c0 >> 8);
    p[2] = static_cast<uint8_t>(c1);
    p[3] = static_cast<uint8_t>(c1 >> 8);
    for (int row = 0; row < 4; ++row) {
        uint8_t b = 0;
        // Indices 0, 1, 2, 3 in a row give 0 + 4 + 32 + 192 = 0xE4. An index above 3 would spill
        // into its neighbour's bits, as nothing masks it here.
        for (int col = 0; col < 4; ++col) b |= static_cast<uint8_t>(indices[row * 4 + col] << (2 * col));
        p[4 + row] = b;
    }
}

std::array<uint8_t, 8> Dxt1(uint16_t c0, uint16_t c1, const std::array<int, 16>& indices) {
    std::array<uint8_t, 8> b{};
    PutColorPart(b.data(), c0, c1, indices);
    return b;
}

// The order of a0 and a1 matters: a0 > a1 selects eight interpolated alphas, otherwise six plus
// fixed 0 and 255.
Block Dxt5(uint8_t a0, uint8_t a1, const std::array<int, 16>& alphaCodes, uint16_t c0, uint16_t c1,
           const std::array<int, 16>& indices) {
    Block b{};
    b[0] = a0;
    b[1] = a1;
    uint64_t bits = 0;
    // Sixteen 3-bit codes fill 48 bits, pixel 0 lowest. The cast comes before the shift because
    // pixel 15 is shifted by 45, too far for an int.
    for (int i = 0; i < 16; ++i) bits |= static_cast<uint64_t>(alphaCodes[i] & 7) << (3 * i);
    for (int i = 0; i < 6; ++i) b[2 + i] = static_cast<uint8_t>(bits >> (8 * i));
    PutColorPart(b.data() + 8, c0, c1, indices);
    return b;
}

const std::array<int, 16> kZeros{};

// Pixels not listed get 0. The list may hold at most 16 values, since the copy does not check the
// bound.
std::array<int, 16> FirstPixels(std::initializer_list<int> values) {
    std::array<int, 16> a{};
    int i = 0;
    for (int v : values) a[i++] = v;
    return a;
}

// The start rounds down and the end rounds up, each on its own axis. In the first case y runs from
// 6 to 9, which widens to 4 to 12, so a height of 3 becomes 8.
TEST(DxtBlocks, AlignWidensToWholeBlocks) {
    struct Case {
        TRect<int> in, out;
    } cases[] = {
        {{5, 6, 3, 3}, {4, 4, 4, 8}},
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},
        {{3, 3, 1, 1}, {0, 0, 4, 4}},
        {{4, 8, 4, 4}, {4, 8, 4, 4}},
        {{1, 0, 4, 1}, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y << "," << c.in.width << "," << c.in.height);
        EXPECT_EQ(AlignToBlocks(c.in), c.out);
    }
}

TEST(DxtBlocks, DataSizeCoversWholeBlocks) {
    EXPECT_EQ(DxtDataSize(kDxt5, 4, 4), 16u);
    // Five pixels need two blocks each way: 2 * 2 * 16 = 64 bytes.
    EXPECT_EQ(DxtDataSize(kDxt5, 5, 5), 64u);
    EXPECT_EQ(DxtDataSize(kDxt5, 1024, 768), 1024u * 768u);
    EXPECT_EQ(DxtDataSize(kDxt1, 8, 4), 16u);
    EXPECT_EQ(DxtDataSize(kDxt5, 0, 4), 0u);
}

TEST(DxtBlocks, Dxt1ThreeAndFourColourModes) {
    uint32_t out[16];
    // c0 <= c1: three colours, index 3 transparent black.
    auto three = Dxt1(0x0000, 0xFFFF, FirstPixels({0, 1, 2, 3}));
    // The pitch counts bytes per row of blocks: 8 for a single DXT1 block. The output array starts
    // uninitialised, so a failed decode must end the test before any pixel is read.
    ASSERT_TRUE(DecodeDxtBlocks(kDxt1, three.data(), 4, 4, 8, out));
    EXPECT_EQ(out[0], 0xFF000000u);
    EXPECT_EQ(out[1], 0xFFFFFFFFu);
    // The midpoint truncates: (0 + 255) / 2 = 127, or 0x7F.
    EXPECT_EQ(out[2], 0xFF7F7F7Fu);
    EXPECT_EQ(out[3], 0x00000000u);

    // c1 < c0: four colours, all opaque.
    auto four = Dxt1(0xFFFF, 0x0000, FirstPixels({0, 1, 2, 3}));
    ASSERT_TRUE(DecodeDxtBlocks(kDxt1, four.data(), 4, 4, 8, out));
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1], 0xFF000000u);
    EXPECT_EQ(out[2], 0xFFAAAAAAu);  // (2 * 255 + 0 + 1) / 3
    EXPECT_EQ(out[3], 0xFF555555u);  // (255 + 0 + 1) / 3
}

// The values tell rounded scaling from plain bit replication: 11 * 255 / 63 is 44.5 and rounds to
// 45, where replication would give 44. Likewise blue 3 gives 25 rather than 24.
TEST(DxtBlocks, ChannelExpansion) {
    uint32_t out[16];
    // Red 1 (5 bits) -> 8, green 11 (6 bits) -> 45.
    auto a = Dxt1((1 << 11) | (11 << 5), 0, kZeros);
    ASSERT_TRUE(DecodeDxtBlocks(kDxt1, a.data(), 4, 4, 8, out));
    EXPECT_EQ(out[15], 0xFF082D00u);
    // Blue 3 (5 bits) -> 25.
    auto b = Dxt1(3, 0, kZeros);
    ASSERT_TRUE(DecodeDxtBlocks(kDxt1, b.data(), 4, 4, 8, out));
    EXPECT_EQ(out[0], 0xFF000019u);
}

// With a0 = 255 the steps are sevenths: code 2 is (6 * 255 + 3) / 7 = 219. With a0 = 0 they are
// fifths: code 5 is 4 * 255 / 5 = 204, and codes 6 and 7 are the fixed 0 and 255.
TEST(DxtBlocks, Dxt5AlphaTable) {
    struct Case {
        uint8_t a0, a1;
        int code;
        uint32_t alpha;
    } cases[] = {
        {255, 0, 0, 255}, {255, 0, 1, 0},   {255, 0, 2, 219}, {255, 0, 7, 36},  // (1 * 255 + 6 * 0 + 3) / 7
        {0, 255, 2, 51},  {0, 255, 5, 204}, {0, 255, 6, 0},   {0, 255, 7, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.a0) << "/" << int(c.a1) << " code " << c.code);
        std::array<int, 16> codes{};
        codes[5] = c.code;  // bits 15 to 17: across two bytes
        Block block = Dxt5(c.a0, c.a1, codes, 0xF800, 0x0000, kZeros);
        uint32_t out[16];
        ASSERT_TRUE(DecodeDxtBlocks(kDxt5, block.data(), 4, 4, 16, out));
        EXPECT_EQ(out[5] >> 24, c.alpha);
        EXPECT_EQ(out[5] & 0xFFFFFF, 0xFF0000u);  // DXT5 is always in four-colour mode: index 0 is c0
    }
}

TEST(DxtBlocks, Dxt3FourBitAlpha) {
    Block block{};
    block[0] = 0x0F;  // pixel 0: 15, pixel 1: 0
    block[7] = 0x80;  // pixel 15: 8
    PutColorPart(block.data() + 8, 0xFFFF, 0, kZeros);
    uint32_t out[16];
    ASSERT_TRUE(DecodeDxtBlocks(kDxt3, block.data(), 4, 4, 16, out));
    EXPECT_EQ(out[0], 0xFFFFFFFFu);
    EXPECT_EQ(out[1] >> 24, 0u);
    // Multiplying by 17 spreads four bits over the full range: 15 becomes 255 and 8 becomes 136.
    EXPECT_EQ(out[15] >> 24, 8u * 17u);
}

TEST(DxtBlocks, RefusesOtherFormatsAndPartialBlocks) {
    std::vector<uint8_t> blocks(64, 0);
    std::vector<uint32_t> out(64);
    EXPECT_FALSE(DecodeDxtBlocks(kDxt5, blocks.data(), 6, 8, 32, out.data()));
    EXPECT_FALSE(DecodeDxtBlocks(kDxt2, blocks.data(), 4, 4, 16, out.data()));
    EXPECT_FALSE(DecodeDxtBlocks(kDxt4, blocks.data(), 4, 4, 16, out.data()));
    EXPECT_FALSE(ReadDxtRect(blocks.data(), kDxt2, 16, {0, 0, 4, 4}, {0, 0, 4, 4}, out.data()));
    EXPECT_FALSE(ReadDxtRect(blocks.data(), 1, 16, {0, 0, 4, 4}, {0, 0, 4, 4}, out.data()));
}

// An 8 x 8 DXT5 picture whose every pixel differs, read back in parts.
TEST(DxtBlocks, ReadRectCopiesTheRequestedPartOfTheRegion) {
    std::vector<uint8_t> picture;
    for (int block = 0; block < 4; ++block) {
        std::array<int, 16> indices{}, codes{};
        for (int i = 0; i < 16; ++i) {
            indices[i] = i % 4;
            codes[i] = i / 2;
        }
        // The first alpha is 0, 40, 80 or 120, below 250 each time, so all four blocks use the
        // six-step alpha table.
        Block b = Dxt5(static_cast<uint8_t>(40 * block), 250, codes, static_cast<uint16_t>(0x1111 * (block + 1)),
                       static_cast<uint16_t>(0x0842 * block), indices);
        picture.insert(picture.end(), b.begin(), b.end());
    }
    // Two blocks of 16 bytes make one row of blocks, which covers four pixel rows.
    const int pitch = 2 * 16;
    std::vector<uint32_t> whole(64);
    ASSERT_TRUE(DecodeDxtBlocks(kDxt5, picture.data(), 8, 8, pitch, whole.data()));

    const TRect<int> requests[] = {{5, 6, 3, 2}, {0, 0, 8, 8}, {1, 1, 2, 2}, {4, 0, 4, 4}, {3, 3, 2, 2}};
    for (const TRect<int>& r : requests) {
        SCOPED_TRACE(::testing::Message() << r.x << "," << r.y << "," << r.width << "," << r.height);
        const TRect<int> region = AlignToBlocks(r);
        // ReadDxtRect takes the address of the region's first block, not the picture's. For {5, 6,
        // 3, 2} the region starts at (4, 4), so the offset is 32 + 16 = 48, the fourth block.
        const uint8_t* first = picture.data() + (region.y / 4) * pitch + (region.x / 4) * 16;
        // The filler makes a pixel that was never written show up as a mismatch.
        std::vector<uint32_t> out(static_cast<size_t>(r.width * r.height), 0xDEADBEEF);
        ASSERT_TRUE(ReadDxtRect(first, kDxt5, pitch, r, region, out.data()));
        for (int i = 0; i < r.height; ++i)
            for (int j = 0; j < r.width; ++j)
                EXPECT_EQ(out[i * r.width + j], whole[(r.y + i) * 8 + r.x + j]) << "row " << i << " column " << j;
    }
}

TEST(DxtBlocks, ReadRectOf32BitPixels) {
    uint32_t source[16];
    // The index sits in both the top and the bottom byte, so a copy that lost the alpha byte would
    // be noticed.
    for (int i = 0; i < 16; ++i) source[i] = 0x01000000u * i + i;
    uint32_t out[4];
    ASSERT_TRUE(ReadDxtRect(reinterpret_cast<const uint8_t*>(source), kDxtNone, 16, {1, 2, 2, 2}, {0, 0, 4, 4},
                            out));
    // Column 1 of row 2 is 2 * 4 + 1 = 9; the next row starts four pixels later, at 13.
    EXPECT_EQ(out[0], source[9]);
    EXPECT_EQ(out[1], source[10]);
    EXPECT_EQ(out[2], source[13]);
    EXPECT_EQ(out[3], source[14]);
    // A request outside the region is refused rather than read past it.
    EXPECT_FALSE(ReadDxtRect(reinterpret_cast<const uint8_t*>(source), kDxtNone, 16, {3, 3, 2, 2}, {0, 0, 4, 4},
                             out));
}

}  // namespace
}  // namespace Kelm
