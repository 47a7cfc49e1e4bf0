#pragma once
// The engine's sound-effect interface: up to 256 loaded sounds addressed by id
// 0..255, played through instances. The platform object makes the manager; the
// main loop initialises it once the window exists.
#include <boost/shared_ptr.hpp>

namespace Kelm {

class SoundInstance;

class SoundManager {
public:
    virtual ~SoundManager() = default;

    // Opens the sound device. Without one the program runs silent.
    virtual bool Initialize() = 0;
    // The effects volume, 0..1.
    virtual void SetVolume(float volume) = 0;
    // A new instance of the loaded sound; empty when there is none to play.
    virtual boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) = 0;
    virtual float GetMasterVolume() = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Once per frame with the time step.
    virtual void Update(float step) = 0;
};

}  // namespace Kelm
