// Rounds of errands around the moments where a person saw the whole queue
// vanish, in the running game on the null renderer, played by the scripted
// person until the moment comes and then by clicks at drawn places:
// - the garden wing's yeti day (title 1's third level, stage 5): a round with
//   the yeti's comb in the middle; the errands behind the comb are served;
// - the lodge's second day (first level, stage 1) near the end of the shift:
//   errands queued as the clock runs out are served or refused one by one,
//   each refusal shown, and none vanishes at the day's end;
// - the lodge's first day: a guest's suitcase carried to another guest's
//   room is refused with the "Deny" gesture, and the suitcase stays on the tray.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Request.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelErrandRoundRun : public gamerun::HotelPlayer {
protected:
    HotelErrandRoundRun() { headless = true; }
    // Watches every frame from now: an errand leaves the queue either as the
    // bellhop starts it or crossed out (a refusal); one that goes otherwise
    // is counted as vanished.
    void WatchTheQueue() {
        afterStep = [this] {
            const boost::shared_ptr<THotelImpl> hotel = Hotel();
            if (!hotel) return;
            std::vector<THotelImpl::TActionPtr> now(hotel->GetActions()->begin(), hotel->GetActions()->end());
            int crossed = 0;
            if (const ClipPtr queue = Object("RequestQueue"))
                for (const ClipPtr& icon : queue->GetChildren())
                    if (IconCrossedOut(icon) && icon->IsVisible()) ++crossed;
            for (const THotelImpl::TActionPtr& action : seen)
                if (std::find(now.begin(), now.end(), action) == now.end() && !action->mStarted && crossed == 0)
                    vanished.push_back(action->mName);
            if (hotel->GetHotelPlayer()->GetAction() == kActionDeny) ++denials;
            seen = now;
        };
    }
    std::vector<THotelImpl::TActionPtr> seen;
    std::vector<std::string> vanished;
    int denials = 0;
};

TEST_F(HotelErrandRoundRun, TheErrandsBehindTheYetisCombAreServed) {
    StartHotelStage(2, 5, 49);
    boost::shared_ptr<THotelCustomer> yeti;
    afterEveryFrame = [&] {
        for (const auto& guest : Hotel()->GetCustomers())
            if (guest->GetState() == 3 && guest->GetRequest() && HotelRequestKind(guest->GetRequest()) == 22 &&
                guest->GetRequest()->IsShown())
                yeti = guest;
    };
    for (int round = 0; round < 400 && !yeti; ++round)
        if (PlayLikeAPerson(2)) break;
    afterEveryFrame = nullptr;
    ASSERT_TRUE(yeti) << "the yeti never asked to be combed";
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    const boost::shared_ptr<TRequest> comb = yeti->GetRequest();

    // The yeti's room joins the round the person has queued, and the shelves
    // after it (each taken while the tray has room, or shown refused).
    WatchTheQueue();
    const size_t before = hotel->GetActions()->size();
    // Five shelves: a tray holds three things at most, so the round ends in a
    // refusal that drops what is behind it, each shown crossed out.
    const std::vector<std::string> round{Name("Room%02dDef", yeti->GetRoom()->GetNumber()), "DrinkDef", "FoodDef",
                                         "BookDef", "DrinkDef", "FoodDef"};
    for (const std::string& place : round) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
    }
    ASSERT_EQ(hotel->GetActions()->size(), before + round.size());
    EXPECT_TRUE(FramesUntil([&] { return !ErrandsQueued() && !bellhop->IsMoving(); }, Frames(120)));
    afterStep = nullptr;
    EXPECT_TRUE(comb->IsOver()) << "the yeti was not combed";
    EXPECT_TRUE(vanished.empty()) << vanished.front() << " vanished";
    EXPECT_FALSE(bellhop->HasFreeSlot()) << "the errands after the comb were lost";
    EXPECT_GT(denials, 0);
}

TEST_F(HotelErrandRoundRun, ErrandsQueuedAsTheShiftEndsAreServedOrShownRefused) {
    StartHotelStage(0, 1, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    for (int round = 0; round < 600 && hotel->GetTimeLeft() > 3.0f; ++round)
        if (PlayLikeAPerson(2)) break;
    ASSERT_LE(hotel->GetTimeLeft(), 3.0f) << "the day ended first";
    ASSERT_TRUE(FramesUntil([&] { return !ErrandsQueued(); }, Frames(40)));

    // Five errands as the sign goes up.
    WatchTheQueue();
    std::vector<std::string> rooms;
    for (int n : Rooms()) rooms.push_back(Name("Room%02dDef", n));
    ASSERT_FALSE(rooms.empty());
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    Area trash;
    ASSERT_TRUE(PlaceArea("TrashDef", trash));
    if (bellhop->HasAnyItem()) ClickInside(trash);
    // A fourth shelf the full tray refuses, and a room behind it.
    for (const std::string& place : {std::string("DrinkDef"), std::string("FoodDef"), std::string("BookDef"),
                                     std::string("DrinkDef"), rooms.front()}) {
        Area area;
        ASSERT_TRUE(PlaceArea(place, area)) << place;
        ClickInside(area);
    }
    // Until the queue has run dry, the shift over.
    EXPECT_TRUE(FramesUntil([&] { return hotel->GetActions()->empty() && !ErrandsQueued(); }, Frames(120)));
    EXPECT_LT(hotel->GetTimeLeft(), 0.5f);
    afterStep = nullptr;
    EXPECT_TRUE(vanished.empty()) << vanished.front() << " vanished";
    EXPECT_TRUE(bellhop->HasKind(2) && bellhop->HasKind(3) && bellhop->HasKind(4)) << "the shelves' errands were lost";
    EXPECT_GT(denials, 0) << "the fourth shelf was not refused";
}

// Room 2's suitcase carried to room 3 on the lodge's first day: room 3's guest
// takes only its own, so the errand is refused. The person sees it refused:
// the bellhop shakes his head, the errand and the one behind it stay a moment
// crossed out, and the suitcase stays on the tray (its icon wears the number
// plate of its room). They vanished without a sign, the bellhop standing at
// the door with the suitcase.
TEST_F(HotelErrandRoundRun, ASuitcaseCarriedToAnotherGuestsRoomIsShownRefused) {
    StartHotelStage(0, 0, 49);
    boost::shared_ptr<THotelCustomer> owner, other;
    const auto find = [&] {
        owner.reset();
        other.reset();
        for (const auto& guest : Hotel()->GetCustomers()) {
            if (!guest->GetRoom() || guest->GetState() == 7 || guest->GetState() == 8) continue;
            const boost::shared_ptr<TLuggage>& luggage = guest->GetLuggage();
            if (!owner && luggage && guest->GetLuggageStore() && luggage->CountAvailable() > 0 && OnScreen(luggage->GetIcon()))
                owner = guest;
            else if (!other)
                other = guest;
        }
        return owner && other;
    };
    afterEveryFrame = [&] { find(); };
    for (int round = 0; round < 400 && !(owner && other); ++round)
        if (PlayLikeAPerson(2)) break;
    afterEveryFrame = nullptr;
    ASSERT_TRUE(owner && other) << "no two guests in their rooms with a suitcase waiting";
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    ASSERT_TRUE(FramesUntil([&] { return !ErrandsQueued() && !bellhop->IsMoving(); }, Frames(40)));
    ASSERT_TRUE(find()) << "the suitcase was taken meanwhile";
    Area trash;
    ASSERT_TRUE(PlaceArea("TrashDef", trash));
    if (bellhop->HasAnyItem()) {
        ClickInside(trash);
        ASSERT_TRUE(FramesUntil([&] { return !bellhop->HasAnyItem() && !ErrandsQueued(); }, Frames(40)));
    }

    WatchTheQueue();
    Area suitcase, room, drinks;
    ASSERT_TRUE(PictureArea(owner->GetLuggage()->GetIcon(), suitcase));
    ASSERT_TRUE(PlaceArea(Name("Room%02dDef", other->GetRoom()->GetNumber()), room));
    ASSERT_TRUE(PlaceArea("DrinkDef", drinks));
    ClickInside(suitcase);
    ClickInside(room);
    ClickInside(drinks);
    ASSERT_EQ(hotel->GetActions()->size(), 3u);
    int crossedAtTheDenial = -1;
    const std::function<void()> watch = afterStep;
    afterStep = [&] {
        watch();
        if (crossedAtTheDenial >= 0 || bellhop->GetAction() != kActionDeny) return;
        crossedAtTheDenial = 0;
        for (const ClipPtr& icon : Object("RequestQueue")->GetChildren())
            if (IconCrossedOut(icon) && icon->IsVisible()) ++crossedAtTheDenial;
    };
    EXPECT_TRUE(FramesUntil([&] { return hotel->GetActions()->empty() && !ErrandsQueued(); }, Frames(60)));
    afterStep = nullptr;
    EXPECT_EQ(crossedAtTheDenial, 2) << "the room's errand and the drinks' behind it were not shown refused";
    EXPECT_TRUE(vanished.empty()) << vanished.front() << " vanished";
    EXPECT_TRUE(bellhop->HasKind(0)) << "the suitcase left the tray";
    EXPECT_FALSE(bellhop->HasKind(2)) << "the drinks' errand was not dropped";
}

}  // namespace
