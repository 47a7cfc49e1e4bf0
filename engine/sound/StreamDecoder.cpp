// Sections: the file layer with 64-bit offsets - Ogg Vorbis - MPEG audio - choosing
// a decoder.
#include "engine/sound/StreamDecoder.h"

#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>

#include "engine/io/PakInterface.h"

namespace Kelm {

// ---------------------------------------------------------------------------
// The file layer with 64-bit offsets

bool SeekPakFile(PakFileHandle* file, int64_t offset, int origin) {
    if (!file) return false;
    // Each origin is first turned into an absolute position, which is then checked and handed on.
    // With a size of 1000, offset -200 from origin 2 gives 800.
    int64_t target = 0;
    if (origin == 0) {
        target = offset;
    } else if (origin == 1) {
        target = static_cast<int64_t>(PakFTell(file)) + offset;
    } else if (origin == 2) {
        // The archive layer counts an end-relative offset back from the end,
        // fseek forward from it: going through the size serves both.
        const int64_t size = PakFileSize(file);
        if (size < 0) return false;
        target = size + offset;
    } else {
        return false;
    }
    // The layer's own seek takes an int, so a larger target has to be refused here, before the
    // cast below could cut it down to a wrong position.
    if (target < 0 || target > INT_MAX) return false;
    return PakFSeek(file, static_cast<int>(target), 0) == 0;
}

int64_t PakFileSize(PakFileHandle* file) {
    if (!file) return -1;
    const int here = PakFTell(file);
    // The size is the position reached at the end. The starting position is noted first because
    // the seek moves the file's only position.
    if (here < 0 || PakFSeek(file, 0, 2) != 0) return -1;
    const int size = PakFTell(file);
    PakFSeek(file, here, 0);
    return size;
}

// ---------------------------------------------------------------------------
// Ogg Vorbis

namespace {

size_t OggRead(void* buffer, size_t size, size_t count, void* source) {
    // The result counts items, not bytes, as fread does. No source reads as the end of the data.
    return source ? PakFRead(buffer, size, count, static_cast<PakFileHandle*>(source)) : 0;
}

int OggSeek(void* source, ogg_int64_t offset, int origin) {
    if (!source) return -1;
    // libvorbisfile expects fseek's results. It takes -1 during the open to mean a stream that
    // cannot seek, whose total length is then unknown, so Open below refuses it.
    return SeekPakFile(static_cast<PakFileHandle*>(source), offset, origin) ? 0 : -1;
}

int OggClose(void* source) { return source ? PakFClose(static_cast<PakFileHandle*>(source)) : 0; }

long OggTell(void* source) { return source ? PakFTell(static_cast<PakFileHandle*>(source)) : -1; }

class OggDecoder : public StreamDecoder {
public:
    OggDecoder() { std::memset(&mFile, 0, sizeof mFile); }
    ~OggDecoder() override {
        // Closes the file through OggClose.
        if (mOpen) ov_clear(&mFile);
    }

    bool Open(PakFileHandle* file, std::string& error) {
        const ov_callbacks callbacks = {&OggRead, &OggSeek, &OggClose, &OggTell};
        // Only a successful open hands the file to mFile; from then on ov_clear closes it.
        if (ov_open_callbacks(file, &mFile, nullptr, 0, callbacks) != 0) {
            // A failed open leaves the file to its caller.
            PakFClose(file);
            error = "not an Ogg Vorbis stream";
            return false;
        }
        // Set before the checks below, so that a stream refused there is still closed by the
        // destructor.
        mOpen = true;
        const vorbis_info* info = ov_info(&mFile, -1);
        // Link -1 asks for the total over all parts of a chained stream.
        const ogg_int64_t length = ov_pcm_total(&mFile, -1);
        if (!info || info->channels < 1 || info->rate < 1 || info->rate > INT_MAX || length < 0) {
            error = "Ogg Vorbis stream without channels, rate or length";
            return false;
        }
        mChannels = info->channels;
        mRate = static_cast<int>(info->rate);
        mLength = length;
        return true;
    }

    long Read(int16_t* out, long frames) override {
        long done = 0;
        // ov_read hands out at most about one packet's worth per call, however much room there is,
        // so filling the buffer takes repeated calls.
        while (done < frames) {
            int link = 0;
            const long bytes = (frames - done) * mChannels * 2;
            // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. The byte count
            // has to fit an int; the cap is a multiple of 8, so it cuts no mono, stereo or
            // four-channel frame.
            const long got = ov_read(&mFile, reinterpret_cast<char*>(out + done * mChannels),
                                     static_cast<int>(std::min<long>(bytes, INT_MAX & ~7L)), 0, 2, 1, &link);
            if (got == 0) break;
            // Frames already decoded are handed over first; -1 is returned only when this call has
            // none to give.
            if (got < 0) return done > 0 ? done : -1;
            // A chained stream whose next part changes the channel count cannot
            // continue into the same buffer.
            const vorbis_info* info = ov_info(&mFile, link);
            if (!info || info->channels != mChannels) return done > 0 ? done : -1;
            // Bytes become frames: 4096 bytes of stereo are 4096 / (2 * 2) = 1024 frames.
            done += got / (mChannels * 2);
        }
        return done;
    }

    bool Seek(int64_t frame) override { return ov_pcm_seek(&mFile, frame) == 0; }

private:
    OggVorbis_File mFile;
    // True once mFile owns the open file; ov_clear must run only then.
    bool mOpen = false;
};

// ---------------------------------------------------------------------------
// MPEG audio

ssize_t Mp3Read(void* source, void* buffer, size_t count) {
    // With an item size of 1 the item count is the byte count, which is what a read() replacement
    // has to return.
    return static_cast<ssize_t>(PakFRead(buffer, 1, count, static_cast<PakFileHandle*>(source)));
}

off_t Mp3Seek(void* source, off_t offset, int origin) {
    PakFileHandle* file = static_cast<PakFileHandle*>(source);
    if (!SeekPakFile(file, offset, origin)) return -1;
    // Unlike OggSeek, this stands in for lseek, so success is the new position and not 0.
    return PakFTell(file);
}

void InitMpg123Once() {
    static std::once_flag once;
    // The library has to be initialised before the first mpg123_new. call_once keeps that to a
    // single run even when decoders are opened on several threads.
    std::call_once(once, [] { mpg123_init(); });
}

class Mp3Decoder : public StreamDecoder {
public:
    // The file is owned from here on, so Open can simply return false on failure and leave the
    // closing to the destructor.
    explicit Mp3Decoder(PakFileHandle* file) : mHandle(file) {}
    ~Mp3Decoder() override {
        if (mDecoder) {
            // The decoder goes first, while the file it reads from is still open.
            mpg123_close(mDecoder);
            mpg123_delete(mDecoder);
        }
        // The decoder owns the file alone; libmpg123 is given no clean-up call.
        if (mHandle) PakFClose(mHandle);
    }

    bool Open(std::string& error) {
        InitMpg123Once();
        int result = MPG123_OK;
        mDecoder = mpg123_new(nullptr, &result);
        if (!mDecoder) {
            error = "the MPEG audio decoder cannot start";
            return false;
        }
        mpg123_param(mDecoder, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        // All output formats are switched off, then signed 16-bit alone is allowed at each rate
        // the library knows. Otherwise it could choose another encoding, and Read would put that
        // into an int16_t buffer.
        mpg123_format_none(mDecoder);
        const long* rates = nullptr;
        size_t rateCount = 0;
        mpg123_rates(&rates, &rateCount);
        for (size_t i = 0; i < rateCount; ++i)
            mpg123_format(mDecoder, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        long rate = 0;
        int channels = 0, encoding = 0;
        // The order matters: the replacement reader must be in place before the handle is opened,
        // and mpg123_getformat has to read as far as the first frame. Data without MPEG frames
        // therefore fails here.
        if (mpg123_replace_reader_handle(mDecoder, &Mp3Read, &Mp3Seek, nullptr) != MPG123_OK ||
            mpg123_open_handle(mDecoder, mHandle) != MPG123_OK ||
            mpg123_getformat(mDecoder, &rate, &channels, &encoding) != MPG123_OK) {
            error = "not an MPEG audio stream";
            return false;
        }
        off_t length = mpg123_length(mDecoder);
        // A length still unknown is found by scanning the whole file, which costs time but happens
        // only in that case.
        if (length < 0 && mpg123_scan(mDecoder) == MPG123_OK) length = mpg123_length(mDecoder);
        if (channels < 1 || rate < 1 || rate > INT_MAX || length < 0) {
            error = "MPEG audio stream without channels, rate or length";
            return false;
        }
        mChannels = channels;
        mRate = static_cast<int>(rate);
        mLength = length;
        return true;
    }

    long Read(int16_t* out, long frames) override {
        long done = 0;
        while (done < frames) {
            size_t got = 0;
            const size_t bytes = static_cast<size_t>(frames - done) * static_cast<size_t>(mChannels) * 2;
            const int result =
                mpg123_read(mDecoder, reinterpret_cast<unsigned char*>(out + done * mChannels), bytes, &got);
            // Counted before the result is looked at, since the call that reports the end or a new
            // format can also deliver samples.
            done += static_cast<long>(got / (static_cast<size_t>(mChannels) * 2));
            if (result == MPG123_DONE) break;
            // The library stops to announce a format even when it equals the one in use. Reading
            // goes on in that case; a different rate or channel count would not fit what the
            // caller was told at the open.
            if (result == MPG123_NEW_FORMAT) {
                long rate = 0;
                int channels = 0, encoding = 0;
                mpg123_getformat(mDecoder, &rate, &channels, &encoding);
                if (channels != mChannels || rate != mRate) return done > 0 ? done : -1;
                continue;
            }
            if (result != MPG123_OK) return done > 0 ? done : -1;
            // Success without any data would otherwise repeat this loop for ever.
            if (got == 0) break;
        }
        return done;
    }

    // mpg123_seek returns the position reached, so 0 is a success here and only a negative value
    // is a failure.
    bool Seek(int64_t frame) override { return mpg123_seek(mDecoder, static_cast<off_t>(frame), SEEK_SET) >= 0; }

private:
    PakFileHandle* mHandle;
    mpg123_handle* mDecoder = nullptr;
};

}  // namespace

std::unique_ptr<StreamDecoder> OpenOggDecoder(PakFileHandle* file, std::string& error) {
    if (!file) {
        error = "no file";
        return nullptr;
    }
    std::unique_ptr<OggDecoder> decoder(new OggDecoder);
    // Either way the file is closed: Open does it when libvorbisfile refuses the stream, the
    // destructor when a later check does.
    if (!decoder->Open(file, error)) return nullptr;
    return decoder;
}

std::unique_ptr<StreamDecoder> OpenMp3Decoder(PakFileHandle* file, std::string& error) {
    if (!file) {
        error = "no file";
        return nullptr;
    }
    std::unique_ptr<Mp3Decoder> decoder(new Mp3Decoder(file));
    // On failure the decoder going out of scope closes the file.
    if (!decoder->Open(error)) return nullptr;
    return decoder;
}

// ---------------------------------------------------------------------------
// Choosing a decoder

std::unique_ptr<StreamDecoder> OpenStreamDecoder(PakFileHandle* file, std::string& error) {
    if (!file) {
        error = "no file";
        return nullptr;
    }
    char magic[4] = {0, 0, 0, 0};
    const size_t got = PakFRead(magic, 1, sizeof magic, file);
    // Both decoders must see the stream from its first byte, so the four bytes read are given
    // back.
    PakFSeek(file, 0, 0);
    // A file shorter than four bytes cannot match and goes on to the MPEG decoder, which reports
    // the error and closes it.
    if (got == sizeof magic && std::memcmp(magic, "OggS", 4) == 0) return OpenOggDecoder(file, error);
    return OpenMp3Decoder(file, error);
}

}  // namespace Kelm
