// The servant on its way home by the lift, in the running game: title 1's
// fifth level (four floors, one lift), a trap laid on floor 2 and clicked at
// its drawn place. The servant clears it and walks home; the removal of a trap
// begins (the level's OnTrapRemoved, which a trap runs as its "Stop" starts,
// and which sends the servant home when nothing else waits for it) in the
// frame the servant stands on the node before the lift, about to call it.
// That second order home once started its route on the lift's shaft node, a
// lift nobody had called: the servant stood there on floor 2 for good, and
// every later ring queued behind an errand that never started.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelTrap.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

bool IsShaft(const boost::shared_ptr<Kelm::TGraphNode>& node) {
    return node && node->name.compare(0, 13, "ElevatorShaft") == 0;
}

class HotelServantLiftRun : public gamerun::HotelPlayer {
protected:
    HotelServantLiftRun() { headless = true; }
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

TEST_F(HotelServantLiftRun, SentHomeAgainAsItReachesTheLiftItStillGetsHomeAndServesTheNextRing) {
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

}  // namespace
