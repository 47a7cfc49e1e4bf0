// handart: draws the pictures of the player's hand in the demo hotel level into
// dataQX/images/hand/: the action queue's icon (a round plate, a tick for a
// queued action, a cross for a cancelled one), the player's two chests (a
// tray of three slots, a small and a large one), and the gift: its item, its
// request icon and the shelf it is taken from. The outputs are committed; run
// it again only to change them:
//
//   build/bin/handart dataQX
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/imagegen/ImageWriters.h"

namespace {

namespace fs = std::filesystem;
using KelmTools::Argb;
using KelmTools::Picture;
using KelmTools::Shade;

// A filled disc with a darker rim, anti-aliased at its edge.
Picture Disc(int size, uint32_t fill) {
    Picture p(size, size, 0);
    const float r = size / 2.0f - 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x - r, y - r);
            if (d > r + 0.5f) continue;
            const uint32_t c = d > r - 2.0f ? Shade(fill, 0.5f) : (y < size / 2 ? Shade(fill, 1.15f) : fill);
            const int alpha = d > r - 0.5f ? static_cast<int>(255 * (r + 0.5f - d)) : 255;
            p.At(x, y) = (c & 0x00FFFFFFu) | static_cast<uint32_t>(alpha) << 24;
        }
    return p;
}

// A thick line from (x0, y0) to (x1, y1).
void Line(Picture& p, float x0, float y0, float x1, float y1, float width, uint32_t colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float dx = x1 - x0, dy = y1 - y0;
            const float t = std::fmax(0.0f, std::fmin(1.0f, ((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy)));
            if (std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= width / 2) p.At(x, y) = colour;
        }
}

// Two thick strokes, each given as fractions of the size: a tick or a cross.
Picture Strokes(int size, const float (&a)[4], const float (&b)[4], float width, uint32_t colour) {
    Picture p(size, size, 0);
    const float s = static_cast<float>(size);
    for (const float* line : {a, b}) Line(p, line[0] * s, line[1] * s, line[2] * s, line[3] * s, width * s, colour);
    return p;
}

// The tick and the cross stand small in the plate's upper part, clear of the
// errand's number under them (two digits of the icon digits fill the lower
// part): a mark over the whole plate ran through the number.
Picture Tick(int size) {
    return Strokes(size, {0.32f, 0.23f, 0.41f, 0.32f}, {0.41f, 0.32f, 0.61f, 0.14f}, 0.095f, Argb(255, 40, 170, 60));
}

Picture Cross(int size) {
    return Strokes(size, {0.37f, 0.12f, 0.63f, 0.36f}, {0.63f, 0.12f, 0.37f, 0.36f}, 0.095f, Argb(255, 200, 40, 40));
}

// A tray floating above the player's head: three slot wells side by side.
Picture Tray(int slotSize, uint32_t wood) {
    const int w = slotSize * 3 + 8, h = slotSize + 8;
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool rim = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            p.At(x, y) = rim ? Shade(wood, 0.55f) : wood;
        }
    for (int slot = 0; slot < 3; ++slot)
        for (int y = 6; y < h - 6; ++y)
            for (int x = 6 + slot * slotSize; x < slot * slotSize + slotSize + 2; ++x) p.At(x, y) = Shade(wood, 0.75f);
    return p;
}

// A wrapped box with a ribbon cross and a bow.
Picture Gift(int size) {
    Picture p(size, size, 0);
    const uint32_t paper = Argb(255, 200, 60, 120), ribbon = Argb(255, 250, 215, 80);
    const int top = size / 4, mid = size / 2;
    for (int y = top; y < size - 1; ++y)
        for (int x = 2; x < size - 2; ++x) {
            const bool band = std::abs(x - mid) <= size / 12 || std::abs(y - (top + size) / 2) <= size / 12;
            p.At(x, y) = band ? ribbon : (x < 4 || y > size - 4 ? Shade(paper, 0.7f) : paper);
        }
    Line(p, mid, top, mid - size / 5, 1.0f, size / 10.0f, ribbon);
    Line(p, mid, top, mid + size / 5, 1.0f, size / 10.0f, ribbon);
    return p;
}

// A shelf of two boards with three gifts on each.
Picture GiftShelf() {
    const int w = 56, h = 90;
    Picture p(w, h, 0);
    const uint32_t wood = Argb(255, 130, 85, 45);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (x < 4 || x >= w - 4 || y >= h - 4 || y == 40 || y == 41 || y == 42) p.At(x, y) = wood;
    const Picture gift = Gift(16);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 3; ++i)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    if (gift.At(x, y) >> 24) p.At(5 + i * 16 + x, 24 + row * 46 + y - (row ? 0 : 0)) = gift.At(x, y);
    return p;
}

bool Write(const fs::path& folder, const char* name, const Picture& p) {
    const KelmTools::Bytes bytes = KelmTools::EncodePng(p, KelmTools::PngKind::kRgba8, false);
    return !bytes.empty() && KelmTools::WriteFileBytes((folder / name).string(), bytes);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: handart <data folder>\n");
        return 64;
    }
    const fs::path folder = fs::path(argv[1]) / "images" / "hand";
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = Write(folder, "QueueBackground.png", Disc(28, Argb(255, 240, 225, 170)));
    ok = Write(folder, "QueueChecked.png", Tick(28)) && ok;
    ok = Write(folder, "QueueCanceled.png", Cross(28)) && ok;
    ok = Write(folder, "ChestSmall.png", Tray(24, Argb(255, 150, 100, 55))) && ok;
    ok = Write(folder, "ChestLarge.png", Tray(30, Argb(255, 185, 135, 60))) && ok;
    ok = Write(folder, "ItemGift.png", Gift(32)) && ok;
    ok = Write(folder, "RequestGift.png", Gift(28)) && ok;
    ok = Write(folder, "ShelfGift.png", GiftShelf()) && ok;
    if (!ok) std::fprintf(stderr, "handart: could not write the pictures into %s\n", folder.string().c_str());
    return ok ? 0 : 1;
}
