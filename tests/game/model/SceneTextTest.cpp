/*
 * Checks the helpers that name actions and directions, set and measure text, tint scene objects
 * and read bit masks. Tests that need a scene build a small tree of clips under a root, call a
 * helper on one object and read the result back from the contents of that object, its siblings or
 * its children. The text setters also write to siblings with a shadow suffix, and the recursive
 * colour and blending helpers reach down through children. Several checks build on what an earlier
 * call in the same test left behind, so the order of the calls matters.
 */
#include "game/model/SceneText.h"

#include <gtest/gtest.h>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/TextRenderable.h"
#include "tests/support/FakeFont.h"

namespace {

using Kelm::Clip;
using Kelm::Color;
using Kelm::TImageExRenderable;
using Kelm::TRenderableString;

TObjectPtr AddText(const TObjectPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TRenderableString), name);
}

TObjectPtr AddImage(const TObjectPtr& parent, const std::string& name) {
    return parent->AddChild(boost::shared_ptr<Kelm::TClipContent>(new TImageExRenderable), name);
}

// For objects that hold a text content: the cast is to a reference, so another type of content
// throws std::bad_cast instead of giving null.
TRenderableString& Text(const TObjectPtr& o) { return dynamic_cast<TRenderableString&>(*o->GetContent()); }
TImageExRenderable& ImageContent(const TObjectPtr& o) { return dynamic_cast<TImageExRenderable&>(*o->GetContent()); }

bool Same(const Color& a, const Color& b) {
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

TEST(SceneText, ActionAndDirectionNames) {
    EXPECT_EQ(ActionName(0), "None");
    // The names run up to 18; 19 and -1 fall outside and give an empty name instead of reading
    // past the end.
    EXPECT_EQ(ActionName(10), "Wheelchair");
    EXPECT_EQ(ActionName(18), "Bad");
    EXPECT_EQ(ActionName(19), "");
    EXPECT_EQ(ActionName(-1), "");
    // The flags are bits: 1 right, 2 left, 4 up, 8 down. 5 is 4 + 1, "UpRight". Opposite pairs
    // such as 3 (1 + 2) and 12 (4 + 8), and three bits as in 7, have no name.
    const struct {
        int flags;
        const char* name;
    } rows[] = {{1, "Right"},  {2, "Left"},      {4, "Up"},        {5, "UpRight"}, {6, "UpLeft"},
                {8, "Down"},   {9, "DownRight"}, {10, "DownLeft"}, {0, ""},        {3, ""},
                {7, ""},       {12, ""}};
    for (const auto& r : rows) EXPECT_EQ(DirectionName(r.flags), r.name) << r.flags;
}

TEST(SceneText, TextSettersKeepTheShadowSiblingsEqual) {
    const TObjectPtr root = Clip::Create("_root");
    const TObjectPtr title = AddText(root, "Title");
    const TObjectPtr shadow = AddText(root, "TitleShadow");
    const TObjectPtr bottom = AddText(root, "TitleShadowBottom");
    const TObjectPtr other = AddText(root, "TitleGlow");  // not a shadow suffix

    SetObjectWideText(L"Hello", title);
    EXPECT_EQ(Text(title).GetWideText(), L"Hello");
    EXPECT_EQ(Text(shadow).GetWideText(), L"Hello");
    EXPECT_EQ(Text(bottom).GetWideText(), L"Hello");
    EXPECT_EQ(Text(other).GetWideText(), L"");

    // The setter compares with the narrow text only, which SetObjectWideText did not touch. It is
    // still empty, so the call counts as no change and the wide "Hello" stays.
    SetObjectText("", title);  // the same narrow text (none): nothing changes
    EXPECT_EQ(Text(bottom).GetWideText(), L"Hello");
    // Gives the narrow text another value first; without this the empty text on the next line
    // would again count as no change and clear nothing.
    SetObjectText("NO_SUCH_TEXT", title);
    SetObjectText("", title);  // an empty text also empties the wide one
    EXPECT_EQ(Text(title).GetWideText(), L"");
    EXPECT_EQ(Text(bottom).GetWideText(), L"");

    // A child without a text content still passes the text to its shadows;
    // SetObjectText does nothing for it.
    const TObjectPtr plain = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Plain");
    const TObjectPtr plainShadow = AddText(root, "PlainShadow");
    // Called on the object itself, the setter stops when there is no text content, so the shadow
    // stays empty. The call by child name below does reach the shadow.
    SetObjectTextWidened("a", plain);
    EXPECT_EQ(Text(plainShadow).GetWideText(), L"");
    // The byte E9 becomes the character U+00E9, so the narrow text is widened byte by byte and not
    // read as UTF-8.
    SetChildTextWidened(root, "Plain", "b\xE9");
    EXPECT_EQ(Text(plainShadow).GetWideText(), std::wstring(L"b\u00E9"));
    SetChildText(root, "Missing", "x");  // nothing to find: nothing happens

    Kelm::test::FakeFont font;
    Text(title).SetFont(&font);
    SetObjectWideText(L"abc", title);
    EXPECT_EQ(GetTextWidth(title), 30.0f);
    // An object without text content and an empty pointer both measure 0.
    EXPECT_EQ(GetTextWidth(plain), 0.0f);
    EXPECT_EQ(GetTextWidth(TObjectPtr()), 0.0f);
}

TEST(SceneText, UnescapeSplitAndMeasure) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } rows[] = {
        {L"ab\\ncd", L"ab\ncd"}, {L"a\\\\n", L"a\\n"},  {L"a\\\\\\n", L"a\\\n"}, {L"a  b", L"a b"},
        {L"a   b", L"a  b"},     {L"a    b", L"a  b"}, {L"\\", L"\\"},          {L"", L""},
    };
    for (const auto& r : rows) {
        std::wstring text = r.in;
        UnescapeWideString(text);
        EXPECT_EQ(text, r.out) << Kelm::NarrowString(r.in);
    }

    // Trimming applies to each piece, and the empty piece between two separators is kept. A
    // separator at the end also yields an empty last piece, but a trimmed text of nothing but
    // white space yields no pieces at all.
    EXPECT_EQ(SplitWideString(L" a , b ,, c ", L",", true), (std::vector<std::wstring>{L"a", L"b", L"", L"c"}));
    EXPECT_EQ(SplitWideString(L"a,", L",", false), (std::vector<std::wstring>{L"a", L""}));
    EXPECT_TRUE(SplitWideString(L" \t\r\n", L",", true).empty());
    // Unlike the split on a comma above, the line break at the end adds no empty last line.
    EXPECT_EQ(SplitLines(L"one\n two \n"), (std::vector<std::wstring>{L"one", L"two"}));

    Kelm::test::FakeFont font;  // 10 per character, height 16
    float width = -1, height = -1;
    // The text is unescaped before it is measured: "ab" and "cdef" are two lines, the wider has 4
    // characters, so 4 * 10 = 40 wide and 2 * 16 = 32 high.
    MeasureText(&font, L"ab\\ncdef", width, height);
    EXPECT_EQ(width, 40.0f);
    EXPECT_EQ(height, 32.0f);
    // Here the unescaped text is a, a backslash and n: three characters on a single line.
    MeasureText(&font, L"a\\\\n", width, height);
    EXPECT_EQ(width, 30.0f);
    EXPECT_EQ(height, 16.0f);
    // Without a font both results are set to 0, replacing the 30 and 16 left by the call before.
    MeasureText(nullptr, L"abc", width, height);
    EXPECT_EQ(width + height, 0.0f);
}

TEST(SceneText, ColourAlphaAndBlending) {
    const TObjectPtr root = Clip::Create("_root");
    const TObjectPtr label = AddText(root, "Label");
    // The picture hangs under the label, not the root, so the recursion has to go on through an
    // object that has content of its own.
    const TObjectPtr picture = AddImage(label, "Picture");

    SetColorRecursive(root, Color(10, 20, 30, 40));
    EXPECT_TRUE(Same(Text(label).GetTint(), Color(10, 20, 30, 40)));
    EXPECT_TRUE(Same(ImageContent(picture).GetTint(), Color(10, 20, 30, 40)));
    EXPECT_TRUE(Same(ImageContent(picture).GetDrawnColor(), Color(10, 20, 30, 40)));  // base is opaque white

    // Alpha is held to the range 0 to 1, then scaled by 255 and truncated: 0.5 * 255 = 127.5 gives
    // 127. Red, green and blue keep the values set above.
    const struct {
        float alpha;
        int a;
    } rows[] = {{1.5f, 255}, {-0.5f, 0}, {0.5f, 127}, {1.0f, 255}};
    for (const auto& r : rows) {
        SetAlphaRecursive(r.alpha, root);
        EXPECT_TRUE(Same(ImageContent(picture).GetTint(), Color(10, 20, 30, r.a))) << r.alpha;
        EXPECT_TRUE(Same(Text(label).GetTint(), Color(10, 20, 30, r.a))) << r.alpha;
    }

    SetImageAdditiveRecursive(root, true);
    EXPECT_EQ(ImageContent(picture).GetDrawMode(), 1);
    // Without "Recursive" the call changes this one object's own content, putting its draw mode
    // back to 0.
    SetImageAdditive(picture, false);
    EXPECT_EQ(ImageContent(picture).GetDrawMode(), 0);
    SetColorRecursive(TObjectPtr(), Color());  // an empty object: nothing
}

TEST(SceneText, ImageGroupsAreTintedWhereEveryChildIsAnImage) {
    // root -> { Body (images A, B), Mixed -> { Hat (image C), Text }, Deep -> { Group -> { image D } } }
    const TObjectPtr root = Clip::Create("_root");
    const TObjectPtr body = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Body");
    const TObjectPtr a = AddImage(body, "A"), b = AddImage(body, "B");
    const TObjectPtr mixed = root->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Mixed");
    const TObjectPtr c = AddImage(mixed, "C");
    AddText(mixed, "Text");
    // Red and the blue used for the second call differ, so a tint by that call would show on A,
    // which is red by then.
    const Color red(255, 0, 0, 255), white(255, 255, 255, 255);

    SetImageGroupsColor(body, red);  // the starting object's images are tinted
    EXPECT_TRUE(Same(ImageContent(a).GetTint(), red));
    EXPECT_TRUE(Same(ImageContent(b).GetTint(), red));

    SetImageGroupsColor(root, Color(0, 0, 255, 255));
    // Body is reached with the flag off, so the step goes one level further down
    // (to A and B, which have no children) and tints nothing.
    EXPECT_TRUE(Same(ImageContent(a).GetTint(), red));
    // Neither call tints C, which sits beside a text in Mixed, so it keeps the white it started
    // with.
    EXPECT_TRUE(Same(ImageContent(c).GetTint(), white));
}

TEST(SceneText, BitMasksReadFromTheRight) {
    const struct {
        const char* text;
        bool ok;
        int mask;
    } rows[] = {
        {"1011", true, 11},   {"1 0-1 1", true, 11}, {"0", true, 0},     {"", false, -1},
        {" - -", false, -1},  {"102", false, -1},    {"1x", false, -1},
    };
    for (const auto& r : rows) {
        // Starts at a value no row expects, which shows that a failed parse also writes the mask,
        // as -1.
        int mask = 12345;
        EXPECT_EQ(ParseBitMask(r.text, mask), r.ok) << r.text;
        EXPECT_EQ(mask, r.mask) << r.text;
    }
    int mask = 0;
    EXPECT_TRUE(ParseBitMask(std::string(40, '1'), mask));  // forty ones: 32 are read
    // Thirty-two set bits read as -1 in an int, the same value a failure leaves, so only the
    // returned bool tells the two apart.
    EXPECT_EQ(mask, -1);
    // The 31 zeros fill bits 0 to 30 and the 1 becomes bit 31. Reading stops there, so the x,
    // which would fail the parse, is never looked at.
    EXPECT_TRUE(ParseBitMask("x1" + std::string(31, '0'), mask));  // nothing left of 32 digits is read
    EXPECT_EQ(static_cast<uint32_t>(mask), 0x80000000u);
}

}  // namespace
