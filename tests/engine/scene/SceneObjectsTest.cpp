// The object reader: properties and how they place a clip, every element kind
// this reader makes, the kinds passed over until their readers come, merged
// and imported objects.
#include "engine/scene/SceneObjects.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/io/XMLParser.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Fader.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/RectRenderable.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TransModifiers.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace {

using test::SceneTest;

// Loads short scene texts through the SceneTest fixture and checks the clips and contents they
// leave, and reads single elements straight into ObjectProperties to check the fields one by one.
// Most tests go from LoadRoot to GetObject with a dotted path, then to ContentOf, which gives null
// both for a missing clip and for content of another type. Other tests turn records or whole trees
// into text and compare the texts. The table of object kinds and the forced-text flag are shared
// by the process, so tests that change them for a built-in kind or a load must put them back.
template <class T>
T* ContentOf(const boost::shared_ptr<Clip>& clip) {
    return clip ? dynamic_cast<T*>(clip->GetContent().get()) : nullptr;
}

// Screen words give a base that the translation is added to: "center" with transx 10 gives 512 +
// 10 = 522 across, and "bottom" with transy -8 gives 768 - 8 = 760 down. A flip turns the sign of
// its axis, so bFlipH with ScaleX 2 gives -2.
TEST_F(SceneTest, PropertiesPlaceTheClip) {
    struct Row {
        const char* attributes;
        KelmVector2 scale;
        float rotation;  // radians
        KelmVector2 translation;
    } rows[] = {
        {"", {1, 1}, 0, {0, 0}},
        {"scale=\"2\" ScaleY=\"3\"", {2, 3}, 0, {0, 0}},
        {"ScaleX=\"2\" scalex=\"5\"", {2, 1}, 0, {0, 0}},  // one attribute: the parser keeps the first
        // The first of a name counts even when it is empty: the default, not the repeat.
        {"transx=\"\" TRANSX=\"5\" transy=\"3\"", {1, 1}, 0, {0, 3}},
        // A list longer than the parser keeps as read: the first of a name still counts.
        {"a1=\"\" a2=\"\" a3=\"\" a4=\"\" a5=\"\" a6=\"\" scalex=\"4\" ScaleX=\"5\" transy=\"\" TransY=\"2\"",
         {4, 1}, 0, {0, 0}},
        {"bFlipH=\"true\" ScaleX=\"2\"", {-2, 1}, 0, {0, 0}},
        {"bFlipV=\"1\"", {1, -1}, 0, {0, 0}},
        {"ScreenAlign=\"center\" transx=\"10\"", {1, 1}, 0, {522, 0}},
        {"ScreenAlign=\"right\" ScreenVAlign=\"bottom\" transy=\"-8\"", {1, 1}, 0, {1024, 760}},
        {"ScreenAlign=\"Center\" ScreenVAlign=\"center\"", {1, 1}, 0, {0, 384}},  // words are case-sensitive
        {"rotate=\"90\" transx=\"\"", {1, 1}, kPi / 2, {0, 0}},
        // Names in any case; names close to property names are not properties.
        {"TRANSX=\"4\" sCaLeY=\"2\" Rotate=\"90\" transz=\"7\" tran=\"1\" scalexx=\"9\"", {1, 2}, kPi / 2, {4, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.attributes);
        // Each row gets a scene of its own, so nothing read for one row can reach the next.
        const boost::shared_ptr<Scene> scene = LoadRoot(std::string("<clip name=\"C\" ") + row.attributes + "/>");
        const boost::shared_ptr<Clip> clip = scene->GetObject("_root.C");
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->GetScale(), row.scale);
        // Degrees become radians in floating point, hence the tolerance. The scales and
        // translations in the table are small whole numbers that a float holds exactly, so they
        // are compared exactly.
        EXPECT_NEAR(clip->GetRotation(), row.rotation, 1e-5);
        EXPECT_EQ(clip->GetTranslation(), row.translation);
    }
}

// Every field of the properties, for comparing two records in one line.
std::string DescribeProperties(const ObjectProperties& p) {
    // snprintf cuts a line that is too long instead of running over the buffer. The value text
    // comes last, so it is the first thing a cut would shorten.
    char numbers[512];
    // The has-flags are printed beside their values, so a width of 1 that was read differs from a
    // width of 1 that is only the default. %g keeps six significant digits, which is enough for
    // the values used in these tables but not for a comparison to the bit.
    std::snprintf(numbers, sizeof numbers,
                  "scale %g %g rotate %g trans %g %g flip %d %d visible %d color %d/%d centre %d/%d abs %d %d "
                  "group %d paused %d reversed %d filtering %d alpha %d additive %d frame %d pan %g %g size %g/%d "
                  "%g/%d value %s",
                  p.scaleX, p.scaleY, p.rotate, p.transX, p.transY, p.flipH, p.flipV, p.visible, p.color, p.hasColor,
                  p.drawCenter, p.centerColor, p.drawAbsolute, p.absoluteSize, p.group, p.paused, p.reversed,
                  p.filtering, p.useAlpha, p.additive, p.startFrame, p.uPan, p.vPan, p.width, p.hasWidth, p.height,
                  p.hasHeight, p.valueText ? p.valueText : "(none)");
    // These texts are joined as strings and not through the fixed buffer, so their length does not
    // matter. A null name is shown as "(none)", because building a string from a null pointer is
    // undefined.
    return "name " + std::string(p.nameText ? p.nameText : "(none)") + " id " + std::string(p.id) + " screen " +
           std::string(p.screenAlign) + "/" + std::string(p.screenVAlign) + " path " + std::string(p.path) + " align " +
           std::string(p.align) + "/" + std::string(p.valign) + " " + numbers;
}

// A how of 1 gives lower case, 2 gives upper case, and any other value leaves the name as written.
std::string NameInCase(const char* name, int how) {
    std::string s(name);
    // The cast to unsigned char is needed because tolower and toupper take only values in that
    // range. The table below has names with bytes from 0x80 up, which would be negative where char
    // is signed.
    for (char& c : s)
        c = how == 1 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                     : how == 2 ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    return s;
}

// Each property name is found in any case, sets its own field and no other;
// names that share a property's start, length or most of its bytes are none.
TEST(ObjectPropertiesTest, EveryNameInAnyCaseSetsItsFieldAndNoOther) {
    // The expect function is applied to a new record to build the expected one. Where it is null,
    // the element must leave the record at its defaults, which is how the names that are no
    // properties are checked.
    struct Row {
        const char* name;
        const char* value;
        std::function<void(ObjectProperties&)> expect;
    } rows[] = {
        {"name", "N", [](ObjectProperties& p) { p.nameText = "N"; }},
        {"id", "I", [](ObjectProperties& p) { p.id = "I"; }},
        {"scale", "2", [](ObjectProperties& p) { p.scaleX = p.scaleY = 2; }},
        {"ScaleX", "3", [](ObjectProperties& p) { p.scaleX = 3; }},
        {"ScaleY", "4", [](ObjectProperties& p) { p.scaleY = 4; }},
        {"rotate", "45", [](ObjectProperties& p) { p.rotate = 45; }},
        {"transx", "-7.5", [](ObjectProperties& p) { p.transX = -7.5f; }},
        {"transy", "0x10", [](ObjectProperties& p) { p.transY = 16; }},
        {"bFlipH", "1", [](ObjectProperties& p) { p.flipH = true; }},
        {"bFlipV", "true", [](ObjectProperties& p) { p.flipV = true; }},
        {"ScreenAlign", "right", [](ObjectProperties& p) { p.screenAlign = "right"; }},
        {"ScreenVAlign", "bottom", [](ObjectProperties& p) { p.screenVAlign = "bottom"; }},
        {"visible", "false", [](ObjectProperties& p) { p.visible = false; }},
        {"color", "0x80FF0000", [](ObjectProperties& p) { p.color = static_cast<int>(0x80FF0000u); p.hasColor = true; }},
        {"bDrawCenter", "1", [](ObjectProperties& p) { p.drawCenter = true; }},
        {"CenterColor", "255", [](ObjectProperties& p) { p.centerColor = 255; }},
        {"drawAbsolute", "1", [](ObjectProperties& p) { p.drawAbsolute = true; }},
        {"absoluteSize", "1", [](ObjectProperties& p) { p.absoluteSize = true; }},
        {"group", "110", [](ObjectProperties& p) { p.group = 6; }},
        {"Path", "IMAGE_A", [](ObjectProperties& p) { p.path = "IMAGE_A"; }},
        {"align", "left", [](ObjectProperties& p) { p.align = "left"; }},
        {"valign", "top", [](ObjectProperties& p) { p.valign = "top"; }},
        {"Paused", "1", [](ObjectProperties& p) { p.paused = true; }},
        {"ReversedAnim", "1", [](ObjectProperties& p) { p.reversed = true; }},
        {"Filtering", "0", [](ObjectProperties& p) { p.filtering = false; }},
        {"UseAlpha", "0", [](ObjectProperties& p) { p.useAlpha = false; }},
        {"bAdditive", "1", [](ObjectProperties& p) { p.additive = true; }},
        {"Additive", "1", [](ObjectProperties& p) { p.additive = true; }},
        {"iStartFrame", "3", [](ObjectProperties& p) { p.startFrame = 3; }},
        {"fUPan", "0.5", [](ObjectProperties& p) { p.uPan = 0.5f; }},
        {"fVPan", "0.25", [](ObjectProperties& p) { p.vPan = 0.25f; }},
        {"width", "20", [](ObjectProperties& p) { p.width = 20; p.hasWidth = true; }},
        {"height", "1e999", [](ObjectProperties& p) { p.hasHeight = false; }},  // out of range: the default
        {"value", "v", nullptr},  // checked below: the text stays in the element
        // Not properties: a known name's start, a letter more or changed, the
        // same length, and names longer than any property.
        {"nam", "N", nullptr}, {"namee", "N", nullptr}, {"nbme", "N", nullptr}, {"i", "I", nullptr},
        {"transz", "1", nullptr}, {"scalexx", "1", nullptr}, {"ScreenAlignX", "right", nullptr},
        {"ScreenVAlign2", "bottom", nullptr}, {"ScreenVAlignMore", "bottom", nullptr},
        {"ScreenVAlignMore1", "bottom", nullptr}, {"absoluteSizeAndMore", "1", nullptr},
        {"valu", "v", nullptr}, {"values", "v", nullptr}, {"widht", "20", nullptr},
        // Bytes from 0x80 up are no letters: "n" and "a" with the top bit set
        // must not fold onto "name" (the fold works on eight bytes at once).
        {"\xCE" "ame", "N", nullptr}, {"n\xC1" "me", "N", nullptr}, {"n@me", "N", nullptr},
    };
    ObjectProperties defaults;
    // Numbers the files, so each parsed element is written to a path of its own.
    int file = 0;
    for (const Row& row : rows)
        for (int how = 0; how < 3; ++how) {
            // Three spellings for each row: as written, in lower case and in upper case.
            const std::string name = NameInCase(row.name, how);
            SCOPED_TRACE(name);
            ObjectProperties expected;
            if (row.expect) row.expect(expected);
            // Set by hand, the names are compared byte by byte; parsed, a word at
            // a time in the parser's copy (the element last in the file, so that
            // a short name's word reaches the copy's closing zeros).
            XMLElement set;
            set.SetAttribute(name.c_str(), row.value);
            XMLParser parser;
            const testfiles::fs::path path = testfiles::fs::absolute(
                testfiles::fs::path(KELM_TEST_WORK_DIR) / testfiles::TestScoped(std::to_string(file++) + ".xml"));
            testfiles::WriteBytes(path, "<e " + name + "=\"" + row.value + "\"/>");
            ASSERT_TRUE(parser.OpenFile(path.string(), 1, true));
            XMLElement parsed;
            ASSERT_TRUE(parser.NextElement(parsed));
            // These two checks make sure that each element takes the route it is here for. If a
            // parsed list stopped using the parser's copy, both rounds below would test the same
            // byte-by-byte comparison and the word comparison would go untested.
            ASSERT_TRUE(parsed.GetAttributes().NamesInCopy());
            ASSERT_FALSE(set.GetAttributes().NamesInCopy());
            // Both routes must end in the same record, so they are held against one expected text.
            for (const XMLElement* element : {&set, &parsed}) {
                SCOPED_TRACE(element == &set ? "set by hand" : "parsed");
                ObjectProperties read;
                read.nameText = "stale";  // a record read again starts from the defaults
                read.Read(*element);
                if (std::string(row.name) == "value") {
                    // The element's own text, not a copy.
                    EXPECT_EQ(read.valueText, element->GetAttributes().AsRead().front().second);
                    // Cleared once it is checked, because the expected record has no value text
                    // and the comparison below would print "v" against "(none)".
                    read.valueText = nullptr;
                }
                EXPECT_EQ(DescribeProperties(read), DescribeProperties(expected));
            }
        }
    EXPECT_EQ(DescribeProperties(defaults), DescribeProperties(ObjectProperties()));
}

// "scale" stands in for an axis that has no usable value of its own, in whichever order the two
// are written: SCALEY 5 before Scale 2 still gives 2 and 5. "Additive" is asked only when
// "bAdditive" is missing or does not convert, so a plain "0" in bAdditive is enough to overrule
// it.
TEST(ObjectPropertiesTest, PropertiesThatDependOnOthers) {
    struct Row {
        std::vector<std::pair<const char*, const char*>> attributes;
        float scaleX, scaleY;
        bool additive;
    } rows[] = {
        {{{"scale", "2"}, {"ScaleX", "3"}}, 3, 2, false},
        {{{"SCALEY", "5"}, {"Scale", "2"}}, 2, 5, false},
        {{{"scale", "2"}, {"ScaleX", "many"}}, 0, 2, false},  // a text that is no number reads as 0
        {{{"scale", "2"}, {"ScaleX", "1e999"}}, 2, 2, false},  // out of range: scale, the default
        {{{"scale", ""}, {"ScaleY", "3"}}, 1, 3, false},
        {{{"bAdditive", "0"}, {"Additive", "1"}}, 1, 1, false},  // bAdditive converts: it wins
        {{{"bAdditive", "maybe"}, {"Additive", "1"}}, 1, 1, true},
        {{{"bAdditive", ""}, {"additive", "TRUE"}}, 1, 1, true},
    };
    for (const Row& row : rows) {
        XMLElement element;
        std::string trace;
        for (const auto& a : row.attributes) {
            // Attributes are set in the order of the row, which matters for the row that puts
            // SCALEY before Scale.
            element.SetAttribute(a.first, a.second);
            trace += std::string(a.first) + "=" + a.second + " ";
        }
        // The trace is built from the attributes, as the row itself has no name to show in a
        // failure.
        SCOPED_TRACE(trace);
        ObjectProperties p;
        p.Read(element);
        EXPECT_EQ(p.scaleX, row.scaleX);
        EXPECT_EQ(p.scaleY, row.scaleY);
        EXPECT_EQ(p.additive, row.additive);
    }
}

TEST_F(SceneTest, ClipFlagsColoursAndGroups) {
    struct Row {
        const char* group;
        // The group text is read as binary digits, and other characters are passed over: "1x0 1"
        // reads as 101, which is 5. No group, or an empty one, gives -1. Digits too many for the
        // mask push the first ones out at the top, so the long row loses its leading 1 and keeps
        // 3.
        int mask;
    } rows[] = {{"", -1}, {"group=\"\"", -1}, {"group=\"101\"", 5}, {"group=\"1x0 1\"", 5}, {"group=\"0\"", 0},
                {"group=\"1000000000000000000000000000000011\"", 3}};
    for (const Row& row : rows) {
        const boost::shared_ptr<Scene> scene = LoadRoot(std::string("<clip name=\"C\" ") + row.group + "/>");
        EXPECT_EQ(scene->GetObject("_root.C")->GetGroup(), row.mask) << row.group;
    }
    // One clip with several flags at once, to show that they do not get in each other's way.
    const boost::shared_ptr<Scene> scene =
        LoadRoot("<clip name=\"C\" visible=\"false\" color=\"0x80FF0000\" bDrawCenter=\"1\" drawAbsolute=\"true\" "
                 "absoluteSize=\"true\"/>");
    const boost::shared_ptr<Clip> c = scene->GetObject("_root.C");
    EXPECT_FALSE(c->IsVisible());
    // The colour number is alpha, red, green, blue from the top byte down: 0x80FF0000 is alpha 128
    // and red 255.
    EXPECT_EQ(c->GetColor(), Color(255, 0, 0, 128));
    EXPECT_TRUE(c->GetDrawCenter());
    // No CenterColor is given, so this is the default, opaque black.
    EXPECT_EQ(c->GetCenterColor(), static_cast<int>(0xFF000000u));
    EXPECT_TRUE(c->GetDrawAbsolute());
    EXPECT_TRUE(c->GetAbsoluteSize());
}

// A clip element takes its colour and group once its children are read: what
// it read must outlast its children's elements, a nested load's included.
TEST_F(SceneTest, EachNestingLevelKeepsWhatItReadWhileItsChildrenAreRead) {
    // This file is merged inside Low, so a second load runs while Outer, Mid and Low are still
    // waiting for their own group. A record shared between levels would show up as a wrong group
    // on one of them.
    Write("deep.xml",
          "<scene><root><clip name=\"Far\" group=\"1\" color=\"0xFF00FF00\">"
          "<clip name=\"Farther\" group=\"10\" color=\"0xFF0000FF\"/></clip></root></scene>");
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<clip name=\"Outer\" group=\"101\" color=\"0x80FF0000\" transx=\"3\">"
        "<clip name=\"Mid\" group=\"110\" transx=\"4\"><int name=\"V\" value=\"7\" group=\"11\"/>"
        "<clip name=\"Low\" group=\"111\"><merge scene=\"deep.xml\"/></clip></clip>"
        "<FilledRect name=\"Box\" width=\"2\" height=\"2\" transx=\"9\"/></clip>");
    // The groups are the binary texts of the file: 101 is 5, 110 is 6, 11 is 3, 111 is 7 and 10 is
    // 2. Nearly all differ, so a value taken from a neighbouring level is noticed. Box has no
    // group and stays at -1.
    const struct {
        const char* path;
        int group;
        float x;
    } rows[] = {{"_root.Outer", 5, 3}, {"_root.Outer.Mid", 6, 4}, {"_root.Outer.Mid.V", 3, 0},
                {"_root.Outer.Mid.Low", 7, 0}, {"_root.Outer.Mid.Low.Far", 1, 0},
                {"_root.Outer.Mid.Low.Far.Farther", 2, 0}, {"_root.Outer.Box", -1, 9}};
    for (const auto& row : rows) {
        const boost::shared_ptr<Clip> c = scene->GetObject(row.path);
        ASSERT_TRUE(c) << row.path;
        EXPECT_EQ(c->GetGroup(), row.group) << row.path;
        EXPECT_EQ(c->GetTranslation().x, row.x) << row.path;
    }
    EXPECT_EQ(scene->GetObject("_root.Outer")->GetColor(), Color(255, 0, 0, 128));
    // Mid gives no colour itself, so what it shows is Outer's, passed down.
    EXPECT_EQ(scene->GetObject("_root.Outer.Mid")->GetColor(), Color(255, 0, 0, 128));
}

TEST_F(SceneTest, ImagesNeedTheirImageAndAlignOnTheirCel) {
    LoadImages();
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<Image name=\"NoPath\"><clip name=\"Lost\"/></Image>"
        "<Image name=\"Left\" Path=\"IMAGE_ONE\" align=\"left\" valign=\"bottom\" ScaleX=\"2\" transx=\"5\"/>"
        "<ImageEx name=\"Sheet\" Path=\"IMAGE_SHEET\" iStartFrame=\"3\" ReversedAnim=\"1\" Paused=\"true\" "
        "bAdditive=\"true\" color=\"0xFF00FF00\" fUPan=\"4\" visible=\"0\"><clip name=\"Kept\"/></ImageEx>");
    // An image element without a path makes no clip, and what is nested in it goes too: Lost is
    // not lifted to the root, as the count of two below confirms.
    EXPECT_FALSE(scene->GetObject("_root.NoPath"));
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 2);
    // Left alignment moves the clip right by half of 64, times the ScaleX of 2, which is 64, and
    // transx adds 5. Bottom alignment moves it up by half of 32; y grows downward.
    const boost::shared_ptr<Clip> left = scene->GetObject("_root.Left");
    // Half the 64 x 32 cel toward the anchor, scaled.
    EXPECT_EQ(left->GetTranslation(), KelmVector2(5.0f + 64.0f, -16.0f));
    const TImageExRenderable* one = ContentOf<TImageExRenderable>(left);
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->IsAnimating());  // a single cel never animates
    // Without a color attribute an image is drawn in opaque white, which leaves its own colours as
    // they are.
    EXPECT_EQ(one->GetDrawnColor(), Color(255, 255, 255, 255));

    // ImageEx is checked with the same renderable type as Image; the sheet differs in having
    // several cels.
    const boost::shared_ptr<Clip> sheetClip = scene->GetObject("_root.Sheet");
    TImageExRenderable* sheet = ContentOf<TImageExRenderable>(sheetClip);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->IsAnimating());
    EXPECT_TRUE(sheet->IsPaused());
    EXPECT_FALSE(sheet->IsVisible());
    EXPECT_TRUE(sheetClip->IsVisible());  // "visible" is the content's here
    // The start frame holds although the animation is reversed and paused.
    EXPECT_EQ(sheet->GetCurrentFrame(), 3);
    EXPECT_EQ(sheet->GetFrameCount(), 8);
    EXPECT_EQ(sheet->GetDrawnColor(), Color(0, 255, 0, 255));
    // The element's fUPan arrives in the content as uSpeed.
    EXPECT_EQ(sheet->uSpeed, 4.0f);
    // Unlike Lost above, this child stays, because its image was found.
    EXPECT_TRUE(scene->GetObject("_root.Sheet.Kept"));
}

TEST_F(SceneTest, TextsNeedAFont) {
    // The fixture's font needs a width for the space as well.
    font.widths[L' '] = 10.0f;
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<text name=\"NoFont\" sFont=\"FONT_NONE\" sText=\"x\"/>"
        "<text name=\"T\" sText=\"L#HELLO\" WordWrap=\"300\" align=\"right\" valign=\"bottom\" width=\"400\" "
        "height=\"100\" color=\"0xFF0000FF\"/>"
        "<text name=\"Small\" sFont=\"FONT_SMALL\" valign=\"middle\"/>");
    // Naming a font that cannot be found drops the whole element, whereas T below names none and
    // is still made.
    EXPECT_FALSE(scene->GetObject("_root.NoFont"));
    TRenderableString* t = ContentOf<TRenderableString>(scene->GetObject("_root.T"));
    ASSERT_NE(t, nullptr);
    // The leading "L#" is taken off before the text is kept as an id.
    EXPECT_EQ(t->GetText(), "HELLO");
    EXPECT_EQ(t->GetWideText(), L"HELLO");  // no application: the id itself
    // With no sFont attribute the text gets the fixture's font.
    EXPECT_EQ(t->GetFont(), &font);
    EXPECT_EQ(t->GetWrapWidth(), 300.0f);
    // For the horizontal alignment 1 is what "right" gives; for the vertical one, 2 is what
    // "bottom" gives.
    EXPECT_EQ(t->GetHAlign(), 1);
    // The anchor lies 150 in from the right edge at 400, and 150 is half the WordWrap of 300.
    EXPECT_EQ(t->GetAnchorX(), 400.0f - 150.0f);
    EXPECT_EQ(t->GetVAlign(), 2);
    EXPECT_EQ(t->GetAnchorY(), 100.0f - 20.0f / 2.0f);  // one line of spacing 20
    EXPECT_EQ(t->GetDrawnColor(), Color(0, 0, 255, 255));
    TRenderableString* small = ContentOf<TRenderableString>(scene->GetObject("_root.Small"));
    ASSERT_NE(small, nullptr);
    // "middle" is not one of the known words, so the value is the one the text was made with.
    EXPECT_EQ(small->GetVAlign(), 1);  // an unknown word keeps the alignment
}

// The engine-wide forced-text flag: while set, each text a scene file reads has
// its saved flag on, also a text without an id (which is made with it off).
TEST_F(SceneTest, TheForcedTextFlagForcesTheFlagOfTextsReadWhileItIsSet) {
    // The flag belongs to the whole process. Had an earlier test left it on, the round with false
    // would start from the wrong state.
    ASSERT_FALSE(IsForcedTextFlagSet());
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        SetForcedTextFlag(forced);
        const boost::shared_ptr<Scene> scene = LoadRoot("<text name=\"Empty\" sText=\"\"/><text name=\"Id\" sText=\"HI\"/>");
        // Switched off straight after the load and ahead of the checks, because a failing ASSERT
        // leaves the test at once and the flag would stay on for later tests.
        SetForcedTextFlag(false);
        TRenderableString* empty = ContentOf<TRenderableString>(scene->GetObject("_root.Empty"));
        TRenderableString* id = ContentOf<TRenderableString>(scene->GetObject("_root.Id"));
        ASSERT_TRUE(empty && id);
        // Only the text without an id follows the flag; the one with an id has its own flag on in
        // both rounds, as the next check shows.
        EXPECT_EQ(empty->GetReservedFlag(), forced);
        EXPECT_TRUE(id->GetReservedFlag());
    }
}

TEST_F(SceneTest, RectanglesFramesAndTypedValues) {
    LoadImages();
    // One scene holds a plain and an edge case of each kind, so an element with a bad value must
    // also leave the elements after it readable.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<FilledRect name=\"R\" width=\"200\" height=\"100\" align=\"right\" valign=\"top\" group=\"1\"/>"
        "<FilledRect name=\"Unit\"/>"
        "<Frame name=\"F\" width=\"20\" height=\"10\" borderIm=\"IMAGE_BORDER\" cornerIm=\"IMAGE_NONE\"/>"
        "<int name=\"I\" value=\"0x1F\"/><float name=\"F2\" value=\"2.75\"/><bool name=\"B\" value=\"TRUE\"/>"
        "<string name=\"S\" value=\"text\"/><int name=\"Bad\" value=\"many\"/>"
        // Attribute names are matched without case; an empty value, or a size
        // out of range, reads as the kind's default.
        "<FilledRect name=\"Cased\" WIDTH=\"30\" Height=\"6\"/><FilledRect name=\"Huge\" width=\"1e999\" height=\"4\"/>"
        "<float name=\"Empty\" value=\"\"/><string name=\"Upper\" VALUE=\"up\"/><int name=\"None\"/>");
    const boost::shared_ptr<Clip> r = scene->GetObject("_root.R");
    // Right alignment moves a box left by half its width, 200 / 2 = 100, and top alignment moves
    // it down by half its height, 100 / 2 = 50.
    EXPECT_EQ(r->GetTranslation(), KelmVector2(-100.0f, 50.0f));
    EXPECT_EQ(r->GetGroup(), -1);  // not applied to rectangles
    TRectRenderable* rect = ContentOf<TRectRenderable>(r);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->GetWidth(), 200.0f);
    EXPECT_NE(ContentOf<TFrameRenderable>(scene->GetObject("_root.F")), nullptr);
    // A side that is missing or out of range counts as 1, each side for itself: Huge loses its
    // width but keeps its height of 4.
    const struct {
        const char* path;
        float width, height;
    } boxes[] = {{"_root.Unit", 1, 1}, {"_root.Cased", 30, 6}, {"_root.Huge", 1, 4}};
    for (const auto& box : boxes) {
        TRectRenderable* b = ContentOf<TRectRenderable>(scene->GetObject(box.path));
        ASSERT_NE(b, nullptr) << box.path;
        EXPECT_EQ(b->GetWidth(), box.width) << box.path;
        EXPECT_EQ(b->GetHeight(), box.height) << box.path;
    }

    // Each value is kept both as text and as an int. The text is written anew from the value read,
    // so 0x1F becomes "31" and 2.75 becomes "2.750000", and the int of a float is cut to 2.
    // Strings give 0 here, and so does an int text that is no number.
    struct Row {
        const char* path;
        const char* text;
        int i;
    } rows[] = {{"_root.I", "31", 31}, {"_root.F2", "2.750000", 2}, {"_root.B", "true", 1},
                {"_root.S", "text", 0}, {"_root.Bad", "0", 0}, {"_root.Empty", "0.000000", 0},
                {"_root.Upper", "up", 0}, {"_root.None", "0", 0}};
    for (const Row& row : rows) {
        const boost::shared_ptr<Clip> clip = scene->GetObject(row.path);
        TClipVar* v = ContentOf<TClipVar>(clip);
        ASSERT_NE(v, nullptr) << row.path;
        EXPECT_EQ(v->text, row.text);
        EXPECT_EQ(v->intValue, row.i);
        // A typed value carries data and draws nothing, so its clip is not visible even though no
        // attribute says so.
        EXPECT_FALSE(clip->IsVisible());
    }
}

// A typed value takes its name, group and "value" as every element takes its
// properties (names in any case, the first pair of a name, an empty text the
// default) and nothing else of its attributes.
TEST_F(SceneTest, TypedValuesTakeTheirNameGroupAndValueAsEveryElementDoes) {
    // A mixes the case of its names, B puts an empty pair first, C repeats its name, D carries
    // properties that do not apply and names that only resemble known ones, and the last element
    // has an empty first name.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<int NAME=\"A\" Value=\"5\" GROUP=\"11\"/>"
        "<int name=\"B\" value=\"\" VALUE=\"5\" group=\"\" Group=\"1\"/>"
        "<string name=\"C\" value=\"x\" Value=\"y\" name=\"C2\"/>"
        "<float name=\"D\" value=\"1.5\" transx=\"9\" visible=\"1\" color=\"0xFF00FF00\" names=\"E\" "
        "valuex=\"3\" grou=\"1\" nam=\"G\"/>"
        "<bool name=\"\" NAME=\"F\" value=\"1\"/>");
    // For B the empty first pairs win over the later 5 and 1, leaving 0 and -1. For A the group
    // text 11 is binary, so 3.
    const struct {
        const char* path;
        const char* text;
        int group;
    } rows[] = {{"_root.A", "5", 3}, {"_root.B", "0", -1}, {"_root.C", "x", -1}, {"_root.D", "1.500000", -1}};
    for (const auto& row : rows) {
        const boost::shared_ptr<Clip> clip = scene->GetObject(row.path);
        ASSERT_TRUE(clip) << row.path;
        TClipVar* v = ContentOf<TClipVar>(clip);
        ASSERT_NE(v, nullptr) << row.path;
        EXPECT_EQ(v->text, row.text) << row.path;
        EXPECT_EQ(clip->GetGroup(), row.group) << row.path;
        // D asks for visible="1" and transx="9", and gets neither.
        EXPECT_FALSE(clip->IsVisible()) << row.path;
        EXPECT_EQ(clip->GetTranslation(), KelmVector2(0, 0)) << row.path;
    }
    EXPECT_FALSE(scene->GetObject("_root.C2"));
    EXPECT_FALSE(scene->GetObject("_root.F"));  // the empty first name counts
    // The bool counts as the fifth child: it was made, only without a name to find it by.
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 5);
}

// A reader is a plain function pointer, so the lambda below cannot capture; it hands its findings
// out through these two variables.
float gSeenTransX = 0.0f;
const char* gSeenValue = nullptr;

// A reader registered in the place of a typed value's gets the whole record;
// the built-in reader registered back reads values again.
TEST_F(SceneTest, AReaderInThePlaceOfATypedValuesGetsTheWholeRecord) {
    // Kept so that the built-in reader can be registered again. The check for null matters, as
    // putting back a null reader would leave "int" without one.
    const ObjectKindReader builtIn = FindObjectKind("int");
    ASSERT_NE(builtIn, nullptr);
    // Registering under a name already in use replaces its reader for the loads that follow.
    RegisterObjectKind("int", [](const ObjectElement& e) {
        gSeenTransX = e.props.transX;
        gSeenValue = e.props.valueText;
        // The reader also takes the element's end tag, so that the load goes on behind the
        // element.
        e.scene.ExpectEndTag();
    });
    LoadRoot("<int name=\"I\" value=\"4\" TransX=\"7\"/>");
    // Put back right after the load, because the table of kinds outlives this test and the load
    // below has another int in it.
    RegisterObjectKind("int", builtIn);
    EXPECT_EQ(gSeenTransX, 7.0f);
    // Compared with null only. The text belongs to the element that was read, and the load that
    // held it has ended, so the pointer must not be followed here.
    EXPECT_NE(gSeenValue, nullptr);
    const boost::shared_ptr<Scene> scene = LoadRoot("<int name=\"J\" value=\"4\" group=\"10\"/>");
    TClipVar* v = ContentOf<TClipVar>(scene->GetObject("_root.J"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->intValue, 4);
    // The group text 10 is binary and gives 2, so the built-in reader also handles the group
    // again.
    EXPECT_EQ(scene->GetObject("_root.J")->GetGroup(), 2);
}

// The load reads each nesting level's elements into one record, read again
// for each: whatever element came before, the record reads the next one as a
// new record reads it, every field.
TEST(ObjectPropertiesTest, ARecordReadAgainReadsAsANewRecord) {
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    // Each element sets a different set of fields, and the first sets none, so a field left over
    // from the element before has nowhere to hide. After the element with Filtering 0, for
    // instance, the empty element must bring filtering back to its default.
    const Attributes elements[] = {
        {},
        {{"name", "N"}, {"transx", "3"}, {"transy", "12.5"}, {"scale", "1.5"}, {"group", "101"}},
        {{"name", "B"}, {"width", "200"}, {"height", "80"}, {"color", "0xC0203060"}, {"align", "left"}},
        {{"id", "I"}, {"ScreenAlign", "center"}, {"ScreenVAlign", "bottom"}, {"path", "P"}, {"valign", "top"},
         {"rotate", "9"}, {"bFlipH", "1"}, {"bFlipV", "1"}, {"ScaleX", "2"}, {"ScaleY", "3"}},
        {{"visible", "0"}, {"bDrawCenter", "1"}, {"CenterColor", "7"}, {"DrawAbsolute", "1"},
         {"AbsoluteSize", "1"}, {"bAdditive", "1"}, {"value", "v"}},
        {{"Paused", "1"}, {"ReversedAnim", "1"}, {"Filtering", "0"}, {"UseAlpha", "0"}, {"iStartFrame", "4"},
         {"fUPan", "0.5"}, {"fVPan", "0.25"}, {"Additive", "1"}},
        // Present but empty: taken, with the defaults.
        {{"transx", ""}, {"color", ""}, {"align", ""}, {"width", ""}},
    };
    // The record as one text. Absent texts are shown as "-", and the has-flags are included,
    // because a stale flag beside a default value would otherwise go unseen.
    const auto fields = [](const ObjectProperties& p) {
        std::string text = std::string(p.nameText ? p.nameText : "-");
        for (const std::string_view v : {p.id, p.screenAlign, p.screenVAlign, p.path, p.align, p.valign})
            text += "|" + std::string(v);
        text += "|" + std::string(p.valueText ? p.valueText : "-");
        // to_string writes six decimals, which keeps the fractions used above, such as 0.25 and
        // 12.5, apart.
        for (const float f : {p.scaleX, p.scaleY, p.rotate, p.transX, p.transY, p.uPan, p.vPan, p.width, p.height})
            text += "|" + std::to_string(f);
        for (const int i : {int(p.flipH), int(p.flipV), int(p.visible), p.color, int(p.hasColor), int(p.drawCenter),
                            p.centerColor, int(p.drawAbsolute), int(p.absoluteSize), p.group, int(p.paused),
                            int(p.reversed), int(p.filtering), int(p.useAlpha), int(p.additive), p.startFrame,
                            int(p.hasWidth), int(p.hasHeight)})
            text += "|" + std::to_string(i);
        return text;
    };
    // The elements are built first and outlive the records, whose value text points into the
    // element it came from.
    std::vector<XMLElement> xml(std::size(elements));
    for (size_t i = 0; i < xml.size(); ++i)
        for (const auto& a : elements[i]) xml[i].SetAttribute(a.first, a.second);
    // Each element follows each other one and also itself, 7 times 7 pairs, since what is left
    // over depends on the order.
    for (size_t before = 0; before < xml.size(); ++before)
        for (size_t next = 0; next < xml.size(); ++next) {
            SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(next));
            ObjectProperties fresh;
            fresh.Read(xml[next]);
            // The same record reads twice with nothing reset in between; clearing it is left to
            // Read.
            ObjectProperties again;
            again.Read(xml[before]);
            again.Read(xml[next]);
            EXPECT_EQ(fields(again), fields(fresh));
        }
}

// A name the file gives twice (in any case) is the first pair's alone, an
// empty first pair included: every property reads as from that pair by itself.
// Only a parsed list holds repeats (setting an attribute replaces it).
TEST_F(SceneTest, ANameGivenTwiceReadsAsItsFirstPairAlone) {
    // The second value always differs from the first in what it would set, so taking the wrong
    // pair shows. For "height" the first is out of range: it must give the default and not fall
    // through to the 30 that follows.
    const struct {
        const char* name;
        const char* first;
        const char* second;
    } rows[] = {
        {"name", "N", "M"}, {"id", "I", "J"}, {"scale", "2", "3"}, {"ScaleX", "3", "4"}, {"ScaleY", "4", "5"},
        {"rotate", "45", "9"}, {"transx", "-7.5", "2"}, {"transy", "0x10", "2"}, {"bFlipH", "0", "1"},
        {"bFlipV", "false", "true"}, {"ScreenAlign", "right", "center"}, {"ScreenVAlign", "bottom", "center"},
        {"visible", "1", "0"}, {"color", "0x80FF0000", "7"}, {"bDrawCenter", "0", "1"}, {"CenterColor", "255", "7"},
        {"drawAbsolute", "0", "1"}, {"absoluteSize", "0", "1"}, {"group", "110", "1"}, {"Path", "A", "B"},
        {"align", "left", "right"}, {"valign", "top", "bottom"}, {"Paused", "0", "1"}, {"ReversedAnim", "0", "1"},
        {"Filtering", "1", "0"}, {"UseAlpha", "1", "0"}, {"bAdditive", "0", "1"}, {"Additive", "0", "1"},
        {"iStartFrame", "3", "4"}, {"fUPan", "0.5", "1"}, {"fVPan", "0.25", "1"}, {"width", "20", "30"},
        {"height", "1e999", "30"}, {"value", "v", "w"},
    };
    for (const auto& row : rows)
        for (const char* first : {row.first, ""}) {
            const std::string upper = NameInCase(row.name, 2);
            // Three pairs of one name, the middle one in upper case, as in name="N" NAME="M"
            // name="M". This covers a repeat in other letters as well as an exact one.
            const std::string xml = std::string("<e ") + row.name + "=\"" + first + "\" " + upper + "=\"" +
                                    row.second + "\" " + row.name + "=\"" + row.second + "\"/>";
            SCOPED_TRACE(xml);
            Write("twice.xml", xml);
            XMLParser parser;
            ASSERT_TRUE(parser.OpenFile("twice.xml", 1, true));
            XMLElement element;
            ASSERT_TRUE(parser.NextElement(element));
            // The list keeps the repeats as they stand in the file, so it is the reading of the
            // properties that has to choose the first.
            ASSERT_EQ(element.GetAttributes().AsRead().size(), 3u);
            ObjectProperties read;
            read.Read(element);
            // The expected record comes from an element with the first pair and nothing else.
            XMLElement alone;
            alone.SetAttribute(row.name, first);
            ObjectProperties expected;
            expected.Read(alone);
            EXPECT_EQ(DescribeProperties(read), DescribeProperties(expected));
        }
}

// A box is placed in one step as its properties and then its alignment place
// a new clip in two: the same parts and local matrix, to the bit (a -0 too).
TEST_F(SceneTest, ABoxIsPlacedAsItsPropertiesAndThenItsAlignmentWould) {
    using Attributes = std::vector<std::pair<const char*, const char*>>;
    // Rows mix alignment with scale, rotation, flips and screen words, because the alignment's
    // move passes through the transform the properties have set. Fractions such as 0.1 and 0.3
    // have no exact float, so a different order of additions could change the last bit.
    const Attributes rows[] = {
        {},
        {{"transx", "-0"}, {"transy", "0.1"}},
        {{"align", "left"}, {"valign", "bottom"}, {"transx", "0.3"}, {"transy", "-7.25"}},
        {{"align", "right"}, {"scale", "1.5"}, {"rotate", "30"}, {"transx", "1e-8"}},
        {{"bFlipH", "1"}, {"ScaleY", "-2"}, {"align", "left"}, {"transx", "-100"}},
        {{"ScreenAlign", "center"}, {"ScreenVAlign", "bottom"}, {"valign", "top"}, {"transy", "0.7"}},
        {{"align", "right"}, {"scale", "0"}},  // the alignment's move is -0
    };
    for (const Attributes& attributes : rows) {
        // The same attributes go into the scene text and into an element set by hand, so that both
        // ways start from equal input.
        std::string text = "<FilledRect name=\"R\" width=\"33\" height=\"17\"";
        XMLElement element;
        element.SetAttribute("width", "33");
        element.SetAttribute("height", "17");
        for (const auto& a : attributes) {
            text += std::string(" ") + a.first + "=\"" + a.second + "\"";
            element.SetAttribute(a.first, a.second);
        }
        SCOPED_TRACE(text);
        const boost::shared_ptr<Scene> scene = LoadRoot(text + "/>");
        const boost::shared_ptr<Clip> clip = scene->GetObject("_root.R");
        ASSERT_TRUE(clip);
        ObjectProperties p;
        p.Read(element);
        TTransform expected;
        ApplyObjectProperties(expected, p);
        // The two-step way: properties first, then the alignment's offset moved through the
        // transform they made. Turning the steps round would leave the offset without the scale
        // and the rotation. A side that is not given counts as 1, as for a loaded box.
        expected.TranslateVec(BoxAlignOffset(p, p.hasWidth ? p.width : 1.0f, p.hasHeight ? p.height : 1.0f));
        const KelmVector2 t = clip->GetTranslation(), et = expected.GetTranslation();
        const KelmVector2 s = clip->GetScale(), es = expected.GetScale();
        const float r = clip->GetRotation(), er = expected.GetRotation();
        // Bytes are compared because == takes -0 and 0 as equal. In the last row the offset of
        // -16.5 times a scale of 0 is -0, and a sign lost or gained in the sum would pass an
        // ordinary comparison.
        EXPECT_EQ(std::memcmp(&t, &et, sizeof t), 0) << t.x << "," << t.y << " against " << et.x << "," << et.y;
        EXPECT_EQ(std::memcmp(&s, &es, sizeof s), 0);
        EXPECT_EQ(std::memcmp(&r, &er, sizeof r), 0);
        // The matrix is checked as well as its parts, since it is worked out from them and could
        // be stale while they are right.
        const KelmMatrix3 m = clip->GetLocalMatrix(), em = expected.GetLocalMatrix();
        EXPECT_EQ(std::memcmp(&m, &em, sizeof m), 0);
    }
}

TEST_F(SceneTest, FadersAndModifiersTakeTheirAttributes) {
    LoadImages();
    // Four elements in one go are faders, which need an image, and the last three are modifiers,
    // which do not.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<SinFader name=\"Sin\" Path=\"IMAGE_ONE\" fMinFade=\"0.2\" A1=\"3\" visible=\"false\"/>"
        "<SinFader name=\"NoImage\"/>"
        "<InfFader name=\"Inf\" Path=\"IMAGE_ONE\" fWaitTime=\"0.5\" fWaitTimeLow=\"2\" fFadeInTime=\"0\" "
        "Cycles=\"2\" Looping=\"false\" Paused=\"1\"/>"
        "<Fader name=\"Plain\" Path=\"IMAGE_ONE\" fMaxFade=\"0.6\"/>"
        "<waver name=\"W\" fWaveScaleX=\"10\" fXDampingScaleFact=\"3\" bEnabled=\"false\"><clip name=\"In\"/></waver>"
        "<rotator name=\"R\" fRotationSpeed=\"90\" fRotationDampingFact=\"-5000\"/>"
        "<scaler name=\"S\" fScaleSpeedX=\"2\"/>");
    TFaderSin* sin = ContentOf<TFaderSin>(scene->GetObject("_root.Sin"));
    ASSERT_NE(sin, nullptr);
    EXPECT_EQ(sin->GetLowerLimit(), 0.2f);
    EXPECT_FALSE(sin->IsRunning());
    EXPECT_FALSE(sin->IsAdditive());  // "bAdditive" decides, false by default
    EXPECT_EQ(sin->GetParams(0).amplitude, 1.0f);
    // A1 sets the frequency of entry 1 and leaves its amplitude of 2 alone; the amplitudes of 1
    // and 2 checked here are defaults.
    EXPECT_EQ(sin->GetParams(1).frequency, 3.0f);
    EXPECT_EQ(sin->GetParams(1).amplitude, 2.0f);
    // The fader takes its size from its image, which is 64 wide.
    EXPECT_EQ(sin->GetWidth(), 64);
    // A fader without an image is dropped, as an image element is.
    EXPECT_FALSE(scene->GetObject("_root.NoImage"));

    TFaderInf* inf = ContentOf<TFaderInf>(scene->GetObject("_root.Inf"));
    ASSERT_NE(inf, nullptr);
    EXPECT_EQ(inf->holdLow, 0.5f);  // a non-zero "fWaitTime" sets both
    EXPECT_EQ(inf->holdHigh, 0.5f);
    // A rise time of 0 is raised to 0.001, so the fader does not keep a zero duration.
    EXPECT_EQ(inf->GetRiseTime(), 0.001f);
    EXPECT_EQ(inf->GetRepeatCount(), 2);
    EXPECT_FALSE(inf->IsLoopForever());
    // Paused halts the fader but does not keep it from being started; the two states are separate.
    EXPECT_TRUE(inf->IsHalted());
    EXPECT_TRUE(inf->IsStarted());

    TFader* plain = ContentOf<TFader>(scene->GetObject("_root.Plain"));
    ASSERT_NE(plain, nullptr);
    // A plain fader that has not been updated yet stands at its upper limit.
    EXPECT_EQ(plain->GetValue(), 0.6f);

    const boost::shared_ptr<Clip> w = scene->GetObject("_root.W");
    // A modifier is held by the clip apart from its content, so ContentOf would not find it.
    TWaver* waver = dynamic_cast<TWaver*>(w->GetTransModifier().get());
    ASSERT_NE(waver, nullptr);
    EXPECT_EQ(waver->waveScaleX, 10.0f);
    // The damping of 3 in the file is limited to 1.
    EXPECT_EQ(waver->xDamping, 1.0f);
    EXPECT_FALSE(waver->enabled);
    EXPECT_TRUE(scene->GetObject("_root.W.In"));
    TRotator* rotator = dynamic_cast<TRotator*>(scene->GetObject("_root.R")->GetTransModifier().get());
    ASSERT_NE(rotator, nullptr);
    EXPECT_EQ(rotator->speed, 90.0f);
    // The rotator has wider limits: -5000 is held at -1000.
    EXPECT_EQ(rotator->damping, -1000.0f);
    TScaler* scaler = dynamic_cast<TScaler*>(scene->GetObject("_root.S")->GetTransModifier().get());
    ASSERT_NE(scaler, nullptr);
    // Only the speed was given, so the scale itself keeps its default of 1.
    EXPECT_EQ(scaler->scaleX, 1.0f);
    EXPECT_EQ(scaler->scaleSpeedX, 2.0f);
}

TEST_F(SceneTest, ImportsCopyLibraryTemplatesAndMergesMoveRootObjects) {
    // The file has both a library and a root, so that the two merges below can show which part
    // each of them takes.
    Write("parts.xml",
          "<scene><library><clip name=\"Extra\"/></library>"
          "<root><clip name=\"Shared\" transx=\"99\"/><clip name=\"New\"><clip name=\"Inner\"/></clip></root></scene>");
    // The second text holds the library. Its Button must be read before the import that copies it.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<import name=\"A\" id=\"Button\" transx=\"5\" visible=\"false\"/>"
        "<import name=\"B\" id=\"Missing\"/><import name=\"C\"/>"
        "<clip name=\"Shared\"/><merge scene=\"parts.xml\"/><merge scene=\"gone.xml\"/>",
        "<library><clip name=\"Button\" transx=\"10\" scale=\"2\"><clip name=\"Label\"/></clip>"
        "<merge scene=\"parts.xml\"/></library>");
    const boost::shared_ptr<Clip> a = scene->GetObject("_root.A");
    ASSERT_TRUE(a);
    // The template's 10 and the import's 5 are added to 15. The template's scale of 2 is not
    // applied to the 5, which would have given 20.
    EXPECT_EQ(a->GetTranslation(), KelmVector2(15.0f, 0.0f));  // on top of the template's
    EXPECT_EQ(a->GetScale(), KelmVector2(2.0f, 2.0f));
    EXPECT_FALSE(a->IsVisible());
    EXPECT_TRUE(scene->GetObject("_root.A.Label"));
    // The copy is deep: the label under A is another clip than the one in the library, so changing
    // one leaves the other.
    EXPECT_NE(scene->GetObject("_root.A.Label"), scene->GetObject("_library.Button.Label"));
    // An unknown id and a missing id both leave no clip behind. The load as a whole still goes on,
    // also past the merge of a file that does not exist.
    EXPECT_FALSE(scene->GetObject("_root.B"));
    EXPECT_FALSE(scene->GetObject("_root.C"));
    // The merged root keeps the existing "Shared"; the library merge takes "_library".
    EXPECT_EQ(scene->GetObject("_root.Shared")->GetTranslation().x, 0.0f);
    EXPECT_TRUE(scene->GetObject("_root.New"));
    EXPECT_TRUE(scene->GetObject("_library.Extra"));
    EXPECT_FALSE(scene->GetObject("_library.New"));
    // Merged objects, and copies of merged templates, belong to this scene.
    EXPECT_EQ(scene->GetObject("_root.New.Inner")->GetScene(), scene);
    EXPECT_EQ(scene->GetObject("_library.Extra")->GetScene(), scene);
    EXPECT_EQ(scene->GetRoot()->AddChildCopy(scene->GetObject("_library.Extra"))->GetScene(), scene);
}

TEST_F(SceneTest, AnimationsAndSoundsTakeFlagsColourAndGroupBeforeTheirChildren) {
    // Both elements carry the same flags and colour, so one loop can check them; only the groups
    // differ, 101 for 5 and 11 for 3.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<Animation name=\"Anim\" color=\"0x80FF0000\" group=\"101\" bDrawCenter=\"1\" drawAbsolute=\"true\">"
        "<clip name=\"Inside\"/></Animation>"
        "<SoundXAudio name=\"Sound\" path=\"s.ogg\" color=\"0x80FF0000\" group=\"11\" bDrawCenter=\"1\""
        " drawAbsolute=\"true\"/>");
    const boost::shared_ptr<Clip> anim = scene->GetObject("_root.Anim");
    const boost::shared_ptr<Clip> sound = scene->GetObject("_root.Sound");
    ASSERT_TRUE(anim && sound);
    for (const auto& clip : {anim, sound}) {
        EXPECT_EQ(clip->GetColor(), Color(255, 0, 0, 128)) << clip->GetName();
        EXPECT_TRUE(clip->GetDrawCenter()) << clip->GetName();
        EXPECT_TRUE(clip->GetDrawAbsolute()) << clip->GetName();
    }
    EXPECT_EQ(anim->GetGroup(), 5);
    EXPECT_EQ(sound->GetGroup(), 3);
    // The sound's clip is hidden without an attribute asking for it.
    EXPECT_FALSE(sound->IsVisible());
    // Children read after the colour was set take it on as they are attached.
    EXPECT_EQ(scene->GetObject("_root.Anim.Inside")->GetColor(), Color(255, 0, 0, 128));
}

// Each clip's world matrix, colours, and what the tree draws, as text.
std::string PushedState(Clip& top, Graphics* g) {
    // The clips come first and the draws after them, so a failure shows whether the stored state
    // or only the drawing differs.
    std::string out;
    // Held in a std::function because a lambda cannot call itself by name otherwise; the reference
    // to visit stays good for the recursion inside this call.
    std::function<void(const Clip&, const std::string&)> visit = [&](const Clip& clip, const std::string& path) {
        const KelmMatrix3 w = clip.GetWorldMatrix();
        // The combined and the own colour are both written, since a push that mixed them up could
        // still leave one of them right.
        const Color c = clip.GetColor(), own = clip.GetOwnColor();
        char line[256];
        std::snprintf(line, sizeof line, "%s: %g %g %g %g %g %g | %d %d %d %d | %d %d %d %d\n", path.c_str(), w.m00,
                      w.m01, w.m10, w.m11, w.m20, w.m21, c.mRed, c.mGreen, c.mBlue, c.mAlpha, own.mRed, own.mGreen,
                      own.mBlue, own.mAlpha);
        out += line;
        for (const boost::shared_ptr<Clip>& child : clip.GetChildren()) visit(*child, path + "." + child->GetName());
    };
    visit(top, top.GetName());
    // The cast is not checked, so g must be a RecordingGraphics.
    auto& draws = static_cast<test::RecordingGraphics*>(g)->draws;
    // The recorder is used for several calls in a row, and draws left from the one before would be
    // counted again.
    draws.clear();
    top.DrawAt(g);
    for (const test::RecordingGraphics::Draw& d : draws) {
        char line[256];
        std::snprintf(line, sizeof line, "%s %g %g %g %g %g %g | %d %d %d %d\n", d.what.c_str(), d.matrix.m[0][0],
                      d.matrix.m[0][1], d.matrix.m[1][0], d.matrix.m[1][1], d.matrix.m[2][0], d.matrix.m[2][1],
                      d.color.mRed, d.color.mGreen, d.color.mBlue, d.color.mAlpha);
        out += line;
    }
    return out;
}

// The reader pushes each clip's colour and matrix once, from the outermost
// clip whose push carries it, not again from each ancestor: the loaded trees
// must be exactly as a full push from their tops leaves them, under every kind
// of parent (clips, modifiers, images that attach before their children,
// unknown elements, animations) and in a library imported from inside a clip.
TEST_F(SceneTest, ALoadedTreeIsAsAFullPushFromItsTopLeavesIt) {
    LoadImages();
    // The import comes from a file whose top element is a library, not a scene.
    Write("more.xml",
          "<library><clip name=\"Imported\" color=\"0x8000FF00\" transx=\"7\">"
          "<FilledRect name=\"R\" width=\"4\" height=\"4\"/></clip></library>");
    // The first text is the root's content. A modifier, an image, an unknown element, an animation
    // and an import all sit two clips deep, below colours and transforms that have to reach them.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<clip name=\"A\" color=\"0xC0FF8040\" transx=\"10\" scale=\"2\">"
        "  <clip name=\"B\" color=\"0x80FFFFFF\" transy=\"5\" rotate=\"90\">"
        "    <FilledRect name=\"R1\" width=\"8\" height=\"6\" color=\"0xFF102030\" align=\"left\"/>"
        "    <rotator name=\"Rot\" color=\"0xFF00FF00\" transx=\"3\"><FilledRect name=\"R2\" width=\"2\" height=\"2\"/>"
        "      <clip name=\"Deep\" transx=\"1\" color=\"0x40FFFFFF\"><FilledRect name=\"R3\" width=\"1\" height=\"1\"/>"
        "      </clip></rotator>"
        "    <Image name=\"I\" Path=\"IMAGE_ONE\" transx=\"4\"><clip name=\"UnderImage\" color=\"0xFF0000FF\">"
        "      <FilledRect name=\"R4\" width=\"3\" height=\"3\"/></clip></Image>"
        "    <unknown><clip name=\"Lifted\" transx=\"2\"><FilledRect name=\"R5\" width=\"5\" height=\"5\"/></clip>"
        "    </unknown>"
        "    <Animation name=\"Anim\" transx=\"6\" color=\"0xFFFF0000\"><clip name=\"InAnim\" transy=\"1\">"
        "      <FilledRect name=\"R6\" width=\"1\" height=\"2\"/></clip></Animation>"
        "    <import name=\"Copy\" id=\"Template\" transx=\"9\"/>"
        "  </clip>"
        "</clip>"
        "<FilledRect name=\"Top\" width=\"1\" height=\"1\" transx=\"-3\"/>",
        "<library><clip name=\"Template\" color=\"0xFF00FFFF\"><FilledRect name=\"TR\" width=\"2\" height=\"1\"/>"
        "</clip><clip name=\"Holder\" color=\"0x80808080\" transx=\"20\"><include name=\"more.xml\"/>"
        "<FilledRect name=\"HR\" width=\"2\" height=\"2\"/></clip></library>");
    // These checks come first because two trees lacking the same branch would compare as equal,
    // and the test would pass without having covered that kind of parent.
    ASSERT_TRUE(scene->GetObject("_root.A.B.Rot.Deep"));
    ASSERT_TRUE(scene->GetObject("_root.A.B.I.UnderImage"));
    ASSERT_TRUE(scene->GetObject("_root.A.B.Lifted"));
    ASSERT_TRUE(scene->GetObject("_root.A.B.Anim.InAnim"));
    ASSERT_TRUE(scene->GetObject("_root.A.B.Copy"));
    // The included clip lands right under the library and not under Holder, where the include
    // stands.
    ASSERT_TRUE(scene->GetObject("_library.Imported"));
    test::RecordingGraphics g;
    for (const boost::shared_ptr<Clip>& top : {scene->GetRoot(), scene->GetLibrary()}) {
        SCOPED_TRACE(top->GetName());
        // Taken before the push below, which overwrites the very state under test.
        const std::string loaded = PushedState(*top, &g);
        // The full push, in two halves: the colour goes down through SetParentColor and the
        // matrices through UpdateChildren. If the load has already left the tree right, neither
        // changes a value.
        top->SetParentColor(top->GetColor());
        top->UpdateChildren();
        EXPECT_EQ(loaded, PushedState(*top, &g));
    }
}

// The root's subtrees get their colours as they are placed under it, not from
// one push at the end: a coloured root, and every way a clip comes under it
// (clip elements placed after their children, images and animations placed
// before theirs, a plain item, a merged scene's clips, a library copy), must
// still leave the tree as one full push from the root does.
TEST_F(SceneTest, ARootsSubtreesAreColouredAsOnePushFromTheRootLeavesThem) {
    LoadImages();
    Write("parts.xml",
          "<scene><root color=\"0x80FF0000\"><clip name=\"Merged\" color=\"0xC000FF00\">"
          "<FilledRect name=\"MR\" width=\"1\" height=\"1\"/></clip></root></scene>");
    // Written as a whole file because the root element itself needs a colour here. 0x80FF8040 is
    // alpha 128, red 255, green 128 and blue 64, and Item, which has no colour, must show exactly
    // that.
    Write("s.xml",
          "<scene><library><clip name=\"Template\" color=\"0xFF00FFFF\"><FilledRect name=\"TR\" width=\"2\""
          " height=\"1\"/></clip></library>"
          "<root color=\"0x80FF8040\">"
          "<clip name=\"A\" color=\"0xC0FFFFFF\"><FilledRect name=\"R1\" width=\"1\" height=\"1\"/></clip>"
          "<FilledRect name=\"Top\" width=\"1\" height=\"1\" color=\"0xFF102030\"/>"
          "<Image name=\"I\" Path=\"IMAGE_ONE\"><clip name=\"UnderImage\" color=\"0xFF0000FF\">"
          "<FilledRect name=\"R2\" width=\"3\" height=\"3\"/></clip><FilledRect name=\"R3\" width=\"2\" height=\"2\"/>"
          "</Image>"
          "<Animation name=\"Anim\" color=\"0x80FFFFFF\"><clip name=\"InAnim\" color=\"0x80FF00FF\">"
          "<FilledRect name=\"R4\" width=\"1\" height=\"2\"/></clip></Animation>"
          "<item name=\"Item\" transx=\"4\"/>"
          "<merge scene=\"parts.xml\"/>"
          "<import name=\"Copy\" id=\"Template\"/>"
          "</root></scene>");
    const boost::shared_ptr<Scene> scene = Scene::Create();
    ASSERT_TRUE(scene->Load("s.xml"));
    // One path for each way of coming under the root. A missing branch would be missing from both
    // texts and go unnoticed in the comparison.
    for (const char* path : {"_root.A.R1", "_root.I.UnderImage.R2", "_root.I.R3", "_root.Anim.InAnim.R4", "_root.Item",
                             "_root.Merged.MR", "_root.Copy.TR"})
        ASSERT_TRUE(scene->GetObject(path)) << path;
    // The root's own colour reaches what lies right under it.
    EXPECT_EQ(scene->GetObject("_root.Item")->GetColor(), Color(255, 128, 64, 128));
    test::RecordingGraphics g;
    const boost::shared_ptr<Clip> root = scene->GetRoot();
    const std::string loaded = PushedState(*root, &g);
    // Only the colour is pushed again; the matrices are the concern of the test before.
    // PushedState still writes them, so an unexpected change would show.
    root->SetParentColor(root->GetColor());
    EXPECT_EQ(loaded, PushedState(*root, &g));
}

TEST_F(SceneTest, KindsOfLaterReadersArePassedOverWithoutHarm) {
    // The elements that leave nothing stand between others that do, so a reader that took too much
    // or too little of the file would lose a later clip.
    const boost::shared_ptr<Scene> scene = LoadRoot(
        "<Animation name=\"Anim\" transx=\"3\"><Timelines><Timeline Id=\"x\"><k/></Timeline></Timelines>"
        "<clip name=\"Inside\"/></Animation>"
        "<graph><node id=\"1\"/></graph>"
        "<SoundXAudio path=\"null\"/><particle Path=\"P\"/><BezierPath PX0=\"1\"/>"
        "<item name=\"Item\" transx=\"4\"/><HoItem name=\"Ho\" HoList=\"L\"/>"
        "<clip name=\"Last\"/>");
    EXPECT_EQ(scene->GetObject("_root.Anim")->GetTranslation().x, 3.0f);
    EXPECT_TRUE(scene->GetObject("_root.Anim.Inside"));
    EXPECT_EQ(scene->GetObject("_root.Item")->GetTranslation().x, 4.0f);
    EXPECT_TRUE(scene->GetObject("_root.Ho"));
    // The HoItem makes its clip, but no variable comes of its list.
    EXPECT_FALSE(scene->GetVariable("HO_LIST_NAME"));
    EXPECT_TRUE(scene->GetObject("_root.Last"));
    // Anim, Item, Ho and Last. The graph, the sound with a "null" path, the particle and the path
    // element add no child.
    EXPECT_EQ(scene->GetRoot()->GetChildCount(), 4);
    EXPECT_NE(FindObjectKind("clip"), nullptr);
    EXPECT_EQ(FindObjectKind("Clip"), nullptr);  // element names are exact
}


// Element names are matched exactly and whole; a kind registered by a layer
// above is found beside the built-in ones.
TEST(ObjectKindsTest, NamesAreMatchedExactlyAndWhole) {
    // The built-in kinds, of many lengths from "int" up, several of which share a start, such as
    // Image and ImageEx or int and InfFader in their first letters' spelling.
    const char* known[] = {"include", "clip",   "waver",  "rotator",  "scaler", "text",       "Image",
                           "ImageEx", "FilledRect", "Frame", "HoItem", "item", "SinFader", "InfFader",
                           "BezierPath", "int", "float", "bool", "string", "Fader", "particle", "import",
                           "merge", "Animation", "graph", "Timelines", "NamedFrames", "SoundXAudio"};
    for (const char* name : known) EXPECT_NE(FindObjectKind(name), nullptr) << name;
    // Near misses: a start of a known name, a letter more, another case. The last three are
    // elements of the scene file's frame and not object kinds.
    const char* unknown[] = {"",      "c",         "cli",       "clipp",       "Clip",       "CLIP",
                             "Imag",  "ImageExx",  "FilledRec", "FilledRectX", "int2",       "in",
                             "Fade",  "Faders",    "inT",       "SoundXAudio1", "NamedFramesAndMore",
                             "scene", "root",      "library"};
    for (const char* name : unknown) EXPECT_EQ(FindObjectKind(name), nullptr) << name;

    // The kind stays registered: no file of the other tests uses the name.
    static const char kLong[] = "ATestKindWithAVeryLongElementName";
    // Without captures the lambda turns into a function pointer, which can be compared with what
    // the lookup returns.
    const ObjectKindReader reader = [](const ObjectElement& e) { e.scene.ExpectEndTag(); };
    RegisterObjectKind(kLong, reader);
    EXPECT_EQ(FindObjectKind(kLong), reader);
    // A long name must be compared to its end: one letter fewer and one letter more both find
    // nothing.
    EXPECT_EQ(FindObjectKind("ATestKindWithAVeryLongElementNam"), nullptr);
    EXPECT_EQ(FindObjectKind("ATestKindWithAVeryLongElementNameX"), nullptr);

    // Names of 16 bytes and of 17 (each side of the longest packed whole).
    static const char k16[] = "ATestKind16Bytes";
    // Static like the other names here, because the kind stays registered after the test has
    // ended.
    static const char k17[] = "ATestKind17BytesX";
    // A second reader with another body, so that the checks can tell which of the two was found.
    const ObjectKindReader other = [](const ObjectElement& e) { e.scene.SkipContent(); };
    RegisterObjectKind(k16, reader);
    RegisterObjectKind(k17, other);
    EXPECT_EQ(FindObjectKind(k16), reader);
    EXPECT_EQ(FindObjectKind(k17), other);
    // Names that cross the border in both directions: 15 and 17 bytes against the name of 16, and
    // then 16 bytes against the name of 17. A lookup that compared only the first 16 bytes would
    // take some of them for matches.
    EXPECT_EQ(FindObjectKind("ATestKind16Byte"), nullptr);
    EXPECT_EQ(FindObjectKind("ATestKind16BytesX"), nullptr);
    EXPECT_EQ(FindObjectKind("ATestKind17Bytes"), nullptr);
    // A kind registered again takes the place of the first reader.
    RegisterObjectKind(k16, other);
    EXPECT_EQ(FindObjectKind(k16), other);
}

}  // namespace
}  // namespace Kelm
