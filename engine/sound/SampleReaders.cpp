// Sections: helpers - Ogg Vorbis - RIFF WAVE - Sun audio.
#include "engine/sound/SampleReaders.h"

#include <cstring>
#include <memory>

#include "engine/io/FileTimes.h"
#include "engine/io/PakInterface.h"
#include "engine/sound/StreamDecoder.h"

namespace Kelm {

namespace {

// Closes the file when the reader leaves.
class OpenFile {
public:
    // A failed open leaves mFile null, so a reader checks get() before its first Read.
    explicit OpenFile(const std::string& name) : mFile(PakFOpen(name.c_str(), "rb")) {}
    ~OpenFile() {
        if (mFile) PakFClose(mFile);
    }
    // A copy would close the same handle a second time.
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    PakFileHandle* get() const { return mFile; }
    // Asking for zero bytes succeeds without a call, so an empty data chunk passes even where the
    // vector's pointer is null. A partial read counts as failure.
    bool Read(void* buffer, size_t bytes) { return bytes == 0 || PakFRead(buffer, 1, bytes, mFile) == bytes; }
    bool ReadLE16(uint32_t& value) { return ReadNumber(value, 2, false); }
    bool ReadLE32(uint32_t& value) { return ReadNumber(value, 4, false); }
    bool ReadBE32(uint32_t& value) { return ReadNumber(value, 4, true); }

private:
    bool ReadNumber(uint32_t& value, int bytes, bool bigEndian) {
        unsigned char b[4] = {0, 0, 0, 0};
        if (!Read(b, static_cast<size_t>(bytes))) return false;
        value = 0;
        // Built with shifts, so the result does not depend on the machine's byte order. Byte i
        // lands at bit 8 * i: big-endian 00 00 00 18 takes b[3] first and gives 24.
        for (int i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(b[bigEndian ? bytes - 1 - i : i]) << (8 * i);
        return true;
    }

    PakFileHandle* mFile;
};

// The false result lets a reader set the reason and leave in one return statement.
bool Fail(std::string& error, const std::string& file, const std::string& reason) {
    error = file + ": " + reason;
    return false;
}

// The formats the device takes.
bool Playable(int channels, int rate, int bits) {
    return (channels == 1 || channels == 2) && rate > 0 && (bits == 8 || bits == 16);
}

}  // namespace

float SoundSample::Seconds() const {
    // 16-bit stereo at 44100 has blocks of 4 bytes, 176400 bytes per second, so 88200 bytes last
    // 0.5 seconds. A zero rate or block size gives 0 instead of a division by zero.
    const double perSecond = static_cast<double>(BlockAlign()) * rate;
    return perSecond > 0 ? static_cast<float>(static_cast<double>(data.size()) / perSecond) : 0.0f;
}

int16_t MuLawToLinear(uint8_t code) {
    const int u = ~code & 0xFF;
    // The code is stored inverted: after the flip, bit 7 is the sign, bits 4 to 6 the shift and
    // the low four bits the step. The bias 0x84 added before the shift and removed after it makes
    // the segments join: 0xF0 gives 120, and 0xEF, the first code of the next segment, gives (132
    // << 1) - 132 = 132.
    const int magnitude = ((((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4)) - 0x84;
    return static_cast<int16_t>((u & 0x80) ? -magnitude : magnitude);
}

// ---------------------------------------------------------------------------
// Ogg Vorbis

bool ReadOggSample(const std::string& file, SoundSample& sample, std::string& error) {
    PakFileHandle* handle = PakFOpen(file.c_str(), "rb");
    if (!handle) return Fail(error, file, "not found");
    std::string why;
    const std::unique_ptr<StreamDecoder> decoder = OpenOggDecoder(handle, why);
    if (!decoder) return Fail(error, file, why);
    const int channels = decoder->GetChannels();
    if (!Playable(channels, decoder->GetRate(), 16)) return Fail(error, file, "unsupported channel count");
    const uint64_t frames = static_cast<uint64_t>(decoder->GetLength());
    // Two bytes for each 16-bit value, counted in 64 bits and held against the limit before
    // anything is allocated.
    const uint64_t bytes = frames * static_cast<uint64_t>(channels) * 2u;
    if (bytes > kMaxSampleBytes) return Fail(error, file, "too long to decode whole");
    std::vector<int16_t> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    long done = 0;
    // One Read may deliver less than asked, so it is repeated. done and got count samples per
    // channel, hence the factor channels in the buffer offset; a result of 0 or less ends the loop
    // and the check below decides.
    while (static_cast<uint64_t>(done) < frames) {
        const long got = decoder->Read(samples.data() + static_cast<size_t>(done) * channels,
                                       static_cast<long>(frames - static_cast<uint64_t>(done)));
        if (got <= 0) break;
        done += got;
    }
    // Only a completely decoded stream counts: a cut or damaged one is refused.
    if (static_cast<uint64_t>(done) != frames) return Fail(error, file, "decoding stopped early");
    sample.channels = channels;
    sample.rate = decoder->GetRate();
    sample.bits = 16;
    sample.data.resize(static_cast<size_t>(bytes));
    if (bytes > 0) std::memcpy(sample.data.data(), samples.data(), static_cast<size_t>(bytes));
    return true;
}

// ---------------------------------------------------------------------------
// RIFF WAVE

bool ReadWavSample(const std::string& file, SoundSample& sample, std::string& error) {
    OpenFile f(file);
    if (!f.get()) return Fail(error, file, "not found");
    // A negative size means unknown here: the bounds checks below are then skipped, and a failing
    // read or seek reports the short file.
    const int64_t fileSize = PakFileSize(f.get());
    char tag[4];
    uint32_t riffSize = 0;
    if (!f.Read(tag, 4) || std::memcmp(tag, "RIFF", 4) != 0 || !f.ReadLE32(riffSize) || !f.Read(tag, 4) ||
        std::memcmp(tag, "WAVE", 4) != 0)
        return Fail(error, file, "not a RIFF WAVE file");

    int channels = 1, rate = 22050, bits = 16;
    bool scrambled = false;
    uint8_t key = 0;
    for (;;) {
        uint32_t size = 0;
        if (!f.Read(tag, 4) || !f.ReadLE32(size)) return Fail(error, file, "no \"data\" chunk");
        // The next chunk is found from this position and the chunk's size, so a branch may leave
        // part of its chunk unread, such as the extra bytes of a longer "fmt ".
        const int64_t start = PakFTell(f.get());
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            uint32_t format = 0, ch = 0, sampleRate = 0, byteRate = 0, align = 0, bitsPerSample = 0;
            if (!f.ReadLE16(format) || !f.ReadLE16(ch) || !f.ReadLE32(sampleRate) || !f.ReadLE32(byteRate) ||
                !f.ReadLE16(align) || !f.ReadLE16(bitsPerSample))
                return Fail(error, file, "\"fmt \" chunk cut short");
            if (format != 1) return Fail(error, file, "not PCM");
            channels = static_cast<int>(ch);
            // A rate too large for an int becomes 0, which Playable refuses at the "data" chunk.
            rate = sampleRate > 0x7FFFFFFFu ? 0 : static_cast<int>(sampleRate);
            bits = static_cast<int>(bitsPerSample);
        } else if (std::memcmp(tag, "dep ", 4) == 0) {
            uint32_t length = 0;
            if (!f.ReadLE16(length)) return Fail(error, file, "\"dep \" chunk cut short");
            char name[256];
            const size_t n = length > 255 ? 255 : length;
            uint32_t low = 0, high = 0;
            if (!f.Read(name, n) || !f.ReadLE32(low) || !f.ReadLE32(high))
                return Fail(error, file, "\"dep \" chunk cut short");
            // The low half of the time comes first in the file. An older real file is refused just
            // like a newer one, and ReadSoundSample then goes on to the next kind.
            const uint64_t recorded = (static_cast<uint64_t>(high) << 32) | low;
            if (GetRealFileTime(std::string(name, n)) != recorded)
                return Fail(error, file, "out of date with " + std::string(name, n));
        } else if (std::memcmp(tag, "xor ", 4) == 0) {
            // The key works only when this chunk stands before "data", because the data branch
            // returns at once.
            if (!f.Read(&key, 1)) return Fail(error, file, "\"xor \" chunk cut short");
            scrambled = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!Playable(channels, rate, bits)) return Fail(error, file, "unsupported sample format");
            // Added in 64 bits, so a size near 4 GB cannot wrap around. With start 44, size 100
            // and a file of 120 bytes, 144 > 120 refuses it before the allocation.
            if (fileSize >= 0 && start + static_cast<int64_t>(size) > fileSize)
                return Fail(error, file, "\"data\" chunk cut short");
            if (size > kMaxSampleBytes) return Fail(error, file, "too long to load whole");
            std::vector<uint8_t> data(size);
            if (!f.Read(data.data(), size)) return Fail(error, file, "\"data\" chunk cut short");
            if (scrambled)
                for (uint8_t& b : data) b ^= key;
            sample.channels = channels;
            sample.rate = rate;
            sample.bits = bits;
            sample.data.swap(data);
            return true;
        }
        // RIFF pads a chunk of odd size with one byte that its size leaves out.
        const int64_t next = start + static_cast<int64_t>(size) + (size & 1u);
        if (fileSize >= 0 && next >= fileSize) return Fail(error, file, "no \"data\" chunk");
        if (!SeekPakFile(f.get(), next, 0)) return Fail(error, file, "no \"data\" chunk");
    }
}

// ---------------------------------------------------------------------------
// Sun audio

bool ReadAuSample(const std::string& file, SoundSample& sample, std::string& error) {
    OpenFile f(file);
    if (!f.get()) return Fail(error, file, "not found");
    const int64_t fileSize = PakFileSize(f.get());
    char magic[4];
    uint32_t offset = 0, size = 0, encoding = 0, rate = 0, channels = 0;
    if (!f.Read(magic, 4) || std::memcmp(magic, ".snd", 4) != 0) return Fail(error, file, "not a Sun audio file");
    if (!f.ReadBE32(offset) || !f.ReadBE32(size) || !f.ReadBE32(encoding) || !f.ReadBE32(rate) ||
        !f.ReadBE32(channels))
        return Fail(error, file, "header cut short");
    if (encoding != 1 && encoding != 2) return Fail(error, file, "unsupported encoding");
    // The width after decoding, not the one in the file, where both encodings use one byte per
    // sample.
    const int bits = encoding == 1 ? 16 : 8;
    // Both values are limited while still unsigned, so the casts cannot make them negative.
    if (channels > 2 || rate > 0x7FFFFFFFu || !Playable(static_cast<int>(channels), static_cast<int>(rate), bits))
        return Fail(error, file, "unsupported sample format");
    // The size must be known here, unlike for RIFF WAVE, because the length of the data is worked
    // out from it.
    if (fileSize < 0 || offset > fileSize) return Fail(error, file, "data cut short");
    const int64_t available = fileSize - offset;
    // With a file of 1000 bytes and offset 24, 976 are available: the open-ended mark takes all
    // 976, while a stated size of 2000 is refused.
    const int64_t count = size == 0xFFFFFFFFu ? available : static_cast<int64_t>(size);
    if (count > available) return Fail(error, file, "data cut short");
    // The limit applies to the decoded size, so mu-law data reaches it at half the file bytes.
    if (static_cast<uint64_t>(count) * (bits / 8) > kMaxSampleBytes) return Fail(error, file, "too long to load whole");
    // Whatever lies between the fixed header fields and offset is skipped.
    if (!SeekPakFile(f.get(), offset, 0)) return Fail(error, file, "data cut short");
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    if (!f.Read(bytes.data(), bytes.size())) return Fail(error, file, "data cut short");

    std::vector<uint8_t> data;
    if (encoding == 1) {
        data.resize(bytes.size() * 2);
        for (size_t i = 0; i < bytes.size(); ++i) {
            const int16_t s = MuLawToLinear(bytes[i]);
            // Copying the bytes of s keeps the machine's own order, which the device expects.
            std::memcpy(&data[i * 2], &s, 2);
        }
    } else {
        // Linear 8-bit samples are signed in the file and unsigned for the device.
        data.swap(bytes);
        // Flipping the top bit adds 128: -128 becomes 0, silence at 0 becomes 128, and 127 becomes
        // 255.
        for (uint8_t& b : data) b ^= 0x80;
    }
    sample.channels = static_cast<int>(channels);
    sample.rate = static_cast<int>(rate);
    sample.bits = bits;
    sample.data.swap(data);
    return true;
}

}  // namespace Kelm
