/*
 * Checks how manifest text becomes records, with their ids, paths, groups and attributes, and how
 * image animation timing is computed. Most tests write a manifest, load it and inspect the records
 * directly, before any group is loaded. Definitions, defaults and error text live in the manager
 * and carry over between manifests: some tests rely on that, while the error table needs a new
 * manager for each case. The timing arithmetic is tested on its own first, and then through
 * manifest attributes.
 */
#include <gtest/gtest.h>

#include "engine/resources/ResourceManager.h"
#include "tests/support/ResourceTestSupport.h"

namespace Kelm {
namespace {

using test::ResourceTest;
using Res = ResourceManager::BaseRes;

class ManifestTest : public ResourceTest {
protected:
    // "kind id path group" of every record in a group's load order.
    std::vector<std::string> GroupRows(const std::string& group) {
        // The kind is printed as its number, which in the expected rows is 0 for an image, 1 for a
        // sound, 2 for a font, 3 for music and 4 for a particle.
        std::vector<std::string> rows;
        // An unknown group has a null list and so yields no rows.
        if (const ResourceManager::GroupList* list = resources->GetGroupList(group))
            for (const Res* r : *list) rows.push_back(test::Fmt("%d %s %s", r->mKind, r->mId.c_str(), r->mPath.c_str()));
        return rows;
    }
};

// SetDefaults changes the path and id prefix for the elements after it, and both last beyond the
// section and the file. A section without an id continues the group named before it.
TEST_F(ManifestTest, RecordsTakeTheDefaultsPrefixesAndGroupsInForce) {
    // An element without an id takes its file name without the extension: Title.png becomes Title,
    // then IMAGE_Title with the prefix. The trailing backslash of the default path becomes a
    // slash, and the trailing slash of the prefix MUSIC_/ is dropped, giving MUSIC_Theme.
    // plain.png comes before any defaults and gets neither prefix.
    WriteManifest("m.xml",
                  "<Resources id=\"Init\">\n"
                  "  <Image path=\"plain.png\"/>\n"
                  "  <SetDefaults path=\"images\\\" idprefix=\"IMAGE_\"/>\n"
                  "  <Image path=\"Title.png\"/>\n"
                  "  <Image path=\"sub/Logo\" id=\"LOGO\"/>\n"
                  "  <Sound path=\"click.ogg\" id=\"CLICK\"/>\n"
                  "  <Font path=\"fonts/Main.txt\" id=\"MAIN\"/>\n"
                  "</Resources>\n"
                  "<Resources>\n"  // no id: the group stays "Init"
                  "  <SetDefaults path=\"\" idprefix=\"MUSIC_/\"/>\n"
                  "  <Music path=\"music/Theme.ogg\"/>\n"
                  "</Resources>\n"
                  "<Resources id=\"Other\">\n"
                  "  <Image path=\"x.png\" id=\"X\"/>\n"
                  "  <Font path=\"f.txt\" id=\"F\"/>\n"
                  "</Resources>\n");
    // The defaults reach the next manifest too.
    WriteManifest("second.xml", "<Resources id=\"Third\"><Particle path=\"p.xml\" id=\"P\"/></Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    // This load must come second, because P takes its MUSIC_ prefix from the defaults left by
    // m.xml.
    ASSERT_TRUE(Load("second.xml"));

    // Fonts first, the rest in file order.
    EXPECT_EQ(GroupRows("Init"), (std::vector<std::string>{
                                     "2 IMAGE_MAIN images/fonts/Main.txt",
                                     "0 plain plain.png",
                                     "0 IMAGE_Title images/Title.png",
                                     "0 IMAGE_LOGO images/sub/Logo",
                                     "1 IMAGE_CLICK images/click.ogg",
                                     "3 MUSIC_Theme music/Theme.ogg",
                                 }));
    // X precedes F in the file, but a font goes ahead of the other kinds in its group's list.
    EXPECT_EQ(GroupRows("Other"), (std::vector<std::string>{"2 MUSIC_F f.txt", "0 MUSIC_X x.png"}));
    EXPECT_EQ(GroupRows("Third"), (std::vector<std::string>{"4 MUSIC_P p.xml"}));
    ASSERT_NE(resources->FindMusicRes("MUSIC_Theme"), nullptr);
    EXPECT_EQ(resources->FindMusicRes("MUSIC_Theme")->mGroup, "Init");
    // A sound has the id -1 until it is loaded.
    EXPECT_EQ(resources->FindSoundRes("IMAGE_CLICK")->mSoundId, -1);
    // Music lookup returns the file's path, so it works without a load.
    EXPECT_EQ(resources->GetMusic("MUSIC_Theme"), "music/Theme.ogg");
    EXPECT_EQ(resources->GetGroupList("Nothing"), nullptr);
}

// Three images and two fonts cover attributes that are absent, valid and malformed.
TEST_F(ManifestTest, ImageAndFontAttributesAndTheirDefaults) {
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n"
                  "  <Image path=\"a\" id=\"PLAIN\"/>\n"
                  "  <Image path=\"b\" id=\"FULL\" rows=\"2\" cols=\"3\" iPhoneSpecific=\"TRUE\" pcOnly=\"1\""
                  " iPhoneScale=\"0.5\" W=\"100\" H=\"50.5\" HotSpotX=\"4\" HotSpotY=\"-2\"/>\n"
                  "  <Image path=\"c\" id=\"ODD\" iPhoneSpecific=\"yes\" iPhoneScale=\"abc\" W=\"1e999\"/>\n"
                  "  <Font path=\"f\" id=\"FONT_PLAIN\"/>\n"
                  "  <Font path=\"g\" id=\"FONT_SET\" corScaleX=\"0.5\" corScaleY=\"2\" upper=\"true\""
                  " filtering=\"1\" correctCharWidths=\"TRUE\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));

    const ResourceManager::ImageRes* plain = resources->FindImageRes("PLAIN");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mRows, 1);
    EXPECT_EQ(plain->mCols, 1);
    EXPECT_FALSE(plain->mIPhoneSpecific);
    EXPECT_FALSE(plain->mPcOnly);
    // This scale applies when iPhoneScale is absent; an explicit 0.5 replaces it in FULL.
    EXPECT_FLOAT_EQ(plain->mIPhoneScale, 0.46875f);
    // Width and height stay at -1 when the manifest gives none.
    EXPECT_EQ(plain->mWidth, -1.0f);
    EXPECT_EQ(plain->mHeight, -1.0f);
    EXPECT_EQ(plain->mHotSpotX, 0);
    EXPECT_EQ(plain->mAnim.mKind, ImageAnimInfo::kNone);
    EXPECT_EQ(plain->mAnim.mCelCount, 1);

    const ResourceManager::ImageRes* full = resources->FindImageRes("FULL");
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->mRows, 2);
    // FULL also shows the accepted forms of a true value: the word in capitals and the digit 1.
    // The lower-case word is covered by FONT_SET.
    EXPECT_EQ(full->mCols, 3);
    EXPECT_TRUE(full->mIPhoneSpecific);
    EXPECT_TRUE(full->mPcOnly);
    EXPECT_FLOAT_EQ(full->mIPhoneScale, 0.5f);
    EXPECT_FLOAT_EQ(full->mWidth, 100.0f);
    EXPECT_FLOAT_EQ(full->mHeight, 50.5f);
    EXPECT_EQ(full->mHotSpotX, 4);
    EXPECT_EQ(full->mHotSpotY, -2);
    // 2 rows of 3 columns make 6 cels, counted even though FULL names no animation.
    EXPECT_EQ(full->mAnim.mCelCount, 6);

    // A bool keeps its default on other text; a float that is no number is 0,
    // one out of range keeps the default.
    const ResourceManager::ImageRes* odd = resources->FindImageRes("ODD");
    ASSERT_NE(odd, nullptr);
    // The text yes is not a recognised bool, so the default false stands. In the same element abc
    // reads as 0, while 1e999 is too large for a float and leaves the width at -1.
    EXPECT_FALSE(odd->mIPhoneSpecific);
    EXPECT_EQ(odd->mIPhoneScale, 0.0f);
    EXPECT_EQ(odd->mWidth, -1.0f);

    const ResourceManager::FontRes* font = resources->FindFontRes("FONT_PLAIN");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->mCorScaleX, 1.0f);
    EXPECT_EQ(font->mCorScaleY, 1.0f);
    EXPECT_FALSE(font->mUpper);
    EXPECT_FALSE(font->mFiltering);
    EXPECT_FALSE(font->mCorrectCharWidths);
    const ResourceManager::FontRes* set = resources->FindFontRes("FONT_SET");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->mCorScaleX, 0.5f);
    EXPECT_EQ(set->mCorScaleY, 2.0f);
    EXPECT_TRUE(set->mUpper);
    EXPECT_TRUE(set->mFiltering);
    EXPECT_TRUE(set->mCorrectCharWidths);
}

// Every manifest-level error fails the manifest with the reader's message, the
// line and the file; what was defined before the error stays, nothing after it.
TEST_F(ManifestTest, ErrorsFailTheManifestWithLineAndFile) {
    struct Case {
        const char* what;
        std::string body;  // the lines after "<ResourceManifest>" (line 2 on)
        std::string error;
        // Image ids to look for after the failure. An empty list checks nothing, so a case names
        // only the ids that matter to it.
        std::vector<std::string> defined, undefined;
    } cases[] = {
        {"duplicate id",
         "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\"/>\n<Image path=\"b\" id=\"A\"/>\n"
         "<Image path=\"c\" id=\"C\"/>\n</Resources>\n</ResourceManifest>\n",
         "ResourceManager::Resource already defined. on Line 5 in File 'm.xml'",
         {"A"},
         {"C"}},
        {"unknown element in a section",
         "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\"/>\n<Sprite path=\"s\"/>\n</Resources>\n</ResourceManifest>\n",
         "ResourceManager::Invalid Section 'Sprite' on Line 5 in File 'm.xml'",
         {"A"},
         {}},
        {"unknown section", "<Groups id=\"G\"/>\n</ResourceManifest>\n",
         "ResourceManager::Invalid Section 'Groups' on Line 3 in File 'm.xml'",
         {},
         {}},
        {"text in a section", "<Resources id=\"G\">\nstray\n</Resources>\n</ResourceManifest>\n",
         "ResourceManager::Element Not Expected 'stray' on Line 5 in File 'm.xml'",
         {},
         {}},
        {"no path", "<Resources id=\"G\">\n<Image id=\"A\"/>\n</Resources>\n</ResourceManifest>\n",
         "ResourceManager::No path specified. on Line 4 in File 'm.xml'",
         {},
         {"A"}},
        {"first section without id", "<Resources>\n<Image path=\"a\" id=\"A\"/>\n</Resources>\n</ResourceManifest>\n",
         "ResourceManager::No id specified in section Resources. on Line 3 in File 'm.xml'",
         {},
         {"A"}},
        {"invalid animation: the image stays defined",
         "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\" anim=\"Loop\"/>\n<Image path=\"b\" id=\"B\"/>\n"
         "</Resources>\n</ResourceManifest>\n",
         "ResourceManager::Invalid animation type. on Line 4 in File 'm.xml'",
         {"A"},
         {"B"}},
        {"a resource element that is not empty",
         "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\"><Extra/></Image>\n<Image path=\"b\" id=\"B\"/>\n"
         "</Resources>\n</ResourceManifest>\n",
         "ResourceManager::Unexpected element found. on Line 4 in File 'm.xml'",
         {"A"},
         {"B"}},
        {"syntax error",
         "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\"/>\n<Image path=\"b\" id=B/>\n</Resources>\n"
         "</ResourceManifest>\n",
         "ResourceManager::XML syntax error on Line 5 in File 'm.xml'",
         {"A"},
         {"B"}},
        {"cut inside a section", "<Resources id=\"G\">\n<Image path=\"a\" id=\"A\"/>\n",
         "ResourceManager::Unexpected end of file. on Line 5 in File 'm.xml'",
         {"A"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new manager. The cases reuse the id A, which would count as a
        // duplicate if the records of the previous case were still there.
        resources.reset(new test::TestResourceManager);
        // The system holds its own reference, so it has to be switched to the new manager as well.
        scoped.system.mResourceManager = resources;
        // Write is used here instead of WriteManifest because each body supplies its own closing
        // root tag, and the last case leaves it out on purpose.
        Write("m.xml", "<?xml version=\"1.0\"?>\n<ResourceManifest>\n" + c.body);
        EXPECT_FALSE(Load("m.xml"));
        EXPECT_TRUE(resources->HadError());
        EXPECT_EQ(resources->GetErrorText(), c.error);
        for (const std::string& id : c.defined) EXPECT_TRUE(resources->IsImageDefined(id)) << id;
        for (const std::string& id : c.undefined) EXPECT_FALSE(resources->IsImageDefined(id)) << id;
    }
}

TEST_F(ManifestTest, MissingFileAndWrongRootFail) {
    EXPECT_FALSE(Load("nowhere.xml"));
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the message open.
    EXPECT_EQ(resources->GetErrorText().rfind("ResourceManager::Resource file not found: nowhere.xml", 0), 0u)
        << resources->GetErrorText();

    // The section inside is well formed. That its image stays undefined shows that nothing below a
    // wrong root is read.
    Write("other.xml", "<?xml version=\"1.0\"?>\n<Manifest>\n<Resources id=\"G\"><Image path=\"a\"/></Resources>\n");
    EXPECT_FALSE(Load("other.xml"));
    EXPECT_EQ(resources->GetErrorText(), "ResourceManager::Expecting ResourceManifest tag on Line 2 in File 'other.xml'");
    EXPECT_FALSE(resources->IsImageDefined("a"));

    // A good manifest after a failed one reads and succeeds.
    WriteManifest("good.xml", "<Resources id=\"G\"><Image path=\"a\"/></Resources>\n");
    EXPECT_TRUE(Load("good.xml"));
    EXPECT_TRUE(resources->IsImageDefined("a"));
}

// A description that cannot be read is one resource that failed: reported on
// stderr with its id and file, the record stays defined, the manifest succeeds.
TEST_F(ManifestTest, AParticleThatCannotBeReadDoesNotFailTheManifest) {
    // Spark.xml is never written, which makes the particle unreadable. The image after it shows
    // whether reading continues.
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n<Particle path=\"particles/Spark.xml\" id=\"SPARK\"/>\n"
                  "<Image path=\"after\" id=\"AFTER\"/>\n</Resources>\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Load("m.xml"));
    const std::string err = testing::internal::GetCapturedStderr();
    // The stderr report names the resource's id and its own file, whereas the stored error text
    // below gives the line and file of the manifest.
    EXPECT_NE(err.find("ResourceManager: Particle file not found (id 'SPARK', file 'particles/Spark.xml')"),
              std::string::npos)
        << err;
    // The error text is set although the manifest succeeded, so success has to be judged by the
    // return value or HadError.
    EXPECT_FALSE(resources->HadError());
    EXPECT_EQ(resources->GetErrorText(), "ResourceManager::Particle file not found on Line 4 in File 'm.xml'");
    ASSERT_NE(resources->FindParticleRes("SPARK"), nullptr);
    // The record exists with a null system, and code that uses it must expect that.
    EXPECT_FALSE(resources->FindParticleRes("SPARK")->mSystem);
    EXPECT_TRUE(resources->IsImageDefined("AFTER"));
}

// Needs no manager or files, as the timing depends only on the fields set here and the arguments
// of Compute.
TEST(ImageAnimInfo, CelsAndTotalTimes) {
    struct Case {
        const char* what;
        int kind, cels, frameDelay;
        // A per-cel entry overrides the frame delay unless it is 0: delays 100, 0, 50 with a frame
        // delay of 20 last 100 + 20 + 50 = 170.
        std::vector<int> perCel, frameMap;
        // Each of these, when not 0, replaces a delay instead of adding to it. With three cels of
        // 10, begin 40 and end 25 give 40 + 10 + 25 = 75. A pong of 30 lengthens the turning cel,
        // giving 10 + 10 + 30 + 10 = 60.
        int begin, end, pong;
        // With a frame map the sum runs over the map's entries, not the cels: the map 3, 3, 0 at
        // 10 each lasts 30 although there are 4 cels.
        int total;
        // Left empty when the map is not to be checked.
        std::vector<int> frameMapAfter;
        // Loops and ping-pongs wrap at the total, so time 1199 in a loop of 600 is 599, the last
        // cel. A kOnce animation stays on its last entry instead. A ping-pong of 4 cels runs 0, 1,
        // 2, 3, 2, 1 at 50 each, so time 210 falls in the fifth entry, cel 2.
        std::vector<std::pair<int, int>> celAt;  // (time, cel)
    } cases[] = {
        {"loop 2 x 3", ImageAnimInfo::kLoop, 6, 100, {}, {}, 0, 0, 0, 600, {}, {{650, 0}, {1250, 0}, {1199, 5}, {0, 0}}},
        {"pingpong of 4", ImageAnimInfo::kPingPong, 4, 50, {}, {}, 0, 0, 0, 300, {0, 1, 2, 3, 2, 1},
         {{0, 0}, {160, 3}, {210, 2}, {299, 1}, {300, 0}}},
        {"once of 3", ImageAnimInfo::kOnce, 3, 10, {}, {}, 0, 0, 0, 30, {}, {{25, 2}, {1000, 2}, {9, 0}}},
        {"per-cel delays, 0 takes the frame delay", ImageAnimInfo::kLoop, 3, 20, {100, 0, 50}, {}, 0, 0, 0, 170, {},
         {{99, 0}, {100, 1}, {119, 1}, {120, 2}, {169, 2}, {170, 0}}},
        {"begin and end delays", ImageAnimInfo::kLoop, 3, 10, {}, {}, 40, 25, 0, 75, {}, {{39, 0}, {45, 1}, {50, 2}}},
        {"pong delay on the turning cel", ImageAnimInfo::kPingPong, 3, 10, {}, {}, 0, 0, 30, 60, {0, 1, 2, 1},
         {{25, 2}, {49, 2}, {50, 1}}},
        {"frame map replaces the cels", ImageAnimInfo::kLoop, 4, 10, {}, {3, 3, 0}, 0, 0, 0, 30, {3, 3, 0},
         {{5, 3}, {15, 3}, {25, 0}}},
        {"once with a map ends on its last entry", ImageAnimInfo::kOnce, 4, 10, {}, {2, 1}, 0, 0, 0, 20, {2, 1},
         {{100, 1}}},
        {"none is always cel 0", ImageAnimInfo::kNone, 5, 10, {}, {}, 0, 0, 0, 50, {}, {{30, 0}}},
        {"zero frame delay counts as 1", ImageAnimInfo::kLoop, 2, 0, {}, {}, 0, 0, 0, 2, {}, {{1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageAnimInfo anim;
        anim.mKind = c.kind;
        anim.mFrameDelay = c.frameDelay;
        anim.mPerCelDelays = c.perCel;
        anim.mFrameMap = c.frameMap;
        // The fields must be set before this call, which derives the total time from them and, for
        // a ping-pong, builds the frame map.
        anim.Compute(c.cels, c.begin, c.end, c.pong);
        EXPECT_EQ(anim.mTotalTime, c.total);
        if (!c.frameMapAfter.empty()) {
            EXPECT_EQ(anim.mFrameMap, c.frameMapAfter);
        }
        for (const auto& at : c.celAt) EXPECT_EQ(anim.GetCelAtTime(at.first), at.second) << "t=" << at.first;
    }
}

// Confirms that the manifest reader passes the animation attributes on to the timing computation,
// and which of them it ignores.
TEST_F(ManifestTest, AnimationAttributesReachTheTiming) {
    WriteManifest("m.xml",
                  "<Resources id=\"G\">\n"
                  "<Image path=\"a\" id=\"A\" rows=\"1\" cols=\"3\" anim=\"loop\" framedelay=\"20\""
                  " perframedelay=\"100,0,50\"/>\n"
                  "<Image path=\"b\" id=\"B\" cols=\"4\" anim=\"pingpong\" framedelay=\"50\" framemap=\"9\"/>\n"
                  "<Image path=\"c\" id=\"C\" cols=\"2\" framedelay=\"70\" perframedelay=\"5\"/>\n"
                  "<Image path=\"d\" id=\"D\" cols=\"2\" anim=\"once\" framemap=\"\"/>\n"
                  "</Resources>\n");
    ASSERT_TRUE(Load("m.xml"));
    const ImageAnimInfo& a = resources->FindImageRes("A")->mAnim;
    // The 0 in the list is stored as the frame delay of 20, not kept as a marker.
    EXPECT_EQ(a.mPerCelDelays, (std::vector<int>{100, 20, 50}));
    EXPECT_EQ(a.mTotalTime, 170);
    // A ping-pong's own map replaces the one given.
    EXPECT_EQ(resources->FindImageRes("B")->mAnim.mFrameMap, (std::vector<int>{0, 1, 2, 3, 2, 1}));
    // Without an animation the timing attributes are not read.
    const ImageAnimInfo& c = resources->FindImageRes("C")->mAnim;
    // The manifest gives C a frame delay of 70, but without an anim attribute the field keeps its
    // default of 1.
    EXPECT_EQ(c.mFrameDelay, 1);
    EXPECT_TRUE(c.mPerCelDelays.empty());
    // An empty list is the list (0).
    EXPECT_EQ(resources->FindImageRes("D")->mAnim.mFrameMap, (std::vector<int>{0}));
}

}  // namespace
}  // namespace Kelm
