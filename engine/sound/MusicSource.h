#pragma once
// One streamed music track as the music player drives it. Positions and lengths
// are in samples per channel.
namespace Kelm {

class MusicSource {
public:
    virtual ~MusicSource() = default;

    virtual void Play() = 0;
    // Pause and Stop both halt the track where it is; Reset rewinds.
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Reset() = 0;
    virtual bool IsPlaying() = 0;
    // The audible volume, 0..1.
    virtual void SetVolume(float volume) = 0;
    // On: the track starts again from the beginning when it ends.
    virtual void SetRepeat(bool repeat) = 0;
    // 0 rewinds (Reset).
    virtual void SetPosition(int sample) = 0;
    virtual int GetLength() = 0;
};

}  // namespace Kelm
