#pragma once
// One playing copy of a loaded sound effect. Instances come only from the sound
// manager (SoundManager::GetSoundInstance), which keeps each in a channel until
// it is released.
namespace Kelm {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Stops the instance and gives its channel back; later calls do nothing.
    virtual void Release() = 0;
    // 0..1; values outside are clamped.
    virtual void SetVolume(float volume) = 0;
    // Hundredths of a decibel towards the right (positive) or left (negative).
    virtual void SetPan(int pan) = 0;
    // With auto-release the channel is reclaimed once the sound has played out.
    // False when nothing can be played.
    virtual bool Play(bool looping, bool autoRelease) = 0;
};

}  // namespace Kelm
