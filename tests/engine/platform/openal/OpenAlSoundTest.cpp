// Sound effects on OpenAL Soft's loopback device: id and channel limits, the
// order of file kinds, the level rules as source gains, fades, pitch, pausing
// and reclaiming channels, and what the mix actually carries.
#include "engine/platform/openal/OpenAlSoundManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/platform/openal/OpenAlSoundInstance.h"
#include "engine/sound/SamplePrefetch.h"
#include "engine/sound/SoundLevels.h"
#include "tests/engine/platform/openal/OpenAlTestSupport.h"

namespace Kelm {
namespace {

using namespace altest;
using namespace testfiles;

// Sounds by base name in a folder of the test's own: "both" (ogg of 1 s and wav
// of 0.25 s), "badogg" (a cut ogg and a wav), "onlyau" (a cut wav and an au),
// "tone" (the wav alone).
std::string SoundFolder() {
    const fs::path folder = FreshFolder("sounds");
    auto copy = [&](const std::string& from, const char* to) { fs::copy_file(from, folder / to); };
    copy(FixtureFile("tone.ogg"), "both.ogg");
    copy(FixtureFile("tone.wav"), "both.wav");
    copy(CorpusFile("bad_cut.ogg"), "badogg.ogg");
    copy(FixtureFile("tone.wav"), "badogg.wav");
    copy(CorpusFile("bad_cut.wav"), "onlyau.wav");
    copy(FixtureFile("mulaw.au"), "onlyau.au");
    copy(FixtureFile("tone.wav"), "tone.wav");
    return folder.string() + "/";
}

struct Fixture {
    Fixture() : device(Loopback()), manager(device), dir(SoundFolder()) {
        manager.Initialize();
        manager.SetClock([this] { return now; });
    }
    boost::shared_ptr<OpenAlSoundInstance> Instance(unsigned id) {
        return boost::dynamic_pointer_cast<OpenAlSoundInstance>(manager.GetSoundInstance(id));
    }

    boost::shared_ptr<OpenAlDevice> device;
    OpenAlSoundManager manager;
    std::string dir;
    uint32_t now = 5000;
};

TEST(OpenAlSound, IdsAbove255AreRefused) {
    Fixture f;
    EXPECT_TRUE(f.manager.IsInitialized());
    EXPECT_FALSE(f.manager.LoadSound(256, f.dir + "tone"));
    EXPECT_FALSE(f.manager.SetBaseVolume(256, 0.5f));
    EXPECT_FALSE(f.manager.SetBasePan(256, 100));
    EXPECT_FALSE(f.manager.GetSoundInstance(256));
    EXPECT_FLOAT_EQ(f.manager.GetSampleLength(256), 0.0f);
    // An id without a sound gives no instance while there is a device.
    EXPECT_FALSE(f.manager.GetSoundInstance(3));
}

// The same whether the files are decoded here or were decoded ahead by a
// SamplePrefetch batch (the load makes the device's buffer of what it takes).
TEST(OpenAlSound, FileKindsAreTriedInOrder) {
  for (const bool ahead : {false, true}) {
    SCOPED_TRACE(ahead ? "decoded ahead" : "decoded at the load");
    Fixture f;
    struct Row {
        const char* base;
        bool loaded;
        float seconds;
    } rows[] = {{"both", true, 1.0f}, {"badogg", true, 0.25f}, {"onlyau", true, 0.25f}, {"nothing", false, 0.0f}};
    std::unique_ptr<SamplePrefetch> batch;
    if (ahead) {
        std::vector<std::string> names;
        for (const Row& r : rows) names.push_back(f.dir + r.base);
        batch.reset(new SamplePrefetch(names, 2));
        for (int i = 0; i < 5000 && batch->GetDecodedCount() < 4; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(batch->GetDecodedCount(), 4);
    }
    unsigned id = 10;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.base);
        EXPECT_EQ(f.manager.LoadSound(id, f.dir + r.base), r.loaded);
        EXPECT_EQ(f.manager.HasSound(id), r.loaded);
        EXPECT_FLOAT_EQ(f.manager.GetSampleLength(id), r.seconds);
        // The name stays recorded even when nothing loaded.
        EXPECT_EQ(f.manager.GetSoundName(id), f.dir + r.base);
        ++id;
    }
    EXPECT_EQ(f.manager.GetNumSounds(), 3);
    f.manager.ReleaseSound(10);
    EXPECT_FALSE(f.manager.HasSound(10));
    EXPECT_EQ(f.manager.GetSoundName(10), "");
    f.manager.ReleaseSounds();
    EXPECT_EQ(f.manager.GetNumSounds(), 0);
    EXPECT_EQ(f.manager.GetSoundName(11), f.dir + "badogg");
  }
}

TEST(OpenAlSound, FindSoundIdLoadsIntoTheHighestFreeIdOnce) {
    Fixture f;
    EXPECT_EQ(f.manager.FindSoundId(f.dir + "tone"), 255);
    EXPECT_EQ(f.manager.FindSoundId(f.dir + "both"), 254);
    EXPECT_EQ(f.manager.FindSoundId(f.dir + "tone"), 255);
    EXPECT_EQ(f.manager.GetNumSounds(), 2);
    EXPECT_EQ(f.manager.GetFreeSoundId(), 0);
    EXPECT_EQ(f.manager.FindSoundId(f.dir + "nothing"), -1);
}

TEST(OpenAlSound, LevelsBecomeSourceGains) {
    Fixture f;
    ASSERT_TRUE(f.manager.LoadSound(1, f.dir + "tone"));
    f.manager.SetBaseVolume(1, 0.8f);
    const boost::shared_ptr<OpenAlSoundInstance> s = f.Instance(1);
    ASSERT_TRUE(s);
    struct Row {
        float instance, sfx, master;
        bool muted;
    } rows[] = {{1, 1, 1, false}, {0.5f, 1, 1, false}, {1, 0.25f, 1, false}, {1, 1, 0.5f, false},
                {2, 1.5f, 1.5f, false}, {1, 1, 1, true}, {0.01f, 1, 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.instance);
        s->SetVolume(r.instance);
        f.manager.SetVolume(r.sfx);
        f.manager.SetMasterVolume(r.master);
        f.manager.Mute(r.muted);
        const float product = std::min(r.instance, 1.0f) * 0.8f * std::min(r.sfx, 1.0f) * r.master * (r.muted ? 0 : 1);
        EXPECT_NEAR(s->GetSourceGain(), DecibelsToGain(VolumeToDecibels(product)), 1e-5);
    }
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.01f);
    s->SetVolume(-0.5f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.0f);
    f.manager.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(f.manager.GetVolume(), 1.0f);
    f.manager.SetMasterVolume(1.5f);
    EXPECT_FLOAT_EQ(f.manager.GetMasterVolume(), 1.5f);
}

TEST(OpenAlSound, ThirtyTwoChannelsAndReuseAfterAutoRelease) {
    Fixture f;
    ASSERT_TRUE(f.manager.LoadSound(1, f.dir + "tone"));
    std::vector<boost::shared_ptr<SoundInstance>> held;
    for (unsigned i = 0; i < kMaxSoundChannels; ++i) {
        boost::shared_ptr<SoundInstance> s = f.manager.GetSoundInstance(1);
        ASSERT_TRUE(s) << i;
        // One plays once and lets go by itself; the rest loop.
        ASSERT_TRUE(s->Play(i != 7, true));
        if (i != 7) held.push_back(s);
    }
    EXPECT_FALSE(f.manager.GetSoundInstance(1));
    EXPECT_EQ(f.manager.GetBusyChannelCount(), 32);
    Render(*f.device, 0.4f);  // the quarter-second sound has played out
    const boost::shared_ptr<SoundInstance> next = f.manager.GetSoundInstance(1);
    ASSERT_TRUE(next);
    EXPECT_EQ(f.manager.GetBusyChannelCount(), 32);
    EXPECT_FALSE(f.manager.GetSoundInstance(1));

    // Released instances are swept at most once a second, and then all at once.
    for (size_t i = 0; i < 5; ++i) held[i]->Release();
    f.now += 1001;
    f.manager.GetSoundInstance(1);
    EXPECT_EQ(f.manager.GetBusyChannelCount(), 28);
    f.manager.ReleaseChannels();
    EXPECT_EQ(f.manager.GetBusyChannelCount(), 0);
}

TEST(OpenAlSound, InstanceLifecycle) {
    Fixture f;
    ASSERT_TRUE(f.manager.LoadSound(1, f.dir + "tone"));
    EXPECT_FLOAT_EQ(f.Instance(1)->GetLength(), 0.25f);

    // A fade-out of 0.25 per update releases on the fourth.
    const boost::shared_ptr<OpenAlSoundInstance> fading = f.Instance(1);
    fading->Play(true, false);
    fading->SetFadeOutRate(0.25f);
    for (int i = 1; i <= 3; ++i) {
        f.manager.Update(0.016f);
        EXPECT_FALSE(fading->IsReleased()) << i;
    }
    f.manager.Update(0.016f);
    EXPECT_TRUE(fading->IsReleased());
    EXPECT_FALSE(fading->IsPlaying());

    // Pitch stays within 100..100000 samples per second.
    const boost::shared_ptr<OpenAlSoundInstance> pitched = f.Instance(1);
    pitched->AdjustPitch(-100.0f);
    EXPECT_EQ(pitched->GetFrequency(), 100u);
    EXPECT_FLOAT_EQ(pitched->GetSourcePitch(), 100.0f / 8000.0f);
    pitched->AdjustPitch(100.0f);
    EXPECT_EQ(pitched->GetFrequency(), 100000u);
    pitched->AdjustPitch(0.0f);
    EXPECT_EQ(pitched->GetFrequency(), 8000u);

    // Paused: not playing and not reclaimed; Play goes on.
    const boost::shared_ptr<OpenAlSoundInstance> paused = f.Instance(1);
    paused->Play(false, true);
    Render(*f.device, 0.1f);
    paused->Pause();
    EXPECT_FALSE(paused->IsPlaying());
    Render(*f.device, 0.5f);
    EXPECT_FALSE(paused->IsReleased());
    paused->Play(false, true);
    EXPECT_TRUE(paused->IsPlaying());
    Render(*f.device, 0.1f);
    EXPECT_TRUE(paused->IsPlaying()) << "it continued rather than starting over";
    Render(*f.device, 0.1f);
    EXPECT_TRUE(paused->IsReleased());

    // Without auto-release a finished instance waits for Release.
    const boost::shared_ptr<OpenAlSoundInstance> kept = f.Instance(1);
    kept->Play(false, false);
    Render(*f.device, 0.4f);
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_FALSE(kept->IsReleased());
    kept->Release();
    EXPECT_TRUE(kept->IsReleased());

    // Stopping everything keeps the auto-release flags, so channels come back.
    const boost::shared_ptr<OpenAlSoundInstance> loop = f.Instance(1);
    loop->Play(true, true);
    f.manager.StopAllSounds();
    EXPECT_FALSE(loop->IsPlaying());
    EXPECT_TRUE(loop->IsAutoRelease());
    EXPECT_TRUE(loop->IsReleased());
}

// The mono sound (the WAV) and the stereo one (the two-channel Ogg) alike: OpenAL
// places only mono sources unless a stereo one is down-mixed for it.
TEST(OpenAlSound, TheMixCarriesLevelAndPan) {
    for (const char* base : {"tone", "both"}) {
        SCOPED_TRACE(base);
        Fixture f;
        ASSERT_TRUE(f.manager.LoadSound(1, f.dir + base));
        const boost::shared_ptr<SoundInstance> s = f.manager.GetSoundInstance(1);
        s->Play(true, true);
        const Peaks centre = Render(*f.device, 0.2f);
        EXPECT_GT(centre.left, 2000);
        EXPECT_NEAR(centre.left, centre.right, centre.left / 10);

        for (int pan : {kPanRight, kPanLeft}) {
            SCOPED_TRACE(pan);
            s->SetPan(pan);
            Render(*f.device, 0.05f);  // the mixer glides to a new pan or gain
            const Peaks p = Render(*f.device, 0.2f);
            const int near = pan > 0 ? p.right : p.left, far = pan > 0 ? p.left : p.right;
            EXPECT_GT(near, 2000);
            EXPECT_GT(near, far * 4);
        }

        f.manager.Mute(true);
        Render(*f.device, 0.05f);
        // Silence, but for the output's dither.
        const Peaks muted = Render(*f.device, 0.2f);
        EXPECT_LE(muted.left + muted.right, 8);
    }
}

TEST(OpenAlSound, WithoutADeviceEverythingIsSilentButAnswers) {
    OpenAlSoundManager manager((boost::shared_ptr<OpenAlDevice>()));
    manager.Initialize();
    EXPECT_FALSE(manager.IsInitialized());
    EXPECT_TRUE(manager.LoadSound(4, "sounds/whatever"));
    EXPECT_FALSE(manager.HasSound(4));
    const boost::shared_ptr<SoundInstance> s = manager.GetSoundInstance(4);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->Play(false, true));
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FLOAT_EQ(s->GetLength(), 0.0f);
    s->SetVolume(0.3f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.3f);
}

}  // namespace
}  // namespace Kelm

namespace Kelm {
namespace {

// The background loader defines sounds while the main thread plays others: the
// table must never hand out a half-made slot or an id a load is filling.
TEST(OpenAlSound, LoadingOnAnotherThreadWhilePlaying) {
    Fixture f;
    ASSERT_TRUE(f.manager.LoadSound(0, f.dir + "tone"));
    std::atomic<bool> done{false};
    std::atomic<bool> playing{false};
    std::vector<int> loadedIds;
    std::thread loader([&] {
        // On a loaded machine the loader could finish before the main thread plays once;
        // start it only when the playing side runs, so that the two always overlap.
        while (!playing) std::this_thread::yield();
        for (int i = 0; i < 40; ++i) {
            const int id = f.manager.GetFreeSoundId();
            if (id < 0) break;
            if (f.manager.LoadSound(static_cast<unsigned>(id), f.dir + "tone")) loadedIds.push_back(id);
            if (i % 2 == 1) f.manager.ReleaseSound(static_cast<unsigned>(id));
        }
        done = true;
    });
    int played = 0;
    while (!done) {
        if (boost::shared_ptr<SoundInstance> instance = f.manager.GetSoundInstance(0)) {
            instance->Play(false, true);
            ++played;
        }
        playing = true;
        f.now += 2000;  // lets the channel sweep reclaim released instances
        f.manager.GetNumSounds();
    }
    loader.join();
    EXPECT_GT(played, 0);
    EXPECT_EQ(loadedIds.size(), 40u);
    EXPECT_EQ(f.manager.GetNumSounds(), 1 + 20);
}

}  // namespace
}  // namespace Kelm
