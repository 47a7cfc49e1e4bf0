// The binary archive's fixed layout: header, primitive values, and what the
// reader refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/serialization/nvp.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/vector.hpp>

#include "engine/animation/ParticleInfoArchive.h"
#include "engine/io/BinaryArchive.h"
#include "tests/support/ByteWriter.h"

namespace Kelm {
namespace {

using boost::archive::archive_exception;
using boost::serialization::make_nvp;
using test::ByteWriter;

// One member for each kind of value the layout has to fix; the long is stored in 4 bytes whatever
// its size in memory.
struct Values {
    bool flag = false;
    int number = 0;
    float real = 0;
    long wide = 0;
    std::string text;
    std::wstring wideText;
    std::vector<TPoint<int>> points;
};

// Serves both directions: & writes with the output archive and reads with the input archive. The
// order of these lines is the order of the bytes, so a change here needs the same change in
// ExpectedValues. The names do not appear in the bytes.
template <class Archive>
void Serialize(Archive& ar, Values& v) {
    ar& make_nvp("flag", v.flag);
    ar& make_nvp("number", v.number);
    ar& make_nvp("real", v.real);
    ar& make_nvp("wide", v.wide);
    ar& make_nvp("text", v.text);
    ar& make_nvp("wideText", v.wideText);
    ar& make_nvp("points", v.points);
}

std::string Write(Values v) {
    std::stringbuf buffer;
    {
        // The inner scope ends the archive before the buffer is read, so that anything it writes
        // when closing is included.
        BinaryOArchive ar(buffer);
        Serialize(ar, v);
    }
    return buffer.str();
}

Values Read(const std::string& bytes) {
    std::stringbuf buffer(bytes, std::ios::in);
    BinaryIArchive ar(buffer);
    Values v;
    Serialize(ar, v);
    return v;
}

// The code of the archive exception reading the bytes raises; -1 when none.
int ReadError(const std::string& bytes) {
    // Catches the archive's own exception alone. Any other, such as a failed allocation for a huge
    // length, escapes and fails the test.
    try {
        Read(bytes);
    } catch (const archive_exception& e) {
        return e.code;
    }
    return -1;
}

// Spells the bytes out by hand, apart from the archive code, so that matching mistakes in writer
// and reader cannot cancel out.
ByteWriter ExpectedValues() {
    ByteWriter w;
    w.ArchiveHeader().U8(1).I32(-7).F32(2.5f).I32(123456).Str("abc");
    w.U32(2).U16(0x41).U16(0x20AC);                  // wide text: 2-byte units
    // A vector of a class type has class information of its own, then its count,
    // the items' class version and the items (class information before the first).
    w.ClassInfo(0).U32(2).U32(0).ClassInfo(0).I32(3).I32(4).I32(-5).I32(6);
    return w;
}

Values SampleValues() {
    Values v;
    v.flag = true, v.number = -7, v.real = 2.5f, v.wide = 123456, v.text = "abc";
    // The second character is above 0xFF, so it needs both bytes of its unit.
    v.wideText = std::wstring{L'A', static_cast<wchar_t>(0x20AC)};
    v.points = {TPoint<int>(3, 4), TPoint<int>(-5, 6)};
    return v;
}

TEST(BinaryArchive, WritesTheFixed32BitLayoutAndReadsItBack) {
    const std::string bytes = Write(SampleValues());
    EXPECT_EQ(bytes, ExpectedValues().Bytes());
    const Values v = Read(bytes);
    EXPECT_TRUE(v.flag);
    EXPECT_EQ(v.number, -7);
    EXPECT_EQ(v.real, 2.5f);
    EXPECT_EQ(v.wide, 123456);
    EXPECT_EQ(v.text, "abc");
    EXPECT_EQ(v.wideText, SampleValues().wideText);
    EXPECT_EQ(v.points, SampleValues().points);
}

// Most rows change one header field: 4 and 6 stand on either side of the accepted library version
// 5, and 0x1000000 is the expected 1 with its bytes reversed. The cut row keeps 30 bytes: 4 + 22
// for the signature, 1 for the version and 3 of the 4 type sizes.
TEST(BinaryArchive, RefusesBadHeaders) {
    const struct {
        const char* what;
        std::string bytes;
        int code;
    } cases[] = {
        {"empty", "", archive_exception::input_stream_error},
        {"signature", ByteWriter().Str("serialization::archivX").U8(5).Bytes(), archive_exception::invalid_signature},
        {"library 6", ByteWriter().ArchiveHeader(6).Bytes(), archive_exception::unsupported_version},
        {"library 4", ByteWriter().ArchiveHeader(4).Bytes(), archive_exception::unsupported_version},
        {"64-bit long", ByteWriter().Str("serialization::archive").U8(5).U8(4).U8(8).U8(4).U8(8).I32(1).Bytes(),
         archive_exception::incompatible_native_format},
        {"byte order", ByteWriter().Str("serialization::archive").U8(5).U8(4).U8(4).U8(4).U8(8).I32(0x1000000).Bytes(),
         archive_exception::incompatible_native_format},
        {"cut header", ByteWriter().ArchiveHeader().Bytes().substr(0, 30), archive_exception::input_stream_error},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadError(c.bytes), c.code) << c.what;
}

TEST(BinaryArchive, RefusesLengthsAndCountsBeyondTheInputAndBadBools) {
    const std::string good = ExpectedValues().Bytes();
    const size_t header = ByteWriter().ArchiveHeader().Bytes().size();
    // Skips flag, number, real and wide: 1 + 4 + 4 + 4 bytes. The next offset adds the text's
    // length field and its 3 letters; the last adds the wide length, two 2-byte units and 2 bytes
    // of class information.
    const size_t textLength = header + 1 + 4 + 4 + 4;
    const size_t wideLength = textLength + 4 + 3;
    const size_t pointCount = wideLength + 4 + 4 + 2;
    // Overwrites 4 bytes in a copy, so each row has a single fault in otherwise good data.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(&bytes[at], &value, 4);
        return bytes;
    };
    std::string badBool = good;
    // The flag is the first byte after the header.
    badBool[header] = 2;
    // In the row one past the end, the size less textLength and the 4 length bytes is what remains
    // after the length field; adding 1 asks for a byte too many.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"string length 4 GB", patched(textLength, 0xFFFFFFF0u)},
        {"string length one past the end", patched(textLength, static_cast<uint32_t>(good.size() - textLength - 4 + 1))},
        {"wide length past the end", patched(wideLength, 0x7FFFFFFFu)},
        {"point count 4 G", patched(pointCount, 0xFFFFFFFFu)},
        {"bool 2", badBool},
        {"ends inside a string", good.substr(0, textLength + 4 + 1)},
        {"ends inside the points", good.substr(0, good.size() - 2)},
    };
    // Asks for an archive exception of any code, not a particular one.
    for (const auto& c : cases) EXPECT_NE(ReadError(c.bytes), -1) << c.what;
}

}  // namespace
}  // namespace Kelm
