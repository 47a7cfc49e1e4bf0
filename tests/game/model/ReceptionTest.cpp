// Receptions: places read from the walk graph's node names, seating, the
// release functions, and closing the queue's gaps.
#include "game/model/Reception.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/scene/NavigationGraph.h"
#include "game/model/Customer.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::NavigationGraph;
using Kelm::Scene;
using Kelm::TGraphNode;
using Kelm::testing_support::FakeGame;

// Counts the places it is told.
class Guest : public TCustomer {
public:
    // The base call comes first, so GetRoom already gives the new place when the count rises.
    // Every call counts, even one that names the same place again, which lets a test notice a
    // guest told twice.
    void SetRoom(const boost::shared_ptr<TReceptionSlot>& place) override {
        TCustomer::SetRoom(place);
        ++told;
    }
    int told = 0;
};

// A scene whose walk graph holds just the named nodes, with a game on top. The members are built
// in the order they are declared, and game takes scene in its initializer, so scene must stay
// above it.
struct Desk {
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<NavigationGraph> graph{new NavigationGraph("Walk")};
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};

    // offMaskNode is an index into names; the default -1 matches no index, so every node then gets
    // mask 1.
    explicit Desk(const std::vector<std::string>& names, int offMaskNode = -1) {
        for (size_t i = 0; i < names.size(); ++i) {
            boost::shared_ptr<TGraphNode> node(new TGraphNode);
            node->name = node->id = names[i];
            // Active groups are set to 1 below, and 2 shares no bit with 1, so the chosen node
            // lies outside the walk mask.
            node->groupMask = static_cast<int>(i) == offMaskNode ? 2 : 1;
            graph->AddNode(node);
        }
        graph->ScaleLinkWeights();
        scene->AddGraph(graph);
        scene->SetActiveGroups(1);
    }
    boost::shared_ptr<Guest> NewGuest() {
        const boost::shared_ptr<Guest> guest(new Guest);
        // Init needs the guest's own shared pointer, which does not exist until construction is
        // over, so a guest can't do this step in its constructor.
        guest->Init(guest, game, boost::shared_ptr<Kelm::Clip>(), boost::shared_ptr<TCharacterConfig>());
        return guest;
    }
};

TEST(Reception, PlacesComeFromExactNodeNamesSortedWithTheirWaitNodes) {
    // Seat04 becomes place 4, so the four letters before the number need not be "Desk". The Wait
    // node is no place of its own but belongs to place 1, and index 8, Hall09, is the one put off
    // the mask.
    Desk d({"Reception01Desk03", "Reception01Desk01", "Reception01Desk02", "Reception01Desk1", "Reception10Desk01",
            "Reception01Desk01Wait", "Reception01Seat04", "Reception01DeskX5", "Reception01Hall09"},
           8);
    const boost::shared_ptr<TReception> reception = TReception::Create(1, d.game);
    ASSERT_TRUE(reception);
    std::vector<int32_t> numbers;
    for (const TReception::TSlotPtr& slot : reception->GetSlots()) numbers.push_back(slot->number);
    // Not places: one character short, another reception, a bad number, off the walk mask.
    EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(reception->GetSlots()[0]->waitNode->name, "Reception01Desk01Wait");
    // A place without a Wait node uses its own node to wait at.
    EXPECT_EQ(reception->GetSlots()[1]->waitNode, reception->GetSlots()[1]->node);
    EXPECT_FALSE(TReception::Create(2, d.game));
    EXPECT_FALSE(TReception::Create(1, boost::shared_ptr<IGame>()));
}

TEST(Reception, SeatsOnTheFirstFreePlaceAndReleasesFreeIt) {
    Desk d({"Reception00Desk01", "Reception00Desk02", "Reception00Desk03"});
    const boost::shared_ptr<TReception> reception = TReception::Create(0, d.game);
    ASSERT_TRUE(reception);
    const boost::shared_ptr<Guest> a = d.NewGuest(), b = d.NewGuest();
    boost::shared_ptr<Guest> c = d.NewGuest();
    reception->AssignCustomer(reception->GetSlots()[0], a);
    reception->AssignCustomer(reception->GetSlots()[2], c);
    // Places 0 and 2 are taken, so index 1 is the only one left to hand out.
    EXPECT_EQ(reception->TakeFreeSlot(b), reception->GetSlots()[1]);
    EXPECT_FALSE(reception->HasFreeSlot());
    EXPECT_FALSE(reception->TakeFreeSlot(d.NewGuest()));
    EXPECT_FALSE(reception->TakeFreeSlot(boost::shared_ptr<TCustomer>()));

    // The customer's leaving frees its place through the release function.
    b->SetRoom(reception->GetSlots()[1]);
    // ClearRoom works from the room the guest was told of, so SetRoom has to come before it.
    // Afterwards the place has lost its release function as well as its guest.
    b->ClearRoom();
    EXPECT_TRUE(reception->GetSlots()[1]->IsFree());
    EXPECT_FALSE(reception->GetSlots()[1]->release);
    EXPECT_FALSE(b->GetRoom());
    // A guest that is gone leaves its place free without any call.
    const TReception::TSlotPtr third = reception->GetSlots()[2];
    // If the place owned its guest, this weak pointer would not expire after the reset, and the
    // place would never become free by itself.
    const boost::weak_ptr<Guest> gone = c;
    c.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(third->IsFree());
}

TEST(Reception, MovingTheQueueClosesEveryGapAndTellsEachGuestOnce) {
    Desk d({"Reception00Desk01", "Reception00Desk02", "Reception00Desk03", "Reception00Desk04"});
    const boost::shared_ptr<TReception> reception = TReception::Create(0, d.game);
    const boost::shared_ptr<Guest> a = d.NewGuest(), b = d.NewGuest();
    reception->AssignCustomer(reception->GetSlots()[1], a);
    reception->AssignCustomer(reception->GetSlots()[3], b);
    // a goes from index 1 to 0 and b from 3 to 1. b passes two places but is told once, of its
    // final place, not of each step.
    reception->MoveQueueForward();
    EXPECT_EQ(reception->GetSlots()[0]->customer.lock(), a);
    EXPECT_EQ(reception->GetSlots()[1]->customer.lock(), b);
    EXPECT_TRUE(reception->GetSlots()[2]->IsFree());
    EXPECT_TRUE(reception->GetSlots()[3]->IsFree());
    EXPECT_EQ(a->told, 1);
    EXPECT_EQ(b->told, 1);
    EXPECT_EQ(a->GetRoom(), reception->GetSlots()[0]);
    reception->MoveQueueForward();  // nothing more to close
    EXPECT_EQ(a->told + b->told, 2);
}

TEST(Reception, ReleaseFunctionsOutliveTheReceptionSafely) {
    Desk d({"Reception00Desk01"});
    boost::shared_ptr<TReception> reception = TReception::Create(0, d.game);
    const boost::shared_ptr<Guest> a = d.NewGuest();
    const TReception::TSlotPtr slot = reception->TakeFreeSlot(a);
    a->SetRoom(slot);
    reception.reset();  // the place lives on in the guest's hands
    // The release function runs here after the reception is destroyed, so it must not need the
    // reception to free the place.
    a->ClearRoom();
    EXPECT_TRUE(slot->IsFree());
}

}  // namespace
