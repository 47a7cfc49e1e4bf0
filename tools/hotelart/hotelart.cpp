// hotelart: draws the demo hotel level's pictures (title 1) into
// <data>/images/hotel: the background with its three floors, the room fronts,
// doors and colour frames, plates, the do-not-disturb hanger, the lift cabin
// and doors, items and request icons, the progress bar, stars, signs and the
// small pictures of the room's indicators; the trap "TrapA"; the request
// icons of the devil's and the granny's bubbles and the cash tip; where each
// background paints the ground floor's pieces of furniture
// (<data>/properties/level/Level_NN_Pieces.xml); and, through
// figureart, the figures Player, GuestA, GuestB, GuestC and the intruders
// Igor, Granny01, Huckster01 (cel 48 x 72); the guest's cat CatA is drawn here
// in the same cels. Shapes and colours
// only; the outputs are committed, run it again only to change them:
//
//   build/bin/hotelart dataQX            every mode
//   build/bin/hotelart dataQX level      one mode (see --help)
//   build/bin/hotelart dataQX level01    the second level's background
//   build/bin/hotelart dataQX levels     the third to fifth levels' backgrounds
//   build/bin/hotelart dataQX specials   the special guests and their bubbles
//   build/bin/hotelart dataQX cutscene   the hotels from the street, for the cutscenes
//
// Adding art: put a drawing function below and a line into Pictures() with a
// mode of your own (or "level"); add the image records of what every level
// shares at the end of the group "CommonGame" (figures: "CharacterAnimation")
// in properties/ResourceManifest.xml, a level's own into its "Level_NN".
// Figures go into Figures().
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "tools/figureart/FigureArt.h"
#include "tools/imagegen/ImageWriters.h"

namespace {

namespace fs = std::filesystem;
using KelmTools::Argb;
using KelmTools::PaintDisc;
using KelmTools::PaintRect;
using KelmTools::RoundPanel;
using KelmTools::Picture;
using KelmTools::Shade;

// ---- Layout shared with properties/level/Level_00.xml ----
// The walk line of each floor (ground first) and the lift shaft's centre.
const int kFloorY[3] = {690, 470, 250};
const int kShaftX = 950;
const int kWallHeight = 206;  // from a walk line up to the slab of the floor above
const int kSlab = 14;

// ---- Drawing helpers ----

// A rectangle's outline, t pixels thick.
void Outline(Picture& p, int x0, int y0, int w, int h, int t, uint32_t colour) {
    PaintRect(p, x0, y0, w, t, colour);
    PaintRect(p, x0, y0 + h - t, w, t, colour);
    PaintRect(p, x0, y0, t, h, colour);
    PaintRect(p, x0 + w - t, y0, t, h, colour);
}

// Copies the opaque pixels of a picture into another at (x, y).
void Stamp(Picture& into, const Picture& from, int x0, int y0) {
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            if ((from.At(x, y) >> 24) != 0 && x0 + x >= 0 && y0 + y >= 0 && x0 + x < into.width && y0 + y < into.height)
                into.At(x0 + x, y0 + y) = from.At(x, y);
}

// Cels side by side, as the manifest's "cols" cuts them.
Picture Sheet(const std::vector<Picture>& cels) {
    Picture sheet(cels.front().width * static_cast<int>(cels.size()), cels.front().height, 0);
    for (size_t i = 0; i < cels.size(); ++i) Stamp(sheet, cels[i], static_cast<int>(i) * cels.front().width, 0);
    return sheet;
}

Picture Star(int size, uint32_t colour) {
    Picture p(size, size, 0);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            const float angle = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
            const float edge = c * (0.55f + 0.45f * std::cos(5 * (angle + 3.14159f / 2)));
            if (r <= edge) p.At(x, y) = r > edge - 1.5f ? Shade(colour, 0.7f) : colour;
        }
    return p;
}

// ---- The level ----

// The ground floor's pieces of furniture that the backgrounds paint, each
// under the anchor whose errand it is (properties/level/Level_NN.xml places
// the anchors' click areas at the same x): the drinks, food and book shelves,
// the laundry basket and the trash.
struct Piece {
    const char* anchor;
    int x;                                            // its middle on the plan facing right
    std::function<void(Picture&, int, int)> paint;   // at (x, the floor's line)
};

const std::vector<Piece>& Pieces() {
    static const std::vector<Piece> pieces = {
        {"DrinkDef", 590,
         [](Picture& p, int drink, int g) {
             PaintRect(p, drink - 26, g - 110, 52, 110, Argb(255, 90, 56, 36));
             for (int i = 0; i < 3; ++i) {
                 PaintRect(p, drink - 22, g - 104 + i * 34, 44, 4, Argb(255, 150, 100, 60));
                 for (int b = 0; b < 4; ++b)
                     PaintRect(p, drink - 20 + b * 11, g - 100 + i * 34, 7, 22,
                               Argb(255, 60 + b * 40, 160 - b * 20, 90 + b * 30));
             }
         }},
        {"FoodDef", 650,
         [](Picture& p, int food, int g) {
             PaintRect(p, food - 26, g - 60, 52, 60, Argb(255, 200, 200, 206));
             PaintRect(p, food - 28, g - 64, 56, 6, Argb(255, 150, 150, 160));
             PaintDisc(p, food - 10, g - 70, 8, Argb(255, 230, 150, 60));
             PaintDisc(p, food + 10, g - 70, 8, Argb(255, 200, 80, 60));
         }},
        {"BookDef", 710,
         [](Picture& p, int book, int g) {
             PaintRect(p, book - 26, g - 120, 52, 120, Argb(255, 100, 64, 40));
             for (int i = 0; i < 4; ++i)
                 for (int b = 0; b < 6; ++b)
                     PaintRect(p, book - 22 + b * 7, g - 114 + i * 28, 6, 22,
                               Argb(255, 80 + (b * 37 + i * 53) % 150, 60 + (b * 71) % 120, 70 + (i * 41) % 140));
         }},
        {"LaundryDef", 770,
         [](Picture& p, int laundry, int g) {
             PaintRect(p, laundry - 24, g - 44, 48, 44, Argb(255, 200, 180, 130));
             for (int y = g - 44; y < g; y += 6) PaintRect(p, laundry - 24, y, 48, 2, Argb(255, 170, 150, 100));
             PaintDisc(p, laundry, g - 48, 14, Argb(255, 240, 240, 250));
         }},
        {"TrashDef", 830,
         [](Picture& p, int trash, int g) {
             PaintRect(p, trash - 16, g - 40, 32, 40, Argb(255, 80, 96, 90));
             PaintRect(p, trash - 19, g - 44, 38, 6, Argb(255, 60, 70, 66));
         }},
    };
    return pieces;
}

// The box a piece covers, measured from its own paint on an empty picture:
// left, top, width, height.
std::vector<int> PieceBox(const Piece& piece, int g) {
    Picture p(1024, 768, 0);
    piece.paint(p, piece.x, g);
    int left = p.width, top = p.height, right = -1, bottom = -1;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if ((p.At(x, y) >> 24) != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    return {left, top, right - left + 1, bottom - top + 1};
}

// properties/level/Level_NN_Pieces.xml: where each level's background paints
// its pieces, so that the errand icons stand on them (a mirrored plan's
// pieces at their mirrored place).
bool WritePieces(const fs::path& data, int level, bool mirrored, int g) {
    char name[32];
    std::snprintf(name, sizeof name, "Level_%02d_Pieces.xml", level);
    const fs::path file = data / "properties" / "level" / name;
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\"?>\n"
           "<!-- The pieces of furniture this level's background paints on the ground floor, as\n"
           "     drawn, by the anchor whose errand each is: \"<anchor>Drawn\" (x, y, width,\n"
           "     height on the screen). The errand icons stand on them. Merged into the level's\n"
           "     variables. Written by build/bin/hotelart dataQX with the backgrounds. -->\n"
           "<scene>\n  <root/>\n  <variables>\n";
    for (const Piece& piece : Pieces()) {
        std::vector<int> box = PieceBox(piece, g);
        if (mirrored) box[0] = 1024 - box[0] - box[2];
        out << "    <struct name=\"" << piece.anchor << "Drawn\" x=\"" << box[0] << "\" y=\"" << box[1] << "\" width=\""
            << box[2] << "\" height=\"" << box[3] << "\"/>\n";
    }
    out << "  </variables>\n</scene>\n";
    out.close();
    if (!out) std::fprintf(stderr, "hotelart: cannot write %s\n", file.string().c_str());
    return static_cast<bool>(out);
}

const uint32_t kWallColours[3] = {Argb(255, 150, 120, 96), Argb(255, 122, 140, 118), Argb(255, 128, 118, 150)};

Picture Background() {
    Picture p(1024, 768, 0);
    for (int y = 0; y < 768; ++y) PaintRect(p, 0, y, 1024, 1, Argb(255, 40 + y / 12, 50 + y / 10, 90 + y / 10));  // sky
    PaintRect(p, 0, kFloorY[2] - kWallHeight - 20, 1024, 20, Argb(255, 90, 50, 40));                              // roof
    for (int f = 0; f < 3; ++f) {
        const int y = kFloorY[f];
        const uint32_t wall = kWallColours[f];
        PaintRect(p, 10, y - kWallHeight, 1004, kWallHeight, wall);
        for (int x = 10; x < 1014; x += 32) PaintRect(p, x, y - kWallHeight, 2, kWallHeight, Shade(wall, 0.93f));  // paper
        PaintRect(p, 10, y - 14, 1004, 14, Shade(wall, 0.7f));                                                       // skirting
        PaintRect(p, 0, y, 1024, kSlab, Argb(255, 110, 80, 56));                                                       // slab
        PaintRect(p, 0, y, 1024, 3, Argb(255, 150, 112, 80));
        if (f > 0)  // windows between the rooms
            for (const int wx : {130, 460, 780}) {
                PaintRect(p, wx, y - 170, 60, 70, Argb(255, 60, 40, 30));
                PaintRect(p, wx + 4, y - 166, 52, 62, Argb(255, 120, 160, 220));
                PaintRect(p, wx + 28, y - 166, 4, 62, Argb(255, 60, 40, 30));
            }
    }
    PaintRect(p, 0, kFloorY[0] + kSlab, 1024, 768, Argb(255, 70, 70, 74));  // the street
    const int g = kFloorY[0];
    // Entrance: an open doorway with a mat.
    PaintRect(p, 4, g - 110, 62, 110, Argb(255, 60, 40, 30));
    PaintRect(p, 10, g - 104, 50, 104, Argb(255, 30, 26, 34));
    PaintRect(p, 8, g - 4, 56, 4, Argb(255, 160, 40, 40));
    // Reception desk behind its three places, with a bell.
    PaintRect(p, 120, g - 52, 170, 52, Argb(255, 110, 64, 40));
    PaintRect(p, 114, g - 58, 182, 8, Argb(255, 190, 140, 90));
    for (int x = 130; x < 280; x += 50) PaintRect(p, x, g - 44, 40, 36, Argb(255, 130, 80, 52));
    PaintDisc(p, 270, g - 64, 6, Argb(255, 230, 200, 60));
    // The board over it that the sign of the guests waiting outside is
    // written on (the level places the sign there: kBoardTop, kBoardBottom,
    // kBoardWidth in HotelGuests.cpp): centred over the desk, under the slab of
    // the floor above in every hotel, over the guests at the desk with their
    // hearts, clear of the doorway and of the porter's tray where he starts.
    // Dark, so that the sign's white letters read on it.
    PaintRect(p, 69, g - 154, 272, 58, Argb(255, 60, 40, 30));
    PaintRect(p, 72, g - 151, 266, 52, Argb(255, 40, 34, 32));
    // Luggage rack behind the three luggage places.
    PaintRect(p, 420, g - 70, 120, 6, Argb(255, 170, 170, 180));
    PaintRect(p, 422, g - 70, 4, 70, Argb(255, 150, 150, 160));
    PaintRect(p, 534, g - 70, 4, 70, Argb(255, 150, 150, 160));
    // The service shelves: drink, food, book, laundry, trash.
    for (const Piece& piece : Pieces()) piece.paint(p, piece.x, g);
    // The lift shaft through all floors.
    PaintRect(p, kShaftX - 40, kFloorY[2] - kWallHeight, 80, kFloorY[0] - kFloorY[2] + kWallHeight, Argb(255, 36, 36, 44));
    for (int f = 0; f < 3; ++f) PaintRect(p, kShaftX - 44, kFloorY[f], 88, kSlab, Argb(255, 90, 90, 100));
    return p;
}

// The second level's plan: the demo level's mirrored (entrance on the right,
// the lift on the left; properties/level/Level_01.xml places its objects so),
// its walls in harbour colours.
Picture Background01() {
    const Picture plan = Background();
    Picture p(plan.width, plan.height, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = plan.At(p.width - 1 - x, y);
            // Bluer and a little darker: the harbour wing.
            p.At(x, y) = Argb(255, static_cast<int>((c >> 16 & 255) * 0.8f), static_cast<int>((c >> 8 & 255) * 0.9f),
                              std::min(255, static_cast<int>((c & 255) * 1.1f) + 12));
        }
    return p;
}

// The later levels' plans (properties/level/Level_02.xml to Level_04.xml,
// written by build/bin/levelgen from the same walk lines and room places):
// the first level's ground floor, more floors above it, windows in the gaps
// between the rooms, each level in colours of its own.
struct LevelLook {
    std::vector<int> floorY;          // ground first
    std::vector<int> windowX;         // on every floor above the ground (plan facing right)
    bool mirrored;
    std::vector<uint32_t> walls;      // one a floor
    uint32_t roof, sky;
    // The top floor's windows where its rooms stand elsewhere than below
    // (empty: windowX): levelgen's rooms would hide windows drawn behind them.
    std::vector<int> topWindowX;
};

Picture LevelBackground(const LevelLook& look) {
    const int floors = static_cast<int>(look.floorY.size());
    const int wall = look.floorY[0] - look.floorY[1] - kSlab;
    Picture p(1024, 768, 0);
    for (int y = 0; y < 768; ++y) PaintRect(p, 0, y, 1024, 1, Shade(look.sky, 0.6f + y / 1900.0f));
    PaintRect(p, 0, look.floorY[floors - 1] - wall - 20, 1024, 20, look.roof);
    for (int f = 0; f < floors; ++f) {
        const int y = look.floorY[f];
        const uint32_t colour = look.walls[f % look.walls.size()];
        PaintRect(p, 10, y - wall, 1004, wall, colour);
        for (int x = 10; x < 1014; x += 24) PaintRect(p, x, y - wall, 2, wall, Shade(colour, 0.92f));
        PaintRect(p, 10, y - 14, 1004, 14, Shade(colour, 0.7f));
        PaintRect(p, 0, y, 1024, kSlab, Argb(255, 110, 80, 56));
        PaintRect(p, 0, y, 1024, 3, Argb(255, 150, 112, 80));
        const bool top = f == floors - 1 && !look.topWindowX.empty();
        if (f > 0)
            for (const int wx : top ? look.topWindowX : look.windowX) {
                PaintRect(p, wx - 24, y - wall + 16, 48, 60, Argb(255, 60, 40, 30));
                PaintRect(p, wx - 20, y - wall + 20, 40, 52, Argb(255, 120, 160, 220));
                PaintRect(p, wx - 2, y - wall + 20, 4, 52, Argb(255, 60, 40, 30));
            }
    }
    PaintRect(p, 0, look.floorY[0] + kSlab, 1024, 768, Argb(255, 70, 70, 74));
    // The ground floor's fittings, drawn as on the first level.
    const Picture first = Background();
    const int g = look.floorY[0];
    for (int y = g - 160; y < g; ++y)
        for (int x = 0; x < 1024; ++x) {
            const uint32_t c = first.At(x, y);
            const uint32_t w = kWallColours[0];
            // Everything that is not the first level's wallpaper or skirting.
            const bool plain = c == w || c == Shade(w, 0.93f) || c == Shade(w, 0.7f);
            if (!plain) p.At(x, y) = c;
        }
    const int top = look.floorY[floors - 1] - wall;
    PaintRect(p, kShaftX - 40, top, 80, g - top, Argb(255, 36, 36, 44));
    for (int f = 0; f < floors; ++f) PaintRect(p, kShaftX - 44, look.floorY[f], 88, kSlab, Argb(255, 90, 90, 100));
    if (!look.mirrored) return p;
    Picture m(p.width, p.height, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) m.At(x, y) = p.At(p.width - 1 - x, y);
    return m;
}

Picture Background02() {
    return LevelBackground({{690, 470, 250}, {280, 560, 830}, false,
                            {Argb(255, 150, 120, 96), Argb(255, 118, 150, 104), Argb(255, 150, 168, 110)},
                            Argb(255, 70, 110, 50), Argb(255, 90, 150, 200), {}});
}

Picture Background03() {
    return LevelBackground({{690, 470, 250}, {280, 560, 830}, true,
                            {Argb(255, 130, 120, 140), Argb(255, 120, 110, 150), Argb(255, 104, 96, 140)},
                            Argb(255, 60, 50, 90), Argb(255, 60, 60, 120), {}});
}

Picture Background04() {
    return LevelBackground({{690, 520, 350, 180}, {280, 560, 830}, false,
                            {Argb(255, 150, 120, 96), Argb(255, 170, 140, 100), Argb(255, 160, 110, 110),
                             Argb(255, 140, 100, 120)},
                            Argb(255, 140, 110, 40), Argb(255, 40, 30, 70),
                            // Its top floor's rooms stand at x 300 and 620 (160 wide): the
                            // windows go in the gaps beside them, clear of the lift.
                            {110, 460, 800}});
}

// The hotels seen from the street for the levels' cutscenes (group
// "Cutscene"): one more floor and wider for each later level, in its colours.
Picture Facade(int level) {
    const int floors = 2 + (level + 1) / 2 + (level == 4 ? 1 : 0), width = 200 + 30 * level, storey = 48;
    const uint32_t walls[5] = {Argb(255, 170, 130, 100), Argb(255, 110, 130, 170), Argb(255, 120, 160, 100),
                               Argb(255, 130, 110, 160), Argb(255, 190, 160, 90)};
    Picture p(width + 40, floors * storey + 60, 0);
    const int left = 20, top = 40;
    // Roof, walls, windows, the door and its sign.
    for (int y = 0; y < 40; ++y) PaintRect(p, left - 10 + y / 2, y, width + 20 - y, 1, Argb(255, 120, 50, 40));
    PaintRect(p, left, top, width, floors * storey, walls[level % 5]);
    for (int f = 0; f < floors; ++f)
        for (int x = left + 16; x + 24 < left + width; x += 40) {
            const int y = top + f * storey + 10;
            if (f == floors - 1 && x + 12 > left + width / 2 - 20 && x < left + width / 2 + 20) continue;
            PaintRect(p, x, y, 24, 28, Argb(255, 60, 40, 30));
            PaintRect(p, x + 3, y + 3, 18, 22, Argb(255, 250, 220, 120));
        }
    PaintRect(p, left + width / 2 - 14, top + floors * storey - 40, 28, 40, Argb(255, 90, 50, 30));
    PaintRect(p, left + width / 2 - 30, top + floors * storey - 56, 60, 12, Argb(255, 220, 200, 140));
    PaintRect(p, 0, p.height - 20, p.width, 20, Argb(255, 70, 70, 74));
    return p;
}

Picture RoomFront() {
    Picture p(160, 120, 0);
    PaintRect(p, 0, 0, 160, 120, Argb(255, 214, 196, 160));
    Outline(p, 0, 0, 160, 120, 3, Argb(255, 120, 90, 60));
    PaintRect(p, 0, 0, 160, 10, Argb(255, 150, 110, 76));  // the lintel
    PaintRect(p, 10, 30, 36, 40, Argb(255, 120, 160, 220));  // a window each side
    PaintRect(p, 114, 30, 36, 40, Argb(255, 120, 160, 220));
    Outline(p, 10, 30, 36, 40, 3, Argb(255, 120, 90, 60));
    Outline(p, 114, 30, 36, 40, 3, Argb(255, 120, 90, 60));
    PaintRect(p, 46, 30, 68, 90, Argb(255, 40, 32, 40));  // the doorway behind the door
    return p;
}

// A door cel: the panel narrows as it swings open (0 closed .. 3 open).
Picture DoorCel(int w, int h, int step, uint32_t panel) {
    Picture p(w, h, 0);
    const int width = w - step * (w - 8) / 3;
    PaintRect(p, 0, 0, width, h, panel);
    Outline(p, 0, 0, width, h, 2, Shade(panel, 0.6f));
    if (width > 16) {
        PaintRect(p, 6, 8, width - 12, h / 3, Shade(panel, 0.85f));
        PaintRect(p, 6, h / 2, width - 12, h / 3, Shade(panel, 0.85f));
        PaintDisc(p, width - 8.0f, h * 0.55f, 3, Argb(255, 230, 200, 80));
    }
    return p;
}

Picture Door() {
    std::vector<Picture> cels;
    for (int i = 0; i < 4; ++i) cels.push_back(DoorCel(48, 80, i, Argb(255, 150, 96, 56)));
    return Sheet(cels);
}

// A white frame round an opening of inner w x h, open at the bottom: the
// level tints it with the room's colour.
Picture ColourFrame(int innerW, int innerH, int t) {
    Picture p(innerW + 2 * t, innerH + t, 0);
    PaintRect(p, 0, 0, p.width, t, Argb(255, 255, 255, 255));
    PaintRect(p, 0, 0, t, p.height, Argb(255, 255, 255, 255));
    PaintRect(p, p.width - t, 0, t, p.height, Argb(255, 255, 255, 255));
    Outline(p, 0, 0, p.width, p.height, 1, Argb(255, 190, 190, 190));
    return p;
}

Picture Plate() {
    Picture p = RoundPanel(28, 14, 4, Argb(255, 230, 200, 90));
    return p;
}

Picture Dnd() {
    Picture p(14, 28, 0);
    PaintDisc(p, 7, 4, 4, Argb(255, 200, 60, 60));
    PaintDisc(p, 7, 4, 2, 0);
    PaintRect(p, 1, 8, 12, 20, Argb(255, 200, 60, 60));
    PaintRect(p, 3, 12, 8, 3, Argb(255, 255, 255, 255));
    return p;
}

// The room key a dragged guest's room is chosen with: a brass ring and bit.
Picture Key() {
    const uint32_t brass = Argb(255, 220, 180, 60);
    Picture p(36, 18, 0);
    PaintDisc(p, 8, 9, 7, brass);
    PaintDisc(p, 8, 9, 3, 0);
    PaintRect(p, 14, 7, 21, 4, brass);
    PaintRect(p, 27, 11, 3, 5, brass);
    PaintRect(p, 32, 11, 3, 4, brass);
    return p;
}

Picture SignDnd() {
    Picture p = RoundPanel(30, 20, 4, Argb(255, 200, 60, 60));
    PaintRect(p, 6, 9, 18, 3, Argb(255, 255, 255, 255));
    return p;
}

Picture TrapDeny() {
    Picture p(24, 24, 0);
    PaintDisc(p, 12, 12, 11, Argb(255, 210, 40, 40));
    PaintDisc(p, 12, 12, 8, Argb(200, 255, 255, 255));
    for (int i = 0; i < 16; ++i) PaintRect(p, 5 + i, 5 + i, 3, 3, Argb(255, 210, 40, 40));
    return p;
}

Picture Flowers() {
    Picture p(28, 34, 0);
    PaintRect(p, 8, 22, 12, 12, Argb(255, 170, 90, 50));
    PaintRect(p, 13, 8, 2, 14, Argb(255, 60, 140, 60));
    PaintDisc(p, 8, 8, 5, Argb(255, 230, 80, 140));
    PaintDisc(p, 20, 8, 5, Argb(255, 250, 200, 60));
    PaintDisc(p, 14, 4, 4, Argb(255, 200, 100, 230));
    return p;
}

// The colour-match multiplier: n dots on a badge.
Picture Multiplier(int n) {
    Picture p = RoundPanel(28, 16, 5, Argb(255, 60, 60, 80));
    for (int i = 0; i < n; ++i) PaintDisc(p, 14 + (i - (n - 1) / 2.0f) * 7, 8, 2.5f, Argb(255, 255, 220, 80));
    return p;
}

Picture Zzz() {
    Picture p(24, 20, 0);
    const uint32_t c = Argb(255, 220, 230, 255);
    for (int k = 0; k < 2; ++k) {
        const int x = k * 10, y = k == 0 ? 10 : 0, s = k == 0 ? 9 : 12;
        PaintRect(p, x, y, s, 2, c);
        PaintRect(p, x, y + s - 2, s, 2, c);
        for (int i = 0; i < s; ++i) PaintRect(p, x + s - 1 - i, y + i, 2, 1, c);
    }
    return p;
}

Picture Heart(bool half) {
    Picture p(12, 12, 0);
    const uint32_t c = Argb(255, 220, 40, 60);
    PaintDisc(p, 3.5f, 4, 3.5f, c);
    PaintDisc(p, 8.5f, 4, 3.5f, c);
    for (int y = 4; y < 12; ++y) PaintRect(p, y - 4, y, 12 - 2 * (y - 4), 1, c);
    if (half) PaintRect(p, 6, 0, 6, 12, 0);
    return p;
}

// The board on the wall where a room's request icons hang.
Picture RequestBoard() {
    Picture p = RoundPanel(40, 40, 8, Argb(200, 120, 84, 56));
    PaintRect(p, 6, 6, 28, 28, Argb(160, 150, 110, 76));
    return p;
}

// Suitcase: body in a colour, a handle, and straps.
Picture Suitcase(int w, int h, uint32_t colour, bool highlight) {
    Picture p(w, h, 0);
    PaintRect(p, w / 3, 0, w / 3, 3, Shade(colour, 0.6f));
    PaintRect(p, w / 3, 0, 2, 5, Shade(colour, 0.6f));
    PaintRect(p, w * 2 / 3 - 2, 0, 2, 5, Shade(colour, 0.6f));
    PaintRect(p, 0, 4, w, h - 4, colour);
    Outline(p, 0, 4, w, h - 4, highlight ? 2 : 1, highlight ? Argb(255, 255, 240, 80) : Shade(colour, 0.6f));
    PaintRect(p, w / 4, 5, 2, h - 6, Shade(colour, 0.7f));
    PaintRect(p, w * 3 / 4, 5, 2, h - 6, Shade(colour, 0.7f));
    return p;
}

// The items the player carries, 32 x 32 each.
enum ItemShape { kLuggage, kReception, kDrink, kFood, kBook, kLaundry, kCat, kTrap, kGranny, kMess };

const uint32_t kLuggageBrown = Argb(255, 140, 90, 50);

// The cat's fur as the tray shows it; the bubble's is whiter (RequestIcon).
const uint32_t kCatFur = Argb(255, 236, 232, 224);

// The cat's outline: the fur's own colour draws it as one light shape (the bubble's, on a dark ground).
Picture Item(ItemShape shape, int size, uint32_t luggage = kLuggageBrown, uint32_t catFur = kCatFur,
             uint32_t catOutline = Argb(255, 40, 34, 30)) {
    Picture p(size, size, 0);
    const float s = size / 32.0f;
    auto R = [&](int x, int y, int w, int h, uint32_t c) {
        PaintRect(p, static_cast<int>(x * s), static_cast<int>(y * s), std::max(1, static_cast<int>(w * s)),
             std::max(1, static_cast<int>(h * s)), c);
    };
    auto D = [&](float x, float y, float r, uint32_t c) { PaintDisc(p, x * s, y * s, r * s, c); };
    switch (shape) {
    case kLuggage: Stamp(p, Suitcase(size, size * 3 / 4, luggage, false), 0, size / 4); break;
    case kReception:  // a key with its tag
        D(9, 12, 7, Argb(255, 230, 200, 70));
        D(9, 12, 3, 0);
        R(14, 10, 16, 4, Argb(255, 230, 200, 70));
        R(24, 14, 3, 6, Argb(255, 230, 200, 70));
        R(4, 22, 12, 8, Argb(255, 200, 60, 60));
        break;
    case kDrink:  // a glass with a straw
        R(9, 8, 14, 22, Argb(200, 220, 240, 255));
        R(11, 14, 10, 14, Argb(255, 240, 130, 40));
        R(18, 2, 2, 14, Argb(255, 220, 60, 60));
        break;
    case kFood:  // a plate with a dome
        R(2, 24, 28, 4, Argb(255, 230, 230, 236));
        D(16, 24, 11, Argb(255, 200, 200, 210));
        R(2, 24, 28, 8, 0);
        R(2, 24, 28, 3, Argb(255, 230, 230, 236));
        D(16, 12, 2.5f, Argb(255, 160, 160, 170));
        break;
    case kBook:
        R(6, 4, 20, 26, Argb(255, 60, 90, 170));
        R(8, 6, 16, 22, Argb(255, 80, 120, 200));
        R(22, 4, 4, 26, Argb(255, 240, 236, 220));
        R(11, 10, 9, 3, Argb(255, 240, 220, 120));
        break;
    case kLaundry:  // folded towels
        R(4, 20, 24, 8, Argb(255, 240, 240, 250));
        R(6, 12, 20, 8, Argb(255, 120, 200, 230));
        R(8, 4, 16, 8, Argb(255, 240, 170, 200));
        break;
    case kCat: {  // a sitting cat: body, head, ears and tail
        // Pale fur in a dark outline, as the cat of the halls: the game tints
        // the cat's pictures with its owner's colour, and an orange cat
        // tinted blue came out black.
        const uint32_t outline = catOutline, fur = catFur, eyes = Argb(255, 40, 34, 30);
        // Fur with a one-unit outline around it.
        const auto furRect = [&](int x, int y, int w, int h) {
            R(x - 1, y - 1, w + 2, h + 2, outline);
            R(x, y, w, h, fur);
        };
        const auto furDisc = [&](float x, float y, float r) {
            D(x, y, r + 1.5f, outline);
            D(x, y, r, fur);
        };
        furRect(3, 26, 8, 3);  // the tail
        furDisc(14, 22, 7);    // the body
        furRect(15, 3, 3, 5);  // the ears
        furRect(22, 3, 3, 5);
        furDisc(20, 11, 5);  // the head
        R(17, 10, 2, 2, eyes);
        R(22, 10, 2, 2, eyes);
        break;
    }
    case kTrap:  // a peel on a puddle
        D(16, 24, 12, Argb(255, 110, 180, 80));
        D(16, 20, 6, Argb(255, 240, 210, 60));
        R(6, 18, 8, 3, Argb(255, 240, 210, 60));
        R(18, 18, 8, 3, Argb(255, 240, 210, 60));
        break;
    case kGranny:  // a raised walking stick and a fist
        R(20, 4, 3, 26, Argb(255, 120, 70, 30));
        R(14, 4, 9, 3, Argb(255, 120, 70, 30));
        D(10, 18, 6, Argb(255, 240, 200, 160));
        break;
    case kMess:  // a spill with crumbs
        D(12, 22, 9, Argb(255, 150, 110, 60));
        D(22, 25, 6, Argb(255, 130, 90, 50));
        D(7, 9, 2, Argb(255, 150, 110, 60));
        D(24, 11, 2, Argb(255, 130, 90, 50));
        break;
    }
    return p;
}

// ---- The guest's cat (mode "intruders"): a cat on all fours, cel 48 x 72 ----
// Drawn pale, with a dark outline: the game tints the figure with its owner's
// colour, so a blue guest's cat walks the halls blue. It stands on the cel's
// bottom edge (the walk line) and fills its width, so that it reads as the cat
// of the bubble and not as one more guest. "Pick" (under the mouse) sits up
// with its tail raised and a light ring around it.

enum CatPose { kCatIdle, kCatWalk, kCatPick };

Picture CatCel(CatPose pose, int frame, bool left) {
    Picture p(48, 72, 0);
    const uint32_t outline = Argb(255, 40, 34, 30);
    const uint32_t fur = Argb(255, 236, 232, 224);
    const uint32_t stripe = Argb(255, 196, 188, 176);
    const uint32_t eye = Argb(255, 30, 30, 30);
    const uint32_t nose = Argb(255, 220, 120, 130);
    // Drawn facing right; a left cel is the mirror image.
    auto disc = [&](float x, float y, float r, uint32_t c) { PaintDisc(p, x, y, r, c); };
    auto rect = [&](int x, int y, int w, int h, uint32_t c) { PaintRect(p, x, y, w, h, c); };
    const int ground = 71;
    if (pose == kCatPick) {
        // Sitting up: a ring of light says it can be taken.
        for (int y = 0; y < 72; ++y)
            for (int x = 0; x < 48; ++x) {
                const float dx = (x - 24) / 23.0f, dy = (y - 50) / 21.0f;
                const float r = dx * dx + dy * dy;
                if (r <= 1.0f && r > 0.72f) p.At(x, y) = Argb(200, 255, 240, 150);
            }
        const int sway = frame % 2;
        rect(5, 36 - sway, 4, 24, outline);  // the tail, raised
        rect(6, 37 - sway, 2, 22, fur);
        disc(22, 57, 13, outline);
        disc(22, 57, 11.5f, fur);
        rect(14, 52, 16, 3, stripe);
        disc(28, 40, 9, outline);
        disc(28, 40, 7.5f, fur);
        for (int ear : {22, 32}) {
            rect(ear - 1, 28, 6, 7, outline);
            rect(ear, 29, 4, 6, fur);
        }
        rect(25, 38, 2, 3, eye);
        rect(31, 38, 2, 3, eye);
        rect(28, 42, 2, 2, nose);
        rect(16, ground - 3, 6, 3, outline);
        rect(26, ground - 3, 6, 3, outline);
    } else {
        const int bob = pose == kCatIdle ? (frame == 1 || frame == 2 ? 1 : 0) : 0;
        // Four legs; walking, they swing in pairs.
        const int step = pose == kCatWalk ? (frame % 2 == 0 ? 2 : -2) : 0;
        for (int i = 0; i < 4; ++i) {
            const int x = (i < 2 ? 10 : 30) + (i % 2) * 6 + (i % 2 == 0 ? step : -step);
            rect(x, ground - 12, 5, 12, outline);
            rect(x + 1, ground - 12, 3, 11, fur);
        }
        // The body, with stripes.
        rect(6, ground - 26 + bob, 34, 16, outline);
        rect(7, ground - 25 + bob, 32, 14, fur);
        for (int x = 14; x < 34; x += 7) rect(x, ground - 25 + bob, 3, 8, stripe);
        // The tail, curling up behind; it sways while the cat stands.
        const int sway = pose == kCatIdle ? (frame < 2 ? 0 : 2) : 1;
        rect(1 + sway, ground - 40 + bob, 4, 16, outline);
        rect(2 + sway, ground - 39 + bob, 2, 15, fur);
        rect(1 + sway, ground - 26 + bob, 7, 4, outline);
        // The head, ears and face.
        disc(38, ground - 30 + bob, 9, outline);
        disc(38, ground - 30 + bob, 7.5f, fur);
        for (int ear : {32, 41}) {
            rect(ear - 1, ground - 43 + bob, 6, 7, outline);
            rect(ear, ground - 42 + bob, 4, 6, fur);
        }
        const bool blink = pose == kCatIdle && frame == 3;
        rect(36, ground - 32 + bob, 2, blink ? 1 : 3, eye);
        rect(42, ground - 32 + bob, 2, blink ? 1 : 3, eye);
        rect(40, ground - 28 + bob, 2, 2, nose);
    }
    if (!left) return p;
    Picture mirrored(48, 72, 0);
    for (int y = 0; y < 72; ++y)
        for (int x = 0; x < 48; ++x) mirrored.At(47 - x, y) = p.At(x, y);
    return mirrored;
}

Picture CatSheet(CatPose pose, bool left) {
    std::vector<Picture> cels;
    for (int frame = 0; frame < 4; ++frame) cels.push_back(CatCel(pose, frame, left));
    return Sheet(cels);
}

const uint32_t kCatGround = Argb(255, 22, 20, 18);

// A request icon: the item small on a round light badge.
Picture RequestIcon(ItemShape shape, uint32_t luggage = kLuggageBrown) {
    Picture p(28, 28, 0);
    if (shape == kCat) {
        // The cat's picture is tinted whole with its owner's colour, its
        // ground too: the cat white on a ground near black, the most apart
        // two colours can stay under any tint. On the grey ground it had, a
        // blue guest's cat was blue on navy and hard to make out. The rim is
        // pale, a ring of the owner's colour around the dark ground.
        PaintDisc(p, 14, 14, 13.5f, Argb(255, 236, 232, 224));
        PaintDisc(p, 14, 14, 12, kCatGround);
        // Without the dark outline, which the dark ground swallowed with the
        // thin ears and tail: the whole cat one white shape, dark eyes in it.
        Stamp(p, Item(shape, 20, luggage, Argb(255, 255, 255, 255), Argb(255, 255, 255, 255)), 4, 4);
        return p;
    }
    PaintDisc(p, 14, 14, 13.5f, Argb(255, 90, 70, 60));
    PaintDisc(p, 14, 14, 12, Argb(255, 250, 246, 230));
    Stamp(p, Item(shape, 20, luggage), 4, 4);
    return p;
}

// Over the bubble's cat of an owner whose colour is too dark to stand out on
// the dark ground (blue: a dark blob on black): a light ground, which the game
// leaves untinted, with the cat cut out of it, so that the cat of the picture
// under it shows through in its owner's colour, its dark eyes too. The rim
// stays open: a ring of the owner's colour around the light ground. The game
// picks it by the tint (CatBubbleWantsLightGround).
const uint32_t kCatLightGround = Argb(255, 236, 232, 224);
Picture RequestCatLightGround() {
    const Picture cat = RequestIcon(kCat);
    Picture p(28, 28, 0);
    PaintDisc(p, 14, 14, 12, kCatLightGround);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) != 0 && cat.At(x, y) != kCatGround) p.At(x, y) = 0;
    return p;
}

// A guest's suitcases wear the colour of its clothes (the figures' shirts
// below), so that the player tells whose luggage is whose at the desk, in the
// hand and in the bubble that asks for it. A special guest's bag wears its
// colour of the rooms (red for those whose look is not one of the shirts).
struct LuggageColour {
    const char* name;
    uint32_t rgb;
};
const LuggageColour kLuggageColours[] = {{"Blue", 0x3070C0}, {"Green", 0x40A050}, {"Yellow", 0xD0A030}, {"Red", 0xC83020}};

uint32_t Opaque(uint32_t rgb) { return Argb(255, (rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255); }

// ---- The guests' specials' requests (mode "requests"): a badge with a sign ----

enum SpecialSign { kSignDevil, kSignGrannyAnnoy, kSignCash };

Picture SpecialRequest(SpecialSign sign) {
    Picture p(28, 28, 0);
    PaintDisc(p, 14, 14, 13.5f, Argb(255, 90, 70, 60));
    PaintDisc(p, 14, 14, 12, sign == kSignCash ? Argb(255, 250, 246, 230) : Argb(255, 255, 214, 200));
    switch (sign) {
    case kSignDevil:  // a red face with two horns
        PaintRect(p, 7, 5, 3, 5, Argb(255, 150, 20, 20));
        PaintRect(p, 18, 5, 3, 5, Argb(255, 150, 20, 20));
        PaintDisc(p, 14, 15, 7, Argb(255, 210, 40, 40));
        PaintRect(p, 10, 13, 2, 2, Argb(255, 40, 0, 0));
        PaintRect(p, 16, 13, 2, 2, Argb(255, 40, 0, 0));
        PaintRect(p, 11, 18, 6, 1, Argb(255, 40, 0, 0));
        break;
    case kSignGrannyAnnoy:  // grey hair in a bun over a frowning face
        PaintDisc(p, 14, 6, 3.5f, Argb(255, 170, 170, 176));
        PaintDisc(p, 14, 15, 7, Argb(255, 240, 200, 170));
        PaintRect(p, 7, 9, 14, 3, Argb(255, 170, 170, 176));
        PaintRect(p, 10, 14, 2, 2, Argb(255, 40, 30, 20));
        PaintRect(p, 16, 14, 2, 2, Argb(255, 40, 30, 20));
        PaintRect(p, 11, 19, 6, 1, Argb(255, 120, 40, 40));
        PaintRect(p, 11, 18, 1, 1, Argb(255, 120, 40, 40));
        PaintRect(p, 16, 18, 1, 1, Argb(255, 120, 40, 40));
        break;
    case kSignCash:  // a gold coin
        PaintDisc(p, 14, 14, 8, Argb(255, 200, 150, 30));
        PaintDisc(p, 14, 14, 6, Argb(255, 250, 210, 70));
        PaintRect(p, 13, 10, 2, 8, Argb(255, 200, 150, 30));
        break;
    }
    return p;
}

// The bubbles of the special guests' requests (merged from
// Level_00_Specials.xml by the later levels): the same round board as the
// devil's, each with its own sign.
enum SpecialGuestSign { kSignWakeUp, kSignYeti, kSignSleepwalk, kSignFlasher, kSignVantro, kSignVantroAnnoy };

Picture SpecialGuestRequest(SpecialGuestSign sign) {
    Picture p(28, 28, 0);
    PaintDisc(p, 14, 14, 13.5f, Argb(255, 90, 70, 60));
    PaintDisc(p, 14, 14, 12, Argb(255, 236, 240, 255));
    switch (sign) {
    case kSignWakeUp:  // an alarm clock
        PaintDisc(p, 9, 7, 3, Argb(255, 200, 60, 40));
        PaintDisc(p, 19, 7, 3, Argb(255, 200, 60, 40));
        PaintDisc(p, 14, 15, 8, Argb(255, 200, 60, 40));
        PaintDisc(p, 14, 15, 6, Argb(255, 255, 250, 235));
        PaintRect(p, 13, 10, 2, 6, Argb(255, 30, 30, 30));
        PaintRect(p, 13, 15, 5, 2, Argb(255, 30, 30, 30));
        break;
    case kSignYeti:  // a comb
        PaintRect(p, 6, 9, 16, 4, Argb(255, 150, 100, 60));
        for (int x = 6; x < 22; x += 3) PaintRect(p, x, 13, 2, 8, Argb(255, 150, 100, 60));
        break;
    case kSignSleepwalk:  // a moon over the night
        PaintDisc(p, 14, 14, 12, Argb(255, 40, 50, 100));
        PaintDisc(p, 13, 13, 7, Argb(255, 250, 230, 120));
        PaintDisc(p, 16, 11, 6, Argb(255, 40, 50, 100));
        break;
    case kSignFlasher:  // an open coat
        PaintRect(p, 7, 7, 5, 15, Argb(255, 130, 110, 70));
        PaintRect(p, 16, 7, 5, 15, Argb(255, 130, 110, 70));
        PaintRect(p, 12, 9, 4, 12, Argb(255, 240, 200, 170));
        PaintRect(p, 13, 3, 2, 3, Argb(255, 220, 40, 40));
        break;
    case kSignVantro:  // a note
        PaintDisc(p, 11, 19, 4, Argb(255, 110, 40, 150));
        PaintRect(p, 14, 6, 2, 14, Argb(255, 110, 40, 150));
        PaintRect(p, 14, 6, 7, 3, Argb(255, 110, 40, 150));
        break;
    case kSignVantroAnnoy:  // an ear and a note
        PaintDisc(p, 10, 14, 6, Argb(255, 240, 190, 160));
        PaintDisc(p, 11, 14, 3, Argb(255, 200, 140, 120));
        PaintDisc(p, 19, 19, 3, Argb(255, 110, 40, 150));
        PaintRect(p, 21, 8, 2, 11, Argb(255, 110, 40, 150));
        break;
    }
    return p;
}

Picture ProgressTrack() { return RoundPanel(68, 12, 5, Argb(255, 60, 50, 40)); }

Picture ProgressBar() { return Picture(64, 8, Argb(255, 100, 210, 90)); }

// The progress icon, a clock whose hand goes round in four cels.
Picture ProgressIcon() {
    std::vector<Picture> cels;
    for (int i = 0; i < 4; ++i) {
        Picture c(16, 16, 0);
        PaintDisc(c, 8, 8, 7.5f, Argb(255, 80, 60, 40));
        PaintDisc(c, 8, 8, 6, Argb(255, 250, 246, 230));
        const float a = i * 3.14159f / 2;
        for (int k = 0; k < 5; ++k)
            PaintRect(c, static_cast<int>(8 + std::sin(a) * k), static_cast<int>(8 - std::cos(a) * k), 1, 1, Argb(255, 40, 30, 20));
        cels.push_back(c);
    }
    return Sheet(cels);
}

Picture LiftCabin(uint32_t colour) {
    Picture p(64, 96, 0);
    PaintRect(p, 0, 0, 64, 96, colour);
    Outline(p, 0, 0, 64, 96, 3, Shade(colour, 0.6f));
    PaintRect(p, 6, 10, 52, 80, Shade(colour, 0.8f));
    PaintRect(p, 28, 2, 8, 6, Argb(255, 255, 220, 120));  // the lamp
    return p;
}

// Lift doors: two panels that part in four cels (0 closed .. 3 open).
Picture LiftDoor() {
    std::vector<Picture> cels;
    for (int i = 0; i < 4; ++i) {
        Picture c(64, 96, 0);
        const int w = 32 - i * 10;
        const uint32_t steel = Argb(255, 180, 186, 196);
        if (w > 0) {
            PaintRect(c, 0, 0, w, 96, steel);
            PaintRect(c, 64 - w, 0, w, 96, steel);
            PaintRect(c, w - 2, 0, 2, 96, Shade(steel, 0.6f));
            PaintRect(c, 64 - w, 0, 2, 96, Shade(steel, 0.6f));
        }
        cels.push_back(c);
    }
    return Sheet(cels);
}

// Wide and low: it hangs on the ground floor's bare wall, above the guests
// waiting at the desk, and holds three lines of text.
Picture EndOfShift() {
    Picture p = RoundPanel(440, 76, 14, Argb(240, 150, 40, 40));
    Outline(p, 6, 6, 428, 64, 2, Argb(255, 250, 220, 120));
    return p;
}

// ---- Intruders: the trap "TrapA" (cel 40 x 24) ----

// A sticky puddle with a peel on it; scale 0 .. 1 grows it from the middle,
// wobble shifts the peel's tips, lit brightens it for the hover look.
Picture TrapCel(float scale, int wobble, bool lit) {
    Picture c(40, 24, 0);
    if (scale <= 0.0f) return c;
    const uint32_t puddle = lit ? Argb(230, 160, 230, 120) : Argb(210, 110, 180, 80);
    const uint32_t peel = lit ? Argb(255, 255, 240, 110) : Argb(255, 240, 210, 60);
    for (int i = -2; i <= 2; ++i) PaintDisc(c, 20.0f + i * 4.0f * scale, 17.0f, 6.0f * scale, puddle);
    PaintDisc(c, 20.0f, 14.0f, 5.0f * scale, peel);
    if (scale >= 1.0f) {
        PaintRect(c, 11 + wobble, 12, 6, 3, peel);
        PaintRect(c, 23 - wobble, 12, 6, 3, peel);
        PaintRect(c, 19, 6 + wobble, 3, 5, Shade(peel, 0.7f));
    }
    if (lit) Outline(c, 0, 0, 40, 24, 1, Argb(255, 255, 255, 255));
    return c;
}

Picture TrapSheet(const std::vector<float>& scales, const std::vector<int>& wobbles, bool lit) {
    std::vector<Picture> cels;
    for (size_t i = 0; i < scales.size(); ++i) cels.push_back(TrapCel(scales[i], wobbles[i], lit));
    return Sheet(cels);
}

// ---- The guests' pets and the servant's chores (mode "pets") ----

// The mess a guest leaves for the servant, as it lies in the room; the frame
// laid over it once the servant is called.
Picture Mess(bool called) {
    Picture p(56, 24, 0);
    if (called) {
        Outline(p, 0, 0, 56, 24, 2, Argb(255, 255, 240, 120));
        return p;
    }
    Stamp(p, Item(kMess, 22), 6, 1);
    Stamp(p, Item(kMess, 22), 28, 2);
    return p;
}

// ---- The table of pictures ----

// ---- Upgrades (mode "upgrades"): what the shop's steps show ----

// An ellipse of the given half-axes around (cx, cy).
void Blob(Picture& p, float cx, float cy, float rx, float ry, uint32_t colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) p.At(x, y) = colour;
        }
}

// The lobby plant: a clay pot with leaves above it; the step makes it taller and fuller.
Picture UpgradePlant(int step) {
    const int w = 30 + step * 10, h = 46 + step * 30;
    Picture p(w, h, 0);
    const uint32_t pot = Argb(255, 178, 92, 52), leaf = Argb(255, 52, 140 + step * 20, 60);
    const int potH = h / 4;
    PaintRect(p, w / 4, h - potH, w / 2, potH, pot);
    PaintRect(p, w / 4 - 3, h - potH, w / 2 + 6, 5, Shade(pot, 0.75f));
    const int leaves = 2 + step * 2;
    for (int i = 0; i < leaves; ++i) {
        const float t = static_cast<float>(i) / (leaves - 1);
        const float cx = w * (0.2f + 0.6f * t), cy = (h - potH) * (0.35f + 0.4f * (i % 2));
        Blob(p, cx, cy, w * 0.18f, (h - potH) * 0.3f, i % 2 ? leaf : Shade(leaf, 0.8f));
    }
    PaintRect(p, w / 2 - 2, (h - potH) / 2, 4, (h - potH) / 2, Shade(leaf, 0.6f));
    return p;
}

// The hall lamp: a pole, a foot and a shade, with a glow when bright.
Picture UpgradeLamp(bool bright) {
    const int w = 44, h = 96;
    Picture p(w, h, 0);
    if (bright) Blob(p, w / 2.0f, 18, 21, 17, Argb(110, 255, 240, 150));
    const uint32_t metal = Argb(255, 90, 80, 70);
    PaintRect(p, w / 2 - 2, 26, 4, h - 30, metal);
    PaintRect(p, w / 2 - 12, h - 5, 24, 5, metal);
    const uint32_t shade = bright ? Argb(255, 255, 226, 120) : Argb(255, 190, 170, 130);
    for (int y = 8; y < 28; ++y) PaintRect(p, w / 2 - 7 - (y - 8) / 2, y, 14 + (y - 8), 1, shade);
    return p;
}

// The sofa: a back, two cushions and arm rests.
Picture UpgradeSofa() {
    const int w = 112, h = 58;
    Picture p(w, h, 0);
    const uint32_t cloth = Argb(255, 150, 50, 70), dark = Shade(cloth, 0.7f);
    PaintRect(p, 8, 6, w - 16, 26, dark);
    PaintRect(p, 10, 30, w / 2 - 12, 14, cloth);
    PaintRect(p, w / 2 + 2, 30, w / 2 - 12, 14, cloth);
    PaintRect(p, 0, 20, 12, 30, dark);
    PaintRect(p, w - 12, 20, 12, 30, dark);
    PaintRect(p, 10, 44, w - 20, 8, dark);
    PaintRect(p, 12, 52, 6, 6, Argb(255, 70, 45, 30));
    PaintRect(p, w - 18, 52, 6, 6, Argb(255, 70, 45, 30));
    return p;
}

struct PictureEntry {
    const char* mode;
    const char* name;  // file stem below images/hotel
    std::function<Picture()> draw;
};

const std::vector<PictureEntry>& Pictures() {
    static const std::vector<PictureEntry> pictures = {
        {"level", "Background", Background},
        {"level", "RoomFront", RoomFront},
        {"level", "Door", Door},
        {"level", "DoorFrame", [] { return ColourFrame(48, 80, 6); }},
        {"level", "Plate", Plate},
        {"level", "Dnd", Dnd},
        {"level", "SignDnd", SignDnd},
        {"level", "Key", Key},
        {"level", "TrapDeny", TrapDeny},
        {"level", "Flowers", Flowers},
        {"level", "Multiplier1", [] { return Multiplier(1); }},
        {"level", "Multiplier2", [] { return Multiplier(2); }},
        {"level", "Multiplier3", [] { return Multiplier(3); }},
        {"level", "Zzz", Zzz},
        {"level", "Star", [] { return Star(20, Argb(255, 255, 205, 40)); }},
        {"level", "HealthIcon", [] { return Heart(false); }},
        {"level", "HealthHalfIcon", [] { return Heart(true); }},
        {"level", "RequestBoard", RequestBoard},
        {"level", "ProgressTrack", ProgressTrack},
        {"level", "ProgressBar", ProgressBar},
        {"level", "ProgressIcon", ProgressIcon},
        {"level", "LiftCabin", [] { return LiftCabin(Argb(255, 150, 110, 80)); }},
        {"level", "LiftCabinSilver", [] { return LiftCabin(Argb(255, 190, 196, 206)); }},
        {"level", "LiftCabinGold", [] { return LiftCabin(Argb(255, 230, 190, 80)); }},
        {"level", "LiftDoor", LiftDoor},
        {"level", "LiftFrame", [] { return ColourFrame(64, 96, 4); }},
        {"level", "EndOfShift", EndOfShift},
        {"level", "LuggageIcon", [] { return Suitcase(24, 20, Argb(255, 140, 90, 50), false); }},
        {"level", "LuggageIconHighlight", [] { return Suitcase(24, 20, Argb(255, 170, 120, 70), true); }},
        {"level", "ItemLuggage", [] { return Item(kLuggage, 32); }},
        {"level", "ItemReception", [] { return Item(kReception, 32); }},
        {"level", "ItemDrink", [] { return Item(kDrink, 32); }},
        {"level", "ItemFood", [] { return Item(kFood, 32); }},
        {"level", "ItemBook", [] { return Item(kBook, 32); }},
        {"level", "ItemLaundry", [] { return Item(kLaundry, 32); }},
        {"level", "RequestLuggage", [] { return RequestIcon(kLuggage); }},
        {"level", "LuggageIconBlue", [] { return Suitcase(24, 20, Opaque(kLuggageColours[0].rgb), false); }},
        {"level", "LuggageIconBlueHighlight", [] { return Suitcase(24, 20, Shade(Opaque(kLuggageColours[0].rgb), 1.2f), true); }},
        {"level", "ItemLuggageBlue", [] { return Item(kLuggage, 32, Opaque(kLuggageColours[0].rgb)); }},
        {"level", "RequestLuggageBlue", [] { return RequestIcon(kLuggage, Opaque(kLuggageColours[0].rgb)); }},
        {"level", "LuggageIconGreen", [] { return Suitcase(24, 20, Opaque(kLuggageColours[1].rgb), false); }},
        {"level", "LuggageIconGreenHighlight", [] { return Suitcase(24, 20, Shade(Opaque(kLuggageColours[1].rgb), 1.2f), true); }},
        {"level", "ItemLuggageGreen", [] { return Item(kLuggage, 32, Opaque(kLuggageColours[1].rgb)); }},
        {"level", "RequestLuggageGreen", [] { return RequestIcon(kLuggage, Opaque(kLuggageColours[1].rgb)); }},
        {"level", "LuggageIconYellow", [] { return Suitcase(24, 20, Opaque(kLuggageColours[2].rgb), false); }},
        {"level", "LuggageIconYellowHighlight", [] { return Suitcase(24, 20, Shade(Opaque(kLuggageColours[2].rgb), 1.2f), true); }},
        {"level", "ItemLuggageYellow", [] { return Item(kLuggage, 32, Opaque(kLuggageColours[2].rgb)); }},
        {"level", "RequestLuggageYellow", [] { return RequestIcon(kLuggage, Opaque(kLuggageColours[2].rgb)); }},
        {"level", "LuggageIconRed", [] { return Suitcase(24, 20, Opaque(kLuggageColours[3].rgb), false); }},
        {"level", "LuggageIconRedHighlight", [] { return Suitcase(24, 20, Shade(Opaque(kLuggageColours[3].rgb), 1.2f), true); }},
        {"level", "ItemLuggageRed", [] { return Item(kLuggage, 32, Opaque(kLuggageColours[3].rgb)); }},
        {"level", "RequestLuggageRed", [] { return RequestIcon(kLuggage, Opaque(kLuggageColours[3].rgb)); }},
        {"level", "RequestReception", [] { return RequestIcon(kReception); }},
        {"level", "RequestDrink", [] { return RequestIcon(kDrink); }},
        {"level", "RequestFood", [] { return RequestIcon(kFood); }},
        {"level", "RequestBook", [] { return RequestIcon(kBook); }},
        {"level", "RequestLaundry", [] { return RequestIcon(kLaundry); }},
        {"requests", "RequestDevilAnnoy", [] { return SpecialRequest(kSignDevil); }},
        {"requests", "RequestGrannyAnnoy", [] { return SpecialRequest(kSignGrannyAnnoy); }},
        {"requests", "RequestCash", [] { return SpecialRequest(kSignCash); }},
        {"level01", "Background01", Background01},
        {"levels", "Background02", Background02},
        {"levels", "Background03", Background03},
        {"levels", "Background04", Background04},
        {"cutscene", "Facade00", [] { return Facade(0); }},
        {"cutscene", "Facade01", [] { return Facade(1); }},
        {"cutscene", "Facade02", [] { return Facade(2); }},
        {"cutscene", "Facade03", [] { return Facade(3); }},
        {"cutscene", "Facade04", [] { return Facade(4); }},
        {"specials", "RequestWakeUp", [] { return SpecialGuestRequest(kSignWakeUp); }},
        {"specials", "RequestYeti", [] { return SpecialGuestRequest(kSignYeti); }},
        {"specials", "RequestSleepwalk", [] { return SpecialGuestRequest(kSignSleepwalk); }},
        {"specials", "RequestFlasher", [] { return SpecialGuestRequest(kSignFlasher); }},
        {"specials", "RequestVantro", [] { return SpecialGuestRequest(kSignVantro); }},
        {"specials", "RequestVantroAnnoy", [] { return SpecialGuestRequest(kSignVantroAnnoy); }},
        {"upgrades", "UpgradeLobbyPlant1", [] { return UpgradePlant(1); }},
        {"upgrades", "UpgradeLobbyPlant2", [] { return UpgradePlant(2); }},
        {"upgrades", "UpgradeLobbyPlant3", [] { return UpgradePlant(3); }},
        {"upgrades", "UpgradeRoomLampDim", [] { return UpgradeLamp(false); }},
        {"upgrades", "UpgradeRoomLampBright", [] { return UpgradeLamp(true); }},
        {"upgrades", "UpgradeSofa", UpgradeSofa},
        {"intruders", "TrapStart", [] { return TrapSheet({0.25f, 0.5f, 0.75f, 1.0f}, {0, 0, 0, 0}, false); }},
        {"intruders", "TrapRun", [] { return TrapSheet({1.0f, 1.0f, 1.0f, 1.0f}, {0, 1, 2, 1}, false); }},
        {"intruders", "TrapPick", [] { return TrapCel(1.0f, 0, true); }},
        {"intruders", "TrapStop", [] { return TrapSheet({1.0f, 0.75f, 0.5f, 0.25f}, {0, 0, 0, 0}, false); }},
        {"intruders", "CatA_Idle_Right", [] { return CatSheet(kCatIdle, false); }},
        {"intruders", "CatA_Idle_Left", [] { return CatSheet(kCatIdle, true); }},
        {"intruders", "CatA_Walk_Right", [] { return CatSheet(kCatWalk, false); }},
        {"intruders", "CatA_Walk_Left", [] { return CatSheet(kCatWalk, true); }},
        {"intruders", "CatA_Pick_Right", [] { return CatSheet(kCatPick, false); }},
        {"intruders", "CatA_Pick_Left", [] { return CatSheet(kCatPick, true); }},
        {"pets", "ItemCat", [] { return Item(kCat, 32); }},
        {"pets", "RequestCat", [] { return RequestIcon(kCat); }},
        {"pets", "RequestCatLightGround", RequestCatLightGround},
        {"pets", "RequestTrap", [] { return RequestIcon(kTrap); }},
        {"pets", "RequestGranny", [] { return RequestIcon(kGranny); }},
        {"pets", "Mess", [] { return Mess(false); }},
        {"pets", "MessCalled", [] { return Mess(true); }},
    };
    return pictures;
}

// ---- Figures (figureart), cel 48 x 72 ----

struct FigureEntry {
    const char* mode;
    const char* name;
    std::vector<std::string> actions;
    std::vector<uint32_t> colours;  // shirt, skin, trousers, hair
};

const std::vector<FigureEntry>& Figures() {
    static const std::vector<FigureEntry> figures = {
        {"figures", "Player", {"Idle", "Walk", "Pick", "Deny"}, {0xB02828, 0xF0C8A0, 0x202030, 0x402818}},
        {"figures", "GuestA", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x3070C0, 0xF0C8A0, 0x505060, 0x806030}},
        {"figures", "GuestB", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x40A050, 0xD8A880, 0x403028, 0x202020}},
        {"figures", "GuestC", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0xD0A030, 0xF4D0B0, 0x604060, 0xC0C0C0}},
        {"intruders", "Igor", {"Idle", "Walk", "Clean", "Wash", "GetOut"}, {0x404040, 0xC8D0A0, 0x303030, 0x101010}},
        {"intruders", "Granny01", {"Idle", "Walk", "Hit"}, {0x9050A0, 0xF0C8A0, 0x504060, 0xE8E8E8}},
        {"intruders", "Huckster01", {"Idle", "Walk"}, {0xC0C030, 0xE0B890, 0x803020, 0x301808}},
        // The special guests (shirt, skin, trousers, hair as each is known by).
        {"specials", "Yeti", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0xF0F0F8, 0xE0E4F0, 0xD8DCE8, 0xFFFFFF}},
        {"specials", "Vantro", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x7030A0, 0xF0C8A0, 0x301040, 0xE0C040}},
        {"specials", "Frankenstein", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x303030, 0x80B070, 0x202020, 0x101010}},
        {"specials", "Werewolf", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x705030, 0xA07850, 0x403020, 0x503018}},
        {"specials", "Vampire", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x101010, 0xE8E8F0, 0x101010, 0x181818}},
        {"specials", "Dracula", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0xA01020, 0xE0E0E8, 0x101010, 0x000000}},
        {"specials", "Zombie", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x506040, 0x90A080, 0x404830, 0x303020}},
        {"specials", "Scientist", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0xF4F4F4, 0xF0C8A0, 0x404050, 0xB0B0B0}},
        {"specials", "Headless", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0x202860, 0x202860, 0x202020, 0x202860}},
        {"specials", "Invisible", {"Idle", "Walk", "Pick", "Joy", "Sorrow", "Special"}, {0xC8D8E0, 0xD8E4EA, 0xC0D0D8, 0xD0DCE4}},
    };
    return figures;
}

bool Save(const fs::path& folder, const std::string& name, const Picture& picture) {
    return KelmTools::SavePicturePng(folder.string(), name, picture, "hotelart");
}

// The figure's cel sheets; the level file and the manifest hold its records,
// so figureart's own library and manifest files are not kept.
bool WriteFigure(const fs::path& folder, const FigureEntry& entry) {
    KelmTools::FigureOptions options;
    options.outFolder = folder.string();
    options.name = entry.name;
    options.actions = entry.actions;
    options.colors = entry.colours;
    options.celWidth = 48;
    options.celHeight = 72;
    if (!KelmTools::WriteFigure(options, std::cerr)) return false;
    std::error_code error;
    fs::remove(folder / (std::string(entry.name) + ".xml"), error);
    fs::remove(folder / (std::string(entry.name) + "Manifest.xml"), error);
    return true;
}

bool Wanted(const std::vector<std::string>& modes, const char* mode) {
    return modes.empty() || std::find(modes.begin(), modes.end(), mode) != modes.end();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: hotelart <data folder> [mode...]\nmodes:");
        std::vector<std::string> seen;
        for (const PictureEntry& e : Pictures())
            if (std::find(seen.begin(), seen.end(), e.mode) == seen.end()) seen.push_back(e.mode);
        for (const FigureEntry& e : Figures())
            if (std::find(seen.begin(), seen.end(), e.mode) == seen.end()) seen.push_back(e.mode);
        for (const std::string& mode : seen) std::fprintf(stderr, " %s", mode.c_str());
        std::fprintf(stderr, "\n");
        return argc < 2 ? 2 : 0;
    }
    const std::vector<std::string> modes(argv + 2, argv + argc);
    const fs::path folder = fs::path(argv[1]) / "images" / "hotel";
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true, any = false;
    for (const PictureEntry& e : Pictures())
        if (Wanted(modes, e.mode)) {
            any = true;
            ok = Save(folder, e.name, e.draw()) && ok;
        }
    for (const FigureEntry& e : Figures())
        if (Wanted(modes, e.mode)) {
            any = true;
            ok = WriteFigure(folder, e) && ok;
        }
    // Each background's pieces as drawn: the first level's, the second's
    // (mirrored) and the later three (the fourth mirrored); every ground floor
    // stands on 690.
    const struct {
        const char* mode;
        int level;
        bool mirrored;
    } pieces[] = {{"level", 0, false}, {"level01", 1, true}, {"levels", 2, false}, {"levels", 3, true}, {"levels", 4, false}};
    for (const auto& p : pieces)
        if (Wanted(modes, p.mode)) ok = WritePieces(fs::path(argv[1]), p.level, p.mirrored, kFloorY[0]) && ok;
    if (!any) {
        std::fprintf(stderr, "hotelart: no such mode (see --help)\n");
        return 2;
    }
    return ok ? 0 : 1;
}
