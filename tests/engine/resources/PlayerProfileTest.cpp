/*
 * Checks a profile's behaviour in memory, with no file involved: its initial state, its named
 * values and its handling of an entered location. Typed setters turn a value into wide text in
 * m_Vars and the typed getters turn that text back, so the tests look at both the stored text and
 * the converted result. Plain getters throw on text they cannot convert, while the Try forms
 * return false and write the default. Every test builds its own profile, so no state passes
 * between them.
 */
#include "engine/resources/PlayerProfile.h"

#include <gtest/gtest.h>

#include <boost/lexical_cast.hpp>
#include <functional>

namespace Kelm {
namespace {

TEST(PlayerProfile, NewProfileDefaults) {
    PlayerProfile p;
    EXPECT_EQ(p.m_Name, L"Player");
    EXPECT_EQ(p.msCurLocation, "None");
    EXPECT_TRUE(p.mbFullscreen);
    EXPECT_TRUE(p.GetCustomCursor());
    EXPECT_EQ(p.GetSoundVolume(), 1.0f);
    EXPECT_EQ(p.GetMusicVolume(), 1.0f);
    EXPECT_EQ(p.mfActiveTime, 0.0f);
    EXPECT_EQ(p.miPoints, 0);
    // An empty path means the profile has no file yet; SaveProfile returns false for such a
    // profile.
    EXPECT_TRUE(p.GetFilePath().empty());
    EXPECT_TRUE(p.mTrophies.empty());
    EXPECT_TRUE(p.m_completedGames.empty());
    EXPECT_TRUE(p.m_Vars.empty());
    ASSERT_TRUE(p.GetStatsCollector());
}

TEST(PlayerProfile, SettersStoreWideText) {
    PlayerProfile p;
    // The lambdas hold p by reference and run only in the loop below, so building the table stores
    // nothing.
    struct Row {
        std::function<void()> set;
        const char* key;
        std::wstring stored;
    } rows[] = {
        {[&] { p.SetInt("i", -5); }, "i", L"-5"},
        {[&] { p.SetInt("big", 2147483647); }, "big", L"2147483647"},
        {[&] { p.SetBool("t", true); }, "t", L"1"},
        {[&] { p.SetBool("f", false); }, "f", L"0"},
        {[&] { p.SetFloat("one", 1.0f); }, "one", L"1"},
        {[&] { p.SetFloat("quarter", 0.25f); }, "quarter", L"0.25"},
        {[&] { p.SetFloat("tenth", 0.1f); }, "tenth", L"0.100000001"},  // 9 significant digits
        {[&] { p.SetFloat("neg", -2.5f); }, "neg", L"-2.5"},
        {[&] { p.SetString("s", "caf\xE9"); }, "s", L"caf\u00E9"},  // each byte widened
        {[&] { p.SetWString("w", L"\u20AC<&"); }, "w", L"\u20AC<&"},
    };
    for (const Row& r : rows) {
        r.set();
        // ASSERT stops the test on a missing key, before at() would throw.
        ASSERT_TRUE(p.HasValue(r.key)) << r.key;
        EXPECT_EQ(p.m_Vars.at(r.key), r.stored) << r.key;
    }
    p.SetInt("i", 3);  // replaces
    EXPECT_EQ(p.m_Vars.at("i"), L"3");
}

TEST(PlayerProfile, GettersConvertOrFallBack) {
    PlayerProfile p;
    p.SetInt("n", -5);
    p.SetFloat("v", 0.1f);
    p.SetBool("b", false);
    p.SetWString("w", L"\u20AC");
    // Text has to convert as a whole: "12abc" is refused, not read as 12.
    p.SetWString("yes", L"yes");
    p.SetWString("junk", L"12abc");

    EXPECT_EQ(p.GetInt("n", 0), -5);
    EXPECT_EQ(p.GetFloat("v", 0.0f), 0.1f);  // exact round trip through the text
    EXPECT_FALSE(p.GetBool("b", true));
    EXPECT_EQ(p.GetString("w", ""), "\xAC");  // low byte of each character
    EXPECT_EQ(p.GetWString("w", L""), L"\u20AC");

    // Absent keys give the defaults; the Try forms say so.
    EXPECT_EQ(p.GetInt("absent", 7), 7);
    EXPECT_EQ(p.GetFloat("absent", 0.5f), 0.5f);
    EXPECT_TRUE(p.GetBool("absent", true));
    EXPECT_EQ(p.GetString("absent", "d"), "d");
    EXPECT_EQ(p.GetWString("absent", L"d"), L"d");
    // These start out different from the defaults passed below, so the checks show that a failed
    // Try call still writes its output.
    int i = 0;
    bool b = false;
    std::string s;
    std::wstring w;
    EXPECT_FALSE(p.TryGetInt("absent", i, 9));
    EXPECT_EQ(i, 9);
    EXPECT_FALSE(p.TryGetBool("absent", b, true));
    EXPECT_TRUE(b);
    EXPECT_FALSE(p.TryGetString("absent", s, "d"));
    EXPECT_EQ(s, "d");
    EXPECT_FALSE(p.TryGetWString("absent", w, L"d"));
    EXPECT_EQ(w, L"d");
    EXPECT_TRUE(p.TryGetInt("n", i, 9));
    EXPECT_EQ(i, -5);
    EXPECT_TRUE(p.TryGetString("w", s, "d"));
    EXPECT_EQ(s, "\xAC");

    // Text that does not convert: the plain getters raise, the Try forms default.
    EXPECT_THROW(p.GetBool("yes", false), boost::bad_lexical_cast);
    EXPECT_THROW(p.GetInt("junk", 0), boost::bad_lexical_cast);
    EXPECT_THROW(p.GetFloat("yes", 0.0f), boost::bad_lexical_cast);
    // b still holds true from the absent lookup, so false afterwards can only be the default
    // passed here.
    EXPECT_FALSE(p.TryGetBool("yes", b, false));
    EXPECT_FALSE(b);
    EXPECT_FALSE(p.TryGetInt("junk", i, 4));
    EXPECT_EQ(i, 4);
    EXPECT_FALSE(p.TryGetBool("n", b, true));  // only "1" and "0" are bools
    EXPECT_TRUE(b);
}

TEST(PlayerProfile, KeysAreCaseSensitive) {
    PlayerProfile p;
    p.SetInt("level", 1);
    p.SetInt("Level", 2);
    EXPECT_EQ(p.m_Vars.size(), 2u);
    EXPECT_EQ(p.GetInt("level", 0), 1);
    EXPECT_EQ(p.GetInt("Level", 0), 2);
    EXPECT_FALSE(p.HasValue("LEVEL"));

    // The game's named values: wide text under a key, with a default when absent.
    p.SetValue("Name", L"\u00c5sa");
    std::wstring out;
    EXPECT_TRUE(p.GetValue("Name", out, L"none"));
    EXPECT_EQ(out, L"\u00c5sa");
    // out still holds the name found above, so "none" proves that the default replaced it.
    EXPECT_FALSE(p.GetValue("name", out, L"none"));
    EXPECT_EQ(out, L"none");
}

TEST(PlayerProfile, UnknownLocationChangesNothing) {
    PlayerProfile p;
    LocationEnteredInfo info;
    info.mName = "Cellar";
    p.OnLocationEntered(&info);
    // A null info has to be tolerated and must leave the location alone as well.
    p.OnLocationEntered(nullptr);
    EXPECT_EQ(p.msCurLocation, "None");
}

}  // namespace
}  // namespace Kelm
