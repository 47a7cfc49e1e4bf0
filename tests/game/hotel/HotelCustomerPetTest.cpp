// Real guests among the intruders, over the small intruder hotel: the guest's
// cat (made at set-up, let out by a Cat request, carried back, thrown at the
// trash, gone with its owner), room service of Cat and Granny requests, and
// what a guest does when the granny leaves or one of two traps is taken away.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Config.h"
#include "game/model/Item.h"
#include "tests/game/hotel/GuestLevel.h"
#include "tests/game/hotel/IntruderWorld.h"

namespace {

using namespace intruder_test;

int Count(const std::vector<std::string>& sounds, const std::string& id) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
}

const char kCatTemplate[] = "<clip name='CatA'><clip name='AnimIdle'/><clip name='AnimWalk'/><clip name='AnimPick'/></clip>";

// The kinds' pictures: the mess lies in the room with its hidden frame.
const char kItems[] =
    "<clip name='Items'><clip name='Reception'><clip name='Item'/><clip name='Request'/></clip>"
    "<clip name='Drink'><clip name='Item'/><clip name='Request'/></clip>"
    "<clip name='Cat'><clip name='Item'/><clip name='Request'/></clip>"
    "<clip name='IgorMess'><clip name='Request'><clip name='Mess'/><clip name='HiddenLayer' visible='false'/></clip></clip>"
    "</clip>";

const std::string kClients = std::string(kDefaultVariables) +
                             "<struct name='Client01Cfg' Template='GuestA' CatTemplate='CatA' Color='2' Requests='1, Cat'/>"
                             "<struct name='Client02Cfg' Template='GuestA' CatTemplate='Tom' Requests='1, Drink'/>"
                             "<struct name='Client03Cfg' Template='GuestA' Requests='1, Drink'/>"
                             "<struct name='Client04Cfg' Template='GuestA' Tag='Vampire' Requests='1, Drink'/>"
                             "<struct name='Client05Cfg' Template='GuestA' CatTemplate='CatA' Color='2' Requests='1, Drink'/>";

struct PetWorld : World {
    explicit PetWorld(const std::string& characters = Figure("Igor"), const std::string& extraRoot = "")
        : World(characters, kClients,
                std::string(kTrapTemplate) + kCatTemplate + guest_level::Template("GuestA", 0, false) + kItems, {},
                extraRoot) {}

    // A guest of the record on its own copy of the template, named as the level names guests.
    boost::shared_ptr<THotelCustomer> MakeGuest(const std::string& name, const std::string& record, bool join = true) {
        const ClipPtr clip = Object("_root.Characters")->AddChildCopy(Object("_library.GuestA"));
        clip->SetName(name);
        const boost::shared_ptr<THotelCustomer> guest = THotelCustomer::Create(
            hotel, clip, boost::dynamic_pointer_cast<THotelCustomerConfig>(hotel->GetConfig()->FindCustomerConfig(record)));
        if (join && guest && guest->GetCat()) hotel->AddIntruder(guest->GetCat());
        return guest;
    }
    // The guest given the room and standing at its door (state 3).
    void Lodge(const boost::shared_ptr<THotelCustomer>& guest, int room, int state = EGuestState::REQUEST) {
        guest->AssignRoom(Room(room));
        Room(room)->SetCustomer(guest);
        guest->SetState(state);
    }
    // The guest's current request made active and shown for 5 s (no quick bonus).
    boost::shared_ptr<TVisualRequest> Activate(const boost::shared_ptr<THotelCustomer>& guest) {
        const boost::shared_ptr<TVisualRequest> request = guest->GetRequest();
        request->SetWorkTime(20.0f);
        request->Update(0.0f);
        request->Update(5.0f);
        return request;
    }
    // The guest lodged in room 1 asks for its cat.
    boost::shared_ptr<TVisualRequest> AskForTheCat(const boost::shared_ptr<THotelCustomer>& guest) {
        Lodge(guest, 1);
        guest->AddRequest(15, 0.0f);
        return Activate(guest);
    }
    int Points() const { return hotel->GetHotelPlayer()->GetUnbankedPoints(); }
    // A cat let out takes its next step at once, to the first room its random pick offers.
    static void SendToTheFirstRoom(const boost::shared_ptr<THotelCatIntruder>& cat) {
        Kelm::SetGameRandScript({0, 0});
        cat->Update(0.1f, 100.0f);
        Kelm::SetGameRandScript({});
    }
    // The granny appears on floor 1 and walks her corridor until she knocks or leaves.
    boost::shared_ptr<THotelGrannyIntruder> GrannyWalks() {
        const boost::shared_ptr<THotelGrannyIntruder> granny = Intruder<THotelGrannyIntruder>();
        Kelm::SetGameRandScript({1});
        granny->Update(5.0f, 100.0f);
        for (float t = 0.0f; t < 10.0f && granny->IsMoving(); t += 0.1f) granny->Update(0.1f, 100.0f);
        Kelm::SetGameRandScript({});
        return granny;
    }
};

TEST(GuestPet, SetUpMakesAHeldUnseenCatThatLeavesWithItsOwner) {
    PetWorld w;
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Customer01", "Client01");
    ASSERT_TRUE(guest);
    const boost::shared_ptr<THotelCatIntruder> cat = guest->GetCat();
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->GetClip(), w.Object("_root.Characters.Customer01Cat"));
    EXPECT_EQ(cat->GetAction(), 0);
    EXPECT_FALSE(cat->IsFree());
    EXPECT_EQ(cat->GetColorId(), 2);
    ASSERT_TRUE(cat->GetItem());
    EXPECT_EQ(cat->GetItem()->GetKind(), 15);

    // No cat record of the template in the library: no guest, and no cat left behind.
    EXPECT_FALSE(w.MakeGuest("Customer02", "Client02"));
    EXPECT_FALSE(w.Object("_root.Characters.Customer02Cat"));
    const boost::shared_ptr<THotelCustomer> plain = w.MakeGuest("Customer03", "Client03");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->GetCat());

    // The room given: the cat waits in it, held, until it is asked for.
    w.Lodge(guest, 1, EGuestState::IN_ROOM);
    EXPECT_EQ(cat->GetCurrentNode(), w.Node("Floor01Room01"));
    cat->Update(30.0f, 100.0f);
    EXPECT_EQ(cat->GetCurrentNode(), w.Node("Floor01Room01"));

    // Its owner leaves unserved: the cat is out of the scene and stays put.
    guest->SetState(EGuestState::UNHAPPY);
    EXPECT_FALSE(guest->GetCat());
    EXPECT_TRUE(cat->IsGone());
    EXPECT_FALSE(w.Object("_root.Characters.Customer01Cat"));
    cat->Release();
    cat->Update(6.0f, 100.0f);
    EXPECT_FALSE(cat->GetTarget());
    EXPECT_FALSE(cat->IsMoving());

    // A guest that goes away for good takes its cat's clip with it.
    boost::shared_ptr<THotelCustomer> other = w.MakeGuest("Customer04", "Client01", false);
    ASSERT_TRUE(other && other->GetCat());
    EXPECT_TRUE(w.Object("_root.Characters.Customer04Cat"));
    const boost::weak_ptr<THotelCatIntruder> weakCat = other->GetCat();
    other.reset();
    EXPECT_FALSE(w.Object("_root.Characters.Customer04Cat"));
    EXPECT_TRUE(weakCat.expired());
}

TEST(GuestPet, ACatRequestLetsTheCatOutAndTheCatCarriedBackServesIt) {
    PetWorld w;
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Customer01", "Client01");
    ASSERT_TRUE(guest);
    const boost::shared_ptr<THotelCatIntruder> cat = guest->GetCat();
    const boost::shared_ptr<TVisualRequest> request = w.AskForTheCat(guest);
    // The request stands for the cat; the cat shows, takes the room as its own and is free.
    EXPECT_EQ(request->GetItem(), cat->GetItem());
    EXPECT_EQ(cat->GetAction(), 1);
    EXPECT_EQ(cat->GetRoomNode(), w.Node("Floor01Room01"));
    EXPECT_TRUE(cat->IsNotHeld());
    // Its next step puts it in another room at once; never its own.
    PetWorld::SendToTheFirstRoom(cat);
    ASSERT_TRUE(cat->GetTarget());
    EXPECT_NE(cat->GetTarget(), w.Node("Floor01Room01"));
    EXPECT_EQ(cat->GetCurrentNode(), cat->GetTarget());
    // A second Cat request finds the cat already free: nothing changes.
    const THotelIntruder::TNodePtr target = cat->GetTarget();
    guest->SetCurrentRequest(request);
    EXPECT_EQ(cat->GetTarget(), target);

    // Without the cat in hand the player is refused.
    std::vector<std::string>& sounds = w.sounds->sounds;
    w.hotel->ServeRoom(w.Room(1));
    EXPECT_EQ(Count(sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 1);
    EXPECT_EQ(request->GetState(), TRequest::kActive);

    // Carried back: 20 points at the first combo step, the request done, the hands empty.
    w.hotel->PickUpCat(cat);
    ASSERT_TRUE(w.hotel->GetHotelPlayer()->HasItem(cat->GetItem()));
    const int before = w.Points();
    w.hotel->ServeRoom(w.Room(1));
    EXPECT_EQ(w.Points() - before, 20);
    EXPECT_EQ(request->GetState(), TRequest::kCompleted);
    EXPECT_FALSE(w.hotel->GetHotelPlayer()->HasItem(cat->GetItem()));
    EXPECT_EQ(Count(sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 1);

    // Served in the end: the cat is no intruder any more.
    const auto listed = [&w, &cat] {
        const auto& all = w.hotel->GetIntruders();
        return std::find(all.begin(), all.end(), boost::shared_ptr<THotelIntruder>(cat)) != all.end();
    };
    EXPECT_TRUE(listed());
    guest->SetState(EGuestState::HAPPY);
    EXPECT_FALSE(listed());
}

// A delivered cat is with its owner, not on the floor: the level showed it
// standing at the room it was taken from after the "+20 Cat". Its owner's
// next Cat request lets it out again; one that comes while the player's errand
// holds the cat leaves it held for the player.
TEST(GuestPet, ADeliveredCatStaysWithItsOwnerUntilItIsAskedForAgain) {
    PetWorld w;
    // Its next wish is a drink.
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Customer01", "Client05");
    ASSERT_TRUE(guest);
    const boost::shared_ptr<THotelCatIntruder> cat = guest->GetCat();
    const boost::shared_ptr<TVisualRequest> request = w.AskForTheCat(guest);
    PetWorld::SendToTheFirstRoom(cat);
    ASSERT_TRUE(cat->GetTarget());
    // The player's errand holds it: the request coming again keeps it held.
    cat->Retire();
    guest->SetCurrentRequest(request);
    EXPECT_FALSE(cat->IsNotHeld());

    w.hotel->PickUpCat(cat);
    w.hotel->ServeRoom(w.Room(1));
    ASSERT_EQ(request->GetState(), TRequest::kCompleted);
    EXPECT_FALSE(cat->IsPickedUp());
    EXPECT_TRUE(cat->IsWithOwner());
    for (int i = 0; i < 30; ++i) cat->Update(1.0f, 100.0f);
    EXPECT_EQ(cat->GetAction(), 0) << "the delivered cat shows on the floor";
    EXPECT_FALSE(cat->IsMoving());
    EXPECT_FALSE(cat->GetTarget());
    EXPECT_EQ(cat->GetCurrentNode(), w.Node("Floor01Room01"));

    guest->SetCurrentRequest(request);
    EXPECT_EQ(cat->GetAction(), 1);
    EXPECT_TRUE(cat->IsNotHeld());
}

TEST(GuestPet, TheTrashSetsACarriedCatDownWhereThePlayerStands) {
    PetWorld w;
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Customer01", "Client01");
    ASSERT_TRUE(guest);
    w.hotel->AddCustomer(guest);
    const boost::shared_ptr<THotelCatIntruder> cat = guest->GetCat();
    w.Lodge(guest, 1);
    guest->AddRequest(15, 0.0f);
    PetWorld::SendToTheFirstRoom(cat);
    w.hotel->PickUpCat(cat);
    const boost::shared_ptr<THotelPlayer> player = w.hotel->GetHotelPlayer();
    ASSERT_TRUE(player->HasItem(cat->GetItem()));
    ASSERT_TRUE(player->PickUpKind(2));

    w.hotel->Trash(false);
    EXPECT_FALSE(player->HasAnyItem());
    EXPECT_FALSE(cat->IsPickedUp());
    EXPECT_TRUE(cat->IsNotHeld());
    EXPECT_FALSE(cat->GetTarget());
    EXPECT_EQ(cat->GetRoomNode(), player->GetNextNode());
    EXPECT_EQ(cat->GetAction(), 1);
    // Its next step places it at a room at once, not where it was set down.
    PetWorld::SendToTheFirstRoom(cat);
    ASSERT_TRUE(cat->GetTarget());
    EXPECT_EQ(cat->GetCurrentNode(), cat->GetTarget());
    EXPECT_NE(cat->GetTarget(), player->GetNextNode());
}

TEST(RoomServiceGranny, TheServantIsRungForAKnockingGrannyElseTheRequestEnds) {
    PetWorld w(Figure("Igor") + Figure("Granny01"));
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Guest02", "Client03");
    ASSERT_TRUE(guest);
    w.Lodge(guest, 2);
    // No granny at the door: the Granny request is simply done.
    guest->AddRequest(16, 0.0f);
    const boost::shared_ptr<TVisualRequest> alone = w.Activate(guest);
    w.hotel->ServeRoom(w.Room(2));
    EXPECT_EQ(alone->GetState(), TRequest::kCompleted);
    EXPECT_TRUE(w.hotel->GetServantActions()->empty());

    // The guest's next request (its Drink) at the door; she knocks at room 2: the
    // servant is rung for the guest, the request stays open.
    ASSERT_EQ(HotelRequestKind(guest->GetRequest()), 2);
    guest->SetState(EGuestState::REQUEST);
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.GrannyWalks();
    ASSERT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    ASSERT_EQ(granny->GetAction(), 5);
    ASSERT_EQ(HotelRequestKind(guest->GetRequest()), 16);
    const boost::shared_ptr<TVisualRequest> knocked = w.Activate(guest);
    w.hotel->ServeRoom(w.Room(2));
    EXPECT_EQ(knocked->GetState(), TRequest::kActive);
    ASSERT_EQ(w.hotel->GetServantActions()->size(), 1u);
    EXPECT_EQ(w.hotel->GetServantActions()->front()->mName, "Guest02");
}

// A guest asking the servant to clean up stays in its room; the mess lies in the
// room's overlay layer, shows its frame once the servant is rung, and goes with
// the request.
TEST(GuestChores, TheMessLiesInTheRoomUntilTheServantHasCleanedIt) {
    PetWorld w(Figure("Igor"), "<clip name='Room01Overlay'/>");
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Guest01", "Client03");
    ASSERT_TRUE(guest);
    w.Lodge(guest, 1, EGuestState::IN_ROOM);
    guest->AddRequest(13, 0.0f);
    const boost::shared_ptr<TVisualRequest> mess = w.Activate(guest);
    const ClipPtr lying = w.Object("_root.Room01Overlay.Request");
    ASSERT_TRUE(lying);
    EXPECT_EQ(guest->GetState(), EGuestState::IN_ROOM);
    const ClipPtr hidden = lying->FindChild("HiddenLayer");
    ASSERT_TRUE(hidden) << "no HiddenLayer";
    EXPECT_FALSE(hidden->IsVisible());

    w.hotel->ServeRoom(w.Room(1));
    ASSERT_TRUE(lying->FindChild("HiddenLayer")) << "no HiddenLayer";
    EXPECT_TRUE(lying->FindChild("HiddenLayer")->IsVisible());
    ASSERT_EQ(w.hotel->GetServantActions()->size(), 1u);
    mess->Complete();
    EXPECT_FALSE(w.Object("_root.Room01Overlay.Request"));
}

TEST(GuestIntruders, TheGrannyLeavingTakesBothHerShownAndHerQueuedRequests) {
    PetWorld w(Figure("Igor") + Figure("Granny01"));
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Guest02", "Client03");
    ASSERT_TRUE(guest);
    w.Lodge(guest, 2);
    guest->AddRequest(2, 0.0f);
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.GrannyWalks();
    ASSERT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    // She knocked: an urgent Granny request; a second knock queues the first again.
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 16);
    guest->OnGrannyArrived();
    const auto grannies = [&guest]() {
        int n = HotelRequestKind(guest->GetRequest()) == 16 ? 1 : 0;
        for (const TRequestConfig& r : guest->GetPendingRequests()) n += r.kind == 16 ? 1 : 0;
        return n;
    };
    ASSERT_EQ(grannies(), 2);

    granny->SendAway();
    EXPECT_EQ(grannies(), 0);
    EXPECT_TRUE(granny->IsMoving());
    // The interrupted Drink comes back next.
    EXPECT_EQ(HotelRequestKind(guest->GetRequest()), 2);
}

// A guest asked for by the granny shows "Sorrow" at its door; a vampire shows
// "Special" instead.
TEST(GuestIntruders, AGrannysGuestShowsSorrowAndAVampireSpecial) {
    const struct {
        const char* record;
        int action;
    } rows[] = {{"Client03", 9}, {"Client04", 13}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.record);
        PetWorld w(Figure("Igor") + Figure("Granny01"));
        const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Guest02", row.record);
        ASSERT_TRUE(guest);
        w.Lodge(guest, 2);
        guest->AddRequest(2, 0.0f);
        w.GrannyWalks();
        ASSERT_EQ(HotelRequestKind(guest->GetRequest()), 16);
        guest->SetState(EGuestState::REQUEST);  // at its door, asking
        EXPECT_EQ(guest->GetAction(), row.action);
    }
}

TEST(GuestIntruders, OneOfTwoTrapsTakenAwayLeavesTheTrapRequestOpenTheSecondEndsIt) {
    PetWorld w;
    const boost::shared_ptr<THotelCustomer> guest = w.MakeGuest("Guest01", "Client03");
    ASSERT_TRUE(guest);
    w.Lodge(guest, 1, EGuestState::IN_ROOM);
    const boost::shared_ptr<THotelTrap> first = THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    const boost::shared_ptr<THotelTrap> second = THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    ASSERT_TRUE(first && second);
    w.hotel->AddTrap(first);
    w.hotel->AddTrap(second);
    w.RunCommands(2);
    // The guest in its room raises one Trap request for both.
    guest->Update(0.0f);
    const boost::shared_ptr<TVisualRequest> trapRequest = guest->GetRequest();
    ASSERT_EQ(HotelRequestKind(trapRequest), 12);
    guest->Update(0.0f);
    EXPECT_EQ(guest->GetRequest(), trapRequest);

    std::vector<std::string>& sounds = w.sounds->sounds;
    w.hotel->RemoveTrap(first);
    w.RunCommands(3);
    ASSERT_TRUE(first->IsFinished());
    EXPECT_FALSE(trapRequest->IsOver());
    EXPECT_EQ(Count(sounds, "SOUND_QX_ACTION_REQUEST_HANDLED"), 0);

    w.hotel->RemoveTrap(second);
    w.RunCommands(3);
    ASSERT_TRUE(second->IsFinished());
    EXPECT_EQ(trapRequest->GetState(), TRequest::kCompleted);
    EXPECT_EQ(Count(sounds, "SOUND_QX_ACTION_REQUEST_HANDLED"), 1);
}

}  // namespace
