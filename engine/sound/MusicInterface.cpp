// Sections: construction and seams - tracks - volumes and fades - the update -
// music sets - the music list.
#include "engine/sound/MusicInterface.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "engine/core/TextUtils.h"
#include "engine/sound/MusicSource.h"

namespace Kelm {

namespace {

const double kSetFadeSeconds = 2.0;
const float kPauseBetweenEntries = 4.0f;
// Marks that no entry's time is being counted. Being negative, it also makes PlaySetEntry treat
// the previous entry as having no time left.
const float kNoPlayTime = -1.0f;
// Ids made for set tracks start here. CreateSetEntry adds a random number to it.
const int kFirstSetTrackId = 100000;

std::atomic<MusicFileLookup> gFileLookup{nullptr};
std::atomic<MusicFrameClock> gFrameClock{nullptr};
std::atomic<MusicListReader> gListReader{nullptr};

bool MusicFileOf(const std::string& resourceId, std::string& file) {
    // Loaded once into a local, so the null test and the call use the same pointer even if a
    // setter runs in between.
    const MusicFileLookup lookup = gFileLookup.load();
    return lookup != nullptr && lookup(resourceId, file);
}

float ApplicationFrameTime() {
    const MusicFrameClock clock = gFrameClock.load();
    // With a frame time of 0 the current entry's play time does not count down.
    return clock ? clock() : 0.0f;
}

// A play count from a clip position: whole numbers, kept within int.
int CountOf(float value) { return value >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(value); }

}  // namespace

void SetMusicFileLookup(MusicFileLookup lookup) { gFileLookup.store(lookup); }
void SetMusicFrameClock(MusicFrameClock clock) { gFrameClock.store(clock); }
void SetMusicListReader(MusicListReader reader) { gListReader.store(reader); }

// ---------------------------------------------------------------------------
// Construction and seams

MusicInterface::MusicInterface() : mResourceLookup(&MusicFileOf), mFrameTime(&ApplicationFrameTime) {
    // LoadTrack and AddTrackToSet fill this set until PlayMusicSet replaces it. It is not listed
    // in mSets, so it cannot be asked for by name unless a music list defines one called that.
    mCurrentSet.name = "DEFAULT";
}

MusicInterface::~MusicInterface() = default;

const MusicTrack* MusicInterface::FindTrack(int id) const {
    const std::map<int, MusicTrack>::const_iterator it = mTracks.find(id);
    return it == mTracks.end() ? nullptr : &it->second;
}

// Null for an unknown id and also for a track without a source, so callers can use the source
// after one check. FindTrack does return a track without a source.
MusicTrack* MusicInterface::Track(int id) {
    const std::map<int, MusicTrack>::iterator it = mTracks.find(id);
    return it == mTracks.end() || !it->second.source ? nullptr : &it->second;
}

bool MusicInterface::AddTrack(int id, const MusicTrack& track) { return mTracks.insert(std::make_pair(id, track)).second; }

// ---------------------------------------------------------------------------
// Tracks

int MusicInterface::LoadTrack(const std::string& resourceId) {
    MusicSetEntry* entry = nullptr;
    // The entry pointer refers into the set's vector and is good only until the vector grows, so
    // the id is read at once.
    return CreateSetEntry(mCurrentSet, resourceId, entry) ? entry->trackId : -1;
}

void MusicInterface::AddTrackToSet(int id) {
    if (mTracks.count(id) == 0) return;
    MusicSetEntry entry;
    entry.trackId = id;
    mCurrentSet.entries.push_back(entry);
}

bool MusicInterface::LoadMusicResource(int id, const std::string& resourceId) {
    std::string file;
    try {
        if (!mResourceLookup || !mResourceLookup(resourceId, file)) return false;
    } catch (...) {
        // The resource manager throws for an id it does not know.
        return false;
    }
    // Outside the try block: an exception from the back-end's LoadMusic still reaches the caller.
    return LoadMusic(id, file);
}

void MusicInterface::PlayMusic(int id, int position, bool noLoop) {
    MusicTrack* t = Track(id);
    if (!t) return;
    t->volume = t->maxVolume;
    // A fade time of 0 makes FadeStep leave the track alone, so an earlier fade cannot pull the
    // volume away from its maximum.
    t->fadeTime = 0.0f;
    ApplyVolume(*t);
    t->source->SetRepeat(!noLoop);
    if (position != -1) t->source->SetPosition(position);
    t->source->Play();
}

void MusicInterface::StopMusic(int id) {
    MusicTrack* t = Track(id);
    if (!t) return;
    t->source->Stop();
    t->source->SetPosition(0);
}

void MusicInterface::PauseMusic(int id) {
    MusicTrack* t = Track(id);
    // Only a playing track gets the paused mark; otherwise ResumeAllMusic would start tracks that
    // had been stopped.
    if (!t || !t->source->IsPlaying()) return;
    t->source->Pause();
    t->paused = true;
}

void MusicInterface::ResumeMusic(int id) {
    MusicTrack* t = Track(id);
    if (!t) return;
    t->source->Play();
    t->paused = false;
}

void MusicInterface::StopAllMusic() {
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        MusicTrack& t = entry.second;
        if (!t.source) continue;
        // The volume stays at 0 afterwards: ResumeMusic would play the track silently, while
        // PlayMusic sets it back to maxVolume.
        t.volume = 0.0f;
        t.fadeToMode = false;
        ApplyVolume(t);
        t.source->Stop();
        t.source->SetPosition(0);
    }
}

float MusicInterface::GetMusicLength(int id) {
    MusicTrack* t = Track(id);
    // The rate check keeps the division below from dividing by zero. A length of 441000 at a rate
    // of 44100 gives 10 seconds.
    if (!t || t->sampleRate <= 0) return 0.0f;
    return static_cast<float>(t->source->GetLength()) / static_cast<float>(t->sampleRate);
}

void MusicInterface::ReleaseMusic(int id) {
    const std::map<int, MusicTrack>::iterator it = mTracks.find(id);
    if (it == mTracks.end()) return;
    if (it->second.source) {
        it->second.source->Stop();
        it->second.source->Reset();
    }
    mTracks.erase(it);
}

// Takes the first track anew each round because ReleaseMusic erases it, which would invalidate a
// running iterator. An override of ReleaseMusic must erase the track too, or this loop would not
// end.
void MusicInterface::ReleaseAllMusic() {
    while (!mTracks.empty()) ReleaseMusic(mTracks.begin()->first);
}

void MusicInterface::PauseAllMusic() {
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        MusicTrack& t = entry.second;
        if (!t.source || !t.source->IsPlaying()) continue;
        t.source->Pause();
        t.paused = true;
    }
}

void MusicInterface::ResumeAllMusic() {
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        MusicTrack& t = entry.second;
        // PauseMusic sets the same mark, so tracks paused one by one start again here as well.
        if (!t.source || !t.paused) continue;
        t.source->Play();
        t.paused = false;
    }
}

// Update does the counting. A new call replaces the time left, and 0 or less cancels a pending
// resume, since Update acts only on a positive countdown.
void MusicInterface::ResumeAllAfter(float seconds) { mResumeCountdown = seconds; }

bool MusicInterface::IsPlaying(int id) {
    MusicTrack* t = Track(id);
    return t && t->source->IsPlaying();
}

// ---------------------------------------------------------------------------
// Volumes and fades

void MusicInterface::ApplyVolume(MusicTrack& track) {
    // For example, a track at 0.5 with music volume 0.8 and master volume 0.5 is heard at 0.2. The
    // track's own volume is not changed, so the product can be formed again whenever one factor
    // changes.
    if (track.source) track.source->SetVolume(track.volume * mMusicVolume * mMasterVolume);
}

void MusicInterface::FadeIn(int id, int position, double time, bool noLoop, float target) {
    MusicTrack* t = Track(id);
    if (!t) return;
    // The positive time tells FadeStep to go upwards. If the volume is already at or above the
    // target, the first step sets it to the target and ends the fade.
    t->fadeTime = static_cast<float>(time);
    t->fadeTarget = target;
    t->fadeToMode = true;
    ApplyVolume(*t);
    t->source->SetRepeat(!noLoop);
    if (position != -1) t->source->SetPosition(position);
    t->source->Play();
}

void MusicInterface::FadeOut(int id, bool stopWhenSilent, double time) {
    MusicTrack* t = Track(id);
    if (!t) return;
    t->stopWhenSilent = stopWhenSilent;
    t->fadeToMode = false;
    // The negative time makes FadeStep subtract step / time. Over 2 seconds, a step of 0.5 takes
    // away 0.25, so a track at 1.0 needs about 2 seconds and one at 0.5 about 1.
    t->fadeTime = static_cast<float>(-time);
    // No time to fade in: a fade time of 0 would mean no fade at all and leave
    // the music playing.
    if (time <= 0.0) OnFadedOut(id, *t);
}

void MusicInterface::FadeOutAll(bool stopWhenSilent, double time) {
    // Ending every track at once ends the set too: no next entry may start.
    if (stopWhenSilent && time <= 0.0) StopMusicSet(false);
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) FadeOut(entry.first, stopWhenSilent, time);
}

void MusicInterface::FadeOutAll(bool fade) {
    // Must come before the fades: it makes OnFadedOut end the set instead of starting the next
    // entry when the current track falls silent.
    StopMusicSet(fade);
    FadeOutAll(true, fade ? kSetFadeSeconds : 0.0);
}

void MusicInterface::SetSongVolume(int id, float volume) {
    MusicTrack* t = Track(id);
    if (!t) return;
    t->volume = volume;
    ApplyVolume(*t);
    t->fadeToMode = false;
}

void MusicInterface::FadeTo(int id, float target, float time) {
    MusicTrack* t = Track(id);
    if (!t) return;
    // The sign carries the direction and FadeStep's speed is target / time. Going down to 0.5 over
    // 2 seconds changes 0.25 per second, so it takes 2 seconds from 1.0 but 1 second from 0.75.
    t->fadeTime = time * (target - t->volume < 0.0f ? -1.0f : 1.0f);
    t->fadeToMode = true;
    t->fadeTarget = target;
}

void MusicInterface::FadeAllTo(float target, float time) {
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        MusicTrack& t = entry.second;
        // Tracks in the middle of a fade keep it; in particular, an entry on its way out still
        // ends and lets the set go on.
        if (t.source && t.source->IsPlaying() && t.fadeTime == 0.0f) FadeTo(entry.first, target, time);
    }
    // Between two entries (the current one fading out, or the pause running) the target is kept
    // for the entry that comes next, which PlaySetEntry starts towards this volume.
    if (!mAutoAdvance && mCurrentTrack != -1) mNextEntryVolume = target;
}

void MusicInterface::SetVolume(float volume) {
    mMusicVolume = std::clamp(volume, 0.0f, 1.0f);
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        ApplyVolume(entry.second);
        entry.second.fadeToMode = false;
    }
}

void MusicInterface::SetMasterVolume(float volume) {
    mMasterVolume = volume;
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) ApplyVolume(entry.second);
}

// Moves one track's fade on by a step. With fadeToMode the volume heads for fadeTarget; without
// it, it rises to maxVolume or falls below 0, depending on the sign of fadeTime.
void MusicInterface::FadeStep(int id, MusicTrack& t, float step) {
    const float time = t.fadeTime;
    if (time == 0.0f) return;
    if (t.fadeToMode) {
        t.volume += step * t.fadeTarget / time;
        // The sign decides which side of the target counts as arrived, and setting the volume to
        // the target removes any overshoot of the last step.
        if ((time > 0.0f && t.volume >= t.fadeTarget) || (time < 0.0f && t.volume <= t.fadeTarget)) {
            t.volume = t.fadeTarget;
            t.fadeTime = 0.0f;
            t.fadeToMode = false;
        }
    } else {
        t.volume += step / time;
        if (t.volume > t.maxVolume) {
            t.volume = t.maxVolume;
            // Reaching silence is tested as below 0, so a fade that lands exactly on 0 ends with
            // the following step.
            t.fadeTime = 0.0f;
        } else if (t.volume < 0.0f) {
            // OnFadedOut applies the volume itself and may already have started the next set
            // entry.
            OnFadedOut(id, t);
            return;
        }
    }
    ApplyVolume(t);
}

void MusicInterface::OnFadedOut(int id, MusicTrack& t) {
    t.volume = 0.0f;
    t.fadeTime = 0.0f;
    // A track that is neither playing nor paused has nothing to stop, and its silence does not
    // count as the end of a set entry.
    if (t.stopWhenSilent && t.source && (t.source->IsPlaying() || t.paused)) {
        t.source->Stop();
        t.source->SetPosition(0);
        // Otherwise ResumeAllMusic would start the stopped track again.
        t.paused = false;
        ApplyVolume(t);
        // Comes after the track is stopped and rewound, because the next entry may be this same
        // track, and a later Stop would silence it. The stopping flag is used up here, and then no
        // entry follows.
        if (id == mCurrentTrack) {
            if (mStoppingSet) {
                mStoppingSet = false;
                mCurrentTrack = -1;
            } else {
                OnSetEntryEnded();
            }
        }
        return;
    }
    ApplyVolume(t);
}

// ---------------------------------------------------------------------------
// The update

void MusicInterface::Update(float step) {
    // While the pause between entries runs, nothing else in the update does: fades and the delayed
    // resume stand still until it is over.
    if (mPausing) {
        mPauseRemaining -= step;
        if (mPauseRemaining <= 0.0f) {
            mPauseRemaining = 0.0f;
            // mPausing is still set here, which tells OnSetEntryEnded that the pause is over and
            // the next entry is due.
            OnSetEntryEnded();
        }
        return;
    }
    // Ascending id order; an entry that ends here may start another track, which
    // changes tracks but never the map itself.
    for (std::map<int, MusicTrack>::value_type& entry : mTracks) {
        MusicTrack& t = entry.second;
        if (!t.source || !t.source->IsPlaying()) continue;
        FadeStep(entry.first, t, step);
        // Play time runs on the frame time, while fades run on the step passed in.
        if (entry.first == mCurrentTrack && !t.paused && mFrameTime) mRemainingPlayTime -= mFrameTime();
    }
    if (mAutoAdvance) {
        if (mCurrentSet.fade) {
            // The fade begins 2 seconds before the end, so an entry with 60 seconds to play starts
            // fading after about 58. FadeOutCurrentEntry clears mAutoAdvance, which keeps this
            // from starting the fade again on the next update.
            if (mRemainingPlayTime <= static_cast<float>(kSetFadeSeconds) && mRemainingPlayTime != kNoPlayTime)
                FadeOutCurrentEntry();
        } else if (mRemainingPlayTime <= 0.0f) {
            EndEntryWithoutFade();
        }
    }
    if (mResumeCountdown > 0.0f) {
        mResumeCountdown -= step;
        if (mResumeCountdown <= 0.0f) {
            ResumeAllMusic();
            mResumeCountdown = 0.0f;
        }
    }
}

// ---------------------------------------------------------------------------
// Music sets

int MusicInterface::FindSetEntry(int trackId) const {
    // A track that the set holds more than once is found at its first place.
    for (size_t i = 0; i < mCurrentSet.entries.size(); ++i)
        if (mCurrentSet.entries[i].trackId == trackId) return static_cast<int>(i);
    return -1;
}

void MusicInterface::PlaySetTrack(int id) {
    if (mAutoAdvance || mCurrentSet.entries.empty()) return;
    int index = FindSetEntry(id);
    if (index < 0) index = static_cast<int>(RandomInt(static_cast<uint32_t>(mCurrentSet.entries.size())));
    PlaySetEntry(index);
}

void MusicInterface::StopMusicSet(bool fade) {
    if (fade) {
        FadeOut(mCurrentTrack, true, kSetFadeSeconds);
        // The current track stays set while it fades, so that OnFadedOut recognises it and then
        // clears it. With no current track there is no fade to wait for, and the flag must stay
        // off.
        mStoppingSet = mCurrentTrack != -1;
        mAutoAdvance = false;
        mRemainingPlayTime = kNoPlayTime;
    } else {
        // Does nothing when there is no current track, since no track is found for -1.
        StopMusic(mCurrentTrack);
        mStoppingSet = false;
        mCurrentTrack = -1;
        mAutoAdvance = false;
    }
}

void MusicInterface::PlayMusicSet(const std::string& name) {
    const std::map<std::string, MusicSet>::const_iterator it = mSets.find(name);
    if (it == mSets.end()) return;
    // The set that is already playing goes on undisturbed, but one that is being stopped may be
    // asked for again.
    if (mCurrentTrack != -1 && it->second.name == mCurrentSet.name && !mStoppingSet) return;
    // A copy, put in place before the old track has faded out. When that fade ends, OnFadedOut
    // calls OnSetEntryEnded, which picks its next entry from the new set.
    mCurrentSet = it->second;
    // A set asked for while the last one fades away starts after the fade.
    mStoppingSet = false;
    if (mCurrentTrack == -1) {
        if (mCurrentSet.shuffle)
            PlayRandomSetEntry();
        else
            PlayNextSetEntry();
        return;
    }
    FadeOut(mCurrentTrack, true, kSetFadeSeconds);
    // Keeps Update from ending the old track a second time by its play time while it fades.
    mAutoAdvance = false;
    mRemainingPlayTime = kNoPlayTime;
}

void MusicInterface::PlaySetEntry(int index) {
    const MusicSetEntry entry = mCurrentSet.entries[static_cast<size_t>(index)];
    mAutoAdvance = true;
    mCurrentTrack = entry.trackId;
    // The remaining time is still that of the entry before. With some of it left, even a set
    // without fades brings this entry in with one.
    if (mCurrentSet.fade || mRemainingPlayTime > 0.0f) {
        FadeIn(entry.trackId, 0, kSetFadeSeconds, false, mNextEntryVolume);
    } else {
        PlayMusic(entry.trackId, 0, false);
        // PlayMusic has just set the full volume, so the wanted one must be set after it.
        SetSongVolume(entry.trackId, mNextEntryVolume);
    }
    // The volume kept by FadeAllTo holds for one entry only.
    mNextEntryVolume = 1.0f;
    // With counts 2 and 5 the spread is 3, so the entry plays 2, 3 or 4 lengths: a track of 30
    // seconds gets 60, 90 or 120 seconds. The track repeats meanwhile, and Update ends it when the
    // time is up.
    const uint32_t spread = static_cast<uint32_t>(std::max(0, entry.maxCount - entry.minCount));
    const float turns = static_cast<float>(entry.minCount) + static_cast<float>(RandomInt(spread));
    mRemainingPlayTime = GetMusicLength(entry.trackId) * turns;
}

void MusicInterface::PlayRandomSetEntry() {
    const std::vector<MusicSetEntry>& entries = mCurrentSet.entries;
    if (entries.empty()) return;
    // Never the track that just played, unless every entry holds it (a set with
    // one entry, or one track added twice), which would otherwise draw forever.
    const bool anotherExists = std::any_of(entries.begin(), entries.end(),
                                           [this](const MusicSetEntry& e) { return e.trackId != mCurrentTrack; });
    size_t index = 0;
    do {
        index = RandomInt(static_cast<uint32_t>(entries.size()));
    } while (anotherExists && entries[index].trackId == mCurrentTrack);
    PlaySetEntry(static_cast<int>(index));
}

void MusicInterface::PlayNextSetEntry() {
    if (mCurrentSet.entries.empty()) return;
    // A current track that is not in this set, as after a change of sets, or none at all, gives -1
    // + 1 = 0: the set starts with its first entry.
    int index = FindSetEntry(mCurrentTrack) + 1;
    if (index >= static_cast<int>(mCurrentSet.entries.size())) index = 0;
    PlaySetEntry(index);
}

void MusicInterface::OnSetEntryEnded() {
    mAutoAdvance = false;
    // In a set with pauses this runs twice per entry: first to begin the pause, then from Update
    // to start the next entry. A track left over from another set is not found here, so the new
    // set begins without a pause.
    if (!mPausing && mCurrentSet.pause && FindSetEntry(mCurrentTrack) >= 0) {
        mPausing = true;
        mPauseRemaining = kPauseBetweenEntries;
        return;
    }
    mPausing = false;
    if (mCurrentSet.shuffle)
        PlayRandomSetEntry();
    else
        PlayNextSetEntry();
}

void MusicInterface::FadeOutCurrentEntry() {
    // Starts no entry itself; OnFadedOut does that once the track is silent.
    FadeOut(mCurrentTrack, true, kSetFadeSeconds);
    mAutoAdvance = false;
    mRemainingPlayTime = kNoPlayTime;
}

void MusicInterface::EndEntryWithoutFade() {
    // A lone entry without a pause is not stopped first: it is sent back to position 0 and plays
    // on.
    if (!mCurrentSet.pause && mCurrentSet.entries.size() < 2) {
        OnSetEntryEnded();
        return;
    }
    // Must precede OnSetEntryEnded, which may make the next entry the current track; that one
    // would then be stopped instead.
    StopMusic(mCurrentTrack);
    OnSetEntryEnded();
}

// ---------------------------------------------------------------------------
// The music list

bool MusicInterface::CreateSetEntry(MusicSet& set, const std::string& resourceId, MusicSetEntry*& entry) {
    int id = 0;
    do {
        // The bound keeps ids within int, as 100000 + 2147383647 is 2147483647, the largest int.
        // An id already taken is drawn again, because loading under it would keep the old track.
        id = kFirstSetTrackId + static_cast<int>(RandomInt(2147383647u));
    } while (mTracks.count(id) != 0);
    // On failure the set is left as it was.
    if (!LoadMusicResource(id, resourceId)) return false;
    MusicSetEntry added;
    added.trackId = id;
    set.entries.push_back(added);
    entry = &set.entries.back();
    return true;
}

void MusicInterface::AddSetTrack(MusicSet& set, const MusicListNode& node) {
    MusicSetEntry* entry = nullptr;
    if (!CreateSetEntry(set, node.name, entry)) return;
    // A position of 0 or less keeps the default count of 1. A fraction such as 0.5 becomes 0 and
    // is raised to 1 below, and a maximum under the minimum is raised to it.
    if (node.x > 0.0f) entry->minCount = CountOf(node.x);
    if (node.y > 0.0f) entry->maxCount = CountOf(node.y);
    entry->minCount = std::max(entry->minCount, 1);
    entry->maxCount = std::max(entry->maxCount, entry->minCount);
}

void MusicInterface::ParseMusicSet(const MusicListNode& node) {
    MusicSet set;
    set.name = node.name;
    for (const MusicListNode& child : node.children) {
        // A child is either one of the option words or a track. InOrder and NoFade are known only
        // in the spellings listed, MakePause in any case; another spelling is looked up as a track
        // resource.
        const std::string& word = child.name;
        if (word == "InOrder" || word == "inorder" || word == "Inorder")
            set.shuffle = false;
        else if (word == "nofade" || word == "NoFade" || word == "Nofade")
            set.fade = false;
        else if (CompareNoCase(word, "MakePause") == 0)
            set.pause = true;
        else
            AddSetTrack(set, child);
    }
    // A later set of the same name replaces the earlier one. A set being played is a copy and
    // keeps its entries.
    mSets[set.name] = set;
}

void MusicInterface::LoadMusicList(const std::string& file) {
    const MusicListReader reader = gListReader.load();
    MusicListNode root;
    if (reader == nullptr || !reader(file, root)) return;
    for (const MusicListNode& set : root.children) ParseMusicSet(set);
}

}  // namespace Kelm
