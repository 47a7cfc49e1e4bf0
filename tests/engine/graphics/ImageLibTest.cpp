/*
 * Checks the image loaders on files that the encoders build on the spot, so the expected pixels
 * can be computed from the source picture instead of being stored. The format cases write a file
 * into the running test's own folder, load it with one loader and compare 0xAARRGGBB words. The
 * file name cases go through the functions that probe for extensions, read sizes alone or merge an
 * alpha mask. The last case reads an image and DDS data from a pak archive set as the global file
 * layer, and puts the previous layer back afterwards.
 */
#include "engine/graphics/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <tuple>

#include "engine/graphics/ImageTexture.h"
#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "tests/engine/graphics/ImageFiles.h"

namespace Kelm {
namespace {

using KelmTools::Bytes;
using KelmTools::Picture;
using KelmTools::PngKind;
using test::FreshImageFolder;
using test::Write;

// A pixel is one 0xAARRGGBB word: 0x80102030 gives A 0x80, R 0x10, G 0x20 and B 0x30.
uint32_t A(uint32_t p) { return p >> 24; }
uint32_t R(uint32_t p) { return (p >> 16) & 0xFF; }
uint32_t G(uint32_t p) { return (p >> 8) & 0xFF; }
uint32_t B(uint32_t p) { return p & 0xFF; }

// Every pixel different in every channel.
Picture VariedPicture(int w, int h) {
    // Red depends on the column alone and green on the row alone, so a pixel moved sideways shows
    // in one and a misplaced row in the other. Pixel (1, 1) has A 53, R 36, G 56 and B 13, that is
    // 0x3524380D.
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.At(x, y) = (static_cast<uint32_t>((x * 37 + y * 11 + 5) % 256) << 24) |
                         (static_cast<uint32_t>((x * 29 + 7) % 256) << 16) |
                         (static_cast<uint32_t>((y * 53 + 3) % 256) << 8) | static_cast<uint32_t>((x * y * 13) % 256);
    return p;
}

Picture Flat(int w, int h, uint32_t color) { return Picture(w, h, color); }

// The function passed as expected turns a source pixel into what the file format can keep of it.
// The size checks come first and leave the helper on a mismatch, so the loops do not index a
// smaller picture. An ASSERT here ends this helper, not the calling test.
void ExpectPixels(const ImageLib::Image& image, const Picture& source, uint32_t (*expected)(uint32_t)) {
    ASSERT_EQ(image.GetWidth(), source.width);
    ASSERT_EQ(image.GetHeight(), source.height);
    // The cast is there to call GetBits on a const image; the pixels are only read.
    const uint32_t* bits = const_cast<ImageLib::Image&>(image).GetBits();
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            ASSERT_EQ(bits[y * source.width + x], expected(source.At(x, y))) << "x " << x << " y " << y;
}

uint32_t Same(uint32_t p) { return p; }
// Formats without alpha must come back with alpha 0xFF, whatever the source pixel had.
uint32_t Opaque(uint32_t p) { return p | 0xFF000000u; }
// The grey formats are expected to carry the green channel. Multiplying by 0x010101 copies the
// byte into all three colours: 0x38 becomes 0x383838.
uint32_t GreyOpaque(uint32_t p) { return 0xFF000000u | G(p) * 0x010101u; }
uint32_t GreyWithAlpha(uint32_t p) { return (A(p) << 24) | G(p) * 0x010101u; }

TEST(ImageLibPng, EveryColourTypeAndDepthBecomesArgb) {
    // Each kind is paired with the loss it implies: palette and 16-bit RGBA files must give back
    // the exact source word, the others lose alpha, colour or both.
    struct Case {
        const char* name;
        PngKind kind;
        uint32_t (*expected)(uint32_t);
    } cases[] = {
        {"rgba", PngKind::kRgba8, Same},          {"rgb", PngKind::kRgb8, Opaque},
        {"grey", PngKind::kGray8, GreyOpaque},    {"grey-alpha", PngKind::kGrayAlpha8, GreyWithAlpha},
        {"palette-trns", PngKind::kPalette8, Same}, {"rgba16", PngKind::kRgba16, Same},
        {"grey16", PngKind::kGray16, GreyOpaque},
    };
    const auto folder = FreshImageFolder();
    // The 13 * 7 = 91 pixels also fit the 256 entries an 8-bit palette can hold.
    const Picture source = VariedPicture(13, 7);  // odd sides exercise every interlace pass
    for (const Case& c : cases) {
        for (bool interlaced : {false, true}) {
            // The comparison helper reports only x and y, so the trace is what names the failing
            // kind.
            SCOPED_TRACE(std::string(c.name) + (interlaced ? " interlaced" : ""));
            const std::string path = Write(folder, std::string(c.name) + (interlaced ? "-i" : "") + ".png",
                                           KelmTools::EncodePng(source, c.kind, interlaced));
            std::unique_ptr<ImageLib::Image> image = ImageLib::LoadPNG(path);
            ASSERT_TRUE(image);
            ExpectPixels(*image, source, c.expected);
        }
    }
}

TEST(ImageLibPng, RefusesBrokenFiles) {
    const auto folder = FreshImageFolder();
    Bytes good = KelmTools::EncodePng(VariedPicture(8, 8), PngKind::kRgba8, false);
    Bytes truncated(good.begin(), good.begin() + good.size() / 2);
    Bytes notPng = good;
    // Changes one byte of the PNG signature and nothing else, so the refusal must come from the
    // signature check.
    notPng[1] = 'X';
    EXPECT_FALSE(ImageLib::LoadPNG(Write(folder, "truncated.png", truncated)));
    EXPECT_FALSE(ImageLib::LoadPNG(Write(folder, "signature.png", notPng)));
    EXPECT_FALSE(ImageLib::LoadPNG((folder / "missing.png").string()));
}

TEST(ImageLibJpeg, GreyAndColourDecodeOpaque) {
    const auto folder = FreshImageFolder();
    // A flat grey of 128.
    auto grey = ImageLib::LoadJPEG(Write(folder, "grey.jpg", KelmTools::EncodeJpeg(Flat(16, 16, 0xFF808080u), 1, 100)));
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->GetWidth(), 16);
    // Column 9 of row 5 in a picture 16 wide.
    const uint32_t g = grey->GetBits()[5 * 16 + 9];
    EXPECT_EQ(A(g), 255u);
    // JPEG is lossy, hence the tolerance of 1. The three channels must still be exactly equal,
    // since they come from one grey component.
    EXPECT_NEAR(R(g), 128, 1);
    EXPECT_EQ(R(g), G(g));
    EXPECT_EQ(G(g), B(g));

    // Red over blue: colours and rows in their places.
    Picture twoTone(32, 32);
    // The colours change at row 16, a multiple of the 8 x 8 block size, so no block holds both.
    // The points sampled below keep at least 11 rows away from that edge.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) twoTone.At(x, y) = y < 16 ? 0xFFC80000u : 0xFF0000C8u;
    auto colour = ImageLib::LoadJPEG(Write(folder, "colour.jpg", KelmTools::EncodeJpeg(twoTone, 3, 95)));
    ASSERT_TRUE(colour);
    ASSERT_EQ(colour->GetHeight(), 32);
    for (auto [x, y, expected] : {std::tuple<int, int, uint32_t>{4, 4, 0xFFC80000u}, {27, 3, 0xFFC80000u},
                                  {4, 28, 0xFF0000C8u}, {28, 27, 0xFF0000C8u}}) {
        const uint32_t p = colour->GetBits()[y * 32 + x];
        SCOPED_TRACE(::testing::Message() << x << "," << y << " = " << std::hex << p);
        EXPECT_EQ(A(p), 255u);
        // EXPECT_NEAR compares doubles, so an unsigned channel value just below the expected one
        // does not wrap round.
        EXPECT_NEAR(R(p), R(expected), 4);
        EXPECT_NEAR(G(p), G(expected), 4);
        EXPECT_NEAR(B(p), B(expected), 4);
    }
}

TEST(ImageLibJpeg, RefusesOtherComponentCountsAndBrokenFiles) {
    const auto folder = FreshImageFolder();
    const Bytes cmyk = KelmTools::EncodeJpeg(Flat(8, 8, 0xFF336699u), 4, 90);
    EXPECT_FALSE(ImageLib::LoadJPEG(Write(folder, "cmyk.jpg", cmyk)));
    const Bytes good = KelmTools::EncodeJpeg(Flat(8, 8, 0xFF336699u), 3, 90);
    // Twenty bytes end long before any picture data.
    EXPECT_FALSE(ImageLib::LoadJPEG(Write(folder, "header.jpg", Bytes(good.begin(), good.begin() + 20))));
    // One zero byte, not a file of length 0: Write itself reports a failure for empty contents.
    EXPECT_FALSE(ImageLib::LoadJPEG(Write(folder, "empty.jpg", Bytes(1, 0))));
    // A cut-off scan still ends cleanly: the source supplies an end marker.
    const Bytes big = KelmTools::EncodeJpeg(VariedPicture(64, 64), 3, 90);
    // Drops the last quarter of the file. The width is checked but not the pixels, as the lost
    // part cannot match the source.
    auto cut = ImageLib::LoadJPEG(Write(folder, "cut.jpg", Bytes(big.begin(), big.end() - big.size() / 4)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetWidth(), 64);
}

TEST(ImageLibTga, ReadsTopDownAlphaWithOrWithoutImageId) {
    const auto folder = FreshImageFolder();
    const Picture source = VariedPicture(5, 3);
    // The id text sits between the TGA header and the pixels. A loader that did not skip its 14
    // bytes would read every pixel from the wrong place.
    for (const char* id : {"", "made by a test"}) {
        SCOPED_TRACE(id);
        KelmTools::TgaOptions options;
        options.imageId = id;
        auto image = ImageLib::LoadTGA(Write(folder, "id.tga", KelmTools::EncodeTga(source, options)));
        ASSERT_TRUE(image);
        ExpectPixels(*image, source, Same);
    }
}

TEST(ImageLibTga, RefusesUnsupportedKindsAndShortFiles) {
    const auto folder = FreshImageFolder();
    const Picture source = VariedPicture(4, 4);
    // Descriptor 0x28 combines the top-down bit 0x20 with 8 alpha bits. So 0x20 lacks the alpha
    // bits and 0x08 means bottom-up. Type 2 is uncompressed true colour, 10 its run-length form
    // and 1 colour-mapped.
    struct Case {
        const char* name;
        uint8_t depth, descriptor, type;
        // Cutting 1 leaves the last pixel incomplete; cutting 4 * 16 + 5 removes the 64 bytes of
        // pixels and 5 more, which reach into the header.
        size_t cut;  // bytes dropped from the end
    } cases[] = {
        {"24-bit", 24, 0x20, 2, 0},   {"bottom-up", 32, 0x08, 2, 0},   {"run-length", 32, 0x28, 10, 0},
        {"colour-mapped", 32, 0x28, 1, 0}, {"short pixels", 32, 0x28, 2, 1}, {"short header", 32, 0x28, 2, 4 * 16 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelmTools::TgaOptions options;
        options.depth = c.depth;
        options.descriptor = c.descriptor;
        options.imageType = c.type;
        Bytes bytes = KelmTools::EncodeTga(source, options);
        bytes.resize(bytes.size() - c.cut);
        EXPECT_FALSE(ImageLib::LoadTGA(Write(folder, "refused.tga", bytes)));
    }
}

// Eight entries make a colour table of 3 * 8 = 24 bytes in the file. The case that patches the
// picture size counts on this, so the two must change together.
std::vector<uint32_t> Palette8() {
    return {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080};
}

// Palette entries are 0xRRGGBB without alpha, and a decoded pixel that is not transparent has
// alpha 0xFF.
uint32_t Colour(const std::vector<uint32_t>& palette, uint8_t index) { return 0xFF000000u | palette[index]; }

TEST(ImageLibGif, TransparentIndexBecomesTransparentBlack) {
    const auto folder = FreshImageFolder();
    std::vector<uint8_t> indices(6 * 4);
    // Index 5 turns up at positions 5, 13 and 21. Those pixels must be 0, not the palette's
    // 0x00FFFF with its alpha removed.
    for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 8);
    KelmTools::GifOptions options;
    options.palette = Palette8();
    options.transparentIndex = 5;
    auto image = ImageLib::LoadGIF(Write(folder, "t.gif", KelmTools::EncodeGif(6, 4, indices, options)));
    ASSERT_TRUE(image);
    for (size_t i = 0; i < indices.size(); ++i)
        EXPECT_EQ(image->GetBits()[i], indices[i] == 5 ? 0u : Colour(options.palette, indices[i])) << i;
}

TEST(ImageLibGif, InterlacedRowsLandInPlace) {
    const auto folder = FreshImageFolder();
    // Interlaced GIF rows come in four passes: from row 0 in steps of 8, from 4 in steps of 8,
    // from 2 in steps of 4, from 1 in steps of 2. Height 1 uses the first pass alone, height 2 the
    // first and the last, and height 5 is enough for all four. With 17 rows the first pass holds
    // rows 0, 8 and 16.
    for (int height : {1, 2, 5, 11, 17}) {
        SCOPED_TRACE(height);
        std::vector<uint8_t> indices(static_cast<size_t>(3 * height));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < 3; ++x) indices[y * 3 + x] = static_cast<uint8_t>(y % 8);
        KelmTools::GifOptions options;
        options.palette = Palette8();
        options.interlaced = true;
        auto image = ImageLib::LoadGIF(Write(folder, "i.gif", KelmTools::EncodeGif(3, height, indices, options)));
        ASSERT_TRUE(image);
        for (int y = 0; y < height; ++y)
            EXPECT_EQ(image->GetBits()[y * 3 + 1], Colour(options.palette, static_cast<uint8_t>(y % 8))) << y;
    }
}

// Enough varied data to grow the codes to 12 bits, fill the table and clear it.
TEST(ImageLibGif, LongCodeStreamsDecodeExactly) {
    const auto folder = FreshImageFolder();
    const int w = 120, h = 100;
    std::vector<uint8_t> indices(static_cast<size_t>(w * h));
    // The seed is fixed and the unsigned arithmetic wraps, so each run encodes the same data.
    uint32_t seed = 12345;
    for (uint8_t& v : indices) {
        seed = seed * 1103515245u + 12345u;
        // The top four bits are below 4 for about a quarter of the pixels; those take one of three
        // values and form repeats, while the rest range over all 256. Codes of 12 bits allow a
        // table of 4096 entries, which the 12000 pixels are meant to exceed.
        v = static_cast<uint8_t>((seed >> 16) % ((seed >> 28) < 4 ? 3 : 256));  // runs and noise
    }
    KelmTools::GifOptions options;
    // The product is formed before the mask: entry 2 is 0x020406. Entry 255 alone passes 0xFFFFFF
    // and becomes 0x0100FD. All 256 colours differ, so a wrong index cannot hide.
    for (uint32_t i = 0; i < 256; ++i) options.palette.push_back(i * 0x010203u & 0xFFFFFF);
    auto image = ImageLib::LoadGIF(Write(folder, "long.gif", KelmTools::EncodeGif(w, h, indices, options)));
    ASSERT_TRUE(image);
    for (size_t i = 0; i < indices.size(); ++i)
        ASSERT_EQ(image->GetBits()[i], Colour(options.palette, indices[i])) << i;
}

TEST(ImageLibGif, DataLongerOrShorterThanThePictureStaysInside) {
    const auto folder = FreshImageFolder();
    KelmTools::GifOptions options;
    options.palette = Palette8();
    std::vector<uint8_t> many(200);
    // The indices run from 1 to 7 and repeat; index 0 does not occur.
    for (size_t i = 0; i < many.size(); ++i) many[i] = static_cast<uint8_t>(1 + i % 7);
    // The header says 4 x 3; the codes hold 200 pixels. Header sizes come first in
    // the file, so patch them after encoding a 200 x 1 picture.
    Bytes bytes = KelmTools::EncodeGif(200, 1, many, options);
    // This is the upper end of the search, the last byte of the file. The position found goes into
    // at, which stays 0 when there is no match.
    const size_t descriptor = bytes.size() - 1;  // find the image descriptor's width field
    size_t at = 0;
    // Starts after the 6-byte signature, the 7-byte screen descriptor and the 24-byte colour
    // table, so a palette byte of 0x2C is not taken for the separator that opens the image
    // descriptor.
    for (size_t i = 13 + 3 * 8; i < descriptor; ++i)
        if (bytes[i] == 0x2C) {
            at = i;
            break;
        }
    ASSERT_NE(at, 0u);
    // Left and top take two bytes each after the separator, so the width is at offset 5 and the
    // height at 7, low byte first. The screen size in the file header stays 200 x 1: the loader
    // must take its size from this descriptor.
    bytes[at + 5] = 4, bytes[at + 6] = 0, bytes[at + 7] = 3, bytes[at + 8] = 0;
    auto image = ImageLib::LoadGIF(Write(folder, "long.gif", bytes));
    ASSERT_TRUE(image);
    ASSERT_EQ(image->GetWidth(), 4);
    ASSERT_EQ(image->GetHeight(), 3);
    // Twelve of the 200 decoded pixels fill the picture, and the others must be dropped without
    // being written past its end.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(image->GetBits()[i], Colour(options.palette, many[i])) << i;

    // Too few codes: the rest stays transparent black.
    auto shortImage = ImageLib::LoadGIF(
        Write(folder, "short.gif", KelmTools::EncodeGif(4, 3, std::vector<uint8_t>(5, 2), options)));
    ASSERT_TRUE(shortImage);
    // Five pixels fill the first row of four and one pixel of the second, so index 4 is the last
    // one written and 5 to 11 stay 0.
    EXPECT_EQ(shortImage->GetBits()[4], Colour(options.palette, 2));
    EXPECT_EQ(shortImage->GetBits()[5], 0u);
    EXPECT_EQ(shortImage->GetBits()[11], 0u);
}

TEST(ImageLibGif, RefusesBadSignatureAndEmptyPictures) {
    const auto folder = FreshImageFolder();
    KelmTools::GifOptions options;
    options.palette = Palette8();
    Bytes bytes = KelmTools::EncodeGif(2, 2, std::vector<uint8_t>(4, 1), options);
    Bytes badSignature = bytes;
    // Turns the version part of the signature into 90a, which is neither 87a nor 89a.
    badSignature[3] = '9';
    badSignature[4] = '0';
    EXPECT_FALSE(ImageLib::LoadGIF(Write(folder, "sig.gif", badSignature)));
    EXPECT_FALSE(ImageLib::LoadGIF(Write(folder, "empty.gif", KelmTools::EncodeGif(0, 2, {}, options))));
    // Thirty bytes end inside the colour table, which runs up to byte 13 + 24 = 37.
    EXPECT_FALSE(ImageLib::LoadGIF(Write(folder, "cut.gif", Bytes(bytes.begin(), bytes.begin() + 30))));
}

// Header sides are checked before anything is allocated for them.
TEST(ImageLib, SidesAboveTheCapAreRefused) {
    const auto folder = FreshImageFolder();
    // One side just past the cap must be enough for a refusal, even though these pictures hold few
    // pixels.
    const int over = ImageLib::kMaxImageSide + 1;
    KelmTools::GifOptions gif;
    gif.palette = Palette8();
    const Picture wide(over, 1);
    const std::vector<uint8_t> indices(over, 1);
    EXPECT_FALSE(ImageLib::LoadPNG(Write(folder, "wide.png", KelmTools::EncodePng(wide, PngKind::kGray8, false))));
    EXPECT_FALSE(ImageLib::LoadTGA(Write(folder, "wide.tga", KelmTools::EncodeTga(wide, {}))));
    EXPECT_FALSE(ImageLib::LoadGIF(Write(folder, "wide.gif", KelmTools::EncodeGif(over, 1, indices, gif))));
    EXPECT_FALSE(ImageLib::LoadJPEG(Write(folder, "wide.jpg", KelmTools::EncodeJpeg(Picture(over, 8), 1, 50))));
    // The cap itself is allowed.
    auto atCap = ImageLib::LoadPNG(
        Write(folder, "cap.png", KelmTools::EncodePng(Picture(ImageLib::kMaxImageSide, 1), PngKind::kGray8, false)));
    ASSERT_TRUE(atCap);
    EXPECT_EQ(atCap->GetWidth(), ImageLib::kMaxImageSide);
}

// ---- Probing, extensions and alpha masks ----

class ImageFileNames : public ::testing::Test {
protected:
    void SetUp() override {
        // The files sharing the base name pic have different colours, red for the TGA and blue for
        // the PNG, so the first pixel tells which one was opened.
        folder = FreshImageFolder();
        Write(folder, "pic.tga", KelmTools::EncodeTga(Flat(2, 2, 0xFFFF0000u), {}));
        Write(folder, "pic.png", KelmTools::EncodePng(Flat(2, 2, 0xFF0000FFu), PngKind::kRgba8, false));
        Write(folder, "dir.v2/pic.tga", KelmTools::EncodeTga(Flat(3, 1, 0xFF00FF00u), {}));
    }
    // An empty name gives the folder with its trailing separator; the test of the error messages
    // builds its expected text from that.
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    // Returns 0 both for a failed load and for a load without pixels. The files written by SetUp
    // are opaque, so 0 cannot be one of their colours.
    uint32_t FirstPixel(const std::string& name) {
        PixelBuffer pixels;
        int w = 0, h = 0;
        if (!LoadImageFile(Path(name), pixels, w, h, false) || pixels.empty()) return 0;
        return pixels[0];
    }

    test::fs::path folder;
};

TEST_F(ImageFileNames, ProbingOrderAndExtensions) {
    EXPECT_EQ(FirstPixel("pic.png"), 0xFFFF0000u) << "the TGA of the same base comes first";
    EXPECT_EQ(FirstPixel("pic"), 0xFFFF0000u);
    EXPECT_EQ(FirstPixel("dir.v2/pic"), 0xFF00FF00u) << "a dot in a folder name is no extension";

    // In contrast to LoadImageFile above, which gave red for pic.png, this call reads the PNG
    // itself, and upper case in the extension does not matter.
    std::unique_ptr<ImageLib::Image> upper = ImageLib::LoadImage(Path("pic.PNG"));
    ASSERT_TRUE(upper);
    EXPECT_EQ(upper->GetBits()[0], 0xFF0000FFu) << "an explicit extension picks its loader alone";
    // Refused although pic.tga and pic.png exist: with an extension given there is no fallback to
    // another format.
    EXPECT_FALSE(ImageLib::LoadImage(Path("pic.jpeg")));
    EXPECT_FALSE(ImageLib::LoadImage(Path("nothing")));
}

TEST_F(ImageFileNames, BmpFailsAndDdsIsLeftToTheTexture) {
    // Starts with three pixels and sizes of -1, so the DDS call can be seen to clear all of them.
    PixelBuffer pixels(3, 7u);
    int w = -1, h = -1;
    // Fails even though pic.tga shares the base name, so this extension does not lead to probing.
    EXPECT_FALSE(LoadImageFile(Path("pic.bmp"), pixels, w, h, false));
    // Success here means neither that the file exists, as there is no pic.dds, nor that there are
    // pixels. Callers must check for an empty buffer, as FirstPixel does.
    EXPECT_TRUE(LoadImageFile(Path("pic.dds"), pixels, w, h, false));
    EXPECT_TRUE(pixels.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(LoadImageFile(Path("missing.png"), pixels, w, h, false));
}

// A renderer that keeps only sizes reads them from the file LoadImageFile would
// decode: the same probing order, a refused PNG passed over to the next format,
// and PNG sizes from the header alone (a PNG cut inside its pixel data keeps the
// size its header gives, where the decoder refuses it).
TEST_F(ImageFileNames, SizesWithoutDecodingFollowTheDecodersChoice) {
    Write(folder, "order.tga", KelmTools::EncodeTga(Flat(3, 1, 0xFFFF0000u), {}));
    Write(folder, "order.png", KelmTools::EncodePng(Flat(5, 2, 0xFF0000FFu), PngKind::kRgba8, false));
    Write(folder, "only.png", KelmTools::EncodePng(Flat(5, 2, 0xFF0000FFu), PngKind::kRgba8, true));
    // The first half of the PNG signature followed by zeros. The PNG is refused and probing goes
    // on to broken.gif, whose 4 x 6 is the size expected for broken.png.
    Write(folder, "broken.png", Bytes{0x89, 'P', 'N', 'G', 0, 0, 0, 0});
    KelmTools::GifOptions gif;
    gif.palette = {0x000000u, 0xFFFFFFu};
    Write(folder, "broken.gif", KelmTools::EncodeGif(4, 6, std::vector<uint8_t>(24, 1), gif));
    Bytes damaged = KelmTools::EncodePng(VariedPicture(7, 4), PngKind::kRgba8, false);
    // 33 is the 8-byte signature plus the header chunk: 4 bytes of length, 4 of type, 13 of data
    // and 4 of checksum.
    damaged.resize(33 + 20);  // the signature, the header chunk, a piece of the pixel data
    Write(folder, "cut.png", damaged);

    // The sizes belong to the file that probing picks, not to the name asked for: order.png
    // reports the 3 x 1 of order.tga, and only.gif the 5 x 2 of only.png.
    struct Case {
        const char* name;
        bool sized;
        int width, height;
    };
    const Case cases[] = {
        {"order.png", true, 3, 1}, {"order", true, 3, 1},    {"only.png", true, 5, 2},
        {"only.gif", true, 5, 2},  {"broken.png", true, 4, 6}, {"missing.png", false, 0, 0},
        {"pic.bmp", false, 0, 0},  {"pic.dds", true, 0, 0},
    };
    for (const Case& c : cases) {
        int w = -1, h = -1;
        EXPECT_EQ(ReadImageFileSize(Path(c.name), w, h), c.sized) << c.name;
        // After a false return nothing is checked about the sizes.
        if (!c.sized) continue;
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
        PixelBuffer pixels;
        int dw = -1, dh = -1;
        ASSERT_TRUE(LoadImageFile(Path(c.name), pixels, dw, dh, false)) << c.name;
        // Packs both sides into one number so a single check covers them; this works while sides
        // stay below 100. For broken.png it is 4 * 100 + 6 = 406.
        EXPECT_EQ(dw * 100 + dh, w * 100 + h) << c.name << ": the decoder's size";
    }

    int w = -1, h = -1;
    EXPECT_TRUE(ReadImageFileSize(Path("cut.png"), w, h));
    // 704 stands for 7 x 4, the size of the picture before it was cut.
    EXPECT_EQ(w * 100 + h, 704);
    PixelBuffer pixels;
    EXPECT_FALSE(LoadImageFile(Path("cut.png"), pixels, w, h, false));
}

// A file that opens but is refused is named on stderr with the reason, once (the
// JPEG retries included); a missing file is not.
TEST_F(ImageFileNames, RefusalsNameTheFileAndTheReason) {
    KelmTools::TgaOptions rle;
    rle.imageType = 10;
    Write(folder, "packed.tga", KelmTools::EncodeTga(Flat(2, 2, 0xFFFF0000u), rle));
    Write(folder, "cmyk.jpg", KelmTools::EncodeJpeg(Flat(8, 8, 0xFF336699u), 4, 90));
    // A correct signature and the start of a header chunk that announces 13 bytes, none of which
    // follow, so the library runs out of input.
    Write(folder, "broken.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    Write(folder, "text.gif", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'G', 'I', 'F'});
    // An empty line means that nothing may be printed.
    const struct {
        const char* name;
        std::string line;
    } rows[] = {
        {"packed.tga", "packed.tga: TGA image type 10, 32 bits per pixel, descriptor 0x28 is not supported (only "
                       "uncompressed 32-bit, top row first, 8 alpha bits)"},
        {"cmyk.jpg", "cmyk.jpg: a JPEG with 4 colour components is not supported (only greyscale and colour)"},
        {"broken.png", "broken.png: the PNG library stopped: Read Error"},
        {"text.gif", "text.gif: no GIF87a or GIF89a picture this reader decodes"},
        {"missing.png", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        PixelBuffer pixels;
        int w = 0, h = 0;
        // Capturing starts before the load and ends with GetCapturedStderr in the same pass, so
        // each row sees its own output alone.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadImageFile(Path(r.name), pixels, w, h, false));
        // The whole output is compared, prefix, folder and line break included, so a message
        // printed twice fails as well.
        const std::string expected = r.line.empty() ? "" : "ImageLib: " + Path("") + r.line + "\n";
        EXPECT_EQ(testing::internal::GetCapturedStderr(), expected);
    }
}

TEST_F(ImageFileNames, RgbaByteOrderOnRequest) {
    Write(folder, "order.tga", KelmTools::EncodeTga(Flat(1, 1, 0x80102030u), {}));
    PixelBuffer pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(LoadImageFile(Path("order"), pixels, w, h, true));
    // Compared as bytes in memory: red 0x10, green 0x20, blue 0x30, alpha 0x80. A comparison of
    // words would depend on the machine's byte order.
    const uint8_t expected[4] = {0x10, 0x20, 0x30, 0x80};
    EXPECT_EQ(std::memcmp(pixels.data(), expected, 4), 0);
}

TEST_F(ImageFileNames, AlphaMasks) {
    Picture colour = Flat(4, 2, 0xFF336699u);
    Picture mask(4, 2);
    // Blue steps through 0, 60, 120 and 180 while red stays 0x11, so the resulting alpha tells
    // which mask channel was read.
    for (int x = 0; x < 4; ++x) mask.At(x, 0) = mask.At(x, 1) = 0xFF000000u | 0x110000u | static_cast<uint32_t>(x * 60);
    Write(folder, "c.tga", KelmTools::EncodeTga(colour, {}));
    Write(folder, "c_.tga", KelmTools::EncodeTga(mask, {}));
    Write(folder, "small_.tga", KelmTools::EncodeTga(Flat(2, 2, 0xFF000000u), {}));

    PixelBuffer pixels;
    int w = 0, h = 0;
    // The mask's first byte in memory: blue in 0xAARRGGBB, red in the RGBA order.
    ASSERT_TRUE(LoadImageWithAlpha(Path("c"), Path("c_"), pixels, w, h, false));
    // Index 4 + x is the second row. The mask value replaces the colour's own 0xFF: at x = 3 it is
    // 180, giving 0xB4336699.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(pixels[4 + x], (static_cast<uint32_t>(x * 60) << 24) | 0x336699u) << x;
    ASSERT_TRUE(LoadImageWithAlpha(Path("c"), Path("c_"), pixels, w, h, true));
    // In RGBA order the first mask byte is red, which is 0x11 in all columns; blue would have
    // given 120 at this pixel.
    EXPECT_EQ(pixels[2] >> 24, 0x11u);

    // A mask of another size is ignored; no mask at all leaves the colour alone.
    ASSERT_TRUE(LoadImageWithAlpha(Path("c"), Path("small_"), pixels, w, h, false));
    // The 2 x 2 mask has blue 0, so applying it anyway would have made the pixel transparent.
    EXPECT_EQ(pixels[3], 0xFF336699u);
    ASSERT_TRUE(LoadImageWithAlpha(Path("c"), "", pixels, w, h, false));
    EXPECT_EQ(pixels[3], 0xFF336699u);

    // Without the colour file the mask stands in, its own first byte as alpha.
    ASSERT_TRUE(LoadImageWithAlpha(Path("gone"), Path("c_"), pixels, w, h, false));
    EXPECT_EQ(w, 4);
    // Mask pixel 1 has red 0x11 and blue 60 = 0x3C. The blue is kept and also becomes the alpha.
    EXPECT_EQ(pixels[1], 0x3C11003Cu);
    EXPECT_FALSE(LoadImageWithAlpha(Path("gone"), Path("gone_"), pixels, w, h, false));
    EXPECT_FALSE(LoadImageWithAlpha(Path("gone"), "", pixels, w, h, false));
}

// ---- Through the archive layer ----

class DdsProbe : public ImageTexture {
public:
    // All device operations refuse, so the probe can stand in where just OpenDdsFile is wanted;
    // the case below shows that opening does not depend on them.
    bool HasDeviceTexture() override { return false; }
    bool Upload() override { return false; }
    bool CreateBlank(int, int) override { return false; }
    bool LoadDds(const std::string&, int, int) override { return false; }
    bool LoadFromFile(const std::string&, int, int) override { return false; }
};

TEST(ImageLibArchive, ImagesAndDdsDataAreReadFromPakEntries) {
    const auto folder = FreshImageFolder();
    const auto source = folder / "source";
    Write(source, "img/a.png", KelmTools::EncodePng(VariedPicture(6, 5), PngKind::kRgba8, false));
    // An 8 x 4 DXT5 picture is two blocks of 4 x 4 pixels at 16 bytes each. The values i * 7 reach
    // 217 at most, so all 32 bytes differ and a shifted read is noticed.
    Bytes blocks(32);
    for (size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<uint8_t>(i * 7);
    Write(source, "img/b.dds", KelmTools::EncodeDds(8, 4, blocks));
    std::vector<PakSourceFile> files;
    std::string error;
    ASSERT_TRUE(CollectPakFolder(source.string(), files, error)) << error;
    const std::string pak = (folder / "test.pak").string();
    ASSERT_TRUE(WritePakArchive(pak, files, error)) << error;
    // With the source folder gone, the contents can come only from the archive.
    test::fs::remove_all(source);

    PakInterface layer;
    // The new layer is a local object behind a global pointer. Restore puts the old pointer back
    // on every way out, an ASSERT that returns early included, and is destroyed before the layer
    // because it is declared after it.
    PakInterface* saved = SetPakInterface(&layer);
    struct Restore {
        PakInterface* layer;
        ~Restore() { SetPakInterface(layer); }
    } restore{saved};
    ASSERT_TRUE(layer.AddPakFile(pak, ""));

    PixelBuffer pixels;
    int w = 0, h = 0;
    ASSERT_TRUE(LoadImageFile("img/a.png", pixels, w, h, false));
    EXPECT_EQ(w, 6);
    // Index 7 in a picture 6 wide is column 1 of row 1.
    EXPECT_EQ(pixels[7], VariedPicture(6, 5).At(1, 1));

    DdsProbe texture;
    int size = 0, format = 0;
    // The returned handle already stands after the DDS header: size is 32, the block data alone,
    // and the first read yields the first block. The caller has to close it.
    PakFileHandle* file = texture.OpenDdsFile("img/b.dds", 8, 4, size, format);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(size, 32);
    EXPECT_EQ(format, ImageTexture::kFormatDxt5);
    EXPECT_EQ(texture.GetWidth(), 8);
    EXPECT_EQ(texture.GetHeight(), 4);
    Bytes read(32);
    EXPECT_EQ(PakFRead(read.data(), 1, 32, file), 32u);
    EXPECT_EQ(read, blocks);
    PakFClose(file);
    // A missing entry gives a null handle, so there is nothing to close.
    EXPECT_EQ(texture.OpenDdsFile("img/none.dds", 8, 4, size, format), nullptr);
}

}  // namespace
}  // namespace Kelm
