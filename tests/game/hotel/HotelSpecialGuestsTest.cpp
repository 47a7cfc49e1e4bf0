// The special guests in the small guest hotel (a desk, a store, two rooms on
// floor 1), each guest arriving by the schedule and put in its room as a drop
// puts it: the Vantro's howl and its listeners, the sleepwalker, combing the
// yeti, the werewolf who does not listen to a howl, the invisible guest's
// flash and the headless guest on its way.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Request.h"
#include "tests/game/hotel/GuestLevel.h"

namespace {

using guest_level::Level;
using guest_level::LogLines;

int KindOf(const boost::shared_ptr<TVisualRequest>& request) {
    return request && !request->IsOver() ? HotelRequestKind(request) : -1;
}

using guest_level::Node;

// The guest hotel's desk and floor 1 with a door for each room, two
// sleepwalking places and a flasher's place before Room02.
std::string SpecialGraph() {
    return "<graph name='Hotel'>" + Node("Floor00Start", "StartDef", 0, 690, "Reception00Desk01") +
           Node("Reception00Desk01", "Reception", 100, 690, "Floor00Start,Reception00Desk02,Floor01Hall") +
           Node("Reception00Desk02", "Reception", 150, 690, "Reception00Desk01") +
           Node("Floor00Luggage01", "LuggageSlot01", 200, 690, "Floor00Start") +
           Node("Floor00Luggage02", "LuggageSlot02", 230, 690, "Floor00Start") +
           Node("Floor00Luggage03", "LuggageSlot03", 260, 690, "Floor00Start") +
           Node("Floor01Hall", "Hall", 100, 470,
                "Reception00Desk01,Floor01Room01,Floor01Room02,Floor01Sleepwalk01,Floor01Sleepwalk02,Floor01Flasher") +
           Node("Floor01Room01", "Room01Def", 300, 470, "Floor01Hall,Floor01Room01Door") +
           Node("Floor01Room01Door", "Room01Customer", 320, 470, "Floor01Room01") +
           Node("Floor01Room02", "Room02Def", 500, 470, "Floor01Hall,Floor01Room02Door,Floor01Flasher") +
           Node("Floor01Room02Door", "Room02Customer", 520, 470, "Floor01Room02") +
           Node("Floor01Sleepwalk01", "", 200, 470, "Floor01Hall,Floor01Sleepwalk02") +
           Node("Floor01Sleepwalk02", "", 400, 470, "Floor01Hall,Floor01Sleepwalk01") +
           Node("Floor01Flasher", "Room02FlasherDef", 480, 470, "Floor01Hall,Floor01Room02") + "</graph>";
}

// The level with Client01 in Room01 and Client02 in Room02 (both arrive at
// 1 s, without luggage).
struct Floor {
    Level level;
    boost::shared_ptr<THotelCustomer> first, second;

    Floor(const std::string& client01, const std::string& client02, const std::string& graph = SpecialGraph())
        : level(guest_level::Root(std::string(), graph),
                guest_level::Template("GuestA", 0, false),
                guest_level::Variables("1, Client01, 1, Client02",
                                       "<struct name='Client01Cfg' Template='GuestA' Speed='400' " + client01 + "/>"
                                       "<struct name='Client02Cfg' Template='GuestA' Speed='400' " + client02 + "/>")) {}

    // Both guests arrive and, two seconds at the desk, are put in their rooms
    // in order (the first in Room01) as a drop puts them; false when they do not come.
    bool Lodge() {
        level.StartPlay();
        level.hotel->SetAutoPlace(true);
        if (!level.RunUntil([&] { return level.hotel->GetCustomers().size() == 2; }, 3.0f)) return false;
        first = level.hotel->GetCustomers()[0];
        second = level.hotel->GetCustomers()[1];
        if (!level.RunUntil([&] { return first->GetRoom() && second->GetRoom(); }, 10.0f)) return false;
        level.hotel->SetAutoPlace(false);
        return true;
    }
};

// A howl (Vantro, kind 19) in Room01: the plain guest next door gets an urgent
// VantroAnnoy (kind 20); a werewolf next door hears nothing, and with only a
// werewolf on the floor the howl ends at once, said once in the guest's log.
TEST(SpecialGuests, AVantroHowlAnnoysItsFloorButNeverAWerewolf) {
    for (const bool werewolf : {false, true}) {
        LogLines log;
        Floor floor("Requests='3, Vantro'",
                    std::string(werewolf ? "Tag='Werewolf' " : "") + "Requests='100, Drink'");
        ASSERT_TRUE(floor.level.hotel);
        ASSERT_TRUE(floor.Lodge()) << werewolf;
        // Until the howl has been heard or has ended, and a little longer.
        bool heard = false, howled = false;
        for (float t = 0.0f; t < 100.0f && !(heard || log.Has("Cannot howl")); t += 0.05f) {
            floor.level.hotel->Update(0.05f);
            howled = howled || KindOf(floor.first->GetRequest()) == 19;
            heard = heard || KindOf(floor.second->GetRequest()) == 20;
        }
        for (float t = 0.0f; t < 5.0f; t += 0.05f) {
            floor.level.hotel->Update(0.05f);
            heard = heard || KindOf(floor.second->GetRequest()) == 20;
        }
        EXPECT_TRUE(howled) << werewolf;
        EXPECT_EQ(heard, !werewolf);
        EXPECT_EQ(log.Has("Cannot howl - no interesting listeners on the same floor."), werewolf);
    }
}

// The end of a howl reaches the guests standing on its floor; one that is
// elsewhere at that moment (here: taken to the desk) kept the note bubble the
// howl raised, which nothing serves, until its hearts ran out. A listener's
// note ends with its howl wherever the listener was (a kept change: the
// annoyance lasts as long as its cause).
TEST(SpecialGuests, ANeighboursNoteEndsWithTheHowlEvenIfTheNeighbourWasOffTheFloor) {
    Floor floor("Requests='3, Vantro'", "Requests='100, Drink'");
    ASSERT_TRUE(floor.level.hotel);
    ASSERT_TRUE(floor.Lodge());
    const boost::shared_ptr<THotelCustomer>& singer = floor.first;
    const boost::shared_ptr<THotelCustomer>& neighbour = floor.second;
    ASSERT_TRUE(floor.level.RunUntil([&] { return KindOf(neighbour->GetRequest()) == 20; }, 60.0f));
    const boost::shared_ptr<TVisualRequest> note = neighbour->GetRequest();
    const boost::shared_ptr<Kelm::TGraphNode> door = neighbour->GetCurrentNode();
    neighbour->PutAtNode(floor.level.hotel->FindNodeByName("Reception00Desk02"));
    ASSERT_EQ(KindOf(singer->GetRequest()), 19);
    singer->GetRequest()->Complete();
    neighbour->PutAtNode(door);
    floor.level.hotel->Update(0.05f);
    EXPECT_TRUE(note->IsOver()) << "the note outlived the howl";
    EXPECT_NE(KindOf(neighbour->GetRequest()), 20);
    // The wish the note put aside comes back.
    ASSERT_TRUE(floor.level.RunUntil([&] { return KindOf(neighbour->GetRequest()) == 2; }, 10.0f));
}

// A granny knocking at a guest's door (kind 16), or a devil guest asking,
// annoys the guests asking on its floor: a second bubble, GrannyAnnoy (17) or
// DevilAnnoy (21; the devil's comes first). It lasts as long as its cause,
// wherever the annoyed guest was when the cause ended: here the neighbour is
// at the desk when the granny goes, and once back on its floor its annoyance
// is over, with nothing left that causes it. A devil's knocked door ends a
// knock, whose end ends a granny's annoyance, not a devil's: that one too
// ends only because no devil asks any more.
TEST(SpecialGuests, AGrannysOrADevilsAnnoyanceEndsWithItsCause) {
    for (const bool devil : {false, true}) {
        SCOPED_TRACE(devil ? "a devil's door" : "a plain guest's door");
        Floor floor(std::string(devil ? "Tag='Devil' " : "") + "Requests='100, Drink'", "Requests='1, Drink'");
        ASSERT_TRUE(floor.level.hotel);
        ASSERT_TRUE(floor.Lodge());
        const boost::shared_ptr<THotelCustomer>& knocked = floor.first;
        const boost::shared_ptr<THotelCustomer>& neighbour = floor.second;
        ASSERT_TRUE(floor.level.RunUntil([&] { return KindOf(neighbour->GetRequest()) == 2; }, 10.0f));

        knocked->OnGrannyArrived();
        const int annoyed = devil ? 21 : 17;
        ASSERT_TRUE(floor.level.RunUntil([&] { return KindOf(neighbour->GetAnnoyRequest()) == annoyed; }, 10.0f))
            << KindOf(neighbour->GetAnnoyRequest());
        const boost::shared_ptr<TVisualRequest> annoyance = neighbour->GetAnnoyRequest();
        ASSERT_EQ(KindOf(knocked->GetRequest()), 16);

        const boost::shared_ptr<Kelm::TGraphNode> door = neighbour->GetCurrentNode();
        neighbour->PutAtNode(floor.level.hotel->FindNodeByName("Reception00Desk02"));
        knocked->OnGrannyLeft();
        neighbour->PutAtNode(door);
        floor.level.hotel->Update(0.05f);
        EXPECT_TRUE(annoyance->IsOver()) << "the annoyance outlived its cause";
        EXPECT_FALSE(neighbour->GetAnnoyRequest());
        EXPECT_EQ(KindOf(neighbour->GetRequest()), 2) << "the wish it stood beside went with it";
    }
}

// A sleepwalk (kind 24) shown: the guest leaves its room and wanders between
// its floor's sleepwalking places; the player's wake-up (the hand action of a
// press on it) sends it back in with the request over. It is caught between
// two places; keeping the nearer one as where it stands is a kept mend (a
// stop forgets the node, and the guest could never walk back). Without the
// places the request ends at once, said in the log.
TEST(SpecialGuests, ASleepwalkerWandersTheFloorUntilThePlayerWakesIt) {
    for (const bool places : {true, false}) {
        LogLines log;
        Floor floor("Requests='3, Sleepwalk'", "Requests='200, Drink'",
                    places ? SpecialGraph() : guest_level::Graph());
        ASSERT_TRUE(floor.level.hotel);
        ASSERT_TRUE(floor.Lodge()) << places;
        const boost::shared_ptr<THotelCustomer>& guest = floor.first;
        if (!places) {
            ASSERT_TRUE(floor.level.RunUntil([&] { return log.Has("Cannot sleepwalk"); }, 100.0f));
            EXPECT_TRUE(log.Has("Cannot sleepwalk - nodes not found on my floor."));
            EXPECT_NE(KindOf(guest->GetRequest()), 24);
            EXPECT_NE(guest->GetState(), EGuestState::SERVING);
            continue;
        }
        ASSERT_TRUE(floor.level.RunUntil([&] { return guest->GetState() == EGuestState::SERVING; }, 100.0f));
        EXPECT_EQ(KindOf(guest->GetRequest()), 24);
        // It walks from place to place and on, never back into its room.
        std::set<std::string> visited;
        for (int i = 0; i < 400; ++i) {
            floor.level.hotel->Update(0.05f);
            if (guest->GetCurrentNode()) visited.insert(guest->GetCurrentNode()->name);
        }
        EXPECT_EQ(guest->GetState(), EGuestState::SERVING);
        EXPECT_TRUE(visited.count("Floor01Sleepwalk01") && visited.count("Floor01Sleepwalk02"));
        const boost::shared_ptr<TVisualRequest> sleepwalk = guest->GetRequest();

        floor.level.hotel->WakeSleepwalker(guest);
        EXPECT_TRUE(sleepwalk->IsOver());
        ASSERT_TRUE(floor.level.RunUntil([&] { return guest->GetState() == EGuestState::IN_ROOM ||
                                                      guest->GetState() == EGuestState::REQUEST; },
                                         30.0f))
            << guest->GetState() << " at " << (guest->GetCurrentNode() ? guest->GetCurrentNode()->name : "-");
        EXPECT_FALSE(log.Has("but Im awake"));
    }
}

// A yeti's combing (kind 22): served at its room, the guest is combed; once
// the combing has played the level gains 20 points and the request is done.
TEST(SpecialGuests, CombingAYetiScoresTwentyWhenTheCombingEnds) {
    Floor floor("Requests='3, Yeti'", "Requests='200, Drink'");
    ASSERT_TRUE(floor.level.hotel);
    ASSERT_TRUE(floor.Lodge());
    const boost::shared_ptr<THotelCustomer>& yeti = floor.first;
    ASSERT_TRUE(floor.level.RunUntil(
        [&] { return yeti->GetState() == EGuestState::REQUEST && KindOf(yeti->GetRequest()) == 22; }, 100.0f));
    const boost::shared_ptr<TVisualRequest> combing = yeti->GetRequest();
    const int before = floor.level.hotel->GetHotelPlayer()->GetUnbankedPoints();
    // The player here has no combing picture: the combing ends at once.
    floor.level.hotel->ServeRoom(floor.level.RoomNumber(1));
    ASSERT_TRUE(floor.level.RunUntil([&] { return combing->IsOver(); }, 5.0f));
    EXPECT_EQ(combing->GetState(), TRequest::kCompleted);
    EXPECT_EQ(floor.level.hotel->GetHotelPlayer()->GetUnbankedPoints() - before, 20);
}

// An invisible guest's flash: its request comes while the guest next door
// stands at its door asking, so it puts that request off, leaves its room
// and walks to the flasher's place before the neighbour's door, where the
// neighbour gets an urgent Flasher request (kind 23). Once the player has
// served that, the flasher walks back into its own room and asks there for
// what it put off; it flashes only once, though the neighbour asks again.
TEST(SpecialGuests, AnInvisibleGuestFlashesItsAskingNeighbourOnceAndGoesBack) {
    Floor floor("Tag='Invisible' Requests='6, Drink, 6, Food'", "Requests='1, Drink, 1, Food, 1, Drink'");
    ASSERT_TRUE(floor.level.hotel);
    ASSERT_TRUE(floor.Lodge());
    const boost::shared_ptr<THotelCustomer>& flasher = floor.first;
    const boost::shared_ptr<THotelCustomer>& victim = floor.second;
    ASSERT_TRUE(floor.level.RunUntil([&] { return flasher->GetState() == EGuestState::SPECIAL; }, 60.0f));
    EXPECT_TRUE(flasher->IsFlashing());
    ASSERT_FALSE(flasher->GetPendingRequests().empty());
    const int putOff = flasher->GetPendingRequests().front().kind;

    ASSERT_TRUE(floor.level.RunUntil([&] { return KindOf(victim->GetRequest()) == 23; }, 20.0f))
        << flasher->GetState() << " at " << (flasher->GetCurrentNode() ? flasher->GetCurrentNode()->name : "-");
    ASSERT_TRUE(flasher->GetCurrentNode());
    EXPECT_EQ(flasher->GetCurrentNode()->name, "Floor01Flasher");
    EXPECT_EQ(flasher->GetState(), EGuestState::SPECIAL);
    const boost::shared_ptr<TVisualRequest> flash = victim->GetRequest();

    floor.level.hotel->ServeRoom(floor.level.RoomNumber(2));
    ASSERT_TRUE(floor.level.RunUntil([&] { return flash->IsOver(); }, 5.0f));
    EXPECT_EQ(flash->GetState(), TRequest::kCompleted);
    // Back through its own door, it asks for the request it put off.
    ASSERT_TRUE(floor.level.RunUntil(
        [&] { return flasher->GetState() == EGuestState::REQUEST && KindOf(flasher->GetRequest()) == putOff; },
        30.0f))
        << flasher->GetState() << " at " << (flasher->GetCurrentNode() ? flasher->GetCurrentNode()->name : "-");
    ASSERT_TRUE(flasher->GetCurrentNode());
    EXPECT_EQ(flasher->GetCurrentNode()->name, "Floor01Room01Door");
    EXPECT_TRUE(flasher->IsFlashing());
}

// A headless guest on its way to its room (its request still the reception's,
// kind 11) shows "Special" (action 13) wherever another guest stands "Idle"
// (1): as it sets off and while it waits at its room for the doors, after its
// walk has stopped it "Idle". Moving, both show "Walk" (2).
TEST(SpecialGuests, AHeadlessGuestOnItsWayStandsSpecialWhereOthersStandIdle) {
    Floor floor("Tag='Headless' Requests='3, Drink'", "Requests='3, Drink'");
    ASSERT_TRUE(floor.level.hotel);
    floor.level.StartPlay();
    floor.level.hotel->SetAutoPlace(true);
    std::set<int> headless, plain;
    int headlessAtRoom = -1;
    for (float t = 0.0f; t < 20.0f; t += 0.05f) {
        floor.level.hotel->Update(0.05f);
        for (const boost::shared_ptr<THotelCustomer>& guest : floor.level.hotel->GetCustomers()) {
            if (guest->GetState() != EGuestState::WALKING) continue;
            ASSERT_EQ(KindOf(guest->GetRequest()), 11);
            (guest->IsHeadless() ? headless : plain).insert(guest->GetAction());
            if (guest->IsHeadless() && guest->GetCurrentNode() && guest->GetCurrentNode()->name == "Floor01Room01")
                headlessAtRoom = guest->GetAction();
        }
    }
    EXPECT_EQ(headless, std::set<int>({2, 13}));
    EXPECT_EQ(plain, std::set<int>({1, 2}));
    EXPECT_EQ(headlessAtRoom, 13);
}

}  // namespace

// A wake-up call (kind 18) runs its room's bar; once its guest leaves the
// hotel, answered (its last wish) or not (its hearts run out), the bar goes
// with it instead of standing over the room until the laundry is fetched.
TEST(SpecialGuests, AWakeUpCallsBarGoesWhenItsGuestLeaves) {
    for (const bool answered : {true, false}) {
        Level level(guest_level::Root("<clip name='Room01Overlay'><clip name='ProgressBar'><clip name='Progress'>"
                                      "<clip name='Bar'/></clip><clip name='Icon'/></clip></clip>"),
                    guest_level::Template("GuestA", 0, false),
                    guest_level::Variables("1, Client01", "<struct name='Client01Cfg' Template='GuestA' Speed='400' "
                                                          "Patience='4' Requests='3, WakeUp'/>"));
        ASSERT_TRUE(level.hotel);
        const boost::shared_ptr<THotelCustomer> guest = level.PlayUntilFirstGuest();
        ASSERT_TRUE(guest);
        ASSERT_TRUE(level.RunUntil([&] { return guest->GetRoom() != nullptr; }, 10.0f));
        const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
        ASSERT_TRUE(room->GetProgressBar()) << answered;
        ASSERT_TRUE(level.RunUntil([&] { return KindOf(guest->GetRequest()) == 18; }, 30.0f)) << answered;
        ASSERT_TRUE(level.RunUntil([&] { return room->GetProgressBar()->IsVisible(); }, 3.0f)) << answered;
        if (answered) {
            level.Run(6.0f);
            level.hotel->ServeRoom(room);
        }
        ASSERT_TRUE(level.RunUntil([&] { return guest->GetState() == EGuestState::HAPPY ||
                                                guest->GetState() == EGuestState::UNHAPPY; },
                                   200.0f))
            << answered;
        EXPECT_EQ(guest->GetState(), answered ? EGuestState::HAPPY : EGuestState::UNHAPPY);
        level.hotel->Update(0.05f);
        EXPECT_FALSE(room->GetProgressBar()->IsVisible()) << (answered ? "answered" : "unanswered");
    }
}
