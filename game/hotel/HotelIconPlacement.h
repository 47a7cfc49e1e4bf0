#pragma once
// Where the errand icons stand. An errand at a piece of furniture (a shelf,
// the gift shelf, the basket, the trash) or at a pile of the rack stands on
// its piece as drawn: over its middle, its lower edge on the piece's top,
// the next ones stacked upward; two side by side where the floor is too low
// for the stack; sunk over the piece's top part where something sits right
// over it (a shelf's wish picture); as far as the piece's foot where the
// floor is lower still, so that up to four all show. A room's icons stand on
// its front, inside its width. The other icons (traps, figures)
// read as their own target's: each stands
// inside its floor's band (off the slabs, the lift shaft and the frame),
// nearer its own target than any other target of any kind (from its middle
// to each target's rectangle), and as near its own target as a free place
// allows; off every click target, off what a person reads (the rack's labels,
// the rooms' bubbles, the shelves' wish pictures) and off every other icon,
// its number included. Where a crowded row has no such place, an icon may
// stand over its own target's rectangle (where a click toggles its errand
// instead; the target keeps its other clicks), never over another target's;
// a later icon of a target that finds no place even so is not shown, and its
// target's last shown icon carries the number of that target's last errand
// (a smaller stack). Kept apart from the level so that crowded cases can be
// tried on plain rectangles.
#include <string>
#include <utility>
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
    THotelIconBox want;      // the icon's whole drawn box where its stack puts it
    THotelIconBox target;    // its target's rectangle (a point has no size)
    std::string targetName;  // its target's name among the ground's named targets
    // The band of its target's floor, which the whole icon stays inside; none
    // when top is not above bottom.
    float floorTop = 0.0f, floorBottom = 0.0f;
    // The earlier icon of the same target it stacks on (-1: none): its place is
    // then that icon's, moved by stackDy, wherever that one went.
    int stackOn = -1;
    float stackDy = 0.0f;
    // Where it stands now: kept while it is still free and reads as its target's.
    bool placed = false;
    THotelIconBox at;
    // An errand at a piece of furniture or a pile: the piece as drawn. The
    // icons of one target (same targetName, in slot order) are laid out
    // together over it; want is then the first arrangement's place.
    bool onPiece = false;
    THotelIconBox piece;
    // An errand at a room: its front as drawn. The room's icons are laid out
    // together inside the front's width, over its top part or just over its
    // roof, off its door, plates and bubbles (the ground's keepClear).
    bool onFront = false;
    THotelIconBox front;
};

struct THotelIconGround {
    std::vector<THotelIconBox> targets;    // what takes a click
    std::vector<THotelIconBox> keepClear;  // what a person reads, walls, icons not laid out here
    // Every target an errand goes to, by its errand's name (the rooms' doors,
    // the shelves, the basket, the trash, the rack's places, the traps): an
    // icon must stand nearer its own than any of the others.
    std::vector<std::pair<std::string, THotelIconBox> > named;
    float width = 1024.0f, height = 768.0f;
};

struct THotelIconPlace {
    THotelIconBox box;
    bool shown = true;  // false: a later icon of a crowded target, left out of its stack
};

// The icons' drawn boxes, in the order given (earlier icons choose first).
std::vector<THotelIconPlace> PlaceHotelIcons(const std::vector<THotelIconRequest>& icons,
                                             const THotelIconGround& ground);

// Whether a box reads as the icon's own target's: its middle strictly nearer
// the icon's target than any other named target.
bool HotelIconReadsAsItsTarget(const THotelIconRequest& icon, const THotelIconBox& box,
                               const THotelIconGround& ground);
