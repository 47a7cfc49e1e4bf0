#pragma once
// The open data file the image decoders read from: closed when it goes out of
// scope, every read checked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/io/PakInterface.h"

namespace Kelm {
namespace ImageLib {

class ImageFileReader {
public:
    explicit ImageFileReader(const std::string& fileName) : mHandle(PakFOpen(fileName.c_str(), "rb")) {}
    ~ImageFileReader() {
        if (mHandle != nullptr) PakFClose(mHandle);
    }
    ImageFileReader(const ImageFileReader&) = delete;
    ImageFileReader& operator=(const ImageFileReader&) = delete;

    bool IsOpen() const { return mHandle != nullptr; }
    PakFileHandle* GetHandle() const { return mHandle; }

    // Up to count bytes; the number read.
    size_t ReadSome(void* buffer, size_t count) {
        return mHandle != nullptr && count > 0 ? PakFRead(buffer, 1, count, mHandle) : 0;
    }
    // Exactly count bytes, or false.
    bool Read(void* buffer, size_t count) { return ReadSome(buffer, count) == count; }
    bool ReadByte(uint8_t& value) { return Read(&value, 1); }
    bool ReadLE16(uint16_t& value) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        value = static_cast<uint16_t>(b[0] | (b[1] << 8));
        return true;
    }
    // Reads and drops count bytes.
    bool Skip(size_t count) {
        uint8_t scratch[256];
        while (count > 0) {
            const size_t n = count < sizeof scratch ? count : sizeof scratch;
            if (!Read(scratch, n)) return false;
            count -= n;
        }
        return true;
    }

private:
    PakFileHandle* mHandle;
};

}  // namespace ImageLib
}  // namespace Kelm
