// Title 1's shipped campaign data, every level and every stage: the level file
// loads under the stage's mask without a complaint and the level logic sets it
// up without one; every guest a stage record sends has its record, its figure
// and a picture for each of its requests; every intruder the stage lets in has
// its record and the nodes and layers it walks to; every text id of a stage
// record has its row; every special guest kind comes in some stage; every
// hotel has its endless day.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/graphics/ImageLib.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelRoom.h"
#include "game/hotel/HotelScoring.h"
#include "game/hotel/HotelPointEffect.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameplayLog.h"
#include "game/model/HotelKinds.h"
#include "game/model/SceneText.h"
#include "game/model/UpgradeConfig.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PngSizes.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

const int kLevels = 5, kStages = 10;

std::string Name(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

std::vector<std::string> Split(const std::string& list) {
    std::vector<std::string> parts;
    std::stringstream in(list);
    for (std::string part; std::getline(in, part, ',');) {
        const size_t begin = part.find_first_not_of(" \t\r\n"), end = part.find_last_not_of(" \t\r\n");
        if (begin != std::string::npos) parts.push_back(part.substr(begin, end - begin + 1));
    }
    return parts;
}

bool Active(int groupMask, int walkMask) { return (groupMask & walkMask) != 0; }

// The guests a stage's record sends, in order, by their records' names (the
// "Customers" list pairs a time with each, and a guest may carry options in
// brackets).
std::vector<std::string> GuestsOfTheDay(const Kelm::sVar& record) {
    std::string customers;
    record.GetString("Customers", customers, "");
    const std::vector<std::string> entries = Split(customers);
    std::vector<std::string> guests;
    for (size_t i = 1; i < entries.size(); i += 2) guests.push_back(entries[i].substr(0, entries[i].find('[')));
    return guests;
}

class CampaignDataTest : public Kelm::test::SceneTest {
protected:
    // The level logic's hotel for a stage's scene, on a screen kept until the
    // next one; what it says on stderr is the first test's business, not every
    // later check's.
    boost::shared_ptr<THotelImpl> CreateHotelQuietly(const boost::shared_ptr<Kelm::Scene>& scene) {
        mHotelScreen.reset(new Kelm::testing_support::FakeScreen(scene));
        testing::internal::CaptureStderr();
        const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(mHotelScreen);
        testing::internal::GetCapturedStderr();
        return hotel;
    }
    boost::shared_ptr<TGameBase> mHotelScreen;

    // The colours of the rooms the level logic opens for a stage's day.
    std::set<int> RoomColoursOfTheDay(const boost::shared_ptr<Kelm::Scene>& scene) {
        std::set<int> colours;
        const boost::shared_ptr<THotelImpl> hotel = CreateHotelQuietly(scene);
        EXPECT_TRUE(hotel);
        if (hotel)
            for (const auto& room : hotel->GetRooms()) colours.insert(room.second->GetColorId());
        return colours;
    }

    void SetUp() override {
        Kelm::RegisterAnimationObjectKinds();
        fs::current_path(fs::path(KELM_SOURCE_DIR) / "dataQX");
        // The pictures at their real sizes (the trays and plates are measured).
        Kelm::testfiles::AddPngSizes("images", loads.sizes);
        resources->SetParticleLoader(Kelm::CreateParticleLoader());
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
        for (int level = 0; level < kLevels; ++level)
            ASSERT_TRUE(resources->LoadGroupNow(Name("Level_%02d", level))) << level;
        for (const char* group : {"Init", "CommonGame", "CharacterAnimation"})
            ASSERT_TRUE(resources->LoadGroupNow(group)) << group;
        texts = Kelm::testfiles::ReadBytes("properties/localized/Text.xml");
    }
    void TearDown() override { fs::current_path(folder); }

    boost::shared_ptr<Kelm::Scene> Load(int level, int stage, std::string& said) {
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        scene->SetParticleManager(boost::shared_ptr<PFX::pfxParticleManager>(new PFX::pfxParticleManager));
        scene->SetActiveGroups(1 << stage);
        testing::internal::CaptureStderr();
        const bool loaded = scene->Load(Name("properties/level/Level_%02d.xml", level));
        said = testing::internal::GetCapturedStderr();
        return loaded ? scene : boost::shared_ptr<Kelm::Scene>();
    }

    // Each stage of each level loaded under its mask, in campaign order: the
    // call gets the level, the stage, the scene and what its load said.
    template <class Each>
    void ForEveryStage(Each each) {
        for (int level = 0; level < kLevels; ++level)
            for (int stage = 0; stage < kStages; ++stage) {
                SCOPED_TRACE(Name("level %d", level) + Name(" stage %d", stage));
                std::string said;
                const boost::shared_ptr<Kelm::Scene> scene = Load(level, stage, said);
                ASSERT_TRUE(scene) << said;
                each(level, stage, scene, said);
            }
    }

    // The guest record's figure and the pictures of what it asks for.
    void CheckGuest(const Kelm::Scene& scene, const std::string& client) {
        SCOPED_TRACE(client);
        const boost::shared_ptr<Kelm::sVar> record = scene.GetVariable(client + "Cfg");
        ASSERT_TRUE(record) << "no record " << client << "Cfg";
        std::string figure, requests, cat;
        record->GetString("Template", figure, "");
        record->GetString("Requests", requests, "");
        record->GetString("CatTemplate", cat, "");
        const boost::shared_ptr<Kelm::Clip> templ = scene.GetObject("_library." + figure);
        ASSERT_TRUE(templ) << "no figure " << figure;
        for (const char* action : {"Idle", "Walk", "Joy", "Sorrow", "Special"})
            EXPECT_TRUE(templ->FindChild(std::string("Anim") + action + "Right") && templ->FindChild(std::string("Anim") + action + "Left"))
                << figure << " " << action;
        if (!cat.empty()) {
            EXPECT_TRUE(scene.GetObject("_library." + cat)) << "no cat " << cat;
        }
        const std::vector<std::string> parts = Split(requests);
        ASSERT_EQ(parts.size() % 2, 0u) << requests;
        for (size_t i = 1; i < parts.size(); i += 2) {
            const std::string kind = parts[i].substr(0, parts[i].find('('));
            int id = -1;
            EXPECT_TRUE(FindHotelKind(kind.c_str(), id)) << "unknown request kind " << kind;
            EXPECT_TRUE(scene.GetObject("_library.Items." + kind + ".Request")) << "no request picture for " << kind;
        }
    }

    // The text of a row of Text.xml, in lower case ("" without the row).
    std::string RowText(const std::string& id) const {
        const size_t row = texts.find(">" + id + "<");
        const size_t open = row == std::string::npos ? row : texts.find("<Data", row + id.size());
        const size_t begin = open == std::string::npos ? open : texts.find('>', open);
        const size_t end = begin == std::string::npos ? begin : texts.find('<', begin);
        std::string text = end == std::string::npos ? "" : texts.substr(begin + 1, end - begin - 1);
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    std::string texts;
};

TEST_F(CampaignDataTest, EveryStageOfEveryLevelHasItsGuestsIntrudersAndTexts) {
    ForEveryStage([&](int, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string& said) {
            EXPECT_EQ(said, "");  // every picture, particle and text of the file resolves
            const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
            ASSERT_TRUE(record);

            // The guests it sends.
            std::string customers;
            record->GetString("Customers", customers, "");
            const std::vector<std::string> entries = Split(customers);
            ASSERT_FALSE(entries.empty());
            ASSERT_EQ(entries.size() % 2, 0u) << customers;
            std::set<std::string> clients;
            for (size_t i = 1; i < entries.size(); i += 2) clients.insert(entries[i].substr(0, entries[i].find('[')));
            for (const std::string& client : clients) CheckGuest(*scene, client);

            // Its texts.
            for (const char* key : {"BriefingText", "WinText", "LoseText"}) {
                std::string id;
                record->GetString(key, id, "");
                EXPECT_NE(texts.find(">" + id + "<"), std::string::npos) << key << " " << id;
            }

            // The intruders it lets in: their records, and where they go.
            const boost::shared_ptr<Kelm::Clip> characters = scene->GetObject("_root.Characters");
            ASSERT_TRUE(characters);
            ASSERT_FALSE(scene->GetGraphs().empty());
            const Kelm::TGraphNodeList& nodes = scene->GetGraphs().front()->GetNodes();
            auto activeNodes = [&](const std::string& id, const std::string& prefix) {
                std::vector<boost::shared_ptr<Kelm::TGraphNode> > found;
                for (const auto& node : nodes)
                    if (node->id == id && node->name.compare(0, prefix.size(), prefix) == 0 && Active(node->groupMask, 1 << stage))
                        found.push_back(node);
                return found;
            };
            EXPECT_TRUE(scene->GetVariable("CharacterIgorCfg"));
            for (const boost::shared_ptr<Kelm::Clip>& child : characters->GetChildren()) {
                if (!Active(child->GetGroupMask(), 1 << stage)) continue;
                const std::string& name = child->GetName();
                const boost::shared_ptr<Kelm::sVar> intruder = scene->GetVariable(name + "Cfg");
                if (name.compare(0, 8, "Huckster") == 0) {
                    ASSERT_TRUE(intruder) << name;
                    std::string trap;
                    intruder->GetString("Trap", trap, "");
                    EXPECT_TRUE(scene->GetObject("_library." + trap)) << "no trap template " << trap;
                    EXPECT_FALSE(activeNodes("Entrance", "Floor00").empty());
                    const auto spots = activeNodes("Trap", "Floor");
                    EXPECT_FALSE(spots.empty());
                    for (const auto& spot : spots)
                        EXPECT_TRUE(scene->GetObject("_root." + spot->name.substr(0, 7) + "Trap")) << "no trap layer for " << spot->name;
                } else if (name.compare(0, 6, "Granny") == 0) {
                    ASSERT_TRUE(intruder) << name;
                    int floor = 0;
                    intruder->GetInt("Floor", floor, 0);
                    const auto ends = activeNodes("Offscreen", Name("Floor%02d", floor));
                    ASSERT_GE(ends.size(), 2u) << name << " on floor " << floor;
                    const auto path = scene->GetGraphs().front()->FindPath(ends[0], ends[1], 1 << stage);
                    ASSERT_FALSE(path.empty()) << name;
                    for (const auto& node : path) EXPECT_EQ(node->name.compare(0, 7, Name("Floor%02d", floor)), 0) << node->name;
                }
            }

            // Set up by the level logic without a line on stderr.
            const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
            testing::internal::CaptureStderr();
            const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            EXPECT_TRUE(hotel);
        });
}

// Every special guest kind is met somewhere in the campaign: the kinds a
// guest record carries ("Tag"), those its requests make it (a wake-up call,
// a sleepwalk, a comb, a howl), and the flasher, which no record names: an
// invisible guest flashes a neighbour from the spot beside the neighbour's
// door, so a stage that sends one needs that spot at every room in play and
// a floor with two rooms.
TEST_F(CampaignDataTest, EverySpecialGuestKindComesInSomeStage) {
    std::map<std::string, std::string> metIn;  // kind to the first stage that sends it
    ForEveryStage([&](int level, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
            const std::string where = Name("level %d", level) + Name(" stage %d", stage);
            const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
            ASSERT_TRUE(record);
            std::string customers;
            record->GetString("Customers", customers, "");
            const std::vector<std::string> entries = Split(customers);
            std::set<std::string> kinds;
            for (size_t i = 1; i < entries.size(); i += 2) {
                const std::string client = entries[i].substr(0, entries[i].find('['));
                const boost::shared_ptr<Kelm::sVar> guest = scene->GetVariable(client + "Cfg");
                ASSERT_TRUE(guest) << client;
                std::string tag, requests;
                guest->GetString("Tag", tag, "");
                guest->GetString("Requests", requests, "");
                if (!tag.empty()) kinds.insert(tag);
                const std::vector<std::string> parts = Split(requests);
                for (size_t j = 1; j < parts.size(); j += 2) kinds.insert(parts[j].substr(0, parts[j].find('(')));
            }
            if (kinds.count("Invisible")) {
                // The rooms in play and the flasher's spots beside them.
                std::map<std::string, int> roomsOnFloor;
                for (const auto& node : scene->GetGraphs().front()->GetNodes()) {
                    if (!Active(node->groupMask, 1 << stage)) continue;
                    const std::string& id = node->id;
                    if (id.size() != 9 || id.compare(0, 4, "Room") != 0 || id.compare(6, 3, "Def") != 0) continue;
                    ++roomsOnFloor[node->name.substr(0, 7)];
                    bool spot = false;
                    for (const auto& other : scene->GetGraphs().front()->GetNodes())
                        spot = spot || (other->id == id.substr(0, 6) + "FlasherDef" && Active(other->groupMask, 1 << stage));
                    EXPECT_TRUE(spot) << "no flasher's spot at " << id.substr(0, 6);
                }
                if (std::any_of(roomsOnFloor.begin(), roomsOnFloor.end(), [](const auto& f) { return f.second >= 2; }))
                    kinds.insert("Flasher");
            }
            for (const std::string& kind : kinds) metIn.emplace(kind, where);
        });
    for (const char* kind : {"Devil", "WakeUp", "Yeti", "Sleepwalk", "Flasher", "Vantro", "Frankenstein", "Invisible",
                             "Headless", "Werewolf", "Scientist", "Zombie", "Vampire", "Dracula"})
        EXPECT_TRUE(metIn.count(kind)) << "no stage sends a " << kind;
}

// A person clicks what is drawn: every room takes a guest dropped on the
// middle of its front, and every shelf the player walks to ("DrinkDef",
// ... nodes) has a place record over it, so that it can be clicked. A level
// file without them lets no guest into a room and nothing be fetched.
TEST_F(CampaignDataTest, EveryLevelTakesClicksOnItsRoomsAndShelves) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, kStages - 1, said);
        ASSERT_TRUE(scene) << said;
        const auto clipOf = [&](const boost::shared_ptr<Kelm::sVar>& place) {
            std::string path;
            place->GetString("clip", path, "");
            return scene->GetObject("_root." + path);
        };
        int rooms = 0;
        for (int n = 1; n < 10; ++n) {
            const boost::shared_ptr<Kelm::Clip> room = scene->GetObject(Name("_root.Room%02d", n));
            const boost::shared_ptr<Kelm::sVar> place = scene->GetVariable(Name("Room%02dDef", n));
            if (!room) continue;
            ++rooms;
            ASSERT_TRUE(place) << "room " << n;
            const boost::shared_ptr<Kelm::Clip> area = clipOf(place);
            ASSERT_TRUE(area) << "room " << n;
            // The drop test spans the record's size right and down from its clip.
            int w = 0, h = 0;
            place->GetInt("width", w, 0);
            place->GetInt("height", h, 0);
            const Kelm::KelmVector2 at = area->GetAbsolutePosition(), front = room->GetAbsolutePosition();
            const float x = front.x, y = front.y - 60.0f;
            EXPECT_TRUE(at.x <= x && x <= at.x + w && at.y <= y && y <= at.y + h)
                << "room " << n << " drawn at " << front.x << "," << front.y << " takes drops at " << at.x << "," << at.y;
        }
        EXPECT_GT(rooms, 0);
        ASSERT_FALSE(scene->GetGraphs().empty());
        for (const char* shelf : {"DrinkDef", "FoodDef", "BookDef", "LaundryDef", "TrashDef"})
            for (const auto& node : scene->GetGraphs().front()->GetNodes()) {
                if (node->id != shelf) continue;
                const boost::shared_ptr<Kelm::sVar> place = scene->GetVariable(shelf);
                ASSERT_TRUE(place) << "no place record for the shelf " << shelf;
                const boost::shared_ptr<Kelm::Clip> clip = clipOf(place);
                ASSERT_TRUE(clip) << shelf;
                int w = 0;
                place->GetInt("width", w, 0);
                EXPECT_LE(std::fabs(clip->GetAbsolutePosition().x - node->x), w / 2.0f) << shelf;
            }
    }
}

// The trays over the player's head (what the hands hold) float clear of a
// room's number plate and of its bubbles (the wish and an annoyance beside it)
// while the player stands at the room, on every level: the tray hid the number
// of the room the player served, and in the grand house, whose floors stand
// closer, the bubble above it. Pictures are drawn centred on their clips.
// Wherever the player stands to serve (a room, a shelf), the tray also covers
// no shelf's picture (the bubble a shelf wears) and no errand icon the queue
// stacks at the top right corner of a shelf on the same floor: at a shelf the
// tray hid the picture of the shelf beside it and the icons queued there. No
// shelf's picture lies where a click cancels a shelf's errand.
TEST_F(CampaignDataTest, EveryLevelsTraysOverThePlayerLeaveTheRoomsPlateAndBubbleInSight) {
    struct Box {
        float left, top, right, bottom;
    };
    const auto pictureBox = [](const boost::shared_ptr<Kelm::Clip>& clip, float x, float y, Box& box) {
        const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                                : boost::shared_ptr<Kelm::TImageExRenderable>();
        if (!image || image->GetWidth() <= 0) return false;
        const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
        box = Box{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
        return true;
    };
    const auto overlap = [](const Box& a, const Box& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    const auto boxText = [](const Box& b) {
        std::ostringstream out;
        out << "(" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
        return out.str();
    };
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, kStages - 1, said);
        ASSERT_TRUE(scene) << said;
        const boost::shared_ptr<Kelm::Clip> player = scene->GetObject("_root.Characters.Player");
        ASSERT_TRUE(player);
        // An annoyance's bubble is a copy of its item's request picture: the
        // largest of them stands for it.
        float wishWidth = 0, wishHeight = 0;
        const boost::shared_ptr<Kelm::Clip> items = scene->GetObject("_library.Items");
        ASSERT_TRUE(items);
        for (const auto& item : items->GetChildren()) {
            Box wish;
            if (!pictureBox(item->FindChild("Request"), 0, 0, wish)) continue;
            wishWidth = std::max(wishWidth, wish.right - wish.left);
            wishHeight = std::max(wishHeight, wish.bottom - wish.top);
        }
        ASSERT_GT(wishWidth, 0.0f);

        // What the shelves wear.
        std::vector<std::pair<std::string, Box> > signs;
        const boost::shared_ptr<Kelm::Clip> shelves = scene->GetObject("_root.Shelves");
        ASSERT_TRUE(shelves);
        for (const auto& shelf : shelves->GetChildren()) {
            const boost::shared_ptr<Kelm::Clip> sign = shelf->FindChild("Sign");
            Box box;
            if (sign && sign->IsVisible() && pictureBox(sign, sign->GetAbsolutePosition().x, sign->GetAbsolutePosition().y, box))
                signs.emplace_back(shelf->GetName(), box);
        }
        EXPECT_GE(signs.size(), 4u);

        // The floor of each place the player serves ("FloorNN" of its node).
        std::map<std::string, std::string> places;
        for (const auto& node : scene->GetGraphs().front()->GetNodes())
            if (node->id.size() > 3 && node->id.compare(node->id.size() - 3, 3, "Def") == 0)
                places[node->id] = node->name.substr(0, 7);
        // The errand icons of the shelves, as the queue lays them out: at the
        // top right corner of the shelf's click area (centred on it when the
        // area is over three icons tall), four stacked upward.
        const boost::shared_ptr<Kelm::Clip> iconBack = scene->GetObject("_library.RequestQueueTemplate.Background");
        ASSERT_TRUE(iconBack);
        Box iconSize;
        ASSERT_TRUE(pictureBox(iconBack, 0, 0, iconSize));
        const float bw = iconSize.right - iconSize.left, bh = iconSize.bottom - iconSize.top;
        struct Icon {
            std::string name, floor;
            Box box;
        };
        std::vector<Icon> icons;
        for (const auto& entry : scene->GetVariables()) {
            const Kelm::sVar& record = *entry.second;
            std::string clipPath, align, valign;
            int width = 0, height = 0;
            if (entry.first.size() < 4 || entry.first.compare(entry.first.size() - 3, 3, "Def") != 0 ||
                !record.GetString("clip", clipPath, "") || !record.GetInt("width", width, 0) ||
                !record.GetInt("height", height, 0))
                continue;
            const boost::shared_ptr<Kelm::Clip> clip = scene->GetObject("_root." + clipPath);
            const bool shelf = clipPath.compare(0, 8, "Shelves.") == 0 || clipPath == "GiftShelf";
            if (!clip || !shelf || !places.count(entry.first)) continue;
            record.GetString("align", align, "");
            record.GetString("valign", valign, "");
            const float w = static_cast<float>(width), h = static_cast<float>(height);
            const Kelm::KelmVector2 at = clip->GetWorldPosition();
            const float ax = at.x + (align == "left" ? w / 2 : align == "right" ? -w / 2 : 0.0f);
            const float ay = at.y + (valign == "top" ? h / 2 : valign == "bottom" ? -h / 2 : 0.0f);
            float x = ax + w / 2, y = ay - h / 2;
            if (3 * bw < w) x -= bw / 2;
            if (3 * bh < h) y -= bh / 2;
            if (x + bw > 1024.0f) x = 1024.0f - bw - 5.0f;
            for (int slot = 0; slot < 4; ++slot) {
                const float top = y - 3 * bh < 0 ? y + slot * bh : y - slot * bh;
                icons.push_back(Icon{entry.first + Name(" icon %d", slot), places[entry.first], Box{x, top, x + bw, top + bh}});
            }
        }

        // A click on an icon's place cancels its errand: the place reaches a
        // picture's size right and down from the centre of the icon's picture.
        // A shelf's picture lies outside every such place, edges included, so
        // that fetching from it never cancels an errand queued at another
        // shelf (a click on the next shelf's picture did).
        for (const Icon& icon : icons) {
            const Box place{icon.box.left + bw / 2, icon.box.top + bh / 2, icon.box.right + bw / 2,
                            icon.box.bottom + bh / 2};
            for (const auto& sign : signs)
                EXPECT_FALSE(sign.second.left <= place.right && place.left <= sign.second.right &&
                             sign.second.top <= place.bottom && place.top <= sign.second.bottom)
                    << "a click on the picture of the " << sign.first << " shelf " << boxText(sign.second)
                    << " can cancel the errand " << icon.name << " " << boxText(place);
        }

        for (const char* chest : {"Chest00", "Chest01"}) {
            const boost::shared_ptr<Kelm::Clip> tray = player->FindChild(std::string("Inventory.") + chest + ".Idle.Tray");
            ASSERT_TRUE(tray) << chest;
            // The tray's place relative to the player's feet.
            Kelm::KelmVector2 offset(0.0f, 0.0f);
            for (boost::shared_ptr<Kelm::Clip> c = tray; c && c != player; c = c->GetParent()) {
                offset.x += c->GetLocalPosition().x;
                offset.y += c->GetLocalPosition().y;
            }
            for (const auto& node : scene->GetGraphs().front()->GetNodes()) {
                if (!places.count(node->id)) continue;
                Box trayBox;
                ASSERT_TRUE(pictureBox(tray, node->x + offset.x, node->y + offset.y, trayBox)) << chest;
                const std::string where = std::string(chest) + " at " + node->id + " " + boxText(trayBox);
                for (const auto& sign : signs)
                    EXPECT_FALSE(overlap(trayBox, sign.second))
                        << where << " covers the picture of the " << sign.first << " shelf " << boxText(sign.second);
                for (const Icon& icon : icons) {
                    if (icon.floor != places[node->id]) continue;
                    EXPECT_FALSE(overlap(trayBox, icon.box))
                        << where << " covers the errand " << icon.name << " " << boxText(icon.box);
                }
            }
            for (int n = 1; n < 10; ++n) {
                const boost::shared_ptr<Kelm::Clip> room = scene->GetObject(Name("_root.Room%02d", n));
                if (!room) continue;
                for (const auto& node : scene->GetGraphs().front()->GetNodes()) {
                    if (node->id != Name("Room%02dDef", n)) continue;
                    Box trayBox, plate, bubble;
                    ASSERT_TRUE(pictureBox(tray, node->x + offset.x, node->y + offset.y, trayBox)) << chest;
                    const boost::shared_ptr<Kelm::Clip> plateClip = room->FindChild("Plate"),
                                                        bubbleClip = room->FindChild("Request.Background");
                    ASSERT_TRUE(plateClip && bubbleClip) << "room " << n;
                    ASSERT_TRUE(pictureBox(plateClip, plateClip->GetAbsolutePosition().x,
                                           plateClip->GetAbsolutePosition().y, plate));
                    ASSERT_TRUE(pictureBox(bubbleClip, bubbleClip->GetAbsolutePosition().x,
                                           bubbleClip->GetAbsolutePosition().y, bubble));
                    const boost::shared_ptr<Kelm::Clip> second = room->FindChild("SecondRequest");
                    ASSERT_TRUE(second) << "room " << n;
                    const Kelm::KelmVector2 at = second->GetAbsolutePosition();
                    const Box annoyance{at.x - wishWidth / 2, at.y - wishHeight / 2, at.x + wishWidth / 2,
                                        at.y + wishHeight / 2};
                    EXPECT_FALSE(overlap(trayBox, plate)) << chest << " covers the plate of room " << n;
                    EXPECT_FALSE(overlap(trayBox, bubble)) << chest << " covers the bubble of room " << n;
                    EXPECT_FALSE(overlap(trayBox, annoyance)) << chest << " covers the second bubble of room " << n;
                }
            }
        }
    }
}

// The tray the porter carries is drawn centred over his head, above it, and
// what it holds is drawn on it: a suitcase in the third slot stood past the
// tray's right edge, and the tray itself was drawn about 54 units left of the
// porter. Each level's scene is drawn with both trays full (a shelf thing and
// the guests' suitcases, the two ways the pictures are aligned) and the draws
// of the tray and of its things are measured against the porter's figure.
TEST_F(CampaignDataTest, ThePortersTrayIsDrawnOverHisHeadWithWhatItHoldsOnIt) {
    struct Box {
        float left, top, right, bottom;
    };
    const auto imageOf = [](const boost::shared_ptr<Kelm::Clip>& clip) -> Kelm::Image* {
        const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                                : boost::shared_ptr<Kelm::TImageExRenderable>();
        return image ? image->GetImage().get() : nullptr;
    };
    // Where the graphics drew the picture, in the order drawn: a transformed
    // draw places the picture's centre.
    const auto drawnBoxes = [](const Kelm::test::RecordingGraphics& g, Kelm::Image* image) {
        std::vector<Box> boxes;
        for (const auto& draw : g.draws)
            if (draw.what == "image" && image && draw.image == image) {
                const float x = draw.matrix.m[2][0], y = draw.matrix.m[2][1];
                const float w = draw.srcW > 0 ? draw.srcW : static_cast<float>(image->GetCelWidth());
                const float h = draw.srcH > 0 ? draw.srcH : static_cast<float>(image->GetCelHeight());
                boxes.push_back(Box{x - w / 2, y - h / 2, x + w / 2, y + h / 2});
            }
        return boxes;
    };
    Kelm::test::RecordingGraphics graphics;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        const boost::shared_ptr<Kelm::Clip> player = scene->GetObject("_root.Characters.Player");
        ASSERT_TRUE(player);
        player->SetLocalPosition(500.0f, 600.0f);
        // The porter standing, facing right: his idle figure alone.
        const boost::shared_ptr<Kelm::Clip> figure = player->FindChild("AnimIdleRight");
        ASSERT_TRUE(figure);
        for (const auto& child : player->GetChildren())
            if (child->GetName().compare(0, 4, "Anim") == 0) child->SetVisible(child == figure);
        // A shelf thing (drawn centred on its slot) and a guest's suitcase
        // (standing on it), the suitcase in the last slot.
        const boost::shared_ptr<Kelm::Clip> drink = scene->GetObject("_library.Items.Drink.Item");
        boost::shared_ptr<Kelm::Clip> suitcase;
        for (const auto& figureTemplate : scene->GetObject("_library")->GetChildren())
            if (!suitcase) suitcase = figureTemplate->FindChild("Luggage.Items.Item00");
        ASSERT_TRUE(drink && suitcase);
        for (const char* chest : {"Chest00", "Chest01"}) {
            SCOPED_TRACE(chest);
            const boost::shared_ptr<Kelm::Clip> inventory = player->FindChild("Inventory");
            ASSERT_TRUE(inventory);
            for (const auto& each : inventory->GetChildren()) each->SetVisible(each->GetName() == chest);
            const boost::shared_ptr<Kelm::Clip> held = inventory->FindChild(chest);
            for (const auto& state : held->GetChildren()) state->SetVisible(state->GetName() == "Idle");
            const boost::shared_ptr<Kelm::Clip> slots = held->FindChild("Idle.Slots");
            ASSERT_TRUE(slots);
            ASSERT_EQ(slots->GetChildCount(), 3);
            std::vector<boost::shared_ptr<Kelm::Clip> > things;
            for (int i = 0; i < 3; ++i) {
                const boost::shared_ptr<Kelm::Clip> thing = slots->GetChild(i)->AddChildCopy(i == 2 ? suitcase : drink);
                ASSERT_TRUE(thing);
                thing->SetVisible(true);
                things.push_back(thing);
            }
            graphics.draws.clear();
            scene->Draw(&graphics);
            const std::vector<Box> figures = drawnBoxes(graphics, imageOf(figure));
            const std::vector<Box> trays = drawnBoxes(graphics, imageOf(held->FindChild("Idle.Tray")));
            ASSERT_EQ(figures.size(), 1u);
            ASSERT_EQ(trays.size(), 1u);
            const Box& man = figures[0];
            const Box& tray = trays[0];
            // Over his head: centred on it, and clear above it.
            EXPECT_NEAR((tray.left + tray.right) / 2, (man.left + man.right) / 2, 1.0f)
                << "tray " << tray.left << " - " << tray.right << ", porter " << man.left << " - " << man.right;
            EXPECT_LE(tray.bottom, man.top);
            // What it holds stands on it, inside its edges.
            for (size_t i = 0; i < things.size(); ++i) {
                const std::vector<Box> drawn = drawnBoxes(graphics, imageOf(things[i]));
                ASSERT_FALSE(drawn.empty()) << "slot " << i;
                const Box& thing = drawn.back();
                EXPECT_GE(thing.left, tray.left) << "slot " << i;
                EXPECT_LE(thing.right, tray.right) << "slot " << i;
                EXPECT_GT(thing.bottom, tray.top) << "slot " << i;
                EXPECT_LE(thing.top, tray.bottom) << "slot " << i;
            }
            for (int i = 0; i < 3; ++i) slots->GetChild(i)->RemoveChildClip(things[i]);
        }
    }
}

// Every upgrade button's text reads on its picture as the shop draws it: the
// text colour against the picture's mean colour, at rest and under the pointer,
// by the contrast ratio of the web's accessibility guidelines (4.5 for text).
// The rooms' star buttons drew black on the dark purple picture: their "color"
// was lost behind the room's "Color".
TEST_F(CampaignDataTest, EveryLevelsUpgradeButtonsTextReadsOnItsPicture) {
    ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest_menu.xml")) << resources->GetErrorText();
    const auto luminance = [](uint32_t argb) {
        const auto linear = [](uint32_t c) {
            const double v = c / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(argb >> 16 & 255) + 0.7152 * linear(argb >> 8 & 255) + 0.0722 * linear(argb & 255);
    };
    // The mean of the picture's opaque pixels.
    const auto meanColour = [this](const std::string& id, uint32_t& argb) {
        const Kelm::ResourceManager::ImageRes* res = resources->FindImageRes(id);
        Kelm::PixelBuffer pixels;
        int w = 0, h = 0;
        if (!res || !Kelm::LoadImageFile(res->mPath, pixels, w, h, false)) return false;
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int i = 0; i < w * h; ++i) {
            if ((pixels[i] >> 24) < 128) continue;
            for (int c = 0; c < 3; ++c) sum[c] += pixels[i] >> (16 - 8 * c) & 255;
            ++count;
        }
        if (count == 0) return false;
        argb = 0xFF000000u;
        for (int c = 0; c < 3; ++c) argb |= static_cast<uint32_t>(sum[c] / count + 0.5) << (16 - 8 * c);
        return true;
    };
    int checked = 0;
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        for (const auto& entry : scene->GetVariables()) {
            const Kelm::sVar& record = *entry.second;
            std::string upgrades, text, normal, over;
            if (!record.GetString("Upgrades", upgrades, "") || !record.GetString("text", text, "") ||
                !record.GetString("normal", normal, ""))
                continue;
            record.GetString("over", over, normal);
            // The button's own defaults: opaque black text, the over colour the text's.
            int colour = 0, overColour = 0;
            record.GetInt("color", colour, static_cast<int>(0xFF000000u));
            record.GetInt("over_color", overColour, colour);
            for (const auto& look : {std::make_pair(normal, colour), std::make_pair(over, overColour)}) {
                uint32_t picture = 0;
                ASSERT_TRUE(meanColour(look.first, picture)) << entry.first << ": " << look.first;
                const double a = luminance(static_cast<uint32_t>(look.second)), b = luminance(picture);
                EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
                    << entry.first << "'s text on " << look.first;
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 20);
}

// Every hotel has its endless day (stage 10), which the endless grid offers
// once the hotel is open: guests with their records and figures, its texts, a
// briefing that says it is endless and what the hearts are, with the hotel's
// picture, and the hearts in its HUD. Only the lodge and the harbour wing had
// one: the later hotels' endless days sent nobody and never ended.
TEST_F(CampaignDataTest, EveryHotelHasAnEndlessDayWithGuestsHeartsAndABriefing) {
    const std::string briefingLayout = Kelm::testfiles::ReadBytes("properties/menu/MenuBriefing.xml");
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 10, said);
        ASSERT_TRUE(scene) << said;
        EXPECT_EQ(said, "");
        const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable("Level10Cfg");
        ASSERT_TRUE(record) << "no endless record";
        const std::vector<std::string> guests = GuestsOfTheDay(*record);
        EXPECT_GE(guests.size(), 5u);
        for (const std::string& guest : std::set<std::string>(guests.begin(), guests.end())) CheckGuest(*scene, guest);
        int time = 0;
        record->GetInt("Time", time, 0);
        EXPECT_GT(time, 0) << "the list would never come round again";
        for (const char* key : {"BriefingText", "WinText", "LoseText"}) {
            std::string id;
            record->GetString(key, id, "");
            EXPECT_NE(texts.find(">" + id + "<"), std::string::npos) << key << " " << id;
        }
        std::string id;
        record->GetString("BriefingText", id, "");
        EXPECT_NE(RowText(id).find("endless"), std::string::npos) << RowText(id);
        EXPECT_NE(RowText(id).find("heart"), std::string::npos) << RowText(id);
        EXPECT_NE(briefingLayout.find(Name("\"Level%02dStage10\"", level)), std::string::npos) << "no briefing picture";
        EXPECT_TRUE(scene->GetObject("_root.HUD.Health.Slot00")) << "no hearts to lose";
        EXPECT_TRUE(CreateHotelQuietly(scene));
    }
    std::string heading = RowText("COMMON_ENDLESS_LEVEL");
    EXPECT_NE(heading.find("hotel"), std::string::npos) << "the endless heading's number is the hotel's: " << heading;
}

// Every endless day's briefing puts the hearts where the HUD draws them: in
// the bar at the bottom. It said they were at the top.
TEST_F(CampaignDataTest, EveryEndlessBriefingPutsTheHeartsWhereTheHudDrawsThem) {
    std::string said;
    const boost::shared_ptr<Kelm::Scene> scene = Load(0, 0, said);
    ASSERT_TRUE(scene) << said;
    const boost::shared_ptr<Kelm::Clip> heart = scene->GetObject("_root.HUD.Health.Slot00");
    ASSERT_TRUE(heart);
    ASSERT_GT(heart->GetAbsolutePosition().y, 700.0f) << "the hearts left the bottom bar: say where they are";
    for (int level = 0; level < kLevels; ++level) {
        const size_t row = texts.find(Name(">LEVEL_%02d_10_BRIEFING<", level));
        if (row == std::string::npos) continue;
        const size_t begin = texts.find("<Data", row + 20), end = texts.find("</Data>", begin);
        ASSERT_NE(end, std::string::npos);
        const std::string briefing = texts.substr(begin, end - begin);
        if (briefing.find("heart") == std::string::npos) continue;
        EXPECT_EQ(briefing.find("at the top"), std::string::npos) << level << ": " << briefing;
        EXPECT_NE(briefing.find("at the bottom"), std::string::npos) << level << ": " << briefing;
    }
}

// Each shelf wears the picture of the bubble that asks for what it gives, in
// every hotel, inside its click area (a click on the picture fetches from the
// shelf). Only the lodge's shelves wore theirs: in the later hotels a person
// could not tell which shelf held what a bubble showed.
TEST_F(CampaignDataTest, EveryLevelsShelvesWearThePictureOfTheBubbleThatAsksForThem) {
    const struct {
        const char* shelf;
        const char* picture;
    } shelves[] = {{"Drink", "IMAGE_HOTEL_REQUEST_DRINK"},
                   {"Food", "IMAGE_HOTEL_REQUEST_FOOD"},
                   {"Book", "IMAGE_HOTEL_REQUEST_BOOK"},
                   {"Laundry", "IMAGE_HOTEL_REQUEST_LAUNDRY"}};
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        for (const auto& s : shelves) {
            SCOPED_TRACE(s.shelf);
            const boost::shared_ptr<Kelm::Clip> sign = scene->GetObject(std::string("_root.Shelves.") + s.shelf + ".Sign");
            ASSERT_TRUE(sign) << "the shelf wears no picture";
            const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(sign->GetContent());
            ASSERT_TRUE(image);
            EXPECT_EQ(image->GetImageId(), s.picture);
            EXPECT_TRUE(sign->IsVisible());
            const boost::shared_ptr<Kelm::sVar> place = scene->GetVariable(std::string(s.shelf) + "Def");
            ASSERT_TRUE(place);
            // The place record's area stands centred on its clip and reaches up from it.
            int w = 0, h = 0;
            place->GetInt("width", w, 0);
            place->GetInt("height", h, 0);
            const Kelm::KelmVector2 foot = scene->GetObject(std::string("_root.Shelves.") + s.shelf)->GetAbsolutePosition(),
                                    at = sign->GetAbsolutePosition();
            EXPECT_LE(std::fabs(at.x - foot.x), w / 2.0f);
            EXPECT_TRUE(foot.y - h <= at.y && at.y <= foot.y) << "picture at " << at.y << ", area from " << foot.y - h << " to " << foot.y;
        }
    }
}

// The end-of-shift sign says what still holds the day open: a guest who
// leaves a room leaves its laundry at the door and counts as present until
// the laundry is taken to the basket. The sign said the day closed when "no
// laundry is carried"; a person who left the bags lying waited for ever.
TEST_F(CampaignDataTest, TheEndOfShiftSignSaysTheDayWaitsForTheLaundryInTheBasket) {
    const size_t row = texts.find(">HOTEL_END_OF_SHIFT<");
    ASSERT_NE(row, std::string::npos);
    const size_t begin = texts.find("<Data", row + 20), end = texts.find("</Data>", begin);
    ASSERT_NE(end, std::string::npos);
    const std::string sign = texts.substr(begin, end - begin);
    EXPECT_NE(sign.find("laundry is in the basket"), std::string::npos) << sign;
}

// The end-of-shift sign of every hotel wraps its text inside the sign and
// hangs where it hides no shelf's picture, as the lodge's does: the later
// hotels wrote the text in one line twice as wide as the sign and hung it over
// the shelves, whose pictures a person needs while the last guests are served.
TEST_F(CampaignDataTest, EveryLevelsEndOfShiftSignWrapsItsTextAndHidesNoShelf) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        const boost::shared_ptr<Kelm::Clip> sign = scene->GetObject("_root.EndOfShift.Sign");
        const boost::shared_ptr<Kelm::Clip> text = scene->GetObject("_root.EndOfShift.Text");
        ASSERT_TRUE(sign && text);
        const auto picture = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(sign->GetContent());
        const auto words = boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent());
        ASSERT_TRUE(picture && words);
        EXPECT_EQ(picture->GetImageId(), "IMAGE_HOTEL_END_OF_SHIFT");
        int width = 0, height = 0;
        ASSERT_TRUE(Kelm::ReadImageFileSize("images/hotel/EndOfShift.png", width, height));
        const float w = static_cast<float>(width), h = static_cast<float>(height);
        EXPECT_GT(words->GetWrapWidth(), 0.0f);
        EXPECT_LE(words->GetWrapWidth(), w);
        // The picture is drawn centred on its clip.
        const Kelm::KelmVector2 at = sign->GetAbsolutePosition();
        for (const char* shelf : {"Drink", "Food", "Book", "Laundry"}) {
            const boost::shared_ptr<Kelm::Clip> shown = scene->GetObject(std::string("_root.Shelves.") + shelf + ".Sign");
            ASSERT_TRUE(shown) << shelf;
            const Kelm::KelmVector2 p = shown->GetAbsolutePosition();
            EXPECT_FALSE(std::fabs(p.x - at.x) < w / 2.0f + 14.0f && std::fabs(p.y - at.y) < h / 2.0f + 14.0f)
                << "the sign at " << at.x << "," << at.y << " hides the " << shelf << " shelf's picture at " << p.x << "," << p.y;
        }
    }
}

// A plain guest's suitcases wear the colour of its shirt (GuestA blue, GuestB
// green, GuestC yellow) in every hotel: in the store and the hand, highlighted,
// and in the bubble that asks for them. Brown ones in a later hotel left a
// person no way to tell whose suitcase is whose, so bags went to the wrong room.
TEST_F(CampaignDataTest, EveryLevelsPlainGuestsCarrySuitcasesOfTheirShirtsColour) {
    const std::map<std::string, std::string> shirt = {{"GuestA", "_BLUE"}, {"GuestB", "_GREEN"}, {"GuestC", "_YELLOW"}};
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        for (const auto& [figure, colour] : shirt) {
            SCOPED_TRACE(figure);
            const boost::shared_ptr<Kelm::Clip> items = scene->GetObject("_library." + figure + ".Luggage.Items");
            ASSERT_TRUE(items);
            ASSERT_GT(items->GetChildCount(), 0);
            const auto imageOf = [&](const std::string& path) {
                const boost::shared_ptr<Kelm::Clip> clip = scene->GetObject("_library." + figure + ".Luggage." + path);
                const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                                        : boost::shared_ptr<Kelm::TImageExRenderable>();
                return image ? image->GetImageId() : "<none at " + path + ">";
            };
            for (int piece = 0; piece < items->GetChildCount(); ++piece) {
                const std::string item = Name("Item%02d", piece), icon = Name("Icon%02d", piece);
                EXPECT_EQ(imageOf("Items." + item), "IMAGE_HOTEL_ITEM_LUGGAGE" + colour);
                EXPECT_EQ(imageOf("Icon.Normal." + icon), "IMAGE_HOTEL_LUGGAGE_ICON" + colour);
                EXPECT_EQ(imageOf("Icon.Highlight." + icon), "IMAGE_HOTEL_LUGGAGE_ICON" + colour + "_HIGHLIGHT");
                EXPECT_EQ(imageOf("Requests." + item + ".Request"), "IMAGE_HOTEL_REQUEST_LUGGAGE" + colour);
            }
        }
    }
}

// Every guest a day sends can be matched by colour that day. The room match
// reads the record's "Color" (the door frame takes it), and the player reads
// the figure: its bags' colour (a plain figure's shirt, pinned above), so the
// two agree; and a room of the day's rooms, as the level logic makes them, has
// that colour. A blue figure recorded cyan turned the blue room's frame cyan
// and earned no match, and no room of the lodge is cyan.
TEST_F(CampaignDataTest, EveryGuestWearsTheColourItsRoomMatchUsesAndSomeRoomOfItsDayHasIt) {
    ForEveryStage([&](int, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
            std::set<int> roomColours;
            ASSERT_NO_FATAL_FAILURE(roomColours = RoomColoursOfTheDay(scene));
            const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
            ASSERT_TRUE(record);
            const std::vector<std::string> guests = GuestsOfTheDay(*record);
            const std::set<std::string> clients(guests.begin(), guests.end());
            for (const std::string& client : clients) {
                SCOPED_TRACE(client);
                const boost::shared_ptr<Kelm::sVar> guest = scene->GetVariable(client + "Cfg");
                ASSERT_TRUE(guest);
                std::string figure;
                int colour = 0;
                guest->GetString("Template", figure, "");
                guest->GetInt("Color", colour, 0);
                const boost::shared_ptr<Kelm::Clip> bag = scene->GetObject("_library." + figure + ".Luggage.Items.Item00");
                const auto image = bag ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(bag->GetContent())
                                       : boost::shared_ptr<Kelm::TImageExRenderable>();
                ASSERT_TRUE(image) << figure << " has no bag";
                const std::string prefix = "IMAGE_HOTEL_ITEM_LUGGAGE_";
                std::string worn = image->GetImageId().compare(0, prefix.size(), prefix) == 0 ? image->GetImageId().substr(prefix.size()) : "";
                for (char& c : worn) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(ColorNameToId(worn), colour) << figure << "'s bag is " << image->GetImageId() << ", its record's colour " << colour;
                EXPECT_TRUE(roomColours.count(colour)) << "no room of the day has the colour " << colour << " of " << figure;
            }
        });
}

// Everything a guest can show over its room (a wish, an annoyance from a
// neighbour or a visitor) and every kind of visitor is introduced by the
// briefing of the first day of the campaign it can appear on, in words that
// say what to click; the first day's tutorial counts for that day. The
// huckster and the granny are introduced again on their first day in each
// hotel, where they walk other floors. The granny, the huckster and his traps
// came to later hotels on days whose briefings did not name them, and the
// lodge's first days showed a gold coin, a devil's face, a cat and a mess
// that no briefing told of.
TEST_F(CampaignDataTest, EachWishAnnoyanceAndVisitorIsIntroducedByTheBriefingOfItsFirstDay) {
    // What can appear, and the words that introduce it.
    const std::map<std::string, std::regex> words = {
        {"Luggage", std::regex("\\b(suitcases?|luggage)\\b")},
        {"Drink", std::regex("\\b(drinks?|shel(f|ves))\\b")},
        {"Food", std::regex("\\b(food|shel(f|ves))\\b")},
        {"Book", std::regex("\\b(books?|shel(f|ves))\\b")},
        {"Laundry", std::regex("\\blaundry\\b")},
        {"Cash", std::regex("\\b(coin|tip)\\b")},
        {"DevilAnnoy", std::regex("\\bdevil's face\\b")},
        {"Cat", std::regex("\\bcat\\b")},
        {"IgorMess", std::regex("\\bmess\\b")},
        {"WakeUp", std::regex("\\bwake-up\\b")},
        {"Sleepwalk", std::regex("\\bsleepwalker\\b")},
        {"Yeti", std::regex("\\bcomb\\b")},
        {"Vantro", std::regex("\\bsinger\\b")},
        {"VantroAnnoy", std::regex("\\bsong\\b")},
        {"Flasher", std::regex("\\b(startles|frightened)\\b")},
        {"Scientist", std::regex("\\bscientist\\b")},
        {"Werewolf", std::regex("\\bwerewolf\\b")},
        {"Frankenstein", std::regex("\\bmonster\\b")},
        {"Zombie", std::regex("\\bzombie\\b")},
        {"Headless", std::regex("\\bhorseman\\b")},
        {"Vampire", std::regex("\\bvampire\\b")},
        {"Dracula", std::regex("\\bcount\\b")},
        // Said with the click that deals with it, in one sentence.
        {"Granny", std::regex("\\bclick\\b[^.]*\\bgranny\\b|\\bgranny\\b[^.]*\\bclick\\b")},
        {"Huckster", std::regex("\\bhuckster\\b")},
        {"Trap", std::regex("\\bclick\\b[^.]*\\btraps?\\b|\\btraps?\\b[^.]*\\bclick\\b")},
    };
    std::string tutorial;
    for (size_t at = texts.find(">TUTORIAL_00_"); at != std::string::npos; at = texts.find(">TUTORIAL_00_", at + 1))
        tutorial += RowText(texts.substr(at + 1, texts.find('<', at) - at - 1)) + " ";
    std::set<std::string> met;                          // over the campaign
    std::set<std::pair<int, std::string> > metInHotel;  // the intruders, hotel by hotel
    std::set<std::string> seen;
    // What a stage's day can show: its guests' wishes and kinds, its intruders.
    const auto shownOn = [&](const boost::shared_ptr<Kelm::Scene>& scene, int stage, const std::string& customers) {
        const boost::shared_ptr<Kelm::Clip> characters = scene->GetObject("_root.Characters");
        std::set<std::string> shown;
        const std::vector<std::string> entries = Split(customers);
        for (size_t i = 1; i < entries.size(); i += 2) {
            const std::string client = entries[i].substr(0, entries[i].find('['));
            const boost::shared_ptr<Kelm::sVar> guest = scene->GetVariable(client + "Cfg");
            EXPECT_TRUE(guest) << client;
            if (!guest) continue;
            std::string figure, tag, requests;
            guest->GetString("Template", figure, "");
            guest->GetString("Tag", tag, "");
            guest->GetString("Requests", requests, "");
            const boost::shared_ptr<Kelm::Clip> bags = scene->GetObject("_library." + figure + ".Luggage.Items");
            if (bags && bags->GetChildCount() > 0) shown.insert("Luggage");
            shown.insert("Laundry");  // left at the door by every guest who leaves its room
            if (tag == "Devil") shown.insert("DevilAnnoy");
            else if (tag == "Invisible") shown.insert("Flasher");
            else if (!tag.empty()) shown.insert(tag);
            const std::vector<std::string> parts = Split(requests);
            for (size_t j = 1; j < parts.size(); j += 2) {
                const std::string kind = parts[j].substr(0, parts[j].find('('));
                shown.insert(kind);
                if (kind == "Vantro") shown.insert("VantroAnnoy");
            }
        }
        if (characters)
            for (const boost::shared_ptr<Kelm::Clip>& child : characters->GetChildren()) {
                if (!Active(child->GetGroupMask(), 1 << stage)) continue;
                for (const char* intruder : {"Granny", "Huckster"})
                    if (child->GetName().compare(0, std::strlen(intruder), intruder) == 0) shown.insert(intruder);
            }
        if (shown.count("Huckster")) shown.insert("Trap");
        return shown;
    };
    // The endless grid offers a hotel once it is open, before its first day
    // is played: its endless day shows what the earlier hotels' days
    // introduced, or its briefing introduces it (a visitor always, as a
    // hotel's first day does). The lodge is open from the start: its endless
    // day shows what its first day, the tutorial's, introduced.
    const auto checkEndless = [&](int level) {
        std::string said;
        const boost::shared_ptr<Kelm::Scene> endless = Load(level, 10, said);
        const boost::shared_ptr<Kelm::sVar> endlessRecord = endless ? endless->GetVariable("Level10Cfg") : nullptr;
        ASSERT_TRUE(endlessRecord) << "level " << level << " has no endless record";
        std::string endlessId, endlessCustomers;
        endlessRecord->GetString("BriefingText", endlessId, "");
        endlessRecord->GetString("Customers", endlessCustomers, "");
        const std::string endlessBriefing = RowText(endlessId);
        for (const std::string& kind : shownOn(endless, 10, endlessCustomers)) {
            const bool visitor = kind == "Granny" || kind == "Huckster" || kind == "Trap";
            if (!visitor && met.count(kind)) continue;
            const auto word = words.find(kind);
            ASSERT_NE(word, words.end()) << "no words known for " << kind << ": add them to this test";
            EXPECT_TRUE(std::regex_search(endlessBriefing, word->second))
                << "level " << level << "'s endless day shows " << kind
                << ", which no earlier hotel introduced and its briefing does not: " << endlessBriefing;
        }
    };
    ForEveryStage([&](int level, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
        const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
        ASSERT_TRUE(record && scene->GetObject("_root.Characters"));
        std::string id, customers;
        record->GetString("BriefingText", id, "");
        record->GetString("Customers", customers, "");
        const std::string briefing = RowText(id) + (level == 0 && stage == 0 ? " " + tutorial : std::string());

        if (stage == 0 && level > 0) checkEndless(level);
        const std::set<std::string> shown = shownOn(scene, stage, customers);
        for (const char* intruder : {"Granny", "Huckster", "Trap"})  // new in each hotel
            if (shown.count(intruder) && metInHotel.insert({level, intruder}).second) met.erase(intruder);
        for (const std::string& kind : shown) {
            seen.insert(kind);
            if (!met.insert(kind).second) continue;
            const auto word = words.find(kind);
            ASSERT_NE(word, words.end()) << "no words known for " << kind << ": add them to this test";
            EXPECT_TRUE(std::regex_search(briefing, word->second))
                << kind << " first appears on this day; its briefing does not introduce it: " << briefing;
        }
        if (stage == 0 && level == 0) checkEndless(level);
    });
    for (const char* kind : {"Granny", "Huckster", "Trap", "Cash", "DevilAnnoy", "Cat", "IgorMess", "Vantro"})
        EXPECT_TRUE(seen.count(kind)) << kind;
}

// A briefing tells what is new that day. A lesson (luggage, laundry, room
// colours, combos, quick service) is told on one day of the campaign, the
// first that names it (the first day's tutorial tells the colours): the
// lodge's fourth day told of luggage as if new after the first day had taught
// it. A new kind of guest's first day may say how the guest meets a lesson
// (the headless horseman's luggage).
TEST_F(CampaignDataTest, EachLessonIsToldOnTheOneDayItIsNew) {
    const std::map<std::string, std::regex> lessons = {{"luggage", std::regex("\\b(luggage|suitcases?)\\b")},
                                                       {"laundry", std::regex("\\blaundry\\b")},
                                                       {"colours", std::regex("\\bcolou?rs?\\b")},
                                                       {"combos", std::regex("\\bcombos?\\b")},
                                                       {"quick service", std::regex("\\bquick\\b")}};
    std::map<std::string, std::string> toldOn;  // lesson to where it was told first
    std::string tutorial;
    for (size_t at = texts.find(">TUTORIAL_00_"); at != std::string::npos; at = texts.find(">TUTORIAL_00_", at + 1))
        tutorial += RowText(texts.substr(at + 1, texts.find('<', at) - at - 1)) + " ";
    ASSERT_FALSE(tutorial.empty());
    for (const auto& [lesson, words] : lessons)
        if (std::regex_search(tutorial, words)) toldOn[lesson] = "level 0 stage 0";
    std::set<std::string> figuresMet;
    ForEveryStage([&](int level, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
            const std::string day = Name("level %d", level) + Name(" stage %d", stage);
            const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
            ASSERT_TRUE(record);
            std::string customers, id;
            record->GetString("Customers", customers, "");
            record->GetString("BriefingText", id, "");
            bool newKind = false;
            const std::vector<std::string> entries = Split(customers);
            for (size_t i = 1; i < entries.size(); i += 2) {
                const boost::shared_ptr<Kelm::sVar> guest = scene->GetVariable(entries[i].substr(0, entries[i].find('[')) + "Cfg");
                std::string figure;
                if (guest) guest->GetString("Template", figure, "");
                if (figuresMet.insert(figure).second && day != "level 0 stage 0") newKind = true;
            }
            const std::string text = RowText(id);
            for (const auto& [lesson, words] : lessons) {
                if (!std::regex_search(text, words)) continue;
                const auto told = toldOn.emplace(lesson, day);
                EXPECT_TRUE(told.second || told.first->second == day || newKind)
                    << day << "'s briefing tells of " << lesson << " as new, told on " << told.first->second << ": " << text;
            }
        });
}

// One name for a day throughout: the briefing's and the summary's number (the
// campaign's day, 1 to 50, as the grid's day buttons number them) follows the
// word the grid's label uses, and no text calls a day a level or a stage.
TEST_F(CampaignDataTest, TheGridTheBriefingAndTheSummaryNameADayAlike) {
    std::string word = RowText("COMMON_LEVEL");
    word.erase(word.find_last_not_of(' ') + 1);
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(RowText("MENU_STAGES").compare(0, word.size(), word), 0) << RowText("MENU_STAGES");
    EXPECT_NE(RowText("MENU_SELECT_LEVEL").find(word), std::string::npos) << RowText("MENU_SELECT_LEVEL");
    const std::regex other("\\b(levels?|stages?)\\b");
    int rows = 0;
    for (size_t at = texts.find("<Row"); at != std::string::npos; at = texts.find("<Row", at + 1)) {
        const size_t idAt = texts.find("String\">", at);
        if (idAt == std::string::npos) break;
        const std::string id = texts.substr(idAt + 8, texts.find('<', idAt) - idAt - 8);
        EXPECT_FALSE(std::regex_search(RowText(id), other)) << id << ": " << RowText(id);
        ++rows;
    }
    EXPECT_GT(rows, 100);
}

// Each hotel asks a little more than the one before: the most patient guest's
// patience (its five hearts' seconds together) shorter over the whole
// campaign; from the third hotel on (levels 2 to 4) also at every stage a
// higher goal, on the last day no fewer guests and the intruders' visits no
// rarer; within a level no goal is lower than the stage's before it.
// A table edit that makes a later hotel easier than an earlier one fails here.
TEST_F(CampaignDataTest, EachLaterHotelAsksALittleMoreThanTheOneBefore) {
    struct Ask {
        int goal[kStages] = {};
        size_t lastDayGuests = 0;
        float longestPatience = 0;  // of the level's guests, in seconds over five hearts
        float grannyEvery = 0, hucksterEvery = 0;  // the shortest wait between visits
    };
    std::map<int, Ask> asks;
    ForEveryStage([&](int level, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
        Ask& ask = asks[level];
        const boost::shared_ptr<Kelm::sVar> record = scene->GetVariable(Name("Level%02dCfg", stage));
        ASSERT_TRUE(record);
        record->GetInt("GoalPoints", ask.goal[stage], 0);
        if (stage > 0) {
            EXPECT_GE(ask.goal[stage], ask.goal[stage - 1]) << "a lower goal than the day before";
        }
        std::string customers;
        record->GetString("Customers", customers, "");
        const std::vector<std::string> entries = Split(customers);
        if (stage == kStages - 1) ask.lastDayGuests = entries.size() / 2;
        for (size_t i = 1; i < entries.size(); i += 2) {
            const boost::shared_ptr<Kelm::sVar> guest = scene->GetVariable(entries[i].substr(0, entries[i].find('[')) + "Cfg");
            ASSERT_TRUE(guest) << entries[i];
            float patience = 0, penalty = 0;
            guest->GetFloat("Patience", patience, 30.0f);
            guest->GetFloat("PatiencePenalty", penalty, 30.0f);
            float total = 0;
            for (int lost = 0; lost < 5; ++lost) total += std::max(1.0f, patience - lost * penalty);
            ask.longestPatience = std::max(ask.longestPatience, total);
        }
        for (const auto& intruder : {std::make_pair("Granny01Cfg", &ask.grannyEvery), std::make_pair("Huckster01Cfg", &ask.hucksterEvery)}) {
            const boost::shared_ptr<Kelm::sVar> config = scene->GetVariable(intruder.first);
            ASSERT_TRUE(config) << intruder.first;
            config->GetFloat("MinTime", *intruder.second, 0.0f);
        }
    });
    ASSERT_EQ(asks.size(), static_cast<size_t>(kLevels));
    for (int level = 1; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        const Ask &before = asks[level - 1], &now = asks[level];
        // Patience shortens over the whole campaign, the first two hotels included.
        EXPECT_LT(now.longestPatience, before.longestPatience);
        // The first two hotels' guests ask for items and score more a guest than the
        // special guests of the later ones: goals and visits compare from the third on.
        if (level < 3) continue;
        for (int stage = 0; stage < kStages; ++stage) EXPECT_GT(now.goal[stage], before.goal[stage]) << "stage " << stage;
        EXPECT_GE(now.lastDayGuests, before.lastDayGuests);
        EXPECT_LE(now.grannyEvery, before.grannyEvery);
        EXPECT_LE(now.hucksterEvery, before.hucksterEvery);
    }
}

// What a day's guests can pay, counted through the hotel's own scoring
// (game/hotel/HotelScoring.h: the functions the service, the laundry and the
// drop award through, so that a change to what the game awards is counted
// here too) from the guests' records as the game reads them. Each guest is
// served in full, in a room of its colour when the day has one, with nothing
// a person's pace decides: no quick service, no combo but its own suitcases
// handed over in a row, each wish in a run of its own, its tip at one heart,
// and the bag of laundry it leaves at its door taken on its own. A wish that
// may not come (a chance below 1) counts for nothing. What a quick hand adds
// is kept apart: each wish and the suitcases served at once, the tip at five
// hearts; combos across guests are left out. The parts, and the wishes by
// kind, are kept apart so that a failure names the one that changed.
struct DayPay {
    int suitcases = 0, laundry = 0, colourMatches = 0, tips = 0;
    std::map<std::string, int> wishes;  // by kind
    int quick = 0, tipsOverOneHeart = 0;  // what a quick hand adds
    int Wishes() const {
        int sum = 0;
        for (const auto& kind : wishes) sum += kind.second;
        return sum;
    }
    int Pay() const { return suitcases + laundry + colourMatches + Wishes() + tips; }
    int Best() const { return Pay() + quick + tipsOverOneHeart; }
    DayPay& operator+=(const DayPay& guest) {
        suitcases += guest.suitcases;
        laundry += guest.laundry;
        colourMatches += guest.colourMatches;
        for (const auto& kind : guest.wishes) wishes[kind.first] += kind.second;
        tips += guest.tips;
        quick += guest.quick;
        tipsOverOneHeart += guest.tipsOverOneHeart;
        return *this;
    }
};

std::ostream& operator<<(std::ostream& out, const DayPay& pay) {
    out << pay.Pay() << " (suitcases " << pay.suitcases << ", laundry " << pay.laundry << ", colour matches "
        << pay.colourMatches << ", wishes " << pay.Wishes();
    const char* between = " [";
    for (const auto& kind : pay.wishes) {
        out << between << kind.first << " " << kind.second;
        between = ", ";
    }
    return out << (pay.wishes.empty() ? "" : "]") << ", tips " << pay.tips << ")";
}

int HotelKindNamed(const char* name) {
    int id = -1;
    EXPECT_TRUE(FindHotelKind(name, id)) << name;
    return id;
}

DayPay GuestPay(const Kelm::Scene& scene, const std::string& client, const std::set<int>& roomColours) {
    DayPay out;
    THotelCustomerConfig guest;
    if (!guest.Read(scene.GetVariable(client + "Cfg"))) return out;
    const int luggage = HotelKindNamed("Luggage"), laundry = HotelKindNamed("Laundry");
    const int firstOfARun = 0, beforeAnyService = -1;
    const boost::shared_ptr<Kelm::Clip> bags = scene.GetObject("_library." + guest.templateName + ".Luggage.Items");
    const int pieces = bags ? bags->GetChildCount() : 0;
    int combo = firstOfARun, last = beforeAnyService;
    for (int piece = 0; piece < pieces; ++piece) {
        combo = HotelComboAfter(combo, last, luggage);
        last = luggage;
        out.suitcases += HotelServicePoints(luggage, combo);
    }
    if (pieces > 0) out.quick += HotelQuickPoints(0.0f, 0);
    out.laundry += HotelServicePoints(laundry, HotelComboAfter(firstOfARun, beforeAnyService, laundry));
    if (roomColours.count(guest.color)) out.colourMatches += HotelColourMatchPoints(1);
    const bool dracula = guest.tag == "Dracula";
    for (const TRequestConfig& request : guest.requests) {
        if (request.chance < 1.0f) continue;
        const THotelKind* row = FindHotelKindById(request.kind);
        out.wishes[row ? row->name : std::to_string(request.kind)] +=
            HotelServicePoints(request.kind, HotelComboAfter(firstOfARun, beforeAnyService, request.kind));
        out.tips += HotelTipPoints(request.kind, 1, dracula);
        // The service gives the quick bonus to a thing delivered, the kinds of the delivery group.
        if (row && (row->group & 2)) out.quick += HotelQuickPoints(0.0f, 0);
        out.tipsOverOneHeart += HotelTipPoints(request.kind, 5, dracula) - HotelTipPoints(request.kind, 1, dracula);
    }
    return out;
}

// Every day's goal is reached by a person who serves every guest without a
// loss, and by a margin a person's pace can use: at most nine tenths of what
// the guests pay. Which room is free when a guest comes depends on how fast
// the guests before it were served, and a colour match is 20 of a plain
// guest's 60 to 130 points: a tenth of a day's pay is about one colour match
// in three given up (a guest dropped in another free room rather than kept
// waiting for its colour's). Quick service, combos and a tip over one heart,
// which a quick hand adds, are not counted at all. The harbour wing's guests
// ask for less: its goals were lowered to keep this margin (0.77 to 0.9).
// The expert goal asks more, and no more than a quick hand can make without
// counting on combos.
// The day's length counts as the hotel plays it: no guest comes once the
// day's time has run out, so a guest due then counts for nothing; the day
// ends only once the hotel is empty, so a guest who came before is served in
// full however late it came.
// The tower wing's first day sent four guests worth 280 with its goal at
// 370: all four were served, none lost, and the day ended 310 of 370, lost.
TEST_F(CampaignDataTest, EveryDaysGoalIsReachedByServingEveryGuestAndItsExpertGoalCanBe) {
    ForEveryStage([&](int, int stage, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
        std::set<int> roomColours;
        ASSERT_NO_FATAL_FAILURE(roomColours = RoomColoursOfTheDay(scene));
        TLevelConfig day;
        ASSERT_TRUE(day.Read(scene->GetVariable(Name("Level%02dCfg", stage))));
        const int goal = static_cast<int>(day.goalPoints), expert = static_cast<int>(day.expertPoints);
        DayPay pay;
        for (size_t i = 0; i < day.customerNames.size(); ++i) {
            if (!(day.customerTimes[i] < day.time)) continue;  // it never comes
            pay += GuestPay(*scene, day.customerNames[i], roomColours);
        }
        EXPECT_LE(goal * 10, pay.Pay() * 9) << "goal " << goal << ", the guests served in full pay " << pay;
        EXPECT_LT(goal, expert);
        EXPECT_LE(expert, pay.Best()) << "expert goal " << expert << ", a quick hand makes " << pay.Best() << ": "
                                      << pay << " served in full, quick service " << pay.quick
                                      << ", tips over one heart " << pay.tipsOverOneHeart;
    });
}

// A room that has opened on a day of a hotel stays open on the hotel's later
// days, and the shop, which sells for the coming day, sells stars only for a
// room that day has. The lodge's fourth room was open on its second day only:
// its stars, bought for 150 points, were gone with it from the third day on.
TEST_F(CampaignDataTest, EveryRoomStaysOpenOnItsHotelsLaterDaysAndTheShopSellsOnlyTheDaysRooms) {
    std::map<int, std::set<int> > opened;  // level to the rooms of its days so far
    int sold = 0;
    ForEveryStage([&](int level, int, const boost::shared_ptr<Kelm::Scene>& scene, const std::string&) {
        const boost::shared_ptr<THotelImpl> hotel = CreateHotelQuietly(scene);
        ASSERT_TRUE(hotel);
        std::set<int> rooms;
        for (const auto& room : hotel->GetRooms()) rooms.insert(room.first);
        for (const int before : opened[level]) EXPECT_TRUE(rooms.count(before)) << "room " << before << " closed again";
        opened[level].insert(rooms.begin(), rooms.end());

        ASSERT_TRUE(hotel->GetConfig());
        for (const auto& entry : hotel->GetConfig()->upgradeConfigs) {
            if (!entry.second || !entry.second->IsAvailable(hotel)) continue;
            for (const boost::shared_ptr<TUpgrade>& step : entry.second->steps) {
                const boost::shared_ptr<TClipSet> clips = step ? step->GetClipSet() : boost::shared_ptr<TClipSet>();
                if (!clips) continue;
                for (const std::string& path : clips->clips) {
                    if (path.size() < 6 || path.compare(0, 4, "Room") != 0 || !std::isdigit(static_cast<unsigned char>(path[4])))
                        continue;
                    EXPECT_TRUE(rooms.count(std::stoi(path.substr(4, 2)))) << entry.first << " sells " << path;
                    ++sold;
                }
            }
        }
    });
    EXPECT_GT(sold, 0);
}

// The windows painted on a level's background show: no room front stands over
// one. The house's top-floor rooms hid two of its three windows, their tops
// peeking out over the rooms' roofs.
TEST_F(CampaignDataTest, EveryLevelsRoomsLeaveTheBackgroundsWindowsInSight) {
    // The backgrounds' window glass (120, 160, 220), and as the harbour's bluer
    // tint draws it (96, 144, 254).
    const auto isGlass = [](uint32_t p) { return p == 0xFF78A0DCu || p == 0xFF6090FEu; };
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, kStages - 1, said);
        ASSERT_TRUE(scene) << said;
        const boost::shared_ptr<Kelm::Clip> background = scene->GetObject("_root.Background");
        const auto backgroundImage = background ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(background->GetContent())
                                                : boost::shared_ptr<Kelm::TImageExRenderable>();
        ASSERT_TRUE(backgroundImage);
        // IMAGE_HOTEL_BACKGROUND_04 is images/hotel/Background04.png.
        std::string id = backgroundImage->GetImageId();
        ASSERT_EQ(id.compare(0, 22, "IMAGE_HOTEL_BACKGROUND"), 0) << id;
        const std::string file = "images/hotel/Background" + (id.size() > 23 ? id.substr(23) : std::string()) + ".png";
        Kelm::PixelBuffer pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(Kelm::LoadImageFile(file, pixels, width, height, false)) << file;
        int windowPixels = 0;
        for (const uint32_t p : pixels) windowPixels += isGlass(p);
        EXPECT_GT(windowPixels, 0) << file << " has no window";
        for (int n = 1; n < 10; ++n) {
            const boost::shared_ptr<Kelm::Clip> front = scene->GetObject(Name("_root.Room%02d.Front", n));
            if (!front) continue;
            const auto picture = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(front->GetContent());
            ASSERT_TRUE(picture) << "room " << n;
            // The picture is drawn centred on its clip (its alignment has moved the clip).
            const Kelm::KelmVector2 at = front->GetAbsolutePosition();
            const int left = static_cast<int>(at.x) - picture->GetWidth() / 2, top = static_cast<int>(at.y) - picture->GetHeight() / 2;
            int hidden = 0;
            for (int y = std::max(0, top); y < std::min(height, top + picture->GetHeight()); ++y)
                for (int x = std::max(0, left); x < std::min(width, left + picture->GetWidth()); ++x)
                    hidden += isGlass(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]);
            EXPECT_EQ(hidden, 0) << "room " << n << " at (" << at.x << ", " << at.y << ") hides window glass of " << file;
        }
    }
}

// The tray over the porter's head stays in sight wherever he walks: the
// end-of-shift sign hangs on the wall behind the characters (its lower edge
// reaches the ground floor's tray line), and no panel of the first day's
// tutorial reaches down to the tray's line on any floor (at y 80 the panel
// hid the tray on the top floor on the way to room 3).
TEST_F(CampaignDataTest, TheTrayOverThePorterShowsThroughTheEndOfShiftSignAndTheTutorial) {
    struct Box {
        float left, top, right, bottom;
    };
    const auto pictureBox = [](const boost::shared_ptr<Kelm::Clip>& clip, Box& box) {
        const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                                : boost::shared_ptr<Kelm::TImageExRenderable>();
        if (!image || image->GetWidth() <= 0) return false;
        const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
        const float w = static_cast<float>(image->GetWidth()), h = static_cast<float>(image->GetHeight());
        box = Box{at.x - w / 2, at.y - h / 2, at.x + w / 2, at.y + h / 2};
        return true;
    };
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, 0, said);
        ASSERT_TRUE(scene) << said;
        int sign = -1, characters = -1, index = 0;
        for (const auto& child : scene->GetRoot()->GetChildren()) {
            if (child->GetName() == "EndOfShift") sign = index;
            if (child->GetName() == "Characters") characters = index;
            ++index;
        }
        ASSERT_GE(sign, 0);
        ASSERT_GE(characters, 0);
        EXPECT_LT(sign, characters) << "the end-of-shift sign is drawn over the porter's tray";

        const boost::shared_ptr<Kelm::Clip> tutorial = scene->GetObject("_root.Tutorial");
        if (!tutorial) continue;
        const boost::shared_ptr<Kelm::Clip> player = scene->GetObject("_root.Characters.Player");
        ASSERT_TRUE(player);
        // The tray's line on each floor: from the leftmost to the rightmost
        // node the porter stands on there (the guests' places at the doors,
        // "RoomNNCustomer", are theirs alone).
        std::map<float, std::pair<float, float> > floors;
        for (const auto& node : scene->GetGraphs().front()->GetNodes()) {
            if (node->id.size() > 8 && node->id.compare(node->id.size() - 8, 8, "Customer") == 0) continue;
            auto found = floors.find(node->y);
            if (found == floors.end()) floors[node->y] = std::make_pair(node->x, node->x);
            else found->second = std::make_pair(std::min(found->second.first, node->x), std::max(found->second.second, node->x));
        }
        ASSERT_GE(floors.size(), 3u);
        for (const char* chest : {"Chest00", "Chest01"}) {
            const boost::shared_ptr<Kelm::Clip> tray = player->FindChild(std::string("Inventory.") + chest + ".Idle.Tray");
            Box trayAtFeet;
            ASSERT_TRUE(pictureBox(tray, trayAtFeet)) << chest;
            const Kelm::KelmVector2 feet = player->GetAbsolutePosition();
            // The panel's picture comes with the menus' pictures: its size from its file.
            int panelWidth = 0, panelHeight = 0;
            ASSERT_TRUE(Kelm::ReadImageFileSize("images/menu/HotelTutorialPanel.png", panelWidth, panelHeight));
            int panels = 0;
            for (const auto& step : tutorial->GetChildren()) {
                const boost::shared_ptr<Kelm::Clip> picture = step->FindChild("Panel");
                if (!picture) continue;
                const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(picture->GetContent());
                ASSERT_TRUE(image && image->GetImageId() == "IMAGE_MENU_HOTEL_TUTORIAL_PANEL") << step->GetName();
                const Kelm::KelmVector2 at = picture->GetAbsolutePosition();
                const Box panel{at.x - panelWidth / 2.0f, at.y - panelHeight / 2.0f, at.x + panelWidth / 2.0f,
                                at.y + panelHeight / 2.0f};
                ++panels;
                for (const auto& line : floors) {
                    const Box band{line.second.first + trayAtFeet.left - feet.x, line.first + trayAtFeet.top - feet.y,
                                   line.second.second + trayAtFeet.right - feet.x, line.first + trayAtFeet.bottom - feet.y};
                    EXPECT_FALSE(panel.left < band.right && band.left < panel.right && panel.top < band.bottom &&
                                 band.top < panel.bottom)
                        << "the panel of the step " << step->GetName() << " (" << panel.left << ", " << panel.top << ") - ("
                        << panel.right << ", " << panel.bottom << ") covers " << chest << " on the floor at y " << line.first;
                }
            }
            EXPECT_GT(panels, 5);
        }
    }
}

// The luggage store's labels (the room number, the pieces left) are drawn over
// the figures walking past the store: each store place has its clip, at the
// same place, in a layer after the characters; and every guest whose luggage
// has more than one piece has its count.
TEST_F(CampaignDataTest, EveryLevelsStoreLabelsAreDrawnOverTheWalkingFigures) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, kStages - 1, said);
        ASSERT_TRUE(scene) << said;
        int labels = -1, characters = -1, index = 0;
        for (const auto& child : scene->GetRoot()->GetChildren()) {
            if (child->GetName() == "LuggageLabels") labels = index;
            if (child->GetName() == "Characters") characters = index;
            ++index;
        }
        ASSERT_GE(labels, 0) << "no LuggageLabels";
        EXPECT_GT(labels, characters);
        const boost::shared_ptr<Kelm::Clip> store = scene->GetObject("_root.LuggageStore");
        ASSERT_TRUE(store);
        EXPECT_GE(store->GetChildCount(), 3);
        for (const auto& place : store->GetChildren()) {
            const boost::shared_ptr<Kelm::Clip> label = scene->GetObject("_root.LuggageLabels." + place->GetName());
            ASSERT_TRUE(label) << place->GetName();
            EXPECT_EQ(label->GetAbsolutePosition(), place->GetAbsolutePosition()) << place->GetName();
        }
        for (const auto& figure : scene->GetObject("_library")->GetChildren()) {
            const boost::shared_ptr<Kelm::Clip> items = figure->FindChild("Luggage.Items");
            if (!items || items->GetChildCount() < 2) continue;
            EXPECT_TRUE(figure->FindChild("Luggage.Icon.Count.Number")) << figure->GetName() << " has no count";
        }
    }
}

// A room's point popup ("+20", "Colour match") rises from the foot of the door
// and ends under its number plate: from the popups' old place the plate was
// hidden while they rose. Every frame of a popup's life, in every room.
TEST_F(CampaignDataTest, EveryRoomsPointPopupsLeaveItsNumberPlateReadable) {
    for (int level = 0; level < kLevels; ++level) {
        SCOPED_TRACE(Name("level %d", level));
        std::string said;
        const boost::shared_ptr<Kelm::Scene> scene = Load(level, kStages - 1, said);
        ASSERT_TRUE(scene) << said;
        const boost::shared_ptr<TGameBase> screen(new Kelm::testing_support::FakeScreen(scene));
        testing::internal::CaptureStderr();
        const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(hotel);
        ASSERT_FALSE(hotel->GetRooms().empty());
        for (const auto& entry : hotel->GetRooms()) {
            const boost::shared_ptr<Kelm::Clip> plate = entry.second->GetClip()->FindChild("Plate");
            const auto plateImage = plate ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(plate->GetContent())
                                          : boost::shared_ptr<Kelm::TImageExRenderable>();
            ASSERT_TRUE(plateImage && plateImage->GetWidth() > 0) << "room " << entry.first;
            const Kelm::KelmVector2 p = plate->GetAbsolutePosition();
            const float pw = static_cast<float>(plateImage->GetWidth()), ph = static_cast<float>(plateImage->GetHeight());
            const boost::shared_ptr<THotelPointEffect> effect = hotel->AddPointEffectAtRoom(entry.second);
            ASSERT_TRUE(effect) << "room " << entry.first;
            effect->AddPointsWithKind(20, 10, Kelm::Color(255, 255, 255, 255));
            for (int frame = 0; effect->IsAlive() && frame < 200; ++frame) {
                for (int line = 0; line < effect->GetLineCount(); ++line) {
                    const boost::shared_ptr<Kelm::Clip> text = effect->GetClip()->FindChild(Name("Line%02d.Text", line));
                    const auto words = text ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(text->GetContent())
                                            : boost::shared_ptr<Kelm::TRenderableString>();
                    ASSERT_TRUE(words && words->GetFont()) << line;
                    float w = 0, h = 0;
                    MeasureText(words->GetFont(), words->GetWideText(), w, h);
                    ASSERT_GT(w, 0.0f);
                    // A line is drawn centred on its clip.
                    const Kelm::KelmVector2 at = text->GetAbsolutePosition();
                    EXPECT_FALSE(at.x - w / 2 < p.x + pw / 2 && p.x - pw / 2 < at.x + w / 2 && at.y - h / 2 < p.y + ph / 2 &&
                                 p.y - ph / 2 < at.y + h / 2)
                        << "room " << entry.first << ": the popup's line " << line << " at (" << at.x << ", " << at.y
                        << ") covers the plate at (" << p.x << ", " << p.y << ") in frame " << frame;
                    if (HasFailure()) return;
                }
                effect->Update(0.05f);
            }
        }
    }
}

// Once the day's goal is reached the goal bar gives way to the empty expert bar
// and the number beside the goblet to the expert goal: the label there says so
// ("Goal reached!" over "Expert goal", with the expert goblet), where it still
// read "Goal" and a person saw no sign that the goal was met.
TEST_F(CampaignDataTest, TheHudSaysTheGoalIsReachedAndNamesTheExpertGoalAfterIt) {
    std::string said;
    const boost::shared_ptr<Kelm::Scene> scene = Load(0, 0, said);
    ASSERT_TRUE(scene) << said;
    // The rows of the texts drawn under a clip, in lower case.
    const auto texts = [this](const boost::shared_ptr<Kelm::Clip>& clip) {
        std::vector<std::string> rows;
        std::function<void(const boost::shared_ptr<Kelm::Clip>&)> walk = [&](const boost::shared_ptr<Kelm::Clip>& c) {
            if (const auto words = boost::dynamic_pointer_cast<Kelm::TRenderableString>(c->GetContent()))
                if (!words->GetText().empty()) rows.push_back(RowText(words->GetText()));
            for (const auto& child : c->GetChildren()) walk(child);
        };
        if (clip) walk(clip);
        return rows;
    };
    const boost::shared_ptr<Kelm::Clip> normal = scene->GetObject("_root.HUD.NormalBackground");
    ASSERT_TRUE(normal);
    const std::vector<std::string> before = texts(normal->FindChild("GoalGoblet"));
    const std::vector<std::string> after = texts(normal->FindChild("ExpertGoalGoblet"));
    EXPECT_EQ(before, std::vector<std::string>{"goal"});
    EXPECT_EQ(after, (std::vector<std::string>{"goal reached!", "expert goal"}));
    // No label outside the two clips stays up in both states.
    for (const auto& child : normal->GetChildren()) {
        if (child->GetName() == "GoalGoblet" || child->GetName() == "ExpertGoalGoblet") continue;
        for (const std::string& row : texts(child)) EXPECT_EQ(row.find("goal"), std::string::npos) << child->GetName();
    }
}

}  // namespace
