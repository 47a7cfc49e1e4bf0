#pragma once
// The three sound-effect file kinds, each decoded whole into PCM samples: Ogg
// Vorbis (16-bit), RIFF WAVE (PCM, with the system's own "dep " and "xor "
// chunks) and Sun audio (8-bit mu-law, expanded to 16 bits, or 8-bit linear).
// Every file is read through the file layer, so sounds may lie in packed archives.
#include <cstdint>
#include <string>
#include <vector>

namespace Kelm {

// Samples as the device takes them: 8-bit unsigned or 16-bit signed in the
// machine's byte order, channels interleaved.
struct SoundSample {
    int channels = 1;
    int rate = 22050;
    int bits = 16;
    std::vector<uint8_t> data;

    int BlockAlign() const { return channels * bits / 8; }
    // Bytes / average bytes per second.
    float Seconds() const;
};

// The largest sound decoded whole; a header claiming more is refused rather than
// allocated.
const size_t kMaxSampleBytes = 256u * 1024u * 1024u;

// Each returns false, with a one-line reason in error and the sample untouched,
// when the file is missing, is not of its kind, is damaged or is cut short.
bool ReadOggSample(const std::string& file, SoundSample& sample, std::string& error);
// Chunks: "fmt " (PCM only), "dep " (valid only while the named real file keeps
// the recorded last-write time), "xor " (the sample bytes are XORed with its one
// byte), "data"; others are skipped, and so is the pad byte after a chunk of odd
// size. Before a "fmt " chunk: 16-bit mono at 22050 samples per second.
bool ReadWavSample(const std::string& file, SoundSample& sample, std::string& error);
// Encodings 1 (mu-law) and 2 (8-bit linear, signed in the file); a data size of
// 0xFFFFFFFF means "to the end of the file".
bool ReadAuSample(const std::string& file, SoundSample& sample, std::string& error);

// The G.711 mu-law expansion, scaled to 16 bits: 0x00 gives -32124, 0x80 32124,
// 0x7F and 0xFF give 0.
int16_t MuLawToLinear(uint8_t code);

}  // namespace Kelm
