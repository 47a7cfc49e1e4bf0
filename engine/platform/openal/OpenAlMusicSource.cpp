// Sections: creation - playing - refilling - the streamer thread.
#include "engine/platform/openal/OpenAlMusicSource.h"

#include <AL/al.h>

#include <algorithm>

#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/sound/StreamDecoder.h"

namespace Kelm {

// ---------------------------------------------------------------------------
// Creation

boost::shared_ptr<OpenAlMusicSource> OpenAlMusicSource::Create(const boost::shared_ptr<OpenAlDevice>& device,
                                                               std::unique_ptr<StreamDecoder> decoder,
                                                               const boost::shared_ptr<MusicStreamer>& streamer) {
    boost::shared_ptr<OpenAlMusicSource> none;
    if (!device || !decoder) return none;
    const int channels = decoder->GetChannels();
    if (channels != 1 && channels != 2) return none;
    // Clears an error left by earlier calls, which the check after alGenSources would otherwise
    // take for its own.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return none;
    ALuint buffers[kBufferCount] = {};
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR) {
        // No object owns the source yet, so it has to be deleted by hand here.
        alDeleteSources(1, &source);
        return none;
    }
    boost::shared_ptr<OpenAlMusicSource> result(new OpenAlMusicSource);
    result->mDevice = device;
    result->mSource = source;
    for (int i = 0; i < kBufferCount; ++i) {
        result->mBuffers[i] = buffers[i];
        result->mFree.push_back(buffers[i]);
    }
    result->mChannels = channels;
    result->mRate = decoder->GetRate();
    result->mFormat = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // One buffer's worth of samples, at least one frame so that Fill has something to ask for. If
    // kBuffersPerSecond is 4, stereo at 44100 Hz gives 11025 * 2 = 22050 samples.
    result->mScratch.resize(static_cast<size_t>(std::max(1, result->mRate / kBuffersPerSecond)) * channels);
    result->mDecoder = std::move(decoder);
    // Music is not placed anywhere: straight ahead at the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // With no rolloff, distance has no effect on the gain.
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    if (streamer) {
        result->mStreamer = streamer;
        // Comes last: the streamer's thread may service the source as soon as it is on the list,
        // so its fields must be set by then.
        streamer->Add(result.get());
    }
    return result;
}

OpenAlMusicSource::~OpenAlMusicSource() {
    // Must come first. Remove waits for the streamer's lock, which is held during a service pass,
    // so after it returns the streamer no longer touches this source.
    if (mStreamer) mStreamer->Remove(this);
    ALuint source = mSource;
    alSourceStop(source);
    // Detaches the queue, since OpenAL refuses to delete a buffer that is still attached to a
    // source.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    ALuint buffers[kBufferCount];
    std::copy(mBuffers, mBuffers + kBufferCount, buffers);
    alDeleteBuffers(kBufferCount, buffers);
}

// ---------------------------------------------------------------------------
// Playing

void OpenAlMusicSource::Play() {
    std::lock_guard<std::mutex> lock(mLock);
    if (mPlaying) return;
    // A track that played out starts again from the beginning; a paused one
    // goes on, even when its last part is already queued.
    if (mPlayedOut) SeekTo(0);
    QueueFree();
    ALint queued = 0;
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    // Nothing could be decoded, as with an empty track: it stays not playing.
    if (queued == 0) return;
    alSourcePlay(mSource);
    mPlaying = true;
}

void OpenAlMusicSource::Pause() {
    std::lock_guard<std::mutex> lock(mLock);
    alSourcePause(mSource);
    // Makes Service skip this source; it would otherwise see a source that is not playing and
    // start it again.
    mPlaying = false;
}

void OpenAlMusicSource::Stop() {
    // As with the streams this stands in for: stopping keeps the position.
    Pause();
}

void OpenAlMusicSource::Reset() { SetPosition(0); }

bool OpenAlMusicSource::IsPlaying() {
    std::lock_guard<std::mutex> lock(mLock);
    return mPlaying;
}

void OpenAlMusicSource::SetVolume(float volume) {
    std::lock_guard<std::mutex> lock(mLock);
    alSourcef(mSource, AL_GAIN, std::max(0.0f, volume));
}

float OpenAlMusicSource::GetSourceGain() {
    std::lock_guard<std::mutex> lock(mLock);
    ALfloat gain = 0.0f;
    alGetSourcef(mSource, AL_GAIN, &gain);
    return gain;
}

void OpenAlMusicSource::SetRepeat(bool repeat) {
    std::lock_guard<std::mutex> lock(mLock);
    mRepeat = repeat;
    // A track whose last part is already queued may go round again after all.
    if (repeat && mEnded && !mPlayedOut && mDecoder->Seek(0)) {
        // Lets QueueFree decode again, so that the beginning is queued behind the last part still
        // sounding.
        mEnded = false;
        mDecoded = 0;
    }
}

void OpenAlMusicSource::SetPosition(int sample) {
    std::lock_guard<std::mutex> lock(mLock);
    const bool playing = mPlaying;
    Flush();
    SeekTo(std::clamp<int64_t>(sample, 0, mDecoder->GetLength()));
    if (playing) {
        QueueFree();
        alSourcePlay(mSource);
    }
}

int OpenAlMusicSource::GetLength() {
    std::lock_guard<std::mutex> lock(mLock);
    return static_cast<int>(std::min<int64_t>(mDecoder->GetLength(), 0x7FFFFFFF));
}

// Where decoding has got to in the track, which runs ahead of what is heard by the buffers still
// queued.
int64_t OpenAlMusicSource::GetDecodedPosition() {
    std::lock_guard<std::mutex> lock(mLock);
    return mDecoded;
}

// ---------------------------------------------------------------------------
// Refilling (the lock is held)

void OpenAlMusicSource::SeekTo(int64_t frame) {
    mPlayedOut = false;
    // A failed seek counts as the end of the track, so that QueueFree queues nothing from an
    // unknown position.
    mEnded = !mDecoder->Seek(frame);
    mDecoded = mEnded ? 0 : frame;
}

void OpenAlMusicSource::Flush() {
    alSourceStop(mSource);
    // A stopped source counts every queued buffer as played.
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        mFree.push_back(buffer);
    }
    alSourcei(mSource, AL_BUFFER, 0);
    // Replaces the list instead of adding to it, so that each buffer is in it exactly once
    // whatever was unqueued above.
    mFree.assign(mBuffers, mBuffers + kBufferCount);
    mPlaying = false;
}

bool OpenAlMusicSource::Fill(unsigned buffer) {
    // Counted in frames, as are done and the decoder's results; an index into mScratch needs the
    // factor mChannels.
    const long wanted = static_cast<long>(mScratch.size()) / mChannels;
    long done = 0;
    bool wrapped = false;
    while (done < wanted && !mEnded) {
        const long got = mDecoder->Read(mScratch.data() + done * mChannels, wanted - done);
        if (got > 0) {
            done += got;
            mDecoded += got;
            wrapped = false;
            continue;
        }
        // The end (or data that cannot be decoded): round again when repeating,
        // unless the track gave nothing since the last time round.
        if (got == 0 && mRepeat && !wrapped && mDecoder->Seek(0)) {
            // Set until a read gives data again, so a track without any data ends at its second
            // empty read instead of looping for ever. Otherwise the buffer is filled across the
            // seam: with 11025 frames wanted and 1025 left, the other 10000 come from the
            // beginning.
            wrapped = true;
            mDecoded = 0;
            continue;
        }
        mEnded = true;
    }
    if (done == 0) return false;
    // Just the filled part is handed over, so a short last buffer carries no stale samples. The
    // size is in bytes, 2 per sample: 11025 stereo frames make 44100. OpenAL copies the data,
    // which frees mScratch for the next buffer.
    alBufferData(buffer, mFormat, mScratch.data(), static_cast<ALsizei>(done * mChannels * 2), mRate);
    return true;
}

void OpenAlMusicSource::QueueFree() {
    while (!mFree.empty() && !mEnded) {
        // Taken off the list only once it is filled, so that a buffer Fill had no data for stays
        // free for later.
        ALuint buffer = mFree.back();
        if (!Fill(buffer)) break;
        mFree.pop_back();
        alSourceQueueBuffers(mSource, 1, &buffer);
    }
}

void OpenAlMusicSource::Service() {
    std::lock_guard<std::mutex> lock(mLock);
    if (!mPlaying) return;
    // Played buffers leave the queue before any restart below, because a stopped source starts
    // again at the head of its queue and would repeat them.
    ALint processed = 0;
    alGetSourcei(mSource, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(mSource, 1, &buffer);
        mFree.push_back(buffer);
    }
    QueueFree();
    ALint queued = 0, state = AL_STOPPED;
    alGetSourcei(mSource, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    // Still empty after the refill: the track has been heard to its end. mPlayedOut makes the next
    // Play begin at 0, which a mere pause does not.
    if (queued == 0) {
        alSourceStop(mSource);
        mPlaying = false;
        mPlayedOut = true;
    } else if (state != AL_PLAYING) {
        // The queue ran dry before this refill: carry on.
        alSourcePlay(mSource);
    }
}

// ---------------------------------------------------------------------------
// The streamer thread

MusicStreamer::MusicStreamer(bool run) {
    // Started in the body, when all members are constructed, because Run uses the lock and the
    // list at once.
    if (run) mThread = std::thread(&MusicStreamer::Run, this);
}

MusicStreamer::~MusicStreamer() { Stop(); }

void MusicStreamer::Add(OpenAlMusicSource* source) {
    std::lock_guard<std::mutex> lock(mLock);
    // A plain pointer that owns nothing: the source has to call Remove before it goes, as its
    // destructor does.
    mSources.push_back(source);
}

void MusicStreamer::Remove(OpenAlMusicSource* source) {
    std::lock_guard<std::mutex> lock(mLock);
    mSources.erase(std::remove(mSources.begin(), mSources.end(), source), mSources.end());
}

void MusicStreamer::ServiceAll() {
    // The streamer's lock is taken before a source's own, here and in Run. A source must therefore
    // not call Add or Remove while holding its lock, or the two could wait for each other.
    std::lock_guard<std::mutex> lock(mLock);
    for (OpenAlMusicSource* source : mSources) source->Service();
}

void MusicStreamer::Stop() {
    {
        // Released before the join, since Run needs this lock to wake and see mStopping.
        std::lock_guard<std::mutex> lock(mLock);
        mStopping = true;
    }
    mWake.notify_all();
    // A second Stop, as from the destructor after an explicit one, finds nothing to join.
    if (mThread.joinable()) mThread.join();
}

void MusicStreamer::Run() {
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStopping) {
        // A quarter of a second per buffer leaves plenty of room at this pace.
        mWake.wait_for(lock, std::chrono::milliseconds(20));
        if (mStopping) break;
        for (OpenAlMusicSource* source : mSources) source->Service();
    }
}

}  // namespace Kelm
