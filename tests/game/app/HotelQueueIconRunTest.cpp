// The errand icons around the luggage rack, in the running game, queued by
// clicks at drawn places: on the lodge's fourth day (title 1's first level,
// stage 3) the first two guests taken to their rooms, the porter sent to the
// shelves, and both piles and both rooms clicked over and over while he is
// away, ten errands and more. The icons stood on a pile's suitcases and over
// its room plate and count ("x2"), and half over one another ("10" under "8"
// read "18"). Then a trap laid under an icon: icons were placed when the
// queue changed and never again, and the trap stayed covered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelCustomer.h"
#include "game/hotel/HotelTrap.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelQueueIconRun : public gamerun::HotelPlayer {
protected:
    HotelQueueIconRun() { headless = true; }
    struct Icon {
        ClipPtr clip;
        Area drawn;  // its picture and its number
        std::string number;
    };
    // The drawn errand icons: the picture centred on its clip, the number's
    // text centred on its own.
    std::vector<Icon> DrawnIcons() {
        std::vector<Icon> drawn;
        if (const ClipPtr queue = Object("RequestQueue"))
            for (const ClipPtr& icon : queue->GetChildren()) {
                Icon i;
                i.clip = icon;
                if (!PictureArea(icon->FindChild("Background"), i.drawn)) continue;
                const ClipPtr number = icon->FindChild("Number");
                const auto text = number ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(number->GetContent())
                                         : boost::shared_ptr<Kelm::TRenderableString>();
                if (text && text->GetFont() && OnScreen(number)) {
                    float w = 0, h = 0;
                    MeasureText(text->GetFont(), text->GetWideText(), w, h);
                    const Kelm::KelmVector2 at = number->GetAbsolutePosition();
                    const float right = std::max(i.drawn.x + i.drawn.w, at.x + w / 2);
                    const float bottom = std::max(i.drawn.y + i.drawn.h, at.y + h / 2);
                    i.drawn.x = std::min(i.drawn.x, at.x - w / 2);
                    i.drawn.y = std::min(i.drawn.y, at.y - h / 2);
                    i.drawn.w = right - i.drawn.x;
                    i.drawn.h = bottom - i.drawn.y;
                    i.number = std::string(text->GetWideText().begin(), text->GetWideText().end());
                }
                drawn.push_back(i);
            }
        return drawn;
    }
    static bool Overlap(const Area& a, const Area& b) {
        return a.x < b.x + b.w - 0.5f && b.x < a.x + a.w - 0.5f && a.y < b.y + b.h - 0.5f && b.y < a.y + a.h - 0.5f;
    }
    // What the rack shows: each place's suitcases and the labels over them.
    std::vector<std::pair<std::string, Area> > RackParts() {
        std::vector<std::pair<std::string, Area> > parts;
        for (const char* layer : {"LuggageStore", "LuggageLabels"})
            if (const ClipPtr clip = Object(layer))
                for (const ClipPtr& place : clip->GetChildren())
                    AddPictures(std::string(layer) + "." + place->GetName(), place, parts);
        return parts;
    }
    void AddPictures(const std::string& name, const ClipPtr& clip, std::vector<std::pair<std::string, Area> >& parts) {
        if (!clip || !clip->IsVisible()) return;
        Area a;
        const auto image = PictureAt(clip);
        if (image && image->IsVisible() && image->GetWidth() > 0 && PictureArea(clip, a)) parts.emplace_back(name, a);
        const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent());
        if (text && text->GetFont() && !text->GetWideText().empty() && OnScreen(clip)) {
            float w = 0, h = 0;
            MeasureText(text->GetFont(), text->GetWideText(), w, h);
            const Kelm::KelmVector2 at = clip->GetAbsolutePosition();
            a.x = at.x - w / 2;
            a.y = at.y - h / 2;
            a.w = w;
            a.h = h;
            parts.emplace_back(name + " (text)", a);
        }
        for (const ClipPtr& child : clip->GetChildren()) AddPictures(name, child, parts);
    }
    void ClickPlace(const std::string& name) {
        Area area;
        ASSERT_TRUE(PlaceArea(name, area)) << name;
        ClickInside(area);
    }
    // A click on a pile where no icon is drawn.
    void ClickPile(const std::string& place) {
        Area pile;
        ASSERT_TRUE(PictureArea(Object("LuggageStore." + place), pile)) << place << " shows no suitcase";
        const std::vector<Icon> icons = DrawnIcons();
        for (float fx = 0.2f; fx < 1.0f; fx += 0.1f) {
            const float x = pile.x + pile.w * fx, y = pile.y + pile.h * 0.5f;
            if (std::any_of(icons.begin(), icons.end(), [&](const Icon& i) { return i.drawn.Holds(x, y); })) continue;
            GlideTo(x, y, 0);
            ClickAt(x, y);
            return;
        }
        FAIL() << "the icons cover all of " << place;
    }
    // No icon over another's picture or number; the numbers shown differ.
    void ExpectIconsApart(const std::string& when) {
        const std::vector<Icon> icons = DrawnIcons();
        std::vector<std::string> numbers;
        for (size_t i = 0; i < icons.size(); ++i) {
            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE(Overlap(icons[i].drawn, icons[j].drawn))
                    << when << ": icon \"" << icons[i].number << "\" at (" << icons[i].drawn.x << ", " << icons[i].drawn.y
                    << ") covers icon \"" << icons[j].number << "\" at (" << icons[j].drawn.x << ", " << icons[j].drawn.y << ")";
            if (!icons[i].number.empty()) numbers.push_back(icons[i].number);
        }
        std::sort(numbers.begin(), numbers.end());
        EXPECT_TRUE(std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end()) << when << ": a number shows twice";
    }
};

TEST_F(HotelQueueIconRun, TenErrandsAroundTheRackLeaveThePilesTheirLabelsAndEachOtherInSight) {
    StartHotelStage(0, 3, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    std::vector<int> rooms;
    ASSERT_NO_FATAL_FAILURE(SendGuestsToRooms(2, rooms));
    std::vector<std::string> piles;
    if (const ClipPtr store = Object("LuggageStore"))
        for (const ClipPtr& place : store->GetChildren()) {
            Area a;
            if (PictureArea(place, a)) piles.push_back(place->GetName());
        }
    ASSERT_GE(piles.size(), 2u);

    // The porter away first; then each pile and its room, three rounds.
    ClickPlace("BookDef");
    ClickPlace("TrashDef");
    for (int round = 0; round < 3; ++round)
        for (size_t i = 0; i < 2; ++i) {
            ClickPile(piles[i]);
            ClickPlace(Name("Room%02dDef", rooms[i]));
        }
    ASSERT_GE(hotel->GetActions()->size(), 10u);

    const std::vector<std::pair<std::string, Area> > rack = RackParts();
    ASSERT_FALSE(rack.empty());
    // Some frames on, the guests walking: nothing has come under an icon.
    for (int frame = 0; frame < Frames(4); frame += 2) {
        const std::vector<Icon> icons = DrawnIcons();
        ASSERT_GE(icons.size(), 6u);
        for (const Icon& icon : icons)
            for (const auto& part : RackParts())
                EXPECT_FALSE(Overlap(icon.drawn, part.second))
                    << "icon \"" << icon.number << "\" at (" << icon.drawn.x << ", " << icon.drawn.y << ") over " << part.first;
        ExpectIconsApart("frame " + std::to_string(frame));
        FramesUntil([] { return false; }, 2);
    }
}

// The lodge's fourth day, the porter sent upstairs first, then errands at the
// drinks, the food, the books, the basket and the trash, three rounds, all at
// once. Each icon stands inside the ground floor's band (off the slab above
// and the lift's shaft) and nearer its own target than any other click place
// of the level (from the icon's middle to each place's rectangle, as the
// level's anchors and the rack's places take clicks). The book's and the
// basket's icons stood by the lift, nearer the trash, and the food's stood by
// the drinks shelf, straddling the slab: a person reads an icon as the errand
// of the place it stands by.
TEST_F(HotelQueueIconRun, ShelfErrandIconsStandByTheirOwnShelvesOnTheGroundFloor) {
    StartHotelStage(0, 3, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    ClickPlace("Room03Def");
    const char* const shelves[] = {"DrinkDef", "FoodDef", "BookDef", "LaundryDef", "TrashDef"};
    for (int round = 0; round < 3; ++round)
        for (const char* shelf : shelves) ClickPlace(shelf);
    ASSERT_EQ(hotel->GetActions()->size(), 16u);
    // Every place that takes a click for an errand, by its errand's name.
    std::vector<std::pair<std::string, Area> > places;
    for (const auto& entry : hotel->GetAnchorButtons()) {
        const std::string name(entry.first.begin(), entry.first.end());
        Area a;
        if (PlaceArea(name, a)) places.emplace_back(name, a);
    }
    if (const ClipPtr store = Object("LuggageStore"))
        for (const ClipPtr& place : store->GetChildren()) {
            const Kelm::KelmVector2 at = place->GetAbsolutePosition();
            Area a;
            a.x = at.x - 20;
            a.y = at.y - 70;
            a.w = 40;
            a.h = 70;
            places.emplace_back("rack " + place->GetName(), a);
        }
    // The ground floor's band: under the slab of the floor above (its line,
    // 470, and 14 of slab), down to the ground floor's line; the lift's shaft.
    const float top = 470.0f + 14.0f, bottom = 690.0f;
    Area shaft;
    ASSERT_TRUE(PictureArea(Object("ElevatorShaft00.Floor00.Door.Image"), shaft) ||
                PictureArea(Object("ElevatorShaft00.Floor00.Door"), shaft));
    // As queued, and a frame on while the porter is still on his way.
    for (int frame = 0; frame < 2 && hotel->GetActions()->size() == 16u; ++frame) {
        int checked = 0;
        for (const boost::shared_ptr<THotelImpl::TAction>& action : *hotel->GetActions()) {
            if (action->mName == "Room03Def" || !action->mIcon || !action->mIcon->IsVisible()) continue;
            const std::vector<Icon> icons = DrawnIcons();
            const auto icon = std::find_if(icons.begin(), icons.end(), [&](const Icon& i) { return i.clip == action->mIcon; });
            if (icon == icons.end()) continue;
            const Area& b = icon->drawn;
            const std::string what = "the " + action->mName + " icon \"" + icon->number + "\" at (" +
                                     std::to_string(b.x) + ", " + std::to_string(b.y) + ")";
            EXPECT_TRUE(b.y >= top - 0.5f && b.y + b.h <= bottom + 0.5f) << what << " leaves the ground floor's band";
            EXPECT_FALSE(b.x < shaft.x + shaft.w + 10 && shaft.x - 10 < b.x + b.w) << what << " stands by the lift";
            // The shelves' wish pictures say which shelf is which: none covered.
            for (const char* shelf : {"Drink", "Food", "Book", "Laundry"}) {
                Area sign;
                if (PictureArea(Object(std::string("Shelves.") + shelf + ".Sign"), sign))
                    EXPECT_FALSE(Overlap(b, sign)) << what << " covers the wish picture of the " << shelf << " shelf";
            }
            const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
            const auto distance = [cx, cy](const Area& a) {
                const float dx = std::max({a.x - cx, 0.0f, cx - (a.x + a.w)});
                const float dy = std::max({a.y - cy, 0.0f, cy - (a.y + a.h)});
                return std::sqrt(dx * dx + dy * dy);
            };
            float own = -1.0f;
            for (const auto& place : places)
                if (place.first == action->mName) own = distance(place.second);
            ASSERT_GE(own, 0.0f) << action->mName;
            for (const auto& place : places) {
                if (place.first == action->mName) continue;
                EXPECT_LT(own, distance(place.second))
                    << what << " is " << own << " from its own place and " << distance(place.second) << " from "
                    << place.first;
            }
            ++checked;
        }
        // Each of the five shows one icon at least.
        EXPECT_GE(checked, 5);
        ExpectIconsApart("the ground floor's errands, frame " + std::to_string(frame));
        FramesUntil([] { return false; }, 1);
    }
}

// A trap laid where an errand icon stands: the icon moves off it, and the
// other icons, which it does not reach, stay where they were.
TEST_F(HotelQueueIconRun, AnIconATrapComesUnderMovesAsideAndTheOthersStay) {
    StartHotelStage(0, 3, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    // The porter sent upstairs first: nothing arrives while the trap is laid.
    ClickPlace("Room03Def");
    ClickPlace("BookDef");
    ClickPlace("DrinkDef");
    ClickPlace("FoodDef");
    ASSERT_EQ(hotel->GetActions()->size(), 4u);
    const std::vector<Icon> before = DrawnIcons();
    ASSERT_EQ(before.size(), 4u);
    // The food errand's icon: a trap laid and set down right under it.
    const ClipPtr food = hotel->GetActions()->back()->mIcon;
    ASSERT_TRUE(food);
    const boost::shared_ptr<THotelTrap> trap = LayTrap("Floor01Trap");
    ASSERT_TRUE(trap && trap->GetClip() && trap->GetHitMap());
    Area at;
    for (const Icon& i : before)
        if (i.clip == food) at = i.drawn;
    ASSERT_GT(at.w, 0.0f);
    trap->GetClip()->SetAbsolutePosition(at.x + at.w / 2, at.y + at.h);
    FramesUntil([] { return false; }, 1);
    ASSERT_EQ(hotel->GetActions()->size(), 4u) << "an errand ended: the icons were laid out anew";
    // The trap as drawn.
    Area trapArea;
    ASSERT_TRUE(PictureArea(trap->GetClip(), trapArea)) << "the trap is not drawn";
    for (const Icon& now : DrawnIcons()) {
        EXPECT_FALSE(Overlap(now.drawn, trapArea)) << "icon \"" << now.number << "\" still over the trap";
        if (now.clip == food) continue;
        for (const Icon& was : before)
            if (was.clip == now.clip && !Overlap(was.drawn, trapArea)) { EXPECT_TRUE(was.drawn.x == now.drawn.x && was.drawn.y == now.drawn.y) << "icon \"" << now.number << "\" moved from (" << was.drawn.x << ", " << was.drawn.y << ") to (" << now.drawn.x << ", " << now.drawn.y << "); the trap at (" << trapArea.x << ", " << trapArea.y << " " << trapArea.w << "x" << trapArea.h << ")"; }
    }
    ExpectIconsApart("after the trap");
}

// Every hotel's pieces of furniture and the rack's place beside the drinks
// with four errands each: the icons of the shelves, the basket and the trash
// stood 40 to 170 pixels off their pieces (over the slab's corners, by the
// lift), as the click areas run the floor's height while the pieces are drawn
// in its lower part; a second errand at the rack's right place showed no icon;
// four at the grand house's gift shelf showed two. Each icon now stands on its
// own piece as drawn (its middle within the piece's width; its lower edge on
// the piece's top, within 8 pixels, or over the piece, or on an icon of the
// same piece), over no other piece, wish picture or icon; every errand shows
// its icon. The queue holds twenty: the pieces in two tests.
struct HotelDay {
    int level, stage;
    const char* what;
};

class HotelPieceIconRun : public HotelQueueIconRun, public ::testing::WithParamInterface<HotelDay> {
protected:
    // The piece an anchor stands for as drawn: the level's record of where its
    // background paints it, else the anchor's own picture (the gift shelf).
    bool PieceArea(const std::string& name, Area& area) {
        const boost::shared_ptr<Kelm::Scene> scene = HotelScene();
        if (const boost::shared_ptr<Kelm::sVar> drawn = scene ? scene->GetVariable(name + "Drawn")
                                                              : boost::shared_ptr<Kelm::sVar>()) {
            int x = 0, y = 0, w = 0, h = 0;
            drawn->GetInt("x", x, 0);
            drawn->GetInt("y", y, 0);
            drawn->GetInt("width", w, 0);
            drawn->GetInt("height", h, 0);
            area.x = static_cast<float>(x);
            area.y = static_cast<float>(y);
            area.w = static_cast<float>(w);
            area.h = static_cast<float>(h);
            return w > 0 && h > 0;
        }
        const boost::shared_ptr<Kelm::sVar> record = scene ? scene->GetVariable(name) : boost::shared_ptr<Kelm::sVar>();
        std::string path;
        if (record) record->GetString("clip", path, "");
        return !path.empty() && PictureArea(Object(path + ".Picture"), area);
    }
    void FourErrandsEach(const std::vector<std::string>& pieces);
    // Every errand but the first (the porter's way upstairs) shows its icon on
    // its piece, four per piece.
    void ExpectIconsOnTheirPieces(const std::vector<std::string>& pieces, const std::string& first, const Area& place,
                                  const Area& pile, const std::string& when) {
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        std::map<std::string, Area> drawnPieces;
        for (const char* piece : {"DrinkDef", "FoodDef", "BookDef", "LaundryDef", "TrashDef", "GiftDef"})
            ASSERT_TRUE(PieceArea(piece, drawnPieces[piece])) << piece;
        std::vector<Area> signs;
        for (const char* shelf : {"Drink", "Food", "Book", "Laundry"}) {
            Area sign;
            if (PictureArea(Object(std::string("Shelves.") + shelf + ".Sign"), sign)) signs.push_back(sign);
        }
        const std::vector<Icon> icons = DrawnIcons();
        std::map<std::string, std::vector<Area> > byTarget;
        for (const boost::shared_ptr<THotelImpl::TAction>& action : *hotel->GetActions()) {
            if (action->mName == first) continue;
            ASSERT_TRUE(action->mIcon && action->mIcon->IsVisible()) << when << ": " << action->mName << " shows no icon";
            const auto drawn = std::find_if(icons.begin(), icons.end(), [&](const Icon& i) { return i.clip == action->mIcon; });
            ASSERT_TRUE(drawn != icons.end()) << action->mName;
            byTarget[action->mName].push_back(drawn->drawn);
        }
        for (const std::string& piece : pieces) EXPECT_EQ(byTarget[piece].size(), 4u) << when << ": " << piece;
        for (const auto& target : byTarget) {
            const bool atRack = target.first.compare(0, 9, "LuggageAt") == 0;
            Area piece = atRack ? place : drawnPieces[target.first];
            for (const Area& b : target.second) {
                const std::string what =
                    target.first + " icon at (" + std::to_string(b.x) + ", " + std::to_string(b.y) + "), " + when;
                const float middle = b.x + b.w / 2.0f, lower = b.y + b.h;
                EXPECT_TRUE(middle >= piece.x - 0.5f && middle <= piece.x + piece.w + 0.5f)
                    << what << ": its middle off its piece " << piece.x << " to " << piece.x + piece.w;
                if (atRack) {
                    EXPECT_FALSE(Overlap(b, pile)) << what << " over the pile";
                    continue;
                }
                const bool onPiece = std::fabs(lower - piece.y) <= 8.0f || Overlap(b, piece);
                const bool onItsOwn = std::any_of(target.second.begin(), target.second.end(), [&](const Area& o) {
                    return &o != &b && std::fabs(lower - o.y) <= 8.0f && o.x < b.x + b.w && b.x < o.x + o.w;
                });
                EXPECT_TRUE(onPiece || onItsOwn) << what << ": not on its piece, whose top is at " << piece.y;
                for (const auto& other : drawnPieces)
                    if (other.first != target.first)
                        EXPECT_FALSE(Overlap(b, other.second)) << what << " over the piece of " << other.first;
                for (const Area& sign : signs) EXPECT_FALSE(Overlap(b, sign)) << what << " over a wish picture";
            }
        }
        ExpectIconsApart(when);
    }
};

// The day started, the porter sent upstairs, then four errands at each of the pieces.
void HotelPieceIconRun::FourErrandsEach(const std::vector<std::string>& pieces) {
    const HotelDay day = GetParam();
    StartHotelStage(day.level, day.stage, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    // Luggage at the rack's place beside the drinks.
    std::vector<int> rooms;
    Area pile;
    for (size_t guests = 1; guests <= 4 && !PictureArea(Object("LuggageStore.Slot03"), pile); ++guests)
        ASSERT_NO_FATAL_FAILURE(SendGuestsToRooms(guests, rooms));
    ASSERT_TRUE(PictureArea(Object("LuggageStore.Slot03"), pile)) << "no luggage at the place beside the drinks";
    // The place: its pile and the labels over it, 40 wide.
    Area place;
    place.x = Object("LuggageStore.Slot03")->GetAbsolutePosition().x - 20.0f;
    place.w = 40.0f;
    const std::string upstairs = Name("Room%02dDef", rooms.front());
    ASSERT_NO_FATAL_FAILURE(ClickPlace(upstairs));
    for (int round = 0; round < 4; ++round)
        for (const std::string& piece : pieces) {
            const size_t before = hotel->GetActions()->size();
            if (piece == "LuggageAtFloor00Luggage03")
                ASSERT_NO_FATAL_FAILURE(ClickPile("Slot03"));
            else
                ASSERT_NO_FATAL_FAILURE(ClickPlace(piece));
            ASSERT_EQ(hotel->GetActions()->size(), before + 1) << "a click at " << piece << " queued nothing";
        }
    // As queued, and a frame on while the porter is still on his way.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(hotel->GetActions()->size(), 1u + 4u * pieces.size()) << "an errand ended";
        ASSERT_NO_FATAL_FAILURE(ExpectIconsOnTheirPieces(pieces, upstairs, place, pile,
                                                         std::string(day.what) + ", frame " + std::to_string(frame)));
        FramesUntil([] { return false; }, 1);
    }
}

TEST_P(HotelPieceIconRun, FourErrandsAtEachShelfAndTheBasketStandOnItAndAllShow) {
    FourErrandsEach({"DrinkDef", "FoodDef", "BookDef", "LaundryDef"});
}

TEST_P(HotelPieceIconRun, FourErrandsAtTheTrashTheGiftShelfAndTheRackStandOnItAndAllShow) {
    FourErrandsEach({"TrashDef", "GiftDef", "LuggageAtFloor00Luggage03"});
}

// A room's errands beside the gift shelf, with two gift errands queued: each
// room icon stands on its own front, inside its width (over its top part or
// just over its roof), off its door, plate and bubbles, nearer its own front
// than the gift shelf, over no other icon. A room's icons stood at its
// front's top right corner, outside it, the next up the wall over the roof,
// and beside the gift shelf read as a third gift icon.
TEST_P(HotelPieceIconRun, ARoomsIconsStandOnItsFrontBesideTheGiftShelf) {
    const HotelDay day = GetParam();
    StartHotelStage(day.level, day.stage, 49);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    Area gift;
    ASSERT_TRUE(PieceArea("GiftDef", gift));
    // The rooms on the gift shelf's floor, nearest it first.
    std::vector<std::pair<float, int> > beside;
    for (int n : Rooms()) {
        Area front;
        if (!PlaceArea(Name("Room%02dDef", n), front) || std::fabs(front.y + front.h - (gift.y + gift.h)) > 2.0f) continue;
        const float gap = std::max(gift.x - (front.x + front.w), front.x - (gift.x + gift.w));
        beside.emplace_back(gap, n);
    }
    ASSERT_FALSE(beside.empty()) << "no room on the gift shelf's floor";
    std::sort(beside.begin(), beside.end());
    // Four at the nearest room, two at the gift shelf, two at the next room.
    const int nearest = beside[0].second;
    std::vector<std::string> clicks = {Name("Room%02dDef", nearest), "GiftDef", Name("Room%02dDef", nearest), "GiftDef",
                                       Name("Room%02dDef", nearest), Name("Room%02dDef", nearest)};
    if (beside.size() > 1)
        for (int k = 0; k < 2; ++k) clicks.push_back(Name("Room%02dDef", beside[1].second));
    for (const std::string& c : clicks) ASSERT_NO_FATAL_FAILURE(ClickPlace(c));
    ASSERT_EQ(hotel->GetActions()->size(), clicks.size());
    for (int frame = 0; frame < 2; ++frame) {
        const std::string when = std::string(day.what) + ", frame " + std::to_string(frame);
        const std::vector<Icon> icons = DrawnIcons();
        std::map<std::string, int> shown;
        for (const boost::shared_ptr<THotelImpl::TAction>& action : *hotel->GetActions()) {
            ASSERT_TRUE(action->mIcon && action->mIcon->IsVisible()) << when << ": " << action->mName << " shows no icon";
            const auto drawn = std::find_if(icons.begin(), icons.end(), [&](const Icon& i) { return i.clip == action->mIcon; });
            ASSERT_TRUE(drawn != icons.end()) << action->mName;
            ++shown[action->mName];
            if (action->mName == "GiftDef") continue;
            const Area& b = drawn->drawn;
            Area front;
            ASSERT_TRUE(PlaceArea(action->mName, front));
            const std::string what = action->mName + " icon \"" + drawn->number + "\" at (" + std::to_string(b.x) + ", " +
                                     std::to_string(b.y) + "), " + when;
            EXPECT_TRUE(b.x >= front.x - 0.5f && b.x + b.w <= front.x + front.w + 0.5f)
                << what << ": outside its front's width " << front.x << " to " << front.x + front.w;
            EXPECT_TRUE(b.y + b.h <= front.y + front.h / 2.0f + 0.5f && b.y + b.h >= front.y - 2.0f * b.h - 0.5f)
                << what << ": neither over the front's top part nor just over its roof at " << front.y;
            EXPECT_FALSE(Overlap(b, gift)) << what << " over the gift shelf";
            const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
            const auto distance = [cx, cy](const Area& a) {
                const float dx = std::max({a.x - cx, 0.0f, cx - (a.x + a.w)});
                const float dy = std::max({a.y - cy, 0.0f, cy - (a.y + a.h)});
                return std::sqrt(dx * dx + dy * dy);
            };
            EXPECT_LT(distance(front), distance(gift)) << what << " stands nearer the gift shelf than its room";
            // Off the door, the number plate and the bubbles.
            const std::string room = action->mName.substr(0, 6);
            for (const char* part : {".Image", ".Plate", ".Request"}) {
                Area a;
                if (PictureArea(Object(room + part), a)) EXPECT_FALSE(Overlap(b, a)) << what << " over " << room << part;
            }
        }
        EXPECT_EQ(shown[Name("Room%02dDef", nearest)], 4) << when;
        EXPECT_EQ(shown["GiftDef"], 2) << when;
        ExpectIconsApart(when);
        FramesUntil([] { return false; }, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(FiveHotels, HotelPieceIconRun,
                         ::testing::Values(HotelDay{0, 3, "the lodge, day 4"}, HotelDay{1, 2, "the harbour, day 13"},
                                           HotelDay{2, 5, "the garden wing, day 26"},
                                           HotelDay{3, 0, "the tower wing, day 31, mirrored"},
                                           HotelDay{4, 2, "the grand house, day 43"}),
                         [](const ::testing::TestParamInfo<HotelDay>& info) {
                             return "Level" + std::to_string(info.param.level) + "Stage" + std::to_string(info.param.stage);
                         });

}  // namespace
