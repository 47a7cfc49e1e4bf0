// The music player with fake tracks and a clock the test moves: fades, play
// counts, shuffled and ordered sets, pauses between entries, switching and
// stopping sets, volumes, the delayed resume and the music list.
#include "engine/sound/MusicInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/core/TextUtils.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace Kelm {
namespace {

using namespace soundtest;
using namespace testfiles;

// Writes a music list whose root holds the given clip elements, and loads it.
void LoadList(FakeMusic& music, const std::string& clips) {
    const fs::path file = FreshFolder("list") / "MusicSetList.xml";
    WriteBytes(file, "<?xml version=\"1.0\"?>\n<scene>\n<root>\n" + clips + "</root>\n</scene>\n");
    music.LoadMusicList(file.string());
}

std::string Set(const std::string& name, const std::string& children) {
    return "<clip name=\"" + name + "\">" + children + "</clip>\n";
}
// The position is raw attribute text. Keywords such as NoFade are written like tracks, as clips
// with just a name. In track names the number after the underscore is the length in seconds: T_10
// reports a length of 10.
std::string Track(const std::string& id, const std::string& position = "") {
    return "<clip name=\"" + id + "\" " + position + "/>";
}

// The tracks the set plays over that time, one entry per change of track.
std::vector<std::string> Sequence(FakeMusic& music, float seconds) {
    std::vector<std::string> seen;
    // The name is sampled before each step of 0.05 seconds, so an entry shorter than a step could
    // be missed. The player's clock stays moved on afterwards.
    for (float t = 0; t < seconds; t += 0.05f) {
        const std::string name = music.CurrentName();
        if (!name.empty() && (seen.empty() || seen.back() != name || !music.IsAutoAdvancing())) {
            if (seen.empty() || seen.back() != name) seen.push_back(name);
        }
        music.Run(0.05f);
    }
    return seen;
}

TEST(MusicSets, ShuffledEntriesCrossFadeAndNeverRepeat) {
    for (uint32_t seed : {1u, 7u, 4357u}) {
        SCOPED_TRACE(seed);
        // The shuffle draws random numbers, so the seed must be set before the set starts.
        SeedEngineRandom(seed);
        FakeMusic music;
        LoadList(music, Set("Menu", Track("A_5") + Track("B_5")));
        music.PlayMusicSet("Menu");
        const MusicTrack* first = music.FindTrack(music.GetCurrentTrackId());
        ASSERT_TRUE(first);
        // Fading in over 2 seconds from silence.
        EXPECT_FLOAT_EQ(first->fadeTime, 2.0f);
        EXPECT_TRUE(first->fadeToMode);
        music.Run(1.0f);
        EXPECT_NEAR(first->volume, 0.5f, 0.03f);
        music.Run(1.0f);
        EXPECT_NEAR(first->volume, 1.0f, 1e-4);
        // With 2 seconds left of its 5 the entry fades out over 2 seconds.
        music.Run(1.05f);
        // 3.05 seconds have passed, which leaves 1.95 of 5. A negative fadeTime marks a falling
        // volume, a positive one a rising volume.
        EXPECT_FLOAT_EQ(first->fadeTime, -2.0f);
        // The id is kept because the current track changes at about 5 seconds. The next run goes
        // to 5.05, and the old source must then be stopped and rewound.
        const int firstId = music.GetCurrentTrackId();
        music.Run(2.0f);
        EXPECT_NE(music.GetCurrentTrackId(), firstId);
        EXPECT_FALSE(music.Source(firstId)->playing);
        EXPECT_EQ(music.Source(firstId)->position, 0);

        const std::vector<std::string> seen = Sequence(music, 200.0f);
        EXPECT_GE(seen.size(), 20u);
        for (size_t i = 1; i < seen.size(); ++i) ASSERT_NE(seen[i], seen[i - 1]) << i;
    }
}

TEST(MusicSets, PlayCountsComeFromTheTrackPosition) {
    // transx is the lowest count and transy the excluded upper bound: 2 and 5 give 2, 3 or 4. A
    // bound not above the lowest leaves the lowest, as 3 and 1 give 3. A missing or zero count
    // means one play, and fractions are cut off, so 2.9 gives 2.
    struct Row {
        std::string position;
        std::set<int> turns;
    } rows[] = {{"", {1}}, {"transx=\"0\" transy=\"0\"", {1}}, {"transx=\"2\" transy=\"5\"", {2, 3, 4}},
                {"transx=\"3\" transy=\"1\"", {3}}, {"transx=\"2.9\"", {2}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.position);
        FakeMusic music;
        LoadList(music, Set("S", Track("T_2", r.position)));
        std::set<int> seen;
        // Sixty draws make a missed value very unlikely: with three equally likely counts the
        // chance is about 3 * (2/3)^60, below one in a billion.
        for (int i = 0; i < 60; ++i) {
            // Without the stop the next call would find the set already playing and change
            // nothing, so no new count would be drawn.
            music.StopMusicSet(false);
            music.PlayMusicSet("S");
            // T_2 lasts 2 seconds, so the time left divided by 2 is the count: 6 seconds mean 3
            // plays. Rounding takes up small float errors.
            seen.insert(static_cast<int>(std::lround(music.GetRemainingPlayTime() / 2.0f)));
        }
        EXPECT_EQ(seen, r.turns);
    }
}

TEST(MusicSets, InOrderEntriesWrapToTheFirst) {
    FakeMusic music;
    LoadList(music, Set("S", Track("InOrder") + Track("NoFade") + Track("A_1") + Track("B_1") + Track("C_1")));
    music.PlayMusicSet("S");
    // One-second entries start at 0, 1, 2 and so on up to 7 seconds, which makes 8 names. Ending
    // at 7.5, in the middle of an entry, keeps small clock errors from adding or dropping one.
    const std::vector<std::string> seen = Sequence(music, 7.5f);
    EXPECT_EQ(seen, (std::vector<std::string>{"A_1", "B_1", "C_1", "A_1", "B_1", "C_1", "A_1", "B_1"}));
    // Without a fade each entry starts at once at full volume.
    EXPECT_FLOAT_EQ(music.FindTrack(music.GetCurrentTrackId())->volume, 1.0f);
}

TEST(MusicSets, SingleEntryWithoutFadeRestartsFromTheBeginning) {
    FakeMusic music;
    LoadList(music, Set("S", Track("NoFade") + Track("A_1")));
    music.PlayMusicSet("S");
    FakeSource* a = music.Source(music.GetCurrentTrackId());
    ASSERT_TRUE(a);
    // A position other than 0 is set by hand, so that the 0 found later proves a rewind.
    a->position = 55;
    music.Run(1.1f);
    EXPECT_EQ(a->position, 0);
    EXPECT_TRUE(a->playing);
    EXPECT_GE(a->plays, 2);
}

TEST(MusicSets, MakePauseLeavesFourSecondsOfSilence) {
    FakeMusic music;
    LoadList(music, Set("S", Track("inorder") + Track("Nofade") + Track("makePAUSE") + Track("A_1") + Track("B_1")));
    music.PlayMusicSet("S");
    const int a = music.GetCurrentTrackId();
    // A_1 ends at 1 second, so the pause runs from there to about 5 seconds. The checks fall at
    // 1.05, 4.85 and 5.15 seconds, just inside and just past it.
    music.Run(1.05f);
    EXPECT_TRUE(music.IsPausingBetweenEntries());
    EXPECT_FALSE(music.Source(a)->playing);
    music.Run(3.8f);
    EXPECT_TRUE(music.IsPausingBetweenEntries());
    music.Run(0.3f);
    EXPECT_FALSE(music.IsPausingBetweenEntries());
    EXPECT_EQ(music.CurrentName(), "B_1");
    EXPECT_TRUE(music.Source(music.GetCurrentTrackId())->playing);
}

TEST(MusicSets, SwitchingSetsFadesTheOldTrackOutFirst) {
    FakeMusic music;
    LoadList(music, Set("Menu", Track("M_10")) + Set("Game", Track("InOrder") + Track("G1_10") + Track("G2_10")));
    music.PlayMusicSet("Menu");
    // This takes the menu track past its 2 second fade-in, so fadeTime is back at 0 and a fade
    // begun by the repeated call would show.
    music.Run(2.5f);
    const int menuTrack = music.GetCurrentTrackId();
    // The set already playing: nothing changes.
    music.PlayMusicSet("Menu");
    EXPECT_EQ(music.FindTrack(menuTrack)->fadeTime, 0.0f);
    music.PlayMusicSet("Unknown");
    EXPECT_EQ(music.GetCurrentSet().name, "Menu");

    music.PlayMusicSet("Game");
    // The new set waits: the old track stays current until its 2 second fade ends. The checks at
    // 1.9 and 2.1 seconds stand on either side of that moment.
    EXPECT_EQ(music.GetCurrentTrackId(), menuTrack);
    EXPECT_FLOAT_EQ(music.FindTrack(menuTrack)->fadeTime, -2.0f);
    music.Run(1.9f);
    EXPECT_EQ(music.GetCurrentTrackId(), menuTrack);
    music.Run(0.2f);
    EXPECT_FALSE(music.Source(menuTrack)->playing);
    EXPECT_EQ(music.CurrentName(), "G1_10");
    EXPECT_FLOAT_EQ(music.FindTrack(music.GetCurrentTrackId())->fadeTime, 2.0f);
}

TEST(MusicSets, StoppingASetEndsItWithOrWithoutAFade) {
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade);
        FakeMusic music;
        LoadList(music, Set("S", Track("A_10") + Track("B_10")));
        music.PlayMusicSet("S");
        music.Run(3.0f);
        const int playing = music.GetCurrentTrackId();
        music.StopMusicSet(fade);
        if (fade) {
            EXPECT_TRUE(music.Source(playing)->playing);
            music.Run(2.1f);
        }
        EXPECT_FALSE(music.Source(playing)->playing);
        EXPECT_EQ(music.GetCurrentTrackId(), -1);
        // No entry follows.
        music.Run(20.0f);
        for (const auto& s : music.sources) EXPECT_FALSE(s.second->playing);
        // The set can be started again.
        music.PlayMusicSet("S");
        EXPECT_NE(music.GetCurrentTrackId(), -1);
    }
}

TEST(MusicSets, FadeOutAllEndsEveryTrackAndTheSet) {
    // The game's form with and without a fade, and the old form with no time.
    enum Form { kAtOnce, kFaded, kZeroTime };
    for (Form form : {kAtOnce, kFaded, kZeroTime}) {
        SCOPED_TRACE(form);
        FakeMusic music;
        LoadList(music, Set("S", Track("A_10") + Track("B_10")));
        // Loaded apart from set S and played beside it, this track shows that the call reaches
        // music outside the set as well.
        const int loose = music.LoadTrack("C_10");
        music.PlayMusicSet("S");
        music.Run(3.0f);
        music.PlayMusic(loose, 0, false);
        const int entry = music.GetCurrentTrackId();
        if (form == kAtOnce) music.FadeOutAll(false);
        if (form == kFaded) music.FadeOutAll(true);
        // A time of 0 ends everything at once although a fade is asked for: the checks below
        // follow without moving the clock.
        if (form == kZeroTime) music.FadeOutAll(true, 0.0);
        if (form == kFaded) {
            EXPECT_TRUE(music.Source(entry)->playing);
            EXPECT_TRUE(music.Source(loose)->playing);
            music.Run(1.0f);
            EXPECT_NEAR(music.FindTrack(loose)->volume, 0.5f, 0.03f);
            music.Run(1.1f);
        }
        EXPECT_FALSE(music.Source(entry)->playing);
        EXPECT_FALSE(music.Source(loose)->playing);
        EXPECT_EQ(music.Source(loose)->position, 0);
        EXPECT_EQ(music.GetCurrentTrackId(), -1);
        music.Run(20.0f);
        for (const auto& s : music.sources) EXPECT_FALSE(s.second->playing) << s.first;
    }
}

TEST(MusicTracks, FadesAndVolumes) {
    FakeMusic music;
    const int id = music.LoadTrack("T_10");
    // Ids lie at 100000 or above, which makes the 12345 used further down an id that belongs to no
    // track.
    ASSERT_GE(id, 100000);
    FakeSource* s = music.Source(id);
    music.PlayMusic(id, 30, true);
    EXPECT_EQ(s->position, 30);
    EXPECT_FALSE(s->repeat);
    EXPECT_FLOAT_EQ(s->volume, 1.0f);

    // This volume is capped at 1, the master volume is not. The source gets the product with the
    // track's own volume: 1 * 0.5 * 1.5 = 0.75.
    music.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(music.GetVolume(), 1.0f);
    music.SetVolume(0.5f);
    music.SetMasterVolume(1.5f);
    EXPECT_FLOAT_EQ(music.GetMasterVolume(), 1.5f);
    EXPECT_FLOAT_EQ(s->volume, 0.75f);
    music.SetMasterVolume(1.0f);
    music.SetVolume(1.0f);

    // Fading to 0 changes the volume by 0 per second: it stays.
    music.FadeTo(id, 0.0f, 1.0f);
    music.Run(2.0f);
    EXPECT_FLOAT_EQ(music.FindTrack(id)->volume, 1.0f);
    // Fading to 0.5 from 1: 0.5 / 1 per second downwards.
    music.SetSongVolume(id, 1.0f);
    music.FadeTo(id, 0.5f, 1.0f);
    // Half a second at 0.5 per second takes 1 down to 0.75. The further second would reach 0.25,
    // but the fade ends at its target and fadeTime returns to 0.
    music.Run(0.5f);
    EXPECT_NEAR(music.FindTrack(id)->volume, 0.75f, 0.03f);
    music.Run(1.0f);
    EXPECT_FLOAT_EQ(music.FindTrack(id)->volume, 0.5f);
    EXPECT_EQ(music.FindTrack(id)->fadeTime, 0.0f);

    // A fade-out that reaches silence stops and rewinds.
    music.FadeOut(id, true, 1.0);
    // The volume falls by 1 per second from the 0.5 left by the previous fade, so silence comes
    // after 0.5 seconds, not after the full second.
    music.Run(0.6f);
    EXPECT_FALSE(s->playing);
    EXPECT_EQ(s->position, 0);
    EXPECT_FLOAT_EQ(music.GetMusicLength(id), 10.0f);
    EXPECT_FLOAT_EQ(music.GetMusicLength(12345), 0.0f);
    music.ReleaseMusic(id);
    EXPECT_FALSE(music.FindTrack(id));
}

TEST(MusicTracks, PauseAllAndTheDelayedResume) {
    FakeMusic music;
    const int a = music.LoadTrack("A_10");
    // Loaded but never played, so a resume that started all loaded tracks would be caught.
    const int b = music.LoadTrack("B_10");
    music.PlayMusic(a, 0, false);
    music.PauseAllMusic();
    EXPECT_FALSE(music.Source(a)->playing);
    music.ResumeAllAfter(3.0f);
    music.Run(2.9f);
    EXPECT_FALSE(music.Source(a)->playing);
    music.Run(0.2f);
    EXPECT_TRUE(music.Source(a)->playing);
    // Only what was paused comes back.
    EXPECT_FALSE(music.Source(b)->playing);
    music.StopAllMusic();
    EXPECT_FALSE(music.Source(a)->playing);
    EXPECT_FLOAT_EQ(music.FindTrack(a)->volume, 0.0f);
}

TEST(MusicList, KeywordsTracksAndFailures) {
    FakeMusic music;
    LoadList(music,
             Set("A", Track("InOrder") + Track("NoFade") + Track("MakePause") + Track("X")) +
                 Set("B", Track("INORDER") + Track("NOFADE") + Track("MISSING_1") + Track("X")) +
                 Set("C", Track("Y")) + Set("C", Track("Z") + Track("W")) +
                 "<Image name=\"Decoration\"><clip name=\"Hidden\"/></Image>\n");
    const std::map<std::string, MusicSet>& sets = music.GetSets();
    // The two clips named C make one set, and the Image with the clip inside it makes none.
    ASSERT_EQ(sets.size(), 3u);
    const MusicSet& a = sets.at("A");
    EXPECT_FALSE(a.shuffle);
    EXPECT_FALSE(a.fade);
    EXPECT_TRUE(a.pause);
    ASSERT_EQ(a.entries.size(), 1u);
    // Only the three spellings are keywords; a failed track is left out.
    const MusicSet& b = sets.at("B");
    EXPECT_TRUE(b.shuffle);
    EXPECT_TRUE(b.fade);
    // INORDER and NOFADE in capitals are plain tracks and stay with X; MISSING_1 cannot be loaded
    // and is dropped.
    EXPECT_EQ(b.entries.size(), 3u);
    // Sibling clips have unique names: the scene keeps the first set of a name.
    EXPECT_EQ(sets.at("C").entries.size(), 1u);
    // Every entry of every set is a track of its own, even for the same resource.
    EXPECT_NE(a.entries[0].trackId, b.entries[2].trackId);
    EXPECT_EQ(music.GetTrackCount(), 5u);

    FakeMusic broken;
    const fs::path file = FreshFolder("broken") / "list.xml";
    // One text is malformed, one has the wrong outermost element and one lacks the root element
    // inside the scene. Each must leave no sets at all.
    for (const char* text : {"<scene><root><clip name=\"S\"><clip name=\"T\" <</clip></root></scene>",
                             "<level><root><clip name=\"S\"/></root></level>", "<scene><clip name=\"S\"/></scene>"}) {
        WriteBytes(file, text);
        broken.LoadMusicList(file.string());
        EXPECT_TRUE(broken.GetSets().empty()) << text;
    }
    broken.LoadMusicList((file.parent_path() / "missing.xml").string());
    EXPECT_TRUE(broken.GetSets().empty());
}

TEST(MusicSets, ATrackAddedTwiceStillGivesWayWhenShuffled) {
    FakeMusic music;
    const int id = music.LoadTrack("A_1");
    // LoadTrack has already entered the track in the current set, so this single call makes two
    // entries with the same id.
    music.AddTrackToSet(id);
    ASSERT_EQ(music.GetCurrentSet().entries.size(), 2u);
    music.PlaySetTrack(id);
    // Each turn ends at once (1 second, less than the fade); no draw may hang.
    music.Run(10.0f);
    // A draw that insists on an id other than the current one would never end here, as both
    // entries share one. The player has to accept the same track again.
    EXPECT_EQ(music.GetCurrentTrackId(), id);
}

}  // namespace
}  // namespace Kelm
