// The streaming decoders over the file layer: formats, lengths and seeking of a
// real Ogg Vorbis and MPEG audio file, the choice by content, and 64-bit seeks
// from the end that mean the same for archive entries and real files.
#include "engine/sound/StreamDecoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace Kelm {
namespace {

using namespace soundtest;
using namespace testfiles;

// Counts what is left from the current position to the end. Read counts samples per channel, so
// the buffer holds 1000 times the channel count. Zero or a negative result ends the loop, and the
// decoder is left at its end: a second count needs a Seek first.
long ReadAll(StreamDecoder& d) {
    std::vector<int16_t> buffer(1000 * static_cast<size_t>(d.GetChannels()));
    long total = 0;
    for (long got; (got = d.Read(buffer.data(), 1000)) > 0;) total += got;
    return total;
}

TEST(StreamDecoder, OggFormatLengthAndSeek) {
    std::string error;
    std::unique_ptr<StreamDecoder> d = OpenStreamDecoder(PakFOpen(Fixture("tone.ogg").c_str(), "rb"), error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->GetChannels(), 2);
    EXPECT_EQ(d->GetRate(), 8000);
    EXPECT_EQ(d->GetLength(), 8000);
    EXPECT_EQ(ReadAll(*d), 8000);
    EXPECT_EQ(d->Read(nullptr, 0), 0);
    // 8000 - 6000 leaves 2000. The decoder has already run to its end here, so the seeks also show
    // that it can be used again after that.
    ASSERT_TRUE(d->Seek(6000));
    EXPECT_EQ(ReadAll(*d), 2000);
    ASSERT_TRUE(d->Seek(0));
    EXPECT_EQ(ReadAll(*d), 8000);
}

TEST(StreamDecoder, Mp3FormatAndApproximateLength) {
    std::string error;
    std::unique_ptr<StreamDecoder> d = OpenStreamDecoder(PakFOpen(Fixture("tone.mp3").c_str(), "rb"), error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->GetChannels(), 2);
    EXPECT_EQ(d->GetRate(), 22050);  // made with lame -b 48 --resample 22.05
    // One second, give or take the encoder's padding.
    EXPECT_NEAR(static_cast<double>(d->GetLength()), 22050.0, 2500.0);
    // The decoded count, not GetLength, is the base for the seek check below, since both are
    // approximate for this format.
    const long all = ReadAll(*d);
    EXPECT_NEAR(static_cast<double>(all), 22050.0, 2500.0);
    ASSERT_TRUE(d->Seek(11025));
    EXPECT_NEAR(static_cast<double>(ReadAll(*d)), static_cast<double>(all - 11025), 1200.0);
}

TEST(StreamDecoder, ContentDecidesAndForeignFilesAreRefused) {
    std::string error;
    EXPECT_FALSE(OpenStreamDecoder(nullptr, error));
    EXPECT_FALSE(OpenOggDecoder(PakFOpen(Fixture("tone.mp3").c_str(), "rb"), error));
    EXPECT_FALSE(error.empty());
    // Text is not audio for either decoder.
    const fs::path text = FreshFolder("text") / "notes.txt";
    // A long run of one letter gives the decoders plenty of bytes to search, none of which starts
    // a stream.
    WriteBytes(text, std::string(3000, 'x'));
    EXPECT_FALSE(OpenStreamDecoder(PakFOpen(text.string().c_str(), "rb"), error));
    EXPECT_FALSE(OpenMp3Decoder(PakFOpen(text.string().c_str(), "rb"), error));
}

TEST(StreamDecoder, SeeksFromTheEndAgreeForArchiveEntriesAndRealFiles) {
    const fs::path folder = FreshFolder("seek");
    WriteBytes(folder / "ten.bin", "0123456789");
    std::string error;
    // The entry is stored under the bare name, which is how the archive round opens it; the other
    // round uses the full path.
    ASSERT_TRUE(WritePakArchive((folder / "a.pak").string(), {{"ten.bin", (folder / "ten.bin").string()}}, error));
    for (bool archived : {false, true}) {
        SCOPED_TRACE(archived ? "archive entry" : "real file");
        PakInterface layer;
        // Declared after the layer, so it is destroyed first and the saved layer is back in place
        // before this one goes.
        ScopedPakLayer use(layer);
        if (archived) {
            ASSERT_TRUE(layer.AddPakFile((folder / "a.pak").string(), ""));
        }
        PakFileHandle* f = PakFOpen(archived ? "ten.bin" : (folder / "ten.bin").string().c_str(), "rb");
        ASSERT_TRUE(f);
        EXPECT_EQ(PakFileSize(f), 10);
        // The last argument is the origin as in fseek: 0 start, 1 current, 2 end. 10 - 3 = 7, and
        // reading '7' moves on to 8, so the next seek of -2 lands on 6.
        ASSERT_TRUE(SeekPakFile(f, -3, 2));
        char c = 0;
        ASSERT_EQ(PakFRead(&c, 1, 1, f), 1u);
        EXPECT_EQ(c, '7');
        ASSERT_TRUE(SeekPakFile(f, -2, 1));
        ASSERT_EQ(PakFRead(&c, 1, 1, f), 1u);
        EXPECT_EQ(c, '6');
        // One byte before the start: 10 - 11 = -1.
        EXPECT_FALSE(SeekPakFile(f, -11, 2));
        // The low 32 bits of this offset are all zero, so an offset cut to 32 bits would turn into
        // a valid seek to the start and succeed.
        EXPECT_FALSE(SeekPakFile(f, int64_t(1) << 40, 0));
        PakFClose(f);
    }
}

}  // namespace
}  // namespace Kelm
