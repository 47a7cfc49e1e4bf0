#pragma once
// The music player: loaded tracks by numeric id, played, paused, stopped and
// faded, and on top of them music sets, named lists of tracks that follow one
// another in random or fixed order, each for a chosen number of its own lengths,
// with cross-fades and optional pauses. The back-end (OpenAlMusicInterface, or the
// silent one) supplies LoadMusic; everything else lives here.
//
// A track is heard at its volume x music volume x master volume. The music list
// ("properties\MusicSetList.xml") is a scene file whose "_root" children are the
// sets; each set's children are track resource ids, or the words "InOrder" (no
// shuffle), "NoFade" (entries end without a fade) and "MakePause" (4 seconds of
// silence between entries). A track clip's position (x, y) gives its play counts:
// x lengths at least, fewer than y at most.
//
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {

class MusicSource;

// A music list as read from its scene file: the root's children are the sets,
// theirs the entries; a node's position is its clip's translation.
struct MusicListNode {
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
    std::vector<MusicListNode> children;
};

// What the music player needs of higher layers, handed down to it when they are
// made: the music file of a resource id (the resource manager), the application's
// last frame time, and the reader of music lists (scene files, read by the scene
// layer). Without them a music id names no file, the frame time is 0 and a music
// list adds no sets.
typedef bool (*MusicFileLookup)(const std::string& resourceId, std::string& file);
typedef float (*MusicFrameClock)();
typedef bool (*MusicListReader)(const std::string& file, MusicListNode& root);
void SetMusicFileLookup(MusicFileLookup lookup);
void SetMusicFrameClock(MusicFrameClock clock);
void SetMusicListReader(MusicListReader reader);

struct MusicTrack {
    boost::shared_ptr<MusicSource> source;
    float volume = 0.0f;
    // Seconds; 0 no fade, positive fades up, negative fades down.
    float fadeTime = 0.0f;
    float maxVolume = 1.0f;
    float fadeTarget = 1.0f;
    bool fadeToMode = false;
    bool stopWhenSilent = false;
    int sampleRate = 44100;
    bool paused = false;
};

struct MusicSetEntry {
    int trackId = -1;
    int minCount = 1;
    int maxCount = 1;
};

struct MusicSet {
    std::vector<MusicSetEntry> entries;
    bool shuffle = true;
    bool fade = true;
    std::string name;
    bool pause = false;
};

class MusicInterface {
public:
    // Resource id -> the file to load; false for an id that names no music.
    typedef boost::function<bool(const std::string& resourceId, std::string& file)> ResourceLookup;
    // The last frame's raw duration in seconds (what the current set entry's play
    // time counts down by).
    typedef boost::function<float()> FrameTimeSource;

    MusicInterface();
    virtual ~MusicInterface();
    MusicInterface(const MusicInterface&) = delete;
    MusicInterface& operator=(const MusicInterface&) = delete;

    // ---- Tracks ----

    // Loads the resource as a new track appended to the current set; its id or -1.
    virtual int LoadTrack(const std::string& resourceId);
    // Appends an existing track to the current set, played once per turn.
    virtual void AddTrackToSet(int id);
    // Opens the file for streaming under the id; an id already present keeps its
    // old track. The back-end's part.
    virtual bool LoadMusic(int id, const std::string& file) = 0;
    // False when the resource id names no music.
    virtual bool LoadMusicResource(int id, const std::string& resourceId);
    // At the track's full volume, without a fade; position -1 keeps the position.
    virtual void PlayMusic(int id, int position, bool noLoop);
    // Stops and rewinds; volume and fade stay.
    virtual void StopMusic(int id);
    virtual void PauseMusic(int id);
    virtual void ResumeMusic(int id);
    virtual void StopAllMusic();
    // Seconds.
    virtual float GetMusicLength(int id);
    virtual void ReleaseMusic(int id);
    virtual void ReleaseAllMusic();
    // Pauses the playing tracks; ResumeAllMusic plays exactly those again.
    virtual void PauseAllMusic();
    virtual void ResumeAllMusic();
    // ResumeAllMusic after that many seconds of updates.
    virtual void ResumeAllAfter(float seconds);
    // Fades from the track's current volume to the target over the time.
    virtual void FadeIn(int id, int position, double time, bool noLoop, float target);
    // A time of 0 (or less) silences the track at once, and with stopWhenSilent
    // stops and rewinds it, as a fade that has run out does.
    virtual void FadeOut(int id, bool stopWhenSilent, double time);
    virtual void FadeOutAll(bool stopWhenSilent, double time);
    // The game's form: ends all music and its set, with fade over the set's
    // 2-second fade (quitting), without at once (a level's end).
    void FadeOutAll(bool fade);
    virtual void SetSongVolume(int id, float volume);
    // Changes the volume by target / time per second towards the target.
    virtual void FadeTo(int id, float target, float time);
    virtual void FadeAllTo(float target, float time);
    virtual bool IsPlaying(int id);
    // The music volume, clamped to 0..1.
    virtual void SetVolume(float volume);
    // Not clamped.
    virtual void SetMasterVolume(float volume);
    // Once per frame: pauses between set entries, fades, the current entry's play
    // time and the delayed resume.
    virtual void Update(float step);

    // ---- Music sets ----

    // Starts the current set's entry of that track (a random entry when none
    // holds it); nothing while an entry runs or for an empty set.
    virtual void PlaySetTrack(int id);
    // With fade the current entry fades out over 2 seconds; without, it stops at
    // once. No further entry follows either way.
    virtual void StopMusicSet(bool fade);
    // Switches to the named set: the current track fades out over 2 seconds, then
    // the set's first (or a random) entry starts. Nothing for an unknown name or
    // the set already playing.
    virtual void PlayMusicSet(const std::string& name);
    // Reads the sets of a music list; every track of every set is opened. A file
    // that cannot be read as a scene adds no sets.
    virtual void LoadMusicList(const std::string& file);

    // ---- Seams and state ----

    // Replaces how music resource ids become files (by default through the
    // resource manager's music records).
    void SetResourceLookup(const ResourceLookup& lookup) { mResourceLookup = lookup; }
    // Replaces where the frame time comes from (by default the application's).
    void SetFrameTimeSource(const FrameTimeSource& source) { mFrameTime = source; }

    float GetVolume() const { return mMusicVolume; }
    float GetMasterVolume() const { return mMasterVolume; }
    int GetCurrentTrackId() const { return mCurrentTrack; }
    const MusicSet& GetCurrentSet() const { return mCurrentSet; }
    const std::map<std::string, MusicSet>& GetSets() const { return mSets; }
    bool IsPausingBetweenEntries() const { return mPausing; }
    bool IsAutoAdvancing() const { return mAutoAdvance; }
    // Seconds left of the current entry; -1 for none.
    float GetRemainingPlayTime() const { return mRemainingPlayTime; }
    // Null when no track has the id.
    const MusicTrack* FindTrack(int id) const;
    size_t GetTrackCount() const { return mTracks.size(); }

protected:
    // For back-ends: a new track unless the id is taken; false when it is.
    bool AddTrack(int id, const MusicTrack& track);

private:
    MusicTrack* Track(int id);
    void ApplyVolume(MusicTrack& track);
    void FadeStep(int id, MusicTrack& track, float step);
    // The end of a fade-out: silent, and stopped when the track asks for it.
    void OnFadedOut(int id, MusicTrack& track);
    // Appends a newly loaded track under a fresh id to the set; false when the
    // resource could not be loaded.
    bool CreateSetEntry(MusicSet& set, const std::string& resourceId, MusicSetEntry*& entry);
    void ParseMusicSet(const MusicListNode& node);
    void AddSetTrack(MusicSet& set, const MusicListNode& node);
    int FindSetEntry(int trackId) const;
    void PlaySetEntry(int index);
    void PlayRandomSetEntry();
    void PlayNextSetEntry();
    void OnSetEntryEnded();
    void FadeOutCurrentEntry();
    void EndEntryWithoutFade();

    std::map<int, MusicTrack> mTracks;
    float mMusicVolume = 1.0f;
    float mMasterVolume = 1.0f;
    float mResumeCountdown = 0.0f;
    MusicSet mCurrentSet;
    bool mAutoAdvance = false;
    bool mPausing = false;
    float mPauseRemaining = 0.0f;
    int mCurrentTrack = -1;
    float mNextEntryVolume = 1.0f;
    float mRemainingPlayTime = 0.0f;
    // A faded stop of the set is under way: no entry follows the fade-out.
    bool mStoppingSet = false;
    std::map<std::string, MusicSet> mSets;
    ResourceLookup mResourceLookup;
    FrameTimeSource mFrameTime;
};

}  // namespace Kelm
