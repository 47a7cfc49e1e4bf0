// A guest's life in title 1's demo hotel as it ships (its pictures loaded, the
// scene drawn every frame, as the game draws it: doors end their animations
// when drawn), with the automatic drop: it arrives at the desk with its
// luggage in the store, rides the lift to its room with its icon in the store
// and its pieces on the room's plates, steps out to ask (luggage first), goes
// to sleep when it has nothing left to ask, and unserved it leaves in sorrow
// for -100 points and takes its luggage icon out of the store. The devil's
// neighbour shows a second bubble. Copies of the level whose GuestC
// lacks "Luggage" or whose list names reception 5 say so once and play on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/animation/AnimationObjectKinds.h"
#include "engine/animation/ParticleManager.h"
#include "engine/animation/ParticleSystem.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCatIntruder.h"
#include "game/hotel/HotelGrannyIntruder.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelPlayer.h"
#include "game/hotel/HotelRoom.h"
#include "game/model/Elevator.h"
#include "game/model/Item.h"
#include "game/model/Request.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/game/hotel/GuestLevel.h"
#include "tests/support/FakeGame.h"

namespace {

namespace fs = std::filesystem;

const int kSorrow = 9;
const int kHit = 5;  // the granny knocking

// Fake pictures whose pixels read as opaque white, so that the guests' luggage
// icons give hit maps as the real pictures do.
class ReadableImage : public Kelm::test::FakeImage {
public:
    explicit ReadableImage(Kelm::test::LoadLog& log) : FakeImage(log), mTexture(new Kelm::test::FakeTexture(log)) {}
    bool ReadPixels(int, int, int w, int h, uint32_t* buffer) override {
        std::fill(buffer, buffer + static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFFFFu);
        return true;
    }
    boost::shared_ptr<Kelm::ImageTexture> GetLoadedTexture() override {
        const boost::shared_ptr<Kelm::ImageTexture> own = FakeImage::GetLoadedTexture();
        return own ? own : mTexture;
    }

private:
    boost::shared_ptr<Kelm::ImageTexture> mTexture;
};

class ReadableRenderer : public Kelm::test::FakeRenderer {
public:
    explicit ReadableRenderer(Kelm::test::LoadLog& log) : FakeRenderer(log), mLoads(log) {}
    boost::shared_ptr<Kelm::Image> CreateImage() override {
        return boost::shared_ptr<Kelm::Image>(new ReadableImage(mLoads));
    }

private:
    Kelm::test::LoadLog& mLoads;
};

class DemoHotelGuests : public Kelm::test::SceneTest {
protected:
    void SetUp() override {
        Kelm::RegisterAnimationObjectKinds();
        scoped.system.mRenderer.reset(new ReadableRenderer(loads));
        fs::current_path(fs::path(KELM_SOURCE_DIR) / "dataQX");
        resources->SetParticleLoader(Kelm::CreateParticleLoader());
        ASSERT_TRUE(resources->LoadManifest("properties/ResourceManifest.xml")) << resources->GetErrorText();
        for (const char* group : {"Init", "CommonGame", "CharacterAnimation", "Level_00"})
            ASSERT_TRUE(resources->LoadGroupNow(group)) << group;
    }
    void TearDown() override { fs::current_path(folder); }

    // The shipped level under the stage's walk mask, changed by the function
    // before the level is set up; the set-up's stderr in said.
    void Start(int walkMask, const std::function<void(Kelm::Scene&)>& change = std::function<void(Kelm::Scene&)>()) {
        scene = Kelm::Scene::Create();
        scene->SetParticleManager(boost::shared_ptr<PFX::pfxParticleManager>(new PFX::pfxParticleManager));
        scene->SetActiveGroups(walkMask);
        ASSERT_TRUE(scene->Load("properties/level/Level_00.xml"));
        if (change) change(*scene);
        screen.reset(new Kelm::testing_support::FakeScreen(scene));
        testing::internal::CaptureStderr();
        hotel = THotelImpl::Create(screen);
        said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(hotel) << said;
        hotel->SetAutoPlace(true);
        for (int i = 0; i < 8 && hotel->GetState() != EHotelState::PLAYING; ++i) Frame(0.0f);
        ASSERT_EQ(hotel->GetState(), EHotelState::PLAYING);
    }
    // The stage's record in the place of the first stage's, which a level
    // outside the application reads.
    static std::function<void(Kelm::Scene&)> StageRecord(int stage) {
        return [stage](Kelm::Scene& level) {
            const boost::shared_ptr<Kelm::sVar> first = level.GetVariable("Level00Cfg");
            const boost::shared_ptr<Kelm::sVar> record = level.GetVariable("Level0" + std::to_string(stage) + "Cfg");
            ASSERT_TRUE(first && record);
            for (const char* name : {"Time", "GoalPoints", "ExpertPoints", "Customers"}) {
                std::string value;
                ASSERT_TRUE(record->GetString(name, value, "")) << name;
                first->SetSubValue(name, value);
            }
        };
    }
    // One frame as the game runs it: the scene, the level, the drawing.
    void Frame(float dt = 0.05f) {
        scene->Update(dt);
        hotel->Update(dt);
        graphics.draws.clear();
        scene->Draw(&graphics);
        const boost::shared_ptr<TElevator> lift = hotel->GetElevators().empty()
                                                      ? boost::shared_ptr<TElevator>()
                                                      : boost::static_pointer_cast<TElevator>(hotel->GetElevators()[0]);
        stuckFor = lift && lift->GetState() == TElevator::kClosing ? stuckFor + dt : 0.0f;
        longestClosing = std::max(longestClosing, stuckFor);
    }
    // Frames until the condition holds, at most the seconds of play.
    bool Until(const std::function<bool()>& condition, float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.05f) {
            if (condition()) return true;
            Frame();
        }
        return condition();
    }
    boost::shared_ptr<THotelCustomer> Guest(const std::string& name) const {
        for (const auto& guest : hotel->GetCustomers())
            if (guest->GetClip() && guest->GetClip()->GetName() == name) return guest;
        return boost::shared_ptr<THotelCustomer>();
    }
    static int KindOf(const boost::shared_ptr<THotelCustomer>& guest) {
        return guest && guest->GetRequest() && !guest->GetRequest()->IsOver() ? HotelRequestKind(guest->GetRequest())
                                                                              : -1;
    }
    // The level's points: banked and the player's own.
    int Points() const {
        const boost::shared_ptr<THotelPlayer> player = boost::dynamic_pointer_cast<THotelPlayer>(hotel->GetPlayer());
        return hotel->GetBankedPoints() + (player ? player->GetUnbankedPoints() : 0);
    }
    bool Asks(const boost::shared_ptr<THotelCustomer>& guest, int kind) const {
        return guest->GetState() == EGuestState::REQUEST && KindOf(guest) == kind;
    }

    Kelm::test::RecordingGraphics graphics;
    boost::shared_ptr<Kelm::Scene> scene;
    boost::shared_ptr<TGameBase> screen;
    boost::shared_ptr<THotelImpl> hotel;
    std::string said;
    float stuckFor = 0.0f;
    float longestClosing = 0.0f;
};

TEST_F(DemoHotelGuests, AGuestAsksAtItsDoorSleepsWhenDoneAndAnUnservedOneLeavesInSorrow) {
    Start(1);
    EXPECT_EQ(said, "");
    guest_level::LogLines log;
    // Client01 (GuestA, two pieces) arrives at 2 s.
    ASSERT_TRUE(Until([&] { return Guest("Customer00") != nullptr; }, 3.0f));
    const boost::shared_ptr<THotelCustomer> guest = Guest("Customer00");
    const boost::shared_ptr<TLuggage> luggage = guest->GetLuggage();
    ASSERT_TRUE(luggage);
    EXPECT_EQ(luggage->GetPieceCount(), 2);
    const boost::shared_ptr<TLuggageSlot> place = guest->GetLuggageStore();
    ASSERT_TRUE(place);
    EXPECT_EQ(place->luggage, luggage);
    EXPECT_EQ(place->clip->GetChildCount(), 0);  // the icon shows once the guest walks
    EXPECT_EQ(guest->GetState(), EGuestState::RECEPTION);
    // The figure's own "Luggage" is what the level copies; it is not drawn with the guest.
    ASSERT_TRUE(guest->GetClip()->FindChild("Luggage")) << "the figure has no Luggage";
    EXPECT_FALSE(guest->GetClip()->FindChild("Luggage")->IsVisible());
    EXPECT_TRUE(luggage->GetIcon()->IsVisible());

    // Two seconds at the desk, then the drop on Room01: the icon in the store,
    // the pieces on the room's plates.
    ASSERT_TRUE(Until([&] { return guest->GetState() == EGuestState::WALKING; }, 2.5f));
    const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
    ASSERT_TRUE(room);
    EXPECT_EQ(room->GetNumber(), 1);
    EXPECT_EQ(place->clip->GetChildCount(), 1);
    EXPECT_EQ(room->CountLuggagePieces(), 2);
    EXPECT_EQ(room->GetPlatesItemClip()->GetChildCount(), 2);
    for (const auto& piece : room->GetPlatesItemClip()->GetChildren()) EXPECT_TRUE(piece->IsVisible()) << piece->GetName();
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(luggage->GetPieceItem(i)->GetItemClip()->IsVisible()) << i;

    // Up in the lift to floor 1, in through the door, out again to ask for the luggage.
    bool rode = false;
    ASSERT_TRUE(Until(
        [&] {
            const auto parent = guest->GetClip()->GetParent();
            const auto cabin = parent ? parent->GetParent() : boost::shared_ptr<Kelm::Clip>();
            rode = rode || (cabin && cabin->GetName() == "Elevator");
            return Asks(guest, 0);
        },
        30.0f))
        << guest->GetState() << " lift state " << hotel->GetElevators()[0]->GetState();
    EXPECT_TRUE(rode);
    EXPECT_TRUE(log.Has("Customer00") && log.Has("Entering the room") && log.Has("Leaving the room"));
    EXPECT_EQ(guest->GetRequest()->GetItem(), luggage->GetPieceItem(0));
    EXPECT_GT(room->GetRequestClip()->GetChildCount(), 1);  // the luggage's picture beside "Background"

    // The player carries both pieces: the icon leaves the store; the one visit
    // hands both over (10 and 20 points with the combo) and frees the store's
    // place (with the quick bonus), and the second suitcase request, with nothing left to ask for,
    // never comes.
    hotel->TakeLuggage(luggage);
    hotel->TakeLuggage(luggage);
    EXPECT_EQ(luggage->CountCarried(), 2);
    EXPECT_EQ(place->clip->GetChildCount(), 0);
    const int before = Points();
    hotel->ServeRoom(room);
    EXPECT_GE(Points(), before + 30);  // and the quick bonus
    EXPECT_EQ(luggage->CountOpen(), 0);
    EXPECT_TRUE(place->IsFree());
    EXPECT_FALSE(guest->GetLuggageStore());

    // Then its own requests: Drink after 3 s; with Food the last one taken
    // from its list, it goes to sleep until Food is due.
    bool askedForLuggage = false;
    ASSERT_TRUE(Until(
        [&] {
            askedForLuggage = askedForLuggage || KindOf(guest) == 0;
            return Asks(guest, 2);
        },
        6.0f));
    EXPECT_FALSE(askedForLuggage);
    EXPECT_FALSE(guest->IsSleeping());
    hotel->PickItem(2);
    hotel->ServeRoom(room);
    ASSERT_TRUE(Until([&] { return guest->GetState() == EGuestState::IN_ROOM; }, 2.0f));
    EXPECT_TRUE(guest->IsSleeping());
    boost::shared_ptr<Kelm::Clip> zzz;
    room->FindObject(zzz, "ZzzParticle");
    ASSERT_TRUE(zzz);
    EXPECT_TRUE(zzz->IsVisible());
    ASSERT_TRUE(Until([&] { return Asks(guest, 3); }, 8.0f));
    // Out at its door with the Food bubble it is awake: no sleep marks beside
    // the bubble, and the delivery is taken.
    EXPECT_FALSE(guest->IsSleeping());
    EXPECT_FALSE(zzz->IsVisible());
    hotel->PickItem(3);
    hotel->ServeRoom(room);
    EXPECT_EQ(guest->GetState(), EGuestState::HAPPY);
    // Leaving, it sleeps no more.
    EXPECT_FALSE(guest->IsSleeping());
    EXPECT_FALSE(zzz->IsVisible());
    EXPECT_EQ(hotel->GetCustomersServed(), 1);

    // Client02 in Room02 is never served: its patience (five hearts, 320 s) runs out at its door,
    // it leaves in sorrow, costs 100 points and its icon leaves the store.
    const boost::shared_ptr<THotelCustomer> unserved = Guest("Customer01");
    ASSERT_TRUE(unserved);
    const boost::shared_ptr<TLuggageSlot> itsPlace = unserved->GetLuggageStore();
    ASSERT_TRUE(itsPlace);
    // Others may leave meanwhile: the counts of the frame before it left.
    int lostBefore = 0, pointsBefore = 0, lostPointsBefore = 0;
    ASSERT_TRUE(Until(
        [&] {
            if (unserved->GetState() == EGuestState::UNHAPPY) return true;
            lostBefore = hotel->GetCustomersLost();
            lostPointsBefore = hotel->GetLostPoints();
            pointsBefore = hotel->GetHotelPlayer()->GetUnbankedPoints();
            return false;
        },
        400.0f));
    EXPECT_EQ(unserved->GetAction(), kSorrow);
    EXPECT_EQ(hotel->GetCustomersLost() - lostBefore, 1);
    EXPECT_EQ(hotel->GetLostPoints() - lostPointsBefore, -100);
    EXPECT_EQ(hotel->GetHotelPlayer()->GetUnbankedPoints() - pointsBefore, -100);
    EXPECT_TRUE(itsPlace->IsFree());
    EXPECT_EQ(itsPlace->clip->GetChildCount(), 0);
    EXPECT_EQ(unserved->GetRoom()->CountLuggagePieces(), 0);
    // The lift never waited long on its doors.
    EXPECT_LT(longestClosing, 2.0f);
}

// The devil dropped in Room02 beside the first guest's Room01 (the second guest
// goes up to Room03): once the devil asks, its neighbour at its own door shows
// the devil's bubble as a second request.

// Suitcases carried to the room while their guest is still on its way are
// handed over on arrival at the door: no refusal clears the errands queued
// behind, and the guest never asks for them.
// Two guests of one kind carry bags that look alike (the first day's second
// and third guests are both GuestB): in the store each guest's bags wear the
// number plate of its own room, from the walk to the room on.
TEST_F(DemoHotelGuests, TheBagsOfTwoGuestsOfOneKindWearTheirOwnRoomsNumbers) {
    Start(1);
    ASSERT_TRUE(Until([&] { return Guest("Customer01") != nullptr; }, 16.0f));
    // The plate leaves the icon for the store's labels layer while the icon is in the store.
    const auto plateOf = [](const boost::shared_ptr<THotelCustomer>& guest) {
        for (const Kelm::Clip::Ptr& label : guest->GetLuggage()->GetLabels())
            if (label->GetName() == "RoomPlate") return label;
        return Kelm::Clip::Ptr();
    };
    ASSERT_TRUE(plateOf(Guest("Customer01")));
    EXPECT_FALSE(plateOf(Guest("Customer01"))->IsVisible());  // no room yet
    ASSERT_TRUE(Until([&] { return Guest("Customer02") && Guest("Customer02")->GetState() == EGuestState::WALKING; },
                      40.0f));
    std::set<std::wstring> numbers;
    for (const char* name : {"Customer01", "Customer02"}) {
        SCOPED_TRACE(name);
        const boost::shared_ptr<THotelCustomer> guest = Guest(name);
        ASSERT_TRUE(guest->GetRoom() && guest->GetLuggageStore());
        EXPECT_EQ(guest->GetLuggageStore()->clip->GetChildCount(), 1);
        const Kelm::Clip::Ptr plate = plateOf(guest);
        ASSERT_TRUE(plate);
        EXPECT_TRUE(plate->IsVisible());
        ASSERT_TRUE(plate->GetParent() && plate->GetParent()->GetParent());
        EXPECT_EQ(plate->GetParent()->GetParent()->GetName(), "LuggageLabels");
        const Kelm::Clip::Ptr number = plate->FindChild("Plate.Number");
        ASSERT_TRUE(number);
        const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(number->GetContent());
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetWideText(), std::to_wstring(guest->GetRoom()->GetNumber()));
        numbers.insert(text->GetWideText());
    }
    EXPECT_EQ(numbers.size(), 2u);
}

// Errands queued at a stack of suitcases pile their icons upward from the
// store's floor line, where the store draws the bags' room plate and the count
// of pieces left: the icons hid both. An icon that would cover a label moves
// aside; measured on what is drawn after three clicks on the stack.
TEST_F(DemoHotelGuests, ErrandIconsAtTheStoreLeaveTheBagsRoomPlateAndCountInSight) {
    Start(1);
    ASSERT_TRUE(Until([&] { return Guest("Customer00") && Guest("Customer00")->GetState() == EGuestState::WALKING; }, 5.0f));
    const boost::shared_ptr<TLuggage> luggage = Guest("Customer00")->GetLuggage();
    ASSERT_TRUE(luggage);
    ASSERT_EQ(luggage->GetPieceCount(), 2);
    Kelm::Clip::Ptr plate, count;
    for (const Kelm::Clip::Ptr& label : luggage->GetLabels()) (label->GetName() == "RoomPlate" ? plate : count) = label;
    ASSERT_TRUE(plate && count);
    ASSERT_TRUE(plate->IsVisible() && count->IsVisible());
    // The first suitcase as drawn (a picture is drawn centred on its clip), clicked three times.
    const Kelm::Clip::Ptr suitcase = luggage->GetIcon()->FindChild("Normal.Icon00");
    ASSERT_TRUE(suitcase);
    const Kelm::KelmVector2 at = suitcase->GetAbsolutePosition();
    for (int i = 0; i < 3; ++i) {
        hotel->OnClick(static_cast<int>(at.x), static_cast<int>(at.y));
        hotel->OnMouseUp(static_cast<int>(at.x), static_cast<int>(at.y), 0);
    }
    const Kelm::Clip::Ptr queue = scene->GetObject("_root.RequestQueue");
    ASSERT_TRUE(queue);
    ASSERT_EQ(queue->GetChildCount(), 3);
    Frame(0.0f);
    struct Box {
        float left, top, right, bottom;
    };
    const auto drawn = [&](const Kelm::Clip::Ptr& clip) {
        std::vector<Box> boxes;
        const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent());
        Kelm::Image* const picture = image ? image->GetImage().get() : nullptr;
        for (const auto& draw : graphics.draws)
            if (draw.what == "image" && picture && draw.image == picture) {
                const float x = draw.matrix.m[2][0], y = draw.matrix.m[2][1];
                const float w = draw.srcW > 0 ? draw.srcW : picture->GetCelWidth();
                const float h = draw.srcH > 0 ? draw.srcH : picture->GetCelHeight();
                boxes.push_back(Box{x - w / 2, y - h / 2, x + w / 2, y + h / 2});
            }
        return boxes;
    };
    // The rooms' number plates are the same picture: the bags' is the one drawn where it stands.
    std::vector<Box> plates;
    ASSERT_TRUE(plate->FindChild("Plate")) << "no Plate";
    ASSERT_TRUE(count->FindChild("Number")) << "no Number";
    const Kelm::KelmVector2 plateAt = plate->FindChild("Plate")->GetAbsolutePosition();
    for (const Box& b : drawn(plate->FindChild("Plate")))
        if (b.left <= plateAt.x && plateAt.x <= b.right && b.top <= plateAt.y && plateAt.y <= b.bottom) plates.push_back(b);
    ASSERT_EQ(plates.size(), 1u);
    const Kelm::KelmVector2 countAt = count->FindChild("Number")->GetAbsolutePosition();
    const std::vector<Box> icons = drawn(queue->GetChild(0)->FindChild("Background"));
    ASSERT_EQ(icons.size(), 3u);
    for (const Box& icon : icons) {
        const Box& p = plates[0];
        EXPECT_FALSE(icon.left < p.right && p.left < icon.right && icon.top < p.bottom && p.top < icon.bottom)
            << "an icon at " << icon.left << ", " << icon.top << " covers the room plate at " << p.left << ", " << p.top;
        EXPECT_FALSE(icon.left <= countAt.x && countAt.x <= icon.right && icon.top <= countAt.y && countAt.y <= icon.bottom)
            << "an icon at " << icon.left << ", " << icon.top << " covers the count at " << countAt.x << ", " << countAt.y;
    }
}

// The porter and the servant stand and walk by the luggage store: the bags'
// room plate is drawn after both figures, also while they stand on it.
TEST_F(DemoHotelGuests, TheBagsRoomPlateIsDrawnOverThePorterAndTheServant) {
    Start(1);
    ASSERT_TRUE(Until([&] { return Guest("Customer00") && Guest("Customer00")->GetState() == EGuestState::WALKING; }, 5.0f));
    const boost::shared_ptr<TLuggage> luggage = Guest("Customer00")->GetLuggage();
    ASSERT_TRUE(luggage);
    Kelm::Clip::Ptr plate;
    for (const Kelm::Clip::Ptr& label : luggage->GetLabels())
        if (label->GetName() == "RoomPlate") plate = label;
    ASSERT_TRUE(plate && plate->IsVisible());
    const Kelm::Clip::Ptr porter = scene->GetObject("_root.Characters.Player"),
                          servant = scene->GetObject("_root.Characters.Igor");
    ASSERT_TRUE(porter && servant);
    const Kelm::KelmVector2 store = Guest("Customer00")->GetLuggageStore()->clip->GetAbsolutePosition();
    for (const Kelm::Clip::Ptr& figure : {porter, servant}) figure->SetAbsolutePosition(store.x, store.y);
    Frame(0.0f);
    const auto pictureOf = [](const Kelm::Clip::Ptr& clip) -> Kelm::Image* {
        const auto image = clip ? boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent())
                                : boost::shared_ptr<Kelm::TImageExRenderable>();
        return image && image->IsVisible() && clip->IsVisible() ? image->GetImage().get() : nullptr;
    };
    // The last draw of a figure's shown cel, and where the plate is drawn.
    const auto lastDrawOf = [&](const Kelm::Clip::Ptr& figure) {
        std::set<Kelm::Image*> cels;
        for (const Kelm::Clip::Ptr& child : figure->GetChildren())
            if (child->GetName().compare(0, 4, "Anim") == 0 && pictureOf(child)) cels.insert(pictureOf(child));
        int last = -1;
        for (size_t i = 0; i < graphics.draws.size(); ++i)
            if (graphics.draws[i].what == "image" && cels.count(graphics.draws[i].image)) last = static_cast<int>(i);
        return last;
    };
    int plateDraw = -1;
    ASSERT_TRUE(plate->FindChild("Plate")) << "no Plate";
    Kelm::Image* const platePicture = pictureOf(plate->FindChild("Plate"));
    const Kelm::KelmVector2 plateAt = plate->FindChild("Plate")->GetAbsolutePosition();
    for (size_t i = 0; i < graphics.draws.size(); ++i) {
        const auto& draw = graphics.draws[i];
        if (draw.what == "image" && draw.image == platePicture && std::abs(draw.matrix.m[2][0] - plateAt.x) < 1.0f &&
            std::abs(draw.matrix.m[2][1] - plateAt.y) < 1.0f)
            plateDraw = static_cast<int>(i);
    }
    ASSERT_GE(plateDraw, 0);
    const int porterDraw = lastDrawOf(porter), servantDraw = lastDrawOf(servant);
    ASSERT_GE(porterDraw, 0);
    ASSERT_GE(servantDraw, 0);
    EXPECT_GT(plateDraw, porterDraw);
    EXPECT_GT(plateDraw, servantDraw);
}

TEST_F(DemoHotelGuests, SuitcasesBroughtBeforeTheGuestAsksAreHandedOverAndNotAskedForAgain) {
    Start(1);
    ASSERT_TRUE(Until([&] { return Guest("Customer00") && Guest("Customer00")->GetState() == EGuestState::WALKING; }, 5.0f));
    const boost::shared_ptr<THotelCustomer> guest = Guest("Customer00");
    const boost::shared_ptr<TLuggage> luggage = guest->GetLuggage();
    const boost::shared_ptr<THotelRoom> room = guest->GetRoom();
    ASSERT_TRUE(luggage && room);
    const boost::shared_ptr<TLuggageSlot> place = guest->GetLuggageStore();
    ASSERT_TRUE(place);

    // One piece carried up early: taken, scored, the other still asked for later.
    hotel->TakeLuggage(luggage);
    hotel->AddAction("DrinkDef", nullptr, boost::weak_ptr<TButton>());  // an errand waiting behind
    ASSERT_EQ(hotel->GetActions()->size(), 1u);
    const int before = Points();
    hotel->ServeRoom(room);
    EXPECT_EQ(Points(), before + 10);
    EXPECT_EQ(luggage->CountOpen(), 1);
    EXPECT_EQ(hotel->GetActions()->size(), 1u);  // not cleared

    // The guest asks for the piece still in the store; it answers that request.
    ASSERT_TRUE(Until([&] { return Asks(guest, 0); }, 30.0f));
    EXPECT_EQ(guest->GetRequest()->GetItem(), luggage->GetPieceItem(1));
    hotel->TakeLuggage(luggage);
    hotel->ServeRoom(room);
    EXPECT_EQ(luggage->CountOpen(), 0);
    EXPECT_TRUE(place->IsFree());
    // No second suitcase request: its own Drink comes next.
    bool askedForLuggage = false;
    ASSERT_TRUE(Until(
        [&] {
            askedForLuggage = askedForLuggage || KindOf(guest) == 0;
            return Asks(guest, 2);
        },
        6.0f));
    EXPECT_FALSE(askedForLuggage);
}
TEST_F(DemoHotelGuests, TheDevilsNeighbourShowsASecondBubble) {
    Start(1);
    hotel->SetAutoPlace(false);
    const std::map<std::string, int> drops = {{"Customer00", 1}, {"Customer01", 3}, {"Customer02", 2}};
    boost::shared_ptr<THotelCustomer> neighbour;
    ASSERT_TRUE(Until(
        [&] {
            for (const auto& guest : hotel->GetCustomers()) {
                const auto drop = drops.find(guest->GetClip()->GetName());
                if (guest->GetState() == EGuestState::RECEPTION && drop != drops.end())
                    hotel->PlaceCustomer(guest, hotel->GetRooms().at(drop->second));
                if (!guest->IsDevil() && guest->GetAnnoyRequest()) neighbour = guest;
            }
            return neighbour != nullptr;
        },
        60.0f));
    const boost::shared_ptr<THotelCustomer> devil = Guest("Customer02");
    ASSERT_TRUE(devil && devil->IsDevil());
    ASSERT_TRUE(devil->GetRequest());
    EXPECT_FALSE(devil->GetRequest()->IsOver());  // heard as soon as it is due, while the devil steps out
    EXPECT_EQ(neighbour, Guest("Customer00"));
    EXPECT_EQ(HotelRequestKind(neighbour->GetAnnoyRequest()), 21);
    EXPECT_EQ(neighbour->GetState(), EGuestState::REQUEST);
    EXPECT_EQ(neighbour->GetRoom()->GetSecondRequestClip()->GetChildCount(), 1);
    // The guest upstairs hears nothing.
    EXPECT_FALSE(Guest("Customer01")->GetAnnoyRequest());
    EXPECT_EQ(hotel->GetRooms().at(3)->GetSecondRequestClip()->GetChildCount(), 0);
    EXPECT_LT(longestClosing, 2.0f);
}

// A copy of the level whose GuestC lacks "Luggage", or whose customer list
// sends a guest to reception 5: one line each, and the other guests still come.
TEST_F(DemoHotelGuests, ABrokenCopySaysSoOnceAndPlaysOn) {
    Start(1, [](Kelm::Scene& level) {
        level.GetObject("_library.GuestC")->RemoveChild(std::string("Luggage"));
        const boost::shared_ptr<Kelm::sVar> record = level.GetVariable("Level00Cfg");
        ASSERT_TRUE(record);
        record->SetSubValue("Customers", "2, Client01, 6, Client02(5), 12, Client04, 20, Client03");
    });
    EXPECT_NE(said.find("\"Client02\" to reception 5"), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Until([&] { return Guest("Customer03") != nullptr; }, 25.0f));
    const std::string err = testing::internal::GetCapturedStderr();
    const size_t line = err.find("guest template \"GuestC\" has no usable \"Luggage\"");
    EXPECT_NE(line, std::string::npos) << err;
    EXPECT_EQ(err.find("has no usable", err.find("has no usable") + 1), std::string::npos) << err;
    EXPECT_FALSE(Guest("Customer03")->GetLuggage());
    EXPECT_FALSE(Guest("Customer03")->GetLuggageStore());
    EXPECT_TRUE(Guest("Customer00"));
    EXPECT_TRUE(Guest("Customer02"));
    EXPECT_FALSE(Guest("Customer01"));
}

// Stage 1 brings Client05 (the third arrival) with its cat. Its luggage
// delivered, it asks for the cat, which runs out; the player catches it and
// keeps it, and the guest leaves unserved: the cat is no intruder any more and
// no longer in the player's hands.
TEST_F(DemoHotelGuests, ALostGuestsCatLeavesTheIntrudersAndThePlayersHands) {
    Start(2, StageRecord(1));
    ASSERT_TRUE(Until([&] { return Guest("Customer02") != nullptr; }, 12.0f));
    const boost::shared_ptr<THotelCustomer> guest = Guest("Customer02");
    const boost::shared_ptr<THotelCatIntruder> cat = guest->GetCat();
    ASSERT_TRUE(cat);
    const auto intruder = [&] {
        const auto& all = hotel->GetIntruders();
        return std::find(all.begin(), all.end(), boost::shared_ptr<THotelIntruder>(cat)) != all.end();
    };
    EXPECT_TRUE(intruder());
    const boost::shared_ptr<TLuggage> luggage = guest->GetLuggage();
    ASSERT_TRUE(luggage);
    for (int piece = 0; piece < luggage->GetPieceCount(); ++piece) {
        ASSERT_TRUE(Until([&] { return Asks(guest, 0); }, 40.0f)) << piece;
        hotel->TakeLuggage(luggage);
        hotel->ServeRoom(guest->GetRoom());
    }
    ASSERT_TRUE(Until([&] { return cat->IsNotHeld(); }, 20.0f));
    hotel->PickUpCat(cat);
    const boost::shared_ptr<THotelPlayer> player = hotel->GetHotelPlayer();
    ASSERT_TRUE(player->HasItem(cat->GetItem()));

    ASSERT_TRUE(Until([&] { return guest->GetState() == EGuestState::UNHAPPY; }, 240.0f));
    EXPECT_FALSE(intruder());
    EXPECT_FALSE(player->HasItem(cat->GetItem()));
    EXPECT_FALSE(guest->GetCat());
}

// Stage 1's granny knocks at a door whose guest stands asking; that guest
// leaves unserved, and she is sent on her way at once instead of knocking at
// an empty room for the rest of the level.
TEST_F(DemoHotelGuests, AGrannyKnockingForALostGuestIsSentAway) {
    Start(2, StageRecord(1));
    boost::shared_ptr<THotelGrannyIntruder> granny;
    ASSERT_TRUE(Until(
        [&] {
            for (const auto& intruder : hotel->GetIntruders()) {
                const auto g = boost::dynamic_pointer_cast<THotelGrannyIntruder>(intruder);
                if (g && g->GetAction() == kHit) granny = g;
            }
            return granny != nullptr;
        },
        240.0f));
    boost::shared_ptr<THotelRoom> room;
    for (const auto& entry : hotel->GetRooms())
        if (hotel->FindHittingGranny(entry.second) == granny) room = entry.second;
    ASSERT_TRUE(room);
    const boost::shared_ptr<THotelCustomer> guest = boost::dynamic_pointer_cast<THotelCustomer>(room->GetCustomer());
    ASSERT_TRUE(guest);
    ASSERT_TRUE(Until([&] { return guest->GetState() == EGuestState::UNHAPPY || granny->GetAction() != kHit; }, 400.0f));
    ASSERT_EQ(guest->GetState(), EGuestState::UNHAPPY) << "she stopped knocking before the guest left";
    EXPECT_NE(granny->GetAction(), kHit);
    EXPECT_TRUE(granny->IsMoving());
    // She walks off her corridor; free again, she may come back later.
    EXPECT_TRUE(Until([&] { return !granny->GetTarget(); }, 30.0f));
}

// The floor's running requests reach a guest put on that floor later: the
// devil (Client04, first to come) asks in Room02; Client01, dropped in Room01
// while that request still runs, takes the devil's bubble as its second
// request once it asks at its own door.
TEST_F(DemoHotelGuests, AGuestPutOnAFloorLaterHearsTheRequestRunningThere) {
    Start(1, [](Kelm::Scene& level) {
        const boost::shared_ptr<Kelm::sVar> record = level.GetVariable("Level00Cfg");
        ASSERT_TRUE(record);
        record->SetSubValue("Customers", "2, Client04, 20, Client01");
    });
    hotel->SetAutoPlace(false);
    ASSERT_TRUE(Until([&] { return Guest("Customer00") && Guest("Customer00")->GetState() == EGuestState::RECEPTION; },
                      5.0f));
    const boost::shared_ptr<THotelCustomer> devil = Guest("Customer00");
    ASSERT_TRUE(devil->IsDevil());
    hotel->PlaceCustomer(devil, hotel->GetRooms().at(2));
    ASSERT_TRUE(Until(
        [&] {
            const auto late = Guest("Customer01");
            return late && late->GetState() == EGuestState::RECEPTION && KindOf(devil) >= 0 &&
                   devil->GetState() == EGuestState::REQUEST;
        },
        60.0f));
    const boost::shared_ptr<TVisualRequest> running = devil->GetRequest();
    const boost::shared_ptr<THotelCustomer> late = Guest("Customer01");
    hotel->PlaceCustomer(late, hotel->GetRooms().at(1));
    ASSERT_TRUE(Until([&] { return late->GetAnnoyRequest() != nullptr || running->IsOver(); }, 60.0f));
    EXPECT_FALSE(running->IsOver()) << "the devil's request ended before the guest asked";
    ASSERT_TRUE(late->GetAnnoyRequest());
    EXPECT_EQ(HotelRequestKind(late->GetAnnoyRequest()), 21);
    EXPECT_EQ(devil->GetRequest(), running);
}

}  // namespace
