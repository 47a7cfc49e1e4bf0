#pragma once
// The music player on OpenAL: tracks are streamed from the game's files (Ogg
// Vorbis, or MPEG audio for ".mp3") through the file layer, so music may lie in
// packed archives. Without a device no track loads and updates do nothing.
#include <string>

#include <boost/shared_ptr.hpp>

#include "engine/sound/MusicInterface.h"

namespace Kelm {

class MusicStreamer;
class OpenAlDevice;

class OpenAlMusicInterface : public MusicInterface {
public:
    // The device may be empty. With streamingThread off nothing refills the
    // tracks but ServiceStreams (for tests that mix on their own clock).
    explicit OpenAlMusicInterface(const boost::shared_ptr<OpenAlDevice>& device, bool streamingThread = true);
    ~OpenAlMusicInterface() override;

    // Opens the file as it is named, else name.ogg, else name.mp3.
    bool LoadMusic(int id, const std::string& file) override;
    bool LoadMusicResource(int id, const std::string& resourceId) override;
    void Update(float step) override;

    void ServiceStreams();
    bool HasDevice() const { return static_cast<bool>(mDevice); }

private:
    boost::shared_ptr<OpenAlDevice> mDevice;
    boost::shared_ptr<MusicStreamer> mStreamer;
};

}  // namespace Kelm
