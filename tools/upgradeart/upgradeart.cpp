// upgradeart: draws the pictures of the demo hotel level's upgrades into
// <data>/images/hotel/upgrades: the lobby plant growing in three steps, the
// room lamp dim and bright, and the sofa. Each stands on its bottom edge, as
// the level places them on a floor's walk line. Shapes and colours only; the
// outputs are committed, run it again only to change them:
//
//   build/bin/upgradeart dataQX
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/imagegen/ImageWriters.h"

namespace {

namespace fs = std::filesystem;
using KelmTools::Argb;
using KelmTools::Picture;
using KelmTools::Shade;

void Fill(Picture& p, int x0, int y0, int w, int h, uint32_t colour) {
    for (int y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x) p.At(x, y) = colour;
}

// An ellipse of the given half-axes around (cx, cy).
void Blob(Picture& p, float cx, float cy, float rx, float ry, uint32_t colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) p.At(x, y) = colour;
        }
}

// A clay pot with leaves above it; the step makes it taller and fuller.
Picture Plant(int step) {
    const int w = 30 + step * 10, h = 46 + step * 30;
    Picture p(w, h, 0);
    const uint32_t pot = Argb(255, 178, 92, 52), leaf = Argb(255, 52, 140 + step * 20, 60);
    const int potH = h / 4;
    Fill(p, w / 4, h - potH, w / 2, potH, pot);
    Fill(p, w / 4 - 3, h - potH, w / 2 + 6, 5, Shade(pot, 0.75f));
    const int leaves = 2 + step * 2;
    for (int i = 0; i < leaves; ++i) {
        const float t = leaves == 1 ? 0.5f : static_cast<float>(i) / (leaves - 1);
        const float cx = w * (0.2f + 0.6f * t), cy = (h - potH) * (0.35f + 0.4f * (i % 2));
        Blob(p, cx, cy, w * 0.18f, (h - potH) * 0.3f, i % 2 ? leaf : Shade(leaf, 0.8f));
    }
    Fill(p, w / 2 - 2, (h - potH) / 2, 4, (h - potH) / 2, Shade(leaf, 0.6f));
    return p;
}

// A standing lamp: a pole, a foot and a shade, with a glow when bright.
Picture Lamp(bool bright) {
    const int w = 44, h = 96;
    Picture p(w, h, 0);
    if (bright) Blob(p, w / 2.0f, 18, 21, 17, Argb(110, 255, 240, 150));
    const uint32_t metal = Argb(255, 90, 80, 70);
    Fill(p, w / 2 - 2, 26, 4, h - 30, metal);
    Fill(p, w / 2 - 12, h - 5, 24, 5, metal);
    const uint32_t shade = bright ? Argb(255, 255, 226, 120) : Argb(255, 190, 170, 130);
    for (int y = 8; y < 28; ++y) Fill(p, w / 2 - 7 - (y - 8) / 2, y, 14 + (y - 8), 1, shade);
    return p;
}

// A two-seat sofa with a back, two cushions and arm rests.
Picture Sofa() {
    const int w = 112, h = 58;
    Picture p(w, h, 0);
    const uint32_t cloth = Argb(255, 150, 50, 70), dark = Shade(cloth, 0.7f);
    Fill(p, 8, 6, w - 16, 26, dark);
    Fill(p, 10, 30, w / 2 - 12, 14, cloth);
    Fill(p, w / 2 + 2, 30, w / 2 - 12, 14, cloth);
    Fill(p, 0, 20, 12, 30, dark);
    Fill(p, w - 12, 20, 12, 30, dark);
    Fill(p, 10, 44, w - 20, 8, dark);
    Fill(p, 12, 52, 6, 6, Argb(255, 70, 45, 30));
    Fill(p, w - 18, 52, 6, 6, Argb(255, 70, 45, 30));
    return p;
}

bool Save(const fs::path& folder, const std::string& name, const Picture& picture) {
    const std::string path = (folder / (name + ".png")).string();
    if (KelmTools::WriteFileBytes(path, KelmTools::EncodePng(picture, KelmTools::PngKind::kRgba8, false))) return true;
    std::fprintf(stderr, "upgradeart: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: upgradeart <data folder>\n");
        return 2;
    }
    const fs::path folder = fs::path(argv[1]) / "images" / "hotel" / "upgrades";
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true;
    for (int step = 1; step <= 3; ++step) ok = Save(folder, "LobbyPlant" + std::to_string(step), Plant(step)) && ok;
    ok = Save(folder, "RoomLampDim", Lamp(false)) && ok;
    ok = Save(folder, "RoomLampBright", Lamp(true)) && ok;
    ok = Save(folder, "Sofa", Sofa()) && ok;
    return ok ? 0 : 1;
}
