#pragma once
// Key-framed animation of a clip's objects at a fixed 60 steps per second.
//
// The clip holding the animation is its owner. A timeline named N drives the
// owner's child "PIVOT_" + N (position, pivot, rotation, scale, opacity,
// visibility) and that clip's child N, the target (its offset from the pivot,
// text colour, image, text, sound). Named frames are labelled frames with a
// play/stop/goto command, an optional repeating delay and an optional callback.
//
// Sections: records; the animation (construction, named frames, playing, the
// clock and steps, lookups).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/scene/ClipArena.h"
#include "engine/scene/ClipContent.h"

namespace Kelm {

class Clip;
class Scene;
class TKeyFrameImage;
class TTimeAnimation;
struct KeyFrame;

// The four keys around the current frame and the clips they act on.
struct KeyFrameSegment {
    const KeyFrame* prev;
    const KeyFrame* cur;
    const KeyFrame* next;
    const KeyFrame* next2;
    Clip* pivot;
    Clip* target;
    // The target's content as an image, or null when it is none.
    TKeyFrameImage* image;
};

// Appliers take the animation they run for, never keep one: a clone outlives
// the animation it was copied from.
typedef void (*KeyFrameApplier)(TTimeAnimation&, const KeyFrameSegment&);

// The appliers a key calls for, one bit each in their fixed order of
// application: two bytes in the key instead of a list of functions.
class KeyFrameAppliers {
public:
    enum Kind { kPositionAndPivot, kRotation, kScale, kImage, kOpacity, kText, kTextColor, kSound, kVisibility, kKindCount };

    void clear() { mBits = 0; }
    void Add(Kind kind) { mBits = static_cast<uint16_t>(mBits | (1u << kind)); }
    bool Has(Kind kind) const { return (mBits >> kind) & 1u; }
    bool empty() const { return mBits == 0; }
    size_t size() const;
    // Runs the appliers in their order.
    void Apply(TTimeAnimation& animation, const KeyFrameSegment& segment) const;

private:
    uint16_t mBits = 0;
};

struct KeyFrame {
    enum Interpolation { kLinear = 0, kHold = 1, kSpline = 2 };

    // Each property is set or not (not: the applier reads the clip's current
    // value). The values live in the key itself, numbers first: a timeline's
    // keys are one array the steps read without following pointers.
    int time = 0;
    int interpolation = kLinear;
    KeyFrameAppliers appliers;  // built from the properties present
    std::optional<KelmVector2> position;
    std::optional<KelmVector2> pivot;
    std::optional<KelmVector2> scale;
    std::optional<float> rotation;  // radians
    std::optional<float> opacity;   // 0..1
    std::optional<float> volume;
    std::optional<bool> show;
    std::optional<bool> state;  // play (true) or stop the sound
    std::optional<Color> textColor;
    std::optional<std::string> imagePath;
    std::optional<std::string> file;
    std::optional<std::string> text;
};

// An animation made during a scene load keeps its timelines and their keys
// in the load's arena, beside its clips, which a walk of thousands of them
// reads every frame; any other (a copy too) keeps them on the heap.
typedef std::vector<KeyFrame, ArenaAllocator<KeyFrame>> KeyFrameList;

struct Timeline {
    std::string name;
    KeyFrameList keys;
};

typedef std::vector<Timeline, ArenaAllocator<Timeline>> TimelineList;

struct NamedFrame {
    enum Command { kPlay = 0, kStop = 1, kGoto = 2, kGotoAndPlay = 3, kGotoAndStop = 4, kNone = -1 };

    std::string name;
    int frame = -1;
    int command = kNone;
    std::string params;  // the goto commands' target label
    int delay = 0;
    int countdown = -1;
    bool hasDelay = false;
    bool randomDelay = false;
};

class TTimeAnimation : public TUpdatable {
public:
    // The step length; clock arithmetic in double gives 2 steps for 0.05 s.
    static constexpr float kFramePeriod = 0.016666668f;
    static constexpr int kMaxStepsPerUpdate = 61;

    TTimeAnimation() = default;

    TClipContent* Clone() override;
    void Update(float dt) override;

    // ---- Construction ----

    void SetOwner(const boost::weak_ptr<Clip>& owner);
    boost::shared_ptr<Clip> GetOwner() const { return mOwner.lock(); }
    boost::shared_ptr<Clip> GetClip() const { return GetOwner(); }
    void SetJumpTo(const std::string& label) { mJumpTo = label; }
    const std::string& GetJumpTo() const { return mJumpTo; }
    // Builds the appliers of every key, then appends.
    void AddTimeline(const Timeline& timeline);
    // Appends to the label's list; the label named by jumpTo is jumped to at once.
    void AddNamedFrame(const NamedFrame& frame);
    static void BuildAppliers(KeyFrame& key);
    const TimelineList& GetTimelines() const { return mTimelines; }

    // ---- Named frames ----

    // False (and f dropped) for an unknown label; an empty f removes the callback.
    bool SetNamedFrameCallback(const std::string& name, const boost::function<void()>& f);
    bool HasNamedFrame(const std::string& name) const { return mNamedFrames.count(name) != 0; }
    // -1 for an unknown label.
    int GetNamedFrameCount(const std::string& name) const;
    // -1 for an unknown label or an index out of range.
    int GetNamedFrameTime(const std::string& name, int i) const;
    // The entry jumped to (the first after the current frame when there are
    // several, else the first); -1, and nothing happens, for an unknown label.
    int GotoNamedFrame(const std::string& name);
    // The first entry after the current frame; -1 when none or unknown.
    int FindNextNamedFrame(const std::string& name) const;
    // Jumps to the entry, fires it and applies the frame; an unknown label or
    // index is ignored.
    void GotoEntry(const std::string& name, int index);
    void TriggerNamedFrame(NamedFrame& entry);
    void CheckNamedFrames();

    // ---- Playing ----

    // Sets the frame and applies it fully; named frames do not fire.
    void SetCurrentFrame(int f);
    int GetCurrentFrame() const { return mFrame; }
    bool IsPlaying() const { return mPlaying; }
    void SetPlaying(bool playing) { mPlaying = playing; }
    float GetAccumulator() const { return mAccumulator; }
    // count catch-up steps without time accounting; nothing for count <= 0.
    void Advance(int count);
    void AdvanceFrames(int n) { Advance(n); }
    // Each also acts on the animations of the owner's "PIVOT_" children's
    // children. Play continues where it is; Restart goes to frame 0 and plays.
    void PlayRecursive();
    void StopRecursive();
    void RestartRecursive();
    // The name game code also uses for playing on without rewinding.
    void ResumeRecursive() { PlayRecursive(); }

    // Applies the keys of the current frame; a catch-up (intermediate) step
    // applies only keys that fall exactly on it.
    void Step(bool intermediate);

    // For a clip walk that comes to this animation a few clips later: asks the
    // caches for what a step reads beyond the object's first lines, one link
    // of that chain a call, the link before having come in meanwhile (stage 0:
    // the timelines; stage 1: the first timeline's first keys). Only warms the
    // caches.
    void AskAhead(int stage) const;

    // The clip at the target's full path without its last part.
    static boost::shared_ptr<Clip> GetParentClipByPath(const Clip& target);

private:
    // One step as the clock makes it: keys, named frames, the frame counter.
    void RunStep(bool intermediate);
    void StepOwner(Clip& owner, bool intermediate);
    template <typename F>
    void ForEachChildAnimation(F f);
    int CountNamedFrames() const;

    // Where a timeline's pivot and target were found: kept while the owner's
    // and the pivot's children stay as they were (their versions), so that a
    // step does not compare names. A copy starts empty: it has another owner.
    struct FoundClips {
        const Clip* owner = nullptr;
        Clip* pivot = nullptr;
        Clip* target = nullptr;
        unsigned ownerVersion = 0;
        unsigned pivotVersion = 0;
        // Whether the timeline's name is one plain part (-1: not yet looked at).
        signed char plainName = -1;
        // The target's content as an image, for the content of that address and
        // type: the same object type at the same address casts the same way.
        const TClipContent* content = nullptr;
        const std::type_info* contentType = nullptr;
        TKeyFrameImage* image = nullptr;
    };
    struct FoundClipsCache {
        // One per timeline: the first kept here, beside what a step reads anyway
        // (most animations have one timeline), the others in a list.
        FoundClips first;
        std::vector<FoundClips> others;
        FoundClipsCache() = default;
        FoundClipsCache(const FoundClipsCache&) {}
        FoundClipsCache& operator=(const FoundClipsCache&) {
            Clear();
            return *this;
        }
        void Clear() {
            first = FoundClips();
            others.clear();
        }
        FoundClips& For(size_t timeline, size_t timelines) {
            if (timeline == 0) return first;
            if (others.size() + 1 < timelines) others.resize(timelines - 1);
            return others[timeline - 1];
        }
    };

    // What every step reads comes first, so that an animation is stepped
    // from one or two cache lines: the frame and its state, the owner, the
    // timelines with where the first one's clips were found; the named
    // frames' lists and the callbacks, read only when a frame is due, come last.
    float mAccumulator = 0.0f;
    int mFrame = 0;
    bool mPlaying = true;
    // Whether a named frame counts down a delay. Without one, a step whose
    // frame holds no named frame passes the scan over the map.
    bool mAnyDelay = false;
    // The named frames' numbers folded onto 64 bits: a step whose bit is clear
    // needs no search of the list below (which lies elsewhere in memory).
    static uint64_t NamedFrameBit(int frame) { return uint64_t(1) << (static_cast<unsigned>(frame) & 63u); }
    uint64_t mNamedFrameMask = 0;
    // The owner's address as SetOwner saw it: while the walk updates that clip
    // (and the owner lives), steps use it without taking a reference.
    Clip* mOwnerSeen = nullptr;
    boost::weak_ptr<Clip> mOwner;
    TimelineList mTimelines{ArenaAllocator<Timeline>(ClipArena::Current())};
    FoundClipsCache mFound;
    // The named frames' numbers, ascending and once each.
    std::vector<int> mNamedFrameNumbers;
    // Jumps made within the current chain of gotos.
    int mGotoDepth = 0;
    std::string mJumpTo;
    std::map<std::string, std::vector<NamedFrame>> mNamedFrames;
    std::map<std::string, boost::function<void()>> mCallbacks;
};

// The time animation of the scene object at the path; empty when the object
// is missing or holds none.
boost::shared_ptr<TTimeAnimation> GetObjectTimeline(const boost::shared_ptr<Scene>& scene, const std::string& path);

// Interpolation of four points with the kinds of the segment's ends (linear,
// held, or Catmull-Rom with open ends extended).
float InterpolateKeys(float p0, float p1, float p2, float p3, int curKind, int nextKind, float t);

}  // namespace Kelm
