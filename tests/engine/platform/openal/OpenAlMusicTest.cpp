// Streamed music on OpenAL Soft's loopback device with a real Ogg Vorbis file:
// finding the file, length, playing to the end or round again, seeking, the
// audible volume, and the streaming thread.
#include "engine/platform/openal/OpenAlMusicInterface.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/openal/OpenAlMusicSource.h"
#include "engine/io/PakInterface.h"
#include "engine/sound/StreamDecoder.h"
#include "tests/engine/platform/openal/OpenAlTestSupport.h"

namespace Kelm {
namespace {

using namespace altest;
using namespace testfiles;

// Renders in slices, refilling the queues between them as the streamer would.
Peaks Play(OpenAlDevice& device, OpenAlMusicInterface& music, float seconds) {
    Peaks loudest;
    for (float t = 0; t < seconds; t += 0.05f) {
        music.ServiceStreams();
        const Peaks p = Render(device, 0.05f);
        loudest.left = std::max(loudest.left, p.left);
        loudest.right = std::max(loudest.right, p.right);
    }
    return loudest;
}

TEST(OpenAlMusic, FindsTheFileByNameThenOggThenMp3) {
    const boost::shared_ptr<OpenAlDevice> device = Loopback();
    OpenAlMusicInterface music(device, false);
    const fs::path folder = FreshFolder("music");
    fs::copy_file(FixtureFile("tone.ogg"), folder / "plain");  // no extension: found by its content
    fs::copy_file(FixtureFile("tone.ogg"), folder / "theme.ogg");
    fs::copy_file(FixtureFile("tone.mp3"), folder / "theme.mp3");
    fs::copy_file(FixtureFile("tone.mp3"), folder / "other.mp3");
    fs::copy_file(FixtureFile("tone.wav"), folder / "wrong.ogg");
    struct Row {
        const char* name;
        bool loaded;
        int rate;
    } rows[] = {{"plain", true, 8000}, {"theme", true, 8000}, {"other", true, 22050},
                {"wrong", false, 0},   {"missing", false, 0}};
    int id = 1;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(music.LoadMusic(id, (folder / r.name).string()), r.loaded);
        if (r.loaded) {
            EXPECT_EQ(music.FindTrack(id)->sampleRate, r.rate);
        }
        ++id;
    }
    EXPECT_FLOAT_EQ(music.GetMusicLength(2), 1.0f);
    // An id already present keeps its track.
    EXPECT_TRUE(music.LoadMusic(1, (folder / "other").string()));
    EXPECT_EQ(music.FindTrack(1)->sampleRate, 8000);

    OpenAlMusicInterface silent((boost::shared_ptr<OpenAlDevice>()));
    EXPECT_FALSE(silent.LoadMusic(1, (folder / "theme").string()));
    silent.SetResourceLookup([](const std::string&, std::string& file) {
        file = "whatever";
        return true;
    });
    EXPECT_FALSE(silent.LoadMusicResource(1, "MUSIC_X"));
}

TEST(OpenAlMusic, PlaysToTheEndOrRoundAgain) {
    const boost::shared_ptr<OpenAlDevice> device = Loopback();
    OpenAlMusicInterface music(device, false);
    ASSERT_TRUE(music.LoadMusic(1, FixtureFile("tone")));
    music.PlayMusic(1, 0, true);
    EXPECT_TRUE(music.IsPlaying(1));
    const Peaks heard = Play(*device, music, 0.5f);
    EXPECT_GT(heard.left, 2000);
    EXPECT_GT(heard.right, 2000);
    Play(*device, music, 1.0f);
    EXPECT_FALSE(music.IsPlaying(1));
    EXPECT_LE(Render(*device, 0.1f).left, 4);  // the output's dither

    // Looping: still going after three lengths.
    music.PlayMusic(1, 0, false);
    Play(*device, music, 3.2f);
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_GT(Render(*device, 0.1f).left, 500);
    music.StopMusic(1);
    EXPECT_FALSE(music.IsPlaying(1));
}

TEST(OpenAlMusic, SeekPauseAndVolume) {
    const boost::shared_ptr<OpenAlDevice> device = Loopback();
    std::string error;
    const boost::shared_ptr<OpenAlMusicSource> source = OpenAlMusicSource::Create(
        device, OpenOggDecoder(PakFOpen(FixtureFile("tone.ogg").c_str(), "rb"), error), boost::shared_ptr<MusicStreamer>());
    ASSERT_TRUE(source) << error;
    EXPECT_EQ(source->GetLength(), 8000);
    // Three quarters in, only a quarter second is left to queue.
    source->SetPosition(6000);
    source->Play();
    EXPECT_EQ(source->GetDecodedPosition(), 8000);
    Render(*device, 0.1f);
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    Render(*device, 0.5f);
    source->Service();
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    Render(*device, 0.3f);
    source->Service();
    EXPECT_FALSE(source->IsPlaying());

    // Rewinding starts from the beginning again.
    source->Reset();
    source->Play();
    EXPECT_EQ(source->GetDecodedPosition(), 8000);  // the whole second fits the queue
    source->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(source->GetSourceGain(), 0.25f);

    // The player hands the source volume x music volume x master volume.
    OpenAlMusicInterface music(device, false);
    ASSERT_TRUE(music.LoadMusic(1, FixtureFile("tone.ogg")));
    music.SetVolume(0.5f);
    music.SetMasterVolume(0.5f);
    music.PlayMusic(1, 0, false);
    const boost::shared_ptr<OpenAlMusicSource> track =
        boost::dynamic_pointer_cast<OpenAlMusicSource>(music.FindTrack(1)->source);
    EXPECT_FLOAT_EQ(track->GetSourceGain(), 0.25f);
}

TEST(OpenAlMusic, StreamingThreadKeepsTheQueueFull) {
    const boost::shared_ptr<OpenAlDevice> device = Loopback();
    OpenAlMusicInterface music(device, true);
    ASSERT_TRUE(music.LoadMusic(1, FixtureFile("tone.ogg")));
    ASSERT_TRUE(music.LoadMusic(2, FixtureFile("tone.mp3")));
    music.PlayMusic(1, 0, false);
    music.PlayMusic(2, 0, false);
    // Rendering here, refilling there, for three lengths of the track.
    for (int i = 0; i < 60; ++i) {
        Render(*device, 0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(music.IsPlaying(1));
    EXPECT_TRUE(music.IsPlaying(2));
    music.ReleaseMusic(2);
    EXPECT_EQ(music.GetTrackCount(), 1u);
}

}  // namespace
}  // namespace Kelm
