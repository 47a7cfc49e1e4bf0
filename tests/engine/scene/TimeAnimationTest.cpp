#include "engine/scene/TimeAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/scene/Clip.h"
#include "engine/scene/KeyFrameTargets.h"
#include "engine/scene/SoundXAudio.h"
#include "tests/support/RecordingSound.h"

namespace Kelm {
namespace {

KeyFrame Key(int time, int interpolation = KeyFrame::kLinear) {
    KeyFrame k;
    k.time = time;
    k.interpolation = interpolation;
    return k;
}

KeyFrame KeyAt(int time, float x, int interpolation = KeyFrame::kLinear) {
    KeyFrame k = Key(time, interpolation);
    k.position = KelmVector2(x, 0.0f);
    return k;
}

NamedFrame Label(const std::string& name, int frame, int command, const std::string& params = "") {
    NamedFrame f;
    f.name = name;
    f.frame = frame;
    f.command = command;
    f.params = params;
    return f;
}

// An animation clip with one animated object: "Anim" > "PIVOT_Btn" > "Btn".
struct Rig {
    Clip::Ptr owner = Clip::Create("Anim");
    Clip::Ptr pivot = owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn");
    Clip::Ptr target = pivot->AddChild(boost::shared_ptr<TClipContent>(), "Btn");
    boost::shared_ptr<TTimeAnimation> anim{new TTimeAnimation};

    Rig() {
        anim->SetOwner(owner);
        owner->SetContent(anim);
    }
    void Keys(const std::vector<KeyFrame>& keys) {
        Timeline t;
        t.name = "Btn";
        t.keys.assign(keys.begin(), keys.end());
        anim->AddTimeline(t);
    }
    float X() const { return pivot->GetTranslation().x; }
};

TEST(TimeAnimationTest, ClockStepsAtSixtyPerSecondAndDropsTimeBeyondSixtyOneSteps) {
    struct Row {
        float dt;
        int frames;
        float left;
    };
    for (const Row& row : {Row{0.05f, 2, 0.0166667f}, Row{0.01f, 0, 0.01f}, Row{2.0f, 61, 0.0166667f}}) {
        TTimeAnimation anim;
        anim.Update(row.dt);
        EXPECT_EQ(row.frames, anim.GetCurrentFrame()) << row.dt;
        EXPECT_NEAR(row.left, anim.GetAccumulator(), 1e-5f) << row.dt;
    }
}

TEST(TimeAnimationTest, CatchUpStepsApplyOnlyExactKeyFrames) {
    Rig stalled, smooth;
    for (Rig* rig : {&stalled, &smooth}) rig->Keys({KeyAt(0, 0.0f), KeyAt(100, 100.0f)});
    stalled.anim->Update(2.0f);  // 61 catch-up steps, none the last due
    for (int i = 0; i < 61; ++i) smooth.anim->Update(TTimeAnimation::kFramePeriod * 1.01f);
    EXPECT_EQ(61, stalled.anim->GetCurrentFrame());
    EXPECT_FLOAT_EQ(0.0f, stalled.X());
    EXPECT_NEAR(60.0f / 99.0f * 100.0f, smooth.X(), 1e-3f);
}

TEST(TimeAnimationTest, InterpolationBetweenKeys) {
    struct Row {
        const char* what;
        std::vector<KeyFrame> keys;
        int frame;
        float x;
    };
    const int S = KeyFrame::kSpline;
    const std::vector<Row> rows = {
        {"frame before the next key", {KeyAt(0, 0), KeyAt(10, 10)}, 9, 10.0f},
        {"5/9 of the way", {KeyAt(0, 0), KeyAt(10, 10)}, 5, 50.0f / 9.0f},
        {"adjacent keys, first", {KeyAt(0, 3), KeyAt(1, 7)}, 0, 3.0f},
        {"adjacent keys, second", {KeyAt(0, 3), KeyAt(1, 7)}, 1, 7.0f},
        {"held", {KeyAt(0, 3, KeyFrame::kHold), KeyAt(10, 7)}, 8, 3.0f},
        // Weights at t = 0.5: -1/16, 9/16, 9/16, -1/16.
        {"spline midpoint", {KeyAt(0, 0, S), KeyAt(11, 10, S), KeyAt(22, 40, S)}, 5, 3.125f},
        {"spline into a linear key", {KeyAt(0, 0, S), KeyAt(11, 10), KeyAt(22, 40, S)}, 5, 4.375f},
    };
    for (const Row& row : rows) {
        Rig rig;
        rig.Keys(row.keys);
        rig.anim->SetCurrentFrame(row.frame);
        EXPECT_NEAR(row.x, rig.X(), 1e-4f) << row.what;
    }
}

TEST(TimeAnimationTest, PivotOpacityAndTheEndOfATimeline) {
    Rig rig;
    KeyFrame a = KeyAt(0, 10), b = KeyAt(20, 30);
    a.pivot = KelmVector2(4, 6);
    b.pivot = KelmVector2(4, 6);
    a.opacity = float(0.0f);
    b.opacity = float(1.0f);
    rig.Keys({a, b});
    rig.anim->SetCurrentFrame(20);
    EXPECT_EQ(KelmVector2(34, 6), rig.pivot->GetTranslation());  // position + pivot
    EXPECT_EQ(KelmVector2(-4, -6), rig.target->GetTranslation());
    EXPECT_EQ(255, rig.pivot->GetColor().mAlpha);
    rig.anim->SetCurrentFrame(10);
    EXPECT_EQ(134, rig.pivot->GetColor().mAlpha);  // trunc(10/19 * 255)

    rig.pivot->SetPosition(-1, -1);
    rig.anim->SetCurrentFrame(21);
    EXPECT_EQ(KelmVector2(-1, -1), rig.pivot->GetTranslation());
}

class FakeText : public TUpdatable, public TKeyFrameText {
public:
    TClipContent* Clone() override { return new FakeText(*this); }
    void SetKeyFrameText(const std::string& text) override { shown = text; }
    std::string shown;
};

TEST(TimeAnimationTest, MissingClipsContentsAndValuesAreSkipped) {
    Rig rig;
    KeyFrame a = Key(0), b = Key(5);
    b.text = std::string("TXT_B");  // cur lacks the text the applier reads
    b.show = bool(false);
    b.imagePath = std::string("IMG");  // the target holds no image
    rig.Keys({a, b});
    Timeline orphan;
    orphan.name = "Nobody";
    orphan.keys = {KeyAt(0, 1)};
    rig.anim->AddTimeline(orphan);
    rig.anim->SetCurrentFrame(2);
    EXPECT_TRUE(rig.pivot->IsVisible());

    const boost::shared_ptr<FakeText> text(new FakeText);
    rig.target->SetContent(text);
    rig.anim->SetCurrentFrame(5);
    EXPECT_EQ("TXT_B", text->shown);
    EXPECT_FALSE(rig.pivot->IsVisible());
}

TEST(TimeAnimationTest, GotoLoopBackFiresTheTargetAndPlaysOn) {
    Rig rig;
    rig.Keys({KeyAt(0, 5), KeyAt(30, 50)});
    rig.anim->AddNamedFrame(Label("start", 0, NamedFrame::kPlay));
    rig.anim->AddNamedFrame(Label("loop", 30, NamedFrame::kGoto, "start"));
    int starts = 0;
    ASSERT_TRUE(rig.anim->SetNamedFrameCallback("start", [&] { ++starts; }));
    rig.anim->Advance(30);
    EXPECT_EQ(30, rig.anim->GetCurrentFrame());
    EXPECT_EQ(1, starts);
    rig.anim->Advance(1);  // frame 30: back to 0, fired and applied, then on to 1
    EXPECT_EQ(1, rig.anim->GetCurrentFrame());
    EXPECT_EQ(2, starts);
    EXPECT_FLOAT_EQ(5.0f, rig.X());
    EXPECT_TRUE(rig.anim->IsPlaying());
}

// The steps (counted from 0) at which the entry fires.
std::vector<int> FiringSteps(NamedFrame entry, int steps) {
    TTimeAnimation anim;
    anim.AddNamedFrame(entry);
    std::vector<int> fired;
    int step = 0;
    anim.SetNamedFrameCallback(entry.name, [&] { fired.push_back(step); });
    for (; step < steps; ++step) anim.Advance(1);
    return fired;
}

TEST(TimeAnimationTest, DelayedEntriesRefire) {
    NamedFrame idle = Label("idle", 5, NamedFrame::kPlay);
    idle.delay = 10;
    idle.hasDelay = true;
    EXPECT_EQ((std::vector<int>{5, 15, 25, 35}), FiringSteps(idle, 36));

    // Random delays are rand() % d + d / 2: within [5, 15) for d = 10.
    idle.randomDelay = true;
    for (const int r : {0, 9, 23}) {
        SetGameRandScript({r});
        EXPECT_EQ((std::vector<int>{5, 5 + r % 10 + 5}), FiringSteps(idle, 5 + r % 10 + 6)) << r;
    }
    SetGameRandScript({});

    // A delay flag without a delay never divides by zero and never repeats.
    idle.delay = 0;
    EXPECT_EQ(std::vector<int>{5}, FiringSteps(idle, 40));
}

// Named frames fire on their frames only, whichever label holds them, also when
// one is added while the animation runs, and none fires while it is stopped;
// a copy fires on the same frames.
TEST(TimeAnimationTest, NamedFramesFireOnTheirFramesAndNotWhileStopped) {
    TTimeAnimation anim;
    std::vector<std::string> fired;
    int step = 0;
    anim.AddNamedFrame(Label("b", 7, NamedFrame::kNone));
    anim.AddNamedFrame(Label("b", 9, NamedFrame::kNone));
    anim.AddNamedFrame(Label("a", 3, NamedFrame::kNone));
    anim.AddNamedFrame(Label("c", 12, NamedFrame::kStop));
    for (const char* name : {"a", "b", "c", "d"})
        if (anim.HasNamedFrame(name))
            anim.SetNamedFrameCallback(name, [&fired, &step, name] { fired.push_back(name + std::to_string(step)); });
    for (; step < 5; ++step) anim.Advance(1);
    anim.AddNamedFrame(Label("d", 10, NamedFrame::kNone));
    anim.SetNamedFrameCallback("d", [&fired, &step] { fired.push_back("d" + std::to_string(step)); });
    const std::unique_ptr<TClipContent> copy(anim.Clone());
    for (; step < 20; ++step) anim.Advance(1);
    EXPECT_EQ((std::vector<std::string>{"a3", "b7", "b9", "d10", "c12"}), fired);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_EQ(13, anim.GetCurrentFrame());  // the stopping step still counts its frame

    fired.clear();
    auto& again = static_cast<TTimeAnimation&>(*copy);
    for (step = 5; step < 20; ++step) again.Advance(1);
    EXPECT_EQ((std::vector<std::string>{"b7", "b9", "d10", "c12"}), fired);
}

TEST(TimeAnimationTest, CallbacksSetUnsetAndUnknown) {
    TTimeAnimation anim;
    anim.AddNamedFrame(Label("a", 2, NamedFrame::kStop));
    int calls = 0;
    EXPECT_FALSE(anim.SetNamedFrameCallback("b", [&] { ++calls; }));
    EXPECT_FALSE(anim.HasNamedFrame("b"));
    EXPECT_TRUE(anim.SetNamedFrameCallback("a", [&] { ++calls; }));
    anim.Advance(3);
    EXPECT_EQ(1, calls);
    EXPECT_FALSE(anim.IsPlaying());
    EXPECT_TRUE(anim.SetNamedFrameCallback("a", boost::function<void()>()));
    anim.GotoNamedFrame("a");
    EXPECT_EQ(1, calls);
}

TEST(TimeAnimationTest, GotoCommandsLeaveTheTargetsPlayingStateOrSetTheirOwn) {
    // "rest" stops where it lies, "pass" does nothing; the jump at frame 5 goes to one.
    const struct {
        int command;
        const char* target;
        bool playing;
    } rows[] = {
        {NamedFrame::kGoto, "rest", false},      {NamedFrame::kGotoAndPlay, "rest", true},
        {NamedFrame::kGotoAndStop, "pass", false}, {NamedFrame::kGoto, "pass", true},
    };
    for (const auto& row : rows) {
        TTimeAnimation anim;
        anim.AddNamedFrame(Label("jump", 5, row.command, row.target));
        anim.AddNamedFrame(Label("rest", 20, NamedFrame::kStop));
        anim.AddNamedFrame(Label("pass", 40, NamedFrame::kNone));
        anim.Advance(6);
        EXPECT_EQ(row.playing, anim.IsPlaying()) << row.command << " " << row.target;
    }
}

TEST(TimeAnimationTest, UnknownGotoTargetsAndCyclesEnd) {
    TTimeAnimation anim;
    anim.AddNamedFrame(Label("lost", 1, NamedFrame::kGotoAndStop, "nowhere"));
    anim.Advance(3);
    EXPECT_FALSE(anim.HasNamedFrame("nowhere"));
    EXPECT_EQ(-1, anim.GotoNamedFrame("nowhere"));
    EXPECT_FALSE(anim.IsPlaying());

    TTimeAnimation cycle;
    cycle.AddNamedFrame(Label("A", 10, NamedFrame::kGoto, "B"));
    cycle.AddNamedFrame(Label("B", 20, NamedFrame::kGoto, "A"));
    int fired = 0;
    cycle.SetNamedFrameCallback("A", [&] { ++fired; });
    cycle.Advance(11);
    EXPECT_LE(fired, 4);
    EXPECT_GE(fired, 1);
}

TEST(TimeAnimationTest, NamedFrameLookupsAndJumps) {
    TTimeAnimation anim;
    anim.SetJumpTo("idle");
    anim.AddNamedFrame(Label("hit", 10, NamedFrame::kPlay));
    anim.AddNamedFrame(Label("hit", 40, NamedFrame::kPlay));
    EXPECT_EQ(0, anim.GetCurrentFrame());
    anim.AddNamedFrame(Label("idle", 25, NamedFrame::kStop));  // the jumpTo label: jumped to at once
    EXPECT_EQ(25, anim.GetCurrentFrame());
    EXPECT_FALSE(anim.IsPlaying());

    EXPECT_EQ(2, anim.GetNamedFrameCount("hit"));
    EXPECT_EQ(-1, anim.GetNamedFrameCount("none"));
    EXPECT_EQ(40, anim.GetNamedFrameTime("hit", 1));
    EXPECT_EQ(-1, anim.GetNamedFrameTime("hit", 2));
    EXPECT_EQ(-1, anim.GetNamedFrameTime("none", 0));
    EXPECT_EQ(1, anim.FindNextNamedFrame("hit"));
    EXPECT_EQ(-1, anim.FindNextNamedFrame("idle"));

    EXPECT_EQ(1, anim.GotoNamedFrame("hit"));  // the first after frame 25
    EXPECT_EQ(40, anim.GetCurrentFrame());
    EXPECT_EQ(0, anim.GotoNamedFrame("hit"));  // none after 40: the first
    EXPECT_EQ(10, anim.GetCurrentFrame());
    anim.AdvanceFrames(-3);
    EXPECT_EQ(10, anim.GetCurrentFrame());
}

TEST(TimeAnimationTest, RecursiveControlsReachAnimationsUnderPivots) {
    Rig rig;
    const boost::shared_ptr<TTimeAnimation> inner(new TTimeAnimation);
    inner->SetOwner(rig.target);
    rig.target->SetContent(inner);
    const auto both = [&](int frame, bool playing) {
        EXPECT_EQ(frame, rig.anim->GetCurrentFrame());
        EXPECT_EQ(frame, inner->GetCurrentFrame());
        EXPECT_EQ(playing, rig.anim->IsPlaying());
        EXPECT_EQ(playing, inner->IsPlaying());
    };
    rig.anim->Advance(7);
    inner->Advance(7);
    rig.anim->StopRecursive();
    both(7, false);
    // Play and its other name, Resume, go on where they are; Restart rewinds.
    rig.anim->PlayRecursive();
    both(7, true);
    rig.anim->StopRecursive();
    rig.anim->ResumeRecursive();
    both(7, true);
    rig.anim->RestartRecursive();
    both(0, true);
}

TEST(TimeAnimationTest, CloneAnimatesAfterItsSourceIsGone) {
    Rig rig;
    rig.Keys({KeyAt(0, 0), KeyAt(10, 90)});
    rig.anim->AddNamedFrame(Label("end", 10, NamedFrame::kStop));
    boost::shared_ptr<TTimeAnimation> copy(dynamic_cast<TTimeAnimation*>(rig.anim->Clone()));
    rig.owner->SetContent(boost::shared_ptr<TClipContent>());
    rig.anim.reset();
    copy->Advance(11);
    EXPECT_FLOAT_EQ(90.0f, rig.X());
    EXPECT_FALSE(copy->IsPlaying());
    EXPECT_EQ(copy->GetClip(), rig.owner);
}

class FakeImage : public TUpdatable, public TKeyFrameImage {
public:
    FakeImage(int width, int height) : mWidth(width), mHeight(height) {}
    TClipContent* Clone() override { return new FakeImage(*this); }
    int GetWidth() override { return mWidth; }
    int GetHeight() override { return mHeight; }
    void ChangeImage(const std::string& imageId) override { shown = imageId; }
    std::string shown;

private:
    int mWidth, mHeight;
};

// An image target is placed by its centre: its position keys move the centre
// and its pivot keys are offsets from it. A step remembers how the target's
// content answered as an image; the content changing under it, even to
// another kind of object at the same address, must be seen by the next step.
TEST(TimeAnimationTest, ImageTargetsArePlacedByTheirCentreWhateverTheirContentBecomes) {
    Rig rig;
    KeyFrame a = KeyAt(0, 10), b = KeyAt(10, 10);
    a.pivot = KelmVector2(4, 6);
    b.pivot = KelmVector2(4, 6);
    b.imagePath = std::string("IMG_B");
    rig.Keys({a, b});
    // Each content is built in one block in turn, so that it takes the old one's address.
    alignas(std::max_align_t) static unsigned char block[std::max(sizeof(FakeImage), sizeof(FakeText))];
    const struct {
        const char* what;
        int width, height;  // 0 x 0: a text, not an image
        KelmVector2 target;  // centre - pivot; the pivot clip stays at position + pivot
    } rows[] = {
        {"an image", 20, 30, KelmVector2(6, 9)},
        {"another size at the same address", 40, 10, KelmVector2(16, -1)},
        {"a text at the same address", 0, 0, KelmVector2(-4, -6)},
        {"an image again", 8, 8, KelmVector2(0, -2)},
    };
    for (const auto& row : rows) {
        rig.target->SetContent(boost::shared_ptr<TClipContent>());
        TClipContent* const content = row.width == 0 ? static_cast<TClipContent*>(new (block) FakeText)
                                                     : new (block) FakeImage(row.width, row.height);
        rig.target->SetContent(boost::shared_ptr<TClipContent>(content, [](TClipContent* c) { c->~TClipContent(); }));
        rig.anim->Update(TTimeAnimation::kFramePeriod * 1.01f);
        EXPECT_EQ(KelmVector2(14, 6), rig.pivot->GetTranslation()) << row.what;
        EXPECT_EQ(row.target, rig.target->GetTranslation()) << row.what;
    }
    rig.anim->SetCurrentFrame(10);
    EXPECT_EQ("IMG_B", dynamic_cast<FakeImage*>(rig.target->GetContent().get())->shown);
    rig.target->SetContent(boost::shared_ptr<TClipContent>());
}

// A step remembers where it found a timeline's pivot and target; each change
// to the children below the owner (a replacement, a removal, a rename, a new
// first clip of the name, a reorder) must send the next step to the clips that
// now answer to the names. Under the sanitizers a remembered clip that was
// freed shows here too (the rows let go of the clips they take out).
Clip::Ptr NewTextTarget(const Clip::Ptr& pivot) {
    return pivot->AddChild(boost::shared_ptr<TClipContent>(new FakeText), "Btn");
}

std::string ShownBy(const Clip::Ptr& target) {
    const FakeText* text = dynamic_cast<const FakeText*>(target->GetContent().get());
    return text ? text->shown : "";
}

TEST(TimeAnimationTest, StepsFollowChangesToThePivotAndTarget) {
    struct Row {
        const char* change;
        void (*prepare)(Rig& rig);  // before the clips are first found; may be null
        // Returns the target the steps must now drive, or null for none.
        Clip::Ptr (*apply)(Rig& rig);
    } rows[] = {
        {"target replaced", nullptr,
         [](Rig& r) {
             r.target.reset();
             return r.pivot->ReplaceChildWithNew(boost::shared_ptr<TClipContent>(new FakeText), "Btn", false);
         }},
        {"target removed", nullptr,
         [](Rig& r) {
             r.pivot->RemoveChild("Btn");
             r.target.reset();
             return Clip::Ptr();
         }},
        {"target renamed away", nullptr,
         [](Rig& r) {
             r.target->SetName("Gone");
             return Clip::Ptr();
         }},
        {"a new first target", nullptr,
         [](Rig& r) {
             const Clip::Ptr first = NewTextTarget(Clip::Create("holder"));
             r.target->SetName("Old");
             r.pivot->AttachChildBefore(r.target, first);
             return first;
         }},
        {"pivot removed", nullptr,
         [](Rig& r) {
             r.owner->RemoveChild("PIVOT_Btn");
             r.pivot.reset();
             r.target.reset();
             return Clip::Ptr();
         }},
        {"pivot renamed, another takes its name", nullptr,
         [](Rig& r) {
             r.pivot->SetName("PIVOT_Old");
             return NewTextTarget(r.owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn"));
         }},
        {"a second pivot of the name sent to the front",
         [](Rig& r) {
             // Names are not checked on a rename: two pivots answer, the first wins.
             const Clip::Ptr second = r.owner->AddChild(boost::shared_ptr<TClipContent>(), "Second");
             NewTextTarget(second);
             second->SetName("PIVOT_Btn");
         },
         [](Rig& r) {
             const Clip::Ptr second = r.owner->GetChild(1);
             r.owner->SendChildToBack(second);
             return second->FindChild("Btn");
         }},
    };
    for (const Row& row : rows) {
        Rig rig;
        KeyFrame mid = KeyAt(6, 60), end = KeyAt(10, 90);
        mid.text = std::string("T6");
        end.text = std::string("T10");
        rig.Keys({KeyAt(0, 0), mid, end});
        if (row.prepare) row.prepare(rig);
        for (int i = 0; i < 2; ++i) rig.anim->Update(TTimeAnimation::kFramePeriod * 1.01f);
        EXPECT_FLOAT_EQ(12.0f, rig.X()) << row.change;  // frame 1 of 0..6
        const Clip::Ptr oldPivot = rig.pivot;
        const Clip::Ptr driven = row.apply(rig);
        const KelmVector2 oldAt = oldPivot ? oldPivot->GetTranslation() : KelmVector2();
        for (int i = 0; i < 5; ++i) rig.anim->Update(TTimeAnimation::kFramePeriod * 1.01f);
        if (driven) {
            EXPECT_FLOAT_EQ(60.0f, driven->GetParent()->GetTranslation().x) << row.change;
            EXPECT_EQ("T6", ShownBy(driven)) << row.change;
        }
        if (oldPivot && (!driven || driven->GetParent() != oldPivot)) {
            EXPECT_EQ(oldAt, oldPivot->GetTranslation()) << row.change << ": the old pivot moved on";
        }
    }
}

TEST(TimeAnimationTest, SoundKeysStartAndStopTheTargetsSound) {
    testsound::ScopedSoundPlatform platform({"beep"});
    Rig rig;
    const boost::shared_ptr<TSoundXAudio> sound(new TSoundXAudio("beep"));
    rig.target->SetContent(sound);
    KeyFrame a = Key(0), b = Key(3), c = Key(6);
    b.state = bool(true);
    c.state = bool(false);
    c.file = std::string("beep");
    rig.Keys({a, b, c});  // a segment runs the sound keys of the key that ends it
    rig.anim->Advance(5);
    EXPECT_TRUE(sound->IsPlaying());
    rig.anim->Advance(2);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ((testsound::Log{"new 1 beep", "play 1 auto", "stop 1"}), platform.Sounds().mLog);
}

// A wide clip's walk asks ahead for the keys of animated clips a few places on.
// Whatever the first animation's callback does to those clips meanwhile, the
// walk goes on safely and the untouched animations step as they would alone.
TEST(TimeAnimationTest, WideWalksStepEveryAnimationWhateverChangesAhead) {
    struct Row {
        const char* change;
        int changed;  // the sibling changed (the first animation's callback is at 0)
        void (*apply)(const Clip::Ptr& layer, const Clip::Ptr& sibling);
    } rows[] = {
        {"emptied", 3, [](const Clip::Ptr&, const Clip::Ptr& c) { c->RemoveAll(); }},
        {"given a plain content", 2,
         [](const Clip::Ptr&, const Clip::Ptr& c) { c->SetContent(boost::shared_ptr<TClipContent>(new FakeText)); }},
        {"given an animation without timelines", 4,
         [](const Clip::Ptr&, const Clip::Ptr& c) {
             const boost::shared_ptr<TTimeAnimation> bare(new TTimeAnimation);
             bare->SetOwner(c);
             c->SetContent(bare);
         }},
        {"taken out", 3, [](const Clip::Ptr& layer, const Clip::Ptr& c) { layer->RemoveChildClip(c); }},
        {"nothing", 0, [](const Clip::Ptr&, const Clip::Ptr&) {}},
    };
    const int kAnimated = 8;
    for (const Row& row : rows) {
        const Clip::Ptr layer = Clip::Create("Layer");
        std::vector<Clip::Ptr> owners, pivots;
        std::vector<boost::shared_ptr<TTimeAnimation>> anims;
        for (int i = 0; i < kAnimated; ++i) {
            const Clip::Ptr owner = layer->AddChild(boost::shared_ptr<TClipContent>(), "A" + std::to_string(i));
            pivots.push_back(owner->AddChild(boost::shared_ptr<TClipContent>(), "PIVOT_Btn"));
            NewTextTarget(pivots.back());
            const boost::shared_ptr<TTimeAnimation> anim(new TTimeAnimation);
            anim->SetOwner(owner);
            Timeline t;
            t.name = "Btn";
            t.keys = {KeyAt(0, 0), KeyAt(6, 60), KeyAt(10, 90)};
            anim->AddTimeline(t);
            owner->SetContent(anim);
            owners.push_back(owner);
            anims.push_back(anim);
        }
        anims[0]->AddNamedFrame(Label("go", 0, NamedFrame::kPlay));
        ASSERT_TRUE(anims[0]->SetNamedFrameCallback("go", [&] { row.apply(layer, owners[row.changed]); }));
        for (int i = 0; i < 2; ++i) layer->Update(TTimeAnimation::kFramePeriod * 1.01f);
        for (int i = 0; i < kAnimated; ++i) {
            if (row.changed != 0 && i == row.changed) continue;
            EXPECT_FLOAT_EQ(12.0f, pivots[i]->GetTranslation().x) << row.change << ", animation " << i;
            EXPECT_EQ(2, anims[i]->GetCurrentFrame()) << row.change << ", animation " << i;
        }
    }
}

}  // namespace
}  // namespace Kelm
