/*
 * Checks the conversions between byte strings and wide strings, case-insensitive comparison,
 * formatting without a length limit, and the engine-wide random functions. Two families of
 * conversion are kept apart: the bytewise one maps one byte to one character, while the UTF-8 one
 * decodes sequences and puts U+FFFD in place of what it cannot decode.
 */
#include "engine/core/TextUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace Kelm {
namespace {

// Narrowing keeps the low byte only, so 0x20AC becomes 0xAC. The round trip therefore holds for
// characters up to 0xFF and loses information above that.
TEST(TextConversion, WidenAndNarrowAreBytewise) {
    EXPECT_EQ(WidenString("\xE9"), std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(NarrowString(std::wstring(1, wchar_t(0x20AC))), "\xAC");
    const std::string all = [] {
        std::string s;
        for (int i = 1; i < 256; ++i) s.push_back(static_cast<char>(i));
        return s;
    }();
    EXPECT_EQ(NarrowString(WidenString(all)), all);
    EXPECT_EQ(StringToWString("abc"), L"abc");
    EXPECT_EQ(WStringToString(L"abc"), "abc");
}

TEST(TextConversion, Utf8EdgesRoundTrip) {
    // The last two units are a surrogate pair for U+1F600: 0xF600 above 0x10000 splits into 0xD83D
    // and 0xDE00. In UTF-8 the pair must become one four-byte sequence, not two three-byte ones.
    const std::wstring text = {L'a', wchar_t(0xE9), wchar_t(0x20AC), wchar_t(0xD83D), wchar_t(0xDE00)};
    const std::string utf8 = WideToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWide(utf8), text);
    // Broken input never throws and never loses the valid neighbours.
    EXPECT_EQ(Utf8ToWide("a\xFF" "b"), (std::wstring{L'a', wchar_t(0xFFFD), L'b'}));
    EXPECT_EQ(Utf8ToWide("\xC3"), std::wstring(1, wchar_t(0xFFFD)));
    // Both bytes of the overlong form together give a single replacement character, not one each.
    EXPECT_EQ(Utf8ToWide("\xC0\x80"), std::wstring(1, wchar_t(0xFFFD)));  // overlong
    // A low surrogate without its partner has no UTF-8 form, so it is written as U+FFFD, which is
    // EF BF BD.
    EXPECT_EQ(WideToUtf8(std::wstring(1, wchar_t(0xDC00))), "\xEF\xBF\xBD");
}

// ASCII is widened in runs found eight bytes at a time: whatever stands before
// and after a run, and wherever a run ends in its word, every byte is decoded.
TEST(TextConversion, Utf8AsciiRunsOfEveryLengthAroundOtherBytes) {
    const std::pair<std::string, std::wstring> pieces[] = {
        {"", L""},
        {"\xC3\xA9", std::wstring(1, wchar_t(0xE9))},
        {"\xF0\x9F\x98\x80", std::wstring{wchar_t(0xD83D), wchar_t(0xDE00)}},
        {"\xFF", std::wstring(1, wchar_t(0xFFFD))},
        {"\xE2\x82", std::wstring(1, wchar_t(0xFFFD))},  // cut short
        {std::string(1, '\0'), std::wstring(1, L'\0')},
    };
    for (const auto& piece : pieces)
        for (size_t before = 0; before <= 19; ++before)
            for (size_t after : {size_t(0), size_t(1), size_t(7), size_t(8), size_t(9), size_t(17)}) {
                // The letters before the piece all differ, so a skipped or repeated byte shows up.
                // The piece stands on both sides of the second run, which makes that run start and
                // end at varying offsets within a word.
                std::string utf8;
                std::wstring expected;
                for (size_t k = 0; k < before; ++k)
                    utf8.push_back(static_cast<char>('a' + k)), expected.push_back(L'a' + k);
                utf8 += piece.first + std::string(after, '~') + piece.first;
                expected += piece.second + std::wstring(after, L'~') + piece.second;
                EXPECT_EQ(Utf8ToWide(utf8), expected) << before << " " << after;
            }
}

// 0xE9 and 0xC9 are the two cases of one Latin-1 letter, and both must pass through unchanged.
TEST(TextCase, AsciiOnly) {
    EXPECT_EQ(ToUpper("abz\xE9"), "ABZ\xE9");
    EXPECT_EQ(ToLower("ABZ\xC9"), "abz\xC9");
    EXPECT_EQ(CompareNoCase("Data", "dATA"), 0);
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("b", "A"), 0);
    EXPECT_EQ(CompareNoCaseN("abcX", "ABCy", 3), 0);
    EXPECT_NE(CompareNoCaseN("abcX", "ABCy", 4), 0);
    EXPECT_EQ(CompareNoCaseWide(L"Xy", L"xY"), 0);
    EXPECT_LT(CompareNoCaseWide(L"a", L"ab"), 0);
}

TEST(StringLess, CaseRules) {
    // The default ignores case, so 'c' before 'D' decides. With case respected, 'A' (0x41) sorts
    // before 'a' (0x61) and the order turns round. A map using the default therefore treats "Key"
    // and "KEY" as one key.
    EXPECT_TRUE(StringLess()("abc", "ABD"));
    EXPECT_FALSE(StringLess(false)("abc", "ABD"));
    EXPECT_TRUE(StringLess(false)("ABD", "abc"));
    std::map<std::string, int, StringLess> m;
    m["Key"] = 1;
    EXPECT_EQ(m.count("KEY"), 1u);
}

TEST(FormatStringAnyLength, ShortAndLongTexts) {
    EXPECT_EQ(FormatStringAnyLength("%d-%s", 7, "x"), "7-x");
    // The brackets add two characters, so the results run from 161 to 2000002 characters, and none
    // may be cut as FormatString does at 2047.
    for (size_t n : {159u, 160u, 161u, 500u, 3000u, 2000000u}) {
        const std::string s(n, 'z');
        EXPECT_EQ(FormatStringAnyLength("<%s>", s.c_str()), "<" + s + ">") << n;
    }
}

TEST(ByteSwap32, ReversesBytes) { EXPECT_EQ(ByteSwap32(0x11223344u), 0x44332211u); }

TEST(RandomEntryPoints, ZeroArgumentsAndRepeatability) {
    // No number lies below 0, so a limit of 0 is a case of its own that must return 0.
    EXPECT_EQ(RandomInt(0), 0u);
    EXPECT_EQ(RandomFloat(0.0f), 0.0f);
    SeedEngineRandom(99);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random());
    SeedEngineRandom(99);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random(), first[i]);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_LT(RandomInt(7), 7u);
        const float f = RandomFloat(2.0f);
        EXPECT_GE(f, 0.0f);
        EXPECT_LE(f, 2.0f);
    }
}

}  // namespace
}  // namespace Kelm
