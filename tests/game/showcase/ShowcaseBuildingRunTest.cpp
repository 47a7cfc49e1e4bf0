// The showcase's building as a player meets it: customers queue at the
// reception with their bubbles, a picked one rides the elevator up into the
// room clicked, whose doors open and close; a shaft whose node names do not
// fit stops the porter and the showcase runs on.
#include <fstream>
#include <sstream>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/model/Customer.h"
#include "game/model/Door.h"
#include "game/model/Elevator.h"
#include "game/model/Reception.h"
#include "game/model/Room.h"
#include "game/showcase/ShowcaseBuilding.h"
#include "game/showcase/ShowcaseWalkers.h"
#include "tests/game/showcase/ShowcaseRunSupport.h"

namespace {

using namespace Kelm;
using namespace Kelm::test;

typedef ShowcaseRun BuildingRun;

TEST_F(BuildingRun, CustomersQueueAndAPickedOneRidesUpIntoItsRoom) {
    TModelShowcaseScreen* screen = Open(kModelShowcaseScene);
    ASSERT_NE(screen, nullptr) << startupErrors;
    TShowcaseBuilding* building = FindPart<TShowcaseBuilding>(*screen);
    ASSERT_NE(building, nullptr);
    ASSERT_TRUE(building->GetElevator() && building->GetReception());
    EXPECT_EQ(building->GetElevator()->GetFloors().size(), 2u);
    EXPECT_EQ(building->GetReception()->GetSlots().size(), 3u);
    ASSERT_EQ(building->GetRooms().size(), 3u);
    EXPECT_EQ(building->GetRooms()[0]->GetDoors().size(), 2u);
    EXPECT_EQ(screen->GetGame()->GetElevator(0), building->GetElevator());
    EXPECT_FALSE(screen->GetGame()->GetElevator(1));

    // The first customer comes in, takes place 1 and shows its bubble after the delay.
    ASSERT_TRUE(StepUntil([&] { return !building->GetCustomers().empty(); }));
    const boost::shared_ptr<TShowcaseCustomer> customer = building->GetCustomers().front();
    ASSERT_TRUE(StepUntil([&] { return !customer->IsMoving() && customer->GetRoom(); }));
    EXPECT_EQ(customer->GetRoom()->number, 1);
    const boost::shared_ptr<Kelm::Clip> bubble = customer->bubble;
    ASSERT_TRUE(bubble);
    ASSERT_TRUE(StepUntil([&] { return bubble->IsVisible(); }));
    EXPECT_FLOAT_EQ(bubble->GetAbsolutePosition().x, customer->GetClip()->GetAbsolutePosition().x);

    // Pick it (its body), then the first room.
    const KelmVector2 at = customer->GetClip()->GetAbsolutePosition();
    MoveTo(at.x, at.y - 25.0f);
    EXPECT_EQ(customer->GetColorId(), 4);  // lit under the pointer
    ClickAt(at.x, at.y - 25.0f);
    ASSERT_EQ(building->GetPicked(), customer);
    EXPECT_EQ(customer->GetColorId(), 3);
    const boost::shared_ptr<TRoomBase> room = building->GetRooms()[0];
    const KelmVector2 roomAt = room->GetClip()->GetAbsolutePosition();
    ClickAt(roomAt.x + 60.0f, roomAt.y + 90.0f);
    EXPECT_EQ(room->GetCustomer(), customer);
    EXPECT_FALSE(bubble->IsVisible());
    EXPECT_FALSE(customer->GetRoom());  // its reception place is free again
    bool rode = false, doorsOpened = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            rode = rode || customer->IsRidingElevator();
            doorsOpened = doorsOpened || room->AreAllDoorsOpen();
            return !customer->GetClip()->IsVisible();
        },
        std::chrono::seconds(40)));
    EXPECT_TRUE(rode);
    EXPECT_TRUE(doorsOpened);
    EXPECT_TRUE(room->AreAllDoorsClosed());
    EXPECT_EQ(customer->GetCurrentNode()->name, "Room01Def");
}

TEST_F(BuildingRun, AShaftNodeThatDoesNotFitStopsThePorterAndTheShowcaseRunsOn) {
    std::ifstream in(fs::path(KELM_SOURCE_DIR) / "data" / kModelShowcaseScene);
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    for (size_t at = scene.find("ElevatorShaft00Floor01"); at != std::string::npos;
         at = scene.find("ElevatorShaft00Floor01"))
        scene.replace(at, 22, "ElevatorShaftX");
    const fs::path renamed = folders.Fresh("renamed") / "ModelShowcase.xml";
    std::ofstream(renamed) << scene;

    TModelShowcaseScreen* screen = Open(renamed.string());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->IsSceneLoaded());
    TShowcaseWalkers* walkers = FindPart<TShowcaseWalkers>(*screen);
    ASSERT_TRUE(walkers && walkers->GetPorter());
    const boost::shared_ptr<TPlayerCharacter> porter = walkers->GetPorter();
    ClickAt(330.0f, 380.0f);  // the landing upstairs: the route runs through the shaft
    ASSERT_TRUE(StepUntil([&] { return !porter->IsMoving(); }));
    EXPECT_EQ(porter->GetCurrentNode()->name, "Lift00");
    EXPECT_FALSE(porter->IsWaitingForElevator());
    EXPECT_EQ(porter->GetAction(), 1);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(Top<TModelShowcaseScreen>(*app), screen);
    EXPECT_GT(screen->GetElapsedTime(), 0.5f);
}

}  // namespace
