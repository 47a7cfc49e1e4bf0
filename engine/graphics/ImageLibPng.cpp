// PNG through libpng. Every colour type, bit depth and interlacing is turned by
// libpng's transforms into 8-bit rows of blue, green, red, alpha (0xAARRGGBB).
#include <png.h>

#include <cstdio>
#include <vector>

#include "engine/graphics/ImageFileReader.h"
#include "engine/graphics/ImageLib.h"

namespace Kelm {
namespace ImageLib {

namespace {

void ReadCallback(png_structp png, png_bytep data, png_size_t length) {
    ImageFileReader* file = static_cast<ImageFileReader*>(png_get_io_ptr(png));
    if (!file->Read(data, length)) png_error(png, "Read Error");
}

// The file being decoded on this thread, to name it in a refusal.
thread_local const std::string* tPngFile = nullptr;

void ErrorCallback(png_structp png, png_const_charp message) {
    if (tPngFile != nullptr) NoteRefusal(*tPngFile, std::string("the PNG library stopped: ") + message);
    png_longjmp(png, 1);
}

void WarningCallback(png_structp, png_const_charp) {}

// What the decode fills in; it lives outside the frame that calls setjmp.
struct PngDecode {
    ImageFileReader* file = nullptr;
    std::unique_ptr<Image> image;
    std::vector<png_bytep> rows;
};

// Only plain locals here: libpng leaves through longjmp on any error.
bool Decode(png_structp png, png_infop info, PngDecode* d) {
    if (setjmp(png_jmpbuf(png))) return false;

    png_set_read_fn(png, d->file, ReadCallback);
    // Sides above our cap are refused by libpng before it allocates rows.
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, &interlace, nullptr, nullptr);
    if (!IsAcceptableSize(width, height)) return false;

    png_set_expand(png);  // palette and low bit depths to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) return false;

    d->image.reset(new Image(static_cast<int>(width), static_cast<int>(height), Image::Uncleared()));
    d->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        d->rows[y] = reinterpret_cast<png_bytep>(d->image->GetBits() + static_cast<size_t>(y) * width);
    png_read_image(png, d->rows.data());
    png_read_end(png, nullptr);
    return true;
}

// The chunks before the picture data only (the header's fields and checksums are
// checked by the library); the size in width and height.
bool ReadInfo(png_structp png, png_infop info, ImageFileReader* file, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_read_fn(png, file, ReadCallback);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    return IsAcceptableSize(*width, *height);
}

// The library's read and info structs for one file, destroyed together.
struct PngStructs {
    PngStructs()
        : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorCallback, WarningCallback)),
          info(png != nullptr ? png_create_info_struct(png) : nullptr) {}
    ~PngStructs() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    PngStructs(const PngStructs&) = delete;
    PngStructs& operator=(const PngStructs&) = delete;
    bool Made() const { return info != nullptr; }

    png_structp png;
    png_infop info;
};

}  // namespace

bool ReadPngSize(const std::string& fileName, int& width, int& height) {
    ImageFileReader file(fileName);
    if (!file.IsOpen()) return false;
    PngStructs read;
    png_uint_32 w = 0, h = 0;
    if (!read.Made() || !ReadInfo(read.png, read.info, &file, &w, &h)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::unique_ptr<Image> LoadPNG(const std::string& fileName) {
    ImageFileReader file(fileName);
    if (!file.IsOpen()) return nullptr;
    PngStructs read;
    if (!read.Made()) return nullptr;
    PngDecode decode;
    decode.file = &file;
    // Refusals before the library's own errors: sizes and row layouts.
    NoteRefusal(fileName, "the PNG picture's size or sample layout is not supported");
    tPngFile = &fileName;
    const bool ok = Decode(read.png, read.info, &decode);
    tPngFile = nullptr;
    if (!ok) return nullptr;
    return std::move(decode.image);
}

}  // namespace ImageLib
}  // namespace Kelm
