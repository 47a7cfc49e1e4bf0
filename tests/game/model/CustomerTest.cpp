// Customers: the delayed action, the held flag, the place and the debug lines.
#include "game/model/Customer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Patience.h"
#include "game/model/Reception.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::testing_support::FakeGame;

// Collects the character log while it lives. The sink holds this object's address, so the
// destructor puts an empty function in its place. Declared before the Hall, it still receives
// lines written while the hall is torn down.
struct Lines {
    Lines() {
        SetCharacterLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~Lines() { SetCharacterLogSink(boost::function<void(const std::string&)>()); }
    std::vector<std::string> lines;
};

// Members are initialised in the order written: the game and the clip both need the scene first.
struct Hall {
    boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    boost::shared_ptr<Kelm::Clip> clip = scene->GetRoot()->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Ann");
    boost::shared_ptr<TCustomer> Make() {
        const boost::shared_ptr<TCustomer> c(new TCustomer);
        c->Init(c, game, clip, boost::shared_ptr<TCharacterConfig>());
        return c;
    }
};

// Three half-second frames leave 0.5 of the 2 seconds, and the fourth uses it up exactly. Another
// 2 seconds show that the timer does not start again. Of two timers set in a row only the later
// one runs, hence "ac".
TEST(Customer, TimerRunsOnceWhenItRunsOutAndANewOneReplacesTheOld) {
    Hall h;
    const boost::shared_ptr<TCustomer> c = h.Make();
    std::string ran;
    c->SetTimer(2.0f, [&] { ran += "a"; });
    for (int i = 0; i < 3; ++i) c->Update(0.5f);
    EXPECT_EQ(ran, "");
    c->Update(0.5f);
    EXPECT_EQ(ran, "a");
    for (int i = 0; i < 4; ++i) c->Update(0.5f);
    EXPECT_EQ(ran, "a");
    c->SetTimer(1.0f, [&] { ran += "b"; });
    c->SetTimer(1.0f, [&] { ran += "c"; });
    c->Update(1.0f);
    EXPECT_EQ(ran, "ac");
}

// Running the action also uses it up: the second SetHeld(false) leaves the count at 1.
TEST(Customer, ClearingTheHeldFlagRunsTheReleaseOnce) {
    Hall h;
    const boost::shared_ptr<TCustomer> c = h.Make();
    int released = 0;
    c->SetHeld(true);
    c->SetReleaseAction([&] { ++released; });
    c->SetHeld(false);
    EXPECT_FALSE(c->IsHeld());
    c->SetHeld(false);
    EXPECT_EQ(released, 1);
    c->SetHeld(true);
    c->SetHeld(false);  // no action stored: only the flag
    EXPECT_FALSE(c->IsHeld());
}

TEST(Customer, LogsItsLifeWithItsHoldersAndExitLeavesThePlace) {
    Lines log;
    Hall h;
    boost::shared_ptr<Kelm::Clip> health = h.clip->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Health");
    boost::shared_ptr<TCustomer> c = h.Make();
    ASSERT_TRUE(c->GetPatience());
    EXPECT_EQ(c->GetPatience()->GetContainer(), health);
    const boost::shared_ptr<TCustomer> second = c;
    c->LogEvent("Counting");
    boost::shared_ptr<TReceptionSlot> place(new TReceptionSlot);
    int freed = 0;
    place->release = [&freed] { ++freed; };
    place->node.reset(new Kelm::TGraphNode);
    // One node serves as both, so the check below holds whichever of the two MoveToRoom goes to.
    place->waitNode = place->node;
    c->SetRoom(place);
    c->MoveToRoom();
    EXPECT_EQ(c->GetCurrentNode(), place->node);
    EXPECT_EQ(c->GetHitWidth(), 0.0f);
    c->ExitRoom();
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(health->IsVisible());
    EXPECT_FALSE(c->GetRoom());
    // ExitRoom has already given the place up, so the callback must not run.
    c->LeavePlace(boost::shared_ptr<void>(), [] { FAIL() << "never runs"; });
    // Both pointers have to let go before the customer dies and writes its last line.
    c.reset();
    const_cast<boost::shared_ptr<TCustomer>&>(second).reset();
    ASSERT_GE(log.lines.size(), 4u);
    EXPECT_EQ(log.lines.front(), "Ann( 0): Created");
    // With c and second both holding the customer the number is 1; with a single holder it is 0.
    EXPECT_EQ(log.lines[1], "Ann( 1): Counting");
    EXPECT_EQ(log.lines.back(), "Ann( 0): Destroyed");
}

}  // namespace
