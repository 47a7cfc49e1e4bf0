/*
 * Turns the image records of a data folder's manifests into atlas sets on disk. WriteAtlasSets
 * drives the work: it reads the records once, then for each plan has BuildAtlasSet filter them,
 * load and pack the pictures and make the pages' textures and text, which it saves. The vector of
 * pictures that BuildAtlasSet gathers ties the steps together: a place holds only an index into
 * it, so packing, drawing and the XML must be given the same vector in the same order. Failures
 * come up as false or an empty result, and WriteAtlasSets turns them into a message and returns 1.
 */
#include "tools/atlasgen/AtlasPack.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>

#include "engine/graphics/ImageLib.h"
#include "engine/io/UTFReader.h"
#include "engine/io/XMLParser.h"

namespace KelmTools {

namespace fs = std::filesystem;

// ---- Manifests ----

namespace {

// Drops at most one slash of either kind, so "images/hud/" and "images/hud" come out alike.
std::string WithoutTrailingSlash(std::string text) {
    if (!text.empty() && (text.back() == '/' || text.back() == '\\')) text.pop_back();
    return text;
}

// The file name without folder and extension.
std::string BaseName(const std::string& path) {
    // The folder is cut off before the dot is looked for, so a dot in a folder name does not
    // count. Only the last extension goes: "images/a.b.png" gives "a.b".
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

}  // namespace

bool ReadManifestImages(const std::vector<std::string>& files, std::vector<ManifestImage>& images,
                        std::string& error) {
    // Kept outside the file loop, which makes the order of the files matter: a file that sets no
    // defaults of its own takes those last set before it.
    std::string group, pathPrefix, idPrefix;
    for (const std::string& file : files) {
        Kelm::XMLParser parser;
        if (!parser.OpenFile(file, Kelm::UTFReader::kSingleByte, true)) {
            error = "cannot read " + file;
            return false;
        }
        Kelm::XMLElement e(false);
        while (parser.NextElement(e)) {
            if (e.mType != Kelm::XMLElement::kStartTag) continue;
            std::string value;
            if (e.NameIs("Resources")) {
                // A tag without an id leaves the group as it was.
                if (e.GetAttributeString("id", value)) group = value;
            } else if (e.NameIs("SetDefaults")) {
                if (e.GetAttributeString("path", value)) {
                    // With or without its slash in the manifest, "images/hud" becomes the prefix
                    // "images/hud/". An empty path clears the prefix, while a tag without a path
                    // keeps it.
                    pathPrefix = WithoutTrailingSlash(value);
                    if (!pathPrefix.empty()) pathPrefix += "/";
                }
                // Unlike the path prefix, this one gets no slash back: it is joined directly to
                // the id.
                if (e.GetAttributeString("idprefix", value)) idPrefix = WithoutTrailingSlash(value);
            } else if (e.NameIs("Image") && e.GetAttributeString("path", value)) {
                ManifestImage image;
                image.group = group;
                image.path = pathPrefix + value;
                // The path must be stored before this line, since reading the id overwrites value.
                // A record without an id is named after its file, and the prefix applies in both
                // cases.
                image.id = idPrefix + (e.GetAttributeString("id", value) ? value : BaseName(image.path));
                images.push_back(image);
            }
        }
    }
    return true;
}

// ---- Packing ----

namespace {

// Shelves from the top, each as tall as its first (tallest) picture. Places
// what fits of order[from..] on a width x height page; returns how many. A
// picture's box is the picture with its gutter, but boxes may reach a gutter
// past the page's edge: there the texture's own edge clamp repeats the edge.
size_t FillPage(const std::vector<AtlasPicture>& pictures, const std::vector<size_t>& order, size_t from,
                int width, int height, int gutter, AtlasPage& page) {
    // PackPictures passes the same page for attempt after attempt, so the places of the last one
    // must go first.
    page = AtlasPage();
    page.width = width;
    page.height = height;
    int x = 0, y = 0, shelf = 0;
    size_t i = from;
    for (; i < order.size(); ++i) {
        const Picture& p = pictures[order[i]].picture;
        const int w = p.width + 2 * gutter, h = p.height + 2 * gutter;
        // Both sides include the two gutters, so this asks whether the bare picture still fits.
        // With a gutter of 2 and a width of 64, two pictures 30 wide have boxes of 34: the second
        // starts at 34, and 34 + 34 = 68 is just within 64 + 4.
        if (x + w > width + 2 * gutter) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // Tested again after the wrap, for a picture wider than the whole page or a shelf that
        // would pass the bottom. Stopping at the first misfit, without trying smaller pictures,
        // keeps the placed ones a continuous run of order, so the caller can go on at from plus
        // the count.
        if (x + w > width + 2 * gutter || y + h > height + 2 * gutter) break;
        // The box's corner is stored as the picture's own corner: boxes are counted from one
        // gutter left of and above the page, so the two shifts cancel and the first picture
        // touches the page's edge.
        page.places.push_back(AtlasPlace{order[i], x, y});
        x += w;
        shelf = std::max(shelf, h);
    }
    return i - from;
}

}  // namespace

std::vector<AtlasPage> PackPictures(const std::vector<AtlasPicture>& pictures, int maxSide, int gutter) {
    // Indexes are sorted, not the pictures, because the places refer to the pictures by their
    // given position.
    std::vector<size_t> order(pictures.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return pictures[a].picture.height > pictures[b].picture.height; });
    for (const AtlasPicture& p : pictures)
        if (p.picture.width <= 0 || p.picture.height <= 0 || p.picture.width > maxSide || p.picture.height > maxSide)
            return {};
    std::vector<AtlasPage> pages;
    // No pictures give no pages, the same result as a failure; a caller has to look at pictures to
    // tell the two apart.
    if (order.empty()) return pages;

    // The smallest page that holds everything, growing the width first.
    AtlasPage page;
    // Tries 1 x 1, 2 x 1, 2 x 2, 4 x 2 and so on, so a page is square or twice as wide as tall.
    // Two 30 x 30 pictures with a gutter of 2 fail at 32 x 32, where the second fits neither
    // beside nor below the first, and fit at 64 x 32.
    for (int w = 1, h = 1; w <= maxSide && h <= maxSide; (w <= h ? w : h) *= 2)
        if (FillPage(pictures, order, 0, w, h, gutter, page) == order.size()) return {page};

    for (size_t from = 0; from < order.size();) {
        const size_t placed = FillPage(pictures, order, from, maxSide, maxSide, gutter, page);
        // Keeps the loop from running forever: with nothing placed, from would not move on.
        if (placed == 0) return {};
        pages.push_back(page);
        from += placed;
    }
    return pages;
}

Picture DrawPage(const AtlasPage& page, const std::vector<AtlasPicture>& pictures, int gutter) {
    Picture texture(page.width, page.height, 0);
    for (const AtlasPlace& place : page.places) {
        const Picture& p = pictures[place.picture].picture;
        // Runs over the gutter too. Neighbouring boxes do not overlap, so no picture paints over
        // another: with a gutter of 2, a picture 30 wide at 0 paints up to column 31, and the
        // next, at 34, starts at 32.
        for (int y = -gutter; y < p.height + gutter; ++y)
            for (int x = -gutter; x < p.width + gutter; ++x) {
                const int tx = place.x + x, ty = place.y + y;
                // Gutters of pictures at the page's edge hang over it and are cut off here.
                if (tx < 0 || ty < 0 || tx >= page.width || ty >= page.height) continue;
                // Clamping the coordinates into the picture repeats its edge pixels across the
                // gutter, and its corner pixels into the gutter's corners.
                texture.At(tx, ty) = p.At(std::min(std::max(x, 0), p.width - 1), std::min(std::max(y, 0), p.height - 1));
            }
    }
    return texture;
}

std::string AtlasSetXml(const std::vector<AtlasPage>& pages, const std::vector<AtlasPicture>& pictures,
                        const std::string& comment) {
    std::string xml = "<?xml version=\"1.0\"?>\n<!-- " + comment + " -->\n<AtlasSet>\n";
    for (const AtlasPage& page : pages) {
        xml += " <Atlas width=\"" + std::to_string(page.width) + "\" height=\"" + std::to_string(page.height) + "\">\n";
        // In the pictures' own order, so that a change shows as a small diff.
        std::vector<AtlasPlace> places = page.places;
        // Sorts a copy, as the page itself is const and keeps its packing order.
        std::sort(places.begin(), places.end(),
                  [](const AtlasPlace& a, const AtlasPlace& b) { return a.picture < b.picture; });
        for (const AtlasPlace& place : places) {
            const AtlasPicture& p = pictures[place.picture];
            // Position and size are those of the bare picture, without its gutter.
            xml += "  <Image path=\"" + p.path + "\" X=\"" + std::to_string(place.x) + "\" Y=\"" +
                   std::to_string(place.y) + "\" W=\"" + std::to_string(p.picture.width) + "\" H=\"" +
                   std::to_string(p.picture.height) + "\">";
            for (const std::string& id : p.ids) xml += "<ID id=\"" + id + "\"/>";
            xml += "</Image>\n";
        }
        xml += " </Atlas>\n";
    }
    xml += "</AtlasSet>\n";
    return xml;
}

// ---- Writing a data folder's sets ----

namespace {

// A plain text comparison: a folder in a plan needs its closing slash, or "images/hud" would also
// take "images/hudson/".
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The picture as the engine's loader reads it (its "_" alpha file included),
// in 0xAARRGGBB words.
bool LoadPicture(const std::string& file, Picture& picture) {
    Kelm::PixelBuffer pixels;
    int w = 0, h = 0;
    // An empty picture is refused here, because PackPictures would reject it later and
    // BuildAtlasSet would then call it larger than a page.
    if (!Kelm::LoadImageWithAlpha(file, file + "_", pixels, w, h, true) || w <= 0 || h <= 0) return false;
    picture = Picture(w, h, 0);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The pixel's bytes lie in memory as red, green, blue, alpha. Copying them out one by one
        // gives the same result whatever the machine's byte order.
        uint8_t rgba[4];
        std::memcpy(rgba, &pixels[i], 4);
        picture.pixels[i] = Argb(rgba[3], rgba[0], rgba[1], rgba[2]);
    }
    return true;
}

bool WriteTextFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // Binary mode keeps the line ends as written, so the file has the same bytes on every
    // platform.
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

}  // namespace

bool BuildAtlasSet(const std::string& dataFolder, const std::vector<ManifestImage>& records,
                   const AtlasSetPlan& plan, int maxSide, int gutter, BuiltAtlasSet& built, std::string& error) {
    const fs::path data(dataFolder);
    std::vector<AtlasPicture> pictures;
    std::map<std::string, size_t> byPath;
    for (const ManifestImage& record : records) {
        // A record must pass both tests, one of the plan's groups and one of its folders; an empty
        // list of either selects nothing.
        if (std::find(plan.groups.begin(), plan.groups.end(), record.group) == plan.groups.end()) continue;
        if (std::none_of(plan.folders.begin(), plan.folders.end(),
                         [&](const std::string& f) { return StartsWith(record.path, f); }))
            continue;
        auto found = byPath.find(record.path);
        if (found == byPath.end()) {
            AtlasPicture picture;
            picture.path = record.path;
            if (!LoadPicture((data / record.path).string(), picture.picture)) {
                error = "cannot read the picture " + record.path + " of " + record.id;
                return false;
            }
            // The index is taken before the picture is added, so it is the place the picture is
            // about to get. The map holds indexes because growing the vector moves its elements.
            found = byPath.emplace(record.path, pictures.size()).first;
            pictures.push_back(std::move(picture));
        }
        // Records that share a path share one packed picture and add their ids to it; an id
        // already there is not added twice.
        std::vector<std::string>& ids = pictures[found->second].ids;
        if (std::find(ids.begin(), ids.end(), record.id) == ids.end()) ids.push_back(record.id);
    }
    const std::vector<AtlasPage> pages = PackPictures(pictures, maxSide, gutter);
    // A plan that matches no record is no error: it gives a set without pages.
    if (pages.empty() && !pictures.empty()) {
        error = "a picture of " + plan.name + " is larger than a page";
        return false;
    }
    std::string groups;
    for (const std::string& g : plan.groups) groups += (groups.empty() ? "\"" : ", \"") + g + "\"";
    const std::string comment = "Written by tools/atlasgen from the manifests (run it again after changing a "
                                "packed picture): the pictures of " +
                                groups + " on " + std::to_string(pages.size()) + " page(s).";
    // Reset only once packing has succeeded, so a failure leaves the caller's set untouched.
    built = BuiltAtlasSet();
    built.xml = AtlasSetXml(pages, pictures, comment);
    for (const AtlasPage& page : pages) built.pages.push_back(DrawPage(page, pictures, gutter));
    built.pictures = pictures.size();
    return true;
}

const std::vector<std::string>& GameManifests() {
    static const std::vector<std::string> manifests = {
        "properties/ResourceManifest.xml", "properties/ResourceManifest_fonts.xml",
        "properties/ResourceManifest_platform_images.xml", "properties/ResourceManifest_menu.xml"};
    return manifests;
}

// A set is loaded by the screen or application that names it (the
// application's "Init" and "CommonGame" at start-up, before their groups load),
// so a set packs pictures of groups that load together. The hotel frame draws
// from "CommonGame" (fittings, bubbles and the figures of every hotel level)
// and "Init" (its HUD). The menus draw from "Init" too: their backdrop, panels,
// buttons, level grid and dialogs share its page, so a menu frame changes
// texture only for the font. Cursors stay out: they are read back, not drawn.
const std::vector<TitleAtlasPlan>& AtlasPlans() {
    // Each set lists its name, its groups and its folders. The name also makes the file names,
    // such as CommonGame.xml and CommonGame1.png.
    static const std::vector<TitleAtlasPlan> plans = {
        {"dataQX",
         {{"CommonGame", {"CommonGame", "CharacterAnimation"}, {"images/hotel/", "images/hand/"}},
          {"Init", {"Init"}, {"images/hud/", "images/menu/"}}}},
    };
    return plans;
}

int WriteAtlasSets(const std::string& dataFolder, const std::vector<AtlasSetPlan>& plans, std::ostream& out,
                   std::ostream& err) {
    const fs::path data(dataFolder);
    std::vector<std::string> manifestFiles;
    for (const std::string& m : GameManifests()) manifestFiles.push_back((data / m).string());
    std::vector<ManifestImage> records;
    std::string error;
    if (!ReadManifestImages(manifestFiles, records, error)) {
        err << "atlasgen: " << error << "\n";
        return 1;
    }
    const fs::path folder = data / "properties" / "atlases";
    for (const AtlasSetPlan& plan : plans) {
        BuiltAtlasSet built;
        if (!BuildAtlasSet(dataFolder, records, plan, kAtlasMaxSide, kAtlasGutter, built, error)) {
            // Sets finished before the failing one stay on disk.
            err << "atlasgen: " << error << "\n";
            return 1;
        }
        if (!WriteTextFile(folder / (plan.name + ".xml"), built.xml)) {
            err << "atlasgen: cannot write " << (folder / (plan.name + ".xml")).string() << "\n";
            return 1;
        }
        // Pages left from an earlier, larger packing would be read by no one.
        for (size_t n = built.pages.size() + 1;; ++n) {
            const fs::path stale = folder / "textures" / (plan.name + std::to_string(n) + ".png");
            // Pages are numbered without gaps, so the first missing number ends the search. When
            // three pages shrink to one, 2 and 3 are removed and 4 stops the loop.
            if (!fs::exists(stale)) break;
            fs::remove(stale);
        }
        for (size_t n = 0; n < built.pages.size(); ++n) {
            const fs::path file = folder / "textures" / (plan.name + std::to_string(n + 1) + ".png");
            fs::create_directories(file.parent_path());
            const Bytes png = EncodePng(built.pages[n], PngKind::kRgba8, false);
            // An empty encoding counts as a failed write.
            if (png.empty() || !WriteFileBytes(file.string(), png)) {
                err << "atlasgen: cannot write " << file.string() << "\n";
                return 1;
            }
            out << file.string() << ": " << built.pages[n].width << " x " << built.pages[n].height << "\n";
        }
        out << (folder / (plan.name + ".xml")).string() << ": " << built.pictures << " pictures\n";
    }
    return 0;
}

}  // namespace KelmTools
