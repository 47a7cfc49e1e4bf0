#pragma once
// The music player as the application sees it: volumes, pausing while the window
// is inactive, stopping at shutdown and the per-frame update.
namespace Kelm {

class MusicInterface {
public:
    virtual ~MusicInterface() = default;

    virtual void StopAllMusic() = 0;
    virtual void PauseAllMusic() = 0;
    virtual void ResumeAllMusic() = 0;
    // The music volume, 0..1.
    virtual void SetVolume(float volume) = 0;
    virtual void SetMasterVolume(float volume) = 0;
    // Once per frame with the time step.
    virtual void Update(float step) = 0;
};

}  // namespace Kelm
