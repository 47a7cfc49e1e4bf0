// Clicks on a target beside an errand icon, in the running game: the target
// is clicked, and the icon's errand stays as it was.
//
// Both suitcases of a two-piece stack picked, in the running game on the lodge's
// sixth day (title 1's first level, stage 5), by clicks at drawn places: the
// first two guests (two suitcases each, "x2" on the rack) taken to rooms, the
// porter sent to the shelves and the trash, and while he is away the first
// guest's stack and room clicked twice, then the second guest's stack and room.
// The second pick's errand icon stacks over the first stack and reaches the
// second; a click on the second stack where it shows beside that icon landed
// on the icon's click area, half an icon off its picture, and cancelled the
// second pick: crossed out, the second guest's pick never queued, and the
// second delivery refused with everything behind it. The icons now keep off
// the stacks; clicks on the floor just right of and below each icon, where
// that click area lay, leave every errand as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelLuggage.h"
#include "game/hotel/HotelPlayer.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelNeighbourClickRun : public gamerun::HotelPlayer {
protected:
    HotelNeighbourClickRun() { headless = true; }
    // The drawn errand icons: their pictures, centred on their clips.
    std::vector<Area> DrawnIcons() {
        std::vector<Area> drawn;
        if (const ClipPtr queue = Object("RequestQueue"))
            for (const ClipPtr& icon : queue->GetChildren()) {
                Area a;
                if (PictureArea(icon->FindChild("Background"), a)) drawn.push_back(a);
            }
        return drawn;
    }
    // A click on the stack where the person sees it: its leftmost point that
    // no errand icon covers.
    void ClickStack(const std::string& place) {
        Area stack;
        ASSERT_TRUE(PictureArea(Object("LuggageStore." + place), stack)) << place << " shows no suitcase";
        const std::vector<Area> icons = DrawnIcons();
        for (float fx = 0.1f; fx < 1.0f; fx += 0.1f) {
            const float x = stack.x + stack.w * fx, y = stack.y + stack.h * 0.5f;
            if (std::any_of(icons.begin(), icons.end(), [&](const Area& i) { return i.Holds(x, y); })) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            return;
        }
        FAIL() << "the icons cover all of " << place;
    }
    void ClickPlace(const std::string& name) {
        Area area;
        ASSERT_TRUE(PlaceArea(name, area)) << name;
        ClickInside(area);
    }
    // Something else takes a click there: an icon, a place, a suitcase, a
    // guest, or the bar along the bottom.
    bool TakesClick(float x, float y) {
        const std::vector<Area> icons = DrawnIcons();
        if (y >= 700.0f || std::any_of(icons.begin(), icons.end(), [&](const Area& i) { return i.Holds(x, y); }))
            return true;
        for (const auto& entry : HotelScene()->GetVariables()) {
            Area area;
            if (entry.first.size() > 3 && entry.first.compare(entry.first.size() - 3, 3, "Def") == 0 &&
                PlaceArea(entry.first, area) && area.Holds(x, y))
                return true;
        }
        std::vector<ClipPtr> figures;
        if (const ClipPtr store = Object("LuggageStore")) figures.assign(store->GetChildren().begin(), store->GetChildren().end());
        for (const Guest& guest : Guests()) figures.push_back(Object("Characters." + guest.name));
        for (const ClipPtr& figure : figures) {
            Area area;
            if (PictureArea(figure, area) && area.Holds(x, y)) return true;
        }
        return false;
    }
    // Clicks just past each drawn icon's picture, right of it and below it,
    // where nothing else takes one; how many were made. The icon's click area
    // once lay half an icon right of and below its picture, and such a click
    // cancelled its errand.
    int ClickBesideIcons() {
        int clicked = 0;
        for (const Area& icon : DrawnIcons())
            for (const std::pair<float, float>& at : {std::make_pair(icon.x + icon.w + 3.0f, icon.y + icon.h * 0.75f),
                                                      std::make_pair(icon.x + icon.w * 0.75f, icon.y + icon.h + 3.0f)}) {
                if (TakesClick(at.first, at.second)) continue;
                GlideTo(at.first, at.second, 0);
                ClickAt(at.first, at.second);
                ++clicked;
            }
        return clicked;
    }
};

TEST_F(HotelNeighbourClickRun, BothPicksOfAStackAndTheNextGuestsErrandsAreEachServed) {
    StartHotelStage(0, 5, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();

    // The first two guests to rooms; their luggage fills the first two places.
    std::vector<int> rooms;
    ASSERT_NO_FATAL_FAILURE(SendGuestsToRooms(2, rooms));
    std::vector<boost::shared_ptr<TLuggage> > luggage;
    for (const auto& guest : hotel->GetCustomers())
        if (luggage.size() < 2) luggage.push_back(guest->GetLuggage());
    ASSERT_EQ(luggage.size(), 2u);
    for (const auto& l : luggage) ASSERT_TRUE(l && l->GetPieceCount() == 2 && l->CountAvailable() == 2);
    ASSERT_TRUE(OnScreen(Object("LuggageStore.Slot01")) && OnScreen(Object("LuggageStore.Slot02")));

    // Every errand from here on: how it ends.
    int crossed = 0, denied = 0;
    afterStep = [&] {
        if (bellhop->GetAction() == kActionDeny) ++denied;
        for (const auto& action : *hotel->GetActions()) crossed += action->mCancelled ? 1 : 0;
        if (const ClipPtr queue = Object("RequestQueue"))
            for (const ClipPtr& icon : queue->GetChildren()) crossed += IconCrossedOut(icon) ? 1 : 0;
    };
    // The porter away first: the picks wait in the queue, their icons stacked.
    ClickPlace("BookDef");
    ClickPlace("TrashDef");
    const std::string roomA = Name("Room%02dDef", rooms[0]), roomB = Name("Room%02dDef", rooms[1]);
    ClickStack("Slot01");
    ClickPlace(roomA);
    ClickStack("Slot01");
    ClickPlace(roomA);
    ClickStack("Slot02");
    ClickPlace(roomB);
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions()) queued.push_back(action->mName);
    const std::string pickA = "LuggageAtFloor00Luggage01", pickB = "LuggageAtFloor00Luggage02";
    EXPECT_EQ(std::count(queued.begin(), queued.end(), pickA), 2) << "the second pick was not queued";
    EXPECT_EQ(std::count(queued.begin(), queued.end(), pickB), 1) << "the second guest's pick was not queued";
    EXPECT_EQ(crossed, 0) << "a click on the second stack crossed out an errand";
    // Beside the icons, where the picture does not show, a click is not theirs.
    EXPECT_GT(ClickBesideIcons(), 0) << "no place beside an icon was free to click";
    EXPECT_EQ(crossed, 0) << "a click beside an icon crossed out its errand";

    ASSERT_TRUE(FramesUntil([&] { return hotel->GetActions()->empty() && !bellhop->IsMoving(); }, Frames(120)));
    afterStep = nullptr;
    EXPECT_EQ(denied, 0) << "an errand was refused";
    EXPECT_EQ(crossed, 0) << "an errand was crossed out";
    EXPECT_EQ(luggage[0]->CountOpen(), 0) << "the first guest's suitcases were not both delivered";
    EXPECT_EQ(luggage[1]->CountOpen(), 1) << "the second guest's suitcase was not delivered";
    EXPECT_TRUE(Hand().empty());
}

// The lodge's fifth day (stage 4): the person clicks the drinks, then the food
// shelf beside them near its top, where the drink errand's icon is not drawn.
// That click fell in the icon's click area and cancelled the drink pick: the
// porter then came to the room that asked for the drink empty-handed and was
// refused, the pick and the delivery crossed out with nothing to say why,
// while the bubble still asked for the drink.
TEST_F(HotelNeighbourClickRun, AClickOnTheShelfBesideTheDrinksLeavesTheDrinkPickAndTakesTheFood) {
    StartHotelStage(0, 4, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> bellhop = hotel->GetHotelPlayer();
    ClickPlace("DrinkDef");
    // The food shelf at its top left, beside the drink errand's icon, not on it.
    Area food;
    ASSERT_TRUE(PlaceArea("FoodDef", food));
    const std::vector<Area> icons = DrawnIcons();
    float x = -1.0f;
    const float y = food.y + 8.0f;
    for (float fx = food.x + 2.0f; fx < food.x + food.w && x < 0.0f; fx += 2.0f)
        if (std::none_of(icons.begin(), icons.end(), [&](const Area& i) { return i.Holds(fx, y); })) x = fx;
    ASSERT_GE(x, 0.0f);
    GlideTo(x, y, 0);
    ClickAt(x, y);
    std::vector<std::string> queued;
    for (const auto& action : *hotel->GetActions()) {
        queued.push_back(action->mName);
        EXPECT_FALSE(action->mCancelled) << action->mName << " was crossed out by the click on the food shelf";
    }
    EXPECT_EQ(queued, (std::vector<std::string>{"DrinkDef", "FoodDef"}));

    int denied = 0;
    afterStep = [&] { denied += bellhop->GetAction() == kActionDeny ? 1 : 0; };
    ASSERT_TRUE(FramesUntil([&] { return hotel->GetActions()->empty() && !bellhop->IsMoving(); }, Frames(30)));
    FramesUntil([] { return false; }, 2);
    afterStep = nullptr;
    EXPECT_EQ(denied, 0) << "an errand was refused";
    EXPECT_EQ(Hand(), (std::multiset<std::string>{"Drink", "Food"}));
}

// The grand house's day 43 (title 1's fifth level, stage 2): the porter sent
// to the top floor, and the shelves and the trash clicked, some twice, while
// he is away. The shelf errands' icons stacked over room 3's door, beside the
// shelves, and a click meant for the room cancelled a queued errand. No icon
// stands over a place that takes a click (the anchor places, the suitcases in
// the store, a guest at the desk) other than its own errand's: the ground
// floor's shelves fill the wall from the slab down side by side, and their
// icons stand over their own shelves (a deliberate departure, DEVELOPERS.md:
// a click there toggles that errand, the shelf keeps its other clicks). A
// click on room 3 beside the icons queues the room.
TEST_F(HotelNeighbourClickRun, QueueIconsInTheGrandHouseLeaveEveryClickTargetFree) {
    StartHotelStage(4, 2, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    ClickPlace("Room07Def");
    std::vector<std::string> shelves;
    for (const auto& entry : HotelScene()->GetVariables()) {
        const std::string& name = entry.first;
        Area area;
        if (name.size() > 3 && name.compare(name.size() - 3, 3, "Def") == 0 && name.compare(0, 4, "Room") != 0 &&
            name.compare(0, 7, "Luggage") != 0 && PlaceArea(name, area))
            shelves.push_back(name);
    }
    ASSERT_GE(shelves.size(), 4u);
    for (int round = 0; round < 2; ++round)
        for (const std::string& shelf : shelves)
            if (round == 0 || shelf != "TrashDef") ClickPlace(shelf);
    ASSERT_GE(hotel->GetActions()->size(), 8u);

    // What takes a click, as drawn.
    std::vector<std::pair<std::string, Area> > targets;
    for (const auto& entry : HotelScene()->GetVariables()) {
        Area area;
        if (entry.first.size() > 3 && entry.first.compare(entry.first.size() - 3, 3, "Def") == 0 &&
            PlaceArea(entry.first, area))
            targets.emplace_back(entry.first, area);
    }
    if (const ClipPtr store = Object("LuggageStore"))
        for (const ClipPtr& place : store->GetChildren()) {
            Area area;
            if (PictureArea(place, area)) targets.emplace_back("the suitcases at " + place->GetName(), area);
        }
    for (const Guest& guest : Guests())
        if (AtDesk(guest.at)) {
            Area area;
            if (PictureArea(Object("Characters." + guest.name), area)) targets.emplace_back(guest.name, area);
        }
    const auto overlap = [](const Area& a, const Area& b) {
        return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
    };
    const std::vector<Area> icons = DrawnIcons();
    ASSERT_GE(icons.size(), 8u);
    int named = 0;
    for (const auto& action : *hotel->GetActions()) {
        Area icon;
        if (!action->mIcon || !PictureArea(action->mIcon->FindChild("Background"), icon)) continue;
        ++named;
        for (const auto& target : targets)
            if (target.first != action->mName)
                EXPECT_FALSE(overlap(icon, target.second)) << "the " << action->mName << " icon at (" << icon.x << ", "
                                                           << icon.y << ") stands over " << target.first;
    }
    EXPECT_GE(named, 8);

    // Room 3 clicked at its point nearest an errand icon.
    Area room;
    ASSERT_TRUE(PlaceArea("Room03Def", room));
    float bestX = 0.0f, bestY = 0.0f, best = 1e9f;
    for (const Area& icon : icons) {
        const float cx = icon.x + icon.w / 2, cy = icon.y + icon.h / 2;
        const float x = std::min(std::max(cx, room.x + 1.0f), room.x + room.w - 1.0f);
        const float y = std::min(std::max(cy, room.y + 1.0f), room.y + room.h - 1.0f);
        const float d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d < best) best = d, bestX = x, bestY = y;
    }
    const size_t before = hotel->GetActions()->size();
    GlideTo(bestX, bestY, 0);
    ClickAt(bestX, bestY);
    for (const auto& action : *hotel->GetActions())
        EXPECT_FALSE(action->mCancelled) << action->mName << " was crossed out by a click on room 3";
    ASSERT_FALSE(hotel->GetActions()->empty());
    EXPECT_EQ(hotel->GetActions()->back()->mName, "Room03Def") << "the click on room 3 did not queue the room";
    EXPECT_GE(hotel->GetActions()->size(), before);
}

}  // namespace
