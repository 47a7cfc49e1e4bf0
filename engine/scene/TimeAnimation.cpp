/*
 * Plays key-frame timelines on the clips below an owner clip. Update turns elapsed time into frame
 * steps; while playing, RunStep poses the current frame through Step and StepOwner, then checks
 * the named frames, whose commands and callbacks can play, stop or jump. For each timeline
 * StepOwner finds the pivot clip, the target clip below it and the keys around the frame, and the
 * next key's mask picks the appliers that write the values. The current frame and the playing flag
 * are shared by all of this, so a trigger can change both in the middle of a step.
 */
#include "engine/scene/TimeAnimation.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/KeyFrameTargets.h"
#include "engine/scene/PrefetchLines.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SoundXAudio.h"
#include "engine/sound/SoundInstance.h"

namespace Kelm {

namespace {

// A timeline "arm" drives the owner's child "PIVOT_arm" and that clip's own child "arm". This must
// stay an array: ForEachChildAnimation takes the prefix length from sizeof, less one for the
// closing zero.
const char kPivotPrefix[] = "PIVOT_";

// ---- Interpolation ----

// 0 on the key itself, 1 on the frame before the next key.
float SegmentParameter(int frame, const KeyFrame& cur, const KeyFrame& next) {
    // For keys at 10 and 15 the span is 5, so frames 10 to 14 give 0, 0.25, 0.5, 0.75 and 1, and
    // frame 15 starts the next segment at 0. A span of 1 would divide by zero. On the last key
    // both keys are the same one, and the result is zero.
    const int span = next.time - cur.time;
    if (span == 1) return 0.0f;
    return static_cast<float>(frame - cur.time) / static_cast<float>(span - 1);
}

// The property of each of the four keys, or fallback where a key lacks it.
template <typename T, typename M>
void Points(const KeyFrameSegment& s, M member, const T& fallback, T out[4]) {
    const KeyFrame* keys[4] = {s.prev, s.cur, s.next, s.next2};
    for (int i = 0; i < 4; ++i) {
        const std::optional<T>& value = keys[i]->*member;
        out[i] = value ? *value : fallback;
    }
}

struct SegmentInterpolator {
    int curKind;
    int nextKind;
    float t;

    float operator()(const float p[4]) const { return InterpolateKeys(p[0], p[1], p[2], p[3], curKind, nextKind, t); }
    KelmVector2 operator()(const KelmVector2 p[4]) const {
        return KelmVector2(InterpolateKeys(p[0].x, p[1].x, p[2].x, p[3].x, curKind, nextKind, t),
                           InterpolateKeys(p[0].y, p[1].y, p[2].y, p[3].y, curKind, nextKind, t));
    }
};

SegmentInterpolator Interpolator(const TTimeAnimation& a, const KeyFrameSegment& s) {
    return SegmentInterpolator{s.cur->interpolation, s.next->interpolation,
                               SegmentParameter(a.GetCurrentFrame(), *s.cur, *s.next)};
}

int ClampChannel(float v) { return std::min(255, std::max(0, static_cast<int>(v))); }

// ---- Appliers ----

void ApplyPositionAndPivot(TTimeAnimation& a, const KeyFrameSegment& s) {
    KelmVector2 c;
    if (TKeyFrameImage* image = s.image) c = KelmVector2(image->GetWidth() / 2.0f, image->GetHeight() / 2.0f);
    const KelmVector2 targetT = s.target->GetTranslation();
    KelmVector2 pivots[4], positions[4];
    // The fallbacks are the inverse of the two setters at the end, so a property that no key gives
    // leaves the clips where they are.
    Points(s, &KeyFrame::pivot, targetT * -1.0f, pivots);
    Points(s, &KeyFrame::position, s.pivot->GetTranslation() + targetT, positions);
    const KeyFrame* keys[4] = {s.prev, s.cur, s.next, s.next2};
    for (int i = 0; i < 4; ++i) {
        // Only values from a key are shifted by half the image size; the fallbacks come from clip
        // translations that already contain the shift.
        if (keys[i]->pivot) pivots[i] = pivots[i] - c;
        if (keys[i]->position) positions[i] = positions[i] + c;
    }
    const SegmentInterpolator interpolate = Interpolator(a, s);
    // The two translations add up to q, so the pivot value moves the centre of turning and scaling
    // but not the unturned target. With a 100 x 60 image, position (200, 100) and pivot (50, 30),
    // pv is (0, 0) and q is (250, 130): the target gets (0, 0) and the pivot clip (250, 130).
    const KelmVector2 pv = interpolate(pivots);
    const KelmVector2 q = interpolate(positions);
    // The target lies below the pivot: the pivot's push carries the target's
    // new offset down with it, one push for both.
    s.target->SetTranslationUnpushed(pv * -1.0f);
    s.pivot->SetTranslationVec(q + pv);
}

void ApplyRotation(TTimeAnimation& a, const KeyFrameSegment& s) {
    float points[4];
    Points(s, &KeyFrame::rotation, s.pivot->GetRotation(), points);
    s.pivot->SetRotation(Interpolator(a, s)(points));
}

void ApplyScale(TTimeAnimation& a, const KeyFrameSegment& s) {
    KelmVector2 points[4];
    Points(s, &KeyFrame::scale, s.pivot->GetScale(), points);
    s.pivot->SetScaleVec(Interpolator(a, s)(points));
}

void ApplyOpacity(TTimeAnimation& a, const KeyFrameSegment& s) {
    float points[4];
    // Keys give opacity from 0 to 1, so the clip's alpha is brought to that scale for the fallback
    // and the result taken back to 255; 0.5 becomes 127.
    Points(s, &KeyFrame::opacity, s.pivot->GetColor().mAlpha / 255.0f, points);
    // A spline may overshoot; alpha stays a channel value.
    s.pivot->SetParentColor(Color(255, 255, 255, ClampChannel(Interpolator(a, s)(points) * 255.0f)));
}

void ApplyTextColor(TTimeAnimation& a, const KeyFrameSegment& s) {
    Color colors[4];
    Points(s, &KeyFrame::textColor, s.target->GetColor(), colors);
    const SegmentInterpolator interpolate = Interpolator(a, s);
    int32_t Color::*channels[4] = {&Color::mRed, &Color::mGreen, &Color::mBlue, &Color::mAlpha};
    Color result;
    for (int32_t Color::*channel : channels) {
        const float p[4] = {static_cast<float>(colors[0].*channel), static_cast<float>(colors[1].*channel),
                            static_cast<float>(colors[2].*channel), static_cast<float>(colors[3].*channel)};
        result.*channel = ClampChannel(interpolate(p));
    }
    s.target->SetParentColor(result);
}

void ApplyVisibility(TTimeAnimation&, const KeyFrameSegment& s) {
    // A switch cannot be blended, so the current key's value holds through the segment. The check
    // is needed because this applier was chosen by the next key's mask, and the current key may
    // have no value.
    if (s.cur->show) s.pivot->SetVisible(*s.cur->show);
}

void ApplyImage(TTimeAnimation&, const KeyFrameSegment& s) {
    if (s.image && s.cur->imagePath) s.image->ChangeImage(*s.cur->imagePath);
}

void ApplyText(TTimeAnimation&, const KeyFrameSegment& s) {
    TKeyFrameText* text = dynamic_cast<TKeyFrameText*>(s.target->GetContent().get());
    if (text && s.cur->text) text->SetKeyFrameText(*s.cur->text);
}

void ApplySound(TTimeAnimation& a, const KeyFrameSegment& s) {
    // Held so that a sound key stopping the animation's own clip cannot free it.
    const boost::shared_ptr<TClipContent> content = s.target->GetContent();
    TSoundXAudio* sound = dynamic_cast<TSoundXAudio*>(content.get());
    if (sound == nullptr) return;
    if (s.cur->volume && s.next->volume) {
        const boost::shared_ptr<SoundInstance> instance = sound->GetInstance();
        float points[4];
        Points(s, &KeyFrame::volume, instance ? instance->GetVolume() : 0.0f, points);
        sound->SetVolume(Interpolator(a, s)(points));
    }
    // File and state act on the key's own frame only; on the frames after it a true state would
    // start the sound again at each step.
    if (s.cur->time != a.GetCurrentFrame()) return;
    // The file comes before the state, so that a key giving both plays the new sound.
    if (s.cur->file && *s.cur->file != sound->GetPath()) sound->SetPath(*s.cur->file);
    if (s.cur->state) {
        if (*s.cur->state)
            sound->Play();
        else
            sound->Stop();
    }
}

}  // namespace

float InterpolateKeys(float p0, float p1, float p2, float p3, int curKind, int nextKind, float t) {
    // A hold at either end freezes the segment at p1. A kind that is neither hold nor spline
    // counts as linear.
    if (curKind == KeyFrame::kHold || nextKind == KeyFrame::kHold) return p1;
    if (curKind != KeyFrame::kSpline && nextKind != KeyFrame::kSpline) return p1 + (p2 - p1) * t;
    // The end that is not a spline gets a mirrored outer point: p1 = 10 and p2 = 20 give p0 = 0,
    // so the curve leaves p1 with the slope of the straight line.
    if (curKind != KeyFrame::kSpline) p0 = 2.0f * p1 - p2;
    if (nextKind != KeyFrame::kSpline) p3 = 2.0f * p2 - p1;
    // Catmull-Rom weights, which add up to 1. At t = 0.5 they are -0.0625, 0.5625, 0.5625 and
    // -0.0625, so the points 0, 10, 10, 0 give 11.25, above every key; a caller whose range is
    // limited has to clamp.
    const float w0 = t * (t * (2.0f - t) - 1.0f) / 2.0f;
    const float w1 = (t * (t * (3.0f * t - 5.0f)) + 2.0f) / 2.0f;
    const float w2 = t * (t * (4.0f - 3.0f * t) + 1.0f) / 2.0f;
    const float w3 = t * (t * (t - 1.0f)) / 2.0f;
    return w0 * p0 + w1 * p1 + w2 * p2 + w3 * p3;
}

// ---- Construction ----

TClipContent* TTimeAnimation::Clone() {
    TTimeAnimation* copy = new TTimeAnimation(*this);
    // A clone made by a callback inside a goto would copy the running depth, and the matching
    // decrements reach only the original.
    copy->mGotoDepth = 0;
    return copy;
}

size_t KeyFrameAppliers::size() const {
    size_t count = 0;
    for (unsigned bits = mBits; bits != 0; bits &= bits - 1) ++count;
    return count;
}

void KeyFrameAppliers::Apply(TTimeAnimation& animation, const KeyFrameSegment& segment) const {
    // Indexed by bit number, so the order must match the kinds in KeyFrameAppliers. Apply takes
    // the lowest set bit first and clears it with bits & (bits - 1); the table order is therefore
    // also the order in which a key's properties are written.
    static const KeyFrameApplier kAppliers[kKindCount] = {&ApplyPositionAndPivot, &ApplyRotation, &ApplyScale,
                                                          &ApplyImage,            &ApplyOpacity,  &ApplyText,
                                                          &ApplyTextColor,        &ApplySound,    &ApplyVisibility};
    for (unsigned bits = mBits; bits != 0; bits &= bits - 1) kAppliers[__builtin_ctz(bits)](animation, segment);
}

void TTimeAnimation::BuildAppliers(KeyFrame& key) {
    KeyFrameAppliers& a = key.appliers;
    a.clear();
    // Position and pivot share one applier because each of the two clip translations depends on
    // both.
    if (key.position || key.pivot) a.Add(KeyFrameAppliers::kPositionAndPivot);
    if (key.rotation) a.Add(KeyFrameAppliers::kRotation);
    if (key.scale) a.Add(KeyFrameAppliers::kScale);
    if (key.imagePath) a.Add(KeyFrameAppliers::kImage);
    if (key.opacity) a.Add(KeyFrameAppliers::kOpacity);
    if (key.text) a.Add(KeyFrameAppliers::kText);
    if (key.textColor) a.Add(KeyFrameAppliers::kTextColor);
    if (key.volume || key.file || key.state) a.Add(KeyFrameAppliers::kSound);
    if (key.show) a.Add(KeyFrameAppliers::kVisibility);
}

void TTimeAnimation::AddTimeline(const Timeline& timeline) {
    // The keys go where the timelines are (a plain copy would take the heap).
    const ArenaAllocator<KeyFrame> where(mTimelines.get_allocator());
    mTimelines.push_back(Timeline{timeline.name, KeyFrameList(timeline.keys.begin(), timeline.keys.end(), where)});
    for (KeyFrame& key : mTimelines.back().keys) BuildAppliers(key);
}

void TTimeAnimation::AddNamedFrame(const NamedFrame& frame) {
    mNamedFrames[frame.name].push_back(frame);
    // Keeps the frame numbers sorted and without repeats for the binary search in
    // CheckNamedFrames: adding 12 to 5, 20 gives 5, 12, 20, and adding 20 again changes nothing.
    const auto at = std::lower_bound(mNamedFrameNumbers.begin(), mNamedFrameNumbers.end(), frame.frame);
    if (at == mNamedFrameNumbers.end() || *at != frame.frame) mNamedFrameNumbers.insert(at, frame.frame);
    mNamedFrameMask |= NamedFrameBit(frame.frame);
    if (frame.hasDelay) mAnyDelay = true;
    // A label waited for in mJumpTo is jumped to as soon as a frame of that name comes in. This
    // runs last because the goto looks the entry up in what was filled above.
    if (!mJumpTo.empty() && frame.name == mJumpTo) GotoNamedFrame(mJumpTo);
}

// ---- Named frames ----

bool TTimeAnimation::SetNamedFrameCallback(const std::string& name, const boost::function<void()>& f) {
    if (!HasNamedFrame(name)) return false;
    if (f)
        mCallbacks[name] = f;
    else
        mCallbacks.erase(name);
    return true;
}

int TTimeAnimation::GetNamedFrameCount(const std::string& name) const {
    const auto it = mNamedFrames.find(name);
    return it == mNamedFrames.end() ? -1 : static_cast<int>(it->second.size());
}

int TTimeAnimation::GetNamedFrameTime(const std::string& name, int i) const {
    const auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end() || i < 0 || i >= static_cast<int>(it->second.size())) return -1;
    return it->second[static_cast<size_t>(i)].frame;
}

int TTimeAnimation::FindNextNamedFrame(const std::string& name) const {
    const auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end()) return -1;
    // Gives an index into the label's entries, not a frame number. The entries are in the order
    // they were added, so this is the first later one in that order, not necessarily the nearest.
    for (size_t i = 0; i < it->second.size(); ++i)
        if (it->second[i].frame > mFrame) return static_cast<int>(i);
    return -1;
}

int TTimeAnimation::GotoNamedFrame(const std::string& name) {
    const auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end()) return -1;
    int index = 0;
    // A label used several times leads to its next place and wraps to the first: with entries at
    // 10, 30 and 50, frame 30 goes to index 2, and frame 50 finds none and goes to index 0. A
    // single entry is taken even when it lies behind.
    if (it->second.size() > 1) index = std::max(0, FindNextNamedFrame(name));
    GotoEntry(name, index);
    return index;
}

int TTimeAnimation::CountNamedFrames() const {
    int count = 0;
    for (const auto& entry : mNamedFrames) count += static_cast<int>(entry.second.size());
    return count;
}

void TTimeAnimation::GotoEntry(const std::string& name, int index) {
    // Never inserts a label, and a chain of gotos that comes back on itself ends
    // after one pass over every entry.
    const auto it = mNamedFrames.find(name);
    if (it == mNamedFrames.end() || index < 0 || index >= static_cast<int>(it->second.size())) return;
    if (mGotoDepth > CountNamedFrames()) return;
    ++mGotoDepth;
    NamedFrame& entry = it->second[static_cast<size_t>(index)];
    mFrame = entry.frame;
    // The trigger may jump again and move mFrame, so the Step after it poses the frame where the
    // chain ended. The entry must not be read afterwards, since a callback may add named frames
    // and move the list's storage.
    TriggerNamedFrame(entry);
    Step(false);
    --mGotoDepth;
}

// Restarts the entry's countdown, runs its command, then its callback, which therefore sees the
// playing flag and frame the command left. A random delay of 10 counts from 5 to 14 checks for a
// non-negative draw: 0 to 9 from the remainder, plus 5.
void TTimeAnimation::TriggerNamedFrame(NamedFrame& entry) {
    // Without a positive delay there is nothing to count (and nothing to divide by).
    if (entry.hasDelay && entry.delay > 0)
        entry.countdown = entry.randomDelay ? GameRand() % entry.delay + entry.delay / 2 : entry.delay;
    // Copies: a callback may add named frames or replace callbacks.
    const std::string name = entry.name;
    const std::string params = entry.params;
    switch (entry.command) {
        case NamedFrame::kPlay:
            mPlaying = true;
            break;
        case NamedFrame::kStop:
            mPlaying = false;
            break;
        case NamedFrame::kGoto:
        case NamedFrame::kGotoAndPlay:
        case NamedFrame::kGotoAndStop: {
            // Read before the jump, because callbacks along the chain may add entries and leave
            // the reference dangling.
            const int command = entry.command;
            GotoEntry(params, 0);
            if (command == NamedFrame::kGotoAndPlay) mPlaying = true;
            if (command == NamedFrame::kGotoAndStop) mPlaying = false;
            break;
        }
        default:
            break;
    }
    const auto callback = mCallbacks.find(name);
    if (callback != mCallbacks.end() && callback->second) {
        const boost::function<void()> f = callback->second;
        f();
    }
}

void TTimeAnimation::CheckNamedFrames() {
    // Nothing counts down and nothing sits on this frame: the scan would find nothing.
    if (!mAnyDelay && (!mPlaying || (mNamedFrameMask & NamedFrameBit(mFrame)) == 0 ||
                       !std::binary_search(mNamedFrameNumbers.begin(), mNamedFrameNumbers.end(), mFrame)))
        return;
    for (auto& label : mNamedFrames) {
        for (NamedFrame& entry : label.second) {
            // Countdowns run while the animation is stopped too, which is how a delayed frame can
            // start it again.
            if (entry.hasDelay && entry.countdown > 0) --entry.countdown;
            if (entry.frame == mFrame && mPlaying) {
                TriggerNamedFrame(entry);
                // One trigger ends the check. The callback may have changed the lists being
                // walked, so going on could use a dead reference.
                return;
            }
            if (entry.hasDelay && entry.countdown == 0) {
                mFrame = entry.frame;
                TriggerNamedFrame(entry);
                return;
            }
        }
    }
}

// ---- Playing ----

void TTimeAnimation::SetCurrentFrame(int f) {
    // Poses the frame without triggering the names that sit on it; GotoNamedFrame is the way to do
    // both.
    mFrame = f;
    Step(false);
}

void TTimeAnimation::RunStep(bool intermediate) {
    if (mPlaying) {
        Step(intermediate);
        CheckNamedFrames();
        // Moves on even if the check has just stopped the animation: stopped by a label on 20 it
        // waits on 21, so playing on does not meet that label again. After a goto, GotoEntry has
        // already posed the target, and play continues one frame past it.
        ++mFrame;
    } else {
        CheckNamedFrames();
        if (mPlaying) ++mFrame;
    }
}

void TTimeAnimation::SetOwner(const boost::weak_ptr<Clip>& owner) {
    mOwner = owner;
    mOwnerSeen = owner.lock().get();
    // The remembered clips were found below the previous owner and must not be used with the new
    // one.
    mFound.Clear();
}

void TTimeAnimation::Update(float dt) {
    // A callback may take this content off its clip; stay alive until done. A
    // clip walk keeps what is taken off until it is over; elsewhere, hold it.
    boost::shared_ptr<TClipContent> keep;
    if (!Clip::InWalk())
        if (const boost::shared_ptr<Clip> owner = mOwner.lock())
            if (owner->GetContent().get() == this) keep = owner->GetContent();
    mAccumulator += dt;
    // At 2.5 frame periods two steps run and half a period stays for the next call. Within the
    // step limit only the last due step is not intermediate, so blended poses are worked out once
    // per call and not for each frame caught up.
    const int due = static_cast<int>(static_cast<double>(mAccumulator) / static_cast<double>(kFramePeriod));
    const int steps = std::min(due, kMaxStepsPerUpdate);
    for (int i = 1; i <= steps; ++i) RunStep(i != due);
    // Time beyond the step limit is dropped.
    mAccumulator -= static_cast<float>(due) * kFramePeriod;
}

void TTimeAnimation::Advance(int count) {
    // All steps are intermediate: from frame 0 with keys at 0, 5 and 20, ten steps pose only
    // frames 0 and 5. A stopped animation does not move unless a named frame starts it.
    for (int i = 0; i < count; ++i) RunStep(true);
}

template <typename F>
void TTimeAnimation::ForEachChildAnimation(F f) {
    const boost::shared_ptr<Clip> owner = mOwner.lock();
    if (!owner) return;
    // Copies: an animation's recursion may not reorder what is being walked.
    const Clip::ChildList pivots = owner->GetChildren();
    for (const Clip::Ptr& pivot : pivots) {
        if (pivot->GetName().compare(0, sizeof kPivotPrefix - 1, kPivotPrefix) != 0) continue;
        const Clip::ChildList children = pivot->GetChildren();
        for (const Clip::Ptr& child : children) {
            const boost::shared_ptr<TTimeAnimation> animation =
                boost::dynamic_pointer_cast<TTimeAnimation>(child->GetContent());
            if (animation && animation.get() != this) f(*animation);
        }
    }
}

void TTimeAnimation::PlayRecursive() {
    if (!mOwner.lock()) return;
    mPlaying = true;
    ForEachChildAnimation([](TTimeAnimation& a) { a.PlayRecursive(); });
}

void TTimeAnimation::StopRecursive() {
    if (!mOwner.lock()) return;
    mPlaying = false;
    ForEachChildAnimation([](TTimeAnimation& a) { a.StopRecursive(); });
}

void TTimeAnimation::RestartRecursive() {
    if (!mOwner.lock()) return;
    // Only the state changes here; the clips take the pose of frame 0 at the next step.
    mFrame = 0;
    mPlaying = true;
    ForEachChildAnimation([](TTimeAnimation& a) { a.RestartRecursive(); });
}

void TTimeAnimation::AskAhead(int stage) const {
    if (mTimelines.empty()) return;
    // Stage 0 only works out addresses from this object. Stage 1 reads the first timeline itself,
    // so it should come later, once the lines asked for in stage 0 have arrived.
    if (stage == 0) {
        PrefetchLines(mTimelines.data(), mTimelines.data() + 1);
        // The walk asked for this object's first two lines; a step reads on to
        // the end of the first timeline's found clips, a line or two more.
        PrefetchLines(reinterpret_cast<const char*>(this) + 2 * kCacheLine, &mFound.first + 1);
        return;
    }
    // A key's numbers lie before its texts: the step reads these bytes of the
    // keys it searches and interpolates (the first few, in most timelines),
    // which can span three lines.
    static const size_t kNumbers = offsetof(KeyFrame, imagePath);
    static const size_t kKeysAhead = 4;
    const KeyFrameList& keys = mTimelines.front().keys;
    const size_t count = std::min(keys.size(), kKeysAhead);
    for (size_t k = 0; k < count; ++k) {
        const char* key = reinterpret_cast<const char*>(&keys[k]);
        PrefetchLines(key, key + kNumbers);
    }
}

void TTimeAnimation::Step(bool intermediate) {
    // Updated by a clip walk through its owner: the walk keeps the owner alive.
    if (mOwnerSeen != nullptr && Clip::UpdatingClip() == mOwnerSeen && !mOwner.expired()) {
        // Uses the remembered raw pointer to spare the reference count that lock() would take; the
        // checks above show that the owner is the clip being updated and still exists.
        StepOwner(*mOwnerSeen, intermediate);
        return;
    }
    if (const boost::shared_ptr<Clip> owner = mOwner.lock()) StepOwner(*owner, intermediate);
}

namespace {
// A name the dotted-path lookup takes as one plain part.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('.') == std::string::npos && name.find('\0') == std::string::npos;
}
}  // namespace

void TTimeAnimation::StepOwner(Clip& owner, bool intermediate) {
    for (size_t t = 0; t < mTimelines.size(); ++t) {
        const Timeline& timeline = mTimelines[t];
        const KeyFrameList& keys = timeline.keys;
        // Past its last key a timeline writes nothing, and its clips keep what they were last
        // given.
        if (keys.empty() || keys.back().time < mFrame) continue;
        const size_t n = keys.size();
        // Looks for the last key at or before the frame; the keys must be in time order. With keys
        // at 0, 10, 10 and 20, frame 10 gives index 2, the later of the equal ones. Before the
        // first key nothing matches and i ends at n.
        size_t i = 0;
        while (i < n && !(keys[i].time <= mFrame && (i + 1 == n || mFrame < keys[i + 1].time))) ++i;
        if (i == n) continue;
        // While catching up, a frame is worked out only where a key sits, so that sound commands
        // and other switches are not missed; blended values in between would soon be overwritten.
        if (intermediate && keys[i].time != mFrame) continue;

        // The pivot and target are borrowed for the appliers: they hold no
        // reference, and a clip taken out meanwhile lives on until the walk ends.
        Clip* pivot;
        Clip* target;
        TKeyFrameImage* image = nullptr;
        Clip::Ptr heldPivot, heldTarget;
        FoundClips& found = mFound.For(t, mTimelines.size());
        if (found.plainName < 0) found.plainName = IsPlainName(timeline.name) ? 1 : 0;
        if (found.plainName != 0) {
            // The pivot is read only while the owner's list is as it was, so
            // it is still a child there and alive.
            if (found.owner != &owner || found.ownerVersion != owner.GetChildrenVersion() ||
                (found.pivot != nullptr && found.pivotVersion != found.pivot->GetChildrenVersion())) {
                // A failed search is remembered as well: a null pivot is not looked for again
                // until the owner's child list changes.
                found.owner = &owner;
                found.ownerVersion = owner.GetChildrenVersion();
                found.pivot = owner.FindDirectChild(kPivotPrefix, timeline.name);
                found.pivotVersion = found.pivot ? found.pivot->GetChildrenVersion() : 0;
                found.target = found.pivot ? found.pivot->FindDirectChild("", timeline.name) : nullptr;
            }
            pivot = found.pivot;
            target = found.target;
        } else {
            // A name with a dot goes through the path lookup at each step. These results are not
            // remembered, so they are held by reference while the appliers run.
            heldPivot = owner.FindChild(kPivotPrefix + timeline.name);
            heldTarget = heldPivot ? heldPivot->FindChild(timeline.name) : Clip::Ptr();
            pivot = heldPivot.get();
            target = heldTarget.get();
        }
        if (target == nullptr) continue;
        // A cast through the type's records each step would cost more than the
        // rest of a plain step; the content's address and type say when it is due.
        if (TClipContent* const content = target->GetContent().get()) {
            const std::type_info* const type = &typeid(*content);
            // A new content may sit at a freed one's address, but with the same type the cast
            // gives the same result, so the remembered image pointer still fits.
            if (content != found.content || type != found.contentType) {
                found.content = content;
                found.contentType = type;
                found.image = dynamic_cast<TKeyFrameImage*>(content);
            }
            image = found.image;
        }
        const KeyFrame& next = keys[std::min(i + 1, n - 1)];
        // Neighbours beyond the ends repeat the end key: with three keys, index 1 gives keys 0, 1,
        // 2, 2 and index 2 gives 1, 2, 2, 2.
        const KeyFrameSegment segment = {&keys[i == 0 ? 0 : i - 1], &keys[i], &next,
                                         &keys[i + 2 < n ? i + 2 : n - 1], pivot, target, image};
        // The next key's mask decides, so a property runs only towards a key that has it, and each
        // applier must cope with a current key that lacks it. On the last key, next is that key
        // itself and its own values are applied.
        next.appliers.Apply(*this, segment);
    }
}

boost::shared_ptr<Clip> TTimeAnimation::GetParentClipByPath(const Clip& target) {
    const boost::shared_ptr<Scene> scene = target.GetScene();
    if (!scene) return Clip::Ptr();
    const std::string path = target.GetFullPath();
    // Cuts the last part off the path, so "a.b.c" looks up "a.b". A path without a dot has no
    // parent to name and gives an empty pointer.
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return Clip::Ptr();
    return scene->GetObject(path.substr(0, dot));
}

boost::shared_ptr<TTimeAnimation> GetObjectTimeline(const boost::shared_ptr<Scene>& scene, const std::string& path) {
    const boost::shared_ptr<Clip> clip = Scene::GetObject(scene, path);
    if (!clip) return boost::shared_ptr<TTimeAnimation>();
    // Empty also when the clip's content is something other than a time animation, so callers must
    // check the result.
    return boost::dynamic_pointer_cast<TTimeAnimation>(clip->GetContent());
}

}  // namespace Kelm
