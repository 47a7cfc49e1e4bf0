#include <gtest/gtest.h>

#include "engine/graphics/Graphics.h"
#include "engine/core/KelmMatrix3.h"
#include "tests/support/FakeFont.h"
#include "tests/support/RecordingRenderer.h"

namespace Kelm {
namespace {

using test::FakeFont;
using WideLines = std::vector<std::wstring>;

TEST(WrapText, BreaksAtSpacesLineFeedsAndTheWidth) {
    struct Case {
        const wchar_t* text;
        float width;
        WideLines expected;
    } cases[] = {
        // The first word, the space and one more letter stay below 45; the whole reaches it.
        {L"ab cd", 45, {L"ab", L"cd"}},
        {L"ab\ncd", 1000, {L"ab", L"cd"}},
        {L"a\n\nb", 1000, {L"a", L"", L"b"}},
        // No space: the break comes before the character that reaches the width.
        {L"abcdef", 35, {L"abc", L"def"}},
        // The width is reached on the space itself: the space is dropped.
        {L"ab cd", 30, {L"ab", L"cd"}},
        // Break at the last space; the rest is measured again.
        {L"abc def ghi", 65, {L"abc", L"def", L"ghi"}},
        {L"short", 1000, {L"short"}},
        {L"", 10, {}},
    };
    FakeFont font;
    Graphics g;
    g.SetFont(&font);
    for (const Case& c : cases) {
        WideLines lines;
        g.WrapText(c.text, c.width, lines);
        EXPECT_EQ(lines, c.expected) << "text: " << std::string(c.text, c.text + wcslen(c.text));
    }
}

TEST(WrapText, ACharacterAsWideAsTheWidthGetsALineOfItsOwn) {
    FakeFont font;
    font.widths[L'W'] = 50;
    Graphics g;
    g.SetFont(&font);
    struct Case {
        const wchar_t* text;
        float width;
        WideLines expected;
    } cases[] = {
        {L"aWb", 30, {L"a", L"W", L"b"}},
        {L"WW", 30, {L"W", L"W"}},
        {L"W", 50, {L"W"}},
        // A width of zero is reached by every character.
        {L"abc", 0, {L"a", L"b", L"c"}},
    };
    for (const Case& c : cases) {
        WideLines lines;
        g.WrapText(c.text, c.width, lines);
        EXPECT_EQ(lines, c.expected);
    }
    // Without a font nothing is wrapped.
    Graphics plain;
    WideLines lines;
    plain.WrapText(L"abc", 10, lines);
    EXPECT_TRUE(lines.empty());
}

TEST(DrawString, AlignsAndClipsTheTextBox) {
    FakeFont font;  // ascent 12, 10 per character
    Graphics g;
    g.SetFont(&font);
    g.SetColor(1, 2, 3, 4);
    g.Translate(10, 20);
    struct Case {
        int alignment;
        float expectedX;
    } cases[] = {{-1, 100}, {0, 80}, {1, 60}, {5, 100}};
    for (const Case& c : cases) {
        font.calls.clear();
        g.DrawString(L"abcd", 100, 50, c.alignment);
        ASSERT_EQ(font.calls.size(), 1u);
        EXPECT_EQ(font.calls[0].x, c.expectedX) << c.alignment;
        EXPECT_EQ(font.calls[0].y, 50);
        EXPECT_EQ(font.calls[0].color, Color(1, 2, 3, 4));
    }

    Graphics clipped;
    clipped.SetFont(&font);
    clipped.SetClipRect(TRect<float>(0, 0, 100, 100));
    font.calls.clear();
    clipped.DrawString(L"ab", 100, 50, -1);  // box (100, 38, 20, 12) only touches the edge
    clipped.DrawString(L"ab", 10, 12, -1);   // box (10, 0, 20, 12): inside
    clipped.DrawString(L"ab", 10, 0, -1);    // box ends where the clip begins
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].y, 12);

    // A transform moves the box before the test and reaches the font.
    KelmMatrix3 far;
    far.SetTranslationMatrix(200, 0);
    KelmMatrix3 near;
    near.SetTranslationMatrix(-15, 0);
    font.calls.clear();
    clipped.DrawString(L"ab", 10, 50, -1, &far);
    clipped.DrawString(L"ab", 100, 50, -1, &near);
    ASSERT_EQ(font.calls.size(), 1u);
    EXPECT_EQ(font.calls[0].translation, KelmVector2(-15, 0));

    Graphics fontless;
    fontless.DrawString(L"ab", 10, 50, -1);  // nothing to draw with
}

TEST(DrawString, WrappedLinesUseTheLineSpacing) {
    FakeFont font(12, 16, 4);  // line spacing 20
    Graphics g;
    g.SetFont(&font);
    g.DrawStringWrapped(L"ab cd", 5, 100, 45, -1);
    ASSERT_EQ(font.calls.size(), 2u);
    EXPECT_EQ(font.calls[0].text, L"ab");
    EXPECT_EQ(font.calls[1].text, L"cd");
    EXPECT_EQ(font.calls[1].y, 120);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(&font, L"ab cd", 45), 40);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(&font, L"ab cd", 1000), 20);
    EXPECT_EQ(Graphics::MeasureWrappedTextHeight(nullptr, L"ab cd", 45), 0);
}

}  // namespace
}  // namespace Kelm
