// ".dds" files: the block data after the fixed 128-byte header (the signature and
// the header are not interpreted). The back-end texture reads the data itself.
#include "engine/graphics/ImageTexture.h"
#include "engine/io/PakInterface.h"

namespace Kelm {

namespace {
const int kDdsHeaderBytes = 128;
}  // namespace

PakFileHandle* ImageTexture::OpenDdsFile(const std::string& fileName, int width, int height, int& dataSize,
                                         int& format) {
    PakFileHandle* file = PakFOpen(fileName.c_str(), "rb");
    if (file == nullptr) return nullptr;
    PakFSeek(file, 0, 2);
    const int length = PakFTell(file);
    if (length < kDdsHeaderBytes || PakFSeek(file, kDdsHeaderBytes, 0) != 0) {
        PakFClose(file);
        return nullptr;
    }
    dataSize = length - kDdsHeaderBytes;
    mWidth = width;
    mHeight = height;
    format = kFormatDxt5;
    return file;
}

}  // namespace Kelm
