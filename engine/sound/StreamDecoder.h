#pragma once
// Compressed audio decoded piece by piece into 16-bit samples (interleaved
// channels, the machine's byte order), read through the file layer so that the
// files may lie in packed archives: Ogg Vorbis through libvorbisfile, MPEG audio
// (".mp3") through libmpg123. Positions and lengths count sample frames (one
// sample per channel).
#include <cstdint>
#include <memory>
#include <string>

namespace Kelm {

struct PakFileHandle;

class StreamDecoder {
public:
    virtual ~StreamDecoder() = default;

    int GetChannels() const { return mChannels; }
    int GetRate() const { return mRate; }
    int64_t GetLength() const { return mLength; }

    // Up to that many frames into out (frames x channels samples); the frames
    // read, 0 at the end of the stream, -1 when the data cannot be decoded.
    virtual long Read(int16_t* out, long frames) = 0;
    virtual bool Seek(int64_t frame) = 0;

protected:
    int mChannels = 0;
    int mRate = 0;
    int64_t mLength = 0;
};

// Each takes over the open file: the decoder closes it, and so does a failed open.
// None (with the reason in error) when the file is not of that kind, or has no
// channels, rate or length a player can use.
std::unique_ptr<StreamDecoder> OpenOggDecoder(PakFileHandle* file, std::string& error);
std::unique_ptr<StreamDecoder> OpenMp3Decoder(PakFileHandle* file, std::string& error);
// By the file's first bytes: "OggS" is Ogg Vorbis, anything else is tried as
// MPEG audio.
std::unique_ptr<StreamDecoder> OpenStreamDecoder(PakFileHandle* file, std::string& error);

// Moves a file of the file layer like fseek with a 64-bit offset (origin 2 counts
// from the end, a negative offset going back), for archive entries and real files
// alike. False when the target lies outside what the layer can address.
bool SeekPakFile(PakFileHandle* file, int64_t offset, int origin);
// The file's size in bytes, leaving its position where it was; -1 when unknown.
int64_t PakFileSize(PakFileHandle* file);

}  // namespace Kelm
