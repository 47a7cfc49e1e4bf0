#pragma once
// A music track streamed into OpenAL: a decoder (which alone owns the track's
// file) fills a short queue of buffers ahead of the source, and Service refills
// the buffers that have played. The streamer calls Service for every live source
// on a thread of its own, so the music keeps flowing while a frame takes long.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/sound/MusicSource.h"

namespace Kelm {

class MusicStreamer;
class OpenAlDevice;
class StreamDecoder;

class OpenAlMusicSource : public MusicSource {
public:
    // Queued buffers per source, each this share of a second.
    static const int kBufferCount = 4;
    static const int kBuffersPerSecond = 4;

    // Takes the decoder. None when the device refuses a source or buffers, or
    // the stream has more than two channels. With a streamer, the source is
    // refilled by it; otherwise only by Service.
    static boost::shared_ptr<OpenAlMusicSource> Create(const boost::shared_ptr<OpenAlDevice>& device,
                                                       std::unique_ptr<StreamDecoder> decoder,
                                                       const boost::shared_ptr<MusicStreamer>& streamer);
    ~OpenAlMusicSource() override;
    OpenAlMusicSource(const OpenAlMusicSource&) = delete;
    OpenAlMusicSource& operator=(const OpenAlMusicSource&) = delete;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Reset() override;
    // Until a track without repeat has played out.
    bool IsPlaying() override;
    void SetVolume(float volume) override;
    void SetRepeat(bool repeat) override;
    void SetPosition(int sample) override;
    int GetLength() override;

    // Refills and requeues the buffers that have played; restarts the source
    // after an underrun; notices the end of a track without repeat.
    void Service();

    int GetRate() const { return mRate; }
    // Frames handed to the device since the last seek (the decoding position).
    int64_t GetDecodedPosition();
    // What the source was given, for checks.
    float GetSourceGain();

private:
    OpenAlMusicSource() = default;
    // Decodes the next part into the buffer; false when nothing is left.
    bool Fill(unsigned buffer);
    // Fills and queues every free buffer, up to the end of the stream.
    void QueueFree();
    // Stops the source and takes every buffer back.
    void Flush();
    void SeekTo(int64_t frame);

    std::mutex mLock;
    boost::shared_ptr<OpenAlDevice> mDevice;
    boost::shared_ptr<MusicStreamer> mStreamer;
    std::unique_ptr<StreamDecoder> mDecoder;
    unsigned mSource = 0;
    unsigned mBuffers[kBufferCount] = {};
    std::vector<unsigned> mFree;
    std::vector<int16_t> mScratch;
    int mRate = 0;
    int mChannels = 0;
    int mFormat = 0;
    int64_t mDecoded = 0;
    bool mPlaying = false;
    bool mRepeat = false;
    // The decoder reached the end (or broke) and nothing more will be queued.
    bool mEnded = false;
    // Everything queued has been heard too: the track is over.
    bool mPlayedOut = false;
};

// The thread that keeps every registered source's queue full.
class MusicStreamer {
public:
    // With run false no thread starts (tests drive the sources themselves).
    explicit MusicStreamer(bool run);
    ~MusicStreamer();
    MusicStreamer(const MusicStreamer&) = delete;
    MusicStreamer& operator=(const MusicStreamer&) = delete;

    void Add(OpenAlMusicSource* source);
    // Returns once the thread no longer touches the source.
    void Remove(OpenAlMusicSource* source);
    // Services every registered source once.
    void ServiceAll();
    // Ends the thread; sources stay registered but are no longer refilled.
    void Stop();

private:
    void Run();

    std::mutex mLock;
    std::condition_variable mWake;
    std::vector<OpenAlMusicSource*> mSources;
    bool mStopping = false;
    std::thread mThread;
};

}  // namespace Kelm
