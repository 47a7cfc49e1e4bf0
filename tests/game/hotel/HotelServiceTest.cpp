// Room service and the laundry: what each request kind asks of the player's
// hands, the points with the combo, the quick bonus, and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "game/hotel/HotelCustomer.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Patience.h"
#include "game/model/Request.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/hotel/HotelLevelFixture.h"

namespace {

using hotel_test::HotelLevel;
using hotel_test::PlayerClip;

std::string GuestClip(const std::string& name) {
    std::string health = "<clip name='Health'>";
    for (int i = 0; i < 5; ++i) health += "<clip name='Slot" + std::to_string(i) + "'><clip name='Icon'/></clip>";
    // The first closing tag here ends the "Health" clip opened above; "Particle" is then a child
    // of the guest and not of its health display.
    return "<clip name='" + name + "'><clip name='AnimIdle'/>" + health + "</clip><clip name='Particle'/></clip>";
}

// A straight path from the start through Room01 to Room02. Each link is written at both of its
// ends, and the node ids match the names of the room definitions.
const char kServiceGraph[] =
    "<graph name='Hotel'>"
    "<node name='Floor00Start' id='StartDef' transx='100' transy='690'><neighbour name='Floor00Room01' weight='1'/></node>"
    "<node name='Floor00Room01' id='Room01Def' transx='200' transy='690'><neighbour name='Floor00Start' weight='1'/>"
    "<neighbour name='Floor00Room02' weight='1'/></node>"
    "<node name='Floor00Room02' id='Room02Def' transx='300' transy='690'><neighbour name='Floor00Room01' weight='1'/></node>"
    "</graph>";

// A level with two rooms and a guest already in the first, ready to be served. The second guest
// clip and the "Dracula" config are unused until the cash test makes a guest from them. The
// constructor body can rely on hotel and scene, because the base class has set them up by then.
struct ServiceLevel : HotelLevel {
    ServiceLevel()
        : HotelLevel("<clip name='Characters'>" + PlayerClip() + GuestClip("Guest01") + GuestClip("Guest02") + "</clip>" +
                         kServiceGraph + "<clip name='Room01'/><clip name='Room02'/><clip name='PointEffects'/>",
                     "<clip name='PointEffect'><clip name='Line00'><clip name='Text'/></clip></clip>",
                     "<struct name='Room01Def'/><struct name='Room02Def'/>"
                     "<struct name='HotelRoom01Cfg' Color='red' Capacity='1'/>"
                     "<struct name='HotelRoom02Cfg' Color='green' Capacity='1'/>"
                     "<struct name='Client01Cfg' Template='GuestA' Requests='100, Drink'/>"
                     "<struct name='Client02Cfg' Template='GuestA' Tag='Dracula' Requests='100, Drink'/>") {
        guest = MakeGuest("Guest01", "Client01");
        room = hotel->GetRooms().at(1);
        room->SetCustomer(guest);
    }
    boost::shared_ptr<THotelCustomer> MakeGuest(const std::string& clip, const std::string& config) {
        // The cast gives an empty config when the name is unknown or belongs to another type. The
        // constructor does not check the guest it gets, so a test that needs to know asserts it.
        return THotelCustomer::Create(
            hotel, scene->GetObject("_root.Characters." + clip),
            boost::dynamic_pointer_cast<THotelCustomerConfig>(hotel->GetConfig()->FindCustomerConfig(config)));
    }
    // An open request of the guest, shown for the given seconds.
    boost::shared_ptr<TVisualRequest> Ask(int kind, float shownFor = 5.0f,
                                          const boost::shared_ptr<THotelCustomer>& who = nullptr) {
        // Without a guest of its own the request goes to the one in the first room.
        const boost::shared_ptr<THotelCustomer> g = who ? who : guest;
        const boost::shared_ptr<TVisualRequest> request = MakeHotelRequest(g, kind, 0.0f, boost::shared_ptr<TItem>());
        request->SetWorkTime(20.0f);
        // The step of zero length comes first, so that the second one counts in full as time
        // shown. The quick bonus test depends on this, with 2.99 s and 3.0 s on either side of its
        // limit.
        request->Update(0.0f);
        request->Update(shownFor);
        // Requests are filed under the name of the guest's clip, which is how serving a room gets
        // from its guest to the request.
        hotel->AddRequest(g->GetClip()->GetName(), request);
        return request;
    }
    int Points() const { return hotel->GetHotelPlayer()->GetUnbankedPoints(); }
    // The points one service earned.
    int Serve() {
        // Taking the difference lets a test serve several times without the earlier points getting
        // in the way.
        const int before = Points();
        hotel->ServeRoom(room);
        return Points() - before;
    }
    THotelPlayer& Player() { return *hotel->GetHotelPlayer(); }

    boost::shared_ptr<THotelCustomer> guest;
    boost::shared_ptr<THotelRoom> room;
};

TEST(HotelService, DeliveriesScoreWithTheCombo) {
    ServiceLevel level;
    ASSERT_TRUE(level.guest);
    // The same kind in a row pays 10, 20, 30. Another kind starts again at 10, and going back to
    // kind 2 also starts at 10, since the earlier run is not remembered.
    const struct {
        int kind;
        int points;
    } rows[] = {{2, 10}, {2, 20}, {2, 30}, {3, 10}, {2, 10}, {2, 20}, {4, 10}};
    for (const auto& row : rows) {
        ASSERT_TRUE(level.Player().PickUpKind(row.kind));
        // Ask shows the request for 5 s by default, past the 3 s limit of the quick bonus, so
        // these points come from the combo alone.
        const boost::shared_ptr<TVisualRequest> request = level.Ask(row.kind);
        EXPECT_EQ(level.Serve(), row.points) << row.kind;
        EXPECT_EQ(request->GetState(), TRequest::kCompleted);
        EXPECT_FALSE(level.Player().HasKind(row.kind));
    }
    // The longest run was the three drinks at the start; the shorter runs after it must not lower
    // the best value.
    EXPECT_EQ(level.hotel->GetBestCombo(), 3);
    // One effect for each of the seven deliveries. None has been dropped, because the hotel is not
    // updated in this test.
    ASSERT_EQ(level.hotel->GetPointEffects().size(), 7u);
}

TEST(HotelService, QuickDeliveriesEarnABonusOnTheirFirstRound) {
    // A delivery before 3 s pays 10 plus a bonus of 20. At exactly 3.0 s the bonus is gone, and a
    // reopened request gets none even after 1 s.
    const struct {
        float shownFor;
        bool reopened;
        int points;
    } rows[] = {{2.99f, false, 30}, {3.0f, false, 10}, {1.0f, true, 10}};
    for (const auto& row : rows) {
        // A new level for each row keeps the combo from adding to the points.
        ServiceLevel level;
        level.Player().PickUpKind(2);
        // The reopened row waits 25 s, longer than the work time of 20 s, so that the request runs
        // out before it is opened again.
        const boost::shared_ptr<TVisualRequest> request = level.Ask(2, row.reopened ? 25.0f : row.shownFor);
        if (row.reopened) {
            request->Reopen();  // the work ran out once
            request->Update(row.shownFor);
        }
        EXPECT_EQ(level.Serve(), row.points) << row.shownFor;
    }
}

TEST(HotelService, CashPaysTheBaseTheTipAndTheUpgradeBonus) {
    ServiceLevel level;
    const boost::shared_ptr<THotelCustomer> dracula = level.MakeGuest("Guest02", "Client02");
    ASSERT_TRUE(dracula && dracula->IsDracula());
    level.room->SetCustomer(dracula);
    // The patience level is set by hand because the tip is worked out from it.
    dracula->GetPatience()->SetLevel(3);
    // An upgrade whose current step has a fourth value adds it, truncated.
    const boost::shared_ptr<TItemConfig> bonus(new TItemConfig);
    bonus->steps.push_back(MakeUpgrade(0, -1, "", "", "", MakeValueSet({1.0f, 1.0f, 1.0f, 7.9f}), nullptr));
    // Makes the one step added above the current one; its fourth value is the 7.9.
    bonus->SetLevel(0);
    level.hotel->GetConfig()->upgradeConfigs["ItemBonus"] = bonus;
    const boost::shared_ptr<TVisualRequest> request = level.Ask(5, 5.0f, dracula);
    // 50 is the base, 3 * 10 * 4 = 120 the tip at patience level 3, and 7 what is left of 7.9,
    // which makes 177. The player carries nothing: cash needs no item in hand.
    EXPECT_EQ(level.Serve(), 50 + 3 * 10 * 4 + 7);
    EXPECT_EQ(request->GetState(), TRequest::kCompleted);
}

TEST(HotelService, GiftsDecorateEmptyRoomsAndServeOccupiedOnes) {
    ServiceLevel level;
    // The second room has no guest, so a gift served there becomes a decoration.
    const boost::shared_ptr<THotelRoom> empty = level.hotel->GetRooms().at(2);
    level.Player().PickUpKind(6);
    level.Player().PickUpKind(6);
    level.hotel->ServeRoom(empty);
    EXPECT_TRUE(empty->HasFlowers());
    // The decoration used up one of the two gifts and earned nothing.
    EXPECT_EQ(level.Player().CountKind(6), 1);
    EXPECT_EQ(level.Points(), 0);
    level.Ask(6);
    // The full 10 for a first delivery: decorating the other room did not count towards a combo.
    EXPECT_EQ(level.Serve(), 10);
    EXPECT_FALSE(level.room->HasFlowers());
    EXPECT_EQ(level.Player().CountKind(6), 0);
}

TEST(HotelService, RefusalsServantWorkAndPresence) {
    ServiceLevel level;
    std::vector<std::string>& sounds = level.sounds->sounds;
    // Nothing asked, or an item not carried: the queue clears.
    sounds.clear();
    EXPECT_EQ(level.Serve(), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
    const boost::shared_ptr<TVisualRequest> drink = level.Ask(2);
    sounds.clear();
    EXPECT_EQ(level.Serve(), 0);
    EXPECT_EQ(sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
    // A refusal must leave the request open, so that the player can come back with the item.
    EXPECT_EQ(drink->GetState(), TRequest::kActive);
    // Completed by hand to get it out of the way; the next service should meet the mess and
    // nothing else.
    drink->Complete();

    // A mess rings the servant under the guest's name; the servant completes it.
    const boost::shared_ptr<TVisualRequest> mess = level.Ask(13);
    level.Serve();
    // Serving the room just passes the mess on, so the request stays active until the work is
    // done.
    EXPECT_EQ(mess->GetState(), TRequest::kActive);
    ASSERT_EQ(level.hotel->GetServantActions()->size(), 1u);
    EXPECT_EQ(level.hotel->GetServantActions()->front()->mName, "Guest01");
    mess->Complete();

    // Presence: a wake-up call scores, Vantro completes after the gesture.
    const boost::shared_ptr<TVisualRequest> wake = level.Ask(18);
    // Nothing is carried here either; being in the room is what the guest asked for.
    EXPECT_EQ(level.Serve(), 20);
    EXPECT_EQ(wake->GetState(), TRequest::kCompleted);
    const boost::shared_ptr<TVisualRequest> vantro = level.Ask(19);
    // Zero points do not mean a refusal in this case: the request is completed by the time
    // ServeRoom returns, with no update in between.
    EXPECT_EQ(level.Serve(), 0);
    EXPECT_EQ(vantro->GetState(), TRequest::kCompleted);
}

TEST(HotelService, LaundryScoresEveryBagAndContinuesTheCombo) {
    ServiceLevel level;
    std::vector<std::string>& sounds = level.sounds->sounds;
    sounds.clear();
    level.hotel->Laundry(false);  // no bag: refused
    EXPECT_EQ(sounds, std::vector<std::string>{"SOUND_QX_EVENT_CLEAR_ACTIONS"});
    // The two bag kinds are mixed on purpose. They count as one run, so three bags pay 10, 20 and
    // 30, where two separate kinds would break the combo.
    level.Player().AddKind(9);
    level.Player().AddKind(10);
    level.Player().AddKind(9);
    int before = level.Points();
    level.hotel->Laundry(false);
    EXPECT_EQ(level.Points() - before, 10 + 20 + 30);
    EXPECT_EQ(level.Player().CountKind(9) + level.Player().CountKind(10), 0);
    // A later trip carries on from the three bags before it, so a single bag now pays 40.
    level.Player().AddKind(9);
    before = level.Points();
    level.hotel->Laundry(false);
    EXPECT_EQ(level.Points() - before, 40);
    // Leaving play: the bags go without points.
    level.Player().AddKind(9);
    before = level.Points();
    // With true the hands are emptied just the same, but neither points nor the combo's next step
    // of 50 are paid.
    level.hotel->Laundry(true);
    EXPECT_EQ(level.Points(), before);
    EXPECT_FALSE(level.Player().HasKind(9));
}

}  // namespace

#include "game/hotel/HotelLuggage.h"
#include "tests/game/hotel/GuestLevel.h"

namespace {

// The guests' level with a player that has chests.
std::string RootWithChests() {
    std::string root = guest_level::Root();
    const std::string bare = "<clip name='Player'/>";
    // The plain player clip is swapped for the one with chests. The text must occur in the root
    // exactly as written in bare: if find fails, replace throws std::out_of_range.
    return root.replace(root.find(bare), bare.size(), PlayerClip());
}

// A guest with two pieces of luggage at the desk, its luggage in the store.
struct LuggageLevel : guest_level::Level {
    // Plays the level until the guest stands at the desk, then picks up its luggage and the store
    // place. If no guest came, the three pointers stay empty, which is why each test asserts
    // luggage and place before it uses them.
    LuggageLevel()
        : guest_level::Level(RootWithChests(), guest_level::Template("GuestA", 2),
                             guest_level::Variables("0.1, Client01",
                                                    "<struct name='Client01Cfg' Template='GuestA' Requests='50, Drink'/>")) {
        StartPlay();
        // The guest is due at 0.1 s, so half a second is enough for it to arrive and hand in its
        // luggage.
        Run(0.5f);
        if (!hotel->GetCustomers().empty()) guest = hotel->GetCustomers().front();
        luggage = guest ? guest->GetLuggage() : boost::shared_ptr<TLuggage>();
        place = guest ? guest->GetLuggageStore() : boost::shared_ptr<TLuggageSlot>();
    }
    THotelPlayer& Player() { return *hotel->GetHotelPlayer(); }

    boost::shared_ptr<THotelCustomer> guest;
    boost::shared_ptr<TLuggage> luggage;
    boost::shared_ptr<TLuggageSlot> place;
};

TEST(HotelLuggageHand, PiecesAreTakenRefusedAndPutBackAtTheTrash) {
    LuggageLevel level;
    ASSERT_TRUE(level.luggage && level.place);
    // Each call takes one piece, so two calls are needed to carry both.
    level.hotel->TakeLuggage(level.luggage);
    level.hotel->TakeLuggage(level.luggage);
    EXPECT_EQ(level.luggage->CountCarried(), 2);
    EXPECT_EQ(level.Player().CountKind(0), 2);
    level.hotel->TakeLuggage(level.luggage);  // none left: refused
    EXPECT_EQ(level.Player().CountKind(0), 2);

    // A drink joins the luggage, so the trash has to treat two sorts of item differently: the
    // drink is gone for good, the pieces go back to the store.
    level.Player().PickUpKind(2);
    level.hotel->Trash(false);
    EXPECT_EQ(level.luggage->CountCarried(), 0);
    EXPECT_EQ(level.Player().CountKind(0), 0);
    EXPECT_FALSE(level.Player().HasAnyItem());
    // Both pieces can be taken again, so emptying the hands can't cost the guest its luggage.
    EXPECT_EQ(level.luggage->CountAvailable(), 2);
}

TEST(HotelLuggageHand, TheLastPieceDeliveredReleasesTheStorePlaceOnce) {
    LuggageLevel level;
    ASSERT_TRUE(level.luggage && level.place);
    int released = 0;
    // The copy keeps the level's own release action. The wrapper counts the call and then passes
    // it on, so the place is still freed; calling through place->release inside the wrapper would
    // call the wrapper itself without end.
    const boost::function<void()> release = level.place->release;
    level.place->release = [&released, release]() {
        ++released;
        if (release) release();
    };
    const boost::shared_ptr<THotelRoom> room = level.RoomNumber(1);
    room->TRoomBase::SetCustomer(level.guest);
    const std::string name = level.guest->GetClip()->GetName();
    std::vector<int> points;
    for (int i = 0; i < 2; ++i) {
        level.hotel->TakeLuggage(level.luggage);
        const boost::shared_ptr<TVisualRequest> request =
            MakeHotelRequest(level.guest, 0, 0.0f, level.luggage->FirstCarried());
        request->SetWorkTime(20.0f);
        request->Update(0.0f);
        request->Update(5.0f);
        level.hotel->AddRequest(name, request);
        const int before = level.hotel->GetHotelPlayer()->GetUnbankedPoints();
        level.hotel->ServeRoom(room);
        points.push_back(level.hotel->GetHotelPlayer()->GetUnbankedPoints() - before);
        EXPECT_EQ(request->GetState(), TRequest::kCompleted);
        // After the first delivery released must still be 0, as one piece is left in the store.
        // The second raises it to 1, which happens to equal i in both rounds.
        EXPECT_EQ(released, i) << i;
    }
    // Two luggage deliveries in a row build a combo like other items: 10, then 20.
    EXPECT_EQ(points, (std::vector<int>{10, 20}));
    EXPECT_EQ(released, 1);
    // The guest has let go of its place. The level still holds a pointer to it, so the hook set
    // above remains valid to the end of the test.
    EXPECT_FALSE(level.guest->GetLuggageStore());
    EXPECT_EQ(level.luggage->CountOpen(), 0);
}

}  // namespace
