/*
 * Loads music tracks from the file layer and has them refilled while they play. LoadMusic finds a
 * file, picks a decoder, wraps it in an OpenAL source registered with the streamer, and hands the
 * track to the base class under its id. The streamer does the refilling, on its own thread or when
 * ServiceStreams is called. Without a device, loading fails and no thread is started.
 */
#include "engine/platform/openal/OpenAlMusicInterface.h"

#include "engine/platform/openal/OpenAlDevice.h"
#include "engine/platform/openal/OpenAlMusicSource.h"
#include "engine/io/PakInterface.h"
#include "engine/core/TextUtils.h"
#include "engine/sound/StreamDecoder.h"

namespace Kelm {

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && CompareNoCase(text.substr(text.size() - end.size()), end) == 0;
}

}  // namespace

OpenAlMusicInterface::OpenAlMusicInterface(const boost::shared_ptr<OpenAlDevice>& device, bool streamingThread)
    : mDevice(device), mStreamer(new MusicStreamer(streamingThread && device)) {}

OpenAlMusicInterface::~OpenAlMusicInterface() {
    // The thread stops before the tracks go; each track then leaves the streamer.
    mStreamer->Stop();
    ReleaseAllMusic();
}

bool OpenAlMusicInterface::LoadMusic(int id, const std::string& file) {
    if (!mDevice) return false;
    std::string name = file;
    PakFileHandle* handle = PakFOpen(name.c_str(), "rb");
    // For 'theme' this tries 'theme', 'theme.ogg' and 'theme.mp3' in turn; name ends up as the one
    // that opened, and its ending picks the decoder below.
    for (const char* extension : {".ogg", ".mp3"}) {
        if (handle) break;
        name = file + extension;
        handle = PakFOpen(name.c_str(), "rb");
    }
    if (!handle) return false;
    std::string error;
    std::unique_ptr<StreamDecoder> decoder;
    if (EndsWithNoCase(name, ".ogg"))
        decoder = OpenOggDecoder(handle, error);
    else if (EndsWithNoCase(name, ".mp3"))
        decoder = OpenMp3Decoder(handle, error);
    else
        decoder = OpenStreamDecoder(handle, error);
    if (!decoder) return false;
    // Read now, because the decoder is moved into the source on the next line.
    const int rate = decoder->GetRate();
    const boost::shared_ptr<OpenAlMusicSource> source =
        OpenAlMusicSource::Create(mDevice, std::move(decoder), mStreamer);
    if (!source) return false;
    MusicTrack track;
    track.source = source;
    track.sampleRate = rate;
    AddTrack(id, track);
    return true;
}

bool OpenAlMusicInterface::LoadMusicResource(int id, const std::string& resourceId) {
    return mDevice && MusicInterface::LoadMusicResource(id, resourceId);
}

void OpenAlMusicInterface::Update(float step) {
    if (mDevice) MusicInterface::Update(step);
}

void OpenAlMusicInterface::ServiceStreams() { mStreamer->ServiceAll(); }

}  // namespace Kelm
