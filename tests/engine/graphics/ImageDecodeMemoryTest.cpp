// Decoders hand out pixel buffers that were not cleared first. A picture must
// never show what the memory held before: while a case runs, every allocation
// through operator new (pixel buffers among them) is filled with a marker, so
// a pixel a decoder leaves unwritten shows up as the marker instead of as
// whatever the allocator happened to return.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "engine/graphics/ImageLib.h"
#include "tests/engine/graphics/ImageFiles.h"

namespace {

bool gPoisonAllocations = false;
const unsigned char kPoisonByte = 0xA5;
const uint32_t kPoisonPixel = 0xA5A5A5A5u;

}  // namespace

// GCC takes the free() inside a replacement operator delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(std::size_t size) {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) throw std::bad_alloc();
    if (gPoisonAllocations) std::memset(p, kPoisonByte, size);
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
// The nothrow forms too: one left to the runtime would hand out memory that the
// replaced delete frees, a mismatch the sanitizer stops on (a file reader
// allocates with new[](nothrow)).
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace Kelm {
namespace {

using KelmTools::Bytes;
using KelmTools::Picture;
using KelmTools::PngKind;
using test::FreshImageFolder;
using test::Write;

struct Poisoned {
    Poisoned() { gPoisonAllocations = true; }
    ~Poisoned() { gPoisonAllocations = false; }
};

Picture Varied(int w, int h) {
    Picture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.At(x, y) = 0xFF000000u | static_cast<uint32_t>((x * 29 + 7) % 256) << 16 |
                         static_cast<uint32_t>((y * 53 + 3) % 256) << 8 | static_cast<uint32_t>((x * y * 13) % 256);
    return p;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(length >> shift));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uint32_t crc = Crc32(out.data() + typeAt, 4 + data.size());
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(crc >> shift));
}

// The PNG with its compressed picture cut to the first part, in well-formed
// chunks (right lengths and checksums): the damage is in the image data alone.
Bytes WithImageDataCut(const Bytes& png, size_t keep) {
    Bytes out(png.begin(), png.begin() + 8);
    Bytes imageData;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint32_t length = static_cast<uint32_t>(png[at]) << 24 | static_cast<uint32_t>(png[at + 1]) << 16 |
                                static_cast<uint32_t>(png[at + 2]) << 8 | png[at + 3];
        const std::string type(png.begin() + at + 4, png.begin() + at + 8);
        const Bytes data(png.begin() + at + 8, png.begin() + at + 8 + length);
        if (type == "IDAT") {
            imageData.insert(imageData.end(), data.begin(), data.end());
        } else if (type == "IEND") {
            imageData.resize(std::min(keep, imageData.size()));
            AppendChunk(out, "IDAT", imageData);
            AppendChunk(out, "IEND", data);
        } else {
            AppendChunk(out, type.c_str(), data);
        }
        at += 12 + length;
    }
    return out;
}

// Pictures decoded whole or from damaged files, each with what every one of its
// pixels must satisfy.
TEST(ImageDecodeMemory, NoPixelShowsMemoryTheDecoderDidNotWrite) {
    const auto folder = FreshImageFolder();
    const Picture source = Varied(37, 29);
    const Bytes png = KelmTools::EncodePng(source, PngKind::kRgba8, false);
    const Bytes jpeg = KelmTools::EncodeJpeg(source, 3, 90);
    KelmTools::GifOptions gif;
    gif.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    std::vector<uint8_t> fewCodes(100, 2);  // 100 of the picture's 37 * 29 pixels

    enum class Expect { kSource, kOpaque, kFirstHundredThenTransparent, kSourceOrRefused };
    struct Case {
        const char* name;
        Bytes bytes;
        Expect expect;
    } cases[] = {
        {"whole.png", png, Expect::kSource},
        {"interlaced.png", KelmTools::EncodePng(source, PngKind::kRgba8, true), Expect::kSource},
        {"whole.tga", KelmTools::EncodeTga(source, {}), Expect::kSource},
        {"whole.jpg", jpeg, Expect::kOpaque},
        // libjpeg ends a cut-off scan with an end marker and still gives every row.
        {"cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2), Expect::kOpaque},
        {"cut-data.png", WithImageDataCut(png, 200), Expect::kSourceOrRefused},
        {"cut-data-interlaced.png",
         WithImageDataCut(KelmTools::EncodePng(source, PngKind::kRgba8, true), 200), Expect::kSourceOrRefused},
        // The codes stop early: the rest of the picture is transparent black.
        {"few-codes.gif", KelmTools::EncodeGif(37, 29, fewCodes, gif), Expect::kFirstHundredThenTransparent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(folder, c.name, c.bytes);
        std::unique_ptr<ImageLib::Image> image;
        {
            Poisoned poisoned;
            image = ImageLib::LoadImage(path);
        }
        if (c.expect == Expect::kSourceOrRefused && !image) continue;
        ASSERT_TRUE(image);
        ASSERT_EQ(image->GetWidth(), source.width);
        ASSERT_EQ(image->GetHeight(), source.height);
        const uint32_t* bits = image->GetBits();
        for (int y = 0; y < source.height; ++y) {
            for (int x = 0; x < source.width; ++x) {
                const int i = y * source.width + x;
                const uint32_t p = bits[i];
                ASSERT_NE(p, kPoisonPixel) << "x " << x << " y " << y << " was never written";
                switch (c.expect) {
                    case Expect::kSource:
                    case Expect::kSourceOrRefused:
                        ASSERT_EQ(p, source.At(x, y)) << "x " << x << " y " << y;
                        break;
                    case Expect::kOpaque:
                        ASSERT_EQ(p >> 24, 0xFFu) << "x " << x << " y " << y;
                        break;
                    case Expect::kFirstHundredThenTransparent:
                        ASSERT_EQ(p, i < 100 ? 0xFF00FF00u : 0u) << "x " << x << " y " << y;
                        break;
                }
            }
        }
    }
}

}  // namespace
}  // namespace Kelm
