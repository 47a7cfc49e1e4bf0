/*
 * Pins down how text becomes booleans, numbers, paths, lists and formatted strings, mostly through
 * tables of inputs and expected results. The number tests build on each other: fixed tables set
 * the rules, then the readers of NUL-terminated text are held to the readers of views, and finally
 * both are held to std::from_chars on generated decimals. The rectangle fitting and the formatting
 * from two threads are checked here as well.
 */
#include "engine/core/StringUtils.h"
#include "engine/core/TextNumbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace Kelm {
namespace {

TEST(StringToBool, RecognisesWordsAndDigitsOnly) {
    struct Row {
        const char* text;
        bool recognised;
        bool value;
    } rows[] = {
        {"true", true, true},   {"TRUE", true, true},    {"True", true, true},   {"1", true, true},
        {"false", true, false}, {"FaLsE", true, false},  {"0", true, false},     {" 1", false, true},
        {"yes", false, true},   {"", false, true},       {"10", false, true},    {"true ", false, true},
    };
    for (const Row& r : rows) {
        // Starting from the opposite of the expected value shows that the function really wrote
        // its output, also when it returns false.
        bool out = !r.value;
        // Unrecognised texts take the default, which is true here.
        EXPECT_EQ(StringToBool(r.text, out, true), r.recognised) << r.text;
        EXPECT_EQ(out, r.value) << r.text;
    }
}

// Only a decimal out of the int range fails and yields the default, -7 here. Text without digits
// counts as a successful 0. The hex prefix needs a small x: "0X1F" is read as decimal and stops at
// the X, giving 0. Hex digits fill the 32 bits as they are, so "0xFFFFFFFF" becomes -1 instead of
// failing.
TEST(StringToInt, HexDecimalAndRange) {
    struct Row {
        const char* text;
        bool ok;
        int value;
    } rows[] = {
        {"0x1F", true, 31},          {"0X1F", true, 0},           {"12abc", true, 12},
        {"abc", true, 0},            {"99999999999", false, -7},  {"-2147483648", true, INT32_MIN},
        {"2147483647", true, INT32_MAX}, {"2147483648", false, -7}, {"  \t-42", true, -42},
        {"+5", true, 5},             {"0xFFFFFFFF", true, -1},    {"-", true, 0},
        {"00000000000000000000000012", true, 12},
    };
    for (const Row& r : rows) {
        int out = 1234;
        EXPECT_EQ(StringToInt(r.text, out, -7), r.ok) << r.text;
        EXPECT_EQ(out, r.value) << r.text;
    }
}

// A missing prefix returns false and leaves the output alone, whereas a bare "0x" succeeds with 0.
// "0x123456789" has nine hex digits, so the leading 1 is shifted out and 0x23456789 remains.
TEST(ParseHexInt, PrefixAndStop) {
    int out = 99;
    EXPECT_FALSE(ParseHexInt("1F", out));
    EXPECT_EQ(out, 99);
    EXPECT_TRUE(ParseHexInt("0x", out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(ParseHexInt("0x1g2", out));
    EXPECT_EQ(out, 1);
    EXPECT_TRUE(ParseHexInt("0xaBc", out));
    EXPECT_EQ(out, 0xABC);
    EXPECT_TRUE(ParseHexInt("0x123456789", out));  // wraps in 32 bits
    EXPECT_EQ(static_cast<uint32_t>(out), 0x23456789u);
    // The bytes next to each range of digits end the number; so does a byte
    // from 0x80 up.
    const struct {
        const char* text;
        int value;
    } stops[] = {{"0x1/", 1}, {"0x2:", 2}, {"0x3@", 3}, {"0x4G", 4}, {"0x5`", 5}, {"0x6g", 6}, {"0x7\xFF", 7},
                 {"0x09afAF", 0x09AFAF}, {"0x-1", 0}};
    // '/' and ':' stand on either side of '0' to '9', '@' and 'G' around 'A' to 'F', and '`' and
    // 'g' around 'a' to 'f', so a range check that is off by one accepts one of them and changes
    // the value.
    for (const auto& row : stops) {
        EXPECT_TRUE(ParseHexInt(row.text, out)) << row.text;
        EXPECT_EQ(out, row.value) << row.text;
    }
}

// As with ints, text without a number is a successful 0 and trailing text is ignored. Only a value
// too large for the type, such as "1e999", fails and yields the default.
TEST(StringToFloat, LocaleFreeLikeStrtod) {
    struct Row {
        const char* text;
        bool ok;
        float value;
    } rows[] = {
        {"1.5", true, 1.5f}, {"  -2.25e1", true, -22.5f}, {"+3", true, 3.0f}, {"abc", true, 0.0f},
        {"", true, 0.0f},    {"7.5px", true, 7.5f},       {"0x10", true, 16.0f}, {"1e999", false, -1.0f},
        {".5", true, 0.5f},
    };
    for (const Row& r : rows) {
        float out = 42.0f;
        EXPECT_EQ(StringToFloat(r.text, out, -1.0f), r.ok) << r.text;
        EXPECT_FLOAT_EQ(out, r.value) << r.text;
    }
}

// The readers of NUL-terminated texts (attribute values in a parser's buffer)
// give what the readers of views give, and stop at the NUL: each text sits at
// the very end of its own allocation, so a read past it is a sanitizer error.
TEST(TextNumbers, NulTerminatedTextsReadAsTheirViews) {
    const char* texts[] = {"0",     "12",   "-42",   "  \t7",   "+5",    "+-5",        "0x1F",    "0x",
                           "0X1F",  "0xg",  "12abc", "abc",     "-",     "2147483648", "-2147483648",
                           "1.5",   "2.75", ".5",    "5.",      "-0",    "1e3",        "1e",      "1e999",
                           "0x1p4", "-0x10", "0x.8", "7.5px",   "inf",   "nan",        "  -2.25e1", "-.5",
                           "-.",    ".",    "-5.",   "1.2.3",   "12 ",   "0.000000000000001", "1234567890123456",
                           // Around the nine digits an int is read in one pass with:
                           "999999999", "-999999999", "1000000000", "-1000000000", "0123456789", "000000000",
                           "2147483647", "--1", "1-", "-x", "0x-", "9\xFF"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const size_t n = std::strlen(text);
        // Exactly n + 1 bytes, so the byte after the NUL already lies outside the allocation.
        const std::unique_ptr<char[]> owned(new char[n + 1]);
        std::memcpy(owned.get(), text, n + 1);
        const char* atEnd = owned.get();
        int viewInt = 7, cInt = 7;
        EXPECT_EQ(ParseIntText(atEnd, cInt, -7), ParseIntText(std::string_view(text, n), viewInt, -7));
        EXPECT_EQ(cInt, viewInt);
        float viewFloat = 7, cFloat = 7;
        EXPECT_EQ(ParseFloatText(atEnd, cFloat, -7.0f), ParseFloatText(std::string_view(text, n), viewFloat, -7.0f));
        // NaN compares unequal even to itself, so "nan" needs the second condition.
        EXPECT_TRUE(cFloat == viewFloat || (std::isnan(cFloat) && std::isnan(viewFloat)));
        // -0.0f == 0.0f is true, so a lost minus sign in "-0" shows only in the sign bit.
        EXPECT_EQ(std::signbit(cFloat), std::signbit(viewFloat));
    }
    // A view ends where it says, whatever follows it.
    int i = 0;
    ParseIntText(std::string_view("1234", 2), i, 0);
    EXPECT_EQ(i, 12);
    float f = 0;
    ParseFloatText(std::string_view("2.759", 4), f, 0.0f);
    EXPECT_EQ(f, 2.75f);
}

// Plain decimals take a short way of their own; it must give the very float
// the general reader gives, for every digit count around its limit of 15, with
// leading zeros, a sign, and whatever may follow the number.
TEST(TextNumbers, PlainDecimalsReadAsTheGeneralReaderReadsThem) {
    // The fixed start value makes each run produce the same texts, so a failure can be repeated.
    // The draw uses the high bits because the low bits of a generator that wraps at a power of two
    // repeat after short periods.
    uint64_t state = 12345;
    const auto next = [&state](uint64_t range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (state >> 33) % range;
    };
    const char* tails[] = {"", "", "", "px", ".", ".5", "e3", "E-2", " 7", "-"};
    for (int i = 0; i < 60000; ++i) {
        std::string text = next(3) == 0 ? "-" : "";
        // Up to 9 digits before the point and 10 after it give as many as 19, well past the limit
        // of 15, before the optional leading zeros are counted.
        const uint64_t whole = next(10), fraction = next(11);
        if (next(8) == 0) text += "00";
        for (uint64_t k = 0; k < whole; ++k) text += static_cast<char>('0' + next(10));
        // With no whole digits, at least one fraction digit is written. Otherwise the text could
        // be a bare "." or "-", for which std::from_chars reports an error.
        if (fraction > 0 || whole == 0) {
            text += '.';
            for (uint64_t k = 0; k < fraction + (whole == 0 ? 1 : 0); ++k) text += static_cast<char>('0' + next(10));
        }
        // Some tails extend the number instead of ending it: "12" with ".5" reads as 12.5 and with
        // "e3" as 12000, while after "1.2" the tail ".5" is left over.
        text += tails[next(std::size(tails))];
        SCOPED_TRACE(text);
        // The reference is read as a double and then narrowed. Reading straight into a float
        // rounds once instead of twice and could differ in the last bit.
        double expected = 0.0;
        const std::from_chars_result r = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(r.ec, std::errc());
        float viewFloat = 7, cFloat = 7;
        ASSERT_TRUE(ParseFloatText(std::string_view(text), viewFloat, -7.0f));
        ASSERT_TRUE(ParseFloatText(text.c_str(), cFloat, -7.0f));
        const float want = static_cast<float>(expected);
        // Comparing the bytes demands the identical float and also tells -0 from 0, which == would
        // not.
        ASSERT_EQ(std::memcmp(&viewFloat, &want, sizeof want), 0) << viewFloat << " vs " << want;
        ASSERT_EQ(std::memcmp(&cFloat, &want, sizeof want), 0) << cFloat << " vs " << want;
    }
}

// "a/b/.." stays as it is because no dot in it is followed by a separator. Once one is, the whole
// path is rebuilt with backslashes, and empty parts as well as leading and trailing separators
// vanish. In "a/../../b" the first ".." cancels "a" and the second has nothing left to cancel, so
// it is kept. The argument itself is changed too.
TEST(SimplifyPath, ResolvesDotsOnlyWhenADotSeparatorAppears) {
    struct Row {
        const char* in;
        const char* out;
    } rows[] = {
        {"a/./b/../c", "a\\c"},   {"../x/./y", "..\\x\\y"}, {"a/../../b", "..\\b"},
        {"a/b/..", "a/b/.."},     {"plain/path.png", "plain/path.png"}, {"/lead/./x/", "lead\\x"},
        {".\\a\\\\b", "a\\b"},
    };
    for (const Row& r : rows) {
        std::string p = r.in;
        EXPECT_EQ(SimplifyPath(p), r.out) << r.in;
        EXPECT_EQ(p, r.out);
    }
}

TEST(SplitAtAnyOf, SkipsRunsAndAppends) {
    std::vector<std::string> out{"keep"};
    SplitAtAnyOf("//a\\b//c/", "\\/", out);
    EXPECT_EQ(out, (std::vector<std::string>{"keep", "a", "b", "c"}));
    std::vector<std::string> none;
    SplitAtAnyOf("////", "/", none);
    EXPECT_TRUE(none.empty());
}

// To reach 16:9 from 1024 x 768, extending widens to 768 * 16 / 9 = 1365.333 and moves x by half
// the gain, -170.667. Shrinking lowers the height to 1024 * 9 / 16 = 576 and moves y by (768 -
// 576) / 2 = 96.
TEST(FitRectToAspect, KeepsCentre) {
    struct Row {
        double w, h;
        float aspect;
        bool extend;
        double ex, ey, ew, eh;
    } rows[] = {
        {1024, 768, 16.0f / 9.0f, true, -170.667, 0, 1365.333, 768},
        {1024, 768, 16.0f / 9.0f, false, 0, 96, 1024, 576},
        {1024, 768, 4.0f / 3.0f, true, 0, 0, 1024, 768},
        {1024, 768, 1.0f, true, 0, -128, 1024, 1024},
        {1024, 768, 1.0f, false, 128, 0, 768, 768},
        {1024, 768, 1.3383f, true, 0, 0, 1024, 768},  // within 0.01: unchanged
    };
    for (const Row& r : rows) {
        double x = 0, y = 0, w = r.w, h = r.h;
        FitRectToAspect(x, y, w, h, r.aspect, r.extend);
        EXPECT_NEAR(x, r.ex, 0.01);
        EXPECT_NEAR(y, r.ey, 0.01);
        EXPECT_NEAR(w, r.ew, 0.01);
        EXPECT_NEAR(h, r.eh, 0.01);
        EXPECT_NEAR(x + w / 2, r.w / 2, 0.01);
        EXPECT_NEAR(y + h / 2, r.h / 2, 0.01);
    }
}

// Longer results are cut without an error: of the 3000 characters the last 953 are lost.
TEST(FormatString, FormatsAndCutsAt2047) {
    EXPECT_EQ(FormatString("%d-%s", 7, "x"), "7-x");
    const std::string big(3000, 'q');
    const std::string r = FormatString("%s", big.c_str());
    EXPECT_EQ(r.size(), 2047u);
    EXPECT_EQ(r, big.substr(0, 2047));
}

TEST(FormatString, ResultsStayValidAcrossCallsAndThreads) {
    std::vector<std::string> kept;
    for (int i = 0; i < 10; ++i) kept.push_back(FormatString("n%d", i));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(kept[i], "n" + std::to_string(i));

    // Two threads formatting at once must never see each other's text.
    auto worker = [](char tag, int* mismatches) {
        for (int i = 0; i < 20000; ++i) {
            const std::string expect = std::string(100, tag) + std::to_string(i);
            if (FormatString("%s%d", std::string(100, tag).c_str(), i) != expect) ++*mismatches;
        }
    };
    // Each thread counts in its own variable, which is read only after join(), so plain ints are
    // enough.
    int badA = 0, badB = 0;
    std::thread a(worker, 'a', &badA), b(worker, 'b', &badB);
    a.join();
    b.join();
    EXPECT_EQ(badA, 0);
    EXPECT_EQ(badB, 0);
}

}  // namespace
}  // namespace Kelm
