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
// - A person clicks just above the huckster's trap, where its hidden figure
//   stands, then on the trap.
// - A person points at a trap, clicks it, points at it again, cancels the
//   errand and clicks it once more: the trap lights up exactly while a click
//   on it would queue an errand.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelHucksterIntruder.h"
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
        const boost::shared_ptr<THotelTrap> trap = LayTrap(spot.c_str());
        if (!trap) return trap;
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

// The huckster hides while its trap lies and stands on at the trap's spot. A
// press just above the trap once reached its hidden figure, which claimed the
// huckster and with it the trap, and no errand was queued to end the claim:
// every later click on the trap was refused as taken, the trap lay for good
// and the floor's guests kept asking. A figure that is not drawn takes no
// press; the huckster standing in sight still takes one.
TEST_F(HotelTrapErrandRun, APressAboveTheTrapWhereTheHiddenHucksterStandsLeavesTheTrapToClick) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    boost::shared_ptr<THotelHucksterIntruder> huckster;
    for (const auto& intruder : hotel->GetIntruders())
        if (!huckster) huckster = boost::dynamic_pointer_cast<THotelHucksterIntruder>(intruder);
    ASSERT_TRUE(huckster);
    const auto body = [&] {
        const Kelm::KelmVector2 feet = huckster->GetClip()->GetAbsolutePosition();
        return Kelm::KelmVector2(feet.x, feet.y - 30.0f);
    };

    // Standing at its spot in sight, about to lay the trap: a click on it claims it.
    const auto standing = [&] {
        return huckster->GetTarget() && !huckster->IsMoving() && !huckster->GetTrap() && huckster->GetClip()->IsVisible();
    };
    ASSERT_TRUE(FramesUntil(standing, Frames(90))) << "the huckster never came";
    GlideTo(body().x, body().y, 0);
    ClickAt(body().x, body().y);
    EXPECT_TRUE(huckster->IsClaimed());

    const auto laid = [&] { return huckster->GetTrap() && huckster->GetTrap()->IsPickable(); };
    ASSERT_TRUE(FramesUntil(laid, Frames(20))) << "no trap was laid";
    const boost::shared_ptr<THotelTrap> trap = huckster->GetTrap();
    ASSERT_FALSE(huckster->GetClip()->IsVisible());
    // Just above the trap's picture, on the hidden figure.
    const Kelm::KelmVector2 spot = trap->GetClip()->GetAbsolutePosition();
    const auto onFigureOnly = [&](float px, float py) {
        const int ix = static_cast<int>(px), iy = static_cast<int>(py);
        return huckster->HitTest(ix, iy) && !trap->HitTest(ix, iy);
    };
    const float x = spot.x;
    float y = spot.y - trap->GetHitMap()->GetImageHeight();
    while (y > spot.y - 100.0f && !onFigureOnly(x, y)) y -= 2.0f;
    ASSERT_TRUE(onFigureOnly(x, y));
    GlideTo(x, y, 0);
    ClickAt(x, y);
    Step();

    std::set<const void*> before;
    for (const auto& action : *hotel->GetActions()) before.insert(action.get());
    ClickTraps();
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions())
        if (!before.count(action.get())) queued.push_back(action->mName);
    EXPECT_EQ(queued, std::vector<std::string>{"TrapAt" + trap->GetNode()->name});
    EXPECT_TRUE(FramesUntil([&] { return trap->IsFinished(); }, Frames(90))) << "the trap still lies";
}

// A click on a trap queues an errand only while nothing is on the way to it.
// The trap lit up under the mouse all the same while its errand waited (it was
// claimed only by the ring on arrival), so a person's second click did
// nothing with nothing to say why. Now the errand claims it: it stays dark
// under the mouse until the errand is cancelled.
TEST_F(HotelTrapErrandRun, ATrapLightsUpUnderTheMouseExactlyWhileAClickOnItWouldQueueAnErrand) {
    StartHotelStage(4, 0, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelTrap> trap = LayTrap("Floor02Trap");
    ASSERT_TRUE(trap);
    ASSERT_TRUE(FramesUntil([&] { return trap->IsPickable(); }, Frames(10)));
    Area picture;
    ASSERT_TRUE(PictureArea(trap->GetClip()->FindChild("Run"), picture));
    const Kelm::KelmVector2 at = trap->GetClip()->GetAbsolutePosition();
    const float x = at.x, y = at.y - picture.h / 2;
    const auto lit = [&] { return OnScreen(trap->GetClip()->FindChild("Pick")); };
    const auto errands = [&] {
        int n = 0;
        for (const auto& action : *hotel->GetActions())
            if (!action->mCancelled && action->mName == "TrapAtFloor02Trap") ++n;
        return n;
    };

    GlideTo(x, y, 0);
    EXPECT_TRUE(FramesUntil(lit, 3)) << "the trap does not light up under the mouse";
    ClickAt(x, y);
    Step();
    EXPECT_EQ(errands(), 1);
    EXPECT_TRUE(FramesUntil([&] { return !lit(); }, 3)) << "the trap still lights up with its errand queued";
    EXPECT_TRUE(OnScreen(trap->GetClip()->FindChild("Run")));
    ClickAt(x, y);
    Step();
    EXPECT_EQ(errands(), 1) << "a second errand to the same trap";

    // The errand's icon cancels it: the trap lights up again and takes a click.
    const std::vector<Area> icons = ErrandIcons();
    ASSERT_FALSE(icons.empty());
    GlideTo(icons.front().x + icons.front().w / 2, icons.front().y + icons.front().h / 2, 0);
    ClickAt(icons.front().x + icons.front().w / 2, icons.front().y + icons.front().h / 2);
    Step();
    EXPECT_EQ(errands(), 0);
    GlideTo(x, y, 0);
    EXPECT_TRUE(FramesUntil(lit, 3)) << "the trap stays dark with its errand cancelled";
    ClickAt(x, y);
    Step();
    EXPECT_EQ(errands(), 1);
    EXPECT_TRUE(FramesUntil([&] { return trap->IsStopRequested(); }, Frames(60))) << "the servant never cleared it";
}

}  // namespace
