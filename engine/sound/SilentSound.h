#pragma once
// Sound and music that play nothing, for a machine without a sound device. They
// behave as the real ones do without a device: sounds "load" without holding
// anything, no track loads, and the volumes they are given are kept, so the
// settings round-trip unchanged.
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

class SilentSoundManager : public SoundManager {
public:
    bool Initialize() override { return true; }
    bool IsInitialized() override { return false; }
    int FindSoundId(const std::string& name) override;
    bool LoadSound(unsigned id, const std::string& name) override { return id < kMaxSoundIds && !name.empty(); }
    void ReleaseSound(unsigned) override {}
    void SetVolume(float volume) override;
    bool SetBaseVolume(unsigned id, float) override { return id < kMaxSoundIds; }
    bool SetBasePan(unsigned id, int) override { return id < kMaxSoundIds; }
    boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override;
    float GetSampleLength(unsigned) override { return 0.0f; }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    float GetMasterVolume() override { return mMasterVolume; }
    void SetMasterVolume(float volume) override { mMasterVolume = volume; }
    void StopAllSounds() override {}
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 0; }
    void Mute(bool) override {}
    void Update(float) override {}

    float GetVolume() const { return mVolume; }

private:
    float mVolume = 1.0f;
    float mMasterVolume = 1.0f;
};

// The whole music player without tracks: every load fails, so sets stay empty.
class SilentMusicInterface : public MusicInterface {
public:
    bool LoadMusic(int, const std::string&) override { return false; }
};

}  // namespace Kelm
