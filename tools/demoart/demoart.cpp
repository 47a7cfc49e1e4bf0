// demoart: draws the pictures of the demo data set and writes them as PNG files,
// together with the bitmap font's definition and the title screen's atlas set.
// It also draws the layout screen's pictures (images/layout/) and the adventure
// demo's (images/adventure/). The outputs are
// committed; run it again only to change them:
//
//   build/bin/demoart data
//   build/bin/demoart dataQX --quister   (title 1: the same pictures in its own colours)
//
// Sections: raster and PNG output; the bitmap font and the icon digits; the atlas set; the plain
// images; main.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Title 1's look: red and blue trade places in every picture written, so the
// white font and the black-and-white cursors stay as they are.
bool gQuisterLook = false;

// ---- Raster and PNG output ----

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

Rgba Mix(const Rgba& x, const Rgba& y, float t) {
    t = std::min(1.0f, std::max(0.0f, t));
    auto lerp = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * t)); };
    return Rgba{lerp(x.r, y.r), lerp(x.g, y.g), lerp(x.b, y.b), lerp(x.a, y.a)};
}

class Raster {
public:
    Raster(int width, int height) : mWidth(width), mHeight(height), mPixels(static_cast<size_t>(width * height)) {}

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Rgba& At(int x, int y) { return mPixels[static_cast<size_t>(y * mWidth + x)]; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    void Set(int x, int y, const Rgba& c) {
        if (Inside(x, y)) At(x, y) = c;
    }
    void Fill(int x, int y, int w, int h, const Rgba& c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) Set(i, j, c);
    }
    // Copies the picture in at (x, y), turned 90 degrees clockwise when asked:
    // the picture's top row becomes the right-hand column.
    void Blit(const Raster& picture, int x, int y, bool turned) {
        for (int i = 0; i < picture.Height(); ++i)
            for (int j = 0; j < picture.Width(); ++j) {
                const Rgba& c = picture.mPixels[static_cast<size_t>(i * picture.Width() + j)];
                if (turned)
                    Set(x + picture.Height() - 1 - i, y + j, c);
                else
                    Set(x + j, y + i, c);
            }
    }

    // Repeats the edge pixels of the w x h block at (x, y) across a border of
    // `gutter` pixels round it (inside the raster), so that a filtered draw of
    // the block that samples past its edge sees the edge, not a neighbour.
    void RepeatEdges(int x, int y, int w, int h, int gutter) {
        for (int j = -gutter; j < h + gutter; ++j)
            for (int i = -gutter; i < w + gutter; ++i) {
                if (i >= 0 && j >= 0 && i < w && j < h) continue;
                const int si = std::min(std::max(i, 0), w - 1), sj = std::min(std::max(j, 0), h - 1);
                if (Inside(x + i, y + j)) At(x + i, y + j) = At(x + si, y + sj);
            }
    }

    bool WritePng(const fs::path& path) const {
        fs::create_directories(path.parent_path());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(mWidth);
        image.height = static_cast<png_uint_32>(mHeight);
        image.format = PNG_FORMAT_RGBA;
        std::vector<Rgba> pixels = mPixels;
        if (gQuisterLook)
            for (Rgba& p : pixels) std::swap(p.r, p.b);
        const bool ok =
            png_image_write_to_file(&image, path.string().c_str(), 0, pixels.data(), mWidth * 4, nullptr) != 0;
        if (!ok) std::fprintf(stderr, "demoart: cannot write %s: %s\n", path.string().c_str(), image.message);
        return ok;
    }

private:
    int mWidth, mHeight;
    std::vector<Rgba> mPixels;
};

bool WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) std::fprintf(stderr, "demoart: cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

// A rounded rectangle with a vertical gradient and a border of its own colour.
Raster Panel(int w, int h, const Rgba& top, const Rgba& bottom, const Rgba& border, int radius) {
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int cx = std::max(radius - x, std::max(0, x - (w - 1 - radius)));
            const int cy = std::max(radius - y, std::max(0, y - (h - 1 - radius)));
            const float d = std::sqrt(static_cast<float>(cx * cx + cy * cy));
            if (d > radius) continue;
            Rgba c = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1));
            if (d > radius - 2.5f || x < 2 || y < 2 || x > w - 3 || y > h - 3) c = border;
            r.At(x, y) = c;
        }
    return r;
}

// A five-pointed star, filled, with a soft edge.
Raster Star(int size, const Rgba& inner, const Rgba& outer) {
    Raster r(size, size);
    const float c = (size - 1) / 2.0f, outerRadius = size / 2.0f - 1.0f, innerRadius = outerRadius * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = x - c, dy = y - c;
            const float angle = std::atan2(dy, dx) + 3.14159265f / 2.0f;
            const float sector = std::fmod(angle + 4.0f * 3.14159265f, 2.0f * 3.14159265f / 5.0f);
            const float t = std::fabs(sector / (2.0f * 3.14159265f / 5.0f) - 0.5f) * 2.0f;  // 0 at a valley, 1 at a tip
            const float edge = innerRadius + (outerRadius - innerRadius) * t;
            const float dist = std::sqrt(dx * dx + dy * dy);
            if (dist <= edge) r.At(x, y) = Mix(inner, outer, dist / edge);
        }
    return r;
}

// A round button face: a disc with a radial shade, a border and a soft rim (its
// alpha is what the round button's hit mask reads).
Raster Disc(int size, const Rgba& centre, const Rgba& edge, const Rgba& border) {
    Raster r(size, size);
    const float c = (size - 1) / 2.0f, radius = size / 2.0f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
            const float coverage = std::min(1.0f, std::max(0.0f, radius - d + 0.5f));
            if (coverage <= 0.0f) continue;
            Rgba col = d > radius - 3.0f ? border : Mix(centre, edge, d / radius);
            col.a = static_cast<uint8_t>(std::lround(col.a * coverage));
            r.At(x, y) = col;
        }
    return r;
}

// ---- The bitmap font ----

// A 5 x 7 pixel font for the characters 32 to 126: five columns each, bit 0 the
// top row.
const uint8_t kGlyphs[95][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x00, 0x08, 0x14, 0x22, 0x41}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x41, 0x22, 0x14, 0x08, 0x00}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x00, 0x7F, 0x41, 0x41},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x41, 0x41, 0x7F, 0x00, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40}, {0x00, 0x01, 0x02, 0x04, 0x00}, {0x20, 0x54, 0x54, 0x54, 0x78},
    {0x7F, 0x48, 0x44, 0x44, 0x38}, {0x38, 0x44, 0x44, 0x44, 0x20}, {0x38, 0x44, 0x44, 0x48, 0x7F},
    {0x38, 0x54, 0x54, 0x54, 0x18}, {0x08, 0x7E, 0x09, 0x01, 0x02}, {0x08, 0x14, 0x54, 0x54, 0x3C},
    {0x7F, 0x08, 0x04, 0x04, 0x78}, {0x00, 0x44, 0x7D, 0x40, 0x00}, {0x20, 0x40, 0x44, 0x3D, 0x00},
    {0x00, 0x7F, 0x10, 0x28, 0x44}, {0x00, 0x41, 0x7F, 0x40, 0x00}, {0x7C, 0x04, 0x18, 0x04, 0x78},
    {0x7C, 0x08, 0x04, 0x04, 0x78}, {0x38, 0x44, 0x44, 0x44, 0x38}, {0x7C, 0x14, 0x14, 0x14, 0x08},
    {0x08, 0x14, 0x14, 0x18, 0x7C}, {0x7C, 0x08, 0x04, 0x04, 0x08}, {0x48, 0x54, 0x54, 0x54, 0x20},
    {0x04, 0x3F, 0x44, 0x40, 0x20}, {0x3C, 0x40, 0x40, 0x20, 0x7C}, {0x1C, 0x20, 0x40, 0x20, 0x1C},
    {0x3C, 0x40, 0x30, 0x40, 0x3C}, {0x44, 0x28, 0x10, 0x28, 0x44}, {0x0C, 0x50, 0x50, 0x50, 0x3C},
    {0x44, 0x64, 0x54, 0x4C, 0x44}, {0x00, 0x08, 0x36, 0x41, 0x00}, {0x00, 0x00, 0x7F, 0x00, 0x00},
    {0x00, 0x41, 0x36, 0x08, 0x00}, {0x02, 0x01, 0x02, 0x04, 0x02},
};

// Characters beyond ASCII that the demo texts use, as UTF-8 and their columns.
struct ExtraGlyph {
    wchar_t c;
    const char* utf8;
    uint8_t columns[5];
};
const ExtraGlyph kExtraGlyphs[] = {
    {L'\u2026', "\xE2\x80\xA6", {0x40, 0x00, 0x40, 0x00, 0x40}},  // horizontal ellipsis
};
const int kGlyphCount = 95 + static_cast<int>(sizeof kExtraGlyphs / sizeof kExtraGlyphs[0]);

const int kScale = 2;    // font pixels per glyph dot
const int kBorder = 1;   // dark outline around every glyph
const int kAscent = 15;  // outline + 7 rows of 2 pixels: the baseline under the glyphs

// The font image (white glyphs with a dark outline) and its definition: each
// glyph as wide as its inked columns, placed left to right in rows. The plain
// font leaves the outline out, with the same places and widths: a text that
// keeps the default black colour draws with it as plain dark letters, where
// the outlined glyphs ran together into a heavy blot.
bool WriteFont(const fs::path& data, const std::string& name, bool outlined) {
    const int imageWidth = 256, imageHeight = 128, cellHeight = 7 * kScale + 2 * kBorder;
    Raster image(imageWidth, imageHeight);
    std::string chars, widths, rects, offsets;
    int penX = 0, penY = 0;
    for (int index = 0; index < kGlyphCount; ++index) {
        const bool ascii = index < 95;
        const char c = ascii ? static_cast<char>(32 + index) : '\0';
        const uint8_t* columns = ascii ? kGlyphs[index] : kExtraGlyphs[index - 95].columns;
        int first = 5, last = -1;
        for (int col = 0; col < 5; ++col)
            if (columns[col] != 0) {
                first = std::min(first, col);
                last = col;
            }
        const bool blank = last < 0;
        const int inked = blank ? 0 : last - first + 1;
        const int w = blank ? 0 : inked * kScale + 2 * kBorder;
        if (penX + w + 1 > imageWidth) {
            penX = 0;
            penY += cellHeight + 1;
        }
        for (int col = 0; !blank && col < inked; ++col)
            for (int row = 0; row < 7; ++row) {
                if ((columns[first + col] & (1 << row)) == 0) continue;
                const int x = penX + kBorder + col * kScale, y = penY + kBorder + row * kScale;
                for (int dy = -kBorder; outlined && dy < kScale + kBorder; ++dy)
                    for (int dx = -kBorder; dx < kScale + kBorder; ++dx)
                        if (image.At(x + dx, y + dy).a == 0) image.Set(x + dx, y + dy, Rgba{24, 20, 40, 255});
            }
        for (int col = 0; !blank && col < inked; ++col)
            for (int row = 0; row < 7; ++row)
                if ((columns[first + col] & (1 << row)) != 0)
                    image.Fill(penX + kBorder + col * kScale, penY + kBorder + row * kScale, kScale, kScale,
                               Rgba{255, 255, 255, 255});

        const std::string sep = index == 0 ? "" : (index % 12 == 0 ? ",\n " : ", ");
        const std::string text = ascii ? std::string(1, c) : std::string(kExtraGlyphs[index - 95].utf8);
        chars += sep + (c == '\'' ? std::string("\"'\"") : "'" + text + "'");
        widths += sep + std::to_string(blank ? 6 : w);
        rects += sep + "(" + std::to_string(penX) + ", " + std::to_string(penY) + ", " + std::to_string(w) + ", " +
                 std::to_string(blank ? 0 : cellHeight) + ")";
        offsets += sep + "(0, 0)";
        penX += w + 1;
    }
    const std::string definition =
        "Define CharList\n(" + chars + ");\n\nDefine WidthList\n(" + widths + ");\n\nDefine RectList\n(" + rects +
        ");\n\nDefine OffsetList\n(" + offsets +
        ");\n\nCreateLayer               Main;\nLayerSetImage Main '" + name + "';\nLayerSetAscent Main " +
        std::to_string(kAscent) +
        ";\nLayerSetAscentPadding Main 0;\nLineSpacingOffset Main 4;\nLayerSetPointSize Main 14;\n";
    return WriteText(data / "fonts" / (name + ".txt"), definition) &&
           image.WritePng(data / "fonts" / ("_" + name + ".png"));
}

// The errand icons' numbers (title 1): a digit set of 3 x 5 dots drawn 2 pixels
// each, without an outline, so that two digits fit on the 28-pixel icon under
// its tick. The zero is a plain oval and the eight two stacked rings: the big
// font's slashed zero read as an eight at icon size. Every digit is as wide as
// the others and stands a pixel clear of its neighbours on both sides, so a
// centred number is centred on its ink.
const char* const kIconDigits[10][5] = {
    {".#.", "#.#", "#.#", "#.#", ".#."}, {".#.", "##.", ".#.", ".#.", "###"}, {"##.", "..#", ".#.", "#..", "###"},
    {"##.", "..#", ".#.", "..#", "##."}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "##.", "..#", "##."},
    {".##", "#..", "##.", "#.#", ".#."}, {"###", "..#", "..#", ".#.", ".#."}, {".#.", "#.#", ".#.", "#.#", ".#."},
    {".#.", "#.#", ".##", "..#", "##."},
};

bool WriteIconDigits(const fs::path& data) {
    const int dot = 2, w = 3 * dot, h = 5 * dot, advance = w + 2;
    Raster image(128, 16);  // sides of a power of two, as the other fonts' images
    std::string chars, widths, rects, offsets;
    for (int digit = 0; digit < 10; ++digit) {
        const int left = digit * (w + 1);
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kIconDigits[digit][row][col] == '#')
                    image.Fill(left + col * dot, row * dot, dot, dot, Rgba{255, 255, 255, 255});
        const std::string sep = digit == 0 ? "" : ", ";
        chars += sep + "'" + std::string(1, static_cast<char>('0' + digit)) + "'";
        widths += sep + std::to_string(advance);
        rects += sep + "(" + std::to_string(left) + ", 0, " + std::to_string(w) + ", " + std::to_string(h) + ")";
        offsets += sep + "(1, 0)";
    }
    const std::string definition =
        "Define CharList\n(" + chars + ");\n\nDefine WidthList\n(" + widths + ");\n\nDefine RectList\n(" + rects +
        ");\n\nDefine OffsetList\n(" + offsets +
        ");\n\nCreateLayer               Main;\nLayerSetImage Main 'IconDigits';\nLayerSetAscent Main " +
        std::to_string(h) + ";\nLayerSetAscentPadding Main 0;\nLineSpacingOffset Main 2;\nLayerSetPointSize Main " +
        std::to_string(h) + ";\n";
    return WriteText(data / "fonts" / "IconDigits.txt", definition) &&
           image.WritePng(data / "fonts" / "_IconDigits.png");
}

// ---- The atlas set ----

struct Cell {
    const char* name;
    const char* id;
    int x, y;
    bool turned;
    Raster picture;
};

// Two pixels round every cell repeat its edge, and cells lie two such gutters
// apart: a scaled, filtered cell never bleeds in its neighbour.
const int kTitleGutter = 2;

// The title screen's pictures in one 256 x 512 atlas texture; the banner is
// stored turned. The buttons have a look for each state.
bool WriteTitleAtlas(const fs::path& data) {
    std::vector<Cell> cells;
    cells.push_back({"Button", "IMAGE_TITLE_BUTTON", 0, 0, false,
                     Panel(128, 48, Rgba{90, 150, 240, 255}, Rgba{30, 60, 160, 255}, Rgba{240, 240, 255, 255}, 12)});
    cells.push_back({"ButtonOver", "IMAGE_TITLE_BUTTON_OVER", 0, 152, false,
                     Panel(128, 48, Rgba{140, 200, 255, 255}, Rgba{60, 110, 210, 255}, Rgba{255, 235, 150, 255}, 12)});
    cells.push_back({"ButtonDown", "IMAGE_TITLE_BUTTON_DOWN", 0, 204, false,
                     Panel(128, 48, Rgba{25, 50, 140, 255}, Rgba{70, 120, 220, 255}, Rgba{255, 235, 150, 255}, 12)});
    cells.push_back({"ButtonDisabled", "IMAGE_TITLE_BUTTON_DISABLED", 0, 256, false,
                     Panel(128, 48, Rgba{160, 160, 170, 255}, Rgba{105, 105, 115, 255}, Rgba{200, 200, 205, 255}, 12)});
    cells.push_back({"Round", "IMAGE_TITLE_ROUND", 132, 164, false,
                     Disc(96, Rgba{130, 220, 120, 255}, Rgba{30, 130, 50, 255}, Rgba{235, 255, 225, 255})});
    cells.push_back({"RoundOver", "IMAGE_TITLE_ROUND_OVER", 132, 264, false,
                     Disc(96, Rgba{190, 250, 170, 255}, Rgba{60, 170, 80, 255}, Rgba{255, 235, 150, 255})});
    cells.push_back({"Star", "IMAGE_TITLE_STAR", 132, 0, false, Star(64, Rgba{255, 250, 200, 255}, Rgba{250, 170, 30, 255})});
    Raster banner = Panel(160, 40, Rgba{200, 40, 60, 255}, Rgba{120, 10, 30, 255}, Rgba{255, 215, 120, 255}, 6);
    // A row of dashes along the top and the bottom edge: upright only when the
    // turned cell is drawn the right way round.
    for (int x = 12; x < 148; x += 16) {
        banner.Fill(x, 7, 8, 3, Rgba{255, 215, 120, 255});
        banner.Fill(x, 30, 8, 3, Rgba{255, 215, 120, 255});
    }
    cells.push_back({"Banner", "IMAGE_TITLE_BANNER", 200, 0, true, banner});
    cells.push_back({"Panel", "IMAGE_TITLE_PANEL", 0, 52, false,
                     Panel(96, 96, Rgba{250, 240, 220, 235}, Rgba{210, 190, 160, 235}, Rgba{110, 80, 50, 255}, 16)});

    Raster texture(256, 512);
    std::string xml = "<?xml version=\"1.0\"?>\n<AtlasSet>\n <Atlas width=\"256\" height=\"512\">\n";
    for (const Cell& cell : cells) {
        texture.Blit(cell.picture, cell.x, cell.y, cell.turned);
        const int w = cell.turned ? cell.picture.Height() : cell.picture.Width();
        const int h = cell.turned ? cell.picture.Width() : cell.picture.Height();
        texture.RepeatEdges(cell.x, cell.y, w, h, kTitleGutter);
        xml += std::string("  <Image path=\"images/title/") + cell.name + "\" X=\"" + std::to_string(cell.x) +
               "\" Y=\"" + std::to_string(cell.y) + "\" W=\"" + std::to_string(cell.picture.Width()) + "\" H=\"" +
               std::to_string(cell.picture.Height()) + "\"" + (cell.turned ? " rot=\"true\"" : "") + "><ID id=\"" +
               cell.id + "\"/></Image>\n";
    }
    xml += " </Atlas>\n</AtlasSet>\n";
    return WriteText(data / "properties" / "atlases" / "Title.xml", xml) &&
           texture.WritePng(data / "properties" / "atlases" / "textures" / "Title1.png");
}

// ---- The plain images ----

Raster Backdrop(int w, int h, const Rgba& top, const Rgba& bottom, uint32_t seed) {
    Raster r(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) r.At(x, y) = Mix(top, bottom, static_cast<float>(y) / static_cast<float>(h - 1));
    // A few soft discs.
    for (int i = 0; i < 6; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int cx = static_cast<int>(seed >> 8) % w, cy = static_cast<int>(seed >> 16) % h;
        const int radius = 10 + static_cast<int>(seed % 24);
        for (int y = cy - radius; y <= cy + radius; ++y)
            for (int x = cx - radius; x <= cx + radius; ++x)
                if (r.Inside(x, y) && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    r.At(x, y) = Mix(r.At(x, y), Rgba{255, 255, 255, 255}, 0.25f);
    }
    return r;
}

Raster Tile(int n) {
    const Rgba palette[] = {{220, 80, 70, 255},  {240, 170, 60, 255}, {90, 180, 90, 255},
                            {70, 140, 220, 255}, {150, 90, 200, 255}, {60, 190, 190, 255}};
    const Rgba a = palette[n % 6], b = palette[(n + 2) % 6];
    Raster r(128, 128);
    const int step = 8 + 4 * (n % 4);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) r.At(x, y) = (((x / step) + (y / step) + n) % 2 == 0) ? a : b;
    r.Fill(48, 48, 32, 32, Rgba{255, 255, 255, 255});
    return r;
}

bool WriteImages(const fs::path& data) {
    bool ok = Backdrop(256, 192, Rgba{40, 60, 120, 255}, Rgba{200, 120, 90, 255}, 7u)
                  .WritePng(data / "images" / "title" / "Background.png");
    ok = Backdrop(256, 192, Rgba{30, 90, 60, 255}, Rgba{180, 200, 120, 255}, 11u)
             .WritePng(data / "images" / "game" / "Backdrop.png") && ok;
    for (int n = 1; n <= 16; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Tile%02d.png", n);
        ok = Tile(n).WritePng(data / "images" / "game" / name) && ok;
    }

    // The cursor: an arrow with its point at (0, 0), white with a black edge.
    Raster cursor(32, 32);
    for (int y = 0; y < 24; ++y) {
        const int width = y * 2 / 3;
        for (int x = 0; x <= width; ++x)
            cursor.Set(x, y, (x == 0 || x == width || y == 23) ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
    }
    ok = cursor.WritePng(data / "images" / "common" / "Cursor.png") && ok;

    // The hand cursor: a finger pointing up with its tip at (14, 0) over a palm,
    // white with a black edge.
    Raster hand(32, 32);
    hand.Fill(11, 0, 7, 16, Rgba{0, 0, 0, 255});
    hand.Fill(12, 1, 5, 15, Rgba{255, 255, 255, 255});
    hand.Fill(7, 12, 19, 18, Rgba{0, 0, 0, 255});
    hand.Fill(8, 13, 17, 16, Rgba{255, 255, 255, 255});
    ok = hand.WritePng(data / "images" / "common" / "HandCursor.png") && ok;

    // The loading spinner: four cels of a dot going round.
    Raster spinner(128, 32);
    for (int cel = 0; cel < 4; ++cel)
        for (int dot = 0; dot < 4; ++dot) {
            const int dx = (dot == 0 || dot == 3) ? 6 : 18, dy = dot < 2 ? 6 : 18;
            const Rgba c = dot == cel ? Rgba{255, 255, 255, 255} : Rgba{120, 120, 160, 200};
            spinner.Fill(cel * 32 + dx, dy, 8, 8, c);
        }
    ok = spinner.WritePng(data / "images" / "common" / "Spinner.png") && ok;

    // The loading bar and its frame.
    ok = Panel(256, 16, Rgba{120, 230, 120, 255}, Rgba{40, 150, 40, 255}, Rgba{20, 80, 20, 255}, 6)
             .WritePng(data / "images" / "common" / "ProgressBar.png") && ok;
    ok = Panel(264, 24, Rgba{40, 40, 50, 220}, Rgba{20, 20, 30, 220}, Rgba{200, 200, 220, 255}, 8)
             .WritePng(data / "images" / "common" / "ProgressFrame.png") && ok;
    return ok;
}

// The layout screen's pictures: an animated sheet of 4 x 2 cels (a dot going
// round a ring), a soft glow for the faders, a framed box's border strip and
// corner, and a plain picture placed by its left edge.
bool WriteLayoutImages(const fs::path& data) {
    const fs::path folder = data / "images" / "layout";
    Raster sheet(256, 128);
    for (int cel = 0; cel < 8; ++cel) {
        const int ox = (cel % 4) * 64, oy = (cel / 4) * 64;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float dx = x - 31.5f, dy = y - 31.5f, d = std::sqrt(dx * dx + dy * dy);
                if (d > 22.0f && d < 27.0f) sheet.Set(ox + x, oy + y, Rgba{90, 110, 170, 255});
            }
        const float angle = cel * 2.0f * 3.14159265f / 8.0f;
        const int cx = ox + 32 + static_cast<int>(std::lround(24.5f * std::cos(angle)));
        const int cy = oy + 32 + static_cast<int>(std::lround(24.5f * std::sin(angle)));
        for (int y = -6; y <= 6; ++y)
            for (int x = -6; x <= 6; ++x)
                if (x * x + y * y <= 36) sheet.Set(cx + x, cy + y, Rgba{255, 220, 120, 255});
    }
    bool ok = sheet.WritePng(folder / "Sheet.png");

    Raster glow(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = x - 31.5f, dy = y - 31.5f;
            const float t = 1.0f - std::min(1.0f, std::sqrt(dx * dx + dy * dy) / 32.0f);
            glow.At(x, y) = Rgba{255, 240, 200, static_cast<uint8_t>(std::lround(255.0f * t * t))};
        }
    ok = glow.WritePng(folder / "Glow.png") && ok;

    // The border's middle half is what the frame stretches along each edge.
    Raster border(32, 8);
    for (int y = 0; y < 8; ++y)
        border.Fill(0, y, 32, 1, Mix(Rgba{255, 230, 160, 255}, Rgba{150, 100, 40, 255}, y / 7.0f));
    ok = border.WritePng(folder / "Border.png") && ok;
    ok = Disc(12, Rgba{255, 240, 190, 255}, Rgba{200, 150, 60, 255}, Rgba{110, 70, 20, 255})
             .WritePng(folder / "Corner.png") && ok;
    ok = Panel(160, 96, Rgba{90, 170, 120, 255}, Rgba{30, 90, 70, 255}, Rgba{220, 250, 230, 255}, 14)
             .WritePng(folder / "Picture.png") && ok;
    return ok;
}


// The adventure demo's courtyard things (images/adventure/): a street lamp and
// its light, a chest, a fountain, a window with the glow that pulses in it, a
// key and the door it opens, a stone the lock refuses, the hidden coins and cup
// with the stroke that strikes out a finished row of their list, and the
// pointer that bobs over the open door (with its lit form).
bool WriteAdventureImages(const fs::path& data) {
    const fs::path folder = data / "images" / "adventure";
    const Rgba none{0, 0, 0, 0};
    Raster lamp(48, 128);
    lamp.Fill(20, 40, 8, 84, Rgba{60, 60, 70, 255});
    lamp.Fill(12, 124, 24, 4, Rgba{50, 50, 60, 255});
    lamp.Fill(8, 8, 32, 32, Rgba{40, 40, 50, 255});
    lamp.Fill(9, 9, 30, 30, Rgba{150, 150, 130, 255});
    lamp.Fill(14, 2, 20, 6, Rgba{40, 40, 50, 255});
    bool ok = lamp.WritePng(folder / "Lamp.png");

    Raster light(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const float dx = (x - 63.5f) / 64.0f, dy = (y - 63.5f) / 64.0f;
            const float t = std::pow(std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy)), 1.5f);
            light.At(x, y) = Rgba{255, 230, 140, static_cast<uint8_t>(std::lround(255.0f * t))};
        }
    ok = light.WritePng(folder / "LampLight.png") && ok;

    Raster chest(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) {
            Rgba c{120, 70, 35, 255};
            if (y < 20) {  // the rounded lid with its band
                const float dx = (x - 48) / 48.0f, dy = (y - 20) / 20.0f;
                c = dx * dx + dy * dy > 1.0f ? none : (x >= 44 && x < 52 ? Rgba{220, 180, 60, 255} : Rgba{140, 80, 40, 255});
            } else if (y == 20 || y == 63 || x == 0 || x == 95) {
                c = Rgba{70, 40, 20, 255};
            } else if (x >= 40 && x < 56 && y >= 24 && y < 40) {
                c = Rgba{230, 190, 70, 255};  // the lock
            } else if (x == 16 || x == 80 || y == 21) {
                c = Rgba{200, 160, 60, 255};
            }
            chest.At(x, y) = c;
        }
    ok = chest.WritePng(folder / "Chest.png") && ok;

    Raster fountain(128, 96);
    fountain.Fill(52, 20, 24, 44, Rgba{170, 170, 180, 255});
    fountain.Fill(36, 14, 56, 8, Rgba{180, 180, 190, 255});
    for (int y = 64; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            fountain.At(x, y) = y < 70 ? Rgba{80, 140, 220, 255}
                                       : ((x / 16 + y / 8) % 2 ? Rgba{150, 150, 160, 255} : Rgba{135, 135, 145, 255});
    ok = fountain.WritePng(folder / "Fountain.png") && ok;

    // The window's frame and bars; the glow fills only the panes.
    Raster window(96, 128), glow(96, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool frame = x < 6 || x >= 90 || y < 6 || y >= 122 || (x >= 45 && x < 51) || (y >= 61 && y < 67);
            window.At(x, y) = frame ? Rgba{90, 60, 40, 255} : Rgba{25, 30, 55, 255};
            glow.At(x, y) = frame ? none : Rgba{255, 200, 90, 230};
        }
    ok = window.WritePng(folder / "Window.png") && ok;
    ok = glow.WritePng(folder / "WindowGlow.png") && ok;

    // The take-and-use step: a key, and the door its lock opens.
    Raster key(48, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 18; ++x) {
            const float dx = (x - 9) / 9.0f, dy = (y - 12) / 12.0f, r = dx * dx + dy * dy;
            key.At(x, y) = r <= 1.0f && r > 0.2f ? Rgba{235, 195, 70, 255} : none;
        }
    key.Fill(18, 10, 30, 4, Rgba{235, 195, 70, 255});
    key.Fill(38, 14, 4, 6, Rgba{235, 195, 70, 255});
    key.Fill(44, 14, 4, 8, Rgba{235, 195, 70, 255});
    ok = key.WritePng(folder / "Key.png") && ok;

    Raster door(96, 160), open(96, 160);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool frame = x < 6 || x >= 90 || y < 6;
            door.At(x, y) = frame ? Rgba{70, 45, 30, 255} : ((x / 14) % 2 ? Rgba{120, 75, 45, 255} : Rgba{105, 65, 40, 255});
            open.At(x, y) = frame ? Rgba{70, 45, 30, 255} : (x < 20 ? Rgba{120, 75, 45, 255} : Rgba{15, 12, 20, 255});
        }
    door.Fill(70, 76, 12, 16, Rgba{200, 170, 80, 255});  // the lock plate
    ok = door.WritePng(folder / "Door.png") && ok;
    ok = open.WritePng(folder / "DoorOpen.png") && ok;

    Raster stone(36, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 36; ++x) {
            const float dx = (x - 17.5f) / 18.0f, dy = (y - 13.0f) / 11.0f, r = dx * dx + dy * dy;
            stone.At(x, y) = r > 1.0f ? none : Mix(Rgba{170, 170, 165, 255}, Rgba{95, 95, 100, 255}, (y + x * 0.3f) / 30.0f);
        }
    ok = stone.WritePng(folder / "Stone.png") && ok;
    ok = Disc(24, Rgba{255, 235, 130, 255}, Rgba{225, 170, 40, 255}, Rgba{150, 100, 20, 255})
             .WritePng(folder / "Coin.png") && ok;

    Raster cup(32, 36);
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 32; ++x) {
            const float half = y < 20 ? 12.0f - y * 0.2f : (y < 30 ? 2.5f : 9.0f);  // bowl, stem, foot
            const bool in = std::fabs(x - 15.5f) <= half && (y < 20 || y >= 22);
            cup.At(x, y) = in ? Mix(Rgba{235, 235, 245, 255}, Rgba{150, 150, 170, 255}, std::fabs(x - 12.0f) / 12.0f)
                              : none;
        }
    cup.Fill(4, 0, 24, 2, Rgba{250, 250, 255, 255});
    ok = cup.WritePng(folder / "Cup.png") && ok;

    Raster strike(64, 4);
    strike.Fill(0, 1, 64, 2, Rgba{255, 90, 70, 255});
    strike.Fill(0, 0, 64, 1, Rgba{255, 90, 70, 120});
    strike.Fill(0, 3, 64, 1, Rgba{255, 90, 70, 120});
    ok = strike.WritePng(folder / "Strike.png") && ok;

    // An arrow pointing down, and its lit form while the mouse is over the door.
    Raster pointer(40, 48), lit(40, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 40; ++x) {
            const bool shaft = y < 24 && x >= 13 && x < 27;
            const bool head = y >= 24 && std::fabs(x - 19.5f) <= (47 - y) * 0.85f;
            pointer.At(x, y) = shaft || head ? Mix(Rgba{255, 240, 150, 255}, Rgba{240, 150, 40, 255}, y / 47.0f) : none;
            lit.At(x, y) = shaft || head ? Mix(Rgba{255, 255, 255, 255}, Rgba{255, 235, 150, 255}, y / 47.0f) : none;
        }
    ok = pointer.WritePng(folder / "Pointer.png") && ok;
    ok = lit.WritePng(folder / "PointerOver.png") && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quister = argc == 3 && std::string(argv[2]) == "--quister";
    if ((argc != 2 && !quister) || std::string(argv[1]) == "--help") {
        std::fprintf(stderr, "usage: demoart <data folder> [--quister]\n"
                             "Draws the demo pictures, the bitmap font and the title atlas set into the folder\n"
                             "(with --quister in title 1's colours).\n");
        return argc == 2 ? 0 : 64;
    }
    gQuisterLook = quister;
    const fs::path data(argv[1]);
    // The plain font is the name fields' (dark letters on a light field) in
    // both titles, and title 1's rooms' star buttons' (on their gold pictures).
    // Only title 1 has errand icons, which number with the icon digits.
    const bool ok = WriteFont(data, "Default", true) && WriteFont(data, "Plain", false) &&
                    WriteTitleAtlas(data) && WriteImages(data) && WriteLayoutImages(data) &&
                    WriteAdventureImages(data) && (!quister || WriteIconDigits(data));
    return ok ? 0 : 1;
}
