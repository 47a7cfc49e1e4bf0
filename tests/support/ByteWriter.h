#pragma once
// Builds little-endian byte strings by hand, for tests of binary readers: the
// expected bytes are written out field by field, independent of the writer under
// test.
#include <cstdint>
#include <cstring>
#include <string>

namespace Kelm {
namespace test {

class ByteWriter {
public:
    ByteWriter& U8(uint8_t v) {
        mBytes.push_back(static_cast<char>(v));
        return *this;
    }
    ByteWriter& U16(uint16_t v) { return Raw(&v, 2); }
    ByteWriter& I16(int16_t v) { return Raw(&v, 2); }
    ByteWriter& U32(uint32_t v) { return Raw(&v, 4); }
    ByteWriter& I32(int32_t v) { return Raw(&v, 4); }
    ByteWriter& F32(float v) { return Raw(&v, 4); }
    ByteWriter& Str(const std::string& s) {
        U32(static_cast<uint32_t>(s.size()));
        mBytes += s;
        return *this;
    }
    // The archive header of library version 5 from a 32-bit build.
    ByteWriter& ArchiveHeader(uint8_t libraryVersion = 5) {
        Str("serialization::archive").U8(libraryVersion);
        return U8(4).U8(4).U8(4).U8(8).I32(1);
    }
    // Tracking flag and class version, before the first object of a class.
    ByteWriter& ClassInfo(uint8_t version) { return U8(0).U8(version); }

    const std::string& Bytes() const { return mBytes; }

private:
    ByteWriter& Raw(const void* p, size_t n) {
        mBytes.append(static_cast<const char*>(p), n);  // the build is little-endian
        return *this;
    }
    std::string mBytes;
};

// Class information before the first object of a class in an archive: tracking
// flag, version.
inline ByteWriter& Info(ByteWriter& w, bool tracked, uint8_t version) { return w.U8(tracked ? 1 : 0).U8(version); }

// The base parts every clip content writes after its own: TRenderable,
// TTimeUpdatable, TClipContent, all abstract and so untracked.
inline void ContentBases(ByteWriter& w) {
    Info(w, false, 0);
    Info(w, false, 0);
    Info(w, false, 0);
}

}  // namespace test
}  // namespace Kelm
