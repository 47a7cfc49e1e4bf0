#pragma once
// Sound effects on OpenAL: one buffer per loaded sound, one source per playing
// instance. Many instances of one sound share its buffer, each with its own
// volume, pan and pitch.
#include <cstddef>

#include <boost/shared_ptr.hpp>

#include "engine/sound/SoundInstance.h"

namespace Kelm {

class OpenAlDevice;
struct SoundSample;

// One loaded sound: an OpenAL buffer holding its samples. Deleted when the last
// holder (the sound's id, or an instance still playing it) lets go.
class AlSampleBuffer {
public:
    // None when the device refuses the samples; nothing is left behind then.
    static boost::shared_ptr<AlSampleBuffer> Create(const boost::shared_ptr<OpenAlDevice>& device,
                                                    const SoundSample& sample);
    ~AlSampleBuffer();
    AlSampleBuffer(const AlSampleBuffer&) = delete;
    AlSampleBuffer& operator=(const AlSampleBuffer&) = delete;

    unsigned GetName() const { return mName; }
    int GetRate() const { return mRate; }
    // Bytes / average bytes per second.
    float GetSeconds() const;

private:
    AlSampleBuffer() = default;

    boost::shared_ptr<OpenAlDevice> mDevice;
    unsigned mName = 0;
    int mRate = 0;
    int mBlockAlign = 0;
    size_t mBytes = 0;
};

// The manager's factors every instance is heard with.
struct SoundMix {
    float volume = 1.0f;
    float master = 1.0f;
    float mute = 1.0f;  // 0 while muted
};

class OpenAlSoundInstance : public SoundInstance {
public:
    // Without a buffer (no device, or the device refused a source) the instance
    // plays nothing.
    OpenAlSoundInstance(const boost::shared_ptr<const SoundMix>& mix, const boost::shared_ptr<AlSampleBuffer>& buffer);
    ~OpenAlSoundInstance() override;
    OpenAlSoundInstance(const OpenAlSoundInstance&) = delete;
    OpenAlSoundInstance& operator=(const OpenAlSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(float volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(float semitones) override;
    void SetVolume(float volume) override;
    void SetPan(int pan) override;
    float GetLength() override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    void Pause() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    float GetVolume() override { return mVolume; }
    void UpdateFade(float step) override;
    void SetFadeOutRate(float rate) override { mFadeOutRate = rate; }

    // Re-reads the manager's factors (after a change there).
    void ApplyVolume();
    bool HasSource() const { return mHasSource; }
    bool IsAutoRelease() const { return mAutoRelease; }
    // Restores the flag that Stop cleared (StopAllSounds).
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    // The frequency the last pitch change asked for, samples per second.
    unsigned GetFrequency() const { return mFrequency; }
    // What the source was given, for checks: gain, pitch and x position.
    float GetSourceGain() const;
    float GetSourcePitch() const;
    float GetSourceX() const;

private:
    void ApplyPan();

    boost::shared_ptr<const SoundMix> mMix;
    boost::shared_ptr<AlSampleBuffer> mBuffer;
    unsigned mSource = 0;
    bool mHasSource = false;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    bool mPaused = false;
    int mBasePan = 0;
    float mBaseVolume = 1.0f;
    int mPan = 0;
    float mVolume = 1.0f;
    unsigned mBaseFrequency = 44100;
    unsigned mFrequency = 44100;
    float mFadeOutRate = 0.0f;
};

}  // namespace Kelm
