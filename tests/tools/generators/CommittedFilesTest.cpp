#include <zlib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TestFiles.h"
#include "tests/tools/generators/GeneratorRuns.h"

namespace {

namespace fs = std::filesystem;
using generated::Difference;

void PutChunk(std::string& png, const std::string& type, const std::string& data) {
    const uint32_t length = static_cast<uint32_t>(data.size());
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(length >> shift));
    const std::string body = type + data;
    png += body;
    const uint32_t crc =
        static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<char>(crc >> shift));
}

// A 4 x 4 grey picture, its rows packed at the given zlib level.
std::string GreyPng(int level, unsigned char corner = 0x10, const std::string& text = "made here") {
    std::string rows;
    for (int y = 0; y < 4; ++y) {
        rows.push_back('\0');  // no filter
        for (int x = 0; x < 4; ++x) rows.push_back(static_cast<char>(x == 0 && y == 0 ? corner : 0x80));
    }
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf size = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
              level);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", std::string("\0\0\0\4\0\0\0\4\x08\0\0\0\0", 13));
    PutChunk(png, "tEXt", std::string("Comment\0", 8) + text);
    PutChunk(png, "IDAT", std::string(reinterpret_cast<const char*>(packed.data()), size));
    PutChunk(png, "IEND", "");
    return png;
}

// Another zlib may pack the same rows otherwise: that is no difference. Any
// change to what a reader decodes is, and a file that is no whole PNG is
// compared byte for byte.
TEST(CommittedFiles, PicturesCompareByTheirRowsAndChunks) {
    const std::string committed = GreyPng(9);
    ASSERT_NE(committed, GreyPng(0));
    EXPECT_EQ(Difference(committed, GreyPng(0)), "");
    EXPECT_EQ(Difference(committed, committed), "");

    EXPECT_EQ(Difference(committed, GreyPng(0, 0x11)),
              "the pictures differ (inflated image data: 20 bytes committed, 20 made, first difference at byte 1)");
    EXPECT_EQ(Difference(committed, GreyPng(9, 0x10, "made there")), "the PNG chunks other than the image data differ");

    const std::string cut = committed.substr(0, committed.size() - 12);  // without its end chunk
    EXPECT_NE(Difference(committed, cut), "");
    EXPECT_EQ(Difference("abcdef", "abXdef"), "6 bytes committed, 6 made, first difference at byte 2");
    EXPECT_EQ(Difference("abc", "abcd"), "3 bytes committed, 4 made, first difference at byte 3");
}

// A stand-in generator: a shell script in a bin folder of the test's own.
void WriteScript(const fs::path& bin, const std::string& name, const std::string& body) {
    Kelm::testfiles::WriteBytes(bin / name, "#!/bin/sh\n" + body);
    fs::permissions(bin / name, fs::perms::owner_all);
}

// The harness finds each way data and generator drift apart, names the file
// and the command, and never writes into the source tree. A run that writes
// nothing, or skips a file it owns, fails naming the file: a table a generator
// rewrites in place is there before the run and must still be written by it.
TEST(CommittedFiles, ARunNamesTheFirstFileThatDrifted) {
    const fs::path source = Kelm::testfiles::FreshFolder("source");
    const fs::path bin = Kelm::testfiles::FreshFolder("bin");
    Kelm::testfiles::WriteBytes(source / "data/a/One.txt", "one\n");
    Kelm::testfiles::WriteBytes(source / "data/a/Two.txt", "two\n");
    Kelm::testfiles::WriteBytes(source / "data/a/Notes.txt", "by hand\n");
    Kelm::testfiles::WriteBytes(source / "data/Table.txt", "rows\n");
    WriteScript(bin, "writer", "printf 'one\\n' > \"$1/a/One.txt\"\nprintf 'two\\n' > \"$1/a/Two.txt\"\n");
    WriteScript(bin, "skipper", "printf 'one\\n' > \"$1/a/One.txt\"\n");
    WriteScript(bin, "silent", "exit 0\n");
    WriteScript(bin, "extra", "printf 'new\\n' > \"$1/a/Three.txt\"\n");
    WriteScript(bin, "changer", "printf 'tw0\\n' > \"$1/a/Two.txt\"\nprintf 'on\\n' > \"$1/a/One.txt\"\n");
    WriteScript(bin, "appender", "printf 'more\\n' >> \"$1/Table.txt\"\n");
    WriteScript(bin, "rewriter", "printf 'rows\\n' > \"$1/Table.txt\"\n");
    WriteScript(bin, "failing", "echo 'cannot draw' >&2\nexit 3\n");

    const auto again = [](const std::string& commands) {
        return "; run \"" + commands + "\" in the source root and commit what it writes";
    };
    const std::vector<std::string> folder{"data/a"}, byHand{"data/a/Notes.txt"}, table{"data/Table.txt"};
    const struct {
        generated::GeneratorRun run;
        std::string fault;
    } cases[] = {
        {{{"writer data"}, {}, {}, folder, byHand}, ""},
        {{{"writer data", "changer data"}, {}, {}, folder, byHand},
         "data/a/One.txt: 4 bytes committed, 3 made, first difference at byte 2 (2 of 2 files differ)" +
             again("writer data; changer data")},
        {{{"writer data", "extra data"}, {}, {}, folder, byHand},
         "data/a/Three.txt: is made but not committed (1 of 3 files differ)" + again("writer data; extra data")},
        {{{"writer data", "extra data"}, {}, {"data/a/Three*"}, folder, byHand}, ""},
        {{{"writer data"}, {}, {}, folder, {}},
         "data/a/Notes.txt: is committed but no longer made" + again("writer data") + " (and remove it)"},
        {{{"appender data"}, table, {}, table, {}},
         "data/Table.txt: 5 bytes committed, 10 made, first difference at byte 5 (1 of 1 files differ)" +
             again("appender data")},
        {{{"rewriter data"}, table, {}, table, {}}, ""},
        {{{"writer data", "failing data"}, {}, {}, folder, byHand}, "\"failing data\" ended with 3:\ncannot draw\n"},
        {{{"missing data"}, {}, {}, folder, byHand}, "\"missing data\" ended with 127:\n"},
        // A generator that writes nothing, or skips a file it owns.
        {{{"silent data"}, {}, {}, folder, byHand},
         "data/a/One.txt: is committed but no longer made" + again("silent data") + " (and remove it)"},
        {{{"skipper data"}, {}, {}, {"data/a/One.txt", "data/a/Two.txt"}, {}},
         "data/a/Two.txt: is committed but no longer made" + again("skipper data") + " (and remove it)"},
        {{{"silent data"}, table, {}, table, {}},
         "data/Table.txt: is committed but the run did not write it" + again("silent data")},
        // What a run owns is named, whole and committed.
        {{{"writer data"}, {}, {}, {}, {}}, "the run owns no committed file: name the files or folders it writes"},
        {{{"writer data"}, {}, {}, {"data/a/One.txt"}, {}},
         "data/a/Two.txt: is written by the run but not among the files it owns (add it to them)"},
        {{{"writer data"}, {}, {}, {"data/a", "data/b"}, byHand}, "data/b: is owned by the run but not committed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.run.commands.back());
        const fs::path work = Kelm::testfiles::FreshFolder("work");
        EXPECT_EQ(generated::CheckRun(c.run, source, bin, work), c.fault);
        EXPECT_EQ(Kelm::testfiles::ReadBytes(source / "data/a/One.txt"), "one\n");
        EXPECT_EQ(Kelm::testfiles::ReadBytes(source / "data/Table.txt"), "rows\n");
        EXPECT_FALSE(fs::exists(source / "data/a/Three.txt"));
    }
}

}  // namespace
