// Doors: sliding between their anchors at their speed, the command queue and
// its completions, instant states, names, and the animated door's frames.
#include "game/model/Door.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"

namespace {

using Kelm::Clip;

// A door clip "RoomDoor" with "Image" and the anchors Open (0,0) and Close (0,100).
struct DoorClip {
    boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    boost::shared_ptr<Clip> clip, image;

    // The clip's name becomes the door's name. Without anchors the door has an Image but nowhere
    // to slide it.
    explicit DoorClip(const std::string& name = "RoomDoor", bool anchors = true) {
        clip = scene->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        image = clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Image");
        if (!anchors) return;
        clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Open")->SetLocalPosition(0, 0);
        clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Close")->SetLocalPosition(0, 100);
    }
    // The height of the sliding image, not of the door clip: 100 is shut and 0 is open.
    float Y() const { return image->GetLocalPosition().y; }
};

// A new door stands at its Close anchor, y 100. At 200 units a second a quarter of a second covers
// 50, so the first update ends halfway and the second at 0. The completion runs within the update
// that reaches the anchor, not one later.
TEST(SlidingDoor, SlidesAtItsSpeedAndRunsTheCompletionAtTheEnd) {
    DoorClip d;
    const boost::shared_ptr<TSlidingDoor> door = TSlidingDoor::Create(d.clip, boost::weak_ptr<IGame>(), 1);
    EXPECT_EQ(d.Y(), 100.0f);
    door->SetSpeed(200.0f);
    int done = 0;
    door->Open([&done] { ++done; });
    EXPECT_TRUE(door->IsOpening());
    door->Update(0.25f);
    EXPECT_FLOAT_EQ(d.Y(), 50.0f);
    EXPECT_EQ(door->GetState(), TDoorBase::kOpening);
    EXPECT_EQ(done, 0);
    door->Update(0.25f);
    EXPECT_FLOAT_EQ(d.Y(), 0.0f);
    EXPECT_EQ(door->GetState(), TDoorBase::kOpen);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(door->IsOpening());
}

// The door starts closed, so reaching Open satisfies both a and c, although b was queued between
// them. The Close stays in the queue and becomes the next command, which is why IsClosing holds
// before the door has moved again.
TEST(SlidingDoor, CommandsOfOneKindCompleteTogetherAndTheOtherKindWaits) {
    DoorClip d;
    const boost::shared_ptr<TSlidingDoor> door = TSlidingDoor::Create(d.clip, boost::weak_ptr<IGame>(), 1);
    std::string order;
    door->Open([&] { order += "a"; });
    door->Close([&] { order += "b"; });
    door->Open([&] { order += "c"; });
    // Stops as soon as both openings have completed, so that the state in between can be checked;
    // the limit of 10 frames only keeps a stuck door from looping for ever.
    for (int i = 0; i < 10 && order.size() < 2; ++i) door->Update(0.1f);
    EXPECT_EQ(order, "ac");
    EXPECT_TRUE(door->IsClosing());
    for (int i = 0; i < 10 && order.size() < 3; ++i) door->Update(0.1f);
    EXPECT_EQ(order, "acb");
    EXPECT_EQ(door->GetState(), TDoorBase::kClosed);

    // What a completion queues: the same kind leaves unrun, the other kind stays.
    order.clear();
    // The inner Open is queued while the door is finishing an Open, and is swept out with it, so
    // "lost" is not added. The inner Close survives and adds k. Twenty frames are two seconds,
    // enough for both slides, and the empty queue shows that nothing was left waiting.
    door->Open([&] {
        order += "o";
        door->Open([&] { order += "lost"; });
        door->Close([&] { order += "k"; });
    });
    for (int i = 0; i < 20; ++i) door->Update(0.1f);
    EXPECT_EQ(order, "ok");
    EXPECT_EQ(door->GetCommandCount(), 0u);
}

// SetState moves the image and stores the state without queuing a command. IsOpening looks at the
// queue, not at the state, so it is false even after a jump.
TEST(SlidingDoor, SetStateJumpsAndAMissingAnchorNeverMoves) {
    DoorClip d;
    const boost::shared_ptr<TSlidingDoor> door = TSlidingDoor::Create(d.clip, boost::weak_ptr<IGame>(), 1);
    door->SetState(TDoorBase::kOpen);
    EXPECT_EQ(d.Y(), 0.0f);
    EXPECT_EQ(door->GetState(), TDoorBase::kOpen);
    EXPECT_EQ(door->GetCommandCount(), 0u);
    door->SetState(7);  // only stored
    EXPECT_EQ(door->GetState(), 7);
    EXPECT_FALSE(door->IsOpening());  // an empty queue, whatever the state

    DoorClip bare("Bare", false);
    const boost::shared_ptr<TSlidingDoor> stuck = TSlidingDoor::Create(bare.clip, boost::weak_ptr<IGame>(), 1);
    bool ran = false;
    stuck->Open([&ran] { ran = true; });
    // Five seconds would be ample for a slide, but with no anchor to reach the command neither
    // completes nor leaves the queue.
    stuck->Update(5.0f);
    EXPECT_FALSE(ran);
    EXPECT_EQ(stuck->GetCommandCount(), 1u);
}

// Only a trailing "Door" is cut, so "DoorRoom" stays whole and "Door" itself becomes empty. A door
// without a clip has an empty name too.
TEST(Door, NameDropsADoorOnlyAtTheVeryEnd) {
    const struct {
        const char* clip;
        const char* name;
    } rows[] = {{"Room03Door", "Room03"}, {"DoorRoom", "DoorRoom"}, {"Gate", "Gate"}, {"Door", ""}};
    for (const auto& row : rows) {
        DoorClip d(row.clip);
        EXPECT_EQ(TSlidingDoor::Create(d.clip, boost::weak_ptr<IGame>(), 1)->GetName(), row.name) << row.clip;
    }
    EXPECT_EQ(TSlidingDoor::Create(boost::shared_ptr<Clip>(), boost::weak_ptr<IGame>(), 1)->GetName(), "");
}

// Counts the two hooks, so a test can tell a hook that ran twice from one that ran once.
class CountingDoor : public TAnimatedDoor {
public:
    void OnOpen() override { ++opens; }
    void OnClose() override { ++closes; }
    int opens = 0, closes = 0;
};

// With a single frame there is nothing to play: one short update takes the door from closed to
// open, running the completion and OnOpen once each. SetState calls its hook as well, and the
// total of one OnClose shows that starting closed in Init did not.
TEST(AnimatedDoor, OneFrameFinishesAtOnceAndCompletionsRunWhenItStarts) {
    DoorClip d("Plain", false);
    d.image->SetContentDerived(boost::shared_ptr<Kelm::TImageExRenderable>(new Kelm::TImageExRenderable));
    const boost::shared_ptr<CountingDoor> door(new CountingDoor);
    door->Init(door, TDoorBase::kClosed, d.clip, boost::weak_ptr<IGame>());
    int done = 0;
    door->Open([&done] { ++done; });
    door->Update(0.016f);
    EXPECT_EQ(door->GetState(), TDoorBase::kOpen);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(door->opens, 1);
    door->SetState(TDoorBase::kClosed);
    EXPECT_EQ(door->GetState(), TDoorBase::kClosed);
    EXPECT_EQ(door->closes, 1);
}

}  // namespace
