// GIF: the first image of a GIF87a or GIF89a file, with its transparent colour
// and interlaced rows. Later images and animation data are not read. Pixels the
// data does not reach stay transparent black, as do indices beyond the colour
// table.
#include <cstring>

#include "engine/graphics/ImageFileReader.h"
#include "engine/graphics/ImageLib.h"

namespace Kelm {
namespace ImageLib {

namespace {

const int kMaxCodes = 4096;

// Reads the LZW code stream through its data sub-blocks.
class SubBlockReader {
public:
    explicit SubBlockReader(ImageFileReader& file) : mFile(file) {}

    // The next byte of the data; false once the sub-blocks (or the file) end.
    bool NextByte(uint8_t& value) {
        if (mEnded) return false;
        if (mLeft == 0) {
            if (!mFile.ReadByte(mLeft) || mLeft == 0 || !mFile.Read(mBlock, mLeft)) {
                mEnded = true;
                return false;
            }
            mPos = 0;
        }
        value = mBlock[mPos++];
        --mLeft;
        return true;
    }
    // The next code of the given width, least significant bit first.
    bool NextCode(int width, int& code) {
        while (mBitCount < width) {
            uint8_t b = 0;
            if (!NextByte(b)) return false;
            mBits |= static_cast<uint32_t>(b) << mBitCount;
            mBitCount += 8;
        }
        code = static_cast<int>(mBits & ((1u << width) - 1));
        mBits >>= width;
        mBitCount -= width;
        return true;
    }

private:
    ImageFileReader& mFile;
    uint8_t mBlock[256] = {0};
    uint8_t mLeft = 0;
    int mPos = 0;
    bool mEnded = false;
    uint32_t mBits = 0;
    int mBitCount = 0;
};

// Skips a list of sub-blocks up to its zero length.
bool SkipSubBlocks(ImageFileReader& file) {
    for (;;) {
        uint8_t length = 0;
        if (!file.ReadByte(length)) return false;
        if (length == 0) return true;
        if (!file.Skip(length)) return false;
    }
}

bool ReadColorTable(ImageFileReader& file, uint8_t flags, uint32_t table[256]) {
    const int entries = 1 << ((flags & 7) + 1);
    uint8_t rgb[256 * 3];
    if (!file.Read(rgb, static_cast<size_t>(entries) * 3)) return false;
    for (int i = 0; i < 256; ++i)
        table[i] = i < entries ? 0xFF000000u + (static_cast<uint32_t>(rgb[3 * i]) << 16) +
                                     (static_cast<uint32_t>(rgb[3 * i + 1]) << 8) + rgb[3 * i + 2]
                               : 0u;
    return true;
}

// Places decoded indices row by row, in interlaced order when asked, and never
// past the last row.
class PixelSink {
public:
    PixelSink(Image& image, const uint32_t* table, int transparent, bool interlaced)
        : mImage(image), mTable(table), mTransparent(transparent), mInterlaced(interlaced) {}

    // False once every row is written.
    bool Put(uint8_t index) {
        if (mRow >= mImage.GetHeight()) return false;
        mImage.GetBits()[static_cast<size_t>(mRow) * mImage.GetWidth() + mColumn] =
            index == mTransparent ? 0u : mTable[index];
        if (++mColumn == mImage.GetWidth()) {
            mColumn = 0;
            NextRow();
        }
        return true;
    }

private:
    void NextRow() {
        if (!mInterlaced) {
            ++mRow;
            return;
        }
        static const int kStart[4] = {0, 4, 2, 1};
        static const int kStep[4] = {8, 8, 4, 2};
        mRow += kStep[mPass];
        while (mRow >= mImage.GetHeight() && mPass < 3) {
            ++mPass;
            mRow = kStart[mPass];
        }
    }

    Image& mImage;
    const uint32_t* mTable;
    int mTransparent;
    bool mInterlaced;
    int mRow = 0;
    int mColumn = 0;
    int mPass = 0;
};

void DecodeLzw(SubBlockReader& codes, int minCodeSize, PixelSink& sink) {
    static_assert(kMaxCodes == 4096, "GIF codes are at most 12 bits");
    uint16_t prefix[kMaxCodes];
    uint8_t suffix[kMaxCodes];
    uint8_t stack[kMaxCodes + 1];

    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    int width = minCodeSize + 1;
    int next = clear + 2;
    int previous = -1;
    uint8_t firstByte = 0;
    for (int i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = static_cast<uint8_t>(i);
    }

    int code = 0;
    while (codes.NextCode(width, code)) {
        if (code == clear) {
            width = minCodeSize + 1;
            next = clear + 2;
            previous = -1;
            continue;
        }
        if (code == end || code > next) return;
        if (previous < 0) {
            if (code >= clear) return;  // the first code after a clear must be a byte
            firstByte = static_cast<uint8_t>(code);
            if (!sink.Put(firstByte)) return;
            previous = code;
            continue;
        }

        // Unwind the string of the code (or of the previous code plus its first
        // byte, for the code not yet in the table) onto the stack.
        int depth = 0;
        int walk = code;
        if (code == next) {
            stack[depth++] = firstByte;
            walk = previous;
        }
        while (walk >= clear) {
            if (depth >= kMaxCodes) return;
            stack[depth++] = suffix[walk];
            walk = prefix[walk];
        }
        stack[depth++] = static_cast<uint8_t>(walk);
        firstByte = static_cast<uint8_t>(walk);
        while (depth > 0)
            if (!sink.Put(stack[--depth])) return;

        if (next < kMaxCodes) {
            prefix[next] = static_cast<uint16_t>(previous);
            suffix[next] = firstByte;
            ++next;
            if (next == (1 << width) && width < 12) ++width;
        } else {
            return;  // the table is full
        }
        previous = code;
    }
}

// The first picture of an open file; none when there is none this reader decodes.
std::unique_ptr<Image> ReadGif(ImageFileReader& file) {
    char signature[6];
    if (!file.Read(signature, 6)) return nullptr;
    if (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0) return nullptr;

    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t flags = 0, background = 0, aspect = 0;
    if (!file.ReadLE16(screenWidth) || !file.ReadLE16(screenHeight) || !file.ReadByte(flags) ||
        !file.ReadByte(background) || !file.ReadByte(aspect))
        return nullptr;
    uint32_t globalTable[256] = {0};
    if ((flags & 0x80) && !ReadColorTable(file, flags, globalTable)) return nullptr;

    int transparent = -1;
    for (;;) {
        uint8_t introducer = 0;
        if (!file.ReadByte(introducer) || introducer == 0x3B) return nullptr;
        if (introducer == 0x21) {
            uint8_t label = 0;
            if (!file.ReadByte(label)) return nullptr;
            if (label == 0xF9) {
                // Graphic control: bit 0 of the first data byte names the
                // transparent index in the fourth.
                uint8_t length = 0;
                uint8_t data[256];
                bool first = true;
                for (;;) {
                    if (!file.ReadByte(length)) return nullptr;
                    if (length == 0) break;
                    if (!file.Read(data, length)) return nullptr;
                    if (first && length >= 4 && (data[0] & 1)) transparent = data[3];
                    first = false;
                }
            } else if (!SkipSubBlocks(file)) {
                return nullptr;
            }
            continue;
        }
        if (introducer != 0x2C) return nullptr;

        uint16_t left = 0, top = 0, width = 0, height = 0;
        uint8_t imageFlags = 0;
        if (!file.ReadLE16(left) || !file.ReadLE16(top) || !file.ReadLE16(width) || !file.ReadLE16(height) ||
            !file.ReadByte(imageFlags))
            return nullptr;
        if (!IsAcceptableSize(width, height)) return nullptr;
        uint32_t localTable[256] = {0};
        const uint32_t* table = globalTable;
        if (imageFlags & 0x80) {
            if (!ReadColorTable(file, imageFlags, localTable)) return nullptr;
            table = localTable;
        }
        uint8_t minCodeSize = 0;
        if (!file.ReadByte(minCodeSize) || minCodeSize < 1 || minCodeSize > 8) return nullptr;
        // A code takes at least minCodeSize + 1 bits and gives at most 4096 pixels:
        // a picture larger than the rest of the file could ever give is damage, and
        // no buffer is made for it (a few hundred bytes could ask for a gigabyte).
        const int64_t bytesLeft = file.BytesLeft();
        if (bytesLeft >= 0 && static_cast<int64_t>(width) * height > bytesLeft * 8 / (minCodeSize + 1) * kMaxCodes)
            return nullptr;

        // Cleared: the codes may end before every pixel is written, and the rest
        // stays transparent black.
        std::unique_ptr<Image> image(new Image(width, height));
        PixelSink sink(*image, table, transparent, (imageFlags & 0x40) != 0);
        SubBlockReader codes(file);
        DecodeLzw(codes, minCodeSize, sink);
        return image;
    }
}

}  // namespace

std::unique_ptr<Image> LoadGIF(const std::string& fileName) {
    ImageFileReader file(fileName);
    if (!file.IsOpen()) return nullptr;
    std::unique_ptr<Image> image = ReadGif(file);
    if (!image) NoteRefusal(fileName, "no GIF87a or GIF89a picture this reader decodes");
    return image;
}

}  // namespace ImageLib
}  // namespace Kelm
