// A character's elevator ride: the walk reaches a shaft, calls the elevator,
// boards, is carried and walks on; leaving early; shafts that do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "game/model/Character.h"
#include "game/model/Config.h"
#include "game/model/Elevator.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"
#include "tests/support/GraphText.h"

namespace {

using Kelm::Clip;
using Kelm::testing_support::FakeGame;
using Kelm::testing_support::SceneFromText;

class LiftGame : public FakeGame {
public:
    using FakeGame::FakeGame;
    boost::shared_ptr<TElevator> GetElevator(unsigned index) override {
        return index == 0 ? elevator : boost::shared_ptr<TElevator>();
    }
    boost::shared_ptr<TElevator> elevator;
};

std::string Node(const std::string& name, int x, int y, const std::string& links) {
    return Kelm::test::WalkNodeText(name, std::string(), x, y, links);
}

// Floor 3 above floor 1; A on floor 3 beside the shaft, B and C on floor 1.
// S1 and S2 are the shaft's nodes, named as given.
struct Tower {
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<LiftGame> game;
    boost::shared_ptr<TCharacter> hero{new TCharacter};
    boost::shared_ptr<TCharacterConfig> config{new TCharacterConfig};
    bool arrived = false;

    explicit Tower(const std::string& s1 = "ElevatorShaft00Floor03", const std::string& s2 = "ElevatorShaft00Floor01") {
        scene = SceneFromText(
            "<clip name='ElevatorShaft00'><clip name='Elevator'><clip name='Slot0'/></clip>"
            "<clip name='Floor01' transx='50'/><clip name='Floor03' transx='50' transy='-200'/></clip>"
            "<clip name='Hero'><clip name='AnimIdle'/><clip name='AnimWalk'/></clip>"
            "<graph name='walk'>" + Node("A", 100, -200, s1) + Node(s1, 50, -200, "A," + s2) +
                Node(s2, 50, 0, s1 + ",B") + Node("B", 100, 0, s2 + ",C") + Node("C", 200, 0, "B") + "</graph>",
            "<struct name='ElevatorShaft00'/><struct name='Elevator00Cfg' LiftSpeed='400' DoorSpeed='400'/>");
        game.reset(new LiftGame(scene));
        game->config = THotelConfig::Create(game);
        game->elevator.reset(new TElevator);
        game->elevator->Init(game->elevator, game, "ElevatorShaft00");
        config->speed = 100.0f;
        hero->Init(hero, game, scene->GetRoot()->FindChild("Hero"), config);
        hero->PlaceAtNode(NodeNamed("A"));
        hero->SetAction(1, 0);
    }
    boost::shared_ptr<Kelm::TGraphNode> NodeNamed(const std::string& name) {
        return scene->GetGraphs().front()->FindNode(name);
    }
    void Go() { hero->WalkToNode(NodeNamed("C"), [this] { arrived = true; }); }
    void Frame() {
        game->elevator->Update(0.05f);
        hero->Update(0.05f);
    }
};

TEST(ElevatorRide, CallsWaitsBoardsRidesAndWalksOn) {
    Tower t;
    t.Go();
    t.Frame();
    EXPECT_TRUE(t.hero->IsWaitingForElevator());
    EXPECT_EQ(t.hero->GetAction(), 1);
    EXPECT_EQ(t.hero->GetClip()->GetAbsolutePosition().x, 100.0f);  // stays on A
    ASSERT_EQ(t.game->elevator->GetRequests().size(), 1u);
    EXPECT_EQ(t.game->elevator->GetRequests()[0]->floor, 3);
    bool rode = false;
    for (int i = 0; i < 200 && !t.arrived; ++i) {
        t.Frame();
        if (t.hero->IsRidingElevator()) {
            rode = true;
            EXPECT_EQ(t.hero->GetClip()->GetParent(), t.game->elevator->GetSlots()[0].clip);
        }
    }
    EXPECT_TRUE(rode);
    EXPECT_TRUE(t.arrived);
    EXPECT_EQ(t.hero->GetCurrentNode(), t.NodeNamed("C"));
    EXPECT_EQ(t.hero->GetClip()->GetParent(), t.scene->GetRoot());
    EXPECT_TRUE(t.game->elevator->HasFreeSlots(1));
}

TEST(ElevatorRide, StopWhileRidingFreesThePlaceAtOnceAndTheDeliveryDoesNothing) {
    Tower t;
    t.Go();
    for (int i = 0; i < 200 && !t.hero->IsRidingElevator(); ++i) t.Frame();
    ASSERT_TRUE(t.hero->IsRidingElevator());
    t.hero->Stop();
    EXPECT_FALSE(t.hero->IsRidingElevator());
    EXPECT_TRUE(t.game->elevator->HasFreeSlots(1));
    EXPECT_EQ(t.hero->GetClip()->GetParent(), t.scene->GetRoot());
    t.hero->PlaceAtNode(t.NodeNamed("A"));
    for (int i = 0; i < 200; ++i) t.Frame();
    EXPECT_TRUE(t.game->elevator->GetRequests().empty());  // the delivery came and went
    EXPECT_EQ(t.hero->GetCurrentNode(), t.NodeNamed("A"));
    EXPECT_FALSE(t.arrived);
}

TEST(ElevatorRide, ACallLeftBehindByAStoppedRideBoardsNobody) {
    Tower t;
    t.Go();
    t.Frame();
    t.hero->Stop();
    t.hero->PlaceAtNode(t.NodeNamed("A"));
    t.Go();  // calls again: the first call is stale
    t.Frame();
    EXPECT_EQ(t.game->elevator->GetRequests().size(), 2u);
    int boardings = 0;
    bool riding = false;
    for (int i = 0; i < 200 && !t.arrived; ++i) {
        t.Frame();
        if (t.hero->IsRidingElevator() && !riding) ++boardings;
        riding = t.hero->IsRidingElevator();
    }
    EXPECT_TRUE(t.arrived);
    EXPECT_EQ(boardings, 1);
    EXPECT_TRUE(t.game->elevator->HasFreeSlots(1));
}

// Frames from a walk order to the figure's arrival at the goal, from A in a
// fresh tower: what the route needs, the lift's trip included.
int FramesOfATripFromA(const char* goal) {
    Tower t;
    bool arrived = false;
    t.hero->WalkToNode(t.NodeNamed(goal), [&arrived] { arrived = true; });
    int frames = 0;
    for (; frames < 400 && !arrived; ++frames) t.Frame();
    EXPECT_TRUE(arrived) << goal;
    return frames;
}

// A walk order given again on the way (the hotel's servant is sent home a
// second time when a trap's removal begins as it walks home) goes on from
// where the figure is, at every moment of the ride. An order given as it stood
// on the node before the shaft, about to call the lift, started the new route
// on the shaft's node, where a walk waits for a lift nobody called: the figure
// stood there "walking" for good. One given while it waited for the lift or
// rode it to the node after the shaft reported the arrival at once, the
// figure still on the other floor. And the first route is given up, not walked
// to its end before the new one: from the order on, the figure reaches only
// nodes of the new route, each once, and arrives no later than a figure sent
// straight from A to the new goal (the lift runs the same trip for both).
TEST(ElevatorRide, AWalkOrderGivenAgainOnTheWayStillArrives) {
    const struct {
        const char* moment;
        bool (*reached)(const TCharacter& hero);
    } moments[] = {
        {"standing before the shaft", [](const TCharacter& h) { return h.IsMoving(); }},
        {"waiting for the lift", [](const TCharacter& h) { return h.IsWaitingForElevator(); }},
        {"riding", [](const TCharacter& h) { return h.IsRidingElevator(); }},
    };
    const struct {
        const char* goal;
        std::vector<std::string> route;  // from A, the lift's nodes included
    } goals[] = {
        {"C", {"A", "ElevatorShaft00Floor03", "ElevatorShaft00Floor01", "B", "C"}},
        {"B", {"A", "ElevatorShaft00Floor03", "ElevatorShaft00Floor01", "B"}},
    };
    for (const auto& row : moments) {
        for (const auto& g : goals) {
            const std::string where = std::string(row.moment) + ", to " + g.goal;
            const int straight = FramesOfATripFromA(g.goal);
            Tower t;
            t.Go();
            int frames = 0;
            for (; frames < 200 && !row.reached(*t.hero); ++frames) t.Frame();
            ASSERT_TRUE(row.reached(*t.hero)) << row.moment;
            bool again = false;
            t.hero->WalkToNode(t.NodeNamed(g.goal), [&again] { again = true; });
            // The nodes reached from here on: each new first node of the path.
            std::vector<std::string> reached;
            const auto note = [&] {
                const auto& node = t.hero->GetPath().empty() ? t.hero->GetCurrentNode() : t.hero->GetPath().front();
                const std::string at = node ? node->name : std::string("(none)");
                if (reached.empty() || reached.back() != at) reached.push_back(at);
            };
            note();
            for (; frames < 400 && !again; ++frames) {
                t.Frame();
                note();
            }
            EXPECT_TRUE(again) << where;
            EXPECT_LE(frames, straight) << where;
            std::string seen;
            for (const std::string& name : reached) seen += " " + name;
            for (const std::string& name : reached)
                EXPECT_TRUE(std::find(g.route.begin(), g.route.end(), name) != g.route.end())
                    << where << ": " << name << " is off the new route; reached" << seen;
            std::vector<std::string> once = reached;
            std::sort(once.begin(), once.end());
            EXPECT_TRUE(std::adjacent_find(once.begin(), once.end()) == once.end()) << where << ": reached" << seen;
            EXPECT_FALSE(t.hero->IsMoving()) << where;
            EXPECT_EQ(t.hero->GetCurrentNode(), t.NodeNamed(g.goal)) << where;
            const Kelm::KelmVector2 at = t.hero->GetClip()->GetAbsolutePosition();
            EXPECT_EQ(at.x, t.NodeNamed(g.goal)->x) << where;
            EXPECT_EQ(at.y, t.NodeNamed(g.goal)->y) << where;
            EXPECT_TRUE(t.game->elevator->HasFreeSlots(1)) << where;
            EXPECT_FALSE(t.arrived) << where;  // the first order's arrival was dropped
        }
    }
}

TEST(ElevatorRide, AShaftThatDoesNotFitStopsTheWalkOnItsNode) {
    const struct {
        const char* s1;
        const char* s2;
    } rows[] = {
        {"ElevatorShaftX", "ElevatorShaft00Floor01"},          // too short
        {"ElevatorShaft0xFloor03", "ElevatorShaft00Floor01"},  // not digits
        {"ElevatorShaft01Floor03", "ElevatorShaft00Floor01"},  // no elevator 1
        {"ElevatorShaft00Floor07", "ElevatorShaft00Floor01"},  // no floor 7
        {"ElevatorShaft00Floor03", "ElevatorShaft00Floor09"},  // no floor 9 to go to
    };
    for (const auto& row : rows) {
        Tower t(row.s1, row.s2);
        t.Go();
        for (int i = 0; i < 20; ++i) t.Frame();
        EXPECT_FALSE(t.hero->IsMoving()) << row.s1;
        EXPECT_FALSE(t.hero->IsWaitingForElevator()) << row.s1;
        EXPECT_EQ(t.hero->GetCurrentNode(), t.NodeNamed("A")) << row.s1;
        EXPECT_EQ(t.hero->GetAction(), 1) << row.s1;
        EXPECT_FALSE(t.arrived) << row.s1;
        EXPECT_TRUE(t.game->elevator->GetRequests().empty()) << row.s1;
    }
}

}  // namespace
