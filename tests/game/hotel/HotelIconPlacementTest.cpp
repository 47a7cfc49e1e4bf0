// Where the errand icons stand, on plain rectangles: crowded cases of the
// rack, the shelves under a room and doors side by side. Every icon keeps off
// the click targets, the labels and the other icons; one moved off its place
// stays on its target's floor and nearer its target than any other door there.
#include <gtest/gtest.h>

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

THotelIconRequest Icon(const Box& target, float top, float bottom, const std::string& door = std::string()) {
    THotelIconRequest r;
    r.target = target;
    r.door = door;
    r.floorTop = top;
    r.floorBottom = bottom;
    // The stacking rule's place: over the target's top right corner.
    r.want = Box(target.x + target.w - 15.0f, target.y - 31.0f, 31.0f, 31.0f);
    return r;
}

// What holds for every layout: on screen, off the targets, the labels and each other.
void ExpectClear(const std::vector<THotelIconRequest>& icons, const THotelIconGround& ground,
                 const std::vector<Box>& placed, const std::string& name) {
    ASSERT_EQ(placed.size(), icons.size()) << name;
    for (size_t i = 0; i < placed.size(); ++i) {
        const Box& b = placed[i];
        EXPECT_TRUE(b.x >= 0 && b.y >= 0 && b.x + b.w <= ground.width && b.y + b.h <= ground.height)
            << name << ": icon " << i << " off the screen at " << Show(b);
        for (const Box& t : ground.targets)
            EXPECT_FALSE(b.Overlaps(t)) << name << ": icon " << i << " at " << Show(b) << " over the target " << Show(t);
        for (const Box& t : ground.keepClear)
            EXPECT_FALSE(b.Overlaps(t)) << name << ": icon " << i << " at " << Show(b) << " over the label " << Show(t);
        for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(b.Overlaps(placed[j])) << name << ": icon " << i << " at " << Show(b) << " covers icon " << j
                                                << " at " << Show(placed[j]);
    }
}

// Moved off its place: its middle on its target's floor, and no other door of
// that floor nearer to it than its own target.
void ExpectReadsAsItsTarget(const THotelIconRequest& icon, const THotelIconGround& ground, const Box& b,
                            const std::string& name) {
    const float cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    EXPECT_TRUE(cy > icon.floorTop && cy <= icon.floorBottom)
        << name << ": moved to " << Show(b) << ", off its floor " << icon.floorTop << " to " << icon.floorBottom;
    const float own = icon.target.DistanceTo(cx, cy);
    for (const auto& door : ground.doors) {
        const float dy = door.second.y + door.second.h / 2;
        if (door.first == icon.door || dy <= icon.floorTop || dy > icon.floorBottom) continue;
        EXPECT_LT(own, door.second.DistanceTo(cx, cy)) << name << ": at " << Show(b) << " nearer " << door.first;
    }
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
        Case c{"the rack with twelve picks", THotelIconGround(), {}};
        for (int i = 0; i < 3; ++i) {
            const Box place(425.0f + 40.0f * i, 620.0f, 36.0f, 70.0f);
            c.ground.targets.push_back(place);
            c.ground.keepClear.push_back(Box(place.x + 4, 630.0f, 28.0f, 14.0f));  // the count
            for (int k = 0; k < 4; ++k) {
                THotelIconRequest r = Icon(place, 470.0f, 690.0f);
                r.want = Box(place.x + 2.0f, place.y + 30.0f, 31.0f, 31.0f);  // where the pile was pressed
                c.icons.push_back(r);
            }
        }
        c.ground.targets.push_back(Box(115.0f, 620.0f, 180.0f, 70.0f));   // the desk's guests
        c.ground.targets.push_back(Box(560.0f, 490.0f, 300.0f, 200.0f));  // the shelves
        c.ground.targets.push_back(Box(0.0f, 700.0f, 1024.0f, 68.0f));    // the bar
        c.ground.doors = {{"Room01Def", Door(220.0f, 470.0f)}, {"Room02Def", Door(540.0f, 470.0f)}};
        c.ground.targets.push_back(c.ground.doors[0].second);
        c.ground.targets.push_back(c.ground.doors[1].second);
        cases.push_back(c);
    }
    {
        // The grand house: the shelves' click areas reach into the floor
        // above, where room 3's door stands over them; each shelf clicked twice.
        Case c{"the shelves under room 3", THotelIconGround(), {}};
        c.ground.doors = {{"Room02Def", Door(340.0f, 520.0f)}, {"Room03Def", Door(620.0f, 520.0f)}};
        for (const auto& door : c.ground.doors) c.ground.targets.push_back(door.second);
        c.ground.targets.push_back(Box(532.0f, 320.0f, 56.0f, 200.0f));  // the gift shelf upstairs
        c.ground.targets.push_back(Box(115.0f, 620.0f, 180.0f, 70.0f));  // the desk's guests
        c.ground.targets.push_back(Box(420.0f, 620.0f, 120.0f, 70.0f));  // the rack
        c.ground.targets.push_back(Box(0.0f, 700.0f, 1024.0f, 68.0f));
        for (int i = 0; i < 5; ++i) c.ground.targets.push_back(Box(562.0f + 60.0f * i, 490.0f, 52.0f, 200.0f));
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 5; ++i) c.icons.push_back(Icon(c.ground.targets[5 + i], 520.0f, 690.0f));
        cases.push_back(c);
    }
    {
        // Doors side by side on one floor, four errands each, and a room's
        // bubble over each door that no icon may hide.
        Case c{"four errands at each of four doors", THotelIconGround(), {}};
        for (int i = 0; i < 4; ++i) {
            const std::string name = "Room0" + std::to_string(i + 1) + "Def";
            const Box door = Door(40.0f + 240.0f * i, 250.0f);
            c.ground.doors.emplace_back(name, door);
            c.ground.targets.push_back(door);
            c.ground.keepClear.push_back(Box(door.x + 100.0f, door.y - 50.0f, 50.0f, 50.0f));
            for (int k = 0; k < 4; ++k) c.icons.push_back(Icon(door, 0.0f, 250.0f, name));
        }
        c.ground.doors.emplace_back("Room05Def", Door(40.0f, 470.0f));  // a floor below
        c.ground.targets.push_back(c.ground.doors.back().second);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        const std::vector<Box> placed = PlaceHotelIcons(c.icons, c.ground);
        ExpectClear(c.icons, c.ground, placed, c.name);
        for (size_t i = 0; i < placed.size(); ++i) ExpectReadsAsItsTarget(c.icons[i], c.ground, placed[i], c.name);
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
    const std::vector<Box> placed = PlaceHotelIcons({first, second}, ground);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0], first.want);
    EXPECT_EQ(placed[1], Box(510.0f, 428.0f, 31.0f, 31.0f));
}

// Laid out before: an icon still free where it stands stays, however its
// stacking place changed; one that a figure came under moves, and only it.
TEST(HotelIconPlacement, OnlyTheIconsSomethingCameUnderMove) {
    THotelIconGround ground;
    ground.doors = {{"Room01Def", Door(100.0f, 470.0f)}};
    std::vector<THotelIconRequest> icons;
    for (int i = 0; i < 3; ++i) {
        THotelIconRequest r = Icon(ground.doors[0].second, 250.0f, 470.0f, "Room01Def");
        r.placed = true;
        r.at = Box(300.0f + 40.0f * i, 400.0f, 31.0f, 31.0f);
        icons.push_back(r);
    }
    // The granny walks in under the middle one.
    ground.targets.push_back(Box(345.0f, 380.0f, 20.0f, 90.0f));
    const std::vector<Box> placed = PlaceHotelIcons(icons, ground);
    ExpectClear(icons, ground, placed, "a figure under an icon");
    EXPECT_EQ(placed[0], icons[0].at);
    EXPECT_EQ(placed[2], icons[2].at);
    EXPECT_FALSE(placed[1] == icons[1].at);
    ExpectReadsAsItsTarget(icons[1], ground, placed[1], "a figure under an icon");
}

}  // namespace
