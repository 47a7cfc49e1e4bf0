// A chore nobody rings the servant for, in the running game: title 1's third
// level (the garden wing), stage 2, whose fourth guest makes a mess in its
// room, played by the scripted person who serves everything else but never
// rings for a chore (on the null renderer; on seed 49 that guest gets a room,
// while on the first level's stage the full rooms keep it at the desk). The mess lies in the room with the guest inside, the
// guest's hearts show over the room and run down there, the guest leaves
// unhappy and the day reaches its summary: a chore left undone costs a guest
// but cannot hold the day's end.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelChoreLeftRun : public gamerun::HotelPlayer {
protected:
    HotelChoreLeftRun() {
        headless = true;
        leavesChores = true;
    }
};

TEST_F(HotelChoreLeftRun, TheGuestLosesItsHeartsInItsRoomLeavesAndTheDayReachesItsSummary) {
    StartHotelStage(2, 2, 49);

    int choreFrames = 0, heartsHidden = 0, heartsLostInRoom = 0;
    afterEveryFrame = [&] {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        if (!hotel) return;
        for (const auto& guest : hotel->GetCustomers()) {
            const auto request = guest->GetRequest();
            const int kind = HotelRequestKind(request);
            if ((kind != 13 && kind != 14) || !request->IsShown() || request->IsOver()) continue;
            ++choreFrames;
            if (!gamerun::IsDrawn(guest->GetPatience()->GetContainer())) ++heartsHidden;
            if (guest->GetState() == EGuestState::IN_ROOM && guest->GetPatience()->GetLevel() < 5) ++heartsLostInRoom;
        }
    };
    // The day is 190 s; the messy guest's hearts last a few minutes after its mess shows.
    ASSERT_TRUE(PlayLikeAPerson(Frames(600))) << "no summary; the top screen is " << Top();
    afterEveryFrame = nullptr;
    EXPECT_GT(choreFrames, 0);
    EXPECT_EQ(heartsHidden, 0);
    EXPECT_GT(heartsLostInRoom, 0);
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    ASSERT_TRUE(summary);
    EXPECT_GE(std::stoi(Kelm::NarrowString(PanelText(summary, "Panel.Stats.CustomersMoved.Value"))), 1);
}

}  // namespace
