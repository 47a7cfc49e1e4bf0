/*
 * Turns a command line into a set of figure pictures and the two XML texts that describe them.
 * RunFigureArt has the arguments parsed into a FigureOptions and passes it to WriteFigure, which
 * can also be called with options filled in elsewhere. For each action and direction WriteFigure
 * poses and paints the cels one by one, copies them side by side into a sheet, saves it as PNG and
 * adds its entries to the manifest and library texts. Those texts go to disk last, after the
 * sheets they refer to. Nothing is kept between calls: the options carry all the settings.
 */
#include "tools/figureart/FigureArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "game/model/SceneText.h"
#include "tools/imagegen/ImageWriters.h"

namespace KelmTools {
namespace {

namespace fs = std::filesystem;

// Goes to the normal output for --help and to the error stream after a usage mistake. The names
// listed here must stay in step with what ActionNumber and DirectionNumber accept.
const char kUsage[] =
    "usage: figureart OUT NAME [--actions Idle,Walk] [--directions Right,Left]\n"
    "                 [--colors RRGGBB,...] [--size WxH] [--cels N] [--tinted-shirt]\n"
    "Draws the figure NAME into the folder OUT: a PNG cel sheet per action and\n"
    "direction (NAME_Action_Direction.png, cels in a row), NAMEManifest.xml with\n"
    "their image records (ids IMAGE_NAME_ACTION_DIRECTION, upper case; their path\n"
    "is OUT below its data folder) and NAME.xml, a scene library with the template\n"
    "clip NAME holding one child \"Anim\" + action + direction per sheet, for a\n"
    "level library's \"include\". --directions \"\" gives one sheet per action.\n"
    "Actions: Idle Walk Deny Clean Hit Reception Pick Joy Sorrow Wheelchair Room\n"
    "GoOut Special SpecialEnd Ring Wash GetOut Bad. Directions: Right Left Up\n"
    "UpRight UpLeft Down DownRight DownLeft. Colours: shirt, skin, trousers, hair.\n"
    "--tinted-shirt draws the shirt white and again on a sheet of its own\n"
    "(NAME_Action_Direction_Shirt.png, id + _SHIRT) hung under each animation's\n"
    "picture \"Normal\" in a clip \"Anim\" + action + direction: a character's colour\n"
    "then tints the shirt only.\n";

// Blank parts are dropped, so "Idle,,Walk" gives two names and "" gives an empty list, which is
// how --directions "" comes to mean no directions.
std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, ','))
        if (!part.empty()) parts.push_back(part);
    return parts;
}

// Searches the numbers 1 to 18 for the name, with case mattering. 0 means unknown, which the
// parser reports; the numbers found are the ones DrawCel switches on.
int ActionNumber(const std::string& name) {
    for (int action = 1; action < 19; ++action)
        if (ActionName(action) == name) return action;
    return 0;
}

// Direction numbers are sums of bits, so some values up to 15 may have no name; these are skipped,
// which also keeps an empty text from matching one of them. 0 means unknown.
int DirectionNumber(const std::string& name) {
    for (int direction = 1; direction < 16; ++direction)
        if (!DirectionName(direction).empty() && DirectionName(direction) == name) return direction;
    return 0;
}

// Accepts plain digits only, so signs and spaces fail. The limit of six digits keeps std::stoi far
// from overflow. The value is stored before the range test, so a caller must not use it after a
// false result.
bool ParseInt(const std::string& text, int low, int high, int& value) {
    if (text.empty() || text.size() > 6) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = std::stoi(text);
    return value >= low && value <= high;
}

// The cast to unsigned char matters: std::toupper is undefined for negative values, which a plain
// char can hold.
std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The sheet's stem and the child's name for an action and a direction ("" none).
std::string SheetStem(const FigureOptions& o, const std::string& action, const std::string& direction) {
    return o.name + "_" + action + (direction.empty() ? "" : "_" + direction);
}

std::string ImageId(const FigureOptions& o, const std::string& action, const std::string& direction) {
    return "IMAGE_" + Upper(SheetStem(o, action, direction));
}

// The manifest path of the output folder: below a "data..." folder when it lies
// in one ("data/images/figures" -> "images/figures"), else as given.
std::string ManifestFolder(const std::string& out) {
    // Normalising first removes "." and ".." steps, so the search below sees only real folder
    // names; a trailing slash leaves an empty part, which the loop drops.
    const fs::path path = fs::path(out).lexically_normal();
    std::vector<std::string> parts;
    for (const fs::path& p : path)
        if (!p.empty() && p != "/") parts.push_back(p.string());
    // Searches from the innermost folder outward and matches on the first four letters, so
    // "dataQX/images/boardinghouse" gives "images/boardinghouse". A match with nothing below it is
    // passed over: "data/images/data" gives "images/data", and "build/data" is returned whole.
    for (size_t i = parts.size(); i-- > 0;) {
        if (parts[i].compare(0, 4, "data") == 0) {
            std::string below;
            for (size_t j = i + 1; j < parts.size(); ++j) below += (below.empty() ? "" : "/") + parts[j];
            if (!below.empty()) return below;
        }
    }
    return path.generic_string();
}

// ---- Drawing ----

uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

// Takes three quarters of each channel, rounded down: 0x3060C0 becomes 0xFF244890. Black stays
// black and white becomes 0xFFBFBFBF.
uint32_t Darker(uint32_t rgb) {
    const uint32_t r = ((rgb >> 16) & 0xFF) * 3 / 4, g = ((rgb >> 8) & 0xFF) * 3 / 4, b = (rgb & 0xFF) * 3 / 4;
    return Opaque((r << 16) | (g << 8) | b);
}


// Tests every pixel of the picture, so parts of the ellipse outside it are simply cut off. The
// radii must not be zero, as they are divisors.
void FillEllipse(Picture& p, float cx, float cy, float rx, float ry, uint32_t color) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Measures from the pixel's centre, half a pixel in from its corner, so that a shape
            // placed on a cel's middle line comes out symmetrical.
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) p.At(x, y) = color;
        }
}

// A thick line from (x0, y0) to (x1, y1), for limbs.
void Limb(Picture& p, float x0, float y0, float x1, float y1, float thickness, uint32_t color) {
    // Two discs per pixel of length leave no gaps. The added 2 keeps the divisor above zero, so a
    // line of no length still draws a disc.
    const int steps = 2 + static_cast<int>(std::hypot(x1 - x0, y1 - y0) * 2);
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / steps;
        FillEllipse(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, color);
    }
}

// One cel: feet at the bottom centre, facing the direction, posed for the
// action at phase (0..1) of its cycle, its shirt in that colour.
Picture DrawCel(const FigureOptions& o, int action, int direction, float phase, uint32_t shirtRgb) {
    Picture cel(o.celWidth, o.celHeight, 0);
    const float w = static_cast<float>(o.celWidth), h = static_cast<float>(o.celHeight);
    const float pi = 3.14159265f;
    // One full sine wave per cycle: with four cels the phases 0, 0.25, 0.5 and 0.75 give about 0,
    // 1, 0 and -1. At a width of 32 the second walking cel therefore moves each foot 32 * 0.16 =
    // 5.12 pixels sideways.
    const float swing = std::sin(phase * 2 * pi);
    float lift = 0.0f, legSwing = 0.0f, armSwing = 0.0f, armRaise = 0.0f;
    switch (action) {
        case 1: lift = (swing > 0 ? 1.0f : 0.0f); break;                                     // Idle: breathing
        case 2: legSwing = swing * w * 0.16f; armSwing = -swing * w * 0.14f; lift = std::fabs(swing); break;  // Walk
        case 8: armRaise = 1.0f; lift = std::fabs(swing) * h * 0.12f; break;                 // Joy: jumping
        case 9: lift = -1.0f; armSwing = 0.0f; break;                                        // Sorrow: slumped
        default: armSwing = swing * w * 0.1f; break;
    }
    const uint32_t shirt = Opaque(shirtRgb), skin = Opaque(o.colors[1]), trousers = Opaque(o.colors[2]),
                   hair = Opaque(o.colors[3]);
    // y grows downward, so subtracting lift raises the hip, the shoulder and the head that hangs
    // on it, while the feet stay put and the legs stretch. A 32x48 cel without lift has its hip at
    // 29.76, its shoulder at 17.28 and a head radius of min(6.4, 5.76) = 5.76.
    const float cx = w / 2, feet = h - 1, hip = h * 0.62f - lift, shoulder = h * 0.36f - lift;
    const float headR = std::min(w * 0.2f, h * 0.12f), headY = shoulder - headR * 1.1f;
    const float limb = std::max(2.0f, w * 0.12f);
    // Legs, the far one darker.
    Limb(cel, cx - w * 0.06f, hip, cx - legSwing - w * 0.06f, feet - limb / 2, limb, Darker(o.colors[2]));
    // Painting order decides what covers what: this leg goes over the darker one, and the body
    // then hides the tops of both.
    Limb(cel, cx + w * 0.06f, hip, cx + legSwing + w * 0.06f, feet - limb / 2, limb, trousers);
    // Body.
    const int bodyLeft = static_cast<int>(cx - w * 0.17f), bodyTop = static_cast<int>(shoulder);
    // The + 1 makes the rectangle include the pixels its right and bottom edges fall in. At 32x48
    // without lift it starts at 10, 17 and is 12 wide and 13 high.
    PaintRect(cel, bodyLeft, bodyTop, static_cast<int>(cx + w * 0.17f) + 1 - bodyLeft, static_cast<int>(hip) + 1 - bodyTop,
             shirt);
    // Arms: down and swinging, or raised.
    const float handY = armRaise > 0 ? shoulder - h * 0.2f : hip - h * 0.02f;
    // Both sleeves take their colour from shirtRgb, shaded or not. DrawCelInto finds the shirt by
    // changing that colour alone, so any new shirt part must depend on it too, and nothing else
    // may.
    Limb(cel, cx - w * 0.2f, shoulder + 1, cx - w * 0.26f + armSwing * (1 - armRaise), handY, limb * 0.8f, Darker(shirtRgb));
    Limb(cel, cx + w * 0.2f, shoulder + 1, cx + w * 0.26f - armSwing * (1 - armRaise), handY, limb * 0.8f, shirt);
    // Head: the back of it when facing up, a face toward the viewer or the side otherwise.
    FillEllipse(cel, cx, headY, headR, headR, skin);
    // The direction is read as bits: 1 right, 2 left, 4 up, 8 down. So 5 is up and right and shows
    // the back of the head, while 9 is down and right and shows two eyes under hair shifted to one
    // side.
    const bool up = (direction & 4) != 0, down = (direction & 8) != 0;
    const int side = (direction & 2) ? -1 : (direction & 1) ? 1 : 0;
    if (up) {
        FillEllipse(cel, cx, headY, headR, headR, hair);
    } else {
        // The hair moves against the side faced, which leaves more skin showing where the face
        // looks.
        FillEllipse(cel, cx - side * headR * 0.25f, headY - headR * 0.55f, headR, headR * 0.55f, hair);
        const uint32_t eye = 0xFF101010u;
        const float eyeY = headY + headR * 0.1f;
        if (down || side == 0) {
            FillEllipse(cel, cx - headR * 0.4f, eyeY, 1.0f, 1.0f, eye);
            FillEllipse(cel, cx + headR * 0.4f, eyeY, 1.0f, 1.0f, eye);
        } else {
            FillEllipse(cel, cx + side * headR * 0.5f, eyeY, 1.0f, 1.0f, eye);
        }
    }
    return cel;
}

// A cel into its sheet (every pixel, so that transparent ones stay so) and,
// with a shirt sheet, the shirt's pixels into that one: those that change with
// the shirt's colour, drawn white and black, are the shirt as it shows.
void DrawCelInto(Picture& sheet, Picture* shirtSheet, int celX, const FigureOptions& o, int action, int direction,
                 float phase) {
    // With a shirt sheet the configured shirt colour is ignored and white is used, so that a tint
    // laid over it shows unaltered.
    const Picture cel = DrawCel(o, action, direction, phase, shirtSheet ? 0xFFFFFFu : o.colors[0]);
    // The same pose with a black shirt. Skin, hair, trousers and transparent pixels come out equal
    // in both drawings, so the comparison below picks out only shirt pixels that nothing covers.
    // Without a shirt sheet this picture is empty and never read.
    const Picture marked = shirtSheet ? DrawCel(o, action, direction, phase, 0x000000u) : Picture();
    for (int y = 0; y < cel.height; ++y)
        for (int x = 0; x < cel.width; ++x) {
            sheet.At(celX + x, y) = cel.At(x, y);
            if (shirtSheet && cel.At(x, y) != marked.At(x, y)) shirtSheet->At(celX + x, y) = cel.At(x, y);
        }
}

}  // namespace

// One pass over the arguments, with options and the two plain ones in any order. Options are
// stored as they are read, so after a result of 2 the options may be partly changed.
int ParseFigureArguments(const std::vector<std::string>& args, FigureOptions& o, std::ostream& out,
                         std::ostream& err) {
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 1;
        }
        if (a.compare(0, 2, "--") != 0) {
            positional.push_back(a);
            continue;
        }
        // Handled ahead of the value check below because it is the one setting that takes no
        // value.
        if (a == "--tinted-shirt") {
            o.tintedShirt = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "figureart: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        // The next argument is taken whatever it looks like, even when empty or starting with
        // dashes.
        const std::string value = args[++i];
        if (a == "--actions") {
            o.actions = SplitList(value);
            for (const std::string& name : o.actions)
                if (ActionNumber(name) == 0) {
                    err << "figureart: unknown action \"" << name << "\"\n";
                    return 2;
                }
            if (o.actions.empty()) {
                err << "figureart: --actions names no action\n";
                return 2;
            }
        } else if (a == "--directions") {
            // An empty list is accepted here, unlike for actions: WriteFigure then makes one sheet
            // per action.
            o.directions = SplitList(value);
            for (const std::string& name : o.directions)
                if (DirectionNumber(name) == 0) {
                    err << "figureart: unknown direction \"" << name << "\"\n";
                    return 2;
                }
        } else if (a == "--colors") {
            const std::vector<std::string> colors = SplitList(value);
            for (size_t c = 0; c < colors.size(); ++c) {
                const std::string& text = colors[c];
                // Exactly six hex digits are let through, so std::stoul below can neither throw
                // nor exceed 24 bits.
                if (text.size() != 6 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                    err << "figureart: colour \"" << text << "\" is not RRGGBB\n";
                    return 2;
                }
                const uint32_t rgb = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
                // Overwrites in place and never shortens the list, because DrawCel reads entries 1
                // to 3 without checking. "--colors FF0000" thus changes the shirt and leaves the
                // other three; entries past the fourth are stored but not drawn.
                if (c < o.colors.size()) o.colors[c] = rgb; else o.colors.push_back(rgb);
            }
        } else if (a == "--size") {
            // Splits at the first x, so "48x72" gives 48 and 72, while "48x" and "48x72x3" fail in
            // ParseInt. With the limit of 64 cels, the widest sheet is 512 * 64 = 32768 pixels.
            const size_t x = value.find('x');
            if (x == std::string::npos || !ParseInt(value.substr(0, x), 8, 512, o.celWidth) ||
                !ParseInt(value.substr(x + 1), 8, 512, o.celHeight)) {
                err << "figureart: size \"" << value << "\" is not WxH with sides from 8 to 512\n";
                return 2;
            }
        } else if (a == "--cels") {
            if (!ParseInt(value, 1, 64, o.cels)) {
                err << "figureart: cel count \"" << value << "\" is not 1 to 64\n";
                return 2;
            }
        } else {
            err << "figureart: unknown option \"" << a << "\"\n" << kUsage;
            return 2;
        }
    }
    if (positional.size() != 2) {
        err << kUsage;
        return 2;
    }
    o.outFolder = positional[0];
    // The characters allowed below contain no path separator and nothing that XML would need
    // escaped, and WriteFigure relies on both when it puts the name straight into file names and
    // attributes.
    o.name = positional[1];
    // The name becomes file names and ids.
    if (o.name.empty() || o.name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_") !=
                              std::string::npos) {
        err << "figureart: name \"" << o.name << "\" must be letters, digits and _\n";
        return 2;
    }
    return 0;
}

// Does not check the options again: a caller that skips the parser must supply known action and
// direction names, at least four colours and positive sizes. Sheets already written stay on disk
// after a failure.
bool WriteFigure(const FigureOptions& o, std::ostream& err) {
    std::error_code ec;
    // The error code is not looked at; if the folder cannot be made, the first file written into
    // it reports the failure.
    fs::create_directories(o.outFolder, ec);
    // A single empty direction keeps the loop below running once per action. It adds nothing to
    // the names, and the figure is drawn with direction 1, facing right.
    const std::vector<std::string> directions = o.directions.empty() ? std::vector<std::string>{""} : o.directions;
    std::ostringstream manifest, library;
    manifest << "<?xml version=\"1.0\"?>\n<!-- Made by figureart: the cel sheets of the figure " << o.name
             << ". -->\n<ResourceManifest>\n  <Resources id=\"Figure" << o.name << "\">\n    <SetDefaults path=\""
             << ManifestFolder(o.outFolder) << "\" idprefix=\"\"/>\n";
    library << "<?xml version=\"1.0\"?>\n<!-- Made by figureart: the figure " << o.name
            << ", for a level library's include. -->\n<library>\n  <clip name=\"" << o.name << "\">\n";
    for (const std::string& action : o.actions) {
        for (const std::string& direction : directions) {
            // Four cels of 32x48 make a sheet of 128x48, transparent to begin with. The shirt
            // sheet has the same size so that its cels line up with the picture it lies on.
            Picture sheet(o.celWidth * o.cels, o.celHeight, 0);
            Picture shirt(o.tintedShirt ? o.celWidth * o.cels : 0, o.tintedShirt ? o.celHeight : 0, 0);
            // The phase is c / cels and never reaches 1, which would repeat the first cel and make
            // the loop stutter.
            for (int c = 0; c < o.cels; ++c)
                DrawCelInto(sheet, o.tintedShirt ? &shirt : nullptr, c * o.celWidth, o, ActionNumber(action),
                            direction.empty() ? 1 : DirectionNumber(direction), static_cast<float>(c) / o.cels);
            const std::string stem = SheetStem(o, action, direction), id = ImageId(o, action, direction);
            // Saves one sheet and adds its record only once the file is written. The record's path
            // has no folder or extension; the folder comes from SetDefaults at the top of the
            // manifest.
            const auto write = [&](const Picture& picture, const std::string& sheetStem, const std::string& sheetId) {
                const std::string file = (fs::path(o.outFolder) / (sheetStem + ".png")).string();
                if (!WriteFileBytes(file, EncodePng(picture, PngKind::kRgba8, false))) {
                    err << "figureart: cannot write " << file << "\n";
                    return false;
                }
                manifest << "    <Image path=\"" << sheetStem << "\" id=\"" << sheetId << "\" cols=\"" << o.cels
                         << "\" anim=\"loop\" framedelay=\"" << (action == "Walk" ? 100 : 160) << "\"/>\n";
                return true;
            };
            if (!write(sheet, stem, id)) return false;
            if (o.tintedShirt && !write(shirt, stem + "_Shirt", id + "_SHIRT")) return false;
            // Either form puts one child named like "AnimWalkRight" into the template, so users of
            // the clip find it by the same name. The tinted form adds a level: a clip holding
            // "Normal", with "Shirt" nested inside it.
            if (o.tintedShirt)
                library << "    <clip name=\"Anim" << action << direction << "\">\n      <ImageEx name=\"Normal\" Path=\""
                        << id << "\" align=\"center\" valign=\"bottom\">\n        <ImageEx name=\"Shirt\" Path=\"" << id
                        << "_SHIRT\"/>\n      </ImageEx>\n    </clip>\n";
            else
                library << "    <ImageEx name=\"Anim" << action << direction << "\" Path=\"" << id
                        << "\" align=\"center\" valign=\"bottom\"/>\n";
        }
    }
    manifest << "  </Resources>\n</ResourceManifest>\n";
    library << "  </clip>\n</library>\n";
    const std::string manifestText = manifest.str(), libraryText = library.str();
    const fs::path manifestFile = fs::path(o.outFolder) / (o.name + "Manifest.xml");
    const fs::path libraryFile = fs::path(o.outFolder) / (o.name + ".xml");
    // The library is tried only if the manifest was written, and one message covers a failure of
    // either.
    if (!WriteFileBytes(manifestFile.string(), Bytes(manifestText.begin(), manifestText.end())) ||
        !WriteFileBytes(libraryFile.string(), Bytes(libraryText.begin(), libraryText.end()))) {
        err << "figureart: cannot write into " << o.outFolder << "\n";
        return false;
    }
    return true;
}

int RunFigureArt(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    FigureOptions options;
    const int parsed = ParseFigureArguments(args, options, out, err);
    // The parser's 1 means the help was shown, which counts as success; exit code 1 is kept for a
    // failed write and 2 for bad arguments.
    if (parsed == 1) return 0;
    if (parsed != 0) return parsed;
    return WriteFigure(options, err) ? 0 : 1;
}

}  // namespace KelmTools
