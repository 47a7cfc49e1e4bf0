// Where the errand icons stand, on plain rectangles: crowded cases of the
// rack, the shelves under a room, doors side by side and the ground floor's
// row of shelves between the rack and the lift. Every icon keeps off the other
// click targets, the labels and the other icons; every icon shown stands
// inside its floor's band and nearer its own target than any other target.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/hotel/HotelIconPlacement.h"

namespace {

typedef THotelIconBox Box;

std::string Show(const Box& b) {
    std::ostringstream out;
    out << "(" << b.x << ", " << b.y << " " << b.w << "x" << b.h << ")";
    return out.str();
}

// A room door on a floor whose line is at `line`: 160 x 120 standing on it.
Box Door(float left, float line) { return Box(left, line - 120.0f, 160.0f, 120.0f); }

THotelIconRequest Icon(const Box& target, float top, float bottom, const std::string& name = std::string()) {
    THotelIconRequest r;
    r.target = target;
    r.targetName = name;
    r.floorTop = top;
    r.floorBottom = bottom;
    // The stacking rule's place: over the target's top right corner.
    r.want = Box(target.x + target.w - 15.0f, target.y - 31.0f, 31.0f, 31.0f);
    return r;
}

std::vector<Box> Boxes(const std::vector<THotelIconPlace>& places) {
    std::vector<Box> boxes;
    for (const THotelIconPlace& p : places) boxes.push_back(p.box);
    return boxes;
}

// What holds for every layout: every icon shown on screen, off the other
// targets (its own one it may stand over), the labels and each other.
void ExpectClear(const std::vector<THotelIconRequest>& icons, const THotelIconGround& ground,
                 const std::vector<THotelIconPlace>& placed, const std::string& name) {
    ASSERT_EQ(placed.size(), icons.size()) << name;
    for (size_t i = 0; i < placed.size(); ++i) {
        if (!placed[i].shown) continue;
        const Box& b = placed[i].box;
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= ground.width && b.y + b.h <= ground.height)
            << name << ": icon " << i << " off the screen at " << Show(b);
        for (const Box& t : ground.targets)
            EXPECT_FALSE(b.Overlaps(t) && !(t == icons[i].target))
                << name << ": icon " << i << " at " << Show(b) << " over the target " << Show(t);
        for (const Box& t : ground.keepClear)
            EXPECT_FALSE(b.Overlaps(t)) << name << ": icon " << i << " at " << Show(b) << " over the label " << Show(t);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placed[j].shown && b.Overlaps(placed[j].box))
                << name << ": icon " << i << " at " << Show(b) << " covers icon " << j << " at " << Show(placed[j].box);
    }
}

// Wherever it stands: the whole icon inside its target's floor band, and every
// other target, of any kind and floor, farther from its middle than its own.
void ExpectReadsAsItsTarget(const THotelIconRequest& icon, const THotelIconGround& ground, const Box& b,
                            const std::string& name) {
    const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    EXPECT_TRUE(b.y >= icon.floorTop && b.y + b.h <= icon.floorBottom)
        << name << ": at " << Show(b) << ", off its floor " << icon.floorTop << " to " << icon.floorBottom;
    const float own = icon.target.DistanceTo(cx, cy);
    for (const auto& other : ground.named) {
        if (other.first == icon.targetName) continue;
        EXPECT_LT(own, other.second.DistanceTo(cx, cy)) << name << ": at " << Show(b) << " nearer " << other.first;
    }
}

// The next icon of a target stacks upward on the one before it.
void Stack(std::vector<THotelIconRequest>& icons, THotelIconRequest icon, int count) {
    for (int k = 0; k < count; ++k) {
        icon.stackOn = k == 0 ? -1 : static_cast<int>(icons.size()) - 1;
        icon.stackDy = -icon.want.h;
        icons.push_back(icon);
    }
}

// A target every icon must stand nearer to than to the others.
void Named(THotelIconGround& ground, const std::string& name, const Box& box) {
    ground.named.emplace_back(name, box);
    ground.targets.push_back(box);
}

// The lodge's ground floor (its line at 690, the slab of the floor above from
// 470 to 484): the desk, the rack's three places, the five shelves with the
// wish pictures on the first four, the lift's shaft and the bar.
THotelIconGround LodgeGroundFloor() {
    THotelIconGround g;
    g.targets.push_back(Box(115.0f, 618.0f, 180.0f, 72.0f));  // the desk's guests
    for (int i = 0; i < 3; ++i)
        Named(g, "LuggageAtFloor00Luggage0" + std::to_string(i + 1), Box(420.0f + 40.0f * i, 620.0f, 40.0f, 70.0f));
    const struct {
        const char* name;
        float x, w;
        bool sign;
    } shelves[] = {{"DrinkDef", 590, 56, true}, {"FoodDef", 650, 48, true}, {"BookDef", 710, 56, true},
                   {"LaundryDef", 770, 56, true}, {"TrashDef", 830, 48, false}};
    for (const auto& shelf : shelves) {
        Named(g, shelf.name, Box(shelf.x - shelf.w / 2, 490.0f, shelf.w, 200.0f));
        if (shelf.sign) g.keepClear.push_back(Box(shelf.x - 14, 519.0f, 28.0f, 28.0f));
    }
    Named(g, "Room01Def", Door(220.0f, 470.0f));
    Named(g, "Room02Def", Door(540.0f, 470.0f));
    g.keepClear.push_back(Box(896.0f, 0.0f, 104.0f, 704.0f));  // the lift's shaft and frame
    g.keepClear.push_back(Box(0.0f, 0.0f, 10.0f, 704.0f));     // the building's sides
    g.keepClear.push_back(Box(1014.0f, 0.0f, 10.0f, 704.0f));
    g.targets.push_back(Box(0.0f, 700.0f, 1024.0f, 68.0f));  // the bar
    return g;
}

TEST(HotelIconPlacement, CrowdedCasesLeaveEveryTargetAndIconFreeAndReadAsTheirOwn) {
    struct Case {
        const char* name;
        THotelIconGround ground;
        std::vector<THotelIconRequest> icons;
    };
    std::vector<Case> cases;
    {
        // The lodge's rack: three places, each pile with its plate and count
        // above it, twelve picks stacked over them, the desk beside.
        Case c{"the rack with twelve picks", LodgeGroundFloor(), {}};
        for (int i = 0; i < 3; ++i) {
            const Box place = c.ground.named[i].second;
            c.ground.keepClear.push_back(Box(place.x + 4, 630.0f, 28.0f, 14.0f));  // the count
            THotelIconRequest r = Icon(place, 484.0f, 690.0f, c.ground.named[i].first);
            r.want = Box(place.x + 4.0f, place.y - 31.0f, 31.0f, 31.0f);  // above its labels
            Stack(c.icons, r, 4);
        }
        cases.push_back(c);
    }
    {
        // The lodge's ground floor with errands at every shelf, the basket and
        // the trash at once, three each, and one at the rack: the shelves'
        // click areas fill the wall from the slab down, side by side, so the
        // first icons stand over their own shelves, under the wish pictures,
        // and no icon goes by the lift, where it read as the lift's errand.
        Case c{"every shelf, the basket and the trash", LodgeGroundFloor(), {}};
        for (size_t i = 3; i < 8; ++i) {
            const Box shelf = c.ground.named[i].second;
            THotelIconRequest r = Icon(shelf, 484.0f, 690.0f, c.ground.named[i].first);
            r.want = Box(shelf.x + shelf.w / 2 - 20.0f, shelf.y - 40.0f, 40.0f, 40.0f);
            Stack(c.icons, r, 3);
        }
        THotelIconRequest pick = Icon(c.ground.named[2].second, 484.0f, 690.0f, c.ground.named[2].first);
        pick.want = Box(502.0f, 580.0f, 40.0f, 40.0f);
        Stack(c.icons, pick, 2);
        cases.push_back(c);
    }
    {
        // The grand house: the shelves' click areas reach over the slab into
        // the floor above, where room 3's door stands over them; each shelf
        // clicked twice. The ground floor's band runs from under that slab
        // (520 to 534) down to its line.
        Case c{"the shelves under room 3", THotelIconGround(), {}};
        Named(c.ground, "Room02Def", Door(340.0f, 520.0f));
        Named(c.ground, "Room03Def", Door(620.0f, 520.0f));
        Named(c.ground, "GiftDef", Box(532.0f, 320.0f, 56.0f, 200.0f));  // the gift shelf upstairs
        c.ground.targets.push_back(Box(115.0f, 618.0f, 180.0f, 72.0f));  // the desk's guests
        Named(c.ground, "LuggageAtFloor00Luggage01", Box(420.0f, 620.0f, 120.0f, 70.0f));
        c.ground.targets.push_back(Box(0.0f, 700.0f, 1024.0f, 68.0f));
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Shelf" + std::to_string(i);
            const Box shelf(562.0f + 60.0f * i, 490.0f, 52.0f, 200.0f);
            Named(c.ground, name, shelf);
            if (i < 4) c.ground.keepClear.push_back(Box(shelf.x + 12, 519.0f, 28.0f, 28.0f));
            Stack(c.icons, Icon(shelf, 534.0f, 690.0f, name), 2);
        }
        cases.push_back(c);
    }
    {
        // Doors side by side on the top floor, four errands each, and a room's
        // bubble over each door that no icon may hide.
        Case c{"four errands at each of four doors", THotelIconGround(), {}};
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Room0" + std::to_string(i + 1) + "Def";
            const Box door = Door(40.0f + 240.0f * i, 250.0f);
            Named(c.ground, name, door);
            c.ground.keepClear.push_back(Box(door.x + 100.0f, door.y - 50.0f, 50.0f, 50.0f));
            Stack(c.icons, Icon(door, 44.0f, 250.0f, name), 4);
        }
        Named(c.ground, "Room05Def", Door(40.0f, 470.0f));  // a floor below
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const std::vector<THotelIconPlace> placed = PlaceHotelIcons(c.icons, c.ground);
        ExpectClear(c.icons, c.ground, placed, c.name);
        for (size_t i = 0; i < placed.size(); ++i) {
            // A crowded target may show a smaller stack, never none.
            if (c.icons[i].stackOn < 0) {
                EXPECT_TRUE(placed[i].shown) << c.name << ": icon " << i << " not shown";
            }
            if (placed[i].shown) ExpectReadsAsItsTarget(c.icons[i], c.ground, placed[i].box, c.name);
        }
    }
}

// The icons of a piece of furniture stand on the piece as drawn (the click
// areas run the floor's height, the pieces stand in its lower part): a column
// over its middle resting on its top; two side by side where the column would
// meet the wish picture or the slab above; sunk over the piece's top part
// where even one does not fit between the picture and the piece. Every icon of
// up to four shows.
TEST(HotelIconPlacement, APiecesIconsStandOnItStackedSideBySideOrSunkAsTheRoomAllows) {
    const struct {
        const char* what;
        float floorTop;  // under the slab of the floor above
        Box piece;
        bool sign;       // the wish picture over the shelf, 519 to 547
        int count;
        int columns;     // what the icons form: one column or two
        float lowest;    // the lower edge of the bottom row
    } rows[] = {
        {"the trash, a tall room", 484, Box(811, 646, 38, 44), false, 4, 1, 646},
        {"the food under its picture", 484, Box(622, 612, 56, 78), true, 2, 1, 612},
        {"the drinks under their picture", 484, Box(564, 580, 52, 110), true, 2, 2, 580},
        {"the books, their top by the picture", 484, Box(684, 570, 52, 120), true, 2, 2, 575},
        {"the rack's place under a low slab", 534, Box(500, 615, 40, 75), false, 4, 2, 615},
        {"the drinks under a low slab, four", 534, Box(564, 580, 52, 110), true, 4, 2, 603},
        // The grand house's gift shelf: a room's front reaches 8 over its left
        // side, so two columns moved aside; four showed two.
        {"the gift shelf by a room under a low slab, four", 364, Box(532, 430, 56, 90), false, 4, 2, 430},
        // With the slab lower still: sunk past half the shelf.
        {"the gift shelf by a room under a lower slab, four", 420, Box(532, 430, 56, 90), false, 4, 2, 476},
    };
    for (const auto& row : rows) {
        THotelIconGround ground;
        Named(ground, "Shelf", Box(row.piece.x, 490.0f, row.piece.w, 200.0f));
        if (row.sign) ground.keepClear.push_back(Box(row.piece.x + row.piece.w / 2 - 14, 519.0f, 28.0f, 28.0f));
        // The neighbours' click areas, 8 apart, and the slab over the floor.
        ground.targets.push_back(Box(row.piece.x - 64.0f, 490.0f, 56.0f, 200.0f));
        ground.targets.push_back(Box(row.piece.x + row.piece.w + 8.0f, 490.0f, 56.0f, 200.0f));
        if (row.piece.x == 532.0f) ground.targets.push_back(Box(row.piece.x - 152.0f, 400.0f, 160.0f, 120.0f));
        std::vector<THotelIconRequest> icons;
        for (int k = 0; k < row.count; ++k) {
            THotelIconRequest r = Icon(ground.named[0].second, row.floorTop, 690.0f, "Shelf");
            r.onPiece = true;
            r.piece = row.piece;
            r.want = Box(row.piece.x + row.piece.w / 2 - 14.0f, row.piece.y - 28.0f * (k + 1), 28.0f, 28.0f);
            icons.push_back(r);
        }
        const std::vector<THotelIconPlace> placed = PlaceHotelIcons(icons, ground);
        ExpectClear(icons, ground, placed, row.what);
        std::vector<float> lefts;
        float lowest = 0.0f;
        for (size_t i = 0; i < placed.size(); ++i) {
            const Box& b = placed[i].box;
            EXPECT_TRUE(placed[i].shown) << row.what << ": icon " << i << " not shown";
            const float middle = b.x + b.w / 2.0f;
            EXPECT_TRUE(middle >= row.piece.x && middle <= row.piece.x + row.piece.w) << row.what << ": " << Show(b);
            EXPECT_GE(b.y, row.floorTop) << row.what << ": " << Show(b);
            if (std::find(lefts.begin(), lefts.end(), b.x) == lefts.end()) lefts.push_back(b.x);
            lowest = std::max(lowest, b.y + b.h);
        }
        EXPECT_EQ(static_cast<int>(lefts.size()), row.columns) << row.what;
        EXPECT_EQ(lowest, row.lowest) << row.what;
    }
}

// A room's icons stand on its front, inside its width: over its top part, off
// its door, number plate, progress and bubbles, or just over its roof. They
// stood at the front's top right corner, outside it, the next ones stacked up
// the wall, and beside the gift shelf read as gift icons.
TEST(HotelIconPlacement, ARoomsIconsStandOnItsFrontWithinItsWidth) {
    const struct {
        const char* what;
        float floorTop, line;  // the band under the slab above; the floor's line
        int count;
        bool roomier;  // a front with nothing over its top part but its plate
    } rows[] = {
        {"the lodge's first floor, two", 264, 470, 2, false},
        {"the lodge's first floor, four", 264, 470, 4, false},
        {"the grand house's first floor, four", 364, 520, 4, false},
        {"a bare front under a low slab, four", 364, 520, 4, true},
    };
    for (const auto& row : rows) {
        THotelIconGround ground;
        const Box front(380.0f, row.line - 120.0f, 160.0f, 120.0f);
        Named(ground, "Room02Def", front);
        // The gift shelf beside it, with two icons of its own over it.
        Named(ground, "GiftDef", Box(532.0f, row.line - 200.0f, 56.0f, 200.0f));
        const Box gift(532.0f, row.line - 90.0f, 56.0f, 90.0f);
        // The door, the number plate over it, and the bubbles over the roof.
        ground.keepClear.push_back(Box(436.0f, row.line - 80.0f, 48.0f, 80.0f));
        ground.keepClear.push_back(Box(446.0f, row.line - 101.0f, 28.0f, 14.0f));
        ground.keepClear.push_back(Box(490.0f, row.line - 184.0f, 40.0f, 40.0f));
        if (!row.roomier) {
            ground.keepClear.push_back(Box(426.0f, row.line - 116.0f, 68.0f, 12.0f));  // the progress
            ground.keepClear.push_back(Box(430.0f, row.line - 184.0f, 40.0f, 40.0f));  // the second bubble
        }
        std::vector<THotelIconRequest> icons;
        for (int k = 0; k < 2; ++k) {
            THotelIconRequest r = Icon(ground.named[1].second, row.floorTop, row.line, "GiftDef");
            r.onPiece = true;
            r.piece = gift;
            r.want = Box(546.0f, gift.y - 28.0f * (k + 1), 28.0f, 28.0f);
            icons.push_back(r);
        }
        for (int k = 0; k < row.count; ++k) {
            THotelIconRequest r = Icon(front, row.floorTop, row.line, "Room02Def");
            r.onFront = true;
            r.front = front;
            r.want = Box(front.x + front.w - 14.0f, front.y - 28.0f * (k + 1), 28.0f, 28.0f);
            icons.push_back(r);
        }
        const std::vector<THotelIconPlace> placed = PlaceHotelIcons(icons, ground);
        ExpectClear(icons, ground, placed, row.what);
        for (size_t i = 0; i < placed.size(); ++i) {
            const Box& b = placed[i].box;
            EXPECT_TRUE(placed[i].shown) << row.what << ": icon " << i << " not shown";
            EXPECT_TRUE(b.y >= row.floorTop && b.y + b.h <= row.line) << row.what << ": " << Show(b);
            if (i < 2) continue;
            EXPECT_TRUE(b.x >= front.x && b.x + b.w <= front.x + front.w)
                << row.what << ": room icon " << i << " at " << Show(b) << " outside the front's width";
            // Over the front's top part or just over the roof.
            EXPECT_TRUE(b.y + b.h <= front.y + front.h / 2.0f && b.y + b.h >= front.y - 2.0f * b.h)
                << row.what << ": room icon " << i << " at " << Show(b);
            const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
            EXPECT_LT(front.DistanceTo(cx, cy), gift.DistanceTo(cx, cy)) << row.what << ": " << Show(b) << " nearer the gift shelf";
        }
    }
}

// An icon at its free place stays there; stacked icons follow the one below,
// wherever it went.
TEST(HotelIconPlacement, AFreePlaceIsKeptAndAStackFollowsItsFirstIcon) {
    THotelIconGround ground;
    const Box shelf(500.0f, 490.0f, 56.0f, 200.0f);
    ground.targets.push_back(shelf);
    THotelIconRequest first = Icon(shelf, 400.0f, 690.0f);
    first.want = Box(510.0f, 459.0f, 31.0f, 31.0f);
    THotelIconRequest second = first;
    second.stackOn = 0;
    second.stackDy = -31.0f;
    const std::vector<Box> placed = Boxes(PlaceHotelIcons({first, second}, ground));
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], first.want);
    EXPECT_EQ(placed[1], Box(510.0f, 428.0f, 31.0f, 31.0f));
}

// Laid out before: an icon still free where it stands stays, however its
// stacking place changed; one that a figure came under moves, and only it.
TEST(HotelIconPlacement, OnlyTheIconsSomethingCameUnderMove) {
    THotelIconGround ground;
    Named(ground, "Room01Def", Door(100.0f, 470.0f));
    std::vector<THotelIconRequest> icons;
    for (int i = 0; i < 3; ++i) {
        THotelIconRequest r = Icon(ground.named[0].second, 264.0f, 470.0f, "Room01Def");
        r.placed = true;
        r.at = Box(300.0f + 40.0f * i, 400.0f, 31.0f, 31.0f);
        icons.push_back(r);
    }
    // The granny walks in under the middle one.
    ground.targets.push_back(Box(345.0f, 380.0f, 20.0f, 90.0f));
    const std::vector<THotelIconPlace> places = PlaceHotelIcons(icons, ground);
    ExpectClear(icons, ground, places, "a figure under an icon");
    const std::vector<Box> placed = Boxes(places);
    EXPECT_EQ(placed[0], icons[0].at);
    EXPECT_EQ(placed[2], icons[2].at);
    EXPECT_FALSE(placed[1] == icons[1].at);
    ExpectReadsAsItsTarget(icons[1], ground, placed[1], "a figure under an icon");
}

}  // namespace
