/*
 * Turns decoded samples into an OpenAL buffer and plays them through sources that share it. An
 * instance gets its source in the constructor; if that fails, mHasSource stays false and playback
 * calls do nothing audible. Volume and pan setters store their own factor, then push the combined
 * result to the source, so they may come in any order. Release stops an instance and marks it,
 * IsReleased also marks a finished auto-release sound, and the source itself goes with the
 * destructor.
 */
#include "engine/platform/openal/OpenAlSoundInstance.h"

#include <AL/al.h>
#include <AL/alext.h>

#include <algorithm>

#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/sound/SampleReaders.h"
#include "engine/sound/SoundLevels.h"

namespace Kelm {

// ---------------------------------------------------------------------------
// AlSampleBuffer

boost::shared_ptr<AlSampleBuffer> AlSampleBuffer::Create(const boost::shared_ptr<OpenAlDevice>& device,
                                                         const SoundSample& sample) {
    boost::shared_ptr<AlSampleBuffer> result;
    if (!device) return result;
    ALenum format = 0;
    if (sample.channels == 1) format = sample.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    if (sample.channels == 2) format = sample.bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    // Channel counts other than 1 and 2 have left format at 0. The size bound keeps the cast to
    // ALsizei, a signed 32-bit int, from turning negative.
    if (format == 0 || sample.rate <= 0 || sample.data.size() > 0x7FFFFFFFu) return result;
    // Clears an older error, so that the check below speaks for alGenBuffers alone.
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) return result;
    result.reset(new AlSampleBuffer);
    // From here the buffer is released with the object, also when filling fails.
    result->mDevice = device;
    result->mName = name;
    alBufferData(name, format, sample.data.data(), static_cast<ALsizei>(sample.data.size()), sample.rate);
    if (alGetError() != AL_NO_ERROR) return boost::shared_ptr<AlSampleBuffer>();
    result->mRate = sample.rate;
    result->mBlockAlign = sample.BlockAlign();
    result->mBytes = sample.data.size();
    return result;
}

AlSampleBuffer::~AlSampleBuffer() {
    ALuint name = mName;
    alDeleteBuffers(1, &name);
}

// A block align of 4 at 44100 Hz makes 176400 bytes per second, so 352800 bytes last 2 seconds. A
// zero rate or block align gives 0 instead of a division by zero.
float AlSampleBuffer::GetSeconds() const {
    const double perSecond = static_cast<double>(mBlockAlign) * mRate;
    return perSecond > 0 ? static_cast<float>(static_cast<double>(mBytes) / perSecond) : 0.0f;
}

// ---------------------------------------------------------------------------
// OpenAlSoundInstance

OpenAlSoundInstance::OpenAlSoundInstance(const boost::shared_ptr<const SoundMix>& mix,
                                         const boost::shared_ptr<AlSampleBuffer>& buffer)
    : mMix(mix) {
    if (buffer) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            mSource = source;
            mHasSource = true;
            mBuffer = buffer;
            alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->GetName()));
            // Pan is a place on a circle around the listener, which distance
            // must not soften.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            // OpenAL places only mono sources; a stereo sound is down-mixed and
            // placed too, so that its pan is heard.
            if (alIsExtensionPresent("AL_SOFT_source_spatialize")) alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, AL_TRUE);
            mBaseFrequency = mFrequency = static_cast<unsigned>(buffer->GetRate());
            ApplyPan();
        }
    }
    ApplyVolume();
}

OpenAlSoundInstance::~OpenAlSoundInstance() {
    if (!mHasSource) return;
    ALuint source = mSource;
    alSourceStop(source);
    // Detached before mBuffer lets go after this body: OpenAL refuses to delete a buffer still
    // attached to a source.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
}

// Volume 0.5 and base volume 0.8 under a mix of ones make 0.4; a mute factor of 0 silences the
// whole product. The source keeps its old gain until this runs, so a change in the shared mix
// needs a call here.
void OpenAlSoundInstance::ApplyVolume() {
    if (!mHasSource) return;
    const float product = mVolume * mBaseVolume * mMix->volume * mMix->master * mMix->mute;
    alSourcef(mSource, AL_GAIN, DecibelsToGain(VolumeToDecibels(product)));
}

// The two pans add up: base -20 and pan 50 are placed as 30.
void OpenAlSoundInstance::ApplyPan() {
    if (!mHasSource) return;
    float x = 0.0f, z = -1.0f;
    PanToPosition(mBasePan + mPan, x, z);
    alSource3f(mSource, AL_POSITION, x, 0.0f, z);
}

void OpenAlSoundInstance::SetVolume(float volume) {
    mVolume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolume();
}

void OpenAlSoundInstance::SetBaseVolume(float volume) {
    mBaseVolume = volume;
    ApplyVolume();
}

void OpenAlSoundInstance::SetPan(int pan) {
    mPan = pan;
    ApplyPan();
}

void OpenAlSoundInstance::SetBasePan(int pan) {
    mBasePan = pan;
    ApplyPan();
}

// Reckoned from the buffer's own rate, so repeated calls do not accumulate. A frequency of 33075
// over a base of 22050 sets pitch 1.5; the base is not 0, as Create refuses such a rate.
void OpenAlSoundInstance::AdjustPitch(float semitones) {
    if (!mHasSource) return;
    mFrequency = PitchFrequency(semitones, mBaseFrequency);
    alSourcef(mSource, AL_PITCH, static_cast<float>(mFrequency) / static_cast<float>(mBaseFrequency));
}

float OpenAlSoundInstance::GetLength() { return mBuffer ? mBuffer->GetSeconds() : 0.0f; }

// The flags are set even without a source, so a silent auto-release instance counts as finished at
// the next IsReleased and gives up its channel.
bool OpenAlSoundInstance::Play(bool looping, bool autoRelease) {
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    mPaused = false;
    if (!mHasSource) return false;
    alGetError();
    alSourcei(mSource, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    alSourcePlay(mSource);
    return alGetError() == AL_NO_ERROR;
}

void OpenAlSoundInstance::Stop() {
    if (!mHasSource) return;
    // Stopped at the start: the next Play begins there.
    alSourceRewind(mSource);
    // Keeps the instance for another Play; with the flag still set, IsReleased would take the
    // silence for its end.
    mAutoRelease = false;
}

void OpenAlSoundInstance::Pause() {
    if (!mHasSource) return;
    alSourcePause(mSource);
    mAutoRelease = false;
    mPaused = true;
}

bool OpenAlSoundInstance::IsPlaying() {
    if (!mHasPlayed || !mHasSource) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(mSource, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlSoundInstance::Release() {
    if (mReleased) return;
    Stop();
    mReleased = true;
}

// Asking can itself release the instance. A sound that is paused or not yet played is silent too,
// so both are ruled out before silence counts as the end.
bool OpenAlSoundInstance::IsReleased() {
    if (!mReleased && mAutoRelease && mHasPlayed && !mPaused && !IsPlaying()) Release();
    return mReleased;
}

// The rate comes off once per call, whatever the step: from volume 1.0 at rate 0.25, the fourth
// call reaches 0 and releases the instance.
void OpenAlSoundInstance::UpdateFade(float) {
    if (mFadeOutRate <= 0.0f) return;
    mVolume -= mFadeOutRate;
    if (mVolume <= 0.0f) {
        mVolume = 0.0f;
        ApplyVolume();
        Release();
        mFadeOutRate = 0.0f;
        return;
    }
    ApplyVolume();
}

float OpenAlSoundInstance::GetSourceGain() const {
    ALfloat gain = 0.0f;
    if (mHasSource) alGetSourcef(mSource, AL_GAIN, &gain);
    return gain;
}

float OpenAlSoundInstance::GetSourcePitch() const {
    ALfloat pitch = 1.0f;
    if (mHasSource) alGetSourcef(mSource, AL_PITCH, &pitch);
    return pitch;
}

float OpenAlSoundInstance::GetSourceX() const {
    ALfloat x = 0.0f, y = 0.0f, z = 0.0f;
    if (mHasSource) alGetSource3f(mSource, AL_POSITION, &x, &y, &z);
    return x;
}

}  // namespace Kelm
