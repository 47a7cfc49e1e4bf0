// The hand actions at intruders and traps over the small intruder hotel:
// picking up the cat, ringing the servant for a trap or a knocking granny,
// the servant's work there, and letting go when the action retires.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelHucksterIntruder.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelPlayer.h"
#include "engine/scene/ImageRenderable.h"
#include "game/model/Config.h"
#include "tests/game/hotel/IntruderWorld.h"
#include "tests/support/PixelImage.h"

namespace {

using namespace intruder_test;

int CountOf(const std::vector<std::string>& sounds, const std::string& id) {
    return static_cast<int>(std::count(sounds.begin(), sounds.end(), id));
}

// Runs the servant's queue and walk until it stands again (at most the limit).
void RunServant(World& w, float limit = 20.0f) {
    w.hotel->ServeActions();
    const boost::shared_ptr<THotelIgor> igor = w.hotel->GetIgor();
    for (float t = 0.0f; t < limit && igor->IsMoving(); t += 0.1f) igor->Update(0.1f);
}

TEST(HotelIntruderHand, PickingUpTheCatAndLettingItGoWhenTheActionRetires) {
    World w(Figure("Igor") + Figure("Customer00Cat") + Figure("Huckster01"));
    const boost::shared_ptr<THotelCatIntruder> cat = THotelCatIntruder::Create(
        w.hotel, w.Object("_root.Characters.Customer00Cat"), w.hotel->GetConfig()->FindCharacterConfig("Cat"));
    ASSERT_TRUE(cat);
    w.hotel->AddIntruder(cat);
    cat->SetAction(1, 0);
    cat->PlaceAtNode(w.Node("Floor01Room02"));
    cat->Release();
    Kelm::SetGameRandScript({0});
    cat->Update(0.1f, 100.0f);  // placed at a room: its target
    Kelm::SetGameRandScript({});
    ASSERT_TRUE(cat->GetTarget());

    // An action aimed at the cat holds it; its retiring lets it go.
    cat->Retire();
    THotelImpl::TActionPtr action(new THotelImpl::TAction);
    action->mName = "IntruderAt" + cat->GetTarget()->name;
    w.hotel->RetireAction(action);
    EXPECT_TRUE(cat->IsNotHeld());

    // Picked up: the player holds the cat's item; again with it in hand: refused.
    const boost::shared_ptr<THotelPlayer> player = w.hotel->GetHotelPlayer();
    w.hotel->PickUpCat(cat);
    EXPECT_TRUE(cat->IsPickedUp());
    EXPECT_TRUE(player->HasItem(cat->GetItem()));
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 0);
    w.hotel->PickUpCat(cat);
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 1);

    // A cat gone with its owner is not taken.
    player->RemoveItem(cat->GetItem());
    cat->SetDown(w.Node("Floor01Room01"));
    cat->Remove();
    w.hotel->PickUpCat(cat);
    EXPECT_FALSE(cat->IsPickedUp());
    EXPECT_FALSE(player->HasItem(cat->GetItem()));

    // A huckster's claim ends with the action at its spot.
    const boost::shared_ptr<THotelHucksterIntruder> huckster = w.Intruder<THotelHucksterIntruder>();
    Kelm::SetGameRandScript({0, 0, 0});
    huckster->Update(20.0f, 100.0f);
    Kelm::SetGameRandScript({});
    ASSERT_EQ(huckster->GetTarget(), w.Node("Floor01Trap"));
    huckster->SetClaimed(true);
    action->mName = "IntruderAtFloor01Trap";
    w.hotel->RetireAction(action);
    EXPECT_FALSE(huckster->IsClaimed());
}

TEST(HotelIntruderHand, TheServantClearsATrapOnceAndGoesHome) {
    World w(Figure("Igor"));
    const boost::shared_ptr<FakeGuest> guest = w.Guest(1, 2);
    const boost::shared_ptr<THotelTrap> trap =
        THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    w.hotel->AddTrap(trap);
    ASSERT_TRUE(w.Room(2)->IsTrapDenyShown());
    const boost::function<void()> remove = [&w, trap]() { w.hotel->RemoveTrap(trap); };
    w.hotel->RingForTrap(trap, remove, w.Node("Floor01Trap"));
    EXPECT_TRUE(trap->IsClaimed());
    ASSERT_EQ(w.hotel->GetServantActions()->size(), 1u);
    EXPECT_EQ(w.hotel->GetServantActions()->front()->mName, "TrapAtFloor01Trap");
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_ACTION_RING_IGOR"), 1);
    // A second ring for the same trap is refused.
    w.hotel->RingForTrap(trap, remove, w.Node("Floor01Trap"));
    EXPECT_EQ(w.hotel->GetServantActions()->size(), 1u);
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 1);
    w.hotel->RingForTrap(boost::shared_ptr<THotelTrap>(), remove, w.Node("Floor01Trap"));
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_ACTION_RING_IGOR"), 1);

    // The servant walks there and does its work; the trap runs to its end.
    RunServant(w);
    EXPECT_EQ(w.hotel->GetIgor()->GetCurrentNode(), w.Node("Floor01Trap"));
    EXPECT_TRUE(w.hotel->GetServantActions()->empty());
    EXPECT_TRUE(trap->IsStopRequested());
    w.RunCommands(1);
    EXPECT_TRUE(trap->IsFinished());
    EXPECT_FALSE(w.Room(2)->IsTrapDenyShown());
    EXPECT_TRUE(guest->traps.empty());
    // Nothing else queued: it walks home.
    ASSERT_TRUE(w.hotel->GetIgor()->IsMoving());
    RunServant(w);
    EXPECT_EQ(w.hotel->GetIgor()->GetCurrentNode(), w.Node("Floor00Igor"));
}

// Has the granny walk to room 2 of floor 1 and knock there.
void KnockAtRoomTwo(const boost::shared_ptr<THotelGrannyIntruder>& granny) {
    Kelm::SetGameRandScript({1});
    granny->Update(2.1f, 100.0f);
    for (float t = 0.0f; t < 10.0f && granny->IsMoving(); t += 0.1f) granny->Update(0.1f, 100.0f);
}

TEST(HotelIntruderHand, RingingForAKnockingGrannySendsHerOutAndEndsTheGuestsRequest) {
    World w(Figure("Igor") + Figure("Granny01"), kDefaultVariables, kTrapTemplate, {0});
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    const boost::shared_ptr<FakeGuest> guest = w.Guest(2, 3);
    KnockAtRoomTwo(granny);
    ASSERT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    const boost::function<void()> out = [&w, granny]() { w.hotel->SendIntruderOut(granny); };

    // With the guest's Granny request: the servant goes to the room, sends her
    // out and completes the request.
    const boost::shared_ptr<TRequest> request = w.Ask(guest, 16);
    w.hotel->RingForIntruder(granny, out);
    ASSERT_EQ(w.hotel->GetServantActions()->size(), 1u);
    EXPECT_EQ(w.hotel->GetServantActions()->front()->mName, "Guest02");
    w.hotel->ServeActions();
    const boost::shared_ptr<THotelIgor> igor = w.hotel->GetIgor();
    for (float t = 0.0f; t < 10.0f && !w.hotel->GetServantActions()->empty(); t += 0.1f) igor->Update(0.1f);
    EXPECT_EQ(guest->log, (std::vector<std::string>{"arrived", "left"}));
    EXPECT_TRUE(granny->IsMoving());
    EXPECT_EQ(request->GetState(), TRequest::kCompleted);
    // Nothing else queued: straight home.
    EXPECT_TRUE(igor->IsMoving());
    RunServant(w);
    EXPECT_EQ(igor->GetCurrentNode(), w.Node("Floor00Igor"));

    // An errand that reaches her door once she has gone has nothing to do: no
    // call, and no refusal that would drop the errands behind it (a change
    // from refusing every errand without an open request of the room's guest).
    w.hotel->RingForIntruder(granny, out);
    EXPECT_TRUE(w.hotel->GetServantActions()->empty());
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 0);
}

// The guest's Granny request follows her knock by half a second (or waits
// behind a trap's): a receptionist already at the door still rings, and the
// servant sends her away (a change: refused, and the queue dropped with it).
TEST(HotelIntruderHand, AKnockingGrannyIsRungForBeforeHerGuestsRequestIsOpen) {
    World w(Figure("Igor") + Figure("Granny01"), kDefaultVariables, kTrapTemplate, {0});
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    const boost::shared_ptr<FakeGuest> guest = w.Guest(2, 3);
    KnockAtRoomTwo(granny);
    ASSERT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    w.hotel->RingForIntruder(granny, [&w, granny]() { w.hotel->SendIntruderOut(granny); });
    EXPECT_EQ(CountOf(w.sounds->sounds, "SOUND_QX_EVENT_CLEAR_ACTIONS"), 0);
    ASSERT_EQ(w.hotel->GetServantActions()->size(), 1u);
    w.hotel->ServeActions();
    const boost::shared_ptr<THotelIgor> igor = w.hotel->GetIgor();
    for (float t = 0.0f; t < 10.0f && !w.hotel->GetServantActions()->empty(); t += 0.1f) igor->Update(0.1f);
    EXPECT_EQ(guest->log, (std::vector<std::string>{"arrived", "left"}));
    EXPECT_TRUE(granny->IsMoving());
}

// Gives a figure an opaque square picture centred on its feet.
void GiveBody(World& w, const ClipPtr& clip, int size) {
    boost::shared_ptr<Kelm::test::PixelImage> body(new Kelm::test::PixelImage(size, size));
    w.keep.push_back(body);
    clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(new Kelm::TImageExRenderable(body)), "Body");
}

// A cat of the small hotel with an 8 x 8 body, let out and standing at room 2.
boost::shared_ptr<THotelCatIntruder> StandingCat(World& w) {
    const ClipPtr clip = w.Object("_root.Characters.Customer00Cat");
    GiveBody(w, clip, 8);
    const boost::shared_ptr<THotelCatIntruder> cat =
        THotelCatIntruder::Create(w.hotel, clip, w.hotel->GetConfig()->FindCharacterConfig("Cat"));
    w.hotel->AddIntruder(cat);
    cat->SetAction(1, 0);
    cat->SetRoomNode(w.Node("Floor01Room01"));
    cat->Release();
    cat->PlaceAtNode(w.Node("Floor01Room02"));
    Kelm::SetGameRandScript({1, 0});  // the room choice: room 2
    cat->Update(0.1f, 100.0f);
    Kelm::SetGameRandScript({});
    return cat;
}

std::vector<std::string> Queued(World& w) {
    std::vector<std::string> names;
    for (const auto& action : *w.hotel->GetActions()) names.push_back(action->mName);
    return names;
}

// The granny knocks at the door the cat stands at; her whole box takes her
// clicks, and the cat is drawn over it. A click on the cat is the cat's: it
// went to the granny beside it.
TEST(HotelIntruderHand, AClickOnTheCatStandingInTheGrannysBoxIsTheCats) {
    World w(Figure("Igor") + Figure("Granny01") + Figure("Customer00Cat"), kDefaultVariables, kTrapTemplate, {0});
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    GiveBody(w, granny->GetClip(), 60);
    granny->CreateHitMapFromClip(granny->GetClip());
    granny->UseRectangleHitTest();
    const boost::shared_ptr<FakeGuest> guest = w.Guest(2, 3);
    KnockAtRoomTwo(granny);
    const boost::shared_ptr<THotelCatIntruder> cat = StandingCat(w);
    ASSERT_EQ(cat->GetTarget(), w.Node("Floor01Room02"));
    ASSERT_EQ(granny->GetTarget(), w.Node("Floor01Room02"));
    ASSERT_TRUE(granny->HitTest(302, 472));

    EXPECT_TRUE(w.hotel->OnClick(302, 472));
    EXPECT_FALSE(cat->IsNotHeld()) << "the press went past the cat";
    w.hotel->OnMouseUp(302, 472, 0);
    EXPECT_EQ(Queued(w), std::vector<std::string>{"IntruderAtFloor01Room02"});
    // The granny's errand at the same door, ending, leaves the cat held for its own.
    THotelImpl::TActionPtr grannys(new THotelImpl::TAction);
    grannys->mName = "IntruderAtFloor01Room02";
    w.hotel->RetireAction(grannys);
    EXPECT_FALSE(cat->IsNotHeld());
}

// Once the player has the cat it is off the floor: the errand that let it go
// a moment before does not leave it walking, and the spot it stood on takes
// no click. A press on it that queues nothing leaves it free to be caught.
TEST(HotelIntruderHand, ACarriedCatIsOffTheFloorAndAPressThatQueuesNothingLetsItGo) {
    World w(Figure("Igor") + Figure("Customer00Cat"));
    const boost::shared_ptr<THotelCatIntruder> cat = StandingCat(w);
    ASSERT_EQ(cat->GetTarget(), w.Node("Floor01Room02"));

    // Pressed, then released off it: nothing queued, and it is not held.
    ASSERT_TRUE(w.hotel->OnClick(300, 470));
    EXPECT_FALSE(cat->IsNotHeld());
    w.hotel->OnMouseUp(100, 300, 0);
    EXPECT_TRUE(Queued(w).empty());
    EXPECT_TRUE(cat->IsNotHeld()) << "held with no errand, the cat takes no click again";
    ASSERT_TRUE(w.hotel->OnClick(300, 470));
    w.hotel->OnMouseUp(300, 470, 0);
    ASSERT_EQ(Queued(w), std::vector<std::string>{"IntruderAtFloor01Room02"});

    // The errand retires and lets the cat go; it sets off before the hand action.
    // (Its room node where it stands: the room it walks to is another.)
    cat->SetRoomNode(w.Node("Floor01Room02"));
    w.hotel->RetireAction(w.hotel->GetActions()->front());
    cat->Update(0.1f, 100.0f);
    ASSERT_TRUE(cat->IsMoving());
    cat->Update(0.5f, 100.0f);
    w.hotel->PickUpCat(cat);
    EXPECT_TRUE(w.hotel->GetHotelPlayer()->HasItem(cat->GetItem()));
    EXPECT_TRUE(cat->IsPickedUp());
    EXPECT_FALSE(cat->IsMoving()) << "a cat on the tray still walks the floor";
    EXPECT_EQ(cat->GetAction(), 0);
    const Kelm::KelmVector2 at = cat->GetClip()->GetAbsolutePosition();
    for (int i = 0; i < 20; ++i) cat->Update(0.5f, 100.0f);
    EXPECT_FALSE(cat->IsMoving());
    EXPECT_EQ(cat->GetAction(), 0);
    // Where it was drawn last, a click finds no cat.
    EXPECT_FALSE(w.hotel->OnClick(static_cast<int>(at.x), static_cast<int>(at.y)));
    EXPECT_EQ(cat->GetAction(), 0);
}

TEST(HotelIntruderHand, IntruderAndTrapRowsChooseTheWalkTargetAndTheHandAction) {
    World w(Figure("Igor") + Figure("Customer00Cat") + Figure("Granny01"));
    const boost::shared_ptr<THotelCatIntruder> cat = THotelCatIntruder::Create(
        w.hotel, w.Object("_root.Characters.Customer00Cat"), w.hotel->GetConfig()->FindCharacterConfig("Cat"));
    const boost::shared_ptr<THotelGrannyIntruder> granny = w.Intruder<THotelGrannyIntruder>();
    const boost::shared_ptr<THotelTrap> trap =
        THotelTrap::Create(w.Game(), w.Node("Floor01Trap"), w.Object("_library.TrapA"));
    w.hotel->AddTrap(trap);
    boost::shared_ptr<Kelm::TGraphNode> node;

    // A cat: its own target, held at once, picked up on arrival.
    cat->SetAction(1, 0);
    cat->Release();
    Kelm::SetGameRandScript({0});
    cat->Update(0.1f, 100.0f);
    Kelm::SetGameRandScript({});
    node = w.Node("Floor00Hall");
    boost::function<void()> handler = w.hotel->ChooseIntruderHandler("IntruderAtAnything", node, cat, trap);
    ASSERT_TRUE(handler);
    EXPECT_EQ(node, cat->GetTarget());
    EXPECT_FALSE(cat->IsNotHeld());
    handler();
    EXPECT_TRUE(cat->IsPickedUp());

    // Another intruder: the node named after the prefix; the bell on arrival.
    handler = w.hotel->ChooseIntruderHandler("IntruderAtFloor01Room02", node, granny, trap);
    ASSERT_TRUE(handler);
    EXPECT_EQ(node, w.Node("Floor01Room02"));

    // A trap: its node; on arrival the servant is rung once.
    handler = w.hotel->ChooseIntruderHandler("TrapAtFloor01Trap", node, granny, trap);
    ASSERT_TRUE(handler);
    EXPECT_EQ(node, w.Node("Floor01Trap"));
    handler();
    EXPECT_TRUE(trap->IsClaimed());
    EXPECT_EQ(w.hotel->GetServantActions()->size(), 1u);

    // Nothing pressed, or another form: no action.
    const struct {
        const char* name;
        bool intruder, withTrap;
    } refused[] = {{"IntruderAtFloor01Room02", false, true}, {"TrapAtFloor01Trap", true, false},
                   {"LuggageAtFloor01Trap", true, true}};
    for (const auto& row : refused) {
        node = w.Node("Floor00Hall");
        handler = w.hotel->ChooseIntruderHandler(row.name, node, row.intruder ? granny : boost::shared_ptr<THotelGrannyIntruder>(),
                                                 row.withTrap ? trap : boost::shared_ptr<THotelTrap>());
        EXPECT_FALSE(handler) << row.name;
        if (row.name[0] != 'L') {
            EXPECT_FALSE(node) << row.name;
        }
    }
}

}  // namespace
