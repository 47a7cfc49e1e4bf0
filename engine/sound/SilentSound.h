#pragma once
// Sound and music that play nothing: the program runs silent with them. They keep
// the volumes they are given, so the settings round-trip unchanged.
#include "engine/sound/MusicInterface.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

class SilentSoundManager : public SoundManager {
public:
    bool Initialize() override;
    void SetVolume(float volume) override;
    boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override;
    float GetMasterVolume() override { return mMasterVolume; }
    void SetMasterVolume(float volume) override { mMasterVolume = volume; }
    void Update(float) override {}

    float GetVolume() const { return mVolume; }

private:
    float mVolume = 1.0f;
    float mMasterVolume = 1.0f;
};

class SilentMusicInterface : public MusicInterface {
public:
    void StopAllMusic() override {}
    void PauseAllMusic() override {}
    void ResumeAllMusic() override {}
    void SetVolume(float volume) override;
    void SetMasterVolume(float volume) override { mMasterVolume = volume; }
    void Update(float) override {}

    float GetVolume() const { return mVolume; }
    float GetMasterVolume() const { return mMasterVolume; }

private:
    float mVolume = 1.0f;
    float mMasterVolume = 1.0f;
};

}  // namespace Kelm
