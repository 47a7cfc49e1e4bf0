#pragma once
// A sound in a scene tree: the content of an invisible clip, started, stopped,
// retargeted and faded by time animations' key frames or by game code. Without
// a sound or resource manager it holds no instance and every call is silent.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/scene/ClipContent.h"

namespace Kelm {

class SoundInstance;

class TSoundXAudio : public TUpdatable {
public:
    explicit TSoundXAudio(const std::string& path);
    ~TSoundXAudio() override;

    // A copy sharing the instance; the instance is released when its last
    // holder goes.
    TClipContent* Clone() override;

    // Takes an instance for the new path; keeps the old path when none comes.
    void SetPath(const std::string& path);
    std::string GetPath() const { return mPath; }
    // Plays once; an instance that released itself after playing out is
    // replaced by a fresh one for the same path first.
    void Play();
    void Stop();
    void SetVolume(float volume);
    bool IsPlaying() const { return mPlaying; }
    boost::shared_ptr<SoundInstance> GetInstance() const;

private:
    struct Holder;

    TSoundXAudio() = default;
    // Empty when the resource or sound manager cannot give an instance.
    static boost::shared_ptr<Holder> Obtain(const std::string& path);

    boost::shared_ptr<Holder> mHolder;
    std::string mPath;
    bool mPlaying = false;
};

}  // namespace Kelm
