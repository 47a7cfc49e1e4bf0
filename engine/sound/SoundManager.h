#pragma once
// The engine's sound-effect interface: up to 256 loaded sounds addressed by id
// 0..255, played through at most 32 live instances. The platform object makes the
// manager; the main loop initialises it once the window exists. A sound is loaded
// from a base name as name.ogg, else name.wav, else name.au.
//
// An instance is heard at instance volume x instance base volume x effects volume
// x master volume x mute factor (VolumeToDecibels, engine/sound/SoundLevels.h).
#include <string>

#include <boost/shared_ptr.hpp>

namespace Kelm {

class SoundInstance;

const unsigned kMaxSoundIds = 256;
const unsigned kMaxSoundChannels = 32;

class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Resets every id and channel and opens the device. Without one the program
    // runs silent; instances are still handed out and play nothing.
    virtual bool Initialize() = 0;
    virtual bool IsInitialized() = 0;
    // The lowest id that was given this name; otherwise the name is loaded into
    // the highest id without a sound (255 first). -1 when that fails or no id is
    // free.
    virtual int FindSoundId(const std::string& name) = 0;
    // False for an id above 255 or when no file kind could be read; true without
    // a device (nothing is loaded then).
    virtual bool LoadSound(unsigned id, const std::string& name) = 0;
    // Drops the id's sound and name; instances playing it play on.
    virtual void ReleaseSound(unsigned id) = 0;
    // The effects volume, clamped to 0..1; applied to every live instance.
    virtual void SetVolume(float volume) = 0;
    // For instances made later; false for an id above 255.
    virtual bool SetBaseVolume(unsigned id, float volume) = 0;
    virtual bool SetBasePan(unsigned id, int pan) = 0;
    // A new, not yet playing instance in a free channel; empty for an id above
    // 255, a missing sound (with a device) or when all 32 channels are busy.
    virtual boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) = 0;
    // Seconds; 0 for an id without a sound.
    virtual float GetSampleLength(unsigned id) = 0;
    // Drops every loaded sound (the names stay).
    virtual void ReleaseSounds() = 0;
    // Empties every channel.
    virtual void ReleaseChannels() = 0;
    virtual float GetMasterVolume() = 0;
    // Not clamped; applied to every live instance.
    virtual void SetMasterVolume(float volume) = 0;
    // Stops every instance; finished auto-release instances are still reclaimed.
    virtual void StopAllSounds() = 0;
    // The lowest id without a sound; -1 when none.
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
    virtual void Mute(bool muted) = 0;
    // Once per frame with the time step: the instances' fades.
    virtual void Update(float step) = 0;
};

}  // namespace Kelm
