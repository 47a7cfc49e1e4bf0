// Rooms: their layers and objects, doors kept by order, the queue of requests
// to open or close all doors, single doors, colour and the point tests.
#include "game/model/Room.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Clip.h"
#include "game/model/Door.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::Clip;
using Kelm::testing_support::FakeGame;
using Kelm::testing_support::SceneFromText;

// Open and Close lie 100 units apart in x, which is the distance a sliding door travels. At the
// speed of 100 set in Door() that takes about a second.
const std::string kRoomDoor = "<clip name='Image'/><clip name='Open' transx='-100'/><clip name='Close'/>";

// One room with its layers as siblings, named by the room's name plus a suffix. "Bed" occurs three
// times so that the search order shows, and the room's fractional position serves the point tests.
struct Building {
    boost::shared_ptr<Kelm::Scene> scene = SceneFromText(
        "<clip name='Room07' transx='120.7' transy='80.2'><clip name='Bed'/><clip name='Room'><clip name='Lamp'/>"
        "<clip name='Bed'/></clip></clip>"
        "<clip name='Room07Doors'><clip name='FrontDoor'>" + kRoomDoor + "</clip><clip name='SideDoor'>" + kRoomDoor +
            "</clip><clip name='Sign'/></clip>"
        "<clip name='Room07Overlay'><clip name='Bed'/><clip name='Shade'/></clip>",
        "");
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    boost::shared_ptr<TRoomBase> room{new TRoomBase};

    Building() { room->Load(room, game, scene->GetRoot()->FindChild("Room07"), boost::shared_ptr<TRoomConfig>()); }
    // Makes a closed door from a clip of the doors layer but does not add it to the room; each
    // test does that with the order it wants.
    boost::shared_ptr<TSlidingDoor> Door(const char* name) {
        const boost::shared_ptr<TSlidingDoor> door =
            TSlidingDoor::Create(room->GetDoorsLayer()->FindChild(name), game, TDoorBase::kClosed);
        door->SetSpeed(100.0f);
        return door;
    }
};

TEST(Room, FindsItsLayersAndObjectsInOrder) {
    Building b;
    EXPECT_EQ(b.room->GetDoorsLayer()->GetName(), "Room07Doors");
    EXPECT_EQ(b.room->GetOverlay()->GetName(), "Room07Overlay");
    EXPECT_FALSE(b.room->GetVeryOverlayLayer());
    EXPECT_EQ(b.room->GetGame(), b.game);
    // The Bed right under the room clip wins over the one nested in "Room" and the one in the
    // overlay. Lamp shows that nested clips are searched as well.
    const struct {
        const char* name;
        const char* parent;
    } rows[] = {{"Bed", "Room07"}, {"Sign", "Room07Doors"}, {"Shade", "Room07Overlay"}, {"Lamp", "Room"}};
    for (const auto& row : rows) {
        boost::shared_ptr<Clip> found;
        b.room->FindObject(found, row.name);
        ASSERT_TRUE(found) << row.name;
        EXPECT_EQ(found->GetParent()->GetName(), row.parent) << row.name;
    }
    boost::shared_ptr<Clip> none;
    b.room->FindObject(none, "Nothing");
    EXPECT_FALSE(none);
}

TEST(Room, DoorsSortByOrderHighestFirstAndANegativeOrderIsZero) {
    Building b;
    std::vector<boost::shared_ptr<TDoorBase>> doors;
    // Expected indices are 1, 3, 0, 2: the two doors of order 2 keep the order they were added in,
    // and -5 is stored as 0, so it ties with the first door and follows it.
    for (int order : {0, 2, -5, 2}) {
        doors.push_back(b.Door("FrontDoor"));
        b.room->AddDoor(doors.back(), order);
    }
    ASSERT_EQ(b.room->GetDoors().size(), 4u);
    const boost::shared_ptr<TDoorBase> expected[] = {doors[1], doors[3], doors[0], doors[2]};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(b.room->GetDoors()[i].door, expected[i]) << i;
    EXPECT_EQ(b.room->GetDoors()[3].order, 0);
    b.room->SetColorId(3);
    EXPECT_EQ(b.room->GetColorId(), 3);
    for (const TRoomDoor& d : b.room->GetDoors()) EXPECT_EQ(d.door->GetColorId(), 3);
}

TEST(Room, OpenAndCloseRequestsFinishTogetherInOrder) {
    Building b;
    b.room->AddDoor(b.Door("FrontDoor"), 0);
    b.room->AddDoor(b.Door("SideDoor"), 1);
    EXPECT_TRUE(b.room->AreAllDoorsClosed());
    std::string order;
    b.room->OpenDoors([&] { order += "a"; });
    b.room->OpenDoors([&] { order += "b"; });
    // The close request queues behind both open ones and must not turn the doors round before
    // those have finished.
    b.room->CloseDoors([&] { order += "c"; });
    int frames = 0;
    // The frame limit makes a stuck door fail the test instead of hanging it. The inner check
    // skips the frame in which a callback came, since the doors are open by then.
    while (order.empty() && frames < 100) {
        b.room->Update(0.1f);
        ++frames;
        if (order.empty()) {
            EXPECT_FALSE(b.room->AreAllDoorsOpen());
        }
    }
    // The loop ends at the first callback, so both letters here mean that one Update finished both
    // open requests.
    EXPECT_EQ(order, "ab");
    EXPECT_TRUE(b.room->AreAllDoorsOpen());
    EXPECT_GT(frames, 5);  // 100 units at 100 a second
    while (order.size() < 3 && frames < 200) {
        b.room->Update(0.1f);
        ++frames;
        if (order.size() < 3) {
            EXPECT_FALSE(b.room->AreAllDoorsClosed());
        }
    }
    EXPECT_EQ(order, "abc");
    EXPECT_TRUE(b.room->AreAllDoorsClosed());
}

TEST(Room, WithoutDoorsEveryWaitingRequestFinishesNextUpdate) {
    Building b;
    // With no doors, "all open" and "all closed" both hold, while "any opening" and "any closing"
    // do not.
    EXPECT_TRUE(b.room->AreAllDoorsOpen());
    EXPECT_TRUE(b.room->AreAllDoorsClosed());
    EXPECT_FALSE(b.room->IsAnyDoorOpening());
    EXPECT_FALSE(b.room->IsAnyDoorClosing());
    int done = 0;
    b.room->OpenDoors([&] { ++done; });
    // Even with nothing to move, the callback waits for Update and does not run inside OpenDoors;
    // a step of 0 is then enough.
    EXPECT_EQ(done, 0);
    b.room->Update(0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(b.room->GetDoorCommands().empty());
}

TEST(Room, SingleDoorsByNameAndPointTestsTruncate) {
    Building b;
    const boost::shared_ptr<TSlidingDoor> front = b.Door("FrontDoor");
    b.room->AddDoor(front, 0);
    // The door is asked for without the "Door" ending of its clip's name. "SideDoor" has a clip in
    // the scene too, but only doors added to the room are found.
    EXPECT_EQ(b.room->FindDoor("Front"), front);
    EXPECT_FALSE(b.room->FindDoor("Side"));
    int done = 0;
    // A refused request drops its callback; had it been kept, done would be 2 after the updates
    // below.
    EXPECT_FALSE(b.room->OpenDoor("Side", [&] { ++done; }));
    EXPECT_TRUE(b.room->OpenDoor("Front", [&] { ++done; }));
    EXPECT_EQ(done, 0);
    // Twenty steps of 0.1 make two seconds, about twice what the door needs.
    for (int i = 0; i < 20; ++i) b.room->Update(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(b.room->OpenDoor("Front", [&] { ++done; }));  // open already: at once
    EXPECT_EQ(done, 2);

    // Records the local point it is asked about and returns false, so both hit tests report a
    // miss. The list is mutable because the overridden method is const.
    class Probe : public TRoomBase {
    public:
        bool HitTestLocal(int32_t x, int32_t y) const override {
            seen.push_back(x);
            seen.push_back(y);
            return false;
        }
        mutable std::vector<int32_t> seen;
    };
    const boost::shared_ptr<Probe> probe(new Probe);
    probe->Load(probe, b.game, b.room->GetClip(), boost::shared_ptr<TRoomConfig>());
    EXPECT_FALSE(probe->HitTest(500, 300));
    EXPECT_FALSE(probe->HitTestAlt(500, 300));
    // The room's position is truncated before it is subtracted: 500 - 120 = 380 and 300 - 80 =
    // 220. Truncating the difference instead would give 379 and 219.
    EXPECT_EQ(probe->seen, (std::vector<int32_t>{380, 220, 380, 220}));
}

}  // namespace
