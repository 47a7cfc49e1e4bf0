#pragma once
// One playing copy of a loaded sound effect. Instances come only from the sound
// manager (SoundManager::GetSoundInstance), which keeps each in a channel until
// it is released: an auto-release instance once it has played out by itself, any
// instance after Release, or after a fade-out reaches silence. An instance
// without anything to play accepts every call and plays nothing.
namespace Kelm {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // The first call stops the instance and marks it released; later calls do
    // nothing.
    virtual void Release() = 0;
    // Factors of the sound id, set by the manager; the base volume is not clamped.
    virtual void SetBaseVolume(float volume) = 0;
    virtual void SetBasePan(int pan) = 0;
    // Semitones up (positive) or down from the sound's own frequency; the result
    // stays within 100..100000 samples per second.
    virtual void AdjustPitch(float semitones) = 0;
    // 0..1; values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    // Hundredths of a decibel towards the right (positive) or left (negative),
    // added to the base pan.
    virtual void SetPan(int pan) = 0;
    // Seconds; 0 for an instance without a sound.
    virtual float GetLength() = 0;
    // Plays from the current position. With auto-release the channel is
    // reclaimed once the sound has played out. False when nothing can be played.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    // Stops and goes back to the start; clears auto-release.
    virtual void Stop() = 0;
    // Stops where it is (Play continues from there); clears auto-release.
    virtual void Pause() = 0;
    virtual bool IsPlaying() = 0;
    // A finished auto-release instance releases itself when asked.
    virtual bool IsReleased() = 0;
    // The instance's own volume (not the product with the other factors).
    virtual float GetVolume() = 0;
    // One fade step per call: the volume drops by the fade-out rate, and the
    // instance is released when it reaches 0.
    virtual void UpdateFade(float step) = 0;
    virtual void SetFadeOutRate(float rate) = 0;
};

}  // namespace Kelm
