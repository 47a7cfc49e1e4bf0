/*
 * Keeps a table of loaded sounds and a fixed set of channels holding the instances made from them.
 * Loading decodes outside mTableLock and stores the buffer in a slot; GetSoundInstance copies that
 * slot, builds an instance on its buffer and keeps it in a free channel until it is released. The
 * lock guards the table against a loader on another thread; channels and the mix are used without
 * it, so they need a single thread. Initialize must come before loading, because the offered
 * device is taken into use there.
 */
#include "engine/platform/openal/OpenAlSoundManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/platform/openal/OpenAlSoundInstance.h"
#include "engine/core/OSServices.h"
#include "engine/core/Services.h"
#include "engine/sound/SampleReaders.h"
#include "engine/sound/SamplePrefetch.h"

namespace Kelm {

namespace {

const uint32_t kSweepIntervalMs = 1000;

uint32_t DefaultClock() {
    if (const boost::shared_ptr<OSServices> services = GetOSServices()) return services->GetMilliseconds();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

// The device is only remembered here; mDevice stays empty, and the manager silent, until
// Initialize.
OpenAlSoundManager::OpenAlSoundManager(const boost::shared_ptr<OpenAlDevice>& device)
    : mOfferedDevice(device), mMix(new SoundMix), mClock(&DefaultClock) {}

OpenAlSoundManager::~OpenAlSoundManager() {
    ReleaseChannels();
    ScopedLock lock(mTableLock);
    for (Slot& slot : mSounds) slot.buffer.reset();
}

// Slots return to their defaults, base volume and pan included, while the mute factor keeps its
// value. True is returned without a device too; IsInitialized tells the difference.
bool OpenAlSoundManager::Initialize() {
    mMix->master = 1.0f;
    mMix->volume = 1.0f;
    mLastSweep = 0;
    ReleaseChannels();
    ScopedLock lock(mTableLock);
    for (Slot& slot : mSounds) slot = Slot();
    mDevice = mOfferedDevice;
    return true;
}

// ---------------------------------------------------------------------------
// Loading

int OpenAlSoundManager::FindSoundId(const std::string& name) {
    unsigned id = kMaxSoundIds;
    {
        ScopedLock lock(mTableLock);
        // Unnamed slots are skipped, so an empty name does not match one of them.
        for (unsigned i = 0; i < kMaxSoundIds; ++i)
            if (!mSounds[i].name.empty() && mSounds[i].name == name) return static_cast<int>(i);
        // New names take the highest free id, while GetFreeSoundId hands out the lowest.
        for (int i = static_cast<int>(kMaxSoundIds) - 1; i >= 0 && id == kMaxSoundIds; --i)
            if (IsFree(mSounds[i])) id = static_cast<unsigned>(i);
    }
    if (id == kMaxSoundIds) return -1;
    return LoadSound(id, name) ? static_cast<int>(id) : -1;
}

bool OpenAlSoundManager::LoadSound(unsigned id, const std::string& name) {
    if (id >= kMaxSoundIds) return false;
    ReleaseSound(id);
    // Without a device there is nothing to fill, and callers should not see a silent game as a
    // failed load.
    if (!mDevice) return true;
    {
        ScopedLock lock(mTableLock);
        mSounds[id].name = name;
        // The slot has no buffer while the decoding below runs unlocked; this flag makes IsFree
        // refuse it, so another thread's search does not hand out the same id.
        mSounds[id].reserved = true;
    }
    // The first kind that reads (".ogg", ".wav", ".au"), decoded here or ahead
    // (SamplePrefetch); the device's buffer is made here, and a sample the
    // device refuses goes on with the later kinds.
    int kind = -1;
    SoundSample sample;
    if (!SamplePrefetch::Take(name, kind, sample)) kind = ReadSoundSample(name, sample);
    // A refused sample sends the search on from the next kind: if kind 0 is refused, reading
    // resumes at 1. The loop ends with a stored buffer or with a negative kind, when no reader is
    // left.
    bool loaded = false;
    while (kind >= 0 && !(loaded = StoreSample(id, sample))) kind = ReadSoundSample(name, sample, kind + 1);
    ScopedLock lock(mTableLock);
    // Cleared on failure as well: a loaded slot now stays taken by its buffer, a failed one is
    // free again.
    mSounds[id].reserved = false;
    return loaded;
}

namespace {

typedef bool (*SampleReader)(const std::string&, SoundSample&, std::string&);

boost::shared_ptr<AlSampleBuffer> ReadInto(const boost::shared_ptr<OpenAlDevice>& device, SampleReader read,
                                           const std::string& file) {
    SoundSample sample;
    std::string error;
    if (!device || !read(file, sample, error)) return boost::shared_ptr<AlSampleBuffer>();
    return AlSampleBuffer::Create(device, sample);
}

}  // namespace

bool OpenAlSoundManager::LoadInto(unsigned id, SampleReader read, const std::string& file) {
    if (id >= kMaxSoundIds) return false;
    // Decoding takes a while; the main thread keeps playing meanwhile.
    boost::shared_ptr<AlSampleBuffer> buffer = ReadInto(mDevice, read, file);
    ScopedLock lock(mTableLock);
    mSounds[id].buffer = buffer;
    return static_cast<bool>(buffer);
}

// The buffer is made before the lock is taken, so the table is held just for the swap. A refused
// sample leaves the slot empty.
bool OpenAlSoundManager::StoreSample(unsigned id, const SoundSample& sample) {
    if (id >= kMaxSoundIds) return false;
    boost::shared_ptr<AlSampleBuffer> buffer = mDevice ? AlSampleBuffer::Create(mDevice, sample) : nullptr;
    ScopedLock lock(mTableLock);
    mSounds[id].buffer = buffer;
    return static_cast<bool>(buffer);
}

bool OpenAlSoundManager::LoadOggSound(unsigned id, const std::string& file) { return LoadInto(id, &ReadOggSample, file); }

bool OpenAlSoundManager::LoadWavSound(unsigned id, const std::string& file) { return LoadInto(id, &ReadWavSample, file); }

bool OpenAlSoundManager::LoadAuSound(unsigned id, const std::string& file) { return LoadInto(id, &ReadAuSample, file); }

void OpenAlSoundManager::ReleaseSound(unsigned id) {
    ScopedLock lock(mTableLock);
    if (id >= kMaxSoundIds || !mSounds[id].buffer) return;
    // Instances still playing the sound keep its buffer until they go.
    mSounds[id].buffer.reset();
    // Base volume and pan stay, so a LoadSound into the same id, which passes through here, keeps
    // them.
    mSounds[id].name.clear();
}

void OpenAlSoundManager::ReleaseSounds() {
    ScopedLock lock(mTableLock);
    for (Slot& slot : mSounds) slot.buffer.reset();
}

float OpenAlSoundManager::GetSampleLength(unsigned id) {
    ScopedLock lock(mTableLock);
    if (id >= kMaxSoundIds || !mSounds[id].buffer) return 0.0f;
    return mSounds[id].buffer->GetSeconds();
}

int OpenAlSoundManager::GetFreeSoundId() {
    ScopedLock lock(mTableLock);
    for (unsigned id = 0; id < kMaxSoundIds; ++id)
        if (IsFree(mSounds[id])) return static_cast<int>(id);
    return -1;
}

int OpenAlSoundManager::GetNumSounds() {
    ScopedLock lock(mTableLock);
    return static_cast<int>(
        std::count_if(std::begin(mSounds), std::end(mSounds), [](const Slot& s) { return static_cast<bool>(s.buffer); }));
}

bool OpenAlSoundManager::HasSound(unsigned id) const {
    ScopedLock lock(mTableLock);
    return id < kMaxSoundIds && static_cast<bool>(mSounds[id].buffer);
}

const std::string& OpenAlSoundManager::GetSoundName(unsigned id) const {
    // Gives an id out of range something lasting to refer to.
    static const std::string none;
    ScopedLock lock(mTableLock);
    return id < kMaxSoundIds ? mSounds[id].name : none;
}

// ---------------------------------------------------------------------------
// Volumes

void OpenAlSoundManager::ApplyVolumes() {
    // Instances share the mix but set their gain only when told, so a change to a factor has to be
    // followed by this.
    for (const boost::shared_ptr<OpenAlSoundInstance>& channel : mChannels)
        if (channel) channel->ApplyVolume();
}

void OpenAlSoundManager::SetVolume(float volume) {
    mMix->volume = std::clamp(volume, 0.0f, 1.0f);
    ApplyVolumes();
}

float OpenAlSoundManager::GetVolume() const { return mMix->volume; }

float OpenAlSoundManager::GetMasterVolume() { return mMix->master; }

void OpenAlSoundManager::SetMasterVolume(float volume) {
    mMix->master = volume;
    ApplyVolumes();
}

void OpenAlSoundManager::Mute(bool muted) {
    mMix->mute = muted ? 0.0f : 1.0f;
    ApplyVolumes();
}

// The exact comparison holds because Mute stores just 0 or 1.
bool OpenAlSoundManager::IsMuted() const { return mMix->mute == 0.0f; }

// Read when an instance is made; those already handed out keep the volume they have.
bool OpenAlSoundManager::SetBaseVolume(unsigned id, float volume) {
    ScopedLock lock(mTableLock);
    if (id >= kMaxSoundIds) return false;
    mSounds[id].baseVolume = volume;
    return true;
}

bool OpenAlSoundManager::SetBasePan(unsigned id, int pan) {
    ScopedLock lock(mTableLock);
    if (id >= kMaxSoundIds) return false;
    mSounds[id].basePan = pan;
    return true;
}

// ---------------------------------------------------------------------------
// Instances and channels

boost::shared_ptr<SoundInstance> OpenAlSoundManager::GetSoundInstance(unsigned id) {
    if (id >= kMaxSoundIds) return boost::shared_ptr<SoundInstance>();
    const int channel = FindFreeChannel();
    if (channel < 0) return boost::shared_ptr<SoundInstance>();
    Slot sound;
    {
        ScopedLock lock(mTableLock);
        // The copy holds its own share of the buffer, so a release on the loader's thread cannot
        // delete it before the instance is built.
        sound = mSounds[id];
    }
    // With a device, an empty slot yields no instance; without one, the caller gets an instance
    // that plays nothing.
    if (mDevice && !sound.buffer) return boost::shared_ptr<SoundInstance>();
    boost::shared_ptr<OpenAlSoundInstance> instance(new OpenAlSoundInstance(mMix, sound.buffer));
    // The channel stays taken until the instance is released or an auto-release play ends, even if
    // the caller drops its pointer.
    mChannels[channel] = instance;
    instance->SetBasePan(sound.basePan);
    instance->SetBaseVolume(sound.baseVolume);
    return instance;
}

int OpenAlSoundManager::FindFreeChannel() {
    const uint32_t now = mClock ? mClock() : 0;
    // Unsigned subtraction survives the clock's wrap: from 4294967000 to 900 is 1196 ms, which is
    // over 1000 and sweeps. Between sweeps, finished instances may linger in their channels.
    if (now - mLastSweep > kSweepIntervalMs) {
        for (boost::shared_ptr<OpenAlSoundInstance>& channel : mChannels)
            if (channel && channel->IsReleased()) channel.reset();
        mLastSweep = now;
    }
    for (unsigned i = 0; i < kMaxSoundChannels; ++i) {
        if (!mChannels[i]) return static_cast<int>(i);
        if (mChannels[i]->IsReleased()) {
            mChannels[i].reset();
            return static_cast<int>(i);
        }
    }
    // All channels are busy; no playing sound is cut off to make room.
    return -1;
}

int OpenAlSoundManager::GetBusyChannelCount() const {
    return static_cast<int>(std::count_if(std::begin(mChannels), std::end(mChannels),
                                          [](const boost::shared_ptr<OpenAlSoundInstance>& c) { return static_cast<bool>(c); }));
}

// Drops the manager's share only; an instance the caller still holds lives on, but volume changes
// and fades no longer reach it from here.
void OpenAlSoundManager::ReleaseChannels() {
    for (boost::shared_ptr<OpenAlSoundInstance>& channel : mChannels) channel.reset();
}

void OpenAlSoundManager::StopAllSounds() {
    for (const boost::shared_ptr<OpenAlSoundInstance>& channel : mChannels) {
        if (!channel) continue;
        const bool autoRelease = channel->IsAutoRelease();
        channel->Stop();
        // Stop cleared the flag. Without restoring it, a play-and-forget sound would not count as
        // finished and would keep its channel.
        channel->SetAutoRelease(autoRelease);
    }
}

void OpenAlSoundManager::Update(float step) {
    for (const boost::shared_ptr<OpenAlSoundInstance>& channel : mChannels)
        if (channel) channel->UpdateFade(step);
}

}  // namespace Kelm
