/*
 * Checks image geometry, atlas placement, pixel read-back, material matching, texture loading,
 * block copies and BMP output against values worked out by hand, without a graphics device. Two
 * test doubles carry the image cases: an in-memory texture holds the pixels, and an image on top
 * of it serves pixel reads from that memory and logs the rectangle asked for. A test sets a size
 * or an atlas place first, then calls the library method, and compares the result or the logged
 * rectangle. Several images may share one texture, so pixels put on it through one path are
 * visible to them all.
 */
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "engine/graphics/ImageTexture.h"
#include "engine/graphics/PixelTools.h"
#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {
namespace {

// A texture whose pixels live in memory; the loads answer as told.
class MemoryTexture : public ImageTexture {
public:
    // The size goes into the base class fields, so GetWidth gives the row stride for indexing the
    // pixels. Pixels start at zero, one 32-bit value each, with rows packed without padding.
    MemoryTexture(int w, int h) {
        mWidth = w;
        mHeight = h;
        pixels.assign(static_cast<size_t>(w * h), 0);
    }
    bool HasDeviceTexture() override { return false; }
    bool Upload() override { return false; }
    bool CreateBlank(int w, int h) override {
        // Packs both sides into one number so that a single comparison checks them: 32 by 16 is
        // logged as 32016. Heights must stay below 1000 to keep the two apart.
        blanks.push_back(w * 1000 + h);
        return true;
    }
    bool LoadDds(const std::string&, int, int) override { return ddsLoads; }
    bool LoadFromFile(const std::string&, int, int) override { return fileLoads; }

    std::vector<uint32_t> pixels;
    std::vector<int> blanks;
    bool ddsLoads = false;
    bool fileLoads = false;
};

// An image over a memory texture, reading its pixels back from it.
class TexturedImage : public NullImage {
public:
    // Without an argument the image has a null texture, which is how the tests build the
    // textureless case.
    explicit TexturedImage(boost::shared_ptr<MemoryTexture> texture = boost::shared_ptr<MemoryTexture>())
        : texture(texture) {}
    void SetSize(int w, int h) {
        mWidth = w;
        mHeight = h;
    }
    boost::shared_ptr<ImageTexture> GetLoadedTexture() override { return texture; }
    // Copies from the shared page, whose rows are the texture's width apart, into an output whose
    // rows are w apart. There is no bounds check here, so the rectangle must already lie inside
    // the texture.
    bool ReadPixels(int x, int y, int w, int h, uint32_t* out) override {
        // Logged before the texture check, so an empty log means that the read was not even
        // attempted, while a failed read still leaves an entry.
        reads.push_back({x, y, w, h});
        if (!texture) return false;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) out[r * w + c] = texture->pixels[(y + r) * texture->GetWidth() + x + c];
        return true;
    }

    // Held as the concrete type because ReadPixels needs the pixel vector, which the ImageTexture
    // base does not offer here.
    boost::shared_ptr<MemoryTexture> texture;
    std::vector<std::vector<int>> reads;
};

TEST(Image, ReportedSizeFollowsTheResourceRecord) {
    // With no record attached, width and cel width are both the pixel width, the hot spot is 0 and
    // every time maps to cel 0.
    TexturedImage image;
    image.SetSize(100, 40);
    EXPECT_EQ(image.GetWidth(), 100);
    EXPECT_EQ(image.GetCelWidth(), 100);
    EXPECT_EQ(image.GetHotSpotX(), 0);
    EXPECT_EQ(image.GetAnimInfo(), nullptr);
    EXPECT_EQ(image.GetCelAtTime(250), 0);

    ImageRecord record;
    record.mIPhoneSpecific = true;
    record.mIPhoneScale = 2.0f;
    record.mCelHeight = 20.0f;
    record.mHotSpotY = 7;
    image.SetResourceRecord(&record);
    // The first query divides the pixel width by the record's scale, 100 / 2 = 50, and stores the
    // result in the record.
    EXPECT_EQ(image.GetWidth(), 50);
    EXPECT_EQ(record.mWidth, 50);  // kept in the record
    record.mIPhoneScale = 4.0f;
    EXPECT_EQ(image.GetWidth(), 50);  // the second query answers from the record
    // Height had not been asked for yet, so it is worked out now with the changed scale: 40 / 4 =
    // 10. A recomputed width would have been 25, which is how the stored value shows.
    EXPECT_EQ(image.GetHeight(), 10);
    // The cel height comes from the record as given; the scale does not divide it.
    EXPECT_EQ(image.GetCelHeight(), 20);
    EXPECT_EQ(image.GetHotSpotY(), 7);
    // The record's timing, in milliseconds: a loop of 3 cels of 100 ms.
    record.mAnim.mKind = ImageAnimInfo::kLoop;
    record.mAnim.mFrameDelay = 100;
    record.mAnim.Compute(3, 0, 0, 0);
    EXPECT_EQ(image.GetAnimInfo(), &record.mAnim);
    // Time 250 falls in the third 100 ms step, cel 2. One loop lasts 300 ms, so 310 wraps to 10
    // and lands in cel 0 again.
    EXPECT_EQ(image.GetCelAtTime(250), 2);
    EXPECT_EQ(image.GetCelAtTime(310), 0);

    // A size given by the record wins; pixel sizes round to nearest.
    ImageRecord sized;
    sized.mWidth = 33.6f;
    image.SetResourceRecord(&sized);
    EXPECT_EQ(image.GetPixelWidth(), 34);
    EXPECT_EQ(image.GetHeight(), 40);  // no divisor: the pixel size
}

TEST(Image, TextureCoordinatesOfAtlasCells) {
    struct Case {
        bool atlas, rotated;
        int x, y, w, h;
        KelmVector2 corners[4];  // top-left, top-right, bottom-right, bottom-left, in 64ths
    } cases[] = {
        {false, false, 0, 0, 32, 16, {{0, 0}, {32, 0}, {32, 16}, {0, 16}}},
        {true, false, 4, 8, 10, 20, {{4, 8}, {14, 8}, {14, 28}, {4, 28}}},
        // Stored turned: 20 texels across, 10 down; the picture's top-left samples
        // the cell's top-right.
        {true, true, 4, 8, 10, 20, {{24, 8}, {24, 18}, {4, 18}, {4, 8}}},
    };
    // Corners are listed in 64ths because the texture is 64 by 64. For the turned cell at (4, 8),
    // the 10 by 20 picture covers x from 4 to 24 and y from 8 to 18, so its top-left corner is
    // expected at 24/64, 8/64.
    for (const Case& c : cases) {
        TexturedImage image(boost::shared_ptr<MemoryTexture>(new MemoryTexture(64, 64)));
        image.SetSize(c.w, c.h);
        // The cell's size is passed upright, as the picture is seen, even when it is stored
        // turned.
        if (c.atlas) image.SetAtlasPlace(c.x, c.y, c.rotated, c.w, c.h);
        image.UpdateTexCoords();
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(image.GetTexCoords().GetCorner(i).x, c.corners[i].x / 64.0f) << i;
            EXPECT_FLOAT_EQ(image.GetTexCoords().GetCorner(i).y, c.corners[i].y / 64.0f) << i;
        }
    }
    // Without a texture the coordinates are in texels.
    TexturedImage bare;
    bare.SetSize(3, 5);
    bare.UpdateTexCoords();
    EXPECT_EQ(bare.GetTexCoords().GetCorner(2), KelmVector2(3, 5));
}

TEST(Image, FinishLoadMarksPowerOfTwoOnlyForOwnTextures) {
    // Both sides must be powers of two: 30 fails the second row, while 1 by 1 passes. The last row
    // has suitable sides but is an atlas cell, and repeating it would run into its neighbours.
    struct Case {
        int w, h;
        bool atlas, powerOfTwo;
    } cases[] = {{64, 32, false, true}, {64, 30, false, false}, {1, 1, false, true}, {64, 64, true, false}};
    for (const Case& c : cases) {
        TexturedImage image(boost::shared_ptr<MemoryTexture>(new MemoryTexture(c.w, c.h)));
        image.SetSize(c.w, c.h);
        if (c.atlas) image.SetAtlasPlace(0, 0, false, c.w, c.h);
        image.FinishLoad("a.png", "a_.png");
        EXPECT_EQ(image.IsPowerOfTwo(), c.powerOfTwo) << c.w << "x" << c.h;
        // Only a texture of its own with power-of-two sides can repeat.
        EXPECT_EQ(image.IsTileable(), c.powerOfTwo) << c.w << "x" << c.h;
        EXPECT_TRUE(image.IsReady());
        EXPECT_EQ(image.GetColorFileName(), "a.png");
        EXPECT_EQ(image.GetAlphaFileName(), "a_.png");
    }
    TexturedImage bare;
    bare.SetSize(64, 64);
    bare.FinishLoad("", "");
    EXPECT_FALSE(bare.IsTileable()) << "no texture to repeat";
}

TEST(Image, PixelsOfARotatedCellComeBackUpright) {
    boost::shared_ptr<MemoryTexture> page(new MemoryTexture(8, 8));
    const uint32_t source[6] = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    // Places the 3 by 2 picture turned at (1, 2), where it fills 2 columns and 3 rows: 4 1, then 5
    // 2, then 6 3. The pitch is in bytes, hence 8 * 4.
    ASSERT_TRUE(BlitPixels(page->pixels.data(), 8, 8, 8 * 4, source, 3, 2, 1, 2, true));
    TexturedImage cell(page);
    cell.SetAtlasPlace(1, 2, true, 3, 2);
    uint32_t out[6] = {};
    // The size argument counts bytes. Six pixels need 24, so 23 is refused before any read is
    // made.
    EXPECT_FALSE(cell.GetPixels(out, sizeof out - 1));  // too small: nothing read
    EXPECT_TRUE(cell.reads.empty());
    ASSERT_TRUE(cell.GetPixels(out, sizeof out));
    EXPECT_EQ(std::vector<uint32_t>(out, out + 6), std::vector<uint32_t>(source, source + 6));
    EXPECT_EQ(cell.reads.back(), (std::vector<int>{1, 2, 2, 3}));  // read turned: 2 across, 3 down

    // Parts of it, as a hit mask reads one cel of a sheet.
    const struct {
        int x, y, w, h;
        std::vector<uint32_t> pixels;
    } regions[] = {{1, 0, 2, 2, {2, 3, 5, 6}}, {0, 1, 3, 1, {4, 5, 6}}, {2, 0, 1, 2, {3, 6}}};
    // Regions are given in upright picture coordinates although the page holds the cell turned.
    // The first one, 2 by 2 from column 1, takes 2 3 from the top row and 5 6 from the bottom row.
    for (const auto& r : regions) {
        std::vector<uint32_t> part(r.pixels.size());
        ASSERT_TRUE(cell.GetPixelRegion(r.x, r.y, r.w, r.h, part.data()));
        EXPECT_EQ(part, r.pixels) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    // Column 2 plus a width of 2 gives 4, past the picture's 3 columns, and the request is refused
    // rather than clipped.
    EXPECT_FALSE(cell.GetPixelRegion(2, 0, 2, 1, out));  // reaches past the picture

    // A plain image reads below its vertical offset.
    TexturedImage plain(page);
    plain.SetSize(2, 1);
    plain.SetVerticalOffset(3);
    uint32_t two[2];
    ASSERT_TRUE(plain.GetPixels(two, sizeof two));
    EXPECT_EQ(plain.reads.back(), (std::vector<int>{0, 3, 2, 1}));
    int w = -1, h = -1;
    EXPECT_TRUE(plain.GetLoadedSize(w, h));
    // The loaded size is the image's own 2, not the 8 of the page it sits on. On failure the
    // outputs are overwritten too: w drops from 2 to 0.
    EXPECT_EQ(w, 2);
    TexturedImage textureless;
    EXPECT_FALSE(textureless.GetLoadedSize(w, h));
    EXPECT_EQ(w, 0);
    EXPECT_FALSE(textureless.GetPixels(two, sizeof two));  // the read fails
}

TEST(Image, ResetAndBaseAnswers) {
    // Overrides just these four calls, so the answers checked below, such as the refused
    // SetTexture and the format of 0, come from Image itself.
    struct PlainImage : Image {
        bool Apply(int) override { return true; }
        bool LoadFiles(const std::string&, const std::string&) override { return true; }
        bool CreateRenderTarget(int, int, int) override { return true; }
        bool SetPixels(int, int, const uint32_t*) override { return true; }
    } image;
    ImageRecord record;
    image.SetResourceRecord(&record);
    image.SetAtlasPlace(2, 2, false, 8, 8);
    image.FinishLoad("c", "a");
    image.SetVerticalOffset(4);
    EXPECT_FALSE(image.SetTexture(boost::shared_ptr<ImageTexture>(new MemoryTexture(1, 1))));
    EXPECT_EQ(image.GetTextureFormat(), 0);
    EXPECT_FALSE(image.HasFailed());
    // Reset undoes the record, offset, names and ready state set above, and the pixel width comes
    // back as 1 rather than 0.
    image.Reset();
    EXPECT_EQ(image.GetResourceRecord(), nullptr);
    EXPECT_EQ(image.GetVerticalOffset(), 0);
    EXPECT_EQ(image.GetPixelWidth(), 1);
    EXPECT_FALSE(image.IsReady());
    EXPECT_TRUE(image.GetColorFileName().empty());
}

TEST(Material, CombinersMatchTheirMaterials) {
    NullImage a, b, c;
    NullCombiner inner, outer;
    inner.SetMaterials(&a, &b);
    // The second slot stays empty, so the lookup for b has to go through the inner combiner while
    // coping with a null material.
    outer.SetMaterials(&inner, nullptr);
    EXPECT_TRUE(inner.IsSameMaterial(&a));
    EXPECT_TRUE(inner.IsSameMaterial(&inner));
    EXPECT_FALSE(inner.IsSameMaterial(&c));
    EXPECT_FALSE(inner.IsSameMaterial(nullptr));
    EXPECT_TRUE(outer.IsSameMaterial(&b));  // through the nested combiner
    EXPECT_TRUE(a.IsSameMaterial(&a));
    EXPECT_FALSE(a.IsSameMaterial(&b));
}

TEST(ImageTexture, LoadCountsEveryCellOnlyOnSuccess) {
    struct Case {
        bool dds, file, ok;
        int written;
    } cases[] = {{true, false, true, 4}, {false, true, true, 4}, {false, false, false, 0}};
    for (const Case& c : cases) {
        MemoryTexture t(1, 1);
        // Success from either loader raises the written count to this expected number in one step,
        // from 0 to 4; when both loaders fail it stays at 0.
        t.SetExpectedCells(4);
        t.ddsLoads = c.dds;
        t.fileLoads = c.file;
        EXPECT_EQ(t.Load("atlas.png", 0, 0), c.ok);
        EXPECT_EQ(t.GetWrittenCells(), c.written);
    }
    MemoryTexture t(1, 1);
    EXPECT_EQ(t.AddWrittenCell(), 1);
    EXPECT_EQ(t.AddWrittenCell(), 2);
    t.Resize(32, 16);
    // Resize reaches CreateBlank exactly once with the new sides, 32 * 1000 + 16.
    EXPECT_EQ(t.blanks, std::vector<int>{32016});
    EXPECT_FALSE(t.SaveAsBitmap("x.bmp"));
}

TEST(BlitPixels, CopiesOnlyBlocksThatFit) {
    const uint32_t block[6] = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
    struct Case {
        int x, y;
        bool rotated, fits;
    } cases[] = {
        {62, 0, false, false},  // 62 + 3 > 64
        {62, 0, true, true},    // turned it is 2 wide: 62 + 2 = 64
        {61, 62, false, true},  // exactly into the corner
        {61, 63, false, false},
        {0, 63, true, false},  // turned it is 3 high
        {-1, 0, false, false},
        {0, -1, true, false},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> page(64 * 64, 0);
        EXPECT_EQ(BlitPixels(page.data(), 64, 64, 64 * 4, block, 3, 2, c.x, c.y, c.rotated), c.fits)
            << c.x << "," << c.y << " rotated " << c.rotated;
        if (!c.fits) {
            // A refused block leaves the whole page at zero: the fit is decided before any pixel
            // is written, with no partial copy.
            EXPECT_EQ(std::count(page.begin(), page.end(), 0u), 64 * 64);
        }
    }

    // Rows are pitch bytes apart; turned, the block's left column becomes the top row reversed.
    std::vector<uint32_t> wide(6 * 4, 0);  // 4 pixels used per row of 6
    ASSERT_TRUE(BlitPixels(wide.data(), 4, 4, 6 * 4, block, 3, 2, 1, 1, false));
    EXPECT_EQ(wide[1 * 6 + 1], 1u);
    // The block's last pixel, column 2 of row 1, moves by the (1, 1) offset to column 3 of row 2.
    // Rows are 6 pixels apart, so that is index 15.
    EXPECT_EQ(wide[2 * 6 + 3], 6u);
    std::vector<uint32_t> turned(2 * 3, 0);
    ASSERT_TRUE(BlitPixels(turned.data(), 2, 3, 2 * 4, block, 3, 2, 0, 0, true));
    // A quarter turn clockwise: the left column 1, 4 read from the bottom up gives the top row 4,
    // 1.
    EXPECT_EQ(turned, (std::vector<uint32_t>{4, 1, 5, 2, 6, 3}));
}

// Binary mode keeps the bytes untranslated. A file that cannot be opened yields an empty vector,
// which the size check in the caller then catches.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    // The top byte is widened to unsigned before the shift, since a value of 128 or more moved up
    // 24 bits would not fit a signed int. The caller must make sure that four bytes exist from
    // this offset.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

TEST(WriteBmpFile, ThreePixelRowsArePaddedToTwelveBytes) {
    // Two rows of three 0xAARRGGBB pixels in a buffer four pixels wide.
    const uint32_t pixels[8] = {0xFF010203, 0xFF040506, 0xFF070809, 0xDEADBEEF,
                                0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112, 0xDEADBEEF};
    const std::string path = std::string(KELM_TEST_WORK_DIR) + "/three.bmp";
    // The pitch of 16 bytes is four pixels, so the fourth value in each row is a marker that must
    // not reach the file.
    ASSERT_TRUE(WriteBmpFile(pixels, 3, 2, 16, path, true));
    const std::vector<uint8_t> b = ReadFile(path);
    // Three pixels of 3 bytes make 9, padded to 12 per row; two rows after the 54 header bytes
    // give 78. The assertion stops the test before the fixed offsets below could index past a
    // short file.
    ASSERT_EQ(b.size(), 54u + 12 * 2);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(Le32(b, 2), 54u + 24);
    EXPECT_EQ(Le32(b, 6), 0u);
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), 3u);
    EXPECT_EQ(Le32(b, 22), 2u);
    EXPECT_EQ(b[26] | (b[27] << 8), 1);
    EXPECT_EQ(b[28] | (b[29] << 8), 24);
    EXPECT_EQ(Le32(b, 30), 0u);
    EXPECT_EQ(Le32(b, 34), 24u);
    for (size_t i = 38; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
    // Bottom-up: the last source row first; blue, green, red; three zero bytes.
    const std::vector<uint8_t> firstRow(b.begin() + 54, b.begin() + 66);
    EXPECT_EQ(firstRow, (std::vector<uint8_t>{0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0}));

    ASSERT_TRUE(WriteBmpFile(pixels, 3, 2, 16, path, false));
    const std::vector<uint8_t> topDown = ReadFile(path);
    // With the flag false the rows keep source order: offset 54 holds the blue byte of the first
    // pixel, and offset 66, one padded row later, that of the second row.
    EXPECT_EQ(topDown[54], 0x03);
    EXPECT_EQ(topDown[66], 0x0C);
    std::remove(path.c_str());

    EXPECT_FALSE(WriteBmpFile(pixels, 3, 2, 16, std::string(KELM_TEST_WORK_DIR) + "/no/such/folder/x.bmp", true));
}

}  // namespace
}  // namespace Kelm
