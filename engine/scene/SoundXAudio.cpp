/*
 * Gives a clip's content a sound by holding a counted Holder around one sound instance. Obtain
 * turns a path into a new Holder or nothing, and the constructor, SetPath and Play all go through
 * it. Copies share the Holder, so playing, stopping and volume reach the same instance, while the
 * path and the playing flag belong to each copy.
 */
#include "engine/scene/SoundXAudio.h"

#include <exception>

#include "engine/core/Services.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundInstance.h"
#include "engine/sound/SoundManager.h"

namespace Kelm {

// The instance with every content that shares it; the last one to go releases it.
struct TSoundXAudio::Holder {
    boost::shared_ptr<SoundInstance> instance;
    ~Holder() {
        if (instance) instance->Release();
    }
};

TSoundXAudio::TSoundXAudio(const std::string& path) : mHolder(Obtain(path)) {
    if (mHolder) mPath = path;
}

TSoundXAudio::~TSoundXAudio() = default;

TClipContent* TSoundXAudio::Clone() {
    TSoundXAudio* copy = new TSoundXAudio();
    copy->mHolder = mHolder;
    copy->mPath = mPath;
    copy->mPlaying = mPlaying;
    return copy;
}

boost::shared_ptr<TSoundXAudio::Holder> TSoundXAudio::Obtain(const std::string& path) {
    const boost::shared_ptr<ResourceManager> resources = GetResourceManager();
    const boost::shared_ptr<SoundManager> sounds = GetSoundManager();
    if (!resources || !sounds || path.empty()) return boost::shared_ptr<Holder>();
    boost::shared_ptr<SoundInstance> instance;
    try {
        const int id = resources->GetSoundId(path);
        if (id >= 0) instance = sounds->GetSoundInstance(static_cast<unsigned>(id));
    } catch (const std::exception&) {
        // A path the manifests cannot give is a sound clip without sound.
    }
    if (!instance) return boost::shared_ptr<Holder>();
    boost::shared_ptr<Holder> holder(new Holder);
    holder->instance = instance;
    return holder;
}

void TSoundXAudio::SetPath(const std::string& path) {
    if (path == mPath) return;
    if (mHolder) {
        // The old holder goes before a new one is asked for. Copies that still share it keep their
        // instance; without them the instance is released here.
        mHolder.reset();
        mPlaying = false;
    }
    mHolder = Obtain(path);
    if (mHolder) mPath = path;
}

void TSoundXAudio::Play() {
    if (!mHolder) return;
    if (mHolder->instance->IsReleased()) {
        const boost::shared_ptr<Holder> fresh = Obtain(mPath);
        if (!fresh) return;
        // Shared holders follow: a clone plays the same instance as its source.
        mHolder->instance = fresh->instance;
        // Both holders now name the one instance. Emptying the temporary one keeps its destructor
        // from releasing the sound that is about to play.
        fresh->instance.reset();
    }
    mHolder->instance->Play(false, true);
    mPlaying = true;
}

void TSoundXAudio::Stop() {
    if (mHolder) mHolder->instance->Stop();
    // The flag keeps the last command given through this object; neither a copy's Stop nor a sound
    // that has played out changes it.
    mPlaying = false;
}

void TSoundXAudio::SetVolume(float volume) {
    if (mHolder) mHolder->instance->SetVolume(volume);
}

boost::shared_ptr<SoundInstance> TSoundXAudio::GetInstance() const {
    return mHolder ? mHolder->instance : boost::shared_ptr<SoundInstance>();
}

}  // namespace Kelm
