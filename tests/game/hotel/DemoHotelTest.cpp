// Title 1's demo hotel as it ships: dataQX/properties/level/Level_00.xml with
// the manifest's groups "CommonGame", "CharacterAnimation" (what every level
// shares) and "Level_00" loads without a complaint, holds every name the level
// code and the later hotel work rely on, its walk graph links both ways, and
// the level logic finds its rooms, lift, desks and player.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/core/TextUtils.h"
#include "engine/graphics/ImageLib.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelHucksterIntruder.h"
#include "game/hotel/HotelIgor.h"
#include "game/hotel/HotelItem.h"
#include "game/hotel/HotelRequest.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/Elevator.h"
#include "game/model/GameplayLog.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Reception.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/FakeGame.h"

namespace {

namespace fs = std::filesystem;

class DemoHotelTest : public Kelm::test::SceneTest {
protected:
    void SetUp() override {
        Kelm::RegisterAnimationObjectKinds();  // particles, as the game's start-up does
        fs::current_path(fs::path(KELM_SOURCE_DIR) / "dataQX");
        resources->SetParticleLoader(Kelm::CreateParticleLoader());  // as the game's start-up does
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
        for (const char* group : {"Init", "CommonGame", "CharacterAnimation", "Level_00"})
            ASSERT_TRUE(resources->LoadGroupNow(group)) << group;
        // The errand icon's number is written in the icon digits: the fake font stands in.
        resources->fonts["FONT_ICON_DIGITS"] = &font;
    }
    void TearDown() override { fs::current_path(folder); }

    // The level scene under a stage's walk mask; stderr of the load in said.
    boost::shared_ptr<Kelm::Scene> Load(int walkMask, const std::string& file = "properties/level/Level_00.xml") {
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        scene->SetParticleManager(boost::shared_ptr<PFX::pfxParticleManager>(new PFX::pfxParticleManager));
        scene->SetActiveGroups(walkMask);
        testing::internal::CaptureStderr();
        loaded = scene->Load(file);
        said = testing::internal::GetCapturedStderr();
        return scene;
    }

    bool loaded = false;
    std::string said;
};

std::vector<std::string> RoomParts() {
    return {"Image", "Frame", "Plate", "DND", "Request", "Request.Background", "Request.Slot0", "SecondRequest",
            "RequestParticle", "ProgressBar",
            "ProgressBar.Progress.Bar", "ProgressBar.Icon", "Health", "Item", "BackItem", "Plates.Icon",
            "Plates.Item", "Plates.Request", "Particle", "TrapDeny", "SignDnd", "ZzzParticle", "Multipliers.M1",
            "Multipliers.M2", "Multipliers.M3", "Flowers", "Star00", "Star01", "Star02"};
}

TEST_F(DemoHotelTest, TheSceneHoldsEveryNameOfTheLevel) {
    const boost::shared_ptr<Kelm::Scene> scene = Load(1);
    ASSERT_TRUE(loaded) << said;
    EXPECT_EQ(said, "");  // no missing picture, particle or text
    std::vector<std::string> paths = {
        "_root.Background", "_root.ElevatorShaft00.Elevator.Slot0", "_root.ElevatorShaft00.Elevator.Slot1",
        "_root.ElevatorShaft00.Elevator.Lift00", "_root.LuggageStore.Slot01", "_root.LuggageStore.Slot02",
        "_root.LuggageStore.Slot03", "_root.Characters.Player.AnimIdleRight", "_root.Characters.Player.AnimWalkLeft",
        "_root.Characters.Player.Shoes01", "_root.HUD", "_root.EndOfShift", "_root.Key", "_root.DraggedCustomer",
        "_root.MovableEffects", "_root.PointEffects", "_root.LargePointEffects", "_root.LargeZoomPointEffects"};
    for (const char* floor : {"Floor00", "Floor01", "Floor02"})
        for (const char* part : {".Door.Image", ".Door.Frame"})
            paths.push_back(std::string("_root.ElevatorShaft00.") + floor + part);
    for (const char* room : {"Room01", "Room02", "Room03", "Room04"}) {
        for (const std::string& part : RoomParts()) paths.push_back(std::string("_root.") + room + "." + part);
        for (const char* layer : {"Doors", "Overlay", "VeryOverlay"}) paths.push_back(std::string("_root.") + room + layer);
    }
    for (const char* guest : {"GuestA", "GuestB", "GuestC"}) {
        for (const char* action : {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"})
            for (const char* direction : {"Right", "Left"})
                paths.push_back(std::string("_library.") + guest + ".Anim" + action + direction);
        for (const char* part : {"Health.Slot04.Icon", "Health.Slot04.HalfIcon",
                                 "Luggage.Icon.Normal.Icon00", "Luggage.Icon.Highlight.Icon00", "Luggage.Items.Item00"})
            paths.push_back(std::string("_library.") + guest + "." + part);
    }
    for (const char* kind : {"Luggage", "Reception", "Drink", "Food", "Book", "Laundry"})
        for (const char* picture : {".Item", ".Request"}) paths.push_back(std::string("_library.Items.") + kind + picture);
    for (const char* effect : {"PointEffect", "LargePointEffect", "LargeZoomPointEffect"})
        for (const char* line : {".Line00.Text", ".Line01.Text"}) paths.push_back(std::string("_library.") + effect + line);
    for (const std::string& path : paths) EXPECT_TRUE(scene->GetObject(path)) << path;
    // The particle objects ("Laundry_Particle", "CollectStarEffect", the rooms'
    // request and colour-match particles, the guests' and their health slots') exist where their systems
    // load; the test's resources load none, so their ids are checked instead.
    for (const char* id : {"PARTICLE_W_LAUNDRY", "PARTICLE_W_GOAL_REACHED", "PARTICLE_HOTEL_NEW_REQUEST",
                           "PARTICLE_HOTEL_NEW_LAUNDRY", "PARTICLE_HOTEL_COLOR_MATCH", "PARTICLE_HOTEL_STAR",
                           "PARTICLE_HOTEL_GUEST", "PARTICLE_HOTEL_LOST_HEALTH"})
        EXPECT_TRUE(resources->FindParticleRes(id)) << id;
    // Two pieces of luggage for GuestA and GuestB, one for GuestC.
    EXPECT_TRUE(scene->GetObject("_library.GuestB.Luggage.Items.Item01"));
    EXPECT_FALSE(scene->GetObject("_library.GuestC.Luggage.Items.Item01"));
    EXPECT_FALSE(scene->GetObject("_root.EndOfShift")->IsVisible());

    for (const char* name : {"Room01Def", "Room02Def", "Room03Def", "Room04Def", "RequestPoints", "ElevatorShaft00",
                             "Level00Cfg", "Level01Cfg", "Elevator00Cfg", "CharacterPlayerCfg", "HotelRoom04Cfg"})
        EXPECT_TRUE(scene->GetVariable(name)) << name;
    std::string group;
    scene->GetVariable("Room04Def")->GetString("group", group, "");
    // From the second day on: a room once open stays open for the rest of the lodge's days.
    EXPECT_EQ(group, "1111111110");
    int width = 0, height = 0;
    scene->GetVariable("ElevatorShaft00")->GetInt("Width", width, 0);
    scene->GetVariable("ElevatorShaft00")->GetInt("Height", height, 0);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 96);
}

// Every picture and sound record of the groups a hotel level loads has its
// file (the figure sheets and hotelart's pictures are committed beside the
// level): the levels' own groups and the shared "CommonGame" and
// "CharacterAnimation", in every section that names them.
TEST_F(DemoHotelTest, EveryRecordOfTheHotelGroupsHasItsFile) {
    std::ifstream in("properties/ResourceManifest.xml");
    std::stringstream text;
    text << in.rdbuf();
    const std::string manifest = text.str();
    const std::regex head("<Resources id=\"(Level_0[0-4]|CommonGame|CharacterAnimation)\">");
    const std::regex record("<(SetDefaults|Image|Sound|Particle) path=\"([^\"]*)\"");
    std::set<std::string> groups;
    int files = 0;
    for (std::sregex_iterator s(manifest.begin(), manifest.end(), head), none; s != none; ++s) {
        const std::string name = (*s)[1];
        groups.insert(name);
        const size_t begin = static_cast<size_t>(s->position() + s->length());
        const std::string group = manifest.substr(begin, manifest.find("</Resources>", begin) - begin);
        std::string folder;
        for (std::sregex_iterator it(group.begin(), group.end(), record), end; it != end; ++it) {
            const std::string kind = (*it)[1], path = (*it)[2];
            if (kind == "SetDefaults") {
                folder = path;
                continue;
            }
            const fs::path base = fs::path(folder) / path;
            bool found = fs::exists(base);
            for (const char* extension : {".png", ".ogg", ".wav", ".au"})
                found = found || fs::exists(base.string() + extension);
            EXPECT_TRUE(found) << name << ": " << base;
            ++files;
        }
    }
    EXPECT_EQ(groups.size(), 7u);
    EXPECT_GT(files, 300);
}

TEST_F(DemoHotelTest, TheGraphHasEveryNodeAndEachLinkGoesBothWays) {
    const boost::shared_ptr<Kelm::Scene> scene = Load(1);
    ASSERT_TRUE(loaded) << said;
    ASSERT_EQ(scene->GetGraphs().size(), 1u);
    const boost::shared_ptr<Kelm::NavigationGraph> graph = scene->GetGraphs().front();
    EXPECT_EQ(graph->GetName(), "Hotel");
    // name -> id ("" none), the floor in the name's digits 5 and 6.
    const std::vector<std::pair<std::string, std::string>> nodes = {
        {"Floor00Start", "StartDef"}, {"Floor00Igor", "IgorDef"}, {"Floor00Entrance", "Entrance"},
        {"Reception00Desk01", "Reception"}, {"Reception00Desk02", "Reception"}, {"Reception00Desk03", "Reception"},
        {"Floor00Luggage01", "LuggageSlot01"}, {"Floor00Luggage02", "LuggageSlot02"},
        {"Floor00Luggage03", "LuggageSlot03"}, {"Floor00Drink", "DrinkDef"}, {"Floor00Food", "FoodDef"},
        {"Floor00Book", "BookDef"}, {"Floor00Laundry", "LaundryDef"}, {"Floor00Trash", "TrashDef"},
        {"Floor00Hall", ""}, {"Floor01Hall", ""}, {"Floor02Hall", ""},
        {"ElevatorShaft00Floor00", "Shaft"}, {"ElevatorShaft00Floor01", "Shaft"}, {"ElevatorShaft00Floor02", "Shaft"},
        {"Floor01Room01", "Room01Def"}, {"Floor01Room01Door", "Room01Customer"}, {"Floor01Room02", "Room02Def"},
        {"Floor01Room02Door", "Room02Customer"}, {"Floor02Room03", "Room03Def"},
        {"Floor02Room03Door", "Room03Customer"}, {"Floor02Room04", "Room04Def"},
        {"Floor02Room04Door", "Room04Customer"}, {"Floor01Gift", "GiftDef"},
        // The intruders' nodes (stage 1): the granny's corridor ends and the huckster's trap spots.
        {"Floor01Offscreen01", "Offscreen"}, {"Floor01Offscreen02", "Offscreen"}, {"Floor01Trap", "Trap"},
        {"Floor02Trap", "Trap"}};
    const float walkLine[] = {690.0f, 470.0f, 250.0f};
    for (const auto& expected : nodes) {
        const boost::shared_ptr<Kelm::TGraphNode> node = graph->FindNode(expected.first);
        ASSERT_TRUE(node) << expected.first;
        EXPECT_EQ(node->id, expected.second) << expected.first;
        const std::string& name = node->name;
        const int floor = name.compare(0, 13, "ElevatorShaft") == 0 ? name[21] - '0'
                          : name.compare(0, 9, "Reception") == 0   ? 0
                                                                    : name[6] - '0';
        EXPECT_NEAR(node->y, walkLine[floor], 8.0f) << name;
    }
    EXPECT_EQ(graph->GetNodes().size(), nodes.size());
    for (const auto& node : graph->GetNodes())
        for (const auto& link : node->links) {
            const boost::shared_ptr<Kelm::TGraphNode> other = graph->FindNode(link->targetName);
            ASSERT_TRUE(other) << node->name << " -> " << link->targetName;
            bool back = false;
            for (const auto& reverse : other->links) back = back || reverse->targetName == node->name;
            EXPECT_TRUE(back) << node->name << " -> " << other->name;
        }
    // Every room is reachable from the start in both stages; Room04 from stage 1 on.
    const auto start = graph->FindNode("Floor00Start");
    for (const char* room : {"Floor01Room01Door", "Floor01Room02Door", "Floor02Room03Door"}) {
        EXPECT_FALSE(graph->FindPath(start, graph->FindNode(room), 1).empty()) << room;
        EXPECT_FALSE(graph->FindPath(start, graph->FindNode(room), 2).empty()) << room;
    }
    EXPECT_TRUE(graph->FindPath(start, graph->FindNode("Floor02Room04Door"), 1).empty());
    EXPECT_FALSE(graph->FindPath(start, graph->FindNode("Floor02Room04Door"), 2).empty());
    EXPECT_FALSE(graph->FindPath(start, graph->FindNode("Floor02Room04Door"), 1 << 9).empty());
}

TEST_F(DemoHotelTest, TheLevelLogicFindsRoomsLiftDesksAndPlayerPerStage) {
    const struct {
        int walkMask;
        std::vector<int> rooms;
    } stages[] = {{1, {1, 2, 3}}, {2, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}};
    for (const auto& stage : stages) {
        const boost::shared_ptr<Kelm::Scene> scene = Load(stage.walkMask);
        ASSERT_TRUE(loaded) << said;
        const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
        testing::internal::CaptureStderr();
        const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
        const std::string setUp = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(hotel) << setUp;
        EXPECT_EQ(setUp, "");
        std::vector<int> rooms;
        for (const auto& room : hotel->GetRooms()) {
            rooms.push_back(room.first);
            EXPECT_TRUE(room.second->GetDefinitionNode()) << room.first;
            EXPECT_EQ(room.second->GetFloor(), room.first <= 2 ? 1 : 2);
        }
        EXPECT_EQ(rooms, stage.rooms);
        EXPECT_EQ(hotel->GetRooms().at(1)->GetColorId(), 4);  // yellow
        EXPECT_EQ(hotel->GetRooms().at(3)->GetColorId(), 3);  // blue
        ASSERT_EQ(hotel->GetElevators().size(), 1u);
        EXPECT_EQ(hotel->GetElevators()[0]->GetFloors().size(), 3u);
        EXPECT_EQ(hotel->GetElevators()[0]->GetSlots().size(), 2u);
        EXPECT_EQ(hotel->GetElevators()[0]->GetWidth(), 64);
        ASSERT_EQ(hotel->GetReceptions().size(), 1u);
        EXPECT_EQ(hotel->GetReceptions()[0]->GetSlots().size(), 3u);
        ASSERT_TRUE(hotel->GetPlayer());
        ASSERT_TRUE(hotel->GetPlayer()->GetCurrentNode());
        EXPECT_EQ(hotel->GetPlayer()->GetCurrentNode()->id, "StartDef");
        EXPECT_TRUE(hotel->GetEndOfShiftClip());
        EXPECT_EQ(hotel->GetState(), EHotelState::BRIEFING);
    }
}

// The player's hand: the queue's icon and container, the gift shelf and its
// pictures, the chests, the gestures and the records they read.
TEST_F(DemoHotelTest, TheHandsObjectsAndRecordsAreThere) {
    const boost::shared_ptr<Kelm::Scene> scene = Load(1);
    ASSERT_TRUE(loaded) << said;
    EXPECT_EQ(said, "");
    for (const char* path :
         {"_library.RequestQueueTemplate.Background", "_library.RequestQueueTemplate.Checked",
          "_library.RequestQueueTemplate.Canceled", "_library.RequestQueueTemplate.Number", "_root.RequestQueue",
          "_root.GiftShelf", "_library.Items.Gift.Item", "_library.Items.Gift.Request", "_root.Key",
          "_root.Characters.Player.AnimRingRight", "_root.Characters.Player.AnimBadLeft",
          "_root.Characters.Player.AnimSpecialRight", "_root.Characters.Player.AnimDenyRight",
          "_root.Room01.Flowers"})
        EXPECT_TRUE(scene->GetObject(path)) << path;
    // The icons draw above everything else; the shelf behind the figures.
    EXPECT_EQ(scene->GetRoot()->GetChildren().back(), scene->GetObject("_root.RequestQueue"));
    const boost::shared_ptr<Kelm::Clip> inventory = scene->GetObject("_root.Characters.Player.Inventory");
    ASSERT_TRUE(inventory);
    ASSERT_EQ(inventory->GetChildCount(), 2);
    for (int i = 0; i < 2; ++i)
        for (const char* state : {"Idle", "Move", "Eat"})
            EXPECT_EQ(inventory->GetChild(i)->FindChild(std::string(state) + ".Slots")->GetChildCount(), 3) << state;
    for (const char* name : {"GiftDef", "ItemChestCfg", "Client03Cfg"}) EXPECT_TRUE(scene->GetVariable(name)) << name;
    std::string requests;
    scene->GetVariable("Client03Cfg")->GetString("Requests", requests, "");
    EXPECT_NE(requests.find("Cash"), std::string::npos);
    EXPECT_TRUE(scene->GetGraphs().front()->FindNode("Floor01Gift"));
    // A room takes a dropped guest over its front picture (160 x 120 above the walk line).
    for (const char* room : {"Room01", "Room02", "Room03"}) {
        const boost::shared_ptr<Kelm::sVar> def = scene->GetVariable(std::string(room) + "Def");
        std::string clip;
        def->GetString("clip", clip, "");
        const boost::shared_ptr<Kelm::Clip> area = scene->GetObject("_root." + clip);
        ASSERT_TRUE(area) << room;
        EXPECT_EQ(area->GetAbsolutePosition().y + 120.0f, scene->GetObject(std::string("_root.") + room)->GetAbsolutePosition().y)
            << room;
    }

    const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel && hotel->GetHotelPlayer());
    EXPECT_EQ(hotel->GetHotelPlayer()->GetChests().size(), 2u);
    EXPECT_TRUE(hotel->GetHotelPlayer()->GetChests()[0]->GetClip()->IsVisible());
    EXPECT_FALSE(hotel->GetHotelPlayer()->GetChests()[1]->GetClip()->IsVisible());
    EXPECT_TRUE(hotel->GetHotelPlayer()->PickUpKind(6));
}

// Both levels: ten stages with their texts, the HUD merged into "HUD"; the
// second level on its mirrored plan with every room open in every stage.
TEST_F(DemoHotelTest, BothLevelsHaveTenStagesAndTheHudAndTheSecondItsOwnPlan) {
    ASSERT_TRUE(resources->LoadGroupNow("Level_01"));
    const struct {
        const char* file;
        std::vector<int> stage0Rooms;
    } levels[] = {{"properties/level/Level_00.xml", {1, 2, 3}}, {"properties/level/Level_01.xml", {1, 2, 3, 4}}};
    for (const auto& level : levels) {
        SCOPED_TRACE(level.file);
        for (const int stage : {0, 9}) {
            const boost::shared_ptr<Kelm::Scene> scene = Load(1 << stage, level.file);
            ASSERT_TRUE(loaded) << said;
            EXPECT_EQ(said, "");
            for (int s = 0; s < 10; ++s) {
                char name[32];
                std::snprintf(name, sizeof name, "Level%02dCfg", s);
                EXPECT_TRUE(scene->GetVariable(name)) << name;
            }
            for (const char* path : {"_root.HUD.PointCount", "_root.HUD.GoalBar", "_root.HUD.NormalBackground.Watch",
                                     "_root.HUD.Health.Slot00.Icon"})
                EXPECT_TRUE(scene->GetObject(path)) << path;
            EXPECT_TRUE(scene->GetVariable("ShopButton"));
            const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
            testing::internal::CaptureStderr();
            const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
            const std::string setUp = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(hotel) << setUp;
            std::vector<int> rooms;
            for (const auto& room : hotel->GetRooms()) rooms.push_back(room.first);
            if (stage == 0) {
                EXPECT_EQ(rooms, level.stage0Rooms);
            }
            ASSERT_TRUE(hotel->GetPlayer() && hotel->GetPlayer()->GetCurrentNode());
            EXPECT_EQ(hotel->GetPlayer()->GetCurrentNode()->id, "StartDef");
        }
    }
    // The mirrored plan: the entrance on the right, the lift on the left, a
    // door node on the same side of its room as the room's door picture.
    const boost::shared_ptr<Kelm::Scene> second = Load(1, "properties/level/Level_01.xml");
    const boost::shared_ptr<Kelm::NavigationGraph> graph = second->GetGraphs().front();
    EXPECT_GT(graph->FindNode("Floor00Entrance")->x, 900.0f);
    EXPECT_LT(graph->FindNode("ElevatorShaft00Floor00")->x, 100.0f);
    EXPECT_LT(graph->FindNode("Floor01Room01Door")->x, graph->FindNode("Floor01Room01")->x);
    const auto start = graph->FindNode("Floor00Start");
    EXPECT_FALSE(graph->FindPath(start, graph->FindNode("Floor02Room04Door"), 1).empty());
}

}  // namespace

namespace {

TEST_F(DemoHotelTest, AnchorsItemsAndRequestsOfTheDemoLevel) {
    const boost::shared_ptr<Kelm::Scene> scene = Load(2);
    ASSERT_TRUE(loaded) << said;
    const boost::shared_ptr<Kelm::testing_support::FakeScreen> screen(new Kelm::testing_support::FakeScreen(scene));
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel);
    // Every room of stage 1 and every shelf is a button.
    for (const wchar_t* anchor : {L"Room01Def", L"Room02Def", L"Room03Def", L"Room04Def", L"DrinkDef", L"FoodDef",
                                  L"BookDef", L"LaundryDef", L"TrashDef", L"GiftDef"})
        EXPECT_EQ(hotel->GetAnchorButtons().count(anchor), 1u) << Kelm::NarrowString(anchor);

    // The shelves' kinds are worth the level's points, pictures from its library.
    const struct {
        int kind;
        int points;
    } kinds[] = {{2, 150}, {3, 200}, {4, 120}, {1, 100}, {9, 100}};
    for (const auto& k : kinds) {
        const boost::shared_ptr<THotelItem> item = THotelItem::Create(k.kind, hotel, nullptr);
        ASSERT_TRUE(item) << k.kind;
        EXPECT_EQ(item->GetPoints(), k.points) << item->GetName();
        if (k.kind != 1) {
            EXPECT_TRUE(item->GetItemClip() && item->GetRequestClip()) << item->GetName();
        }
    }
    // A drink request in room 1: its icon in the request layer, the particle at the room.
    const boost::shared_ptr<THotelRoom> room = hotel->GetRooms().at(1);
    const boost::shared_ptr<THotelRequest> drink = THotelRequest::Create(2, 0.0f, hotel, nullptr);
    ASSERT_TRUE(drink && drink->GetItem());
    room->ShowRequest(true, drink);
    EXPECT_TRUE(room->GetRequestClip()->FindChild(drink->GetItem()->GetRequestClip()->GetName()));
    EXPECT_TRUE(scene->GetObject("_root.Room01.RequestParticle.NewRequestParticle"));
    EXPECT_TRUE(scene->GetObject("_root.Room01.RequestParticle.NewLaundryParticle"));
    room->RemoveRequest(drink);
    EXPECT_FALSE(room->GetRequestClip()->FindChild(drink->GetItem()->GetRequestClip()->GetName()));
}

// Stage 1's intruders: the huckster lays "TrapA" on a floor's trap layer within
// a minute of play and the floor's free rooms show their sign; a copy of the
// level whose "TrapA" lacks "Run" lays nothing and says so once.
TEST_F(DemoHotelTest, StageOnesHucksterLaysItsTrapWithinAMinute) {
    for (const bool withRun : {true, false}) {
        const boost::shared_ptr<Kelm::Scene> stage0 = Load(1);
        ASSERT_TRUE(loaded) << said;
        const boost::shared_ptr<TGameBase> calmScreen(new Kelm::testing_support::FakeScreen(stage0));
        const boost::shared_ptr<THotelImpl> calm = THotelImpl::Create(calmScreen);
        ASSERT_TRUE(calm);
        EXPECT_TRUE(calm->GetIntruders().empty());
        ASSERT_TRUE(calm->GetIgor());

        const boost::shared_ptr<Kelm::Scene> scene = Load(2);
        ASSERT_TRUE(loaded) << said;
        if (!withRun) scene->GetObject("_library.TrapA")->RemoveChild(std::string("Run"));
        // The level holds its screen weakly.
        const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
        const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
        ASSERT_TRUE(hotel);
        ASSERT_TRUE(hotel->GetIgor());
        EXPECT_EQ(hotel->GetIgor()->GetCurrentNode()->id, "IgorDef");
        ASSERT_EQ(hotel->GetIntruders().size(), 2u);
        boost::shared_ptr<THotelHucksterIntruder> huckster;
        for (const auto& intruder : hotel->GetIntruders())
            if (!huckster) huckster = boost::dynamic_pointer_cast<THotelHucksterIntruder>(intruder);
        ASSERT_TRUE(huckster);
        testing::internal::CaptureStderr();
        // Within a minute of play: a trap lies, or (without "Run") the huckster
        // has stood at its spot and walked out again.
        bool hadSpot = false;
        // A frame: the scene's pictures (drawn: the lift's doors and the trap's
        // "Start" end when drawn), the level's commands, the playing update.
        Kelm::test::RecordingGraphics graphics;
        const auto frame = [&]() {
            scene->Update(0.05f);
            scene->Draw(&graphics);
            hotel->GetCommandList()->Update(0.05f);
            hotel->UpdatePlaying(0.05f);
        };
        for (float played = 0.0f; played < 60.0f; played += 0.05f) {
            frame();
            if (!hotel->GetTraps().empty()) break;
            if (huckster->GetTarget()) hadSpot = true;
            else if (hadSpot) break;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        if (!withRun) {
            EXPECT_TRUE(hotel->GetTraps().empty());
            // One line names the template (the guests may say their own).
            const size_t first = err.find("_library.TrapA");
            EXPECT_NE(first, std::string::npos) << err;
            EXPECT_EQ(err.find("_library.TrapA", first + 1), std::string::npos) << err;
            continue;
        }
        ASSERT_EQ(hotel->GetTraps().size(), 1u) << err;
        const boost::shared_ptr<THotelTrap> trap = hotel->GetTraps()[0];
        const std::string floor = trap->GetNode()->name.substr(0, 7);
        EXPECT_EQ(trap->GetClip()->GetParent(), scene->GetObject("_root." + floor + "Trap"));
        // Its "Start" ends when drawn; the trap lies from now on.
        EXPECT_TRUE(trap->IsActive());
        EXPECT_FALSE(huckster->GetClip()->IsVisible());
        for (const auto& room : hotel->GetRooms())
            EXPECT_EQ(room.second->IsTrapDenyShown(), room.second->GetNode()->name.compare(0, 7, floor) == 0)
                << room.first;
    }
}

}  // namespace

namespace {

// Stage 1's guests with the cat and the mess: their records, their pictures,
// and the cat's owner arriving with its cat among the intruders; the second
// level's servant, intruders and their nodes.
TEST_F(DemoHotelTest, StageOneBringsTheCatAndTheMessAndTheSecondLevelItsIntruders) {
    const boost::shared_ptr<Kelm::Scene> scene = Load(2);
    ASSERT_TRUE(loaded) << said;
    for (const char* path : {"_library.CatA", "_library.Items.Cat.Item", "_library.Items.Cat.Request",
                             "_library.Items.Trap.Request", "_library.Items.Granny.Request",
                             "_library.Items.IgorMess.Request.HiddenLayer"})
        EXPECT_TRUE(scene->GetObject(path)) << path;
    std::string customers;
    scene->GetVariable("Level01Cfg")->GetString("Customers", customers, "");
    const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel);
    const struct {
        const char* record;
        const char* cat;
        int kind;
    } guests[] = {{"Client05", "CatA", 15}, {"Client06", "", 13}};
    for (const auto& guest : guests) {
        EXPECT_NE(customers.find(std::string(guest.record) + ","), std::string::npos) << guest.record;
        const boost::shared_ptr<THotelCustomerConfig> config =
            boost::dynamic_pointer_cast<THotelCustomerConfig>(hotel->GetConfig()->FindCustomerConfig(guest.record));
        ASSERT_TRUE(config) << guest.record;
        EXPECT_EQ(config->catTemplate, guest.cat);
        bool asks = false;
        for (const TRequestConfig& request : config->requests) asks = asks || request.kind == guest.kind;
        EXPECT_TRUE(asks) << guest.record;
    }
    // The cat's owner arrives (the level without an application plays stage 0's
    // schedule, so the entry is handed over here): its cat waits unseen under
    // "Characters" and joins the intruders.
    const boost::shared_ptr<THotelImpl::TCustomerInfo> entry(new THotelImpl::TCustomerInfo);
    entry->index = 2;
    entry->name = "Client05";
    entry->templateName = "GuestA";
    hotel->SpawnCustomer(entry);
    ASSERT_EQ(hotel->GetCustomers().size(), 1u);
    const boost::shared_ptr<THotelCustomer> owner = hotel->GetCustomers().front();
    ASSERT_TRUE(owner->GetCat());
    const boost::shared_ptr<THotelCatIntruder> cat = owner->GetCat();
    EXPECT_EQ(cat->GetClip(), scene->GetObject("_root.Characters." + owner->GetClip()->GetName() + "Cat"));
    EXPECT_NE(std::find(hotel->GetIntruders().begin(), hotel->GetIntruders().end(), cat), hotel->GetIntruders().end());
    EXPECT_FALSE(cat->IsFree());

    // The second level: the servant in every stage, the huckster and the granny in stage 1.
    ASSERT_TRUE(resources->LoadGroupNow("Level_01"));
    for (const int stage : {0, 1}) {
        const boost::shared_ptr<Kelm::Scene> second = Load(1 << stage, "properties/level/Level_01.xml");
        ASSERT_TRUE(loaded) << said;
        EXPECT_EQ(said, "");
        const boost::shared_ptr<TGameBase> secondScreen(new Kelm::testing_support::FakeScreen(second));
        testing::internal::CaptureStderr();
        const boost::shared_ptr<THotelImpl> level = THotelImpl::Create(secondScreen);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(level && level->GetIgor());
        EXPECT_EQ(level->GetIgor()->GetCurrentNode()->id, "IgorDef");
        EXPECT_EQ(level->GetIntruders().size(), stage == 0 ? 0u : 2u) << stage;
        for (const char* layer : {"_root.Floor01Trap", "_root.Floor02Trap"}) EXPECT_TRUE(second->GetObject(layer));
        // The granny's corridor stays on floor 1; each floor's trap spot is reachable.
        const boost::shared_ptr<Kelm::NavigationGraph> graph = second->GetGraphs().front();
        const auto path = graph->FindPath(graph->FindNode("Floor01Offscreen01"), graph->FindNode("Floor01Offscreen02"),
                                          1 << stage);
        ASSERT_FALSE(path.empty());
        for (const auto& node : path) EXPECT_EQ(node->name.compare(0, 7, "Floor01"), 0) << node->name;
        const auto start = graph->FindNode("Floor00Start");
        for (const char* spot : {"Floor01Trap", "Floor02Trap"})
            EXPECT_FALSE(graph->FindPath(start, graph->FindNode(spot), 1 << stage).empty()) << spot;
    }
}

// The bubble's cat (hotelart's "RequestCat") is tinted whole with its owner's
// colour, its round ground too, so that only lightness keeps the two apart:
// white on near black is the most a tint leaves, and for a blue owner that
// was a dark blob on black (2.2 to 1). For such a colour the game shows the
// light ground laid over it ("RequestCatLightGround", untinted, the cat cut out
// of it), and the cat shows through in the owner's colour. In every owner's
// colour the cat stands out from the ground the game picks by 3 to 1 at least
// (or, on the dark ground, by nine tenths of the most a tint leaves).
TEST(DemoHotelArt, TheBubblesCatStandsOutFromItsGroundInEveryOwnersColour) {
    const std::string folder = std::string(KELM_SOURCE_DIR) + "/dataQX/images/hotel/";
    Kelm::PixelBuffer pixels, lightPixels;
    int w = 0, h = 0, lw = 0, lh = 0;
    ASSERT_TRUE(Kelm::LoadImageFile(folder + "RequestCat.png", pixels, w, h, false));
    ASSERT_TRUE(Kelm::LoadImageFile(folder + "RequestCatLightGround.png", lightPixels, lw, lh, false));
    ASSERT_EQ(w, 28);
    ASSERT_EQ(h, 28);
    ASSERT_EQ(lw, w);
    ASSERT_EQ(lh, h);
    const auto inside = [](int x, int y) { return (x - 14) * (x - 14) + (y - 14) * (y - 14) <= 10 * 10; };
    // The ground is the most common colour of the ring just inside the rim,
    // the fur the most common one inside it that stands apart from the ground.
    std::map<uint32_t, int> counts, ring;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * w + x];
            const int r2 = (x - 14) * (x - 14) + (y - 14) * (y - 14);
            if ((p >> 24) != 255) continue;
            if (inside(x, y)) ++counts[p & 0xFFFFFFu];
            if (r2 > 10 * 10 && r2 <= 11 * 11) ++ring[p & 0xFFFFFFu];
        }
    ASSERT_FALSE(counts.empty());
    ASSERT_FALSE(ring.empty());
    const auto most = [](const std::map<uint32_t, int>& of) {
        return std::max_element(of.begin(), of.end(), [](const std::pair<const uint32_t, int>& a,
                                                         const std::pair<const uint32_t, int>& b) {
                   return a.second < b.second;
               })->first;
    };
    const auto channel = [](uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 255u); };
    const uint32_t ground = most(ring);
    std::map<uint32_t, int> rest;
    for (const auto& entry : counts) {
        int apart = 0;
        for (int shift : {16, 8, 0}) apart = std::max(apart, std::abs(channel(entry.first, shift) - channel(ground, shift)));
        if (apart > 60) rest.insert(entry);
    }
    ASSERT_FALSE(rest.empty()) << "no cat on the bubble's ground";
    const uint32_t fur = most(rest);
    // The light ground covers the dark one and leaves every pixel of the cat
    // open, so that the tinted cat under it shows whole.
    std::map<uint32_t, int> lightCounts;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y) * w + x;
            const uint32_t p = pixels[at], l = lightPixels[at];
            if (!inside(x, y)) continue;
            if ((p & 0xFFFFFFu) == ground) {
                EXPECT_EQ(l >> 24, 255u) << "the light ground leaves the dark one open at " << x << ", " << y;
                ++lightCounts[l & 0xFFFFFFu];
            } else {
                EXPECT_EQ(l >> 24, 0u) << "the light ground covers the cat at " << x << ", " << y;
            }
        }
    ASSERT_FALSE(lightCounts.empty());
    const uint32_t light = most(lightCounts);
    // The relative luminance of a colour tinted (multiplied) by another.
    const auto luminance = [&](uint32_t rgb, const Kelm::Color& tint) {
        const int tints[] = {tint.mRed, tint.mGreen, tint.mBlue};
        const double weights[] = {0.2126, 0.7152, 0.0722};
        double sum = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double c = channel(rgb, 16 - 8 * i) * tints[i] / 255.0 / 255.0;
            sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const auto contrast = [](double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); };
    const Kelm::Color untinted(255, 255, 255, 255);
    for (int colour = 0; colour <= 5; ++colour) {
        const Kelm::Color tint = ColorIdToColor(colour);
        const bool onLight = CatBubbleWantsLightGround(tint);
        const double best = contrast(luminance(0xFFFFFFu, tint), luminance(0u, tint));
        const double shown = onLight ? contrast(luminance(fur, tint), luminance(light, untinted))
                                     : contrast(luminance(fur, tint), luminance(ground, tint));
        EXPECT_GE(shown, onLight ? 3.0 : std::min(3.0, 0.9 * best))
            << "in the owner's colour " << colour << " the cat (" << std::hex << fur << ") on its "
            << (onLight ? "light" : "dark") << " ground (" << (onLight ? light : ground) << std::dec << ") stands out by "
            << shown << " to 1";
    }
    // The blue owner's cat, the one players met as a blob, is on the light ground.
    EXPECT_TRUE(CatBubbleWantsLightGround(ColorIdToColor(3)));
}

}  // namespace

