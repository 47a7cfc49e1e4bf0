// Errands at a trap in the running game: title 1's fifth level (four floors,
// one lift), traps laid on its floors' spots and clicked at their drawn place,
// on the null renderer.
// - The servant clears a trap on floor 2 and walks home; the removal of a trap
//   begins (the level's OnTrapRemoved, which a trap runs as its "Stop" starts,
//   and which sends the servant home when nothing else waits for it) in the
//   frame the servant stands on the node before the lift, about to call it.
//   That second order home once started its route on the lift's shaft node, a
//   lift nobody had called: the servant stood there on floor 2 for good, and
//   every later ring queued behind an errand that never started.
// - A person clicks a trap twice before the bellhop gets there, a book on the
//   tray and its errand to room 7 queued behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelTrap.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

bool IsShaft(const boost::shared_ptr<Kelm::TGraphNode>& node) {
    return node && node->name.compare(0, 13, "ElevatorShaft") == 0;
}

class HotelTrapErrandRun : public gamerun::HotelPlayer {
protected:
    HotelTrapErrandRun() { headless = true; }
    // A trap laid on the floor's spot, clicked once it lies there.
    boost::shared_ptr<THotelTrap> LayAndClickTrap(const std::string& spot) {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        const boost::shared_ptr<THotelTrap> trap =
            THotelTrap::Create(hotel, hotel->FindNodeByName(spot), HotelScene()->GetObject("_library.TrapA"));
        if (!trap) return trap;
        hotel->AddTrap(trap);
        if (!FramesUntil([&] { return trap->IsPickable(); }, Frames(10))) return boost::shared_ptr<THotelTrap>();
        ClickTraps();
        return trap;
    }
};

TEST_F(HotelTrapErrandRun, SentHomeAgainAsItReachesTheLiftItStillGetsHomeAndServesTheNextRing) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelIgor> servant = hotel->GetIgor();
    ASSERT_TRUE(servant);
    const boost::shared_ptr<THotelTrap> trap = LayAndClickTrap("Floor02Trap");
    ASSERT_TRUE(trap);
    ASSERT_TRUE(FramesUntil([&] { return trap->IsStopRequested(); }, Frames(60))) << "the servant never cleared it";

    // On the way home: standing on the node before the lift, the shaft next.
    const auto beforeTheLift = [&] {
        const auto& path = servant->GetPath();
        return servant->IsMoving() && !servant->IsWaitingForElevator() && !servant->IsRidingElevator() &&
               path.size() > 1 && !IsShaft(path[0]) && IsShaft(path[1]) && path[0]->name.compare(0, 7, "Floor02") == 0;
    };
    ASSERT_TRUE(FramesUntil(beforeTheLift, Frames(30))) << "it never walked to the lift";
    hotel->OnTrapRemoved(trap);

    const auto home = [&] {
        return !servant->IsMoving() && servant->GetCurrentNode() && servant->GetCurrentNode()->id == "IgorDef";
    };
    EXPECT_TRUE(FramesUntil(home, Frames(40))) << "the servant stands at " << servant->GetClip()->GetAbsolutePosition().x
                                               << ", " << servant->GetClip()->GetAbsolutePosition().y;

    // The next ring is served.
    const boost::shared_ptr<THotelTrap> next = LayAndClickTrap("Floor03Trap");
    ASSERT_TRUE(next);
    EXPECT_TRUE(FramesUntil([&] { return next->IsStopRequested(); }, Frames(60))) << "the second trap was never cleared";
    EXPECT_TRUE(FramesUntil(home, Frames(40)));
}

// A person who clicks a trap twice before the bellhop gets there, with a book
// on the tray and its errand to room 7 queued behind. The second click once
// queued a second errand at the trap, refused there once the first had rung
// for the servant; the refusal dropped the whole queue, and the bellhop stood
// on floor 2 with the book for good. A trap whose errand is queued takes no
// second one, as one the servant is sent to takes none.
TEST_F(HotelTrapErrandRun, ATrapClickedTwiceBeforeTheBellhopGetsThereKeepsTheRestOfTheRound) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    gamerun::ScreenArea book, room;
    ASSERT_TRUE(PlaceArea("BookDef", book));
    ASSERT_TRUE(PlaceArea("Room07Def", room));
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    ClickInside(book);
    ASSERT_TRUE(FramesUntil([&] { return bellhop->HasKind(4) && !bellhop->IsMoving(); }, Frames(20)));
    const boost::shared_ptr<THotelTrap> trap = LayAndClickTrap("Floor02Trap");
    ASSERT_TRUE(trap);
    Step();
    trapsRung.clear();  // clicked again at once
    ClickTraps();
    ClickInside(room);
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions()) queued.push_back(action->mName);
    EXPECT_EQ(queued, (std::vector<std::string>{"TrapAtFloor02Trap", "Room07Def"}));

    const auto atRoom7 = [&] {
        return !bellhop->IsMoving() && bellhop->GetCurrentNode() && bellhop->GetCurrentNode()->id == "Room07Def";
    };
    EXPECT_TRUE(FramesUntil(atRoom7, Frames(60))) << "the bellhop stands at "
                                                  << bellhop->GetClip()->GetAbsolutePosition().x << ", "
                                                  << bellhop->GetClip()->GetAbsolutePosition().y;
    EXPECT_TRUE(trap->IsClaimed());  // the servant was rung
}

}  // namespace
