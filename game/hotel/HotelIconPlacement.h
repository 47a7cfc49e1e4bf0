#pragma once
// Where the errand icons stand: each at the place its stack gives it when that
// place is free, on its target's floor and nearer its target than any other
// door of that floor, otherwise at the nearest free place that is; off every click
// target, off what a person reads (the rack's labels, the rooms' bubbles) and
// off every other icon, its number included. Kept apart from the level so that
// crowded cases can be tried on plain rectangles.
#include <string>
#include <vector>

// A rectangle of the logical screen: left, top, width, height.
struct THotelIconBox {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    THotelIconBox() {}
    THotelIconBox(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
    // Boxes that only touch, give or take the rounding of a place read back
    // from the scene, do not overlap.
    bool Overlaps(const THotelIconBox& o) const {
        const float e = 0.25f;
        return x < o.x + o.w - e && o.x < x + w - e && y < o.y + o.h - e && o.y < y + h - e;
    }
    bool operator==(const THotelIconBox& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
    // From the point to the nearest point of the rectangle (0 inside).
    float DistanceTo(float px, float py) const;
};

struct THotelIconRequest {
    THotelIconBox want;    // the icon's whole drawn box where its stack puts it
    THotelIconBox target;  // its target's rectangle (a point has no size)
    std::string door;      // its target's door name, when the target is a room
    // The band of its target's floor; none when top is not above bottom.
    float floorTop = 0.0f, floorBottom = 0.0f;
    // The earlier icon of the same target it stacks on (-1: none): its place is
    // then that icon's, moved by stackDy, wherever that one went.
    int stackOn = -1;
    float stackDy = 0.0f;
    // Where it stands now: kept while it is still free.
    bool placed = false;
    THotelIconBox at;
};

struct THotelIconGround {
    std::vector<THotelIconBox> targets;    // what takes a click
    std::vector<THotelIconBox> keepClear;  // what a person reads, and icons not laid out here
    std::vector<std::pair<std::string, THotelIconBox> > doors;  // the rooms' doors, by name
    float width = 1024.0f, height = 768.0f;
};

// The icons' drawn boxes, in the order given (earlier icons choose first).
std::vector<THotelIconBox> PlaceHotelIcons(const std::vector<THotelIconRequest>& icons, const THotelIconGround& ground);
