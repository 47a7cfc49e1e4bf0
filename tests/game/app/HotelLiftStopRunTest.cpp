// A right click stops the bellhop's round at any moment a person chooses,
// also while the bellhop waits at the lift or rides it. Played on title 1's
// shipped levels through mouse events at the places the scene draws, with the
// fixed frame of the other hotel runs (a quarter second of play a frame): an
// errand to a room upstairs, the right button pressed and let go at a moment
// of the ride, and then the hotel must still answer: nobody is left in the
// cabin, the lift has nothing left to do, and a new errand is walked to its end.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelGame.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Elevator.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/HotelPlayer.h"
#include "tests/game/app/HotelStageRun.h"
#include "tests/game/app/InProcessGame.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

// When the right click comes: the first frame in which the bellhop stands on
// the hall's node before the lift, waits for it or rides it, and how many
// frames after that; the frames the button is held down (a quick click lets go
// in the next frame; 0: let go once it rides); whether it wears the shop's
// first shoes (1.2 times as fast: the runs' quarter-second frame then takes it
// from the hall's node to the lift's in one step); whether a new errand is
// clicked at once after the stop, as a person does who plans the round anew.
struct Moment {
    const char* name;
    int phase;  // 0 on the hall's node before the lift, 1 waiting, 2 riding
    int after;
    int held;
    bool shoes;
    bool replan;
};

const Moment kMoments[] = {
    {"on the hall's node, a step before it calls the lift", 0, 0, 1, false, false},
    {"on the hall's node, in the first shoes (it stood on the shaft for good)", 0, 0, 1, true, false},
    {"as it starts to wait", 1, 0, 1, false, false},
    {"while it waits", 1, 2, 1, false, false},
    {"pressed while it waits, let go while it rides", 1, 0, 0, false, false},
    {"as it boards", 2, 0, 1, false, false},
    {"while it rides", 2, 2, 1, false, false},
    {"while it waits, a new errand at once", 1, 2, 1, false, true},
    {"while it rides, a new errand at once", 2, 2, 1, false, true},
};

class HotelLiftStopRun : public gamerun::HotelStageRun {
protected:
    void StartLevel(int level) { StartHotelStage(level, 0); }
    boost::shared_ptr<THotelPlayer> Bellhop() { return Hotel()->GetHotelPlayer(); }
    // The room on the highest floor with the lowest number, and one on the
    // floor below it (not the ground floor when there is a floor between).
    void UpperRooms(boost::shared_ptr<THotelRoom>& top, boost::shared_ptr<THotelRoom>& below) {
        for (const auto& entry : Hotel()->GetRooms())
            if (!top || entry.second->GetFloor() > top->GetFloor()) top = entry.second;
        for (const auto& entry : Hotel()->GetRooms())
            if (entry.second->GetFloor() < top->GetFloor() && (!below || entry.second->GetFloor() > below->GetFloor()))
                below = entry.second;
    }
    // A click at the middle of the room's clickable place: an errand there.
    bool ClickRoom(const boost::shared_ptr<THotelRoom>& room) {
        char name[16];
        std::snprintf(name, sizeof name, "Room%02dDef", room->GetNumber());
        gamerun::ScreenArea area;
        if (!gamerun::FindPlaceArea(Hotel()->GetOwner()->GetLayoutScene(), name, area)) return false;
        const size_t before = Hotel()->GetActions()->size();
        ClickAt(area.x + area.w / 2, area.y + area.h / 2);
        return Hotel()->GetActions()->size() == before + 1;
    }
    // The first guest standing still at the desk, dragged by the mouse to the
    // room: it rides the lift up by itself and leaves it at that floor.
    bool TakeGuestTo(const boost::shared_ptr<THotelRoom>& room) {
        boost::shared_ptr<THotelCustomer> guest;
        FramesUntil(
            [&] {
                for (const auto& g : Hotel()->GetCustomers())
                    if (g->GetState() == EGuestState::RECEPTION && !g->IsMoving()) guest = g;
                return guest != nullptr;
            },
            Frames(20));
        char name[16];
        std::snprintf(name, sizeof name, "Room%02dDef", room->GetNumber());
        gamerun::ScreenArea area;
        if (!guest || !gamerun::FindPlaceArea(Hotel()->GetOwner()->GetLayoutScene(), name, area)) return false;
        const Kelm::KelmVector2 at = guest->GetClip()->GetAbsolutePosition();
        MouseMove(at.x, at.y - 30.0f, 0);
        MouseDown(at.x, at.y - 30.0f);
        MouseMove(at.x + 6.0f, at.y - 36.0f);
        MouseMove(area.x + area.w / 2, area.y + area.h / 2);
        MouseUp(area.x + area.w / 2, area.y + area.h / 2);
        return FramesUntil([&] { return guest->IsRidingElevator(); }, Frames(20));
    }
    void RightButton(Uint32 type) {
        int wx = 0, wy = 0;
        WindowPixel(512.0f, 384.0f, wx, wy);
        SDL_Event e = MouseEvent(type, wx, wy, 0);
        e.button.button = SDL_BUTTON_RIGHT;
        SDL_PushEvent(&e);
        Step();
    }
    bool InCabin() {
        const ClipPtr cabin = Hotel()->GetElevator(0)->GetCabin();
        for (ClipPtr clip = Bellhop()->GetClip(); clip; clip = clip->GetParent())
            if (clip == cabin) return true;
        return false;
    }
    bool Settled() {
        const auto me = Bellhop();
        return !me->IsMoving() && !me->IsWaitingForElevator() && !me->IsRidingElevator() && me->GetCurrentNode();
    }
    bool At(const boost::shared_ptr<THotelRoom>& room) {
        return Settled() && Hotel()->GetActions()->empty() && Bellhop()->GetCurrentNode() == room->GetNode();
    }
    // The errand to the top room stopped at the moment; then the hotel goes on.
    void StopAt(const Moment& moment) {
        boost::shared_ptr<THotelRoom> top, below;
        UpperRooms(top, below);
        ASSERT_TRUE(top && below && top->GetFloor() > 0);
        const boost::shared_ptr<TElevator> lift = Hotel()->GetElevator(0);
        ASSERT_TRUE(lift);
        if (moment.shoes) Hotel()->GetConfig()->FindCharacterConfig("Player")->SetLevel(0);
        // A guest takes the lift up to the top floor; the bellhop, sent after
        // it, has to wait for the lift to come down again.
        ASSERT_TRUE(TakeGuestTo(top));
        ASSERT_TRUE(FramesUntil([&] { return lift->GetCurrentFloor() > 0; }, Frames(30)));
        ASSERT_TRUE(ClickRoom(top));
        ASSERT_TRUE(FramesUntil(
            [&] {
                const auto me = Bellhop();
                const auto& path = me->GetPath();
                if (moment.phase == 0)
                    return !me->IsWaitingForElevator() && path.size() > 1 &&
                           path[1]->name.compare(0, 13, "ElevatorShaft") == 0;
                return moment.phase == 2 ? me->IsRidingElevator() : me->IsWaitingForElevator();
            },
            Frames(30)));
        for (int i = 0; i < moment.after; ++i) Step();
        RightButton(SDL_MOUSEBUTTONDOWN);
        if (moment.held == 0) {
            ASSERT_TRUE(FramesUntil([&] { return Bellhop()->IsRidingElevator(); }, Frames(30)));
        }
        for (int i = 1; i < moment.held; ++i) Step();
        RightButton(SDL_MOUSEBUTTONUP);
        EXPECT_TRUE(Hotel()->GetActions()->empty());

        if (!moment.replan) {
            // It stands still on a node of its own (never the lift's shaft),
            // out of the cabin, and the lift has nothing left to carry.
            ASSERT_TRUE(FramesUntil([&] { return Settled(); }, Frames(30)))
                << "moving " << Bellhop()->IsMoving() << " waiting " << Bellhop()->IsWaitingForElevator()
                << " riding " << Bellhop()->IsRidingElevator();
            EXPECT_NE(Bellhop()->GetCurrentNode()->name.compare(0, 13, "ElevatorShaft"), 0)
                << Bellhop()->GetCurrentNode()->name;
            EXPECT_FALSE(InCabin());
            EXPECT_TRUE(FramesUntil([&] { return lift->GetRequests().empty() && lift->GetState() == 0; }, Frames(30)));
            for (const TElevator::TSlot& slot : lift->GetSlots()) EXPECT_FALSE(slot.occupant) << slot.number;
        }

        // New errands are walked to their ends: to the floor below the top
        // and up again.
        ASSERT_TRUE(ClickRoom(below));
        EXPECT_TRUE(FramesUntil([&] { return At(below); }, Frames(40))) << "to room " << below->GetNumber();
        ASSERT_TRUE(ClickRoom(top));
        EXPECT_TRUE(FramesUntil([&] { return At(top); }, Frames(40))) << "to room " << top->GetNumber();
        EXPECT_FALSE(InCabin());
        for (const TElevator::TSlot& slot : lift->GetSlots()) EXPECT_FALSE(slot.occupant) << slot.number;
    }
};

// Level 0 has its lift on the right, level 1 (mirrored) on the left.
class HotelLiftStopRunAt : public HotelLiftStopRun, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(HotelLiftStopRunAt, ARightClickDuringTheRideLeavesTheHotelAnswering) {
    const int level = std::get<0>(GetParam());
    const Moment& moment = kMoments[std::get<1>(GetParam())];
    SCOPED_TRACE(std::string("level ") + std::to_string(level) + ", " + moment.name);
    StartLevel(level);
    StopAt(moment);
}

// Every moment on level 0; on level 1 the stop on the hall's node in shoes,
// one while waiting, one while riding and one followed by a new errand.
INSTANTIATE_TEST_SUITE_P(Right, HotelLiftStopRunAt,
                         ::testing::Combine(::testing::Values(0),
                                            ::testing::Range(0, static_cast<int>(sizeof kMoments / sizeof kMoments[0]))));
INSTANTIATE_TEST_SUITE_P(Left, HotelLiftStopRunAt, ::testing::Combine(::testing::Values(1), ::testing::Values(1, 3, 6, 7)));

}  // namespace
