/*
 * Checks how a font definition text is parsed and how the font made from it measures and draws.
 * The fixture writes definitions to files; the parser tests compare a one-line summary of the
 * result, the font tests the numbers a loaded font reports. Drawing is judged by what reaches the
 * fixture's renderer: its list of calls and the last batch of rectangles or quads. Expected
 * positions and widths mostly follow from the glyphs MakeFont describes and the layer's ascent of
 * 9.
 */
#include "engine/graphics/SimpleFont.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/graphics/FontDefinition.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/GraphicsGlobals.h"
#include "engine/io/PakInterface.h"
#include "engine/io/UTFReader.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/TextUtils.h"
#include "tests/support/ResourceTestSupport.h"
#include "tests/support/ShellFakes.h"

namespace Kelm {
namespace {

using test::Fmt;
using test::ResourceTest;

// A complete layer block, read back as "Main 9 1 3 12". The run of spaces after CreateLayer
// matters, since the same line with a single space is refused. So does the final line feed: a last
// line without one is not read, and the point size would be missing.
const std::string kLayer =
    "CreateLayer               Main;\nLayerSetImage Main 'Main';\nLayerSetAscent Main 9;\n"
    "LayerSetAscentPadding Main 1;\nLineSpacingOffset Main 3;\nLayerSetPointSize Main 12;\n";

class FontTest : public ResourceTest {
protected:
    // Reads a definition text through a file, as the font does.
    bool Read(const std::string& text, FontDefinition& definition) {
        Write("def.txt", text);
        PakFileHandle* file = PakFOpen("def.txt", "rb");
        // EXPECT and a return, because ASSERT needs a function that returns void.
        EXPECT_NE(file, nullptr);
        if (file == nullptr) return false;
        UTFReader reader(file, UTFReader::kUtf8Bom);
        reader.LoadIntoMemory();
        // The handle is closed before parsing starts, so the whole text has to be in memory by
        // then.
        PakFClose(file);
        return ReadFontDefinition(reader, definition);
    }

    // "char:advance/x,y,w,h/ox,oy" per glyph, then "| layer ascent padding offset points".
    static std::string Summary(const FontDefinition& d) {
        std::string s;
        // Glyphs are listed in the order the definition holds them, so a summary pins that order
        // as well as the values.
        for (const auto& g : d.mGlyphs)
            s += Fmt("%s:%d/%d,%d,%d,%d/%d,%d ", WideToUtf8(std::wstring(1, g->mChar)).c_str(), g->mAdvance, g->mRectX,
                     g->mRectY, g->mRectWidth, g->mRectHeight, g->mOffsetX, g->mOffsetY);
        return s + Fmt("| %s %d %d %d %d", d.mLayerImageName.c_str(), d.mAscent, d.mAscentPadding,
                       d.mLineSpacingOffset, d.mPointSize);
    }

    // A font of "AB_" (each 8 x 10 at x = 0, 8, 16 of a 24 x 10 image, advance 9,
    // offset (0, 2)), loaded through the resource manager.
    boost::shared_ptr<SimpleFont> MakeFont(const std::wstring& chars = L"AB_", const std::string& folder = "fonts") {
        // Image and definition share the folder, so a test that needs two fonts gives them
        // different folders to keep their files and images apart.
        Write(folder + "/Main.txt", test::FontDefinitionText(chars));
        // Registered before Load fetches the image. The width is 8 per character, 24 for "AB_" and
        // 16 for "CB", and texture coordinates are fractions of it.
        loads.sizes[folder + "/_Main"] = {static_cast<int>(chars.size()) * 8, 10};
        boost::shared_ptr<SimpleFont> font(new SimpleFont);
        EXPECT_TRUE(font->Load("FONT", folder + "/Main.txt"));
        return font;
    }
};

// Compares the summary after refused texts too, so the table also fixes what a failed read leaves
// behind. A closed width list with one value too many still sets A to 7, while one that never
// closes leaves A at 0. A missing value leaves a 0: the rectangle ( 0x10, 1) gives 0,1,0,0.
TEST_F(FontTest, DefinitionRows) {
    // Common start of many rows: A gets width 5 and B width 6, which those rows expect to keep
    // whatever follows, even when the read fails later.
    const std::string lists = "Define CharList\n('A', 'B');\nDefine WidthList\n(5, 6);\n";
    struct Case {
        const char* what;
        std::string text;
        bool ok;
        std::string summary;
    } cases[] = {
        {"complete", test::FontDefinitionText(L"AB"), true,
         "A:9/0,0,8,10/0,2 B:9/8,0,8,10/0,2 | Main 9 1 3 12"},
        {"carriage returns end lines too",
         "Define CharList\r\n('A');\r\nDefine WidthList\r\n(4);\r\n\r\nCreateLayer               Main;\r\n"
         "'Img' LayerSetAscent Main 2; LayerSetAscentPadding Main 0; LineSpacingOffset Main -1; "
         "LayerSetPointSize Main 8;",
         true, "A:4/0,0,0,0/0,0 | Img 2 0 -1 8"},
        {"quoted quote marks and parenthesis",
         "Define CharList\n(\"'\", '\"', ')', \"x\")\nDefine WidthList\n(1,2,\n 3,4)\n", true,
         "':1/0,0,0,0/0,0 \":2/0,0,0,0/0,0 ):3/0,0,0,0/0,0 x:4/0,0,0,0/0,0 |  0 0 0 0"},
        {"a non-ASCII character", "Define CharList\n('\xC3\xA9')\n", true, "\xC3\xA9:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"fewer widths than characters: the rest stay 0",
         "Define CharList\n('A', 'B', 'C')\nDefine WidthList\n(7)\n", true,
         "A:7/0,0,0,0/0,0 B:0/0,0,0,0/0,0 C:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"more widths than characters", "Define CharList\n('A')\nDefine WidthList\n(7, 8)\n", false,
         "A:7/0,0,0,0/0,0 |  0 0 0 0"},
        {"hexadecimal, and hexadecimal after a space reads 0",
         lists + "Define RectList\n((0x10,0x2, 3 ,4), ( 0x10, 1))\n", true,
         "A:5/16,2,3,4/0,0 B:6/0,1,0,0/0,0 |  0 0 0 0"},
        {"offset tuples take two values", lists + "Define OffsetList\n((1, -2), (3, 4, 99, 99))\n", true,
         "A:5/0,0,0,0/1,-2 B:6/0,0,0,0/3,4 |  0 0 0 0"},
        {"kerning sections are skipped",
         lists + "Define KerningPairs\n('A', 'B'); ('B', 'A');\nDefine KerningValues\n(1,\n2);\n" + kLayer, true,
         "A:5/0,0,0,0/0,0 B:6/0,0,0,0/0,0 | Main 9 1 3 12"},
        {"the last line without a line end is not read", lists + "CreateLayer               Main;", true,
         "A:5/0,0,0,0/0,0 B:6/0,0,0,0/0,0 |  0 0 0 0"},
        {"the layer line with a single space", lists + "CreateLayer Main;\n" + kLayer.substr(kLayer.find('\n') + 1),
         false, "A:5/0,0,0,0/0,0 B:6/0,0,0,0/0,0 |  0 0 0 0"},
        {"an unknown line", "Define CharList\n('A')\nDefine Nonsense\n", false, "A:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"a number out of range", "Define CharList\n('A')\nDefine WidthList\n(99999999999)\n", false,
         "A:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"a character list cut after a quote", "Define CharList\n('A', 'B)\n", false,
         "A:0/0,0,0,0/0,0 B:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"a width list that never closes", "Define CharList\n('A')\nDefine WidthList\n(3\n", false,
         "A:0/0,0,0,0/0,0 |  0 0 0 0"},
        {"a layer block without its point size",
         lists + "CreateLayer               Main;\nLayerSetImage Main 'M';\nLayerSetAscent Main 9;\n"
                 "LayerSetAscentPadding Main 1;\nLineSpacingOffset Main 3;\n",
         false, "A:5/0,0,0,0/0,0 B:6/0,0,0,0/0,0 | M 9 1 3 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new definition for each row, since a refused text can leave glyphs and metrics in it.
        FontDefinition definition;
        EXPECT_EQ(Read(c.text, definition), c.ok);
        EXPECT_EQ(Summary(definition), c.summary);
    }
}

TEST_F(FontTest, LoadingReadsTheMetricsAndFetchesTheImageBesideTheDefinition) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    // One entry in the log: loading the font fetches a single image, named after the layer's image
    // with "_" in front.
    EXPECT_EQ(loads.Entries(), std::vector<std::string>{"load fonts/_Main fonts/_Main_"});
    EXPECT_EQ(font->GetImage(), resources->GetImagePtr("fonts/_Main"));
    EXPECT_EQ(font->GetLayerImageName(), "Main");
    EXPECT_EQ(font->GetPointSize(), 12);
    EXPECT_EQ(font->GetAscent(), 9.0f);
    EXPECT_EQ(font->GetAscentPadding(), 1.0f);
    EXPECT_EQ(font->GetHeight(), 12.0f);  // the largest offset y + rectangle height
    // Height and ascent differ by this much: 12 - 9 = 3.
    EXPECT_EQ(font->GetDescent(), 3.0f);
    EXPECT_EQ(font->GetLineSpacingOffset(), 3.0f);
    // Height 12 plus line spacing offset 3; the ascent padding of 1 does not enter.
    EXPECT_EQ(font->GetLineSpacing(), 15.0f);
    // The first factor acts on widths, the second on heights: 9 x 0.5 = 4.5 for the ascent, 15 x
    // 0.5 = 7.5 for the line spacing, 9 x 2 = 18 for the width of A.
    font->SetScale(2.0f, 0.5f);
    EXPECT_EQ(font->GetAscent(), 4.5f);
    EXPECT_EQ(font->GetLineSpacing(), 7.5f);
    EXPECT_EQ(font->CharWidth(L'A'), 18.0f);

    SimpleFont missing;
    EXPECT_FALSE(missing.Load("FONT", "fonts/None.txt"));
    // Without a renderer there is no font image: the load fails.
    scoped.system.mRenderer.reset();
    // A folder of its own, so that the image already loaded from "fonts" cannot stand in for this
    // one.
    Write("other/Main.txt", test::FontDefinitionText(L"A"));
    SimpleFont imageless;
    EXPECT_FALSE(imageless.Load("FONT", "other/Main.txt"));
}

// With correction on, the expected widths equal the larger of the advance and rectangle width +
// offset x + 1, as long as the offset is below the advance. Width 10, offset 2, advance 11 gives
// 13; advance 20 is already larger and stays. The last row and the second mark the limit: offset
// 10 gives 21, but offset 11 equals the advance, so 11 is kept.
TEST_F(FontTest, WidthCorrection) {
    struct Case {
        int rectWidth, offsetX, advance;
        bool correct;
        int expected;
    } cases[] = {
        {10, 2, 11, true, 13}, {10, 11, 11, true, 11}, {10, 2, 11, false, 11},
        {10, 2, 20, true, 20}, {10, -3, 5, true, 8},   {10, 10, 11, true, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Fmt("w=%d ox=%d adv=%d", c.rectWidth, c.offsetX, c.advance));
        // Each row overwrites the same file and loads it into a new font, so no metrics carry over
        // from the row before.
        Write("fonts/One.txt", Fmt("Define CharList\n('A')\nDefine WidthList\n(%d)\nDefine RectList\n((0,0,%d,5))\n"
                                   "Define OffsetList\n((%d,0))\n",
                                   c.advance, c.rectWidth, c.offsetX) +
                                   kLayer);
        SimpleFont font;
        font.SetCorrectCharWidths(c.correct);
        ASSERT_TRUE(font.Load("FONT", "fonts/One.txt"));
        EXPECT_EQ(font.CharWidth(L'A'), static_cast<float>(c.expected));
    }
}

TEST_F(FontTest, MeasuringWithUpperCaseAndMissingGlyphs) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    // The sum of the advances, 9 + 9; the last glyph counts with its full advance, not with its 8
    // pixel rectangle.
    EXPECT_EQ(font->StringWidth(L"AB"), 18.0f);
    EXPECT_EQ(font->StringWidth(L"AxB"), 18.0f);  // no glyph: 0 wide
    EXPECT_EQ(font->StringWidth(L"ab"), 0.0f);
    EXPECT_TRUE(font->HasChar(L'A'));
    EXPECT_FALSE(font->HasChar(L'x'));
    // The font has no lower case glyphs, which is why "ab" was 0 wide above. From here on
    // characters are turned to upper case before the lookup, so "ab" measures like "AB".
    font->SetUpper(true);
    EXPECT_EQ(font->StringWidth(L"ab"), 18.0f);
    // The neighbour changes nothing, as kerning sections of a definition are skipped.
    EXPECT_EQ(font->CharWidthKern(L'a', L'A'), 9.0f);
    // The pairs cover different distances between the cases. U+00E9 lies 0x20 above its capital,
    // and U+00F7, the division sign, sits among those letters but has no case. U+00FF has its
    // capital outside Latin-1. In the next two pairs the capital is one below, once for an odd and
    // once for an even lower case code, so a test of the lowest bit alone cannot serve both.
    EXPECT_EQ(UpperCaseChar(L'\u00E9'), L'\u00C9');
    EXPECT_EQ(UpperCaseChar(L'\u00F7'), L'\u00F7');
    EXPECT_EQ(UpperCaseChar(L'\u00FF'), L'\u0178');
    EXPECT_EQ(UpperCaseChar(L'\u0101'), L'\u0100');
    EXPECT_EQ(UpperCaseChar(L'\u013A'), L'\u0139');
    EXPECT_EQ(UpperCaseChar(L'\u0431'), L'\u0411');
    EXPECT_EQ(UpperCaseChar(L'\u03C9'), L'\u03A9');
    EXPECT_EQ(UpperCaseChar(L'1'), L'1');
}

TEST_F(FontTest, PixelAlignedDrawingUsesDevicePixels) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    Graphics g;
    g.SetTranslation(5.0f, 7.0f);
    renderer->Clear();
    font->DrawString(g, 10.3f, 20.0f, IdentityTransform, L"AB", Color(10, 20, 30, 200));
    ASSERT_EQ(renderer->lastRects.size(), 2u);
    const SpriteRect& a = renderer->lastRects[0];
    const SpriteRect& b = renderer->lastRects[1];
    // Pen int(15.3 + 0.5) = 15, baseline int(27 + 0.5) = 27; y = 27 + 2 - 9.
    EXPECT_EQ(a.mX, 15.0f);
    EXPECT_EQ(a.mY, 20.0f);
    // The pen moves by the advance, 15 + 9, not by the rectangle width of 8.
    EXPECT_EQ(b.mX, 24.0f);
    EXPECT_EQ(a.mWidth, 8.0f);
    EXPECT_EQ(a.mHeight, 10.0f);
    // B starts at x = 8 in the 24 pixel wide image. Its height of 10 fills the image, hence 1 for
    // the v extent.
    EXPECT_EQ(b.mU, 8.0f / 24.0f);
    EXPECT_EQ(b.mUWidth, 8.0f / 24.0f);
    EXPECT_EQ(b.mVHeight, 1.0f);
    // Packed as alpha, red, green, blue: 200 is C8, 10 is 0A, 20 is 14 and 30 is 1E.
    EXPECT_EQ(a.mColor, 0xC80A141Eu);
    // Drawing leaves the caller's translation as it was, but the text's colour stays set in the
    // context, as the check of GetColor below shows.
    EXPECT_EQ(g.GetTranslationX(), 5.0f);
    EXPECT_EQ(g.GetTranslationY(), 7.0f);
    EXPECT_FALSE(g.GetFiltering());
    EXPECT_EQ(g.GetColor(), Color(10, 20, 30, 200));

    // With a draw scale: positions in device pixels, the clip scaled for the
    // batch, both restored after it.
    renderer->drawScale = KelmVector2(2.0f, 2.0f);
    renderer->Clear();
    font->DrawString(g, 10.3f, 20.0f, IdentityTransform, L"A", Color(255, 255, 255));
    ASSERT_EQ(renderer->lastRects.size(), 1u);
    EXPECT_EQ(renderer->lastRects[0].mX, 31.0f);  // int(15.3 * 2 + 0.5)
    // The draw scale multiplies the pen position alone. Offset and ascent stay in device pixels,
    // so the result is 54 + 2 - 9 = 47 and not 54 + 4 - 18 = 40.
    EXPECT_EQ(renderer->lastRects[0].mY, 47.0f);  // int(27 * 2 + 0.5) + 2 - 9
    EXPECT_EQ(renderer->Calls("SetDrawScale"), (std::vector<std::string>{"SetDrawScale 1 1", "SetDrawScale 2 2"}));
    // While the scale is 1 the clip has to be in device pixels: 1024 x 768 times 2 is 2048 x 1536.
    EXPECT_EQ(renderer->Calls("SetClipRect"),
              (std::vector<std::string>{"SetClipRect 0 0 2048 1536", "SetClipRect 0 0 1024 768"}));

    // A translation in the transform moves the text.
    KelmMatrix3 moved;
    // Added before rounding: 10.3 + 5 + 100 = 115.3, and int(115.3 + 0.5) = 115.
    moved.SetTranslationMatrix(100.0f, 0.0f);
    renderer->drawScale = KelmVector2(1.0f, 1.0f);
    font->DrawString(g, 10.3f, 20.0f, moved, L"A", Color(255, 255, 255));
    EXPECT_EQ(renderer->lastRects[0].mX, 115.0f);
}

// Alpha 2 draws nothing and alpha 3 draws. A character zero inside the text is passed over without
// a sprite, unlike other characters without a glyph, which draw a substitute. Its row gives the
// length 3 because the literal alone would end at the zero.
TEST_F(FontTest, AlphaAndCharacterZero) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    Graphics g;
    struct Case {
        int alpha;
        std::wstring text;
        size_t sprites;
    } cases[] = {
        {2, L"AB", 0},
        {3, L"AB", 2},
        {255, std::wstring(L"A\0B", 3), 2},
        {255, L"", 0},
    };
    for (const Case& c : cases) {
        renderer->Clear();
        // The list keeps the last batch, so a row that draws nothing could otherwise find the two
        // sprites of the row before.
        renderer->lastRects.clear();
        font->DrawString(g, 0.0f, 20.0f, IdentityTransform, c.text, Color(255, 255, 255, c.alpha));
        EXPECT_EQ(renderer->lastRects.size(), c.sprites) << "alpha " << c.alpha;
    }
}

// Plain text goes out as pixel-aligned rectangles. Filtering, a rotation, or full screen with an
// application that has no back render target sends it as quads with a matrix each.
TEST_F(FontTest, TheTransformedPathWhenScaledRotatedOrFiltered) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    boost::shared_ptr<test::FakeApp> app(new test::FakeApp);  // draws without a back render target
    struct Case {
        const char* what;
        bool filtering, rotate, withApp, fullscreen;
        const char* call;
    } cases[] = {
        {"plain", false, false, false, false, "DrawSpriteRects"},
        {"filtering", true, false, false, false, "DrawSprites "},
        {"rotation", false, true, false, false, "DrawSprites "},
        {"full screen without a back render target", false, false, true, true, "DrawSprites "},
        {"windowed without a back render target", false, false, true, false, "DrawSpriteRects"},
        {"full screen, no application: a back render target is assumed", false, false, false, true,
         "DrawSpriteRects"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The font, the renderer and the screen manager are shared by the rows, so each row sets
        // all three states, the false ones too.
        font->SetFiltering(c.filtering);
        renderer->fullscreen = c.fullscreen;
        SetScreenManager(c.withApp ? app : boost::shared_ptr<ScreenManager>());
        KelmMatrix3 transform;
        // Setting the angle alone is enough to choose the quads.
        if (c.rotate) transform.mRotRad = 0.5f;
        Graphics g;
        renderer->Clear();
        font->DrawString(g, 0.0f, 20.0f, transform, L"AB", Color(255, 255, 255));
        ASSERT_EQ(renderer->Calls(c.call).size(), 1u);
        // The font's filtering setting is still in the context after drawing.
        EXPECT_EQ(g.GetFiltering(), c.filtering);
    }
    // Takes the application away again whatever the table's last row installed, as the screen
    // manager is not part of this test's own objects.
    SetScreenManager(boost::shared_ptr<ScreenManager>());

    // Quads: centred on the glyph, scaled by the font's scale, then the
    // transform, then the context's translation.
    font->SetFiltering(true);
    font->SetScale(2.0f, 1.0f);
    Graphics g;
    g.SetTranslation(1.0f, 1.0f);
    font->DrawString(g, 10.0f, 20.0f, IdentityTransform, L"AB", Color(255, 255, 255));
    ASSERT_EQ(renderer->lastQuads.size(), 2u);
    const SpriteQuad& a = renderer->lastQuads[0];
    const SpriteQuad& b = renderer->lastQuads[1];
    EXPECT_EQ(a.mWidth, 16.0f);
    EXPECT_EQ(a.mHeight, 10.0f);
    // Row 2 of the matrix holds the translation, here the centre of the quad. For A it is 19 both
    // ways: 10 + 8 + 1 across and 2 + 11 + 5 + 1 down.
    EXPECT_EQ(a.mMatrix.m[2][0], 10.0f + 8.0f + 1.0f);               // x + w/2 + translation
    EXPECT_EQ(a.mMatrix.m[2][1], 2.0f + (20.0f - 9.0f) + 5.0f + 1.0f);  // offset + (y - ascent) + h/2
    EXPECT_EQ(b.mMatrix.m[2][0], 10.0f + 18.0f + 8.0f + 1.0f);        // the pen moved by 9 x 2
}

// Drawing changes the font here. A character without a glyph measures 0 until it is first drawn,
// then takes over the substitute's width and image.
TEST_F(FontTest, AMissingGlyphDrawsTheSubstituteAndLeavesTheTextAlone) {
    boost::shared_ptr<SimpleFont> font = MakeFont();
    Graphics g;
    const std::wstring text = L"A?B";
    font->DrawString(g, 0.0f, 20.0f, IdentityTransform, text, Color(255, 255, 255));
    EXPECT_EQ(text, L"A?B");
    ASSERT_EQ(renderer->lastRects.size(), 3u);
    EXPECT_EQ(renderer->lastRects[1].mU, 16.0f / 24.0f);  // "_"
    // The substitute moves the pen by its own advance: 9 for A and 9 for "_".
    EXPECT_EQ(renderer->lastRects[2].mX, 18.0f);
    // From now on "?" measures and draws as "_".
    EXPECT_EQ(font->StringWidth(L"?"), 9.0f);
    font->DrawString(g, 0.0f, 20.0f, IdentityTransform, L"?", Color(255, 255, 255));
    // One sprite without a Clear in between, as each batch replaces the list of the one before.
    ASSERT_EQ(renderer->lastRects.size(), 1u);
    EXPECT_EQ(renderer->lastRects[0].mU, 16.0f / 24.0f);

    // Without "_" the glyph of the lowest character stands in.
    boost::shared_ptr<SimpleFont> plain = MakeFont(L"CB", "plain");
    plain->DrawString(g, 0.0f, 20.0f, IdentityTransform, L"x", Color(255, 255, 255));
    ASSERT_EQ(renderer->lastRects.size(), 1u);
    EXPECT_EQ(renderer->lastRects[0].mU, 8.0f / 16.0f);  // "B"
}

}  // namespace
}  // namespace Kelm
