#pragma once
// Packing pictures into atlas pages: the records of chosen manifest groups are
// read, their pictures placed on power-of-two pages with a gutter round each,
// and each page is written as a texture beside an atlas-set file that gives
// every picture its place. The gutter repeats the picture's edge pixels, so a
// filtered draw that samples a texel past the edge sees what a texture of its
// own (clamped to its edge) would give, never a neighbour. Atlas cells are
// always drawn clamped (they never repeat), so the page's own edge needs none.
#include <ostream>
#include <string>
#include <vector>

#include "tools/imagegen/ImageWriters.h"

namespace KelmTools {

// An "Image" record of a manifest: its group, path (default prefix included)
// and id (id prefix included), in file order.
struct ManifestImage {
    std::string group;
    std::string path;
    std::string id;
};

// The image records of the manifests, read in order (defaults carry over from
// one file to the next, as the game reads them). False with a message in error
// when a file cannot be read.
bool ReadManifestImages(const std::vector<std::string>& files, std::vector<ManifestImage>& images,
                        std::string& error);

// One picture to pack and the ids that draw it.
struct AtlasPicture {
    std::string path;
    std::vector<std::string> ids;
    Picture picture;
};

struct AtlasPlace {
    size_t picture = 0;  // index into the pictures
    int x = 0, y = 0;    // the picture's top-left corner (inside its gutter)
};

struct AtlasPage {
    int width = 0, height = 0;
    std::vector<AtlasPlace> places;
};

// Places every picture on pages of at most maxSide x maxSide, two gutters
// apart from each other (none at the page's edge, which the texture clamps).
// A set that fits one page gets the smallest power-of-two page that holds it;
// otherwise full pages of the largest size. Taller pictures are placed first,
// pictures of one height in their given order. Empty when a picture is larger
// than a page.
std::vector<AtlasPage> PackPictures(const std::vector<AtlasPicture>& pictures, int maxSide, int gutter);

// The page's texture: each picture at its place, its edge pixels repeated
// across its gutter; transparent black elsewhere.
Picture DrawPage(const AtlasPage& page, const std::vector<AtlasPicture>& pictures, int gutter);

// The atlas-set file of the pages.
std::string AtlasSetXml(const std::vector<AtlasPage>& pages, const std::vector<AtlasPicture>& pictures,
                        const std::string& comment);

// What atlasgen packs: the atlas set's name, the manifest groups whose records
// it takes and the folders (path prefixes) of the pictures it takes from them.
struct AtlasSetPlan {
    std::string name;
    std::vector<std::string> groups;
    std::vector<std::string> folders;
};

// A set as it is written: its file's text and its pages' textures.
struct BuiltAtlasSet {
    std::string xml;
    std::vector<Picture> pages;
    size_t pictures = 0;
};

// Packs one planned set from the records of a data folder's manifests. False
// with a message when a picture cannot be read or is larger than a page.
bool BuildAtlasSet(const std::string& dataFolder, const std::vector<ManifestImage>& records,
                   const AtlasSetPlan& plan, int maxSide, int gutter, BuiltAtlasSet& built, std::string& error);

// The table of what atlasgen packs, per title data folder ("dataQX"), the
// manifests in the order the game reads them, and the page limits.
struct TitleAtlasPlan {
    std::string data;
    std::vector<AtlasSetPlan> sets;
};
const std::vector<TitleAtlasPlan>& AtlasPlans();
const std::vector<std::string>& GameManifests();
const int kAtlasMaxSide = 2048;
const int kAtlasGutter = 2;

// Writes the planned sets of a data folder: properties/atlases/<name>.xml and
// its pages properties/atlases/textures/<name>1.png, 2, ... Returns 0 on
// success; messages go to err.
int WriteAtlasSets(const std::string& dataFolder, const std::vector<AtlasSetPlan>& plans, std::ostream& out,
                   std::ostream& err);

}  // namespace KelmTools
