/*
 * Checks the atlas packer from the inside out: where pictures are placed, how a page is drawn with
 * its gutters, how manifests become records, and how records and picture files become a finished
 * set. The early tests feed hand-made pictures straight to the packing and drawing calls, while
 * the later ones go through files in a folder scoped to the running test. The last test rebuilds
 * the sets from the source tree and compares them with the files stored there, so it depends on
 * that data as well as on the code.
 */
#include "tools/atlasgen/AtlasPack.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphics/ImageLib.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = Kelm::testfiles::fs;
using KelmTools::AtlasPage;
using KelmTools::AtlasPicture;
using KelmTools::AtlasPlace;
using KelmTools::Picture;

// The path is made from the size alone, so two pictures of one size share a path. The tests that
// use this tell pictures apart by their index in the vector, never by path.
AtlasPicture Sized(int w, int h, uint32_t colour = 0xff102030u) {
    AtlasPicture p;
    p.path = "images/p" + std::to_string(w) + "x" + std::to_string(h);
    p.picture = Picture(w, h, colour);
    return p;
}

// Clearing the lowest set bit leaves nothing only when there was a single one: 64 & 63 is 0, but
// 48 & 47 is 32. Zero would pass the bit test too, hence the check for v > 0.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// Checks rules rather than exact positions, so the packer may arrange pictures differently as long
// as the page count and the first page's size stay as listed.
TEST(AtlasPack, PlacesEveryPictureOnceInsideItsPageApartFromTheOthers) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> sizes;
        int maxSide, gutter;
        size_t pages;
        int firstWidth, firstHeight;
    };
    // The sizes follow from the gap of two gutters between neighbours. Two 10 wide pictures need
    // 10 + 4 + 10 = 24, so 32; heights 20 and 8 need 20 + 4 + 8 = 32 exactly. Two pictures of 30
    // fill a side of 64 the same way, so a page takes four and the fifth opens a second page.
    const Case cases[] = {
        {"one picture: the smallest page round it", {{10, 10}}, 64, 2, 1, 16, 16},
        {"two side by side: the width grows first", {{10, 10}, {10, 10}}, 64, 2, 1, 32, 16},
        {"a picture as wide as a page needs no gutter at the page's edge", {{64, 8}, {20, 20}}, 64, 2, 1, 64, 32},
        {"mixed heights on shelves", {{30, 5}, {8, 40}, {12, 12}, {50, 3}, {7, 7}}, 64, 2, 1, 64, 64},
        {"more than a page: full pages of the largest size", {{30, 30}, {30, 30}, {30, 30}, {30, 30}, {30, 30}},
         64, 2, 2, 64, 64},
        {"no gutter", {{16, 16}, {16, 16}, {16, 16}, {16, 16}}, 64, 0, 1, 32, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<AtlasPicture> pictures;
        for (const auto& s : c.sizes) pictures.push_back(Sized(s.first, s.second));
        const std::vector<AtlasPage> pages = KelmTools::PackPictures(pictures, c.maxSide, c.gutter);
        // Must stop the test on a mismatch, because the next lines read pages[0].
        ASSERT_EQ(pages.size(), c.pages);
        EXPECT_EQ(pages[0].width, c.firstWidth);
        EXPECT_EQ(pages[0].height, c.firstHeight);
        // Counts placements per picture across all pages of the case; AtlasPlace::picture is the
        // index into the vector given to PackPictures.
        std::vector<int> placed(pictures.size(), 0);
        for (const AtlasPage& page : pages) {
            EXPECT_TRUE(IsPowerOfTwo(page.width) && IsPowerOfTwo(page.height));
            EXPECT_LE(page.width, c.maxSide);
            EXPECT_LE(page.height, c.maxSide);
            for (size_t i = 0; i < page.places.size(); ++i) {
                const AtlasPlace& a = page.places[i];
                const Picture& pa = pictures[a.picture].picture;
                ++placed[a.picture];
                EXPECT_GE(a.x, 0);
                EXPECT_GE(a.y, 0);
                // Only the picture itself has to fit. Its gutter may be cut off by the page's
                // edge, which is how a picture 64 wide fits a page of 64.
                EXPECT_LE(a.x + pa.width, page.width);
                EXPECT_LE(a.y + pa.height, page.height);
                // Two pictures stay two gutters apart, so neither's repeated
                // edge reaches the other.
                for (size_t j = i + 1; j < page.places.size(); ++j) {
                    const AtlasPlace& b = page.places[j];
                    const Picture& pb = pictures[b.picture].picture;
                    const int g = 2 * c.gutter;
                    // A full gap along one axis is enough. With a gutter of 2, pictures 30 wide at
                    // x 0 and x 34 just pass: 0 + 30 + 4 <= 34.
                    const bool apart = a.x + pa.width + g <= b.x || b.x + pb.width + g <= a.x ||
                                       a.y + pa.height + g <= b.y || b.y + pb.height + g <= a.y;
                    EXPECT_TRUE(apart) << "pictures " << a.picture << " and " << b.picture;
                }
            }
        }
        // A picture left out counts 0 and one placed twice counts 2; both fail.
        for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i], 1) << "picture " << i;
    }
}

TEST(AtlasPack, RefusesAPictureLargerThanAPage) {
    // One texel over the limit, first in width and then in height. A single picture that is too
    // large empties the whole result, the 4 x 4 one before it included. No pictures at all also
    // give no pages, so an empty result alone does not tell a refusal from empty input.
    EXPECT_TRUE(KelmTools::PackPictures({Sized(65, 4)}, 64, 2).empty());
    EXPECT_TRUE(KelmTools::PackPictures({Sized(4, 4), Sized(4, 65)}, 64, 2).empty());
    EXPECT_TRUE(KelmTools::PackPictures({}, 64, 2).empty());
}

// Two pictures of two columns each, side by side on one row with a gutter of
// 2: each gutter texel repeats the nearest edge texel of its own picture.
TEST(AtlasPack, TheGutterRepeatsEachPicturesEdgeAndNothingElse) {
    AtlasPicture a = Sized(2, 2), b = Sized(2, 2);
    // Pixels run row by row, so the fourth value is the bottom-right texel. Every value differs,
    // so a wrong texel shows which picture and corner it came from.
    a.picture.pixels = {0xff000001u, 0xff000002u, 0xff000003u, 0xff000004u};
    // The last value has zero alpha but is not zero as a whole, so a copied texel can be told from
    // one that was never drawn.
    b.picture.pixels = {0x80000011u, 0x80000012u, 0x80000013u, 0x00000014u};
    AtlasPage page;
    page.width = 16;
    page.height = 8;
    // Picture a covers columns 2 and 3, b covers 8 and 9. The four columns between are split
    // evenly: 4 and 5 repeat a, 6 and 7 repeat b.
    page.places = {AtlasPlace{0, 2, 2}, AtlasPlace{1, 8, 2}};
    const Picture texture = KelmTools::DrawPage(page, {a, b}, 2);
    struct Texel {
        int x, y;
        uint32_t expected;
    };
    const Texel texels[] = {
        {2, 2, 0xff000001u}, {3, 3, 0xff000004u},  // a itself
        {0, 0, 0xff000001u}, {1, 2, 0xff000001u},  // a's top-left corner and left edge repeated
        {5, 5, 0xff000004u}, {4, 2, 0xff000002u},  // a's bottom-right corner, right edge
        {6, 3, 0x80000013u}, {7, 2, 0x80000011u},  // b's left gutter, right against a's
        {11, 3, 0x00000014u},                      // b's transparent corner repeated as it is
        {6, 6, 0x00000000u}, {12, 3, 0x00000000u}, {3, 7, 0x00000000u},  // beyond the gutters
    };
    for (const Texel& t : texels) EXPECT_EQ(texture.At(t.x, t.y), t.expected) << t.x << ", " << t.y;
}

TEST(AtlasPack, ReadsManifestRecordsWithTheGamesDefaults) {
    const fs::path folder = Kelm::testfiles::FreshFolder("manifests");
    Kelm::testfiles::WriteBytes(folder / "a.xml",
                                "<ResourceManifest>\n"
                                " <Resources id=\"One\">\n"
                                "  <SetDefaults path=\"images/hotel/\" idprefix=\"IMAGE_\"/>\n"
                                "  <Image path=\"Door.png\" id=\"DOOR\"/>\n"
                                "  <Image path=\"Lift\"/>\n"
                                "  <Sound path=\"Bell\" id=\"BELL\"/>\n"
                                " </Resources>\n"
                                "</ResourceManifest>\n");
    // Defaults and the group carry over into the next file, as the game reads them.
    Kelm::testfiles::WriteBytes(folder / "b.xml",
                                "<ResourceManifest>\n"
                                " <Resources>\n"
                                "  <Image path=\"Star\" id=\"STAR\"/>\n"
                                "  <SetDefaults path=\"\" idprefix=\"\"/>\n"
                                "  <Image path=\"images/hud/Strip\"/>\n"
                                " </Resources>\n"
                                " <Resources id=\"Two\"><Image path=\"x/Y\" id=\"Y\"/></Resources>\n"
                                "</ResourceManifest>\n");
    std::vector<KelmTools::ManifestImage> images;
    std::string error;
    // The order of the files matters: b.xml starts with the group and defaults that a.xml left
    // behind.
    ASSERT_TRUE(KelmTools::ReadManifestImages({(folder / "a.xml").string(), (folder / "b.xml").string()}, images,
                                              error));
    // Lift has no id, so its file name serves as one and still gets the prefix; Strip likewise
    // takes only the last part of its path. The Sound record leaves no entry, and Door.png keeps
    // its extension.
    const std::vector<std::vector<std::string>> expected = {
        {"One", "images/hotel/Door.png", "IMAGE_DOOR"}, {"One", "images/hotel/Lift", "IMAGE_Lift"},
        {"One", "images/hotel/Star", "IMAGE_STAR"},     {"One", "images/hud/Strip", "Strip"},
        {"Two", "x/Y", "Y"}};
    ASSERT_EQ(images.size(), expected.size());
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ((std::vector<std::string>{images[i].group, images[i].path, images[i].id}), expected[i]) << i;

    EXPECT_FALSE(KelmTools::ReadManifestImages({(folder / "missing.xml").string()}, images, error));
    EXPECT_NE(error.find("missing.xml"), std::string::npos);
}

// A small data folder: the plan takes the records of its groups in its
// folders only; a picture two ids share is one entry with both ids.
TEST(AtlasPack, BuildsASetFromThePlannedGroupsAndFolders) {
    const fs::path data = Kelm::testfiles::FreshFolder("data");
    // The default paths here have no trailing slash, unlike in the manifest test above; the joined
    // path must still come out as images/hotel/Door.
    Kelm::testfiles::WriteBytes(data / "m.xml",
                                "<ResourceManifest>\n"
                                " <Resources id=\"Game\">\n"
                                "  <SetDefaults path=\"images/hotel\" idprefix=\"IMAGE_\"/>\n"
                                "  <Image path=\"Door\" id=\"DOOR\"/>\n"
                                "  <Image path=\"Door\" id=\"DOOR_AGAIN\"/>\n"
                                "  <Image path=\"Bell\" id=\"BELL\"/>\n"
                                "  <SetDefaults path=\"images/common\" idprefix=\"IMAGE_\"/>\n"
                                "  <Image path=\"Cursor\" id=\"CURSOR\"/>\n"
                                " </Resources>\n"
                                " <Resources id=\"Other\">\n"
                                "  <SetDefaults path=\"images/hotel\" idprefix=\"IMAGE_\"/>\n"
                                "  <Image path=\"Sky\" id=\"SKY\"/>\n"
                                " </Resources>\n"
                                "</ResourceManifest>\n");
    // A failed ASSERT in here leaves only the lambda, not the test, so the calls after it still
    // run.
    auto writePicture = [&](const std::string& path, int w, int h, uint32_t colour) {
        const KelmTools::Bytes png = KelmTools::EncodePng(Picture(w, h, colour), KelmTools::PngKind::kRgba8, false);
        ASSERT_TRUE(KelmTools::WriteFileBytes((data / (path + ".png")).string(), png));
    };
    fs::create_directories(data / "images/hotel");
    fs::create_directories(data / "images/common");
    writePicture("images/hotel/Door", 6, 4, 0xff336699u);
    writePicture("images/hotel/Bell", 3, 5, 0x80ff0000u);
    // Cursor is in the planned group but outside the planned folder, while Sky is in the folder
    // but in another group. Each fails just one half of the plan's filter, so both halves are
    // tested.
    writePicture("images/common/Cursor", 8, 8, 0xffffffffu);
    writePicture("images/hotel/Sky", 8, 8, 0xff0000ffu);

    std::vector<KelmTools::ManifestImage> records;
    std::string error;
    ASSERT_TRUE(KelmTools::ReadManifestImages({(data / "m.xml").string()}, records, error));
    KelmTools::BuiltAtlasSet built;
    ASSERT_TRUE(KelmTools::BuildAtlasSet(data.string(), records, {"Game", {"Game"}, {"images/hotel/"}}, 64, 1,
                                         built, error))
        << error;
    EXPECT_EQ(built.pictures, 2u);
    // Compared as literal text, so attribute order and spacing count. X is the bell's width plus
    // two gutters: 3 + 2 * 1 = 5.
    EXPECT_NE(built.xml.find("<Image path=\"images/hotel/Door\" X=\"5\" Y=\"0\" W=\"6\" H=\"4\"><ID "
                             "id=\"IMAGE_DOOR\"/><ID id=\"IMAGE_DOOR_AGAIN\"/></Image>"),
              std::string::npos)
        << built.xml;
    EXPECT_NE(built.xml.find("path=\"images/hotel/Bell\""), std::string::npos);
    EXPECT_EQ(built.xml.find("Cursor"), std::string::npos);
    EXPECT_EQ(built.xml.find("Sky"), std::string::npos);
    ASSERT_EQ(built.pages.size(), 1u);
    // The bell, taller, stands first on the shelf: (0, 0); the door after it
    // and its gutter of one on each side: (5, 0).
    EXPECT_EQ(built.pages[0].At(0, 0), 0x80ff0000u);
    EXPECT_EQ(built.pages[0].At(5, 0), 0xff336699u);

    // A planned picture that cannot be read is named.
    fs::remove(data / "images/hotel/Bell.png");
    // The records were read earlier and stay the same, so this failure comes from the missing
    // picture and not from the manifest.
    EXPECT_FALSE(KelmTools::BuildAtlasSet(data.string(), records, {"Game", {"Game"}, {"images/hotel/"}}, 64, 1,
                                          built, error));
    EXPECT_NE(error.find("images/hotel/Bell"), std::string::npos) << error;
}

// The committed sets are what the packer makes of the committed pictures
// today: a picture changed without running atlasgen again fails here, since
// the game would draw the old one from the page.
TEST(AtlasPack, TheShippedSetsAreUpToDate) {
    for (const KelmTools::TitleAtlasPlan& title : KelmTools::AtlasPlans()) {
        const fs::path data = fs::path(KELM_SOURCE_DIR) / title.data;
        std::vector<std::string> manifests;
        // Keeps the order of GameManifests(), since defaults and groups carry over from one file
        // to the next.
        for (const std::string& m : KelmTools::GameManifests()) manifests.push_back((data / m).string());
        std::vector<KelmTools::ManifestImage> records;
        std::string error;
        ASSERT_TRUE(KelmTools::ReadManifestImages(manifests, records, error)) << error;
        for (const KelmTools::AtlasSetPlan& plan : title.sets) {
            SCOPED_TRACE(title.data + "/" + plan.name);
            KelmTools::BuiltAtlasSet built;
            ASSERT_TRUE(KelmTools::BuildAtlasSet(data.string(), records, plan, KelmTools::kAtlasMaxSide,
                                                 KelmTools::kAtlasGutter, built, error))
                << error;
            const fs::path folder = data / "properties" / "atlases";
            // Byte for byte, line ends included. ReadBytes does not report a missing file; it
            // yields an empty string, which shows up here as a difference.
            EXPECT_EQ(Kelm::testfiles::ReadBytes(folder / (plan.name + ".xml")), built.xml)
                << "run build/bin/atlasgen " << title.data;
            for (size_t n = 0; n < built.pages.size(); ++n) {
                std::vector<uint32_t> pixels;
                int w = 0, h = 0;
                // Page files count from 1 while built.pages counts from 0.
                const fs::path page = folder / "textures" / (plan.name + std::to_string(n + 1) + ".png");
                ASSERT_TRUE(Kelm::LoadImageFile(page.string(), pixels, w, h, false)) << page;
                // The sizes are checked before the pixels because a flat pixel vector has no
                // shape: 16 x 8 and 8 x 16 both hold 128 values.
                ASSERT_EQ(w, built.pages[n].width);
                ASSERT_EQ(h, built.pages[n].height);
                // Comparing inside EXPECT_TRUE keeps the pixel values out of the failure message,
                // which then names just the page and the command to run.
                EXPECT_TRUE(pixels == built.pages[n].pixels) << page << ": run build/bin/atlasgen " << title.data;
            }
            // Catches a page left over from when the set was larger: with two pages built, a file
            // numbered 3 must not exist. Only that next number is looked at.
            EXPECT_FALSE(fs::exists(folder / "textures" / (plan.name + std::to_string(built.pages.size() + 1) + ".png")));
        }
    }
}

}  // namespace
