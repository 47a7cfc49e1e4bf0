/*
 * Checks how atlas sets, XML documents that place pictures as cells of shared textures, change the
 * records of a resource manager. The fixture loads a manifest and writes one sample set, and the
 * tests load that set or others they write themselves. Loading a set fills in places without
 * reading pictures; the first lookup of an image then does the reading, through a shared texture
 * or, on the null renderer, from the cell's own file. So a test sets up its files and renderer
 * before the lookup, and inspects a place before the lookup that makes its record give the place
 * up.
 */
#include <gtest/gtest.h>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageTexture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/renderers/null/NullRenderer.h"
#include "tests/support/ResourceTestSupport.h"
#include "tools/imagegen/ImageWriters.h"

namespace Kelm {
namespace {

using test::ResourceTest;
using Entries = std::vector<std::string>;
using AtlasDesc = ResourceManager::AtlasDesc;
using AtlasInfo = ResourceManager::AtlasInfo;

// The manifest gives images/a two ids, images/b one and images/c none, so the sample set covers an
// entry naming its ids, an entry matched by path and an entry that has to define its record.
class AtlasTest : public ResourceTest {
protected:
    AtlasTest() {
        resources->SetAtlasFolder("properties/atlases");
        resources->SetAtlasTextureFolder("properties/atlases/textures");
        WriteManifest("m.xml",
                      "<Resources id=\"G\">\n"
                      "<Image path=\"images/a\" id=\"IMAGE_A\"/>\n"
                      "<Image path=\"images/a\" id=\"IMAGE_A2\"/>\n"
                      "<Image path=\"images/b\" id=\"IMAGE_B\"/>\n"
                      "</Resources>\n");
        // An EXPECT, because gtest's fatal ASSERT macros return from the function and can't be
        // used in a constructor.
        EXPECT_TRUE(Load("m.xml"));
        // The set is written here but left for the tests to load, so they can first change the
        // renderer or the list of texture files. The signed numbers, the odd atlas size, the
        // missing size and the Note child are deliberate inputs that the first test checks.
        WriteAtlas("Menu.xml",
                   "<AtlasSet>\n"
                   " <Atlas width=\"1000\" height=\"600\">\n"
                   "  <Image path=\"images/a\" X=\"0\" Y=\"0\" W=\"10\" H=\"20\">"
                   "<ID id=\"IMAGE_A\"/><ID id=\"IMAGE_A2\"/></Image>\n"
                   "  <Image path=\"images/b\" X=\"10\" Y=\"-0\" W=\"+30\" H=\"40\" rot=\"true\"></Image>\n"
                   " </Atlas>\n"
                   " <Atlas>\n"
                   "  <Image path=\"images/c.png\" X=\"0\" Y=\"0\" W=\"5\" H=\"5\"><Note/></Image>\n"
                   " </Atlas>\n"
                   "</AtlasSet>\n");
    }

    void WriteAtlas(const std::string& name, const std::string& content) {
        Write("properties/atlases/" + name, content);
    }
    // Null means either that the id has no record or that the record has no place, whether it was
    // not given one or has let it go. The pointer is borrowed from the record, so fetch it again
    // after loading another set.
    const AtlasInfo* Place(const std::string& id) {
        const ResourceManager::ImageRes* record = resources->FindImageRes(id);
        return record ? record->mAtlasInfo.get() : nullptr;
    }
    // Records placed in the same atlas share one description, so comparing the returned pointers
    // tells whether two ids lie in the same texture.
    const AtlasDesc* AtlasOf(const std::string& id) {
        const AtlasInfo* place = Place(id);
        return place ? place->mAtlas.get() : nullptr;
    }
};

TEST_F(AtlasTest, AtlasRowsPlaceTheirRecords) {
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));  // ".xml" is tried when the name alone is not found
    EXPECT_TRUE(loads.Entries().empty());          // no picture is read

    const AtlasDesc* first = AtlasOf("IMAGE_A");
    ASSERT_NE(first, nullptr);
    // Sides are rounded up to a power of two: 1000 becomes 1024, and 600, being above 512, becomes
    // 1024 as well.
    EXPECT_EQ(first->mWidth, 1024);
    EXPECT_EQ(first->mHeight, 1024);
    EXPECT_EQ(first->mCellCount, 2);  // one entry with two ids counts once
    // The texture is named after the set plus the atlas's position in it, counted from 1.
    EXPECT_EQ(first->mTexturePath, "properties/atlases/textures/Menu1");
    EXPECT_FALSE(first->mLoaded);

    // Two ids of one entry share one image object.
    const ResourceManager::ImageRes* a = resources->FindImageRes("IMAGE_A");
    const ResourceManager::ImageRes* a2 = resources->FindImageRes("IMAGE_A2");
    // Without this check two null images would pass the comparison below.
    ASSERT_TRUE(a->mImage);
    EXPECT_EQ(a->mImage, a2->mImage);
    EXPECT_EQ(AtlasOf("IMAGE_A2"), first);
    EXPECT_EQ(Place("IMAGE_A")->mWidth, 10);
    EXPECT_EQ(Place("IMAGE_A")->mHeight, 20);

    // An entry without ids places the record found by its path...
    const AtlasInfo* b = Place("IMAGE_B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mAtlas.get(), first);
    EXPECT_EQ(b->mX, 10);
    // Signs are accepted in coordinates: "-0" reads as 0 and "+30" as 30.
    EXPECT_EQ(b->mY, 0);
    EXPECT_EQ(b->mWidth, 30);
    EXPECT_TRUE(b->mRotated);
    // Cells of one atlas share the texture description but keep separate image objects.
    EXPECT_NE(resources->FindImageRes("IMAGE_B")->mImage, a->mImage);

    // ...or defines one with id and path the path without its extension.
    const AtlasDesc* second = AtlasOf("images/c");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(resources->FindImageRes("images/c")->mPath, "images/c");
    EXPECT_EQ(second->mWidth, 1);  // no size given
    EXPECT_EQ(second->mHeight, 1);
    // The Note child neither counts as an id nor stops its entry from being placed.
    EXPECT_EQ(second->mCellCount, 1);
    EXPECT_EQ(second->mTexturePath, "properties/atlases/textures/Menu2");
}

TEST_F(AtlasTest, MetaAtlasesNumberTheirSets) {
    WriteAtlas("Meta.xml",
               "<MetaAtlas>\n"
               "<AtlasSet><Atlas width=\"64\" height=\"64\"><Image path=\"images/x\" X=\"0\" Y=\"0\"/></Atlas>"
               "</AtlasSet>\n"
               "<AtlasSet><Atlas/><Atlas/><Atlas width=\"33\" height=\"17\">"
               "<Image path=\"images/y\" X=\"0\" Y=\"0\"/></Atlas></AtlasSet>\n"
               "</MetaAtlas>\n");
    ASSERT_TRUE(resources->LoadAtlasSet("Meta.xml"));
    ASSERT_NE(AtlasOf("images/x"), nullptr);
    // In a meta atlas the name carries the set's number, an underscore and the atlas's number
    // within that set.
    EXPECT_EQ(AtlasOf("images/x")->mTexturePath, "properties/atlases/textures/Meta1_1");
    ASSERT_NE(AtlasOf("images/y"), nullptr);
    // The two empty atlases still take numbers, so this one is the third. Counting restarts with
    // the set; running on from the first set would give 4.
    EXPECT_EQ(AtlasOf("images/y")->mTexturePath, "properties/atlases/textures/Meta2_3");
    // Each side is rounded separately, 33 to 64 and 17 to 32, so the texture need not be square.
    EXPECT_EQ(AtlasOf("images/y")->mWidth, 64);
    EXPECT_EQ(AtlasOf("images/y")->mHeight, 32);
}

TEST_F(AtlasTest, ACellMovedToAnotherAtlasLeavesTheFirstOne) {
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    // Keep the description itself, because after the second set IMAGE_A's place leads to the other
    // atlas.
    const boost::shared_ptr<AtlasDesc> menu = resources->FindImageRes("IMAGE_A")->mAtlasInfo->mAtlas;
    WriteAtlas("Other.xml",
               "<AtlasSet><Atlas width=\"128\" height=\"128\">"
               "<Image path=\"images/a\" X=\"1\" Y=\"2\" W=\"10\" H=\"20\"><ID id=\"IMAGE_A\"/><ID id=\"IMAGE_A2\"/>"
               "</Image></Atlas></AtlasSet>\n");
    ASSERT_TRUE(resources->LoadAtlasSet("Other"));
    // The entry was counted once for its two ids, so moving both takes off one: 2 - 1 = 1, not 0.
    EXPECT_EQ(menu->mCellCount, 1);  // the texture no longer waits for that cell
    ASSERT_NE(AtlasOf("IMAGE_A"), nullptr);
    EXPECT_EQ(AtlasOf("IMAGE_A")->mTexturePath, "properties/atlases/textures/Other1");
    EXPECT_EQ(AtlasOf("IMAGE_A")->mCellCount, 1);
    EXPECT_EQ(Place("IMAGE_A2")->mX, 1);
    EXPECT_EQ(AtlasOf("IMAGE_B"), menu.get());
}

// Entries find records whatever the case and separators of their paths, and a
// record an entry of the set defined is found by the set's later entries.
TEST_F(AtlasTest, EntriesFindRecordsByPathAsWrittenAnyWay) {
    WriteAtlas("Paths.xml",
               "<AtlasSet><Atlas width=\"64\" height=\"64\">"
               "<Image path=\"IMAGES\\B\" X=\"1\" Y=\"2\" W=\"3\" H=\"4\"></Image>"
               "<Image path=\"images/d\" X=\"0\" Y=\"0\" W=\"1\" H=\"1\"></Image>"
               "</Atlas><Atlas width=\"64\" height=\"64\">"
               "<Image path=\"Images//D\" X=\"5\" Y=\"6\" W=\"1\" H=\"1\"></Image>"
               "</Atlas></AtlasSet>\n");
    ASSERT_TRUE(resources->LoadAtlasSet("Paths"));
    ASSERT_NE(Place("IMAGE_B"), nullptr);
    EXPECT_EQ(Place("IMAGE_B")->mX, 1);
    // The match reuses the manifest's record, and no second one appears under the entry's own
    // spelling.
    EXPECT_FALSE(resources->IsImageDefined("IMAGES\\B"));
    ASSERT_NE(Place("images/d"), nullptr);
    // The later entry wins: X goes from 0 to 5 and the record moves from the first atlas to the
    // second.
    EXPECT_EQ(Place("images/d")->mX, 5);
    EXPECT_EQ(AtlasOf("images/d")->mTexturePath, "properties/atlases/textures/Paths2");
    EXPECT_FALSE(resources->IsImageDefined("Images//D"));
}

TEST_F(AtlasTest, MalformedSetsFailAndKeepWhatWasPlaced) {
    struct Case {
        const char* what;
        std::string name, content;
        // Entries take effect one after another, so a complete entry for images/a stays placed
        // when a later one fails. In the cut short case the id has been read but the entry isn't
        // closed, and nothing is placed.
        bool placesA;
    } cases[] = {
        {"coordinate not a decimal integer", "Bad.xml",
         "<AtlasSet><Atlas><Image path=\"images/a\" X=\"0\" Y=\"0\"><ID id=\"IMAGE_A\"/></Image>"
         "<Image path=\"images/b\" X=\"1.5\" Y=\"0\"/></Atlas></AtlasSet>",
         true},
        {"coordinate with a space", "Bad.xml", "<AtlasSet><Atlas><Image path=\"images/b\" X=\" 1\" Y=\"0\"/></Atlas></AtlasSet>",
         false},
        {"missing Y", "Bad.xml", "<AtlasSet><Atlas><Image path=\"images/b\" X=\"1\"/></Atlas></AtlasSet>", false},
        {"missing path", "Bad.xml", "<AtlasSet><Atlas><Image X=\"1\" Y=\"1\"/></Atlas></AtlasSet>", false},
        {"text in an atlas", "Bad.xml", "<AtlasSet><Atlas>words</Atlas></AtlasSet>", false},
        {"other root", "Bad.xml", "<Atlases><Atlas/></Atlases>", false},
        {"cut short", "Bad.xml", "<AtlasSet><Atlas><Image path=\"images/a\" X=\"0\" Y=\"0\"><ID id=\"IMAGE_A\"/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear both places, or one left by the previous case would hide what this case does.
        resources->FindImageRes("IMAGE_A")->mAtlasInfo.reset();
        resources->FindImageRes("IMAGE_B")->mAtlasInfo.reset();
        WriteAtlas(c.name, c.content);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(resources->LoadAtlasSet("Bad"));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("properties/atlases/Bad.xml"), std::string::npos);
        EXPECT_EQ(Place("IMAGE_A") != nullptr, c.placesA);
        EXPECT_EQ(Place("IMAGE_B"), nullptr);
    }
    // A name ending in ".xml" is not tried again with another ".xml".
    WriteAtlas("Side.xml.xml", "<AtlasSet/>");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(resources->LoadAtlasSet("Side.xml"));
    EXPECT_FALSE(resources->LoadAtlasSet("Nowhere"));
    // Ends the capture and drops the text, since just the return values matter for these two
    // names.
    testing::internal::GetCapturedStderr();
}

TEST_F(AtlasTest, AGroupWithoutAnAtlasSetIsNoError) {
    // Screens name their groups as atlas sets too: a group's missing set is
    // quiet, any other missing set is reported.
    testing::internal::CaptureStderr();
    // G is the id of the manifest's group. The call still returns false; the difference from an
    // unknown name is the silence.
    EXPECT_FALSE(resources->LoadAtlasSet("G"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(resources->LoadAtlasSet("Nowhere"));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("atlas set 'properties/atlases/Nowhere.xml' not found"),
              std::string::npos);
    // A group's own set, when there is one, is read as any other.
    WriteAtlas("G.xml", "<AtlasSet><Atlas><Image path=\"images/b\" X=\"0\" Y=\"0\"/></Atlas></AtlasSet>");
    // The earlier failure isn't remembered: the same name loads as soon as its file exists.
    EXPECT_TRUE(resources->LoadAtlasSet("G"));
    EXPECT_NE(Place("IMAGE_B"), nullptr);
}

TEST_F(AtlasTest, CellsShareATextureLoadedFromItsFile) {
    // Makes the texture file available to the recorded loads. It must be listed before the first
    // image lookup, which is when the texture is read.
    loads.textureFiles.insert("properties/atlases/textures/Menu1");
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    Image* a = resources->GetImagePtr("IMAGE_A");
    Image* b = resources->GetImagePtr("IMAGE_B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(resources->GetImagePtr("IMAGE_A2"), a);
    // One texture read for both cells; no picture file.
    EXPECT_EQ(loads.Entries(), Entries{"texture properties/atlases/textures/Menu1"});
    EXPECT_EQ(renderer->texturesMade, 1);
    EXPECT_EQ(a->GetLoadedTexture(), b->GetLoadedTexture());
    EXPECT_TRUE(a->IsReady());
    EXPECT_TRUE(b->IsAtlasCell());
    EXPECT_TRUE(b->IsRotated());
    EXPECT_EQ(b->GetAtlasX(), 10);
    // Width and height stay those of the entry, 30 by 40, although the cell is stored rotated.
    EXPECT_EQ(b->GetWidth(), 30.0f);
    EXPECT_EQ(b->GetHeight(), 40.0f);
    // A loaded record lets go of its atlas place.
    EXPECT_EQ(Place("IMAGE_A"), nullptr);
    EXPECT_TRUE(a->GetLoadedTexture()->GetWrittenCells() >= a->GetLoadedTexture()->GetExpectedCells());
}

TEST_F(AtlasTest, WithoutItsFileTheTextureIsAssembledFromTheCells) {
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    Image* a = resources->GetImagePtr("IMAGE_A");
    Image* b = resources->GetImagePtr("IMAGE_B");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The order shows the fallback: the texture file is tried, a blank of the atlas's rounded size
    // is made, then a cell's own picture is loaded as its image is asked for. The second lookup
    // reuses the blank.
    EXPECT_EQ(loads.Entries(), (Entries{"texture properties/atlases/textures/Menu1", "blank 1024x1024",
                                        "load images/a images/a_", "load images/b images/b_"}));
    boost::shared_ptr<ImageTexture> texture = a->GetLoadedTexture();
    ASSERT_TRUE(texture);
    EXPECT_EQ(b->GetLoadedTexture(), texture);
    EXPECT_EQ(texture->GetExpectedCells(), 2);
    EXPECT_EQ(texture->GetWrittenCells(), 2);
}

TEST_F(AtlasTest, LoadingASetAgainKeepsPicturesInUse) {
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    // This lookup loads IMAGE_A, while IMAGE_B is left placed but not loaded; the second load of
    // the set treats the two differently.
    boost::shared_ptr<Image> shown = resources->GetImage("IMAGE_A");
    const boost::shared_ptr<Image> waiting = resources->FindImageRes("IMAGE_B")->mImage;
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    EXPECT_EQ(resources->FindImageRes("IMAGE_A")->mImage, shown);
    EXPECT_EQ(resources->FindImageRes("IMAGE_A2")->mImage, shown);
    // A record not yet loaded gets a new image object. Holding the old one in waiting keeps its
    // address from being reused, so the comparison is reliable.
    EXPECT_NE(resources->FindImageRes("IMAGE_B")->mImage, waiting);
    EXPECT_EQ(AtlasOf("IMAGE_B")->mCellCount, 1);  // only the entry that was placed again
}

// Headless runs size buttons and hit areas from pictures: on the null
// renderer an atlas cell's first lookup reads its own file (there is no page
// to draw from) and takes its size; a fresh image from the set is no loaded one.
TEST_F(AtlasTest, OnTheNullRendererACellTakesTheSizeOfItsFile) {
    // Swap the renderer before any image is fetched, as the lookup's path depends on it.
    scoped.system.mRenderer.reset(new NullRenderer);
    testfiles::fs::create_directories(folder / "images");
    ASSERT_TRUE(KelmTools::WriteFileBytes((folder / "images/a.png").string(),
                                          KelmTools::EncodePng(KelmTools::Picture(10, 20, 0xFF336699u),
                                                               KelmTools::PngKind::kRgba8, false)));
    ASSERT_TRUE(resources->LoadAtlasSet("Menu"));
    const boost::shared_ptr<Image> a = resources->GetImage("IMAGE_A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->IsLoaded());
    int w = 0, h = 0;
    EXPECT_TRUE(a->GetLoadedSize(w, h));
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    // Starts at 0 so that the 0xFF below must come from the call.
    uint8_t alpha = 0;
    // Pixel 9, 19 is the last one of a 10 by 20 picture, so this also checks that the alpha data
    // reaches the far corner.
    EXPECT_TRUE(a->GetAlphaRegion(9, 19, 1, 1, &alpha));
    EXPECT_EQ(alpha, 0xFF);
    EXPECT_EQ(resources->GetImage("IMAGE_A2"), a);  // the entry's other id: the same picture
}

}  // namespace
}  // namespace Kelm
