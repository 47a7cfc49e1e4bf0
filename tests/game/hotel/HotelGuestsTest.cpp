// The level's side of its guests: arrival by schedule, faulty entries, points
// and banking, served and lost guests, rooms and floors by node, and a guest's
// way from the desk to its room and out again.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/Door.h"
#include "game/model/Patience.h"
#include "game/model/PointEffect.h"
#include "game/model/Reception.h"
#include "game/model/Request.h"
#include "tests/game/hotel/GuestLevel.h"

namespace {

using guest_level::Level;
using guest_level::LogLines;
using guest_level::Root;
using guest_level::Template;
using guest_level::Variables;

const char kOneClient[] = "<struct name='Client01Cfg' Template='GuestA' Speed='400' Requests='1, Drink'/>";

TEST(GuestArrival, DueGuestsTakeTheFreeDeskPlacesInListOrderNamedByTheirEntries) {
    Level level(Root(), Template("GuestA", 1), Variables("10, Client01, 10, Client01, 10, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.Run(9.9f);
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
    level.Run(0.2f);
    EXPECT_EQ(level.GuestNames(), (std::vector<std::string>{"Customer00", "Customer01"}));
    const auto first = level.hotel->GetCustomers()[0];
    EXPECT_EQ(first->GetState(), EGuestState::RECEPTION);
    ASSERT_TRUE(first->GetRequest());
    EXPECT_EQ(HotelRequestKind(first->GetRequest()), 11);
    ASSERT_TRUE(first->GetLuggageStore());
    EXPECT_EQ(first->GetLuggageStore()->number, 1);
    // Taken to a room, the first frees its desk place for the third.
    level.hotel->PlaceCustomer(first, level.RoomNumber(1));
    level.Run(0.1f);
    EXPECT_EQ(level.GuestNames(), (std::vector<std::string>{"Customer00", "Customer01", "Customer02"}));
    EXPECT_TRUE(level.hotel->GetCustomerSchedule().empty());
}

TEST(GuestArrival, NoGuestArrivesAfterTheLevelTimeOfANormalGame) {
    Level level(Root(), Template("GuestA", 1), Variables("185, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.Run(190.0f, 0.5f);
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
}

// A guest that cannot be made says so once and never comes; its entry stays
// in the schedule, so the level is not cut short: it ends only once its clock
// is 3 s past the end (trying such a guest again and again would never end).
TEST(GuestArrival, FaultyEntriesSayItOnceNeverArriveAndTheLevelRunsItsTime) {
    const std::string clients = std::string(kOneClient) +
                                "<struct name='Client02Cfg' Template='GuestA' CatTemplate='NoSuchCat' Requests='1, Drink'/>"
                                "<struct name='Client03Cfg' Template='GuestZ' Requests='1, Drink'/>";
    testing::internal::CaptureStderr();
    Level level(Root(), Template("GuestA", 1),
                Variables("1, Client01(5), 1, Client02, 1, Client03, 2, Client01", clients));
    ASSERT_TRUE(level.hotel);
    EXPECT_EQ(level.hotel->GetCustomerSchedule().size(), 3u);  // reception 5 dropped at set-up
    level.StartPlay();
    level.Run(3.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(level.GuestNames(), std::vector<std::string>{"Customer03"});
    ASSERT_EQ(level.hotel->GetCustomerSchedule().size(), 2u);
    for (const auto& entry : level.hotel->GetCustomerSchedule()) EXPECT_TRUE(entry->spawned) << entry->name;
    for (const char* text : {"\"Client01\" to reception 5", "\"Client02\" (template \"GuestA\") cannot be made",
                             "\"Client03\" (template \"GuestZ\") names no"}) {
        const size_t at = err.find(text);
        EXPECT_NE(at, std::string::npos) << text << "\n" << err;
        EXPECT_EQ(err.find(text, at + 1), std::string::npos) << "more than once: " << text;
    }
}

TEST(GuestArrival, WithoutALuggageStoreNoGuestArrives) {
    Level level("<clip name='Characters'><clip name='Player'/></clip>" + guest_level::Room("Room01") +
                    guest_level::Graph(),
                Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    testing::internal::CaptureStderr();
    level.Run(3.0f);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
    // One line, once the guest is due.
    EXPECT_NE(err.find("no luggage store"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST(GuestOutcome, AGuestLeftAtTheDeskLosesItsIconsGrowsAngryAndLeaves) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.Run(1.1f);
    ASSERT_EQ(level.hotel->GetCustomers().size(), 1u);
    const boost::shared_ptr<THotelCustomer> guest = level.hotel->GetCustomers()[0];
    const boost::shared_ptr<TLuggageSlot> place = guest->GetLuggageStore();
    const auto idle = [&](const char* mood) { return guest->GetClip()->FindChild(std::string("AnimIdle.") + mood)->IsVisible(); };
    EXPECT_TRUE(idle("Normal"));
    level.Run(30.0f);  // the desk's 30 s of patience, from the guest's first frame
    EXPECT_EQ(guest->GetPatience()->GetLevel(), 4);
    EXPECT_TRUE(idle("Irritated"));
    EXPECT_FALSE(idle("Normal"));
    // Patience 30 less one lost icon's penalty of 30: one second per icon now.
    level.Run(1.0f);
    EXPECT_EQ(guest->GetPatience()->GetLevel(), 3);
    level.Run(1.0f);
    EXPECT_EQ(guest->GetPatience()->GetLevel(), 2);
    EXPECT_TRUE(idle("Angry"));
    level.Run(2.0f);
    EXPECT_EQ(guest->GetState(), EGuestState::UNHAPPY);
    EXPECT_EQ(level.hotel->GetCustomersLost(), 1);
    EXPECT_EQ(level.hotel->GetLostPoints(), -100);
    EXPECT_EQ(level.hotel->GetHotelPlayer()->GetUnbankedPoints(), -100);
    EXPECT_TRUE(place->IsFree());
    level.Run(1.6f);  // the sorrow shown, the guest walks out and the level lets it go
    EXPECT_TRUE(guest->IsExited());
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
    EXPECT_FALSE(level.scene->GetObject("_root.Characters.Customer00"));
    EXPECT_TRUE(level.hotel->GetReceptions()[0]->HasFreeSlot());
    level.Run(2.6f);
    EXPECT_TRUE(level.hotel->IsEndScheduled());
}

TEST(GuestOutcome, AnAutomaticallyPlacedGuestWalksToItsRoomAndAsksForItsLuggage) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.hotel->SetAutoPlace(true);
    LogLines log;
    level.StartPlay();
    level.Run(2.9f);
    ASSERT_EQ(level.hotel->GetCustomers().size(), 1u);
    const boost::shared_ptr<THotelCustomer> guest = level.hotel->GetCustomers()[0];
    EXPECT_EQ(guest->GetState(), EGuestState::RECEPTION);
    EXPECT_FALSE(guest->GetRoom());
    level.Run(0.2f);  // two seconds at the desk
    EXPECT_EQ(guest->GetRoom(), level.RoomNumber(1));
    EXPECT_EQ(level.RoomNumber(1)->GetCustomer(), guest);
    EXPECT_EQ(guest->GetState(), EGuestState::WALKING);
    EXPECT_TRUE(level.hotel->GetReceptions()[0]->HasFreeSlot());
    // The icon shows in the store while the guest walks, its piece on the room's plates.
    EXPECT_EQ(guest->GetLuggageStore()->clip->GetChildCount(), 1);
    EXPECT_EQ(level.RoomNumber(1)->CountLuggagePieces(), 1);
    std::vector<int> states;
    for (int i = 0; i < 2000 && guest->GetState() != EGuestState::REQUEST; ++i) {
        level.hotel->Update(0.05f);
        if (states.empty() || states.back() != guest->GetState()) states.push_back(guest->GetState());
    }
    EXPECT_EQ(states, (std::vector<int>{EGuestState::WALKING, EGuestState::IN_ROOM, EGuestState::OUTSIDE,
                                        EGuestState::REQUEST}));
    ASSERT_TRUE(guest->GetRequest());
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 0);
    EXPECT_EQ(guest->GetRequest()->GetItem(), guest->GetLuggage()->GetPieceItem(0));
    EXPECT_TRUE(level.RoomNumber(1)->GetRequestClip()->FindChild("Request"));  // the luggage's picture
    EXPECT_TRUE(log.Has("Customer00( 1): Room \"Room01\" assigned") || log.Has("Room \"Room01\" assigned"));
    EXPECT_TRUE(log.Has("Room doors are open."));
    EXPECT_TRUE(log.Has("Entering the room"));
    EXPECT_TRUE(log.Has("Leaving the room"));
    // The luggage handed over, the next request comes, the room shows it.
    guest->GetLuggage()->TakePiece(0);
    guest->GetLuggage()->DeliverItem(guest->GetLuggage()->GetPieceItem(0));
    guest->GetRequest()->Handle();
    EXPECT_EQ(guest->GetState(), EGuestState::IN_ROOM);
    for (int i = 0; i < 400 && guest->GetState() != EGuestState::REQUEST; ++i) level.hotel->Update(0.05f);
    ASSERT_TRUE(guest->GetRequest());
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 2);  // Drink
    // Served: joy, one served guest, the final laundry in the room.
    guest->GetRequest()->Handle();
    for (int i = 0; i < 100 && guest->GetState() != EGuestState::HAPPY; ++i) level.hotel->Update(0.05f);
    EXPECT_EQ(guest->GetState(), EGuestState::HAPPY);
    EXPECT_EQ(level.hotel->GetCustomersServed(), 1);
    guest->SetState(EGuestState::HAPPY);  // once only
    EXPECT_EQ(level.hotel->GetCustomersServed(), 1);
    ASSERT_TRUE(guest->GetRequest());
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 9);
    level.Run(2.0f);
    guest->GetRequest()->Handle();  // the laundry taken: the room is free, the guest gone
    EXPECT_FALSE(level.RoomNumber(1)->GetCustomer());
    EXPECT_EQ(level.RoomNumber(1)->CountLuggagePieces(), 0);
    EXPECT_EQ(level.RoomNumber(1)->GetPlatesItemClip()->GetChildCount(), 0);
    level.Run(0.1f);
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
}

// Each piece's picture and its "Plate" go to the room's plates when the walk
// begins, and come back when the guest leaves unserved; two guests' pieces of
// the same names stay apart.
TEST(GuestLuggage, PiecesShowOnTheRoomsPlatesFromTheWalkAndLeaveWithAnUnservedGuest) {
    Level level(Root(), Template("GuestA", 2), Variables("1, Client01, 1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.Run(1.1f);
    ASSERT_EQ(level.hotel->GetCustomers().size(), 2u);
    const auto first = level.hotel->GetCustomers()[0], second = level.hotel->GetCustomers()[1];
    const auto names = [](const boost::shared_ptr<Kelm::Clip>& layer) {
        std::vector<std::string> children;
        for (const auto& child : layer->GetChildren()) {
            children.push_back(child->GetName());
            EXPECT_FALSE(child->FindChild("Plate")) << "the plate shows on its own layer only";
        }
        return children;
    };
    const boost::shared_ptr<THotelRoom> one = level.RoomNumber(1), two = level.RoomNumber(2);
    EXPECT_EQ(one->GetPlatesItemClip()->GetChildCount(), 0);  // nothing while the guest waits at the desk
    level.hotel->PlaceCustomer(first, one);
    level.hotel->PlaceCustomer(second, two);
    for (const auto& room : {one, two}) {
        EXPECT_EQ(names(room->GetPlatesItemClip()), (std::vector<std::string>{"Item00", "Item01"}));
        EXPECT_EQ(names(room->GetPlatesIconClip()), (std::vector<std::string>{"Item00Plate", "Item01Plate"}));
    }
    // Handing over twice (a second walk) adds nothing.
    one->HoldLuggagePiece(first->GetLuggage()->GetPieceItem(0));
    EXPECT_EQ(one->GetPlatesItemClip()->GetChildCount(), 2);
    level.Run(1.0f);
    const boost::shared_ptr<TLuggageSlot> place = first->GetLuggageStore();
    ASSERT_TRUE(place);
    first->SetState(EGuestState::UNHAPPY);
    EXPECT_EQ(one->CountLuggagePieces(), 0);
    EXPECT_EQ(one->GetPlatesItemClip()->GetChildCount(), 0);
    EXPECT_EQ(one->GetPlatesIconClip()->GetChildCount(), 0);
    EXPECT_TRUE(place->IsFree());
    EXPECT_FALSE(first->GetLuggageStore());
    // The other guest's pieces stay in its room.
    EXPECT_EQ(two->GetPlatesItemClip()->GetChildCount(), 2);
    EXPECT_EQ(two->GetPlatesIconClip()->GetChildCount(), 2);
}

// A trap laid on the floor of a guest asking at its door: one urgent Trap
// request comes after 0.5 s, the interrupted luggage request waits at the front
// of the list, and taking the trap away serves it (it once came again every
// frame, never activated, and the list grew by one entry a frame).
class StubTrap : public THotelTrap {};

// One guest placed in its room and asking at its door, onto whose floor a stub
// trap can be laid.
class GuestAtItsDoor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(level.hotel);
        guest = level.PlayUntilFirstGuest();
        ASSERT_TRUE(guest);
        ASSERT_TRUE(level.RunUntil([&] { return guest->GetState() == EGuestState::REQUEST; }, 60.0f));
    }
    // Lays the trap; true once the guest shows its trap request.
    bool LayTrap() {
        guest->AddTrap(trap);
        return level.RunUntil(
            [&] { return guest->GetState() == EGuestState::REQUEST && HotelRequestKind(guest->GetRequest()) == 12; },
            3.0f);
    }

    Level level{Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient)};
    boost::shared_ptr<THotelCustomer> guest;
    const boost::shared_ptr<THotelTrap> trap{new StubTrap};
};

TEST_F(GuestAtItsDoor, ATrapInTheRoomRaisesOneTrapRequestThatItsRemovalServes) {
    ASSERT_EQ(HotelRequestKind(guest->GetRequest()), 0);
    const size_t pending = guest->GetPendingRequests().size();
    ASSERT_TRUE(LayTrap());
    ASSERT_EQ(guest->GetPendingRequests().size(), pending + 1);
    EXPECT_EQ(guest->GetPendingRequests().front().kind, 0);
    level.Run(1.0f);
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 12);
    EXPECT_EQ(guest->GetPendingRequests().size(), pending + 1);
    guest->RemoveTrap(trap);
    ASSERT_TRUE(level.RunUntil(
        [&] { return guest->GetState() == EGuestState::REQUEST && HotelRequestKind(guest->GetRequest()) == 0; }, 3.0f));
    EXPECT_EQ(guest->GetPendingRequests().size(), pending);
}

// A trap laid while a guest steps into its room (the desk request still open
// until the doors close): the trap request comes, and once the trap is gone the
// guest's first wish follows. The desk request does not come back in the room's
// bubble, where nothing could serve it and the guest lost every heart.
TEST(GuestSpecials, ATrapAsTheGuestEntersItsRoomDoesNotBringTheDeskRequestBack) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    const boost::shared_ptr<THotelCustomer> guest = level.PlayUntilFirstGuest();
    ASSERT_TRUE(guest);
    ASSERT_TRUE(level.RunUntil(
        [&] { return guest->GetState() == EGuestState::IN_ROOM && HotelRequestKind(guest->GetRequest()) == 11; }, 60.0f));
    const boost::shared_ptr<THotelTrap> trap(new StubTrap);
    guest->AddTrap(trap);
    ASSERT_TRUE(level.RunUntil([&] { return HotelRequestKind(guest->GetRequest()) == 12; }, 3.0f));
    for (const TRequestConfig& pending : guest->GetPendingRequests()) EXPECT_NE(pending.kind, 11);
    level.Run(1.0f);
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 12);
    guest->RemoveTrap(trap);
    bool desk = false;
    ASSERT_TRUE(level.RunUntil(
        [&] {
            desk = desk || HotelRequestKind(guest->GetRequest()) == 11;
            return guest->GetState() == EGuestState::REQUEST && HotelRequestKind(guest->GetRequest()) == 0;
        },
        10.0f));
    EXPECT_FALSE(desk);
}

// A trap request interrupted by another urgent one (a flasher at the door)
// waits behind it and comes back once that one is served, as the only trap
// request; once the trap is taken away no trap request follows. A second one
// was raised behind the first and came after the trap's removal: a request
// with no trap to clear, which kept the guest at its door until every heart
// was gone and held the day's end for minutes.
TEST_F(GuestAtItsDoor, ATrapRequestPutBackBehindAnotherDoesNotOutliveItsTrap) {
    ASSERT_TRUE(LayTrap());
    guest->AddUrgentRequest(23, 0.0f);
    level.Run(1.0f);
    ASSERT_EQ(HotelRequestKind(guest->GetRequest()), 23);
    ASSERT_EQ(guest->GetPendingRequests().front().kind, 12);
    // The flasher's request served: the trap request comes back from the list.
    const auto flasher = guest->GetRequest();
    flasher->Handle();
    ASSERT_TRUE(level.RunUntil([&] { return HotelRequestKind(guest->GetRequest()) == 12; }, 3.0f));
    level.Run(1.0f);
    // One trap request at a time: none waits behind the open one.
    for (const TRequestConfig& pending : guest->GetPendingRequests()) EXPECT_NE(pending.kind, 12);
    guest->RemoveTrap(trap);
    bool trapAgain = false;
    level.RunUntil(
        [&] {
            trapAgain = trapAgain || HotelRequestKind(guest->GetRequest()) == 12;
            return trapAgain;
        },
        90.0f);
    EXPECT_FALSE(trapAgain) << "a trap request came back with no trap left";
}

// A trap laid on a guest's floor and never cleared, at each moment of the
// guest's way in and out, including those in which no bubble can show (on its
// way, stepping in with its desk request still open, back in after a wish,
// stepping out to ask): the trap request shows at the guest's door as soon as
// it stands there, never waits open and shown away from the door, its patience
// runs out there, the guest leaves unhappy, and with its laundry taken the
// day's end comes. A trap nobody clears cannot hold the day.
TEST(GuestTrapLeftLying, WhereverItFindsTheGuestItsRequestShowsAtTheDoorAndTheDayStillEnds) {
    struct Case {
        const char* moment;
        bool (*now)(const THotelCustomer& guest, const THotelRoom& room);
        bool wishServed;  // the luggage handed over first, so that a drink is wished next
    } const cases[] = {
        {"on its way", [](const THotelCustomer& g, const THotelRoom&) { return g.GetState() == EGuestState::WALKING; },
         false},
        {"stepping in",
         [](const THotelCustomer& g, const THotelRoom&) {
             return g.GetState() == EGuestState::IN_ROOM && HotelRequestKind(g.GetRequest()) == 11;
         },
         false},
        {"back in after a wish",
         [](const THotelCustomer& g, const THotelRoom&) {
             return g.GetState() == EGuestState::IN_ROOM && HotelRequestKind(g.GetRequest()) == 2;
         },
         true},
        {"stepping out", [](const THotelCustomer& g, const THotelRoom&) { return g.GetState() == EGuestState::OUTSIDE; },
         false},
        {"at its door", [](const THotelCustomer& g, const THotelRoom&) { return g.GetState() == EGuestState::REQUEST; },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
        ASSERT_TRUE(level.hotel);
        const boost::shared_ptr<THotelCustomer> guest = level.PlayUntilFirstGuest();
        ASSERT_TRUE(guest);
        const boost::shared_ptr<THotelRoom> room = level.RoomNumber(1);
        ASSERT_TRUE(level.RunUntil(
            [&] {
                if (c.wishServed && guest->GetState() == EGuestState::REQUEST && HotelRequestKind(guest->GetRequest()) == 0) {
                    guest->GetLuggage()->TakePiece(0);
                    guest->GetLuggage()->DeliverItem(guest->GetLuggage()->GetPieceItem(0));
                    guest->GetRequest()->Handle();
                }
                return c.now(*guest, *room);
            },
            60.0f));
        const boost::shared_ptr<THotelTrap> trap(new StubTrap);
        guest->AddTrap(trap);
        float away = 0.0f, longestAway = 0.0f;
        EXPECT_TRUE(level.RunUntil(
            [&] {
                const auto request = guest->GetRequest();
                const bool trapRequest = HotelRequestKind(request) == 12 && !request->IsOver();
                away = trapRequest && request->IsShown() && guest->GetState() != EGuestState::REQUEST ? away + 0.05f : 0.0f;
                longestAway = std::max(longestAway, away);
                return guest->GetState() == EGuestState::REQUEST && HotelRequestKind(request) == 12 &&
                       room->GetRequestClip()->GetChildCount() > 0;
            },
            10.0f))
            << "state " << guest->GetState() << ", request kind " << HotelRequestKind(guest->GetRequest());
        EXPECT_LT(longestAway, 0.5f);
        ASSERT_TRUE(level.RunUntil([&] { return guest->GetState() == EGuestState::UNHAPPY; }, 60.0f));
        EXPECT_EQ(level.hotel->GetCustomersLost(), 1);
        ASSERT_TRUE(level.RunUntil([&] { return HotelRequestKind(guest->GetRequest()) == 9; }, 5.0f));
        guest->GetRequest()->Handle();
        EXPECT_TRUE(level.RunUntil([&] { return level.hotel->IsEndScheduled(); }, 5.0f));
    }
}

// Whatever comes up as a guest steps in or out, its doors end up where the
// guest is: open while it asks at them, shut (or shutting) while it is inside.
// A request that showed before the close queued as the guest stepped in had
// begun (a trap noted at the door, in frames of a quarter second; a trap
// request put back behind a flasher's, back 0.01 s later; a second suitcase
// not carried, asked for at once) found the doors still open: the guest
// stepped out to ask at once, and the close then shut the doors behind it.
// And the granny knocking as the guest stepped out sent it back in before its
// doors began to open: they opened on an empty room and stayed open.
TEST(GuestDoors, TheyStandOpenWhileTheGuestAsksAtThemAndShutWhileItIsInside) {
    typedef boost::shared_ptr<THotelCustomer> TGuest;
    struct Case {
        const char* moment;
        int pieces;
        bool (*ready)(const THotelCustomer& guest);
        // Starts what is watched from then on; the trap is the guest's to lay.
        void (*start)(Level& level, const TGuest& guest, const boost::shared_ptr<THotelTrap>& trap);
        float frame;
        int asksFor;  // the kind the guest stands asking for at the end
    } const cases[] = {
        {"a trap noted at its door, quarter-second frames", 1,
         [](const THotelCustomer& g) { return g.GetState() == EGuestState::REQUEST; },
         [](Level&, const TGuest& g, const boost::shared_ptr<THotelTrap>& trap) { g->AddTrap(trap); }, 0.25f, 12},
        {"a trap request put back behind a flasher's", 1,
         [](const THotelCustomer& g) { return g.GetState() == EGuestState::REQUEST; },
         [](Level& level, const TGuest& g, const boost::shared_ptr<THotelTrap>& trap) {
             g->AddTrap(trap);
             ASSERT_TRUE(level.RunUntil(
                 [&] { return g->GetState() == EGuestState::REQUEST && HotelRequestKind(g->GetRequest()) == 12; }, 3.0f));
             g->AddUrgentRequest(23, 0.0f);
             ASSERT_TRUE(level.RunUntil(
                 [&] { return g->GetState() == EGuestState::REQUEST && HotelRequestKind(g->GetRequest()) == 23; }, 3.0f));
             g->GetRequest()->Handle();
         },
         0.05f, 12},
        {"a second suitcase not carried", 2,
         [](const THotelCustomer& g) {
             return g.GetState() == EGuestState::REQUEST && HotelRequestKind(g.GetRequest()) == 0;
         },
         [](Level&, const TGuest& g, const boost::shared_ptr<THotelTrap>&) {
             g->GetLuggage()->TakePiece(0);
             g->GetLuggage()->DeliverItem(g->GetLuggage()->GetPieceItem(0));
             g->GetRequest()->Handle();
         },
         0.05f, 0},
        {"the granny knocking as it steps out", 1,
         [](const THotelCustomer& g) { return g.GetState() == EGuestState::OUTSIDE; },
         [](Level&, const TGuest& g, const boost::shared_ptr<THotelTrap>&) { g->OnGrannyArrived(); }, 0.05f, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moment);
        Level level(Root(), Template("GuestA", c.pieces), Variables("1, Client01", kOneClient));
        ASSERT_TRUE(level.hotel);
        const TGuest guest = level.PlayUntilFirstGuest();
        ASSERT_TRUE(guest);
        const boost::shared_ptr<THotelRoom> room = level.RoomNumber(1);
        ASSERT_TRUE(level.RunUntil([&] { return c.ready(*guest); }, 60.0f));
        const boost::shared_ptr<THotelTrap> trap(new StubTrap);
        std::string fault;
        const auto watch = [&] {
            bool closeToCome = false, openToCome = false;
            for (const TDoorCommand& command : room->GetDoorCommands()) (command.open ? openToCome : closeToCome) = true;
            for (const TRoomDoor& entry : room->GetDoors()) {
                closeToCome = closeToCome || entry.door->IsClosing() || entry.door->GetState() == TDoorBase::kClosing;
                openToCome = openToCome || entry.door->IsOpening() || entry.door->GetState() == TDoorBase::kOpening;
            }
            if (!fault.empty()) return;
            if (guest->GetState() == EGuestState::REQUEST && (!room->AreAllDoorsOpen() || closeToCome))
                fault = "the doors shut on the guest asking at them";
            else if (guest->GetState() == EGuestState::IN_ROOM && !closeToCome &&
                     (!room->AreAllDoorsClosed() || openToCome))
                fault = "the doors open on the guest inside, with no close to come";
        };
        c.start(level, guest, trap);
        if (::testing::Test::HasFatalFailure()) continue;
        for (float t = 0.0f; t < 5.0f; t += c.frame) {
            level.hotel->Update(c.frame);
            watch();
        }
        EXPECT_EQ(fault, "");
        EXPECT_EQ(guest->GetState(), EGuestState::REQUEST);
        EXPECT_EQ(HotelRequestKind(guest->GetRequest()), c.asksFor);
        EXPECT_TRUE(room->AreAllDoorsOpen());
    }
}

// A chore (the mess, the pool) lies in the room while its guest stays in; its
// patience runs there, with the guest's hearts shown over the room, as any shown
// wish's does. Left to it, nobody rings the servant: the guest leaves unhappy and
// the day still ends. Cleaned after a heart was lost, the guest gets it back and
// goes on. (With patience that only ran at the door, a chore left undone kept its
// guest, and the day's summary, waiting for ever.)
TEST(GuestChoreLeftUndone, ItsPatienceRunsInTheRoomAndTheDayStillEnds) {
    struct Case {
        const char* name;
        int kind;
        bool cleanedAfterAHeart;
    } const cases[] = {
        {"the mess, left", 13, false},
        {"the pool, left", 14, false},
        {"the mess, cleaned late", 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string chore = c.kind == 13 ? "IgorMess" : "IgorPool";
        const std::string client =
            "<struct name='Client01Cfg' Template='GuestA' Speed='400' Requests='1, " + chore + "'/>";
        Level level(Root("<clip name='Room01Overlay'/><clip name='Room02Overlay'/>"), Template("GuestA", 0),
                    Variables("1, Client01", client));
        ASSERT_TRUE(level.hotel);
        const boost::shared_ptr<THotelCustomer> guest = level.PlayUntilFirstGuest();
        ASSERT_TRUE(guest);
        ASSERT_TRUE(level.RunUntil(
            [&] {
                const auto request = guest->GetRequest();
                return HotelRequestKind(request) == c.kind && request->IsShown();
            },
            30.0f))
            << "state " << guest->GetState() << ", request kind " << HotelRequestKind(guest->GetRequest());
        const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
        ASSERT_TRUE(room);
        const boost::shared_ptr<Kelm::Clip> overlay = level.scene->GetObject("_root." + room->GetClip()->GetName() + "Overlay");
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->GetChildCount(), 1);
        EXPECT_EQ(guest->GetState(), EGuestState::IN_ROOM);
        const boost::shared_ptr<Kelm::Clip> hearts = guest->GetPatience()->GetContainer();
        EXPECT_TRUE(hearts->IsVisible());

        // The first heart goes after the chore's 30 s, the guest still in its room.
        ASSERT_TRUE(level.RunUntil([&] { return guest->GetPatience()->GetLevel() < 5; }, 31.0f));
        EXPECT_EQ(guest->GetState(), EGuestState::IN_ROOM);
        EXPECT_TRUE(hearts->IsVisible());
        if (c.cleanedAfterAHeart) {
            guest->GetRequest()->Handle();
            EXPECT_EQ(overlay->GetChildCount(), 0);
            EXPECT_EQ(guest->GetPatience()->GetLevel(), 5);
            ASSERT_TRUE(level.RunUntil([&] { return guest->GetState() == EGuestState::HAPPY; }, 5.0f));
            EXPECT_EQ(level.hotel->GetCustomersLost(), 0);
        } else {
            ASSERT_TRUE(level.RunUntil([&] { return guest->GetState() == EGuestState::UNHAPPY; }, 10.0f))
                << "patience " << guest->GetPatience()->GetLevel();
            EXPECT_EQ(level.hotel->GetCustomersLost(), 1);
            EXPECT_EQ(overlay->GetChildCount(), 0);
        }
        ASSERT_TRUE(level.RunUntil([&] { return HotelRequestKind(guest->GetRequest()) == 9; }, 5.0f));
        guest->GetRequest()->Handle();
        EXPECT_TRUE(level.RunUntil([&] { return level.hotel->IsEndScheduled(); }, 5.0f));
    }
}

TEST(GuestPoints, AwardingBankingAndTheQuickBonus) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.hotel->AwardPoints(150);
    EXPECT_EQ(level.hotel->GetHotelPlayer()->GetUnbankedPoints(), 150);
    EXPECT_EQ(level.hotel->GetBankedPoints(), 0);
    // No current profile: the level's counters still move.
    level.hotel->BankPoints(100);
    EXPECT_EQ(level.hotel->GetHotelPlayer()->GetUnbankedPoints(), 50);
    EXPECT_EQ(level.hotel->GetBankedPoints(), 100);
    EXPECT_EQ(level.hotel->GetTotalPoints(), 100);

    struct Case {
        float seconds;
        bool rounded;
        int points;
    } const cases[] = {{2.99f, false, 20}, {3.0f, false, 0}, {0.5f, true, 0}};
    for (const Case& c : cases) {
        const boost::shared_ptr<TVisualRequest> request(new TVisualRequest);
        request->Init(request, boost::weak_ptr<void>(), boost::weak_ptr<TRequestSource>(),
                      boost::shared_ptr<TRequestConfig>(new TRequestConfig), 0.0f);
        request->SetWorkTime(1.0f);
        if (c.rounded) request->Update(2.0f), request->Update(2.0f);  // activated, then its work runs out once
        ASSERT_EQ(request->GetRounds(), c.rounded ? 1 : 0);
        const int before = level.hotel->GetHotelPlayer()->GetUnbankedPoints();
        level.hotel->AddQuickBonus(c.seconds, request, boost::shared_ptr<TPointEffect>());
        EXPECT_EQ(level.hotel->GetHotelPlayer()->GetUnbankedPoints() - before, c.points) << c.seconds;
    }
}

TEST(GuestPoints, ServedGuestsCollectTheirRoomsVisibleStars) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01, 1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    level.Run(1.1f);
    ASSERT_EQ(level.hotel->GetCustomers().size(), 2u);
    level.scene->GetObject("_root.Room01.Star01")->SetVisible(false);
    const auto roomed = level.hotel->GetCustomers()[0];
    roomed->AssignRoom(level.RoomNumber(1));
    level.hotel->OnCustomerServed(roomed);
    EXPECT_EQ(level.hotel->GetStarsCollected(), 2);
    level.hotel->OnCustomerServed(level.hotel->GetCustomers()[1]);  // no room: counted, no stars
    EXPECT_EQ(level.hotel->GetCustomersServed(), 2);
    EXPECT_EQ(level.hotel->GetStarsCollected(), 2);
}

TEST(GuestFloors, RoomsByNodeIdAndByFloorAndCharactersByNodeName) {
    Level level(Root(), Template("GuestA", 1), Variables("1, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    const auto node = [](const std::string& id) {
        boost::shared_ptr<Kelm::TGraphNode> n(new Kelm::TGraphNode);
        n->id = id;
        return n;
    };
    struct Case {
        std::string id;
        int room;  // 0: none
    } const cases[] = {{"Room01Def", 1}, {"Xxxx02Yyy", 2}, {"Room03Def", 0}, {"RoomAbDef", 0}, {"Room01Defs", 0},
                       {"Room1Def", 0}};
    for (const Case& c : cases) {
        const boost::shared_ptr<THotelRoom> room = level.hotel->RoomOfNode(node(c.id));
        EXPECT_EQ(room ? room->GetNumber() : 0, c.room) << c.id;
    }
    EXPECT_FALSE(level.hotel->RoomOfNode(boost::shared_ptr<Kelm::TGraphNode>()));
    EXPECT_EQ(level.hotel->GetRoomsOnFloor(1).size(), 2u);
    EXPECT_TRUE(level.hotel->GetRoomsOnFloor(0).empty());
    // The player stands on "Floor00Start".
    const auto ground = level.hotel->GetCharactersOnFloor(0);
    ASSERT_EQ(ground.size(), 1u);
    EXPECT_EQ(ground[0], level.hotel->GetHotelPlayer());
    EXPECT_TRUE(level.hotel->GetCharactersOnFloor(1).empty());
}

}  // namespace

namespace {

// The demo level itself (pictures are not loaded here, so the guests come
// without luggage), with the automatic drop: its guests arrive on schedule at
// its desk and set off for its rooms at their records' walking speed.
TEST(GuestDemoLevel, GuestsArriveAndSetOffForTheirRooms) {
    // Inside the data folder, where the level's merged files are found.
    const Kelm::testfiles::ScopedCurrentFolder inData(std::string(KELM_SOURCE_DIR) + "/dataQX");
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("properties/level/Level_00.xml"));
    scene->SetActiveGroups(1);
    const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
    testing::internal::CaptureStderr();
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->GetCustomerSchedule().size(), 5u);
    ASSERT_TRUE(hotel->GetLuggageStore());
    EXPECT_EQ(hotel->GetLuggageStore()->GetPlaces().size(), 3u);
    hotel->SetAutoPlace(true);
    for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) hotel->Update(0.0f);
    std::set<std::string> roomed;
    for (int i = 0; i < 35 * 20; ++i) {
        hotel->Update(0.05f);
        for (const auto& guest : hotel->GetCustomers())
            if (guest->GetRoom()) roomed.insert(guest->GetClip()->GetName() + ":" + guest->GetRoom()->GetClip()->GetName());
    }
    testing::internal::GetCapturedStderr();
    // Client01 (2 s), Client02 (14 s) and the devil (30 s) in the rooms of stage 0.
    EXPECT_EQ(roomed, (std::set<std::string>{"Customer00:Room01", "Customer01:Room02", "Customer02:Room03"}));
}

}  // namespace

namespace {

// The playing frame steps each guest once (a second step would double every
// walk and countdown).
class CountingGuest : public THotelCustomer {
public:
    void Update(float /*dt*/) override { ++updates; }
    int updates = 0;
};

TEST(GuestFrame, APlayingFrameStepsEachGuestOnce) {
    Level level(Root(), Template("GuestA", 1), Variables("500, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    const boost::shared_ptr<CountingGuest> guest(new CountingGuest);
    level.hotel->AddCustomer(guest);
    level.hotel->Update(0.05f);
    EXPECT_EQ(guest->updates, 1);
}

// A guest whose step resets the level (its guests let go): the frame holds no
// guest in turn, so the pass itself must keep the stepping guest alive to the
// end of its step, step no guest of the old level after it, and then let go.
struct StepRecord {
    int steps = 0;
    bool aliveAfterReset = false;
};

class ResettingGuest : public THotelCustomer {
public:
    ResettingGuest(THotelImpl* resetter, const boost::shared_ptr<StepRecord>& record)
        : mResetter(resetter), mRecord(record) {}
    void Update(float /*dt*/) override {
        ++mRecord->steps;
        if (mResetter == nullptr) return;
        const boost::weak_ptr<THotelCustomer> self = selfWatch;
        mResetter->Reset();
        mRecord->aliveAfterReset = !self.expired();
    }
    boost::weak_ptr<THotelCustomer> selfWatch;

private:
    THotelImpl* mResetter;
    boost::shared_ptr<StepRecord> mRecord;
};

TEST(GuestFrame, AStepThatResetsTheLevelOutlivesItsStepAndEndsThePass) {
    Level level(Root(), Template("GuestA", 1), Variables("500, Client01", kOneClient));
    ASSERT_TRUE(level.hotel);
    level.StartPlay();
    const boost::shared_ptr<StepRecord> first(new StepRecord), second(new StepRecord);
    boost::weak_ptr<THotelCustomer> firstWatch, secondWatch;
    {
        // The level's list is the guests' one owner.
        const boost::shared_ptr<ResettingGuest> resetting(new ResettingGuest(level.hotel.get(), first));
        resetting->selfWatch = resetting;
        const boost::shared_ptr<ResettingGuest> later(new ResettingGuest(nullptr, second));
        level.hotel->AddCustomer(resetting);
        level.hotel->AddCustomer(later);
        firstWatch = resetting;
        secondWatch = later;
    }
    level.hotel->UpdatePlaying(0.05f);
    EXPECT_EQ(first->steps, 1);
    EXPECT_TRUE(first->aliveAfterReset);
    EXPECT_EQ(second->steps, 0);
    EXPECT_TRUE(firstWatch.expired());
    EXPECT_TRUE(secondWatch.expired());
    EXPECT_TRUE(level.hotel->GetCustomers().empty());
}

}  // namespace
