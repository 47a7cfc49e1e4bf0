// menuart: draws the pictures of the menu layouts (properties/menu/) into a
// title's data folder: a backdrop, a dialog panel, a push button in its normal,
// over, pressed and disabled looks, a check box in four looks, a slider's
// track and knob, the level selection's grid buttons, badge, arrows and
// map dot, the intro's two slides, a white square that faders and
// backgrounds tint, the loading bar and its marker, the name field, the profile
// slots and the name plate; for title 1 also the upgrade shop's and the hotel
// tutorial's panels and pointer. Each title gets its own colours. The outputs are committed;
// run it again only to change them:
//
//   build/bin/menuart data 0
//   build/bin/menuart dataQX 1
#include <algorithm>
#include <cmath>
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

// A rounded box with a one-pixel darker rim and a lighter top half; the corners
// are transparent, so the buttons' hit masks follow the shape.
Picture RoundBox(int w, int h, int radius, uint32_t fill) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float cx = static_cast<float>(std::min(std::max(x, radius), w - 1 - radius));
            const float cy = static_cast<float>(std::min(std::max(y, radius), h - 1 - radius));
            const float d = std::hypot(x - cx, y - cy);
            if (d > radius) continue;
            uint32_t c = y < h / 2 ? Shade(fill, 1.15f) : fill;
            if (d > radius - 1.5f || x == 0 || y == 0 || x == w - 1 || y == h - 1) c = Shade(fill, 0.55f);
            p.At(x, y) = c;
        }
    return p;
}

void Tick(Picture& p, uint32_t color) {
    // Two strokes of a tick across the box.
    for (int i = 0; i < p.width / 3; ++i)
        for (int t = -2; t <= 2; ++t) {
            const int x1 = p.width / 5 + i, y1 = p.height / 2 + i + t;
            const int x2 = p.width / 5 + p.width / 3 + i * 3 / 2, y2 = p.height / 2 + p.width / 3 - i * 2 + t;
            if (y1 >= 0 && y1 < p.height) p.At(x1, y1) = color;
            if (x2 < p.width && y2 >= 0 && y2 < p.height) p.At(x2, y2) = color;
        }
}

// An intro slide: a sky over rolling hills with a row of round shapes (the
// count tells the slides and titles apart); the second kind has stripes.
Picture IntroSlide(uint32_t sky, uint32_t land, int shapes, bool stripes) {
    Picture p(512, 384);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float t = static_cast<float>(y) / p.height;
            uint32_t c = Shade(sky, 0.5f + 0.6f * t);
            const float hill = 260.0f + 30.0f * std::sin(x * 0.018f) + 14.0f * std::sin(x * 0.05f + 1.0f);
            if (y > hill) c = Shade(land, 0.7f + 0.3f * (1.0f - t));
            if (stripes && y < hill && (x + y) / 24 % 2 == 0) c = Shade(c, 1.12f);
            p.At(x, y) = c;
        }
    for (int i = 0; i < shapes; ++i) {
        const int cx = 512 * (i + 1) / (shapes + 1), cy = 150 + (i % 2) * 30, r = 26 + 6 * (i % 3);
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.At(x, y) = Shade(land, 1.35f);
    }
    return p;
}

bool Write(const fs::path& folder, const char* name, const Picture& p) {
    const KelmTools::Bytes bytes = KelmTools::EncodePng(p, KelmTools::PngKind::kRgba8, false);
    return !bytes.empty() && KelmTools::WriteFileBytes((folder / name).string(), bytes);
}

// A star of five points around the centre.
Picture Star(int size, uint32_t color) {
    Picture p(size, size, 0);
    const float c = (size - 1) / 2.0f, outer = size / 2.0f - 1, inner = outer * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c, r = std::hypot(dx, dy);
            // The edge radius at this angle: between the inner and outer radius.
            const float a = std::atan2(dx, -dy) + 3.14159265f;
            const float t = std::fabs(std::fmod(a * 5 / (2 * 3.14159265f), 1.0f) - 0.5f) * 2;
            if (r <= inner + (outer - inner) * t) p.At(x, y) = r > inner + (outer - inner) * t - 1.5f ? Shade(color, 0.6f) : color;
        }
    return p;
}

// An arrow pointing right.
Picture Arrow(int w, int h, uint32_t color) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int mid = h / 2, head = w / 2;
            const bool shaft = x < head && y > mid - h / 6 && y < mid + h / 6;
            const bool tip = x >= head && std::abs(y - mid) <= (w - x) * mid / (w - head);
            if (shaft || tip) p.At(x, y) = color;
        }
    return p;
}

// The hotel tutorial's pointer: an arrow pointing down with a dark rim, so
// that it reads over any wall or floor of a level.
Picture DownArrow(int w, int h, uint32_t color, uint32_t rim) {
    Picture p(w, h, 0);
    const auto inside = [w, h](int x, int y, int inset) {
        const int mid = w / 2, head = h / 2;
        const bool shaft = y >= inset && y < head && std::abs(x - mid) <= w / 6 - inset;
        const bool tip = y >= head && y < h - inset && std::abs(x - mid) <= (h - inset - y) * (mid - inset) / (h - head);
        return shaft || tip;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y, 3)) p.At(x, y) = color;
            else if (inside(x, y, 0)) p.At(x, y) = rim;
    return p;
}

// Level selection: level buttons (normal, checked, disabled), stage buttons
// (normal, checked, disabled, and the expert look with its checked form), the
// expert badge, the arrows between levels and a dot of the map's path.
bool WriteLevelSelection(const fs::path& folder, uint32_t base, uint32_t accent, uint32_t grey) {
    const uint32_t gold = Argb(255, 230, 180, 60);
    bool ok = Write(folder, "LevelButton.png", RoundBox(150, 56, 14, base));
    ok = Write(folder, "LevelButtonCheck.png", RoundBox(150, 56, 14, accent)) && ok;
    ok = Write(folder, "LevelButtonDisabled.png", RoundBox(150, 56, 14, grey)) && ok;
    ok = Write(folder, "StageButton.png", RoundBox(64, 48, 10, base)) && ok;
    ok = Write(folder, "StageButtonCheck.png", RoundBox(64, 48, 10, accent)) && ok;
    ok = Write(folder, "StageButtonDisabled.png", RoundBox(64, 48, 10, grey)) && ok;
    ok = Write(folder, "StageExpertButton.png", RoundBox(64, 48, 10, gold)) && ok;
    ok = Write(folder, "StageExpertButtonCheck.png", RoundBox(64, 48, 10, Shade(gold, 1.25f))) && ok;
    ok = Write(folder, "ExpertBadge.png", Star(36, gold)) && ok;
    ok = Write(folder, "ArrowEnabled.png", Arrow(40, 28, accent)) && ok;
    ok = Write(folder, "ArrowDisabled.png", Arrow(40, 28, grey)) && ok;
    ok = Write(folder, "PathDot.png", RoundBox(12, 12, 6, accent)) && ok;
    return ok;
}

// A filled disc.
void Disc(Picture& p, int cx, int cy, int r, uint32_t color) {
    for (int y = std::max(0, cy - r); y <= std::min(p.height - 1, cy + r); ++y)
        for (int x = std::max(0, cx - r); x <= std::min(p.width - 1, cx + r); ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.At(x, y) = color;
}

// A goblet: a bowl on a stem and a foot.
Picture Goblet(uint32_t color) {
    Picture p(40, 48, 0);
    for (int y = 2; y < 24; ++y) {
        const int half = 16 - (y - 2) * (y - 2) / 40;
        for (int x = 20 - half; x <= 20 + half; ++x) p.At(x, y) = y < 6 ? Shade(color, 1.25f) : color;
    }
    for (int y = 24; y < 40; ++y)
        for (int x = 18; x <= 21; ++x) p.At(x, y) = Shade(color, 0.8f);
    for (int y = 40; y < 46; ++y)
        for (int x = 9; x <= 30; ++x) p.At(x, y) = Shade(color, 0.7f);
    return p;
}

// A heart of two discs over a point.
Picture Heart(uint32_t color, bool half) {
    Picture p(32, 28, 0);
    Disc(p, 9, 9, 8, color);
    Disc(p, 22, 9, 8, color);
    for (int y = 9; y < 27; ++y)
        for (int x = 1 + (y - 9); x <= 30 - (y - 9); ++x) p.At(x, y) = color;
    if (half)
        for (int y = 0; y < p.height; ++y)
            for (int x = 16; x < p.width; ++x)
                if (p.At(x, y) != 0) p.At(x, y) = Argb(255, 90, 80, 90);
    return p;
}

// The watch: ten cels of a clock face whose dark share grows from none to all.
Picture Watch(uint32_t face, uint32_t gone) {
    const int cel = 48;
    Picture p(cel * 10, cel, 0);
    for (int i = 0; i < 10; ++i)
        for (int y = 0; y < cel; ++y)
            for (int x = 0; x < cel; ++x) {
                const float dx = x - 23.5f, dy = y - 23.5f, r = std::hypot(dx, dy);
                if (r > 22.0f) continue;
                // Clockwise from twelve o'clock, 0 to 1.
                const float turn = (std::atan2(dx, -dy) + 3.14159265f) / (2 * 3.14159265f);
                const float angle = std::fmod(turn + 0.5f, 1.0f);
                uint32_t c = angle < i / 9.0f ? gone : face;
                if (r > 20.0f) c = Shade(face, 0.5f);
                p.At(i * cel + x, y) = c;
            }
    return p;
}

// A stage's picture for the briefing: the level's sky and land with as many
// windows lit as the stage's number. Each hotel has its own sky and land: the
// lodge's meadow, the harbour's sea, the garden, the tower's hill at dusk and
// the grand house's autumn park.
const uint32_t kBriefingSky[] = {0, Argb(255, 60, 110, 150), Argb(255, 110, 160, 200), Argb(255, 70, 50, 110),
                                 Argb(255, 170, 110, 60)};
const uint32_t kBriefingLand[] = {Argb(255, 70, 120, 60), Argb(255, 40, 70, 120), Argb(255, 60, 140, 70),
                                  Argb(255, 60, 60, 80), Argb(255, 130, 80, 40)};
const int kBriefingLevels = 5;

Picture BriefingPicture(int level, int stage, uint32_t base, uint32_t accent) {
    const uint32_t sky = level == 0 ? Shade(base, 0.9f) : kBriefingSky[level];
    Picture p(200, 150);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const float t = static_cast<float>(y) / p.height;
            uint32_t c = Shade(sky, 0.6f + 0.6f * t);
            if (y > 118 + 6 * std::sin(x * 0.05f + level)) c = kBriefingLand[level];
            p.At(x, y) = c;
        }
    // The house: a block with a roof and two rows of five windows.
    for (int y = 50; y < 122; ++y)
        for (int x = 40; x < 160; ++x) p.At(x, y) = Argb(255, 200, 170, 130);
    for (int y = 24; y < 50; ++y)
        for (int x = 40 + (50 - y); x < 160 - (50 - y); ++x) p.At(x, y) = Shade(accent, 0.6f);
    for (int w = 0; w < 10; ++w) {
        const int wx = 50 + (w % 5) * 22, wy = 60 + (w / 5) * 28;
        const uint32_t c = w <= stage ? Argb(255, 255, 220, 90) : Argb(255, 70, 60, 80);
        for (int y = wy; y < wy + 16; ++y)
            for (int x = wx; x < wx + 14; ++x) p.At(x, y) = c;
    }
    return p;
}

// A square bar button with the pause sign: two upright light bars.
Picture PauseBox(int size, uint32_t fill) {
    Picture p = RoundBox(size, size, size / 4, fill);
    const int barWidth = size / 6, barHeight = size / 2, top = (size - barHeight) / 2;
    for (const int left : {size / 2 - barWidth - size / 10, size / 2 + size / 10})
        for (int y = top; y < top + barHeight; ++y)
            for (int x = left; x < left + barWidth; ++x) p.At(x, y) = Argb(255, 245, 240, 230);
    return p;
}

// Title 1's hotel pictures: the briefing's stage pictures and frame, the
// summary's banners, and the HUD.
bool WriteLevelFlow(const fs::path& menu, const fs::path& hud, uint32_t base, uint32_t accent, uint32_t grey) {
    bool ok = true;
    for (int level = 0; level < kBriefingLevels; ++level)
        for (int stage = 0; stage < 10; ++stage) {
            char name[64];
            std::snprintf(name, sizeof name, "Briefing%02d%02d.png", level, stage);
            ok = Write(menu, name, BriefingPicture(level, stage, base, accent)) && ok;
        }
    ok = Write(menu, "BriefingFrame.png", RoundBox(212, 162, 8, Shade(accent, 0.5f))) && ok;
    ok = Write(menu, "SummaryWin.png", RoundBox(420, 56, 20, Argb(255, 80, 150, 70))) && ok;
    ok = Write(menu, "SummaryFail.png", RoundBox(420, 56, 20, Argb(255, 150, 70, 70))) && ok;

    std::error_code error;
    fs::create_directories(hud, error);
    Picture strip = RoundBox(1024, 64, 10, Shade(base, 0.55f));
    Picture endless = RoundBox(1024, 64, 10, Shade(accent, 0.4f));
    for (Picture* p : {&strip, &endless})
        for (uint32_t& px : p->pixels)
            if (px != 0) px = (px & 0x00FFFFFFu) | 0xE0000000u;
    ok = Write(hud, "Strip.png", strip) && Write(hud, "StripEndless.png", endless) && ok;
    ok = Write(hud, "BarTrack.png", RoundBox(244, 20, 8, Shade(base, 0.3f))) && ok;
    ok = Write(hud, "GoalBar.png", Picture(240, 16, Argb(255, 110, 200, 90))) && ok;
    ok = Write(hud, "ExpertBar.png", Picture(240, 16, Argb(255, 240, 190, 60))) && ok;
    ok = Write(hud, "Goblet.png", Goblet(Argb(255, 190, 190, 200))) && ok;
    ok = Write(hud, "GobletExpert.png", Goblet(Argb(255, 240, 190, 60))) && ok;
    ok = Write(hud, "Star.png", Star(28, Argb(255, 250, 210, 70))) && ok;
    ok = Write(hud, "Watch.png", Watch(Argb(255, 235, 230, 215), Shade(base, 0.8f))) && ok;
    ok = Write(hud, "Heart.png", Heart(Argb(255, 220, 60, 80), false)) && ok;
    ok = Write(hud, "HeartHalf.png", Heart(Argb(255, 220, 60, 80), true)) && ok;
    ok = Write(hud, "Shop.png", RoundBox(120, 40, 12, base)) && ok;
    ok = Write(hud, "ShopOver.png", RoundBox(120, 40, 12, Shade(base, 1.3f))) && ok;
    ok = Write(hud, "ShopDisabled.png", RoundBox(120, 40, 12, grey)) && ok;
    // The pause button at the strip's right end, past the watch: the shop's
    // round box, square, with two light bars.
    ok = Write(hud, "Pause.png", PauseBox(32, base)) && ok;
    ok = Write(hud, "PauseOver.png", PauseBox(32, Shade(base, 1.3f))) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::string(argv[2]) != "0" && std::string(argv[2]) != "1")) {
        std::fprintf(stderr, "usage: menuart <data folder> <title 0 or 1>\n"
                             "Draws the menu layouts' pictures into <data folder>/images/menu/.\n");
        return 64;
    }
    const bool second = std::string(argv[2]) == "1";
    const fs::path folder = fs::path(argv[1]) / "images" / "menu";
    std::error_code error;
    fs::create_directories(folder, error);
    // Title 0 sea blue and sand, title 1 evening violet and rose.
    const uint32_t base = second ? Argb(255, 120, 70, 150) : Argb(255, 40, 110, 170);
    const uint32_t accent = second ? Argb(255, 230, 150, 170) : Argb(255, 235, 200, 120);
    const uint32_t grey = Argb(255, 130, 130, 130);

    Picture backdrop(512, 384);
    for (int y = 0; y < backdrop.height; ++y)
        for (int x = 0; x < backdrop.width; ++x) {
            const float t = static_cast<float>(y) / backdrop.height;
            const float wave = 0.04f * std::sin(x * 0.05f + y * 0.02f);
            backdrop.At(x, y) = Shade(base, 0.35f + 0.5f * t + wave);
        }
    // Opaque: a dialog's texts must not meet the texts of the screen below.
    const Picture panel = RoundBox(480, 320, 24, Shade(base, 0.8f));

    bool ok = Write(folder, "Backdrop.png", backdrop) && Write(folder, "Panel.png", panel);
    ok = Write(folder, "Button.png", RoundBox(220, 52, 14, base)) && ok;
    ok = Write(folder, "ButtonOver.png", RoundBox(220, 52, 14, Shade(base, 1.3f))) && ok;
    ok = Write(folder, "ButtonPush.png", RoundBox(220, 52, 14, Shade(base, 0.7f))) && ok;
    ok = Write(folder, "ButtonDisabled.png", RoundBox(220, 52, 14, grey)) && ok;

    Picture checkOff = RoundBox(40, 40, 6, Argb(255, 240, 240, 240));
    Picture checkOn = checkOff;
    Tick(checkOn, Shade(base, 0.6f));
    Picture uncheckDisabled = RoundBox(40, 40, 6, Argb(255, 170, 170, 170));
    Picture checkDisabled = uncheckDisabled;
    Tick(checkDisabled, Argb(255, 90, 90, 90));
    ok = Write(folder, "CheckOff.png", checkOff) && Write(folder, "CheckOn.png", checkOn) && ok;
    ok = Write(folder, "CheckOffDisabled.png", uncheckDisabled) && ok;
    ok = Write(folder, "CheckOnDisabled.png", checkDisabled) && ok;

    ok = Write(folder, "SliderTrack.png", RoundBox(240, 12, 5, Shade(base, 0.5f))) && ok;
    ok = Write(folder, "SliderKnob.png", RoundBox(24, 36, 8, accent)) && ok;
    ok = WriteLevelSelection(folder, base, accent, grey) && ok;
    ok = Write(folder, "White.png", Picture(16, 16, Argb(255, 255, 255, 255))) && ok;
    ok = Write(folder, "Slide1.png", IntroSlide(base, accent, second ? 5 : 3, false)) && ok;
    ok = Write(folder, "Slide2.png", IntroSlide(Shade(accent, 0.6f), base, second ? 2 : 6, true)) && ok;
    ok = Write(folder, "ProgressTrack.png", RoundBox(404, 28, 12, Shade(base, 0.4f))) && ok;
    ok = Write(folder, "ProgressFill.png", RoundBox(400, 24, 10, accent)) && ok;
    ok = Write(folder, "ProgressMarker.png", RoundBox(28, 28, 13, Shade(accent, 1.2f))) && ok;
    ok = Write(folder, "Field.png", RoundBox(340, 44, 8, Argb(255, 245, 242, 230))) && ok;
    ok = Write(folder, "Slot.png", RoundBox(640, 64, 12, Shade(base, 0.6f))) && ok;
    ok = Write(folder, "SlotOn.png", RoundBox(640, 64, 12, Shade(accent, 0.8f))) && ok;
    ok = Write(folder, "Plate.png", RoundBox(320, 56, 26, Shade(accent, 0.55f))) && ok;
    if (second) {
        // The upgrade shop (title 1 only): its upgrade buttons, the unaffordable
        // look, the hint panels and the tutorial's panel. The buttons are wide
        // enough for the longest label at its last step ("Room 8 stars (3/3)")
        // with their rounded ends free.
        const int kUpgradeWidth = 224;
        ok = Write(folder, "UpgradeButton.png", RoundBox(kUpgradeWidth, 44, 12, Shade(base, 0.9f))) && ok;
        ok = Write(folder, "UpgradeButtonOver.png", RoundBox(kUpgradeWidth, 44, 12, Shade(base, 1.25f))) && ok;
        ok = Write(folder, "UpgradeButtonLocked.png", RoundBox(kUpgradeWidth, 44, 12, grey)) && ok;
        // The rooms' star buttons: a star's gold, on which the button's default
        // black text reads (a room record's "Color" is the room's colour, and the
        // readers take "color" for the same name, so it cannot whiten the text).
        const uint32_t gold = Argb(255, 240, 200, 90);
        ok = Write(folder, "UpgradeStarButton.png", RoundBox(kUpgradeWidth, 44, 12, gold)) && ok;
        ok = Write(folder, "UpgradeStarButtonOver.png", RoundBox(kUpgradeWidth, 44, 12, Shade(gold, 1.1f))) && ok;
        Picture hint = RoundBox(260, 110, 14, Shade(base, 0.45f));
        Picture hintLocked = RoundBox(260, 110, 14, Argb(255, 90, 80, 90));
        for (Picture* p : {&hint, &hintLocked})
            for (uint32_t& px : p->pixels)
                if (px != 0) px = (px & 0x00FFFFFFu) | 0xE8000000u;
        ok = Write(folder, "HintPanel.png", hint) && Write(folder, "HintPanelLocked.png", hintLocked) && ok;
        ok = Write(folder, "TutorialPanel.png", RoundBox(340, 90, 16, Shade(accent, 0.55f))) && ok;
        // The hotel tutorial's steps: a wider panel for the longer texts (four lines), low
        // enough to end above the tray over the porter's head on the top floor, and its pointer.
        ok = Write(folder, "HotelTutorialPanel.png", RoundBox(440, 100, 18, Shade(base, 0.55f))) && ok;
        ok = Write(folder, "TutorialArrow.png", DownArrow(44, 56, Argb(255, 255, 200, 40), Argb(255, 60, 30, 10))) && ok;
        ok = WriteLevelFlow(folder, fs::path(argv[1]) / "images" / "hud", base, accent, grey) && ok;
    }
    if (!ok) std::fprintf(stderr, "menuart: could not write every picture into %s\n", folder.c_str());
    return ok ? 0 : 1;
}
