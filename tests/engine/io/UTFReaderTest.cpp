/*
 * Checks UTFReader from decoding up to the scanners built on it. Loaded writes bytes to a file,
 * opens it through PakFOpen and has the reader copy it into memory; the tests then read, seek and
 * scan in that copy. Units collects the result of repeated ReadChar calls as numbers, so
 * characters and malformed input fit in one list. The order is fixed: set the file and encoding,
 * load, then read.
 */
#include "engine/io/UTFReader.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/core/TextUtils.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

// A reader over the given bytes, copied into memory as every user does.
class Loaded {
public:
    Loaded(const std::string& bytes, int encoding) {
        // Numbers the files so that several Loaded objects in one test do not share a name.
        static int counter = 0;
        const fs::path path =
            fs::absolute(fs::path(KELM_TEST_WORK_DIR) / TestScoped("utf" + std::to_string(counter++)));
        WriteBytes(path, bytes);
        mFile = PakFOpen(path.string().c_str(), "rb");
        // An EXPECT, since gtest's ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_NE(mFile, nullptr);
        reader.SetFile(mFile, encoding);
        EXPECT_TRUE(reader.LoadIntoMemory());
    }
    // Loaded opened the handle, so it closes it; setting it on the reader does not hand over that
    // duty here.
    ~Loaded() { PakFClose(mFile); }
    UTFReader reader;

private:
    PakFileHandle* mFile;
};

// The units ReadChar delivers until it fails; "!" marks a malformed stop.
std::vector<int> Units(const std::string& bytes, int encoding) {
    Loaded l(bytes, encoding);
    std::vector<int> units;
    wchar_t c;
    bool error;
    while (l.reader.ReadChar(c, error)) units.push_back(static_cast<int>(c));
    // The call that ends the loop leaves error false at the plain end and true on a malformed
    // sequence, which is added as -1. So "a\x80" gives {0x61, -1}.
    if (error) units.push_back(-1);
    return units;
}

TEST(UTFReader, Utf8DecodingRows) {
    const struct {
        const char* name;
        std::string bytes;
        // Characters above U+FFFF arrive as two units: F0 9F 98 80 is U+1F600, less 0x10000 is
        // 0xF600, giving D800 + 3D and DC00 + 200. Over-long forms, encoded surrogates, FFFE and
        // FFFF stop the read, but a value past U+10FFFF yields one FFFD for the whole sequence and
        // reading goes on.
        std::vector<int> units;  // -1: the read failed as malformed
    } rows[] = {
        {"ascii", "a<", {0x61, 0x3C}},
        {"two bytes", "\xC3\xA9", {0xE9}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes give a surrogate pair", "\xF0\x9F\x98\x80!", {0xD83D, 0xDE00, 0x21}},
        {"the last character", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"beyond Unicode: the replacement character", "\xF4\x90\x80\x80\xF8\x88\x80\x80\x80", {0xFFFD, 0xFFFD}},
        {"over-long two", "\xC0\x80", {-1}},
        {"over-long three", "\xE0\x80\xAF", {-1}},
        {"over-long four", "\xF0\x80\x80\xAF", {-1}},
        {"surrogate", "\xED\xA0\x80", {-1}},
        {"FFFE", "\xEF\xBF\xBE", {-1}},
        {"FFFF", "\xEF\xBF\xBF", {-1}},
        {"lone continuation", "a\x80", {0x61, -1}},
        {"bad continuation", "\xC3(", {-1}},
        {"cut sequence", "\xE2\x82", {-1}},
        {"lead FE", "\xFE", {-1}},
        {"BOM skipped at start only", "\xEF\xBB\xBF" "a\xEF\xBB\xBF", {0x61, 0xFEFF}},
        {"empty", "", {}},
    };
    for (const auto& r : rows) EXPECT_EQ(Units(r.bytes, UTFReader::kUtf8), r.units) << r.name;
}

TEST(UTFReader, OtherEncodingsAndByteOrderMarks) {
    // The length is given because the bytes contain zeros, which would end a plain literal. The
    // byte order mark wins over the encoding asked for.
    EXPECT_EQ(Units(std::string("\xFE\xFF\x00\x41\x20\xAC", 6), UTFReader::kUtf8), (std::vector<int>{0x41, 0x20AC}));
    // The odd byte at the end is half a unit; it is dropped and does not count as malformed.
    EXPECT_EQ(Units(std::string("\xFF\xFE\x41\x00\xAC\x20\x00", 7), UTFReader::kUtf8), (std::vector<int>{0x41, 0x20AC}));
    EXPECT_EQ(Units(std::string("\x41\x00", 2), UTFReader::kUtf16), (std::vector<int>{0x41}));
    // A single byte is widened with its sign: E9 is -23 as a signed char, which becomes FFE9 as a
    // 16-bit unit.
    EXPECT_EQ(Units("a\xE9", UTFReader::kSingleByte), (std::vector<int>{0x61, 0xFFE9}));
    // An encoding number the reader does not know fails on the first character.
    EXPECT_EQ(Units("a", 7), (std::vector<int>{-1}));

    const struct {
        std::string bytes;
        int encoding;
    } detected[] = {{"\xEF\xBB\xBFx", UTFReader::kUtf8Bom}, {"\xFE\xFFxx", UTFReader::kUtf16Be},
                    {"\xFF\xFExx", UTFReader::kUtf16},       {"abc", UTFReader::kSingleByte}};
    // The reader is told kSingleByte each time, so another result can come only from the mark in
    // the bytes.
    for (const auto& d : detected) {
        Loaded l(d.bytes, UTFReader::kSingleByte);
        EXPECT_EQ(l.reader.GetEncoding(), d.encoding) << d.bytes;
    }

    // Raw bytes skip the mark too, once.
    Loaded l("\xEF\xBB\xBF<a>", UTFReader::kUtf8);
    unsigned char b;
    bool error;
    ASSERT_TRUE(l.reader.ReadByte(b, error));
    // 0x3C is '<', the first byte after the three-byte mark.
    EXPECT_EQ(b, 0x3C);
}

TEST(UTFReader, EmptyFileAndPositions) {
    Loaded empty("", UTFReader::kUtf8);
    unsigned char b;
    bool error;
    EXPECT_FALSE(empty.reader.ReadByte(b, error));
    EXPECT_EQ(empty.reader.GetSize(), 0);
    // An empty file still gets a buffer, which sets it apart from a refused one, where GetBuffer
    // is null.
    ASSERT_NE(empty.reader.GetBuffer(), nullptr);
    for (int i = 0; i < UTFReader::kClosingZeros; ++i) EXPECT_EQ(empty.reader.GetBuffer()[i], '\0') << i;

    Loaded l("0123456789", UTFReader::kUtf8);
    // Origin 0 counts from the start, 1 from the current position and 2 backwards from the end, so
    // {3, 2} gives 10 - 3 = 7. Results are held within 0 to 10. The rows must stay in order: {2,
    // 1} reaches 6 only because the one before it left the position at 4.
    const struct {
        int offset, origin, expected;
    } seeks[] = {{3, 2, 7}, {15, 0, 10}, {-50, 1, 0}, {4, 0, 4}, {2, 1, 6}};
    for (const auto& s : seeks) {
        l.reader.Seek(s.offset, s.origin);
        EXPECT_EQ(l.reader.GetPosition(), s.expected);
    }
    char out[8];
    l.reader.Seek(7, 0);
    // Asks for 8 bytes with 3 left and gets 3: the result counts bytes, not whole items.
    EXPECT_EQ(l.reader.ReadBytes(out, 2, 4), 3);
    EXPECT_EQ(l.reader.SetByte(10, 'x'), 10);  // outside: ignored
    // The copy ends in zeros enough for a word loaded at its last byte.
    for (int i = 0; i < UTFReader::kClosingZeros; ++i) EXPECT_EQ(l.reader.GetBuffer()[10 + i], '\0') << i;
    l.reader.SetByte(0, 'x');
    EXPECT_EQ(l.reader.GetBuffer()[0], 'x');
}

// What cannot be held is refused with its reason, never read as a few bytes or
// as empty: a file of 4 GB and ten bytes (sparse), a folder.
TEST(UTFReader, FilesThatCannotBeHeldAreRefusedWithTheReason) {
    const fs::path root = FreshFolder("refused");
    WriteBytes(root / "huge.xml", "");
    // Growing the file leaves a hole instead of writing 4 GB. The size is 2^32 + 10, which cut to
    // 32 bits would look like 10 bytes. The one is widened first, as shifting a 32-bit value by 32
    // is undefined.
    fs::resize_file(root / "huge.xml", (uint64_t(1) << 32) + 10);
    fs::create_directories(root / "folder.xml");
    const struct {
        const char* name;
        const char* reason;
    } rows[] = {{"huge.xml", "is too large to read (4294967306 bytes; at most 2147483646)"},
                {"folder.xml", "is a folder"}};
    for (const auto& r : rows) {
        PakFileHandle* file = PakFOpen((root / r.name).string().c_str(), "rb");
        // Opening succeeds even for the folder; the refusal comes from LoadIntoMemory.
        ASSERT_NE(file, nullptr) << r.name;
        UTFReader reader(file, UTFReader::kUtf8);
        EXPECT_FALSE(reader.LoadIntoMemory()) << r.name;
        EXPECT_EQ(reader.GetLoadError(), r.reason);
        EXPECT_EQ(reader.GetBuffer(), nullptr);
        PakFClose(file);
    }
}

TEST(UTFReader, Scanners) {
    {
        Loaded l("ab - - - > -->z", UTFReader::kUtf8);
        EXPECT_TRUE(l.reader.SkipPastBytes("- >"));  // "- - - >": only the last "- >" matches
        EXPECT_EQ(l.reader.GetPosition(), 10);
    }
    {
        Loaded l("--->", UTFReader::kUtf8);
        // A match does start at the second dash, but the scan has already used that dash in the
        // try begun at the first and does not go back.
        EXPECT_FALSE(l.reader.SkipPastBytes("-->"));  // the third dash breaks the match
    }
    {
        Loaded l("--->", UTFReader::kUtf8);
        EXPECT_FALSE(l.reader.SkipPastString(L"-->"));
    }
    {
        Loaded l("name = 'v'", UTFReader::kUtf8);
        char found;
        // The earliest byte in the text that belongs to the set wins, whatever the order of the
        // set: the space after "name" comes before the '='.
        ASSERT_TRUE(l.reader.SkipToAnyOfBytes("= ", found));
        EXPECT_EQ(found, ' ');
        ASSERT_TRUE(l.reader.SkipWhileAnyOfBytes(" =", found));
        EXPECT_EQ(found, '\'');
        EXPECT_TRUE(l.reader.SkipPastByte('\''));
        // The opening quote was consumed when it was reported, so the first search ended past the
        // closing one and no quote is left.
        EXPECT_FALSE(l.reader.SkipPastByte('\''));
    }
    {
        Loaded l("\xC3\xA9t\xC3\xA9 <x", UTFReader::kUtf8);
        std::wstring text;
        wchar_t found;
        // The text excludes the character that stopped it, and the set is compared with decoded
        // characters, not bytes.
        ASSERT_TRUE(l.reader.ReadUntilAnyOf(text, found, L" <"));
        EXPECT_EQ(text, L"\u00e9t\u00e9");
        EXPECT_EQ(found, L' ');
        ASSERT_TRUE(l.reader.SkipWhileAnyOf(L" ", found));
        EXPECT_EQ(found, L'<');
        EXPECT_TRUE(l.reader.SkipPast(L'x'));
        EXPECT_FALSE(l.reader.SkipToAnyOf(L"y", found));
    }
}

// The rows pin down one pass from left to right. A doubled backslash becomes one and the n after
// it stays a letter. Spaces fold in pairs: two give one, three give two (a pair and a single),
// four give two. A backslash before any other letter, or at the end, is kept.
TEST(UTFReader, UnescapeWideText) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } rows[] = {
        {L"a\\nb", L"a\nb"},      {L"a\\Nb", L"a\nb"},       {L"a\\\\n", L"a\\n"},     {L"\\n\\n", L"\n\n"},
        {L"a  b", L"a b"},        {L"a   b", L"a  b"},       {L"a    b", L"a  b"},     {L"a\\b", L"a\\b"},
        {L"", L""},               {L"\\", L"\\"},            {L"x \\n", L"x \n"},
    };
    for (const auto& r : rows) {
        // UnescapeWideText changes its argument in place, so each row is copied first.
        std::wstring t = r.in;
        UnescapeWideText(t);
        EXPECT_EQ(t, r.out) << WideToUtf8(r.in);
    }
}

}  // namespace
}  // namespace Kelm
