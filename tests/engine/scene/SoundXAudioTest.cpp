/*
 * Drives a sound content against a recording platform whose log lists creations, plays, stops and
 * releases in order. Apart from the first test, each one sets up its platform before building a
 * sound, so the sound can obtain an instance. Comparing the whole log also shows which calls
 * reached no instance.
 */
#include "engine/scene/SoundXAudio.h"

#include <gtest/gtest.h>

#include "tests/support/RecordingSound.h"

namespace Kelm {
namespace {

using testsound::Log;
using testsound::ScopedSoundPlatform;

TEST(SoundXAudioTest, WithoutManagersEveryCallIsSilent) {
    TSoundXAudio sound("Sounds\\click");
    EXPECT_FALSE(sound.GetInstance());
    // A path that yields no instance is not stored, so even the constructor's argument reads back
    // empty.
    EXPECT_EQ("", sound.GetPath());
    sound.Play();
    EXPECT_FALSE(sound.IsPlaying());
    sound.SetVolume(0.5f);
    sound.Stop();
}

TEST(SoundXAudioTest, PathsInstancesAndPlaying) {
    ScopedSoundPlatform platform({"a", "b"});
    Log& log = platform.Sounds().mLog;
    {
        TSoundXAudio sound("a");
        EXPECT_EQ("a", sound.GetPath());
        sound.Play();
        EXPECT_TRUE(sound.IsPlaying());

        // The same path keeps instance and flag.
        sound.SetPath("a");
        EXPECT_TRUE(sound.IsPlaying());

        // A path without an instance releases the old one and keeps the old path.
        sound.SetPath("missing");
        EXPECT_FALSE(sound.IsPlaying());
        EXPECT_FALSE(sound.GetInstance());
        EXPECT_EQ("a", sound.GetPath());

        // Stop without an instance still clears the flag.
        sound.SetPath("b");
        sound.Play();
        sound.SetPath("missing");
        sound.Stop();
        EXPECT_FALSE(sound.IsPlaying());
    }
    // Both releases come from switching to "missing", so the destructor adds no third one, and the
    // Stop without an instance leaves no entry.
    EXPECT_EQ((Log{"new 1 a", "play 1 auto", "release 1", "new 2 b", "play 2 auto", "release 2"}), log);
}

TEST(SoundXAudioTest, CloneSharesTheInstanceUntilTheLastHolderGoes) {
    ScopedSoundPlatform platform({"a"});
    Log& log = platform.Sounds().mLog;
    boost::shared_ptr<TSoundXAudio> source(new TSoundXAudio("a"));
    boost::shared_ptr<TClipContent> clone(source->Clone());
    TSoundXAudio& copy = dynamic_cast<TSoundXAudio&>(*clone);
    EXPECT_EQ(source->GetInstance(), copy.GetInstance());
    EXPECT_EQ("a", copy.GetPath());

    // Dropping the source logs no release, because the clone still holds instance 1.
    source.reset();
    copy.Play();
    copy.Stop();
    EXPECT_EQ((Log{"new 1 a", "play 1 auto", "stop 1"}), log);
    clone.reset();
    EXPECT_EQ("release 1", log.back());
}

TEST(SoundXAudioTest, ReplayAfterPlayingOutTakesAFreshInstanceSharedWithClones) {
    ScopedSoundPlatform platform({"a"});
    Log& log = platform.Sounds().mLog;
    TSoundXAudio sound("a");
    boost::shared_ptr<TClipContent> clone(sound.Clone());
    sound.Play();
    platform.Sounds().mInstances.back()->PlayOut();
    sound.Play();
    // The clone was made before instance 2 existed, yet its Stop reaches it: clones share the
    // replacement, not just the instance they were copied with.
    dynamic_cast<TSoundXAudio&>(*clone).Stop();
    EXPECT_EQ((Log{"new 1 a", "play 1 auto", "new 2 a", "play 2 auto", "stop 2"}), log);
    EXPECT_EQ(sound.GetInstance(), dynamic_cast<TSoundXAudio&>(*clone).GetInstance());
}

}  // namespace
}  // namespace Kelm
