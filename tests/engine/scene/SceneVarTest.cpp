// Scene variables: the typed getters' conversion table, the prefix rule, the
// clone, and the typed clip values.
#include "engine/scene/SceneVar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace Kelm {
namespace {

sVar Struct(std::initializer_list<sNamedSubVar> pairs) {
    sVar v;
    v.subVars.reset(new sVar::SubVarList(pairs));
    return v;
}

TEST(SceneVar, GettersConvertFoundTextsAndTellFoundFromMissing) {
    const sVar v = Struct({{"name", "A"}, {"Speed", "2.5"}, {"Count", "0x10"}, {"On", "TRUE"}, {"Yes", "yes"},
                           {"Twelve", "12abc"}, {"Hex", "0x1Fzz"}, {"Big", "99999999999"}, {"Word", "abc"},
                           {"One", " 1"}, {"Speed", "9"}});
    struct Row {
        const char* name;
        bool found;
        int intOut;      // GetInt with default -7
        float floatOut;  // GetFloat with default -7; -1: not checked
        int boolOut;     // GetBool with default false: 0/1
    };
    const Row rows[] = {
        {"Speed", true, 2, 2.5f, 0},   // first of two equal names wins
        {"Count", true, 16, -1.0f, 0},
        {"count", false, -7, -7.0f, 0},
        {"On", true, 0, 0.0f, 1},
        {"Yes", true, 0, 0.0f, 0},  // found, but not a bool word: the default
        {"Twelve", true, 12, 12.0f, 0},
        {"Hex", true, 31, -1.0f, 0},
        {"Big", true, -7, 99999999999.0f, 0},  // out of the 32-bit range: the default
        {"Word", true, 0, 0.0f, 0},            // no number: 0, not the default
        {"One", true, 1, 1.0f, 0},             // a blank before 1 is no bool
        {"Missing", false, -7, -7.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int i = 0;
        float f = 0.0f;
        bool b = true;
        EXPECT_EQ(v.GetInt(row.name, i, -7), row.found);
        EXPECT_EQ(i, row.intOut);
        EXPECT_EQ(v.GetFloat(row.name, f, -7.0f), row.found);
        if (row.floatOut != -1.0f) {
            EXPECT_FLOAT_EQ(f, row.floatOut);
        }
        EXPECT_EQ(v.GetBool(row.name, b, false), row.found);
        EXPECT_EQ(b, row.boolOut != 0);
    }
    std::string s;
    EXPECT_TRUE(v.GetString("name", s, "x"));
    EXPECT_EQ(s, "A");
    EXPECT_FALSE(v.GetString("Name", s, "x"));
    EXPECT_EQ(s, "x");
}

TEST(SceneVar, ASingleValueAnswersEveryGetterWithTheDefault) {
    const sVar v("5");
    int i = 0;
    std::string s;
    bool b = false;
    EXPECT_FALSE(v.GetInt("value", i, 3));
    EXPECT_EQ(i, 3);
    EXPECT_FALSE(v.GetString("", s, "d"));
    EXPECT_EQ(s, "d");
    EXPECT_FALSE(v.GetBool("value", b, true));
    EXPECT_TRUE(b);
}

TEST(SceneVar, PrefixRuleAndClone) {
    struct Row {
        const char* in;
        bool stripped;
        const char* out;
    } rows[] = {{"L#MENU_TITLE", true, "MENU_TITLE"}, {"L#", false, "L#"}, {"L#x", true, "x"}, {"l#x", false, "l#x"},
                {"XL#", false, "XL#"}};
    for (const Row& row : rows) {
        std::string text = row.in;
        EXPECT_EQ(StripLHashPrefix(text), row.stripped) << row.in;
        EXPECT_EQ(text, row.out);
    }

    sVar source = Struct({{"a", "1"}});
    const boost::shared_ptr<sVar> copy = source.Clone();
    source.SetSubValue("a", "2");
    source.SetSubValue("b", "3");
    std::string s;
    EXPECT_TRUE(copy->GetString("a", s, ""));
    EXPECT_EQ(s, "1");
    EXPECT_FALSE(copy->GetString("b", s, ""));
    EXPECT_FALSE(sVar("v").Clone()->subVars);
    EXPECT_EQ(sVar("v").Clone()->value, "v");
}

TEST(SceneVar, TypedClipValues) {
    struct Row {
        TClipVar value;
        const char* text;
        int i;
        float f;
    } rows[] = {
        {TClipVar(2.75f), "2.750000", 2, 2.75f},  {TClipVar(-2.75f), "-2.750000", -2, -2.75f},
        {TClipVar(true), "true", 1, 1.0f},        {TClipVar(false), "false", 0, 0.0f},
        {TClipVar(-12), "-12", -12, -12.0f},      {TClipVar(std::string("x")), "x", 0, 0.0f},
        {TClipVar(3e30f), "2999999894026671207801419726848.000000", 2147483647, 3e30f},
        // A C text is a text value, never the bool a pointer would convert to.
        {TClipVar("true"), "true", 0, 0.0f},      {TClipVar(""), "", 0, 0.0f},
    };
    for (Row& row : rows) {
        EXPECT_EQ(row.value.text, row.text);
        EXPECT_EQ(row.value.intValue, row.i) << row.text;
        EXPECT_EQ(row.value.floatValue, row.f) << row.text;
        std::unique_ptr<TClipContent> clone(row.value.Clone());
        EXPECT_EQ(static_cast<TClipVar*>(clone.get())->text, row.text);
    }
}

// The texts of number values are the "%d" and "%f" texts, also where rounding
// at the sixth decimal, huge, tiny, negative zero or non-finite values are met.
TEST(SceneVar, NumberValueTextsArePrintfTexts) {
    char expected[128];
    for (int i : {0, 7, -1, 10, -99999, 2147483647, -2147483647 - 1}) {
        std::snprintf(expected, sizeof expected, "%d", i);
        EXPECT_EQ(TClipVar(i).text, expected);
    }
    const float floats[] = {0.0f, -0.0f, 0.1f, 1.0f / 3.0f, 2.5e-7f, 5e-7f, 4.9999995e-7f, 0.0000005f,
                            123456.789f, -0.0000004f, 1e-30f, 3.4028235e38f, -3.4028235e38f,
                            16777217.0f, std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float f : floats) {
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
        EXPECT_EQ(TClipVar(f).text, expected) << f;
    }
    // Values with at most six decimals, as files hold them, and their neighbours.
    for (int i = -40000; i <= 40000; i += 7) {
        for (float f : {static_cast<float>(i) / 64.0f, static_cast<float>(i) / 1000.0f,
                        static_cast<float>(i) * 1024.0f, std::nextafter(static_cast<float>(i) / 64.0f, 1e9f)}) {
            std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
            ASSERT_EQ(TClipVar(f).text, expected) << f;
        }
    }
    // About a thousand bit patterns spread over every float, large and small.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFFull; bits += 997 * 4099) {
        const uint32_t b = static_cast<uint32_t>(bits);
        float f;
        std::memcpy(&f, &b, sizeof f);
        std::snprintf(expected, sizeof expected, "%f", static_cast<double>(f));
        ASSERT_EQ(TClipVar(f).text, expected) << std::hex << b;
    }
}

}  // namespace
}  // namespace Kelm
