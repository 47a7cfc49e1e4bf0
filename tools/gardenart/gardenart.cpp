// gardenart: draws the boarding house's pictures into dataQX/images/boardinghouse:
// the garden backdrop, each furniture kind as it stands in the scene, its shop
// icon with a greyed "_DISABLED" copy, the lock icon, the panels of the shop,
// the hint panel, the progress bar and the star, and the visitors (figureart
// figures whose shirts take the colour the garden gives each visitor, with the
// template each level library includes). Shapes and colours only; the outputs
// are committed, run it again only to change them:
//
//   build/bin/gardenart dataQX
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "tools/figureart/FigureArt.h"
#include "tools/imagegen/ImageWriters.h"

namespace {

namespace fs = std::filesystem;
using KelmTools::Argb;
using KelmTools::PaintDisc;
using KelmTools::PaintRect;
using KelmTools::Picture;
using KelmTools::Shade;

// The same picture in grey, a little darker: what an unaffordable kind looks like.
Picture Greyed(const Picture& source) {
    Picture p = source;
    for (uint32_t& c : p.pixels) {
        const int grey = static_cast<int>(((c >> 16 & 255) * 3 + (c >> 8 & 255) * 6 + (c & 255)) / 10 * 0.7f);
        c = Argb(static_cast<int>(c >> 24), grey, grey, grey);
    }
    return p;
}

// The shop's panels and slots.
Picture Panel(int w, int h, uint32_t fill) { return KelmTools::RoundPanel(w, h, 10, fill); }

// The furniture shapes, drawn into a w x h picture standing on its bottom edge.
enum Shape { kBench, kLamp, kTable, kFountain, kSwing };

Picture Furniture(Shape shape, int w, int h, uint32_t colour) {
    Picture p(w, h, 0);
    const uint32_t dark = Shade(colour, 0.6f);
    switch (shape) {
    case kBench:
        PaintRect(p, w / 10, h / 2, w * 8 / 10, h / 6, colour);
        PaintRect(p, w / 10, h / 5, w * 8 / 10, h / 8, colour);
        PaintRect(p, w / 6, h / 2, w / 12, h / 2, dark);
        PaintRect(p, w * 3 / 4, h / 2, w / 12, h / 2, dark);
        break;
    case kLamp:
        PaintRect(p, w / 2 - w / 16, h / 4, w / 8, h * 3 / 4, dark);
        PaintDisc(p, w / 2.0f, h / 5.0f, w / 4.0f, colour);
        break;
    case kTable:
        PaintRect(p, 0, h / 3, w, h / 8, colour);
        PaintRect(p, w / 8, h / 3, w / 12, h * 2 / 3, dark);
        PaintRect(p, w * 3 / 4, h / 3, w / 12, h * 2 / 3, dark);
        break;
    case kFountain:
        PaintRect(p, w / 8, h * 2 / 3, w * 3 / 4, h / 3, dark);
        PaintRect(p, w / 2 - w / 16, h / 4, w / 8, h / 2, dark);
        PaintDisc(p, w / 2.0f, h / 4.0f, w / 6.0f, colour);
        break;
    case kSwing:
        PaintRect(p, w / 10, 0, w * 8 / 10, h / 12, dark);
        PaintRect(p, w / 10, 0, w / 16, h, dark);
        PaintRect(p, w * 9 / 10 - w / 16, 0, w / 16, h, dark);
        PaintRect(p, w / 3, h / 12, 2, h / 2, colour);
        PaintRect(p, w * 2 / 3, h / 12, 2, h / 2, colour);
        PaintRect(p, w / 3 - 4, h * 7 / 12, w / 3 + 10, h / 14, colour);
        break;
    }
    return p;
}

// A shop icon: the shape small on a light tile.
Picture Icon(Shape shape, uint32_t colour) {
    Picture p = Panel(56, 56, Argb(255, 236, 226, 196));
    const Picture shapePicture = Furniture(shape, 40, 40, colour);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (shapePicture.At(x, y) >> 24) p.At(x + 8, y + 8) = shapePicture.At(x, y);
    return p;
}

Picture Lock() {
    Picture p(56, 56, Argb(150, 40, 40, 40));
    PaintRect(p, 16, 26, 24, 18, Argb(255, 200, 170, 60));
    for (int a = 0; a < 180; ++a) {
        const float t = a * 3.14159f / 180.0f;
        PaintRect(p, static_cast<int>(28 + 8 * std::cos(t)), static_cast<int>(26 - 10 * std::sin(t)), 3, 3,
             Argb(255, 200, 170, 60));
    }
    return p;
}

Picture Star(int size) {
    Picture p(size, size, 0);
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            const float angle = std::atan2(dy, dx), r = std::sqrt(dx * dx + dy * dy);
            const float edge = c * (0.55f + 0.45f * std::cos(5 * (angle + 3.14159f / 2)));
            if (r <= edge) p.At(x, y) = Argb(255, 255, 205, 40);
        }
    return p;
}

Picture Garden() {
    Picture p(1024, 768, 0);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (y < 300) p.At(x, y) = Argb(255, 120 + y / 6, 170 + y / 8, 230);
            else p.At(x, y) = Argb(255, 70 + (x * 7 + y * 3) % 13, 140 + (y - 300) / 8, 60);
        }
    PaintRect(p, 0, 270, 1024, 40, Argb(255, 60, 110, 50));  // the hedge at the back
    for (int y = 420; y < 768; ++y) PaintRect(p, 470 - (y - 420) / 3, y, 80 + (y - 420) * 2 / 3, 1, Argb(255, 196, 176, 130));
    return p;
}

bool Save(const fs::path& folder, const std::string& name, const Picture& picture) {
    return KelmTools::SavePicturePng(folder.string(), name, picture, "gardenart");
}

// A visitor: Idle and Walk in the six directions the garden's walkers face, its
// shirt left white for the colour the garden gives it. The resource manifest
// holds its sheets' records, so figureart's own manifest is not kept.
bool WriteVisitor(const fs::path& folder, const char* name, uint32_t skin, uint32_t trousers, uint32_t hair) {
    KelmTools::FigureOptions options;
    options.outFolder = folder.string();
    options.name = name;
    options.actions = {"Idle", "Walk"};
    options.directions = {"Right", "Left", "UpRight", "UpLeft", "DownRight", "DownLeft"};
    options.colors = {0xFFFFFF, skin, trousers, hair};
    options.celWidth = 48;
    options.celHeight = 72;
    options.tintedShirt = true;
    if (!KelmTools::WriteFigure(options, std::cerr)) return false;
    std::error_code error;
    fs::remove(folder / (std::string(name) + "Manifest.xml"), error);
    return true;
}

struct Kind {
    const char* name;
    Shape shape;
    uint32_t colour;
    int width, height;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gardenart <data folder>\n");
        return 2;
    }
    const fs::path folder = fs::path(argv[1]) / "images" / "boardinghouse";
    std::error_code error;
    fs::create_directories(folder, error);
    const Kind kinds[] = {
        {"BenchWood", kBench, Argb(255, 150, 100, 50), 160, 90},
        {"BenchPainted", kBench, Argb(255, 60, 120, 200), 160, 90},
        {"LampOld", kLamp, Argb(255, 200, 190, 150), 60, 150},
        {"LampBright", kLamp, Argb(255, 255, 240, 120), 60, 150},
        {"TableRound", kTable, Argb(255, 170, 120, 70), 140, 80},
        {"TableLong", kTable, Argb(255, 230, 230, 230), 200, 80},
        {"FountainSmall", kFountain, Argb(255, 120, 190, 240), 120, 120},
        {"FountainGrand", kFountain, Argb(255, 90, 160, 255), 180, 170},
        {"SwingRope", kSwing, Argb(255, 190, 140, 90), 140, 160},
        {"SwingGarden", kSwing, Argb(255, 220, 80, 80), 160, 170},
    };
    bool ok = Save(folder, "Garden", Garden());
    for (const Kind& kind : kinds) {
        ok = Save(folder, kind.name, Furniture(kind.shape, kind.width, kind.height, kind.colour)) && ok;
        const Picture icon = Icon(kind.shape, kind.colour);
        ok = Save(folder, std::string("Icon") + kind.name, icon) && ok;
        ok = Save(folder, std::string("Icon") + kind.name + "_Disabled", Greyed(icon)) && ok;
    }
    ok = Save(folder, "IconLock", Lock()) && ok;
    ok = Save(folder, "Star", Star(24)) && ok;
    ok = Save(folder, "ItemPanel", Panel(300, 100, Argb(230, 90, 60, 40))) && ok;
    ok = Save(folder, "BuyPanel", Panel(300, 90, Argb(230, 60, 80, 50))) && ok;
    ok = Save(folder, "HintPanel", Panel(260, 120, Argb(255, 250, 240, 210))) && ok;
    ok = Save(folder, "Arrow", Panel(16, 16, Argb(255, 250, 240, 210))) && ok;
    ok = Save(folder, "ProgressTrack", Panel(300, 24, Argb(255, 60, 50, 40))) && ok;
    Picture fill(296, 18, Argb(255, 240, 180, 50));
    ok = Save(folder, "ProgressFill", fill) && ok;
    ok = WriteVisitor(folder, "VisitorA", 0xF0C8A0, 0x404050, 0x603010) && ok;
    ok = WriteVisitor(folder, "VisitorB", 0xD0A080, 0x503020, 0x202020) && ok;
    return ok ? 0 : 1;
}
