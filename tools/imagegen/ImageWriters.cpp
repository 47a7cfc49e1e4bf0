/*
 * Turns pictures held in memory into the bytes of PNG, JPEG, TGA, GIF and DDS files, and draws one
 * rounded panel shape. The PNG and JPEG writers let libpng and libjpeg do the encoding, while the
 * other three build their headers byte by byte through the little-endian helpers. Both libraries
 * report errors by longjmp, so each is driven from an inner function holding the setjmp, and the
 * outer function owns the vectors and library objects and releases them on either path. Encoders
 * hand back a byte vector, and only the last two functions touch the disk.
 */
#include "tools/imagegen/ImageWriters.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include <jpeglib.h>

namespace KelmTools {

// Measures each pixel against the inner rectangle left after taking radius off every side; pixels
// farther away than radius stay at 0, fully transparent.
Picture RoundPanel(int w, int h, int radius, uint32_t fill) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Zero between the inner rectangle's edges, else the distance outside them. With w 20
            // and radius 6, x = 0 gives 6, x = 5 gives 1, x = 6 to 13 give 0 and x = 14 gives 1.
            const int dx = std::max({radius - x, x - (w - 1 - radius), 0});
            const int dy = std::max({radius - y, y - (h - 1 - radius), 0});
            const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            if (d > radius) continue;
            p.At(x, y) = d > radius - 2 || x < 2 || y < 2 || x > w - 3 || y > h - 3 ? Shade(fill, 0.6f) : fill;
        }
    return p;
}

namespace {

// The four accessors rely on the cast to uint8_t to drop the higher bits after the shift.
uint8_t A(uint32_t p) { return static_cast<uint8_t>(p >> 24); }
uint8_t R(uint32_t p) { return static_cast<uint8_t>(p >> 16); }
uint8_t G(uint32_t p) { return static_cast<uint8_t>(p >> 8); }
uint8_t B(uint32_t p) { return static_cast<uint8_t>(p); }

// Low byte first, so 0x1234 becomes 34 12. Bits above the sixteenth are dropped without notice, so
// a size over 65535 would be stored wrapped.
void PutLE16(Bytes& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutLE32(Bytes& out, uint32_t v) {
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

// ---- PNG ----

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
    // The io pointer is the output vector that PngEncode registered; libpng delivers the file in
    // many pieces, which must be appended in order.
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Nothing to flush in memory, but a function is still needed: given null, libpng installs its own
// flush, which takes the io pointer for a FILE.
void PngFlush(png_structp) {}

// The samples, palette and layout of one PNG, prepared before libpng runs.
struct PngData {
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    // palette and alphas run in parallel, one entry per colour index.
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<png_byte> samples;
    // These point into samples, which therefore must not be resized once they are set.
    std::vector<png_bytep> rows;
};

// Fails only for a palette picture with more than 256 distinct colours. The palette is built in a
// first pass over the pixels, in order of first appearance, and the samples are filled in a
// second.
bool PreparePng(const Picture& picture, PngKind kind, PngData& d) {
    int channels = 4;
    std::map<uint32_t, int> paletteIndex;
    switch (kind) {
        case PngKind::kRgba8: break;
        case PngKind::kRgb8: d.colorType = PNG_COLOR_TYPE_RGB; channels = 3; break;
        case PngKind::kGray8: d.colorType = PNG_COLOR_TYPE_GRAY; channels = 1; break;
        case PngKind::kGrayAlpha8: d.colorType = PNG_COLOR_TYPE_GRAY_ALPHA; channels = 2; break;
        case PngKind::kRgba16: d.depth = 16; break;
        case PngKind::kGray16: d.colorType = PNG_COLOR_TYPE_GRAY; channels = 1; d.depth = 16; break;
        case PngKind::kPalette8:
            d.colorType = PNG_COLOR_TYPE_PALETTE;
            channels = 1;
            for (uint32_t p : picture.pixels) {
                // The key is the whole ARGB word, so one colour with two alphas takes two entries.
                if (paletteIndex.count(p)) continue;
                if (paletteIndex.size() == 256) return false;
                const int index = static_cast<int>(paletteIndex.size());
                paletteIndex[p] = index;
                d.palette.push_back(png_color{R(p), G(p), B(p)});
                d.alphas.push_back(A(p));
            }
            break;
    }
    const size_t sampleBytes = d.depth / 8;
    // Palette indexes also take a full byte each, however few colours there are, so no bit packing
    // is needed. Ten pixels of 16-bit grey take 10 * 1 * 2 = 20 bytes.
    const size_t rowBytes = static_cast<size_t>(picture.width) * channels * sampleBytes;
    d.samples.assign(rowBytes * picture.height, 0);
    d.rows.resize(picture.height);
    for (int y = 0; y < picture.height; ++y) {
        png_bytep row = d.samples.data() + rowBytes * y;
        d.rows[y] = row;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            // In RGBA order, so kRgb8 just stops after three channels; the grey and palette kinds
            // overwrite the leading entries below.
            uint8_t values[4] = {R(p), G(p), B(p), A(p)};
            if (kind == PngKind::kGray8 || kind == PngKind::kGray16) values[0] = G(p);
            if (kind == PngKind::kGrayAlpha8) {
                values[0] = G(p);
                values[1] = A(p);
            }
            if (kind == PngKind::kPalette8) values[0] = static_cast<uint8_t>(paletteIndex[p]);
            for (int c = 0; c < channels; ++c) {
                png_bytep at = row + (static_cast<size_t>(x) * channels + c) * sampleBytes;
                at[0] = values[c];
                if (d.depth == 16) at[1] = values[c];  // big-endian v * 257
            }
        }
    }
    return true;
}

// Only plain locals here: libpng leaves through longjmp on an error.
bool PngEncode(png_structp png, png_infop info, const Picture& picture, const PngData* d, bool interlaced,
               Bytes* out) {
    // Errors in the libpng calls below come back here as a second return from setjmp. A zero width
    // or height ends this way too, as png_set_IHDR rejects it.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, PngWrite, PngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                 d->depth, d->colorType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alphas must be set before png_write_info, which writes the chunks
    // standing ahead of the image data.
    if (d->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, d->palette.data(), static_cast<int>(d->palette.size()));
        png_set_tRNS(png, info, d->alphas.data(), static_cast<int>(d->alphas.size()), nullptr);
    }
    png_write_info(png, info);
    // Runs all the Adam7 passes itself when interlacing is on, revisiting the rows, so the whole
    // image must be in memory. The cast is only there because libpng's signature is not const.
    png_write_image(png, const_cast<png_bytepp>(d->rows.data()));
    png_write_end(png, info);
    return true;
}

// ---- JPEG ----

struct JpegError {
    // Must stay the first member: JpegErrorExit casts the pointer to it back to the whole
    // JpegError.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that this handler not return; its default one ends the process.
void JpegErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }

// Only plain locals here: libjpeg leaves through longjmp on an error.
bool JpegEncode(jpeg_compress_struct* cinfo, JpegError* error, const Picture& picture, int components,
                int quality, JSAMPLE* row, unsigned char** buffer, unsigned long* size) {
    if (setjmp(error->jump)) return false;
    jpeg_mem_dest(cinfo, buffer, size);
    cinfo->image_width = static_cast<JDIMENSION>(picture.width);
    cinfo->image_height = static_cast<JDIMENSION>(picture.height);
    cinfo->input_components = components;
    // Has to be set before jpeg_set_defaults, which chooses the file's colour space and component
    // settings from it.
    cinfo->in_color_space = components == 1 ? JCS_GRAYSCALE : (components == 3 ? JCS_RGB : JCS_CMYK);
    jpeg_set_defaults(cinfo);
    // TRUE limits the quantisation values to what baseline JPEG allows, even at low quality.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
    while (cinfo->next_scanline < cinfo->image_height) {
        const int y = static_cast<int>(cinfo->next_scanline);
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            if (components == 1) {
                row[x] = G(p);
            } else if (components == 3) {
                row[3 * x] = R(p);
                row[3 * x + 1] = G(p);
                row[3 * x + 2] = B(p);
            } else {
                // Pure red (255, 0, 0) is stored as 0, 255, 255, 0.
                row[4 * x] = static_cast<JSAMPLE>(255 - R(p));
                row[4 * x + 1] = static_cast<JSAMPLE>(255 - G(p));
                row[4 * x + 2] = static_cast<JSAMPLE>(255 - B(p));
                row[4 * x + 3] = 0;
            }
        }
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(cinfo, rows, 1);
    }
    jpeg_finish_compress(cinfo);
    return true;
}

// ---- GIF ----

class BitWriter {
public:
    // Packs codes from the low bit up, as GIF wants. The code must fit in width bits, or it would
    // spill into the next one. At most 7 bits wait between calls, so a 12-bit code always fits in
    // the 32-bit store. Codes 4, 1, 5 of three bits each add up to 0x14C: byte 4C goes out and one
    // bit stays.
    void Put(int code, int width) {
        mBits |= static_cast<uint32_t>(code) << mCount;
        mCount += width;
        while (mCount >= 8) {
            mBytes.push_back(static_cast<uint8_t>(mBits));
            mBits >>= 8;
            mCount -= 8;
        }
    }
    // Pads the last partial byte with zero bits. Meant for one call at the end, since the pending
    // bits are not cleared.
    Bytes Finish() {
        if (mCount > 0) mBytes.push_back(static_cast<uint8_t>(mBits));
        return mBytes;
    }

private:
    Bytes mBytes;
    uint32_t mBits = 0;
    int mCount = 0;
};

// prefix is the code of the longest known string matched so far. A pixel that extends it to
// another known string only moves prefix; otherwise prefix is written and the longer string gets
// the next code. With minCodeSize 2, the pixels 1, 1, 1 give clear (4), 1, 6, end (5), where 6 was
// just defined as "1, 1". Indices must be below 1 << minCodeSize, or they would be taken for the
// clear and end codes.
Bytes LzwEncode(const std::vector<uint8_t>& indices, int minCodeSize) {
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    BitWriter out;
    int width = minCodeSize + 1;
    int next = clear + 2;
    std::unordered_map<uint32_t, int> table;
    out.Put(clear, width);
    if (indices.empty()) {
        out.Put(end, width);
        return out.Finish();
    }
    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i) {
        // Prefix codes stay below 4096 and a pixel takes 8 bits, so each pair has its own key.
        const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | indices[i];
        auto found = table.find(key);
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        out.Put(prefix, width);
        // The decoder, one entry behind, widens its codes at this same point.
        if (next == (1 << width) && width < 12) ++width;
        if (next < 4096) {
            table[key] = next++;
        } else {
            // Codes have at most 12 bits, so after 4095 the table starts over. The clear code
            // still goes out at the old width; only then does the width drop back.
            out.Put(clear, width);
            table.clear();
            width = minCodeSize + 1;
            next = clear + 2;
        }
        prefix = indices[i];
    }
    out.Put(prefix, width);
    out.Put(end, width);
    return out.Finish();
}

}  // namespace

Bytes EncodePng(const Picture& picture, PngKind kind, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return out;
    png_infop info = png_create_info_struct(png);
    PngData data;
    // The order matters: the picture is prepared only once info exists, and libpng runs only on
    // prepared data.
    const bool ok =
        info != nullptr && PreparePng(picture, kind, data) && PngEncode(png, info, picture, &data, interlaced, &out);
    // Reached on success and failure alike, and it accepts a null info.
    png_destroy_write_struct(&png, &info);
    // An error midway leaves part of a file in out, which must not pass for a result.
    if (!ok) out.clear();
    return out;
}

Bytes EncodeJpeg(const Picture& picture, int components, int quality) {
    if (components != 1 && components != 3 && components != 4) return Bytes();
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.pub);
    // Must follow jpeg_std_error, which fills in all the default handlers.
    error.pub.error_exit = JpegErrorExit;
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // Sized for four components, so it holds a row of each layout.
    std::vector<JSAMPLE> row(static_cast<size_t>(picture.width) * 4);
    const bool ok = JpegEncode(&cinfo, &error, picture, components, quality, row.data(), &buffer, &size);
    jpeg_destroy_compress(&cinfo);
    Bytes out;
    if (ok && buffer != nullptr) out.assign(buffer, buffer + size);
    // jpeg_mem_dest allocates with malloc, and destroying the compressor does not release the
    // buffer.
    std::free(buffer);
    return out;
}

// The option fields go into the 18-byte header as given, without checks. The pixel loop writes
// three bytes, plus alpha only when depth is exactly 32, and never compresses. The image ID's
// length has one byte, so it can be at most 255 characters.
Bytes EncodeTga(const Picture& picture, const TgaOptions& options) {
    Bytes out;
    out.push_back(static_cast<uint8_t>(options.imageId.size()));
    out.push_back(0);  // no colour map
    out.push_back(options.imageType);
    PutLE16(out, 0);
    PutLE16(out, 0);
    out.push_back(0);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, static_cast<uint32_t>(picture.width));
    PutLE16(out, static_cast<uint32_t>(picture.height));
    out.push_back(options.depth);
    out.push_back(options.descriptor);
    out.insert(out.end(), options.imageId.begin(), options.imageId.end());
    const bool topDown = (options.descriptor & 0x20) != 0;
    for (int row = 0; row < picture.height; ++row) {
        // Bottom-up with height 4, the first row written is y = 3.
        const int y = topDown ? row : picture.height - 1 - row;
        for (int x = 0; x < picture.width; ++x) {
            const uint32_t p = picture.At(x, y);
            out.push_back(B(p));
            out.push_back(G(p));
            out.push_back(R(p));
            if (options.depth == 32) out.push_back(A(p));
        }
    }
    return out;
}

// Needs width * height indices, each below the padded table size, and at most 256 colours, since
// the table stops growing at 8 bits.
Bytes EncodeGif(int width, int height, const std::vector<uint8_t>& indices, const GifOptions& options) {
    // The smallest power of two that holds the palette: 4 colours give 2 bits, 5 give 3. One
    // colour or none still gives 1, the smallest table GIF can describe.
    int tableBits = 1;
    while ((1 << tableBits) < static_cast<int>(options.palette.size()) && tableBits < 8) ++tableBits;
    // GIF asks for a code size of at least 2 even with a two-colour table.
    const int minCodeSize = tableBits < 2 ? 2 : tableBits;

    Bytes out;
    const char* signature = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    PutLE16(out, static_cast<uint32_t>(width));
    PutLE16(out, static_cast<uint32_t>(height));
    // The high bit announces a global table; the low three bits hold its size as the exponent
    // minus one.
    out.push_back(static_cast<uint8_t>(0x80 | (tableBits - 1)));
    out.push_back(0);
    out.push_back(0);
    for (int i = 0; i < (1 << tableBits); ++i) {
        const uint32_t c = i < static_cast<int>(options.palette.size()) ? options.palette[i] : 0;
        out.push_back(R(c));
        out.push_back(G(c));
        out.push_back(B(c));
    }
    // A comment and an application extension, which the reader skips.
    const char* comment = "kelm";
    out.push_back(0x21);
    out.push_back(0xFE);
    out.push_back(4);
    out.insert(out.end(), comment, comment + 4);
    out.push_back(0);
    if (options.transparentIndex >= 0) {
        // Flag 1 turns transparency on, the two zeros are the delay, and the last zero ends the
        // block. It applies to the image that follows, so it must come before the descriptor.
        const uint8_t control[] = {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(options.transparentIndex), 0};
        out.insert(out.end(), control, control + sizeof control);
    }
    out.push_back(0x2C);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, static_cast<uint32_t>(width));
    PutLE16(out, static_cast<uint32_t>(height));
    out.push_back(options.interlaced ? 0x40 : 0);

    std::vector<uint8_t> ordered;
    if (options.interlaced) {
        // GIF stores interlaced rows in four passes. For height 10 the order is 0, 8, then 4, then
        // 2, 6, then 1, 3, 5, 7, 9.
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = kStart[pass]; y < height; y += kStep[pass])
                ordered.insert(ordered.end(), indices.begin() + static_cast<size_t>(y) * width,
                               indices.begin() + static_cast<size_t>(y + 1) * width);
    } else {
        ordered = indices;
    }
    out.push_back(static_cast<uint8_t>(minCodeSize));
    const Bytes codes = LzwEncode(ordered, minCodeSize);
    // Data travels in blocks of up to 255 bytes behind a length byte: 600 bytes become 255, 255
    // and 90. A length of 0 ends the data, so no empty block may appear before the one written
    // after the loop.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), codes.begin() + at, codes.begin() + at + n);
    }
    out.push_back(0);
    out.push_back(0x3B);
    return out;
}

// The block data is not checked against the size. DXT5 takes 16 bytes per 4 x 4 block, so a 10 x 6
// picture needs 3 * 2 * 16 = 96 bytes.
Bytes EncodeDds(int width, int height, const Bytes& blockData) {
    Bytes out;
    const char* magic = "DDS ";
    out.insert(out.end(), magic, magic + 4);
    PutLE32(out, 124);                       // header size
    PutLE32(out, 0x1 | 0x2 | 0x4 | 0x1000 | 0x80000);  // caps, height, width, pixel format, linear size
    PutLE32(out, static_cast<uint32_t>(height));
    PutLE32(out, static_cast<uint32_t>(width));
    PutLE32(out, static_cast<uint32_t>(blockData.size()));
    PutLE32(out, 0);  // depth
    PutLE32(out, 0);  // mip levels
    for (int i = 0; i < 11; ++i) PutLE32(out, 0);
    PutLE32(out, 32);  // pixel format size
    PutLE32(out, 0x4);  // four-cc
    out.insert(out.end(), {'D', 'X', 'T', '5'});
    // Bit count and channel masks, which have no meaning when a four-cc names the format.
    for (int i = 0; i < 5; ++i) PutLE32(out, 0);
    PutLE32(out, 0x1000);  // texture
    for (int i = 0; i < 4; ++i) PutLE32(out, 0);
    out.insert(out.end(), blockData.begin(), blockData.end());
    return out;
}

// Replaces an existing file. An empty vector makes an empty file and returns true.
bool WriteFileBytes(const std::string& path, const Bytes& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Buffered bytes may reach the disk only here, so a full disk can show up first at the close.
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

// The folder must already exist, as fopen creates none.
bool SavePicturePng(const std::string& folder, const std::string& name, const Picture& picture, const char* tool) {
    const std::string path = folder + "/" + name + ".png";
    if (WriteFileBytes(path, EncodePng(picture, PngKind::kRgba8, false))) return true;
    std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
    return false;
}

}  // namespace KelmTools
