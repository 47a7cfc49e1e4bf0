#pragma once
// The sound manager on OpenAL: 256 sound ids, each decoded whole into one buffer
// (name.ogg, else name.wav, else name.au), and 32 channels of live instances.
// Without a device it hands out instances that play nothing.
#include <cstdint>
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include "engine/core/Threads.h"

#include "engine/sound/SoundManager.h"

namespace Kelm {

class AlSampleBuffer;
class OpenAlDevice;
class OpenAlSoundInstance;
struct SoundMix;
struct SoundSample;

class OpenAlSoundManager : public SoundManager {
public:
    // A millisecond clock (for the sweep of finished channels).
    typedef boost::function<uint32_t()> Clock;

    // The device may be empty: the manager then runs silent.
    explicit OpenAlSoundManager(const boost::shared_ptr<OpenAlDevice>& device);
    ~OpenAlSoundManager() override;
    OpenAlSoundManager(const OpenAlSoundManager&) = delete;
    OpenAlSoundManager& operator=(const OpenAlSoundManager&) = delete;

    bool Initialize() override;
    bool IsInitialized() override { return static_cast<bool>(mDevice); }
    int FindSoundId(const std::string& name) override;
    bool LoadSound(unsigned id, const std::string& name) override;
    void ReleaseSound(unsigned id) override;
    void SetVolume(float volume) override;
    bool SetBaseVolume(unsigned id, float volume) override;
    bool SetBasePan(unsigned id, int pan) override;
    boost::shared_ptr<SoundInstance> GetSoundInstance(unsigned id) override;
    float GetSampleLength(unsigned id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    float GetMasterVolume() override;
    void SetMasterVolume(float volume) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;
    void Mute(bool muted) override;
    void Update(float step) override;

    // The three readers, each into the id's slot; false when the file is missing
    // or refused (nothing is left in the slot then).
    bool LoadOggSound(unsigned id, const std::string& file);
    bool LoadWavSound(unsigned id, const std::string& file);
    bool LoadAuSound(unsigned id, const std::string& file);

    // State for checks and tools.
    float GetVolume() const;
    bool IsMuted() const;
    bool HasSound(unsigned id) const;
    const std::string& GetSoundName(unsigned id) const;
    int GetBusyChannelCount() const;
    // Replaces the clock (by default the OS services' millisecond clock).
    void SetClock(const Clock& clock) { mClock = clock; }

private:
    struct Slot {
        boost::shared_ptr<AlSampleBuffer> buffer;
        std::string name;
        float baseVolume = 1.0f;
        int basePan = 0;
        bool reserved = false;  // a load into this slot is under way
    };

    bool IsFree(const Slot& slot) const { return !slot.buffer && !slot.reserved; }
    // Decodes one file outside the table lock and stores the result in the slot.
    bool LoadInto(unsigned id, bool (*read)(const std::string&, SoundSample&, std::string&), const std::string& file);
    // A sample decoded elsewhere, into the id's slot as LoadInto stores one.
    bool StoreSample(unsigned id, const SoundSample& sample);

    int FindFreeChannel();
    void ApplyVolumes();

    boost::shared_ptr<OpenAlDevice> mOfferedDevice;
    boost::shared_ptr<OpenAlDevice> mDevice;
    // The sound table is shared with the background loader, which defines the
    // sounds of the groups it loads while the main thread plays others.
    mutable CriticalSection mTableLock;
    Slot mSounds[kMaxSoundIds];
    boost::shared_ptr<OpenAlSoundInstance> mChannels[kMaxSoundChannels];
    boost::shared_ptr<SoundMix> mMix;
    uint32_t mLastSweep = 0;
    Clock mClock;
};

}  // namespace Kelm
