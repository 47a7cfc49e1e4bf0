// The three sound-file readers: each kind from real files, the WAV chunk rules
// (defaults, PCM only, the pad byte, the dependency and scrambling chunks), Sun
// audio encodings and the mu-law table, damaged and cut files, and files inside
// a packed archive.
#include "engine/sound/SampleReaders.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/io/FileTimes.h"
#include "engine/io/PakInterface.h"
#include "engine/io/PakWriter.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace Kelm {
namespace {

using namespace soundtest;
using namespace testfiles;

// The index counts samples, not bytes, and the caller keeps it below data.size() / 2. Copying with
// memcpy avoids reading an int16_t through a byte pointer that may not be aligned for it.
int16_t Sample16(const SoundSample& s, size_t i) {
    int16_t v = 0;
    std::memcpy(&v, &s.data[i * 2], 2);
    return v;
}

TEST(SampleReaders, EachKindDecodesTheDemoAndCorpusFiles) {
    struct Row {
        bool (*read)(const std::string&, SoundSample&, std::string&);
        std::string file;
        int channels, rate, bits;
        // Size of the decoded data, not of the file: frames times channels times bytes per sample.
        // The stereo Ogg gives 8000 * 2 * 2 = 32000 bytes, and mu-law grows from one to two bytes
        // a sample.
        size_t bytes;
    } rows[] = {
        {&ReadOggSample, Fixture("tone.ogg"), 2, 8000, 16, 8000 * 4},
        {&ReadWavSample, Fixture("tone.wav"), 1, 8000, 16, 2000 * 2},
        {&ReadWavSample, Corpus("ok_pad_byte.wav"), 1, 8000, 16, 160 * 2},
        {&ReadAuSample, Fixture("mulaw.au"), 1, 8000, 16, 2000 * 2},
        {&ReadAuSample, Corpus("ok_linear8.au"), 1, 8000, 8, 160},
        {&ReadWavSample, std::string(KELM_SOURCE_DIR) + "/data/sounds/click.wav", 1, 22050, 16, 1323 * 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        SoundSample s;
        std::string error;
        ASSERT_TRUE(r.read(r.file, s, error)) << error;
        EXPECT_EQ(s.channels, r.channels);
        EXPECT_EQ(s.rate, r.rate);
        EXPECT_EQ(s.bits, r.bits);
        EXPECT_EQ(s.data.size(), r.bytes);
    }
    // The tone is heard, not silence.
    SoundSample tone;
    std::string error;
    ASSERT_TRUE(ReadOggSample(Fixture("tone.ogg"), tone, error));
    int peak = 0;
    // The sample is widened to int first, because the absolute value of -32768 does not fit into
    // 16 bits.
    for (size_t i = 0; i < tone.data.size() / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(Sample16(tone, i))));
    EXPECT_GT(peak, 8000);
}

TEST(SampleReaders, DamagedOrForeignFilesAreRefusedAndLeaveTheSampleAlone) {
    struct Row {
        bool (*read)(const std::string&, SoundSample&, std::string&);
        std::string file;
    } rows[] = {
        {&ReadOggSample, Corpus("bad_cut.ogg")},       {&ReadOggSample, Corpus("ok_tone.wav")},
        {&ReadOggSample, Corpus("no_such_file.ogg")}, {&ReadWavSample, Corpus("bad_cut.wav")},
        {&ReadWavSample, Corpus("bad_not_pcm.wav")},  {&ReadWavSample, Corpus("ok_tone.ogg")},
        {&ReadAuSample, Corpus("bad_linear16.au")},   {&ReadAuSample, Corpus("ok_tone.wav")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        SoundSample s;
        // A value set beforehand shows whether a reader writes to the sample before it knows that
        // the file is good.
        s.rate = 1234;
        std::string error;
        EXPECT_FALSE(r.read(r.file, s, error));
        EXPECT_NE(error.find(r.file), std::string::npos) << error;
        EXPECT_EQ(s.rate, 1234);
        EXPECT_TRUE(s.data.empty());
    }
}

// A WAV file of the chunks, written for the running test.
std::string WavFile(const std::string& chunks, const std::string& name = "t.wav") {
    const fs::path path = FreshFolder("wav") / name;
    WriteBytes(path, Riff(chunks));
    return path.string();
}

TEST(SampleReaders, WavChunkRules) {
    // Six bytes make three whole frames both as 16-bit mono and as 8-bit stereo. They also make
    // two samples of 24 bits, so that row is refused for its format and not for a broken frame.
    const std::string pcm = std::string("\x01\x02\x03\x04\x05\x06", 6);
    struct Row {
        const char* what;
        std::string chunks;
        bool accepted;
        int channels, rate, bits;
    } rows[] = {
        {"no fmt chunk: 16-bit mono at 22050", Chunk("data", pcm), true, 1, 22050, 16},
        {"stereo 8-bit", FmtChunk(1, 2, 11025, 8) + Chunk("data", pcm), true, 2, 11025, 8},
        {"format tag 3 (float)", FmtChunk(3, 1, 8000, 32) + Chunk("data", pcm), false, 0, 0, 0},
        {"odd chunk with its pad byte before data", FmtChunk(1, 1, 8000, 16) + Chunk("LIST", "abc") + Chunk("data", pcm),
         true, 1, 8000, 16},
        {"unknown chunks are skipped", Chunk("junk", "12345678") + Chunk("data", pcm), true, 1, 22050, 16},
        {"24-bit samples", FmtChunk(1, 1, 8000, 24) + Chunk("data", pcm), false, 0, 0, 0},
        {"no data chunk", FmtChunk(1, 1, 8000, 16), false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SoundSample s;
        std::string error;
        ASSERT_EQ(ReadWavSample(WavFile(r.chunks), s, error), r.accepted) << error;
        if (!r.accepted) continue;
        EXPECT_EQ(s.channels, r.channels);
        EXPECT_EQ(s.rate, r.rate);
        EXPECT_EQ(s.bits, r.bits);
        // The bytes must come through unchanged. After the three-byte LIST chunk, a reader that
        // ignored the pad byte would look for the data chunk one byte too early.
        EXPECT_EQ(std::string(s.data.begin(), s.data.end()), pcm);
    }
}

TEST(SampleReaders, WavScramblingChunkIsUndone) {
    std::string scrambled = "\x10\x20\x30\x40";
    // XOR undoes itself: 0x10 is stored as 0x4A, and 0x4A ^ 0x5A gives 0x10 again. The key stands
    // in its own chunk before the data.
    for (char& c : scrambled) c = static_cast<char>(c ^ 0x5A);
    SoundSample s;
    std::string error;
    ASSERT_TRUE(ReadWavSample(WavFile(Chunk("xor ", "\x5A") + Chunk("data", scrambled)), s, error)) << error;
    EXPECT_EQ(std::string(s.data.begin(), s.data.end()), "\x10\x20\x30\x40");
}

TEST(SampleReaders, WavDependencyHoldsOnlyWhileTheSourceFileIsUnchanged) {
    const fs::path folder = FreshFolder("dep");
    const fs::path source = folder / "Source.WAV";
    WriteBytes(source, "source");
    const uint64_t time = GetRealFileTime(source.string());
    // A missing file counts as time 0. If the source had time 0 too, the last two rows would be
    // the same case with opposite answers, so the test stops here.
    ASSERT_NE(time, 0u);
    // The chunk body is a 16-bit name length, the name without a terminating zero, then the 64-bit
    // time in two halves, low half first. A time of 0x100000002 is written as 2 and then 1.
    auto dep = [](const std::string& name, uint64_t t) {
        std::string c;
        Put16(c, static_cast<uint32_t>(name.size()));
        c += name;
        Put32(c, static_cast<uint32_t>(t & 0xFFFFFFFFu));
        Put32(c, static_cast<uint32_t>(t >> 32));
        return Chunk("dep ", c);
    };
    struct Row {
        const char* what;
        std::string name;
        uint64_t time;
        bool accepted;
    } rows[] = {
        {"same time", source.string(), time, true},
        {"the name in another letter case", (folder / "source.wav").string(), time, true},
        {"a different time", source.string(), time + 1, false},
        {"missing file, time 0", (folder / "gone.wav").string(), 0, true},
        {"missing file, a time", (folder / "gone.wav").string(), time, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SoundSample s;
        std::string error;
        // With no fmt chunk the two data bytes are one sample of the default 16-bit mono, so the
        // answer rests on the dependency alone.
        EXPECT_EQ(ReadWavSample(WavFile(dep(r.name, r.time) + Chunk("data", "ab")), s, error), r.accepted) << error;
    }
}

TEST(SampleReaders, WavSizesBeyondTheFileAreRefusedWithoutAllocating) {
    std::string huge = "data";
    // The chunk claims almost 4 GiB while four bytes follow. As a signed 32-bit number the size
    // would be -16, which a signed comparison with the bytes left would let pass.
    Put32(huge, 0xFFFFFFF0u);
    huge += "abcd";
    SoundSample s;
    std::string error;
    EXPECT_FALSE(ReadWavSample(WavFile(huge), s, error));
    EXPECT_NE(error.find("cut short"), std::string::npos) << error;
    std::string skip = "junk";
    // The same rule holds for a chunk to be skipped: a jump of nearly 2 GiB leads past the end,
    // and the valid data chunk right behind the size must not be taken instead.
    Put32(skip, 0x7FFFFFF0u);
    EXPECT_FALSE(ReadWavSample(WavFile(skip + Chunk("data", "ab")), s, error));
}

TEST(SampleReaders, MuLawUsesTheStandardExpansion) {
    // G.711 values scaled to 16 bits; 0x00 and 0x80 are the loudest codes.
    struct Row {
        // Worked for 0x90: the inverted bits are 0x6F, a clear sign bit, exponent 6 and mantissa
        // 15, and ((15 * 8 + 132) << 6) - 132 = 15996.
        uint8_t code;
        int16_t sample;
    } rows[] = {{0x00, -32124}, {0x80, 32124}, {0x7F, 0},    {0xFF, 0},      {0xFE, 8},     {0x7E, -8},
                {0xF0, 120},    {0xEF, 132},   {0xE0, 372},  {0x90, 15996},  {0x81, 31100}};
    for (const Row& r : rows) EXPECT_EQ(MuLawToLinear(r.code), r.sample) << int(r.code);
    // Each half is monotonic and the halves mirror each other.
    for (int b = 129; b < 256; ++b) {
        EXPECT_LT(MuLawToLinear(static_cast<uint8_t>(b)), MuLawToLinear(static_cast<uint8_t>(b - 1))) << b;
        EXPECT_EQ(MuLawToLinear(static_cast<uint8_t>(b - 128)), -MuLawToLinear(static_cast<uint8_t>(b))) << b;
    }
}

TEST(SampleReaders, SunAudioEncodingsAndSizes) {
    const fs::path folder = FreshFolder("au");
    struct Row {
        const char* what;
        // AuHeader takes the data offset, data size, encoding, rate and channels. Literals holding
        // a zero byte are given a length, as a plain string would end at that zero.
        std::string bytes;
        bool accepted;
        // Signed 8-bit values move up by 128: 0x00 becomes 0x80, 0x7F becomes 0xFF and 0x80
        // becomes 0x00. The mu-law code 0x80 is 32124, or 0x7D7C, here with the low byte first.
        std::string data;  // expected bytes (16-bit samples in machine order)
        int bits;
    } rows[] = {
        {"8-bit linear: signed in the file, unsigned for the device", AuHeader(24, 3, 2, 8000, 1) + std::string("\x00\x7F\x80", 3), true,
         std::string("\x80\xFF\x00", 3), 8},
        {"mu-law to 16 bits", AuHeader(24, 2, 1, 8000, 1) + "\x80\xFF", true, std::string("\x7C\x7D\x00\x00", 4), 16},
        {"unknown size reads to the end", AuHeader(32, 0xFFFFFFFFu, 2, 8000, 1) + "\x01\x02", true, "\x81\x82", 8},
        {"encoding 3 (16-bit linear)", AuHeader(24, 2, 3, 8000, 1) + "ab", false, "", 0},
        {"data cut short", AuHeader(24, 10, 2, 8000, 1) + "ab", false, "", 0},
        {"offset past the end", AuHeader(1000, 1, 2, 8000, 1) + "a", false, "", 0},
        {"five channels", AuHeader(24, 5, 2, 8000, 5) + "abcde", false, "", 0},
        {"no magic", "snd." + AuHeader(24, 1, 2, 8000, 1).substr(4) + "a", false, "", 0},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path path = folder / ("t" + std::to_string(n++) + ".au");
        WriteBytes(path, r.bytes);
        SoundSample s;
        std::string error;
        ASSERT_EQ(ReadAuSample(path.string(), s, error), r.accepted) << error;
        if (!r.accepted) continue;
        EXPECT_EQ(s.bits, r.bits);
        EXPECT_EQ(std::string(s.data.begin(), s.data.end()), r.data);
    }
}

TEST(SampleReaders, FilesInsideAPackedArchive) {
    const fs::path folder = FreshFolder("pak");
    const std::string archive = (folder / "sounds.pak").string();
    std::string error;
    // The entries are stored under backslash names. The reads below ask with forward slashes,
    // another letter case and backslashes, and each must find its entry.
    ASSERT_TRUE(WritePakArchive(archive,
                                {{"sounds\\tone.ogg", Fixture("tone.ogg")},
                                 {"sounds\\tone.wav", Corpus("ok_pad_byte.wav")},
                                 {"sounds\\tone.au", Fixture("mulaw.au")}},
                                error))
        << error;
    PakInterface layer;
    // Declared after the layer, so it is destroyed before the layer it was given.
    ScopedPakLayer use(layer);
    ASSERT_TRUE(layer.AddPakFile(archive, ""));
    SoundSample ogg, wav, au;
    EXPECT_TRUE(ReadOggSample("sounds/tone.ogg", ogg, error)) << error;
    // The sizes match those of the loose files in the first test: the archive changes where the
    // bytes come from, not what they decode to.
    EXPECT_EQ(ogg.data.size(), 8000u * 4);
    EXPECT_TRUE(ReadWavSample("sounds/TONE.wav", wav, error)) << error;
    EXPECT_EQ(wav.data.size(), 160u * 2);
    EXPECT_TRUE(ReadAuSample("sounds\\tone.au", au, error)) << error;
    EXPECT_EQ(au.data.size(), 2000u * 2);
}

}  // namespace
}  // namespace Kelm
