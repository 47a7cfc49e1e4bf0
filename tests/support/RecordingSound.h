#pragma once
// A sound manager that plays nothing and writes down what is asked of it, and
// a platform object that hands it out with a resource manager. Only the paths
// given to it load.
#include <set>
#include <string>
#include <vector>

#include <boost/enable_shared_from_this.hpp>
#include <boost/make_shared.hpp>

#include "engine/resources/ResourceManager.h"
#include "engine/shell/System.h"
#include "engine/sound/SilentSound.h"
#include "engine/sound/SoundInstance.h"

namespace Kelm {
namespace testsound {

// "new 3", "play 3 auto", "stop 3", "volume 3 0.5", "release 3": the number is
// the instance's serial.
typedef std::vector<std::string> Log;

class RecordingInstance : public SoundInstance {
public:
    RecordingInstance(Log* log, int serial) : mLog(log), mSerial(serial) {}
    void Release() override {
        if (!mReleased) Note("release");
        mReleased = true;
    }
    void SetBaseVolume(float) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(float) override {}
    void SetVolume(float volume) override {
        mVolume = volume;
        Note("volume", std::to_string(volume).substr(0, 4));
    }
    void SetPan(int) override {}
    float GetLength() override { return 1.0f; }
    bool Play(bool looping, bool autoRelease) override {
        Note("play", looping ? "loop" : (autoRelease ? "auto" : "once"));
        return true;
    }
    void Stop() override { Note("stop"); }
    void Pause() override {}
    bool IsPlaying() override { return false; }
    bool IsReleased() override { return mReleased; }
    float GetVolume() override { return mVolume; }
    void UpdateFade(float) override {}
    void SetFadeOutRate(float) override {}

    // What the manager does once an auto-release instance has played out.
    void PlayOut() { mReleased = true; }

private:
    void Note(const std::string& what, const std::string& extra = "") {
        mLog->push_back(what + " " + std::to_string(mSerial) + (extra.empty() ? "" : " " + extra));
    }
    Log* mLog;
    int mSerial;
    bool mReleased = false;
    float mVolume = 1.0f;
};

class RecordingSoundManager : public SilentSoundManager {
public:
    explicit RecordingSoundManager(const std::set<std::string>& known) : mKnown(known) {}
    bool LoadSound(unsigned id, const std::string& name) override {
        if (mKnown.count(name) == 0) return false;
        mNames.resize(id + 1);
        mNames[id] = name;
        return true;
    }
    int GetFreeSoundId() override { return mNextId++; }
    boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override {
        if (id >= mNames.size() || mNames[id].empty()) return boost::shared_ptr<SoundInstance>();
        const int serial = ++mSerial;
        mLog.push_back("new " + std::to_string(serial) + " " + mNames[id]);
        mInstances.push_back(boost::make_shared<RecordingInstance>(&mLog, serial));
        return mInstances.back();
    }

    Log mLog;
    std::vector<boost::shared_ptr<RecordingInstance>> mInstances;

private:
    std::set<std::string> mKnown;
    std::vector<std::string> mNames;
    int mNextId = 0;
    int mSerial = 0;
};

// Installs a platform object with the recording manager and a resource
// manager for the test's lifetime.
class ScopedSoundPlatform {
public:
    explicit ScopedSoundPlatform(const std::set<std::string>& known)
        : mSounds(boost::make_shared<RecordingSoundManager>(known)) {
        mSystem.mSoundManager = mSounds;
        mSystem.mResourceManager = boost::make_shared<ResourceManager>();
        System::SetInstance(&mSystem);
    }
    ~ScopedSoundPlatform() { System::SetInstance(nullptr); }
    RecordingSoundManager& Sounds() { return *mSounds; }

private:
    System mSystem;
    boost::shared_ptr<RecordingSoundManager> mSounds;
};

}  // namespace testsound
}  // namespace Kelm
