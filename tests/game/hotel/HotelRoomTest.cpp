// Hotel rooms, their doors and progress bars, the elevator's floor doors and
// the click test on a clip's picture, over scenes built in the test.
#include "game/hotel/HotelRoom.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/hotel/HotelDoor.h"
#include "game/model/Customer.h"
#include "game/model/GameplayLog.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PixelImage.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
using Kelm::TImageExRenderable;
using Kelm::testing_support::FakeGame;
typedef boost::shared_ptr<Clip> ClipPtr;

class Guest : public TCustomer {};

// Adds the dotted path's clips below the parent; returns the last one.
ClipPtr Add(const ClipPtr& parent, const std::string& path) {
    ClipPtr at = parent;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string name = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        ClipPtr child = at->FindChild(name);
        if (!child) child = at->AddChild(boost::shared_ptr<Kelm::TClipContent>(), name);
        at = child;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return at;
}

ClipPtr AddImage(const ClipPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TImageExRenderable), name);
}

struct Building {
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    boost::shared_ptr<Kelm::NavigationGraph> graph{new Kelm::NavigationGraph("Hotel")};

    void AddNode(const std::string& id, const std::string& name) {
        boost::shared_ptr<Kelm::TGraphNode> node(new Kelm::TGraphNode);
        node->id = id;
        node->name = name;
        node->groupMask = 1;
        graph->AddNode(node);
    }
    Building() { scene->AddGraph(graph); }

    // Room NN with a door picture, a frame, the request layer, a bar and three multipliers.
    ClipPtr AddRoom(const std::string& name, bool full) {
        const ClipPtr room = Add(scene->GetRoot(), name);
        AddImage(room, "Image");
        if (!full) return room;
        AddImage(room, "Frame");
        Add(room, "Request.Background");
        Add(room, "Request.Slot0");
        Add(room, "ProgressBar.Progress.Bar");
        Add(room, "ProgressBar.Icon");
        for (const char* m : {"Multipliers.M1", "Multipliers.M2", "Multipliers.M3"}) Add(room, m);
        Add(room, "Particle");
        Add(room, "BackItem");
        Add(room, "Item");
        Add(room, "SignDnd");
        return room;
    }
    boost::shared_ptr<Guest> NewGuest(int colorId) {
        const boost::shared_ptr<Guest> guest(new Guest);
        guest->Init(guest, game, ClipPtr(), boost::shared_ptr<TCharacterConfig>());
        guest->SetColorId(colorId);
        return guest;
    }
};

std::vector<bool> MultiplierShown(const ClipPtr& room) {
    std::vector<bool> shown;
    for (const char* m : {"Multipliers.M1", "Multipliers.M2", "Multipliers.M3"})
        shown.push_back(room->FindChild(m)->IsVisible());
    return shown;
}

TEST(HotelRoom, OwnColourRaisesTheMultiplierAnotherRepaintsAndResets) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room07", true);
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
    EXPECT_EQ(room->GetNumber(), 7);
    EXPECT_EQ(MultiplierShown(clip), (std::vector<bool>{true, false, false}));
    room->SetColorId(2);
    struct Step {
        int guestColor;
        int level;
        std::vector<bool> shown;
    } const steps[] = {{2, 1, {false, true, false}},
                       {2, 2, {false, false, true}},
                       {2, 3, {false, false, true}},
                       {3, 0, {true, false, false}}};
    for (const Step& s : steps) {
        room->UpdateState(b.NewGuest(s.guestColor));
        EXPECT_EQ(room->GetMultiplier(), s.level) << s.guestColor;
        EXPECT_EQ(MultiplierShown(clip), s.shown);
    }
    EXPECT_EQ(room->GetColorId(), 3);
    const boost::shared_ptr<THotelDoor> door = boost::dynamic_pointer_cast<THotelDoor>(room->FindDoor("Room07"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetColorId(), 3);
    // The frame carries the colour (blue), the door picture keeps white.
    const Kelm::Color frame =
        boost::dynamic_pointer_cast<TImageExRenderable>(clip->FindChild("Frame")->GetContent())->GetTint();
    const Kelm::Color image =
        boost::dynamic_pointer_cast<TImageExRenderable>(clip->FindChild("Image")->GetContent())->GetTint();
    EXPECT_EQ(frame.mBlue, 190);
    EXPECT_EQ(frame.mRed, 0);
    EXPECT_EQ(image.mRed, 255);
    EXPECT_EQ(image.mBlue, 255);
}

TEST(HotelRoom, LayersDefaultToTheItemLayerAndTheRoomClip) {
    Building b;
    const ClipPtr bare = b.AddRoom("Room01", false);
    Add(bare, "Item");
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, bare, boost::shared_ptr<TRoomConfig>());
    EXPECT_EQ(room->GetBackItemClip(), bare->FindChild("Item"));
    EXPECT_EQ(room->GetParticleClip(), bare);
    EXPECT_FALSE(room->GetProgressBar());
    EXPECT_EQ(room->CountVisibleStars(), 0);
    EXPECT_FALSE(room->IsDoNotDisturb());
    // A door picture without a frame takes the colour itself.
    room->SetColorId(1);
    const Kelm::Color image =
        boost::dynamic_pointer_cast<TImageExRenderable>(bare->FindChild("Image")->GetContent())->GetTint();
    EXPECT_EQ(image.mGreen, ColorIdToColor(1).mGreen);
    EXPECT_EQ(image.mRed, ColorIdToColor(1).mRed);
}

TEST(HotelRoom, ProgressCompletesOnceAfterItsDurationWithOrWithoutABar) {
    struct Case {
        bool bar;
        float duration;
        int doneAtUpdate;  // 1-based, of updates of 0.5 s
    } const cases[] = {{true, 0.005f, 1}, {true, 2.0f, 4}, {false, 0.005f, 1}, {false, 2.0f, 4}};
    for (const Case& c : cases) {
        Building b;
        const ClipPtr clip = b.AddRoom("Room02", c.bar);
        const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
        ASSERT_EQ(static_cast<bool>(room->GetProgressBar()), c.bar);
        int calls = 0, doneAt = 0;
        room->StartProgress(c.duration, [&]() { ++calls; });
        for (int i = 1; i <= 8; ++i) {
            room->Update(0.5f);
            if (calls == 1 && doneAt == 0) doneAt = i;
        }
        EXPECT_EQ(calls, 1) << c.bar << " " << c.duration;
        EXPECT_EQ(doneAt, c.doneAtUpdate) << c.bar << " " << c.duration;
        if (c.bar) {
            EXPECT_TRUE(room->GetProgressBar()->IsVisible());
        }
    }
}

TEST(HotelRoom, ProgressBarClampsAndNeedsBarAndIcon) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room03", true);
    const boost::shared_ptr<THotelProgressBar> bar = THotelProgressBar::Create(b.game, clip->FindChild("ProgressBar"));
    ASSERT_TRUE(bar);
    bar->SetValue(1.7f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    bar->SetValue(-0.2f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    const ClipPtr iconless = Add(b.scene->GetRoot(), "Other.Progress.Bar")->GetParent()->GetParent();
    EXPECT_FALSE(THotelProgressBar::Create(b.game, iconless));
    EXPECT_FALSE(THotelProgressBar::Create(b.game, ClipPtr()));
}

TEST(HotelRoom, CustomerNodeFallsBackToTheDefinitionNode) {
    Building b;
    b.AddNode("Room07Def", "Floor02Room07");
    b.AddNode("Room07Customer", "Floor02Room07Door");
    b.AddNode("Room08Def", "Floor02Room08");
    const boost::shared_ptr<THotelRoom> seven =
        THotelRoom::Create(b.game, b.AddRoom("Room07", false), boost::shared_ptr<TRoomConfig>());
    const boost::shared_ptr<THotelRoom> eight =
        THotelRoom::Create(b.game, b.AddRoom("Room08", false), boost::shared_ptr<TRoomConfig>());
    ASSERT_TRUE(seven->GetCustomerNode());
    EXPECT_EQ(seven->GetCustomerNode()->id, "Room07Customer");
    ASSERT_TRUE(eight->GetCustomerNode());
    EXPECT_EQ(eight->GetCustomerNode()->id, "Room08Def");
    EXPECT_EQ(seven->GetFloor(), 2);
    EXPECT_EQ(seven->GetDefinitionNode()->name, "Floor02Room07");
}

TEST(HotelRoom, PointOnClipImageCentresThePicture) {
    const boost::shared_ptr<Kelm::test::PixelImage> picture(new Kelm::test::PixelImage(40, 30));
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const ClipPtr holder = Add(scene->GetRoot(), "Holder");
    const ClipPtr image = holder->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TImageExRenderable(picture)), "Pic");
    image->SetPositionAbsolute(100.6f, 200.2f);
    EXPECT_TRUE(IsPointOnClipImage(80, 185, holder));
    EXPECT_FALSE(IsPointOnClipImage(120, 200, holder));
    EXPECT_FALSE(IsPointOnClipImage(100, 200, Add(scene->GetRoot(), "Empty")));
}

TEST(HotelElevator, EveryFloorGetsOneHotelDoor) {
    Building b;
    for (const char* floor : {"Floor00", "Floor01", "Floor02"}) AddImage(Add(b.scene->GetRoot(), std::string("ElevatorShaft00.") + floor + ".Door"), "Image");
    Add(b.scene->GetRoot(), "ElevatorShaft00.Elevator.Slot0");
    const boost::shared_ptr<Kelm::sVar> shaft(new Kelm::sVar(""));
    shaft->SetSubValue("Width", "64");
    shaft->SetSubValue("Height", "96");
    b.scene->AddVariable("ElevatorShaft00", shaft);
    const boost::shared_ptr<THotelElevator> elevator = THotelElevator::Create("ElevatorShaft00", b.game);
    ASSERT_EQ(elevator->GetFloors().size(), 3u);
    for (const TElevator::TFloor& floor : elevator->GetFloors()) {
        ASSERT_TRUE(boost::dynamic_pointer_cast<THotelDoor>(floor.leftDoor));
        EXPECT_FALSE(floor.rightDoor);
        // The cabin waits open on the ground floor.
        EXPECT_EQ(floor.leftDoor->GetState(), floor.number == 0 ? TDoorBase::kOpen : TDoorBase::kClosed);
    }
}

}  // namespace
