// The elevator: floors and places read from the scene, calls and deliveries,
// the state machine between floors, passengers riding in the cabin's places.
#include "game/model/Elevator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/model/Config.h"
#include "game/model/Door.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::Clip;
using Kelm::testing_support::FakeGame;
using Kelm::testing_support::MakeConfiguredGame;
using Kelm::testing_support::SceneFromText;

// The inside of a door clip. The anchors lie 20 units apart along x, so at a DoorSpeed of 100 a
// door needs 0.2 seconds, or two frames of Run.
const char kDoor[] = "<clip name='Image'/><clip name='Open' transx='-20'/><clip name='Close'/>";

// The scene's root clips: the shaft, holding the cabin with its places and then the floors,
// followed by two clips to use as passengers. Rider is therefore the root's child 1, which the
// passenger test relies on.
std::string Shaft(const std::string& floors, int slots) {
    std::string text = "<clip name='ElevatorShaft00'><clip name='Elevator'>";
    for (int i = 0; i < slots; ++i) text += "<clip name='Slot" + std::to_string(i) + "'/>";
    return text + "</clip>" + floors + "</clip><clip name='Rider'/><clip name='Other'/>";
}

// Floors "Floor010" (y -400), "Floor00" (y 0, with two doors) and "Floor2" (y -200).
const std::string kFloors = std::string("<clip name='Floor010' transy='-400'/><clip name='Floor00'><clip name='LeftDoor'>") +
                            kDoor + "</clip><clip name='RightDoor'>" + kDoor +
                            "</clip></clip><clip name='Floor2' transy='-200'/>";

// One elevator in its own scene. The scene must carry a struct variable named like the shaft, or
// Init leaves the elevator without floors. The default speeds are high, so that trips fit into a
// few dozen frames.
struct Lift {
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<FakeGame> game;
    boost::shared_ptr<TElevator> elevator{new TElevator};
    std::string log;

    explicit Lift(int slots = 3, const std::string& speeds = "LiftSpeed='1000' DoorSpeed='1000'",
                  const std::string& floors = kFloors) {
        scene = SceneFromText(Shaft(floors, slots), "<struct name='ElevatorShaft00' Width='80' Height='300'/>"
                                                    "<struct name='Elevator00Cfg' " + speeds + "/>");
        game = MakeConfiguredGame<THotelConfig>(scene);
        elevator->Init(elevator, game, "ElevatorShaft00");
    }
    // Makes a callback that adds the label and the floor number to the log, such as "call10 ". It
    // keeps a pointer to this Lift, and it does not move any passenger, so a delivery noted here
    // leaves the cabin as full as before.
    TElevator::TCallBack Note(const std::string& what) {
        return [this, what](const boost::shared_ptr<TElevator>& e, int32_t floor) {
            EXPECT_EQ(e, elevator);
            log += what + std::to_string(floor) + " ";
        };
    }
    boost::shared_ptr<Kelm::Clip> Named(const std::string& name) { return scene->GetRoot()->FindChild(name); }
    // Frames of 0.1 s until the log has grown or the limit is reached; the states seen.
    std::string Run(int frames) {
        std::string states;
        // The state is read after each update and repeats are folded together, so the result lists
        // the changes: "4130" is closing, moving up, opening, idle. A state entered and left
        // within one update does not show.
        for (int i = 0; i < frames; ++i) {
            elevator->Update(0.1f);
            const char s = static_cast<char>('0' + elevator->GetState());
            if (states.empty() || states.back() != s) states += s;
        }
        return states;
    }
};

// The scene lists the floors as 10, 0, 2, and the elevator orders them by number, so leading zeros
// and scene order do not matter. Floor 2 has no door clips, and its door pointers stay empty.
TEST(Elevator, ReadsFloorsByNumberPlacesAndOpensTheGroundFloor) {
    Lift lift;
    const TElevator& e = *lift.elevator;
    ASSERT_EQ(e.GetFloors().size(), 3u);
    EXPECT_EQ(e.GetFloors()[0].number, 0);
    EXPECT_EQ(e.GetFloors()[1].number, 2);
    EXPECT_EQ(e.GetFloors()[2].number, 10);
    EXPECT_TRUE(e.HasFloor(10));
    EXPECT_FALSE(e.HasFloor(1));
    EXPECT_EQ(e.GetSlots().size(), 3u);
    EXPECT_EQ(e.GetCurrentFloor(), 0);
    EXPECT_EQ(e.GetCabinY(), 0.0f);
    EXPECT_EQ(e.GetWidth(), 80);
    EXPECT_EQ(e.GetHeight(), 300);
    ASSERT_TRUE(e.GetFloors()[0].leftDoor && e.GetFloors()[0].rightDoor);
    EXPECT_EQ(e.GetFloors()[0].leftDoor->GetState(), TDoorBase::kOpen);
    EXPECT_FALSE(e.GetFloors()[1].leftDoor);

    // Without its struct variable the elevator is inert.
    const boost::shared_ptr<Kelm::Scene> bare = SceneFromText(Shaft(kFloors, 1), "");
    const boost::shared_ptr<FakeGame> game = MakeConfiguredGame<THotelConfig>(bare);
    const boost::shared_ptr<TElevator> inert(new TElevator);
    inert->Init(inert, game, "ElevatorShaft00");
    EXPECT_TRUE(inert->GetFloors().empty());
    // The callback would write into the other lift's log, which has to stay empty.
    inert->CallToFloor(0, lift.Note("never"));
    inert->Update(0.1f);
    EXPECT_EQ(lift.log, "");
}

// A call from the floor where the cabin stands is still queued, and answered by the next Update
// instead of inside CallToFloor, with the doors left open. Floor 1 does not exist, so its call
// does not even enter the queue.
TEST(Elevator, CallHereRunsNextUpdateAndAMissingFloorIsDropped) {
    Lift lift;
    lift.elevator->CallToFloor(0, lift.Note("call"));
    lift.elevator->CallToFloor(1, lift.Note("nowhere"));
    EXPECT_EQ(lift.elevator->GetRequests().size(), 1u);
    EXPECT_EQ(lift.log, "");
    lift.elevator->Update(0.1f);
    EXPECT_EQ(lift.log, "call0 ");
    EXPECT_EQ(lift.elevator->GetState(), TElevator::kIdle);
    EXPECT_EQ(lift.elevator->GetFloors()[0].leftDoor->GetState(), TDoorBase::kOpen);
}

// At 150 units a second a frame covers 15, which does not divide the 400 units to the top: 26
// frames reach 390 and a 27th would reach 405. The exact -400 below therefore needs the cabin to
// be set onto the floor on arrival.
TEST(Elevator, ClosesMovesUpPassesFloorsWithoutRequestsSnapsAndOpens) {
    Lift lift(3, "LiftSpeed='150' DoorSpeed='100'");
    lift.elevator->CallToFloor(10, lift.Note("call"));
    const std::string states = lift.Run(60);
    EXPECT_EQ(states, "4130");  // closing, up past floor 2, opening (no doors there), idle
    EXPECT_EQ(lift.log, "call10 ");
    // An index into the sorted floors, not a floor number: index 2 is floor 10.
    EXPECT_EQ(lift.elevator->GetCurrentFloor(), 2);
    EXPECT_EQ(lift.elevator->GetCabinY(), -400.0f);
    EXPECT_EQ(lift.elevator->GetCabin()->GetLocalPosition().y, -400.0f);
    EXPECT_EQ(lift.elevator->GetFloors()[0].leftDoor->GetState(), TDoorBase::kClosed);
}

// The only place is taken, so the cabin goes past the call at floor 2 to the delivery at 10. The
// passenger is not removed there, so the cabin stays full and the call goes unanswered for the
// rest of the 80 frames.
TEST(Elevator, FullCabinServesDeliveriesFirstAndDeliveriesGetOutBeforeCallsGetIn) {
    Lift lift(1);
    ASSERT_EQ(lift.elevator->AddPassenger(lift.Named("Rider"), 1), 0);
    lift.elevator->CallToFloor(2, lift.Note("call"));
    lift.elevator->SendToFloor(10, lift.Note("out"));
    lift.Run(80);
    EXPECT_EQ(lift.log, "out10 ");  // floor 2's call was passed: no room

    // Now there is room, and both requests are for one floor. The call was made first, yet the
    // delivery runs first, so that places are freed before anyone boards.
    Lift same;
    same.elevator->CallToFloor(2, same.Note("in"));
    same.elevator->SendToFloor(2, same.Note("out"));
    same.Run(80);
    EXPECT_EQ(same.log, "out2 in2 ");
}

// AddPassenger returns the first place taken, or -1 if it refuses. A passenger two places wide
// hangs under the first; the second only names it as occupant and has no release, so it can be
// removed through the first alone. While it rides, a clip named after rider and shaft stands under
// the root, and it is gone once the rider is back.
TEST(Elevator, PassengersRideInPlacesAndGoBackToTheirPlaceInTheScene) {
    Lift lift;
    const boost::shared_ptr<Clip> rider = lift.Named("Rider");
    EXPECT_EQ(lift.elevator->AddPassenger(rider, 4), -1);
    EXPECT_EQ(lift.elevator->AddPassenger(rider, 2), 0);
    EXPECT_EQ(lift.elevator->AddPassenger(rider, 1), -1);  // aboard already
    EXPECT_EQ(rider->GetParent(), lift.elevator->GetSlots()[0].clip);
    EXPECT_EQ(lift.elevator->GetSlots()[1].occupant, rider);
    EXPECT_FALSE(lift.elevator->GetSlots()[1].release);
    EXPECT_TRUE(lift.scene->GetRoot()->FindChild("RiderElevatorShaft00"));
    EXPECT_FALSE(lift.elevator->HasFreeSlots(2));
    EXPECT_TRUE(lift.elevator->HasFreeSlots(1));
    EXPECT_FALSE(lift.elevator->HasFreeSlots(0));
    EXPECT_FALSE(lift.elevator->RemovePassenger(1, false));  // no release on the second place

    // Moving: no boarding, no leaving unless forced.
    lift.elevator->CallToFloor(10, lift.Note("call"));
    // One update is enough to leave idle, the only state in which boarding is accepted here.
    lift.elevator->Update(0.1f);
    ASSERT_NE(lift.elevator->GetState(), TElevator::kIdle);
    EXPECT_EQ(lift.elevator->AddPassenger(lift.Named("Other"), 1), -1);
    EXPECT_FALSE(lift.elevator->RemovePassenger(0, false));
    EXPECT_TRUE(lift.elevator->RemovePassenger(0, true));
    EXPECT_EQ(rider->GetParent(), lift.scene->GetRoot());
    EXPECT_FALSE(lift.scene->GetRoot()->FindChild("RiderElevatorShaft00"));
    EXPECT_EQ(lift.scene->GetRoot()->GetChildAt(1), rider);  // its old place among the root's children
    EXPECT_TRUE(lift.elevator->HasFreeSlots(3));
    // Place 0 is empty by now, and -1 and 3 lie outside the places 0 to 2; force does not help in
    // either case.
    EXPECT_FALSE(lift.elevator->RemovePassenger(0, true));
    EXPECT_FALSE(lift.elevator->RemovePassenger(-1, true));
    EXPECT_FALSE(lift.elevator->RemovePassenger(3, true));
}

// A door speed of 0 is raised to 0.01. Ten frames then move a door 0.01 of its 20 units, so the
// elevator is still closing.
TEST(Elevator, DoorSpeedZeroIsAHundredthAndTheShaftEndStopsAnEmptyRun) {
    Lift slow(3, "LiftSpeed='1000' DoorSpeed='0'");
    slow.elevator->CallToFloor(10, slow.Note("call"));
    slow.Run(10);
    EXPECT_EQ(slow.elevator->GetState(), TElevator::kClosing);  // 0.01 units a second: still closing
    EXPECT_EQ(slow.elevator->GetFloors()[0].leftDoor->GetSpeed(), 0.01f);

    // A full cabin whose passenger was never sent anywhere, a call at the top:
    // at the shaft's end it does not keep moving for ever.
    Lift full(1);
    ASSERT_EQ(full.elevator->AddPassenger(full.Named("Rider"), 1), 0);
    full.elevator->CallToFloor(10, full.Note("call"));
    const std::string states = full.Run(80);
    EXPECT_EQ(full.elevator->GetCurrentFloor(), 2);
    // Closing, up, then idle at the top without opening first: a full cabin does not stop for a
    // call. Once idle there, it finds the call is for its own floor and answers it.
    EXPECT_EQ(states.substr(0, 3), "410");
    EXPECT_EQ(full.log, "call10 ");  // the queue decided again at the top
}

}  // namespace
