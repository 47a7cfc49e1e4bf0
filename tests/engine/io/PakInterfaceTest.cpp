/*
 * Tests the archive layer end to end: how names are normalised, how archives are written, mounted
 * and refused, and how bytes, lines and real files come back through it. Archives are made by the
 * paktool program, by the writer functions called directly, or byte by byte where a wrong or
 * oversized one is needed. They are mounted on a PakInterface with AddPakFile, then read by name
 * or through a handle that keeps its own position. The last two tests swap the process-wide layer
 * behind the free PakF functions and put the saved one back at the end.
 */
#include "engine/io/PakInterface.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <istream>
#include <thread>
#include <vector>

#include "engine/io/PakWriter.h"
#include "engine/io/ipakstream.h"
#include "engine/core/TextUtils.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using namespace testfiles;

// Test bytes that depend on position and seed. i * 31 alone repeats after 256 bytes, so i >> 8
// shifts each block by one: with seed 3, byte 0 is 21 and byte 256 is 22. A read that is off by a
// whole block therefore shows.
std::string Pattern(size_t n, unsigned seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return s;
}

// Runs paktool through the shell with both output streams sent to one file. Only the program and
// the output path are quoted here, so callers quote the paths in their arguments. The result is
// the exit status, or -1 when the tool did not end by exiting.
int RunTool(const std::string& arguments, const fs::path& output) {
    const std::string command = std::string("'") + KELM_PAKTOOL + "' " + arguments + " > '" + output.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadEntry(PakInterface& layer, const char* name) {
    PakFileHandle* h = layer.OpenFile(name, "rb");
    if (!h) return "<none>";
    std::string out;
    char chunk[4096];
    size_t n;
    while ((n = layer.Read(chunk, 1, sizeof chunk, h)) > 0) out.append(chunk, n);
    layer.CloseFile(h);
    return out;
}

// Writes an archive through the same writer paktool uses.
fs::path Pack(const fs::path& folder, const fs::path& archive) {
    // The checks below are EXPECT because ASSERT cannot be used in a function that returns a
    // value. A failed pack therefore still returns the path, and the caller's AddPakFile fails
    // next.
    std::vector<PakSourceFile> files;
    std::string error;
    EXPECT_TRUE(CollectPakFolder(folder.string(), files, error)) << error;
    EXPECT_TRUE(WritePakArchive(archive.string(), files, error)) << error;
    return archive;
}

// Appends the low byte first whatever the host's byte order: 0x80000010 becomes 10 00 00 80.
void Le32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An archive from parts, before the byte transform.
struct RawRecord {
    // At most 255 bytes, as its length is stored in a single byte.
    std::string name;
    // The size the directory claims. Nothing ties it to the data that follows, which is how the
    // tests build records that do not fit.
    uint32_t size;
};
// Builds an archive as magic, version, one record per file, an optional end marker and the data,
// then scrambles the whole. Nothing is checked, so a caller can pass a wrong magic, sizes that lie
// or a directory without its end.
std::string RawArchive(uint32_t magic, uint32_t version, const std::vector<RawRecord>& records, bool endByte,
                       const std::string& data) {
    std::string a;
    Le32(a, magic);
    Le32(a, version);
    for (const RawRecord& r : records) {
        // A flag byte without the 0x80 bit says that a record follows; the end marker below stands
        // in the same place with that bit set.
        a += '\0';
        a += static_cast<char>(r.name.size());
        a += r.name;
        Le32(a, r.size);
        a += std::string(8, '\0');
    }
    if (endByte) a += static_cast<char>(0x80);
    a += data;
    // The same key is applied to each byte on its own, so data may also be scrambled separately
    // and appended later, as the large-file test does.
    PakScramble(&a[0], a.size());
    return a;
}

// Names become upper case with single backslashes, and ".." takes away the part before it:
// "a\b\..\c.xml" loses "b" and gives "A\C.XML". A ".." with no part to take away stays, except
// right after a leading separator, where it is dropped. A leading ".\" goes, but "./" keeps its
// dot, and so does a dot in the middle.
TEST(PakNames, Normalisation) {
    const struct {
        const char* in;
        const char* out;
    } rows[] = {
        {"data/Images\\Title.png", "DATA\\IMAGES\\TITLE.PNG"},
        {"DATA\\\\IMAGES//title.png", "DATA\\IMAGES\\TITLE.PNG"},
        {".\\data\\images\\title.png", "DATA\\IMAGES\\TITLE.PNG"},
        {"./data/images/title.png", ".\\DATA\\IMAGES\\TITLE.PNG"},  // keeps its dot: real files only
        {"a\\b\\..\\c.xml", "A\\C.XML"},
        {"a/b/c/../../d.xml", "A\\D.XML"},
        {"..\\x.xml", "..\\X.XML"},
        {"..\\..\\x.xml", "..\\..\\X.XML"},
        {"a\\..\\b", "B"},
        {"\\..\\b", "\\B"},
        {"a\\.\\b", "A\\.\\B"},
        {"a\\..b", "A\\..B"},
        {"", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(NormalizePakPath(r.in), r.out) << r.in;

    // Names of any length are normalised whole.
    const std::string longName(600, 'x');
    EXPECT_EQ(NormalizePakPath(longName), std::string(600, 'X'));

    // An absolute name under the current folder loses that prefix.
    const std::string cwd = fs::current_path().string();
    EXPECT_EQ(NormalizePakPath(cwd + "/Data/a.png"), "DATA\\A.PNG");
    // Outside the current folder the leading separator stays, so the name remains distinct from a
    // relative one.
    EXPECT_EQ(NormalizePakPath("/elsewhere/a.png"), "\\ELSEWHERE\\A.PNG");
}

TEST(PakArchive, RoundTripThroughPaktool) {
    const fs::path root = FreshFolder("roundtrip");
    const std::string title = Pattern(5000, 1), big = Pattern(300000, 2), lines = "ab\r\ncd";
    WriteBytes(root / "src/data/images/title.png", title);
    WriteBytes(root / "src/data/big.bin", big);
    WriteBytes(root / "src/empty.bin", "");
    WriteBytes(root / "src/lines.txt", lines);
    const fs::path archive = root / "Game.pak";

    ASSERT_EQ(RunTool("pack '" + (root / "src").string() + "' '" + archive.string() + "'", root / "pack.txt"), 0)
        << ReadBytes(root / "pack.txt");
    ASSERT_EQ(RunTool("list '" + archive.string() + "'", root / "list.txt"), 0);
    const std::string listing = ReadBytes(root / "list.txt");
    EXPECT_NE(listing.find("    300000  "), std::string::npos) << listing;
    EXPECT_NE(listing.find("data\\images\\title.png"), std::string::npos) << listing;
    // 5000 + 300000 + 0 + 6 bytes; the empty file adds nothing to the sum but counts as one of the
    // four.
    EXPECT_NE(listing.find("4 files, 305006 bytes"), std::string::npos) << listing;

    // The directory ends with its end marker right before the data, and the data
    // fills the file exactly.
    std::vector<PakDirectoryRecord> records;
    std::string error;
    ASSERT_TRUE(ReadPakDirectory(archive.string(), records, error)) << error;
    ASSERT_EQ(records.size(), 4u);
    // big.bin comes before images\title.png, so its data is the first in the file. The check of
    // the end marker relies on this: it looks at the byte just before that data.
    EXPECT_EQ(records[0].mName, "data\\big.bin");
    const std::string raw = ReadBytes(archive);
    // The raw file is still scrambled, so this one byte is turned back by hand before its top bit
    // is tested.
    const unsigned char end = static_cast<unsigned char>(raw[records[0].mStart - 1]) ^ kPakScrambleKey;
    EXPECT_EQ(end & 0x80, 0x80);
    EXPECT_EQ(records.back().mStart + records.back().mSize, static_cast<int64_t>(raw.size()));
    EXPECT_EQ(raw.find("title.png"), std::string::npos) << "names are stored scrambled";

    PakInterface layer;
    ASSERT_TRUE(layer.AddPakFile(archive.string(), ""));
    EXPECT_EQ(ReadEntry(layer, "data/Images\\Title.png"), title);
    EXPECT_EQ(ReadEntry(layer, "DATA\\\\IMAGES//title.png"), title);
    EXPECT_EQ(ReadEntry(layer, ".\\data\\images\\title.png"), title);
    EXPECT_EQ(ReadEntry(layer, "./data/images/title.png"), "<none>");  // real files only: none here
    EXPECT_EQ(ReadEntry(layer, "data/big.bin"), big);
    EXPECT_EQ(ReadEntry(layer, "EMPTY.BIN"), "");
    EXPECT_EQ(ReadEntry(layer, "lines.txt"), lines);  // binary reads keep carriage returns
    EXPECT_TRUE(layer.FileExists("Data/Big.Bin"));
    EXPECT_FALSE(layer.FileExists("data/missing.bin"));

    // A prefix goes in front of every stored name.
    PakInterface prefixed;
    // The prefix brings its own separator. Once it is given, the stored name alone no longer finds
    // the file.
    ASSERT_TRUE(prefixed.AddPakFile(archive.string(), "mod\\"));
    EXPECT_EQ(ReadEntry(prefixed, "mod/data/big.bin"), big);
    EXPECT_EQ(ReadEntry(prefixed, "data/big.bin"), "<none>");
}

TEST(PakArchive, ToolReportsBadUsageAndBrokenArchives) {
    const fs::path root = FreshFolder("toolerrors");
    // The exit status tells the cases apart: 64 for a call without a command, 0 for help, 1 for a
    // command that failed.
    EXPECT_EQ(RunTool("", root / "out.txt"), 64);
    EXPECT_EQ(RunTool("--help", root / "out.txt"), 0);
    EXPECT_NE(ReadBytes(root / "out.txt").find("XOR 0xF7"), std::string::npos);
    WriteBytes(root / "bad.pak", "not an archive");
    EXPECT_EQ(RunTool("list '" + (root / "bad.pak").string() + "'", root / "out.txt"), 1);
    EXPECT_NE(ReadBytes(root / "out.txt").find("paktool: "), std::string::npos);
    EXPECT_EQ(RunTool("pack '" + (root / "missing").string() + "' x.pak", root / "out.txt"), 1);
}

TEST(PakArchive, TheArchiveMountedLastWins) {
    const fs::path root = FreshFolder("twoarchives");
    WriteBytes(root / "a/same.txt", "from a");
    WriteBytes(root / "a/only_a.txt", "only a");
    // Differs from the first archive's name only in case, yet counts as the same file. Names that
    // only the earlier archive holds are still served from it.
    WriteBytes(root / "b/Same.TXT", "from b");
    PakInterface layer;
    ASSERT_TRUE(layer.AddPakFile(Pack(root / "a", root / "a.pak").string(), ""));
    ASSERT_TRUE(layer.AddPakFile(Pack(root / "b", root / "b.pak").string(), ""));
    EXPECT_EQ(ReadEntry(layer, "same.txt"), "from b");
    EXPECT_EQ(ReadEntry(layer, "only_a.txt"), "only a");
}

TEST(PakArchive, BrokenArchivesAreRefusedAndChangeNothing) {
    const fs::path root = FreshFolder("broken");
    WriteBytes(root / "good/keep.txt", "kept");
    const fs::path good = Pack(root / "good", root / "good.pak");

    // The rows are measured against these ten bytes. One record claims 11; two claim 4 + 8 = 12.
    // In the overflow row 0xFFFFFFFF + 10 would wrap to 9 in 32 bits and seem to fit. The short
    // header keeps 6 of its 8 bytes, and the cut record ends at byte 15: 8 of header, flag, length
    // and five letters of the name.
    const std::string data(10, 'd');
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } rows[] = {
        {"magic", RawArchive(0xBAC04AC1u, 0, {{"keep.txt", 10}}, true, data), "wrong magic"},
        {"version", RawArchive(kPakMagic, 1, {{"keep.txt", 10}}, true, data), "version 1"},
        {"short header", RawArchive(kPakMagic, 0, {}, false, "").substr(0, 6), "too short"},
        {"past the end", RawArchive(kPakMagic, 0, {{"keep.txt", 11}}, true, data), "does not fit"},
        {"second past the end", RawArchive(kPakMagic, 0, {{"a", 4}, {"keep.txt", 8}}, true, data), "'keep.txt'"},
        {"size overflow", RawArchive(kPakMagic, 0, {{"a", 0xFFFFFFFFu}, {"keep.txt", 10}}, true, data),
         "does not fit"},
        {"cut record", RawArchive(kPakMagic, 0, {{"keep.txt", 0}}, false, "").substr(0, 15), "cut off"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path path = root / (std::string(r.name) + ".pak");
        WriteBytes(path, r.bytes);
        PakInterface layer;
        // The good archive is mounted first because a later one wins: anything taken from the
        // broken archive would replace "kept" or add a name.
        ASSERT_TRUE(layer.AddPakFile(good.string(), ""));
        testing::internal::CaptureStderr();
        EXPECT_FALSE(layer.AddPakFile(path.string(), ""));
        const std::string err = testing::internal::GetCapturedStderr();
        // The report must begin with the class name, and it must name the archive and the reason.
        EXPECT_EQ(err.rfind("PakInterface: ", 0), 0u) << err;
        EXPECT_NE(err.find(path.string()), std::string::npos) << err;
        EXPECT_NE(err.find(r.reason), std::string::npos) << err;
        EXPECT_EQ(ReadEntry(layer, "keep.txt"), "kept");
        // Two rows begin with a record "a" ahead of the one at fault; a record read before the
        // fault must not stay behind.
        EXPECT_FALSE(layer.FileExists("a"));
    }

    // A directory that ends with the file (no end marker) is whole when it fits.
    WriteBytes(root / "noend.pak", RawArchive(kPakMagic, 0, {{"z.txt", 0}}, false, ""));
    PakInterface layer;
    EXPECT_TRUE(layer.AddPakFile((root / "noend.pak").string(), ""));
    EXPECT_TRUE(layer.FileExists("z.txt"));

    // A missing archive is not an error worth a line: the caller tries the next one.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.AddPakFile((root / "missing.pak").string(), ""));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Sizes and positions are 64-bit: an archive past 2 GB serves its last file,
// and a real file of 4 GB and a few bytes is not taken for a few bytes. The large
// files are sparse: they take no disk space.
TEST(PakArchive, LargeFilesAndFoldersAreMeasuredForWhatTheyAre) {
    const fs::path root = FreshFolder("large");
    // 2147483664, just past what a signed 32-bit number holds, but still within the unsigned
    // 32-bit size field.
    const uint64_t bigSize = 0x80000010u;
    const fs::path archive = root / "big.pak";
    WriteBytes(archive,
               RawArchive(kPakMagic, 0, {{"big.bin", static_cast<uint32_t>(bigSize)}, {"tail.txt", 5}}, true, ""));
    // Growing the file adds zero bytes, which become the content of big.bin. What is appended next
    // lands exactly where the directory puts tail.txt.
    fs::resize_file(archive, fs::file_size(archive) + bigSize);
    {
        std::string tail = "hello";
        PakScramble(&tail[0], tail.size());
        std::ofstream out(archive, std::ios::binary | std::ios::app);
        out << tail;
    }
    PakInterface layer;
    ASSERT_TRUE(layer.AddPakFile(archive.string(), ""));
    EXPECT_EQ(ReadEntry(layer, "tail.txt"), "hello");
    PakFileHandle* h = layer.OpenFile("big.bin", "rb");
    ASSERT_NE(h, nullptr);
    // Origin 2 counts back from the end for an archive entry, so 2 means two bytes before it. The
    // position that follows does not fit in a signed 32-bit number.
    EXPECT_EQ(layer.Seek(h, 2, 2), 0);
    EXPECT_EQ(layer.Tell(h), static_cast<int64_t>(bigSize) - 2);
    char last[4] = {};
    EXPECT_EQ(layer.Read(last, 1, sizeof last, h), 2u);
    EXPECT_EQ(std::string(last, 2), std::string(2, static_cast<char>(kPakScrambleKey)));  // stored zeros
    layer.CloseFile(h);

    const fs::path huge = root / "huge.xml";
    WriteBytes(huge, "");
    // In 32 bits this size would be cut to 10.
    fs::resize_file(huge, (uint64_t(1) << 32) + 10);
    h = layer.OpenFile(huge.string().c_str(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(PakFSize(h), (int64_t(1) << 32) + 10);
    layer.CloseFile(h);

    // A folder named like an archive is said to be one.
    fs::create_directories(root / "folder.pak");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(layer.AddPakFile((root / "folder.pak").string(), ""));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("folder.pak' cannot be served: it is a folder, not an archive"), std::string::npos) << err;
}

// Mounts one small archive for the tests below. The test library makes a new object for each test,
// so search folders added by one test do not reach the layer of the next.
class PakEntryTest : public testing::Test {
protected:
    void SetUp() override {
        const fs::path root = FreshFolder("entries");
        WriteBytes(root / "src/hundred.bin", Pattern(100, 3));
        WriteBytes(root / "src/lines.txt", "ab\r\ncd");
        WriteBytes(root / "src/ten.bin", "0123456789");
        ASSERT_TRUE(mLayer.AddPakFile(Pack(root / "src", root / "e.pak").string(), ""));
        mRoot = root;
    }
    PakInterface mLayer;
    fs::path mRoot;
};

TEST_F(PakEntryTest, SeekOriginsClampIntoTheEntry) {
    PakFileHandle* h = mLayer.OpenFile("hundred.bin", "rb");
    ASSERT_NE(h, nullptr);
    const struct {
        // The rows run in order on one handle, so an offset from the current place (origin 1)
        // starts where the row before ended: 40 + 5 = 45. An unknown origin, 9, leaves it at 45.
        // From the end the offset is subtracted: 100 - 10 = 90, while -1 would give 101 and is
        // held at 100, and 101 would give -1 and is held at 0.
        int offset, origin, expected;
    } rows[] = {{10, 2, 90}, {150, 0, 100}, {-500, 1, 0}, {40, 0, 40}, {5, 1, 45}, {3, 9, 45},
                {0, 2, 100}, {-3, 0, 0},    {1, 0, 1},    {-1, 2, 100}, {101, 2, 0}};
    for (const auto& r : rows) {
        EXPECT_EQ(mLayer.Seek(h, r.offset, r.origin), 0);
        EXPECT_EQ(mLayer.Tell(h), r.expected) << r.offset << " from " << r.origin;
    }
    mLayer.Seek(h, 90, 0);
    EXPECT_FALSE(mLayer.IsEof(h));
    char buffer[16];
    // Twelve bytes are asked for. The result counts only whole elements, but the two odd bytes are
    // read as well: the position reaches the end and the buffer holds all ten.
    EXPECT_EQ(mLayer.Read(buffer, 4, 3, h), 2u);  // 10 bytes left: two whole elements
    EXPECT_EQ(mLayer.Tell(h), 100);
    EXPECT_TRUE(mLayer.IsEof(h));
    EXPECT_EQ(std::string(buffer, 10), Pattern(100, 3).substr(90));
    EXPECT_EQ(mLayer.Read(buffer, 0, 3, h), 0u);
    mLayer.CloseFile(h);
}

// The unscramble works eight bytes at a time: reads of every length from every
// start, word-aligned or not, must give the stored bytes, tails included.
TEST_F(PakEntryTest, ReadsFromAnyStartAndLengthGiveTheStoredBytes) {
    const std::string stored = Pattern(100, 3);
    PakFileHandle* h = mLayer.OpenFile("hundred.bin", "rb");
    ASSERT_NE(h, nullptr);
    char buffer[128];
    // Twelve starts cover the eight alignments and go on into the next word.
    for (int start = 0; start < 12; ++start) {
        // Lengths run up to the end of the entry and no further, so a full read is expected each
        // time.
        for (size_t length = 0; length <= 100 - static_cast<size_t>(start); ++length) {
            mLayer.Seek(h, start, 0);
            // The destination moves with the start, so it too takes each of the eight alignments.
            // The furthest byte written is the hundredth, well inside the buffer.
            ASSERT_EQ(mLayer.Read(buffer + start % 8, 1, length, h), length);
            ASSERT_EQ(std::string(buffer + start % 8, length), stored.substr(static_cast<size_t>(start), length))
                << "from " << start << ", " << length << " bytes";
        }
    }
    mLayer.CloseFile(h);

    // Scrambling twice gives the bytes back, whatever the address and length.
    std::string bytes = Pattern(77, 9);
    // Eight offsets into 77 bytes leave lengths from 77 down to 70, so each possible tail of 0 to
    // 7 bytes occurs once.
    for (size_t offset = 0; offset < 8; ++offset) {
        std::string copy = bytes;
        PakScramble(&copy[offset], copy.size() - offset);
        for (size_t i = offset; i < copy.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(copy[i]),
                      static_cast<unsigned char>(bytes[i]) ^ kPakScrambleKey) << offset << " " << i;
        // The bytes before the start must stay untouched, even where the first whole word begins
        // before them or across them.
        ASSERT_EQ(copy.substr(0, offset), bytes.substr(0, offset));
        PakScramble(&copy[offset], copy.size() - offset);
        ASSERT_EQ(copy, bytes);
    }
}

TEST_F(PakEntryTest, CharactersAndLinesDropCarriageReturns) {
    PakFileHandle* h = mLayer.OpenFile("lines.txt", "r");
    ASSERT_NE(h, nullptr);
    char line[5];
    // The stored line is "ab\r\n"; the carriage return is left out and the line feed kept. The
    // last line has no line feed and ends with the entry, and only the call after it gives null.
    ASSERT_NE(mLayer.GetLine(line, 5, h), nullptr);
    EXPECT_STREQ(line, "ab\n");
    ASSERT_NE(mLayer.GetLine(line, 5, h), nullptr);
    EXPECT_STREQ(line, "cd");
    EXPECT_EQ(mLayer.GetLine(line, 5, h), nullptr);

    mLayer.Seek(h, 0, 0);
    std::string chars;
    for (int c; (c = mLayer.GetChar(h)) >= 0;) chars += static_cast<char>(c);
    EXPECT_EQ(chars, "ab\ncd");

    mLayer.Seek(h, 1, 0);
    EXPECT_EQ(mLayer.GetChar(h), 'b');
    // The call returns its argument but stores nothing: it only moves the position back by one,
    // from 2 to 1 here. At the start of the entry it has no room to move and stays at 0.
    EXPECT_EQ(mLayer.UngetChar('x', h), 'x');
    EXPECT_EQ(mLayer.GetChar(h), 'b');  // the stored byte, not the argument
    mLayer.Seek(h, 0, 0);
    mLayer.UngetChar('x', h);
    EXPECT_EQ(mLayer.Tell(h), 0);
    mLayer.CloseFile(h);
}

TEST_F(PakEntryTest, WritingAndMissingNamesGoToRealFiles) {
    // The relative names below, search folders included, are looked up from this folder.
    testfiles::ScopedCurrentFolder here(mRoot);
    // Writing never touches the archive, even for a name it stores.
    PakFileHandle* w = mLayer.OpenFile("ten.bin", "wb");
    ASSERT_NE(w, nullptr);
    // A handle on a real file carries an open stdio stream, which can be written to directly.
    fputs("written", w->mFile);
    mLayer.CloseFile(w);
    EXPECT_EQ(ReadBytes(mRoot / "ten.bin"), "written");
    // A real ten.bin now lies in the current folder, yet a read still gets the stored one: the
    // archive comes before real files.
    EXPECT_EQ(ReadEntry(mLayer, "ten.bin"), "0123456789");

    // Real files: plain name first, then each search folder in order.
    WriteBytes(mRoot / "one/x.txt", "one");
    WriteBytes(mRoot / "two/x.txt", "two");
    WriteBytes(mRoot / "two/y.txt", "why");
    // An empty name is refused as a search folder.
    EXPECT_FALSE(mLayer.AddSearchFolder(""));
    EXPECT_TRUE(mLayer.AddSearchFolder("one/"));
    EXPECT_TRUE(mLayer.AddSearchFolder("two/"));
    EXPECT_EQ(ReadEntry(mLayer, "x.txt"), "one");
    EXPECT_EQ(ReadEntry(mLayer, "Y.TXT"), "why");
    EXPECT_TRUE(mLayer.FileExists("y.txt"));
    WriteBytes(mRoot / "x.txt", "here");
    // The same name was found in "one/" a moment ago; a file under the plain name now comes before
    // it.
    EXPECT_EQ(ReadEntry(mLayer, "x.txt"), "here");
    EXPECT_FALSE(mLayer.FileExists("z.txt"));
    EXPECT_EQ(mLayer.OpenFile("z.txt", "rb"), nullptr);
}

// Search folders answer reads from their index: "\" or "/", any case, the
// exact name over a case twin; files added or removed after a folder was read
// are seen as before.
TEST_F(PakEntryTest, SearchFolderIndexKeepsTheOpenersRules) {
    testfiles::ScopedCurrentFolder here(mRoot);
    WriteBytes(mRoot / "data/Images/Hotel/Bed.png", "bed");
    // Needs a file system that tells case apart, or the next line would overwrite this file.
    WriteBytes(mRoot / "data/props/a.xml", "lower");
    WriteBytes(mRoot / "data/props/A.xml", "upper");
    ASSERT_TRUE(mLayer.AddSearchFolder("data/"));
    EXPECT_EQ(ReadEntry(mLayer, "images\\hotel\\BED.PNG"), "bed");
    EXPECT_EQ(ReadEntry(mLayer, "./Images//Hotel/bed.png"), "bed");
    EXPECT_EQ(ReadEntry(mLayer, "props/a.xml"), "lower");
    EXPECT_EQ(ReadEntry(mLayer, "props/A.xml"), "upper");
    EXPECT_FALSE(mLayer.FileExists("images/hotel/bed.jpg"));
    // Bed.png is a file, so no name below it can exist.
    EXPECT_FALSE(mLayer.FileExists("images/hotel/bed.png/x"));

    // Added and removed while running: a miss looks at the folder again.
    WriteBytes(mRoot / "data/Images/Hotel/Bed.jpg", "jpeg");
    WriteBytes(mRoot / "data/Images/New/n.txt", "new");
    // This name was just answered as missing, so a remembered miss would still hide the file.
    EXPECT_EQ(ReadEntry(mLayer, "images/hotel/bed.jpg"), "jpeg");
    EXPECT_EQ(ReadEntry(mLayer, "IMAGES/NEW/N.TXT"), "new");
    fs::remove(mRoot / "data/props/A.xml");
    // With the exact name gone, its twin in the other case answers. The index knew A.xml from the
    // read above and must not go on offering it.
    EXPECT_EQ(ReadEntry(mLayer, "props/A.xml"), "lower");
    // A search folder that does not exist yet is found once it is made.
    ASSERT_TRUE(mLayer.AddSearchFolder("later/Game/"));
    EXPECT_FALSE(mLayer.FileExists("late.txt"));
    WriteBytes(mRoot / "later/Game/late.txt", "late");
    EXPECT_EQ(ReadEntry(mLayer, "LATE.txt"), "late");

    // The same relative folder under another current folder is another folder.
    const fs::path other = FreshFolder("index_other");
    WriteBytes(other / "data/props/b.xml", "other");
    // Hides the first folder change until the end of the test, where the two are undone in reverse
    // order.
    testfiles::ScopedCurrentFolder there(other);
    EXPECT_EQ(ReadEntry(mLayer, "props/B.XML"), "other");
    // a.xml exists only under the first folder; finding it here would mean that the index went by
    // the relative name "data/" alone.
    EXPECT_FALSE(mLayer.FileExists("props/a.xml"));
}

// An absolute name opens the file it names, in any case, and no other: joined
// to a search folder it would name a file below that folder. Its misses are
// answered from the folder's listing, which still sees files made later.
TEST_F(PakEntryTest, AbsoluteNamesOpenTheFileTheyName) {
    testfiles::ScopedCurrentFolder here(mRoot);
    const std::string root = fs::absolute(mRoot).string();
    // The decoy's path below cuts off this first slash: joining an absolute path to a folder would
    // discard the folder.
    ASSERT_EQ(root[0], '/');
    WriteBytes(mRoot / "Abs/Pic.PNG", "pic");
    // What "sf/" joined to the absolute name of a missing file would open.
    WriteBytes(mRoot / "sf" / root.substr(1) / "Abs/missing.txt", "not this one");
    ASSERT_TRUE(mLayer.AddSearchFolder("sf/"));

    EXPECT_EQ(ReadEntry(mLayer, (root + "/Abs/Pic.PNG").c_str()), "pic");
    EXPECT_EQ(ReadEntry(mLayer, (root + "/Abs/pic.png").c_str()), "pic");
    EXPECT_EQ(ReadEntry(mLayer, (root + "\\abs\\PIC.png").c_str()), "pic");  // a folder in another case
    // The decoy under "sf/" exists, so this would succeed if search folders were tried for
    // absolute names.
    EXPECT_FALSE(mLayer.FileExists((root + "/Abs/missing.txt").c_str()));
    EXPECT_FALSE(mLayer.FileExists((root + "/Abs/Pic.PNG/x").c_str()));
    EXPECT_FALSE(mLayer.FileExists((root + "/Nowhere/Pic.PNG").c_str()));

    WriteBytes(mRoot / "Abs/Missing.txt", "made later");
    // Missed above, then made with a capital M: the listing must be read again and matched without
    // regard to case.
    EXPECT_EQ(ReadEntry(mLayer, (root + "/Abs/missing.txt").c_str()), "made later");
    fs::remove(mRoot / "Abs/Pic.PNG");
    EXPECT_FALSE(mLayer.FileExists((root + "/Abs/pic.png").c_str()));
}

TEST_F(PakEntryTest, ThreadsReadOneArchiveAtOnce) {
    const std::string expected = Pattern(100, 3);
    std::vector<std::thread> threads;
    // One counter for each thread, so none is shared and no lock is needed; they are read only
    // after the threads have joined.
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it while the threads run.
        threads.emplace_back([this, t, &expected, &bad] {
            for (int round = 0; round < 300; ++round) {
                // Odd and even threads read different entries of the same archive, so a file
                // position shared between handles would mix their bytes.
                PakFileHandle* h = mLayer.OpenFile(t % 2 ? "hundred.bin" : "ten.bin", "rb");
                std::string got;
                // Seven bytes divide neither entry evenly: ten.bin comes as 7 + 3, hundred.bin as
                // fourteen full reads and one of 2. More reads leave more chances for threads to
                // interleave.
                char c[7];
                size_t n;
                while ((n = mLayer.Read(c, 1, sizeof c, h)) > 0) got.append(c, n);
                mLayer.CloseFile(h);
                if (got != (t % 2 ? expected : std::string("0123456789"))) ++bad[t];
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(bad, std::vector<int>(4, 0));
}

TEST_F(PakEntryTest, StreamBufferHoldsTheWholeFile) {
    // The free functions and the stream buffer reach the archive through this process-wide
    // pointer. The old one must be put back, as mLayer goes away with the test.
    PakInterface* saved = SetPakInterface(&mLayer);
    PakFileHandle* h = PakFOpen("hundred.bin", "rb");
    ASSERT_NE(h, nullptr);
    PakFSeek(h, 30, 0);
    ipakstream buffer;
    EXPECT_EQ(buffer.LoadFromFile(h), 100);  // from the start, whatever the position
    // Closed before the stream is read: the buffer has its own copy of the bytes and no longer
    // needs the handle.
    PakFClose(h);
    std::istream in(&buffer);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, Pattern(100, 3));

    ipakstream opened;
    EXPECT_TRUE(opened.Open(L"ten.bin"));
    std::istream in2(&opened);
    std::string word;
    in2 >> word;
    EXPECT_EQ(word, "0123456789");
    WriteBytes(mRoot / "empty.bin", "");
    // Opening an empty file succeeds and leaves nothing to read, unlike a missing one, which
    // fails. The buffer is used again without being made anew.
    EXPECT_TRUE(opened.Open(Utf8ToWide((mRoot / "empty.bin").string())));
    EXPECT_EQ(opened.in_avail(), 0);
    EXPECT_FALSE(opened.Open(L"missing.bin"));
    SetPakInterface(saved);
}

TEST(PakFunctions, WithoutALayerRealFilesAreServed) {
    const fs::path root = FreshFolder("nolayer");
    WriteBytes(root / "r.bin", "abcdef");
    PakInterface* saved = SetPakInterface(nullptr);
    // The file is r.bin: case is ignored even without a layer.
    PakFileHandle* h = PakFOpen((root / "R.BIN").string().c_str(), "rb");
    ASSERT_NE(h, nullptr);
    // The sign is the reverse of an archive entry's: -2 from the end of six bytes gives 4, where
    // an entry would be held at its end.
    EXPECT_EQ(PakFSeek(h, -2, 2), 0);  // a real file seeks as fseek does
    EXPECT_EQ(PakFTell(h), 4);
    char b[8];
    EXPECT_EQ(PakFRead(b, 1, 8, h), 2u);
    EXPECT_TRUE(PakFEof(h));
    EXPECT_EQ(PakFClose(h), 0);
    // Without a layer the answer is no, even for a file that was just opened by name.
    EXPECT_FALSE(PakFileExists((root / "r.bin").string().c_str()));
    PakFileHandle* w = PakFOpenWide(Utf8ToWide((root / "\xC3\xA9.bin").string()).c_str(), L"wb");
    ASSERT_NE(w, nullptr);
    PakFClose(w);
    EXPECT_TRUE(fs::exists(root / "\xC3\xA9.bin"));
    SetPakInterface(saved);

    // Through the process's layer the same wide name is found as UTF-8.
    ASSERT_NE(GetPakInterface(), nullptr);
    // With a layer in place a real file counts as existing, though no archive stores it.
    EXPECT_TRUE(PakFileExists((root / "\xC3\xA9.bin").string().c_str()));
    PakFileHandle* r = PakFOpenWide(Utf8ToWide((root / "\xC3\xA9.bin").string()).c_str(), L"rb");
    EXPECT_NE(r, nullptr);
    PakFClose(r);
}

}  // namespace
}  // namespace Kelm
