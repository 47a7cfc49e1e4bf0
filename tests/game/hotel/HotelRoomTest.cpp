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
#include "game/hotel/HotelRequest.h"
#include "game/model/Customer.h"
#include "game/model/GameplayLog.h"
#include "tests/game/hotel/HotelTestSupport.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PixelImage.h"

namespace {

using Kelm::Clip;
using Kelm::Scene;
using Kelm::TImageExRenderable;
using Kelm::testing_support::FakeGame;
typedef boost::shared_ptr<Clip> ClipPtr;

class RoomGuest : public TCustomer {};

using hoteltest::Add;

// The renderable gets no picture. The tint tests read just its colour, so an empty one will do.
ClipPtr AddImage(const ClipPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TImageExRenderable), name);
}

// A scene, a game, a screen and an empty navigation graph for one test. Members are initialised in
// the order they are declared, and game and screen are built from scene, so scene must stay first.
struct Building {
    boost::shared_ptr<Scene> scene = Scene::Create();
    boost::shared_ptr<FakeGame> game{new FakeGame(scene)};
    boost::shared_ptr<hoteltest::RecordingScreen> screen{new hoteltest::RecordingScreen(scene)};
    boost::shared_ptr<Kelm::NavigationGraph> graph{new Kelm::NavigationGraph("Hotel")};

    // A node's id and name serve different lookups: rooms find their nodes by id, such as
    // "Room07Def", while the name, such as "Floor02Room07", carries the floor.
    void AddNode(const std::string& id, const std::string& name) {
        boost::shared_ptr<Kelm::TGraphNode> node(new Kelm::TGraphNode);
        node->id = id;
        node->name = name;
        node->groupMask = 1;
        graph->AddNode(node);
    }
    Building() {
        // The scene gets the graph while it is still empty. AddNode fills the same shared graph
        // later, and the tests do that before they create their rooms.
        scene->AddGraph(graph);
        game->screen = screen;
    }

    // Room NN with a door picture, a frame, the request layer, a bar and three multipliers.
    ClipPtr AddRoom(const std::string& name, bool full) {
        const ClipPtr room = Add(scene->GetRoot(), name);
        AddImage(room, "Image");
        // A bare room has nothing but its door picture, which lets a test see what the room does
        // without its layers.
        if (!full) return room;
        AddImage(room, "Frame");
        // A dotted name builds the clips along the path, and a parent that is already there is
        // used again: "Background" and "Slot0" end up side by side in one "Request" clip.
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
    boost::shared_ptr<RoomGuest> NewGuest(int colorId) {
        const boost::shared_ptr<RoomGuest> guest(new RoomGuest);
        // The guest has neither a clip nor a config. What the tests here use of it is its colour.
        guest->Init(guest, game, ClipPtr(), boost::shared_ptr<TCharacterConfig>());
        guest->SetColorId(colorId);
        return guest;
    }
};

// The tint of a picture below the clip; a missing one fails the test.
Kelm::Color TintOf(const ClipPtr& clip, const char* path) {
    const ClipPtr child = clip->FindChild(path);
    // A path that finds no clip and a clip whose content is no image both end in an empty pointer,
    // so one check below covers the two.
    const auto image = child ? boost::dynamic_pointer_cast<TImageExRenderable>(child->GetContent()) : nullptr;
    if (!image) {
        // The ASSERT macros can't be used in a function that returns a value, so this records a
        // failure and goes on with a default colour.
        ADD_FAILURE() << "no picture " << path;
        return Kelm::Color();
    }
    return image->GetTint();
}

std::vector<bool> MultiplierShown(const ClipPtr& room) {
    std::vector<bool> shown;
    for (const char* m : {"Multipliers.M1", "Multipliers.M2", "Multipliers.M3"}) {
        const ClipPtr clip = room->FindChild(m);
        // A missing clip fails the test but still counts as hidden, so the result keeps three
        // entries and lines up with the expected rows.
        if (!clip) ADD_FAILURE() << "no " << m;
        shown.push_back(clip && clip->IsVisible());
    }
    return shown;
}

TEST(HotelRoom, OwnColourRaisesTheMultiplierAnotherRepaintsAndResets) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room07", true);
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
    // The number is read from the digits of the clip's name, "Room07".
    EXPECT_EQ(room->GetNumber(), 7);
    EXPECT_EQ(MultiplierShown(clip), (std::vector<bool>{true, false, false}));
    room->SetColorId(2);
    // The guests enter the same room one after another, so each row builds on the row before. The
    // level picks the clip: 0 shows M1, 1 shows M2, 2 shows M3. At level 3 the clips have run out
    // and M3 stays lit. The last guest has another colour, which sets the level back to 0.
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
    // The room's door goes by the name of the room's own clip, and the cast checks that it is the
    // hotel's kind of door, which has a colour.
    const boost::shared_ptr<THotelDoor> door = boost::dynamic_pointer_cast<THotelDoor>(room->FindDoor("Room07"));
    ASSERT_TRUE(door);
    EXPECT_EQ(door->GetColorId(), 3);
    // The frame carries the colour (blue), the door picture keeps white.
    const Kelm::Color frame = TintOf(clip, "Frame");
    const Kelm::Color image = TintOf(clip, "Image");
    EXPECT_EQ(frame.mBlue, 190);
    EXPECT_EQ(frame.mRed, 0);
    EXPECT_EQ(image.mRed, 255);
    EXPECT_EQ(image.mBlue, 255);
}

// A guest leaving empties the room: its door hanger and the sleep marks of
// the guest who slept there go (the marks stayed over the empty room), while
// the colour the guest gave the room and its door frame stays: the next guest
// of that colour is the match.
TEST(HotelRoom, AnEmptiedRoomKeepsItsLastGuestsColourAndShowsNoSleepMarks) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room03", true);
    const ClipPtr dnd = Add(clip, "DND");
    const ClipPtr zzz = Add(clip, "ZzzParticle");
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
    // The room starts with a colour other than the guest's, so the checks for 4 below prove that
    // the guest repainted it.
    room->SetColorId(2);
    const boost::shared_ptr<THotelDoor> door = boost::dynamic_pointer_cast<THotelDoor>(room->FindDoor("Room03"));
    ASSERT_TRUE(door);
    EXPECT_FALSE(zzz->IsVisible());

    room->UpdateState(b.NewGuest(4));
    zzz->SetVisible(true);  // the guest went to sleep in it
    EXPECT_TRUE(dnd->IsVisible());
    // An empty customer pointer tells the room that its guest has left.
    room->UpdateState(boost::shared_ptr<TCustomer>());
    EXPECT_FALSE(zzz->IsVisible());
    EXPECT_FALSE(dnd->IsVisible());
    EXPECT_EQ(room->GetColorId(), 4);
    EXPECT_EQ(door->GetColorId(), 4);

    // The first guest turned the room from 2 to 4. Had leaving put the old colour back, this guest
    // would repaint the room and the multiplier would stay 0 instead of rising to 1.
    room->UpdateState(b.NewGuest(4));
    EXPECT_EQ(room->GetMultiplier(), 1);
}

TEST(HotelRoom, LayersDefaultToTheItemLayerAndTheRoomClip) {
    Building b;
    const ClipPtr bare = b.AddRoom("Room01", false);
    // The item layer is added by hand, without a "BackItem" or "Particle" clip, so that the two
    // fallbacks below have something to fall back on.
    Add(bare, "Item");
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, bare, boost::shared_ptr<TRoomConfig>());
    // Without "BackItem" the back layer is the item layer, and without "Particle" the room's own
    // clip is the anchor. Callers get a usable clip in both cases.
    EXPECT_EQ(room->GetBackItemClip(), bare->FindChild("Item"));
    EXPECT_EQ(room->GetParticleClip(), bare);
    EXPECT_FALSE(room->GetProgressBar());
    EXPECT_EQ(room->CountVisibleStars(), 0);
    EXPECT_FALSE(room->IsDoNotDisturb());
    // A door picture without a frame takes the colour itself.
    room->SetColorId(1);
    const Kelm::Color image = TintOf(bare, "Image");
    EXPECT_EQ(image.mGreen, ColorIdToColor(1).mGreen);
    EXPECT_EQ(image.mRed, ColorIdToColor(1).mRed);
}

TEST(HotelRoom, ProgressCompletesOnceAfterItsDurationWithOrWithoutABar) {
    // Updates are 0.5 s long, so 2.0 s is reached on the fourth one, and 0.005 s is over within
    // the first. The same numbers must hold with and without a bar, because the timing may not
    // depend on there being something to draw.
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
        // The callback counts its calls through a reference, so a repeated completion shows up as
        // well as one that never comes.
        room->StartProgress(c.duration, [&]() { ++calls; });
        // Eight updates make 4 s, twice the longest duration, which leaves time for a wrong second
        // call to happen.
        for (int i = 1; i <= 8; ++i) {
            room->Update(0.5f);
            // Notes the first update after which the callback has run; later rounds leave it
            // alone.
            if (calls == 1 && doneAt == 0) doneAt = i;
        }
        EXPECT_EQ(calls, 1) << c.bar << " " << c.duration;
        EXPECT_EQ(doneAt, c.doneAtUpdate) << c.bar << " " << c.duration;
        if (c.bar) {
            // Finishing does not hide the bar.
            EXPECT_TRUE(room->GetProgressBar()->IsVisible());
        }
    }
}

TEST(HotelRoom, ProgressBarClampsAndNeedsBarAndIcon) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room03", true);
    const boost::shared_ptr<THotelProgressBar> bar = THotelProgressBar::Create(b.game, clip->FindChild("ProgressBar"));
    ASSERT_TRUE(bar);
    // Values outside 0 to 1 are pulled to the nearer end: 1.7 becomes 1 and -0.2 becomes 0.
    bar->SetValue(1.7f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 1.0f);
    bar->SetValue(-0.2f);
    EXPECT_FLOAT_EQ(bar->GetValue(), 0.0f);
    // Add returns the deepest clip, "Bar", so two steps up lead through "Progress" to "Other".
    // That clip has the bar but no "Icon", and Create must then give an empty pointer, as it does
    // for an empty clip.
    const ClipPtr iconless = Add(b.scene->GetRoot(), "Other.Progress.Bar")->GetParent()->GetParent();
    EXPECT_FALSE(THotelProgressBar::Create(b.game, iconless));
    EXPECT_FALSE(THotelProgressBar::Create(b.game, ClipPtr()));
}

TEST(HotelRoom, CustomerNodeFallsBackToTheDefinitionNode) {
    Building b;
    // Room07 gets a definition node and a customer node, Room08 just the definition node. Where
    // both exist the customer node wins.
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
    // The floor comes from the node's name, "Floor02Room07"; the clip's name has no floor in it.
    EXPECT_EQ(seven->GetFloor(), 2);
    EXPECT_EQ(seven->GetDefinitionNode()->name, "Floor02Room07");
}

TEST(HotelRoom, PointOnClipImageCentresThePicture) {
    const boost::shared_ptr<Kelm::test::PixelImage> picture(new Kelm::test::PixelImage(40, 30));
    const boost::shared_ptr<Scene> scene = Scene::Create();
    const ClipPtr holder = Add(scene->GetRoot(), "Holder");
    const ClipPtr image = holder->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TImageExRenderable(picture)), "Pic");
    // The fractions are dropped, so the centre counts as (100, 200) and the 40 x 30 picture covers
    // x from 80 and y from 185. With the fractions kept, the left edge would be 80.6 and the point
    // (80, 185) below would miss.
    image->SetPositionAbsolute(100.6f, 200.2f);
    EXPECT_TRUE(IsPointOnClipImage(80, 185, holder));
    // The right edge is 100 + 20 = 120 and no longer belongs to the picture, while the left edge
    // does.
    EXPECT_FALSE(IsPointOnClipImage(120, 200, holder));
    // A clip without a picture is not hit, even at a point that lies on the other clip's picture.
    EXPECT_FALSE(IsPointOnClipImage(100, 200, Add(scene->GetRoot(), "Empty")));
}

TEST(HotelElevator, EveryFloorGetsOneHotelDoor) {
    Building b;
    // Three floors, each with a single "Door" clip that holds a picture.
    for (const char* floor : {"Floor00", "Floor01", "Floor02"}) AddImage(Add(b.scene->GetRoot(), std::string("ElevatorShaft00.") + floor + ".Door"), "Image");
    Add(b.scene->GetRoot(), "ElevatorShaft00.Elevator.Slot0");
    // The shaft's size is given as text in a scene variable that has the same name as the shaft's
    // clip.
    const boost::shared_ptr<Kelm::sVar> shaft(new Kelm::sVar(""));
    shaft->SetSubValue("Width", "64");
    shaft->SetSubValue("Height", "96");
    b.scene->AddVariable("ElevatorShaft00", shaft);
    const boost::shared_ptr<THotelElevator> elevator = THotelElevator::Create("ElevatorShaft00", b.game);
    ASSERT_EQ(elevator->GetFloors().size(), 3u);
    for (const TElevator::TFloor& floor : elevator->GetFloors()) {
        // The cast fails for a plain elevator door, so this proves that the hotel puts its own
        // door class on each floor. The one door clip becomes the left door and the right one
        // stays empty.
        ASSERT_TRUE(boost::dynamic_pointer_cast<THotelDoor>(floor.leftDoor));
        EXPECT_FALSE(floor.rightDoor);
        // The cabin waits open on the ground floor.
        EXPECT_EQ(floor.leftDoor->GetState(), floor.number == 0 ? TDoorBase::kOpen : TDoorBase::kClosed);
    }
}

std::vector<std::string> RoomChildNames(const ClipPtr& clip) {
    std::vector<std::string> names;
    // The names come in child order, so a comparison with a list also catches a doubled icon or a
    // changed order.
    for (const ClipPtr& child : clip->GetChildren()) names.push_back(child->GetName());
    return names;
}

TEST(HotelRoom, RequestIconsShowOnceAndLaundryPicturesJoinTheItemLayer) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room05", true);
    Add(clip, "SecondRequest");
    // The library holds an item picture for both kinds, so an empty item layer after a drink
    // request is the room's choice and not a lack of pictures.
    for (const char* kind : {"Items.Drink.Item", "Items.Drink.Request.Glow.HiddenLayer", "Items.LaundrySpecial.Item",
                             "Items.LaundrySpecial.Request"})
        Add(b.scene->GetLibrary(), kind);
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
    ASSERT_TRUE(clip->FindChild("Request.Slot0")) << "no Request.Slot0";
    // Creating the room hides the placeholder slot in the request layer.
    EXPECT_FALSE(clip->FindChild("Request.Slot0")->IsVisible());
    // Kind 2 takes its pictures from "Items.Drink" and kind 10 from "Items.LaundrySpecial".
    const boost::shared_ptr<THotelRequest> drink = THotelRequest::Create(2, 0.0f, b.game, nullptr);
    const boost::shared_ptr<THotelRequest> laundry = THotelRequest::Create(10, 0.0f, b.game, nullptr);
    const std::string newRequest = "_root.Room05.RequestParticle.NewRequestParticle";
    const std::string newLaundry = "_root.Room05.RequestParticle.NewLaundryParticle";

    // Shown twice: one icon, two particles, nothing in the item layer.
    room->ShowRequest(true, drink);
    room->ShowRequest(true, drink);
    EXPECT_EQ(RoomChildNames(clip->FindChild("Request")), (std::vector<std::string>{"Background", "Slot0", "Request"}));
    // The second call finds the icon in place and adds no other, yet it plays the particle again.
    EXPECT_EQ(b.screen->particles, (std::vector<std::string>{newRequest, newRequest}));
    ASSERT_TRUE(clip->FindChild("Item")) << "no Item";
    EXPECT_EQ(clip->FindChild("Item")->GetChildCount(), 0);

    // The highlight is the icon's own "HiddenLayer", however deep; showing it plays the particle.
    const ClipPtr glow = clip->FindChild("Request.Request.Glow.HiddenLayer");
    ASSERT_TRUE(glow);
    // Hidden by hand first, so that the check after the highlight proves a change.
    glow->SetVisible(false);
    room->HighlightRequest(true, drink);
    EXPECT_TRUE(glow->IsVisible());
    room->HighlightRequest(false, drink);
    EXPECT_FALSE(glow->IsVisible());
    // Two particles came from showing the request and the third from switching the highlight on.
    // Switching it off plays none.
    EXPECT_EQ(b.screen->particles.size(), 3u);

    room->ShowSecondRequest(drink);
    EXPECT_EQ(RoomChildNames(clip->FindChild("SecondRequest")), std::vector<std::string>{"Request"});
    room->RemoveSecondRequest(drink);
    ASSERT_TRUE(clip->FindChild("SecondRequest")) << "no SecondRequest";
    EXPECT_EQ(clip->FindChild("SecondRequest")->GetChildCount(), 0);
    room->RemoveRequest(drink);
    // Removing a request takes out its icon and leaves the layer's own clips, which the next
    // request needs.
    EXPECT_EQ(RoomChildNames(clip->FindChild("Request")), (std::vector<std::string>{"Background", "Slot0"}));

    // LaundrySpecial without its icon: the laundry particle and the item picture only.
    b.screen->particles.clear();
    // The false argument leaves out the icon although the library has one, so the request layer
    // keeps just its two own clips.
    room->ShowRequest(false, laundry);
    ASSERT_TRUE(clip->FindChild("Request")) << "no Request";
    EXPECT_EQ(clip->FindChild("Request")->GetChildCount(), 2);
    EXPECT_EQ(b.screen->particles, std::vector<std::string>{newLaundry});
    EXPECT_EQ(RoomChildNames(clip->FindChild("Item")), std::vector<std::string>{"Item"});
    // The picture in the item layer was put there by ShowRequest, so RemoveRequest has to clear it
    // as well.
    room->RemoveRequest(laundry);
    ASSERT_TRUE(clip->FindChild("Item")) << "no Item";
    EXPECT_EQ(clip->FindChild("Item")->GetChildCount(), 0);
}

TEST(HotelRoom, RequestsInARoomWithoutLayersChangeNothing) {
    Building b;
    // The icon is in the library, so it is the room's lack of layers that keeps it from showing.
    Add(b.scene->GetLibrary(), "Items.Drink.Request");
    const ClipPtr clip = b.AddRoom("Room06", false);
    const boost::shared_ptr<THotelRoom> room = THotelRoom::Create(b.game, clip, boost::shared_ptr<TRoomConfig>());
    const boost::shared_ptr<THotelRequest> drink = THotelRequest::Create(2, 0.0f, b.game, nullptr);
    room->ShowRequest(true, drink);
    room->HighlightRequest(true, drink);
    room->ShowSecondRequest(drink);
    room->RemoveRequest(drink);
    room->RemoveSecondRequest(drink);
    // An empty request is ignored too.
    room->ShowRequest(true, boost::shared_ptr<TRequest>());
    EXPECT_TRUE(b.screen->particles.empty());
    // The calls must not create the layers they did not find: the room still has its door picture
    // and nothing else.
    EXPECT_EQ(RoomChildNames(clip), std::vector<std::string>{"Image"});
}

TEST(HotelDoor, ColourZeroIsWhiteAndAOneFramePlateStaysStill) {
    Building b;
    const ClipPtr clip = b.AddRoom("Room09", false);
    AddImage(clip, "Frame");
    // A plate of three 40 x 30 cels, and a hanger of one.
    const boost::shared_ptr<Kelm::test::PixelImage> strip(new Kelm::test::PixelImage(120, 30));
    // The frame count follows from the widths: 120 / 40 gives three frames for the plate, 40 / 40
    // gives one for the hanger.
    strip->SetCels(40.0f, 30.0f);
    const boost::shared_ptr<Kelm::test::PixelImage> single(new Kelm::test::PixelImage(40, 30));
    single->SetCels(40.0f, 30.0f);
    const boost::shared_ptr<TImageExRenderable> plate(new TImageExRenderable(strip));
    const boost::shared_ptr<TImageExRenderable> hanger(new TImageExRenderable(single));
    clip->AddChild(plate, "Plate");
    clip->AddChild(hanger, "DND");
    ASSERT_EQ(plate->GetFrameCount(), 3);
    ASSERT_EQ(hanger->GetFrameCount(), 1);

    const boost::shared_ptr<THotelDoor> door = THotelDoor::Create(clip, b.game, TDoorBase::kClosed);
    // Colour 3 goes on first so that 0 has a tint to undo; otherwise the white below could simply
    // be the frame's starting colour.
    door->SetColorId(3);
    door->SetColorId(0);
    const Kelm::Color frame = TintOf(clip, "Frame");
    EXPECT_EQ(frame.mRed, 255);
    EXPECT_EQ(frame.mGreen, 255);
    EXPECT_EQ(frame.mBlue, 255);
    ASSERT_TRUE(clip->FindChild("DND")) << "no DND";
    // The hanger is hidden although no guest has come or gone: creating the door is enough.
    EXPECT_FALSE(clip->FindChild("DND")->IsVisible());

    EXPECT_FALSE(plate->IsAnimating());
    // The empty action means that nobody waits for the door to finish opening.
    door->Open(TDoorBase::TAction());
    door->Update(0.01f);
    EXPECT_TRUE(plate->IsAnimating());
    // With a single frame there is nothing to play, so the hanger must not start along with the
    // plate.
    EXPECT_FALSE(hanger->IsAnimating());
    EXPECT_EQ(hanger->GetCurrentFrame(), 0);
}

}  // namespace
