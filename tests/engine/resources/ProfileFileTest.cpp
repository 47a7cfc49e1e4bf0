// The profile file: its element layout, round trips, other writers' files, and
// damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <regex>

#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "tests/support/ProfileTestSupport.h"

namespace Kelm {
namespace {

using testing_support::ProfileTestEnvironment;

// A regular expression, hence the escaped question marks. The archive version is left open as any
// run of digits because it belongs to the installed library, not to the profile layout; the rest
// of the three lines is fixed, including the line ends.
const char* const kHeader =
    "<\\?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" \\?>\n"
    "<!DOCTYPE boost_serialization>\n"
    "<boost_serialization signature=\"serialization::archive\" version=\"[0-9]+\">\n";

// Replaces the first occurrence only. With the document of a new profile, replacing
// "<count>0</count>" therefore changes the count of mTrophies and leaves the equal text in
// m_completedGames alone. Text that is not found fails the test, so a change in the file layout
// cannot quietly turn a damage case into a test of an undamaged file.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    // EXPECT rather than ASSERT, because the ASSERT macros return without a value and cannot be
    // used in a function that returns a string. The check below then keeps replace() from being
    // called with npos, which would throw.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A failed load is recorded as a test failure but does not stop the caller, and the pointer may
// then be null. Callers assert the result before they dereference it.
boost::shared_ptr<PlayerProfile> Load(ProfileTestEnvironment& env, const std::string& name) {
    boost::shared_ptr<PlayerProfile> p;
    EXPECT_TRUE(env.manager->LoadProfile(p, name)) << name;
    return p;
}

// Compares the whole document, so a renamed, added or reordered element fails here. The four
// entries in m_Vars are the settings copies that saving puts there, in the byte order of their
// keys: '_' sorts before 'b', so 1.m_customCursor comes before 1.mbFullscreen. The archive writes
// the class attributes only on the first item of a type, which is why the later items are bare.
TEST(ProfileFile, NewProfileHasTheDocumentLayout) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    const std::string file = env.Read("Profile_01.xml");
    std::smatch header;
    // match_continuous ties the match to the first byte, so header.length() is exactly where the
    // text after the header starts. The match refers into file, which therefore has to be a named
    // string that outlives it.
    ASSERT_TRUE(std::regex_search(file, header, std::regex(kHeader), std::regex_constants::match_continuous));
    // The floats are the archive library's own text; the rest is fixed.
    EXPECT_EQ(file.substr(header.length()),
              "<name>Anna</name>\n"
              "<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
              "\t<mfActiveTime>0.000000000e+00</mfActiveTime>\n"
              "\t<miPoints>0</miPoints>\n"
              "\t<msCurLocation>None</msCurLocation>\n"
              "\t<m_Name>Anna</m_Name>\n"
              "\t<mbFullscreen>1</mbFullscreen>\n"
              "\t<mfSoundVolume>1.000000000e+00</mfSoundVolume>\n"
              "\t<mfMusicVolume>1.000000000e+00</mfMusicVolume>\n"
              "\t<m_customCursor>1</m_customCursor>\n"
              "\t<mTrophies class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>0</count>\n"
              "\t\t<item_version>1</item_version>\n"
              "\t</mTrophies>\n"
              "\t<m_completedGames class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>0</count>\n"
              "\t\t<item_version>0</item_version>\n"
              "\t</m_completedGames>\n"
              "\t<m_Vars class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>4</count>\n"
              "\t\t<item_version>0</item_version>\n"
              "\t\t<item class_id=\"4\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t\t<first>1.m_customCursor</first>\n"
              "\t\t\t<second>1</second>\n"
              "\t\t</item>\n"
              "\t\t<item>\n"
              "\t\t\t<first>1.mbFullscreen</first>\n"
              "\t\t\t<second>1</second>\n"
              "\t\t</item>\n"
              "\t\t<item>\n"
              "\t\t\t<first>1.mfMusicVolume</first>\n"
              "\t\t\t<second>1</second>\n"
              "\t\t</item>\n"
              "\t\t<item>\n"
              "\t\t\t<first>1.mfSoundVolume</first>\n"
              "\t\t\t<second>1</second>\n"
              "\t\t</item>\n"
              "\t</m_Vars>\n"
              "</profile>\n"
              "</boost_serialization>\n");
}

TEST(ProfileFile, RoundTripKeepsEverythingAndIsByteStable) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    // Non-ASCII, outside the first plane (a surrogate pair), and markup characters.
    const std::wstring name = L"J\u00FCrgen \u00D8ster \u65E5\u672C \xD83D\xDE00 <&>";
    // Built by hand instead of through CreateProfile, so msFilePath has to be set here: it is the
    // file name without ".xml", and SaveProfile needs it to know where to write.
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    p->m_Name = name;
    p->msFilePath = "Profile_01";
    // Each field from here on gets a value other than its default. A field that is not written, or
    // not read back, would otherwise come back with the default and look correct.
    p->mfActiveTime = 12.75f;
    p->miPoints = -12;
    p->msCurLocation = "Lobby";
    p->mbFullscreen = false;
    p->SetCustomCursor(false);
    // Neither 0.3 nor 0.7 has an exact binary form, so these two show whether the text in the file
    // carries enough digits. With too few, the exact comparisons after loading would fail.
    p->SetSoundVolume(0.3f);
    p->SetMusicVolume(0.7f);
    p->m_completedGames = {"Hotel<1>", "Shop&Co"};
    p->SetWString("note", L"a<b & c>d \"q\" 'a'");
    p->SetWString("k<&", L"\u00E9");
    p->SetFloat("tenth", 0.1f);
    // Saving changes the profile in memory too: m_Vars holds three entries before this call and
    // seven after it, once the four settings have been added.
    ASSERT_TRUE(env.manager->SaveProfile(p));
    // The four settings are mirrored into the values when saving.
    EXPECT_EQ(p->GetWString("1.mfSoundVolume", L""), L"0.300000012");
    EXPECT_EQ(p->GetWString("1.m_customCursor", L""), L"0");
    ASSERT_TRUE(p->GetStatsCollector());
    // The collector reports to the profile that owns it. The same is checked on the loaded copy
    // further down, where the listener has to be the new object and not the one that was saved.
    EXPECT_EQ(p->GetStatsCollector()->GetListener(), p.get());

    const std::string first = env.Read("Profile_01.xml");
    // The file is UTF-8. The surrogate pair D83D DE00 stands for the single character U+1F600 and
    // has to come out as the one four-byte sequence F0 9F 98 80, not as two three-byte halves.
    EXPECT_NE(first.find("<name>J\xC3\xBCrgen \xC3\x98ster \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 &lt;&amp;&gt;</name>"),
              std::string::npos);
    EXPECT_NE(first.find("<second>a&lt;b &amp; c&gt;d &quot;q&quot; &apos;a&apos;</second>"), std::string::npos);
    EXPECT_NE(first.find("<first>k&lt;&amp;</first>"), std::string::npos);
    EXPECT_NE(first.find("<item>Shop&amp;Co</item>"), std::string::npos);

    const boost::shared_ptr<PlayerProfile> back = Load(env, "Profile_01");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_Name, name);
    EXPECT_EQ(back->GetFilePath(), "Profile_01");
    EXPECT_EQ(back->mfActiveTime, 12.75f);
    EXPECT_EQ(back->miPoints, -12);
    EXPECT_EQ(back->msCurLocation, "Lobby");
    EXPECT_FALSE(back->mbFullscreen);
    EXPECT_FALSE(back->GetCustomCursor());
    EXPECT_EQ(back->GetSoundVolume(), 0.3f);
    EXPECT_EQ(back->GetMusicVolume(), 0.7f);
    EXPECT_EQ(back->m_completedGames, p->m_completedGames);
    // Both sides include the settings copies, because p received them when it was saved.
    EXPECT_EQ(back->m_Vars, p->m_Vars);
    EXPECT_TRUE(back->mTrophies.empty());
    ASSERT_TRUE(back->GetStatsCollector());
    EXPECT_EQ(back->GetStatsCollector()->GetListener(), back.get());

    // Saving the loaded profile again has to give the same bytes. This catches what the field
    // checks above would miss, such as a changed order or a float written with other digits.
    ASSERT_TRUE(env.manager->SaveProfile(back));
    EXPECT_EQ(env.Read("Profile_01.xml"), first);
}

// Saving connects the profile's trophies to its stats collector. Doing that again on each save
// must not add them again: after three saves of two trophies the collector still has to list two,
// not six.
TEST(ProfileFile, WritingAgainKeepsOneListenerPerTrophy) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    p->m_Name = L"Anna";
    p->msFilePath = "Profile_01";
    p->mTrophies.push_back(boost::shared_ptr<Trophy>(new Trophy()));
    p->mTrophies.push_back(boost::shared_ptr<Trophy>(new Trophy()));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(env.manager->SaveProfile(p));
    ASSERT_TRUE(p->GetStatsCollector());
    // Comparing shared pointers compares addresses, so the collector must hold the very same
    // trophy objects, in the same order.
    EXPECT_EQ(p->GetStatsCollector()->GetTrophies(), p->mTrophies);
    EXPECT_EQ(p->GetStatsCollector()->GetListener(), p.get());
}

TEST(ProfileFile, SettingsStoreRoundTripIsByteStable) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    env.manager->SetInt("1.MasterVolume", 40);
    env.manager->SetBool("1.Muted", true);
    env.manager->SetString("CurrentProfilePath", "Profile_03");
    ASSERT_TRUE(env.manager->SaveConfiguration());
    const std::string first = env.Read("globalcfg.xml");
    EXPECT_NE(first.find("<name>Global Configuration Profile</name>"), std::string::npos);

    // A second manager stands in for a restart: it has nothing in memory and can know the values
    // only from the file.
    ProfileManager again(1);
    again.LoadGlobalConfiguration();
    int volume = 0;
    bool muted = false;
    std::string path;
    // The defaults passed here, 100 and false, differ from the stored 40 and true, so a value that
    // was lost in the file cannot pass for one that was read.
    EXPECT_TRUE(again.GetInt("1.MasterVolume", volume, 100));
    EXPECT_EQ(volume, 40);
    EXPECT_TRUE(again.GetBool("1.Muted", muted, false));
    EXPECT_TRUE(muted);
    EXPECT_TRUE(again.GetString("CurrentProfilePath", path, ""));
    EXPECT_EQ(path, "Profile_03");
    ASSERT_TRUE(again.SaveConfiguration());
    EXPECT_EQ(env.Read("globalcfg.xml"), first);
}

// A file as another writer of the same layout makes it: an older archive version,
// floats in short form. The settings copies in the values win over the fields;
// without a copy a setting takes its default.
TEST(ProfileFile, ReadsOtherWritersFilesAndPrefersTheSettingsCopies) {
    // The volumes in this file show the order of precedence. Music has 1 as its field and 0.25 as
    // its copy, and loads as 0.25. Sound has 0.5 as its field and no copy, and loads as the
    // default 1.
    ProfileTestEnvironment env;
    env.Write("Profile_02.xml",
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<!DOCTYPE boost_serialization>\n"
              "<boost_serialization signature=\"serialization::archive\" version=\"5\">\n"
              "<name>Zo\xC3\xAB</name>\n"
              "<profile class_id=\"0\" tracking_level=\"0\" version=\"0\">\n"
              "\t<mfActiveTime>93.5</mfActiveTime>\n"
              "\t<miPoints>4200</miPoints>\n"
              "\t<msCurLocation>Hall</msCurLocation>\n"
              "\t<m_Name>Zo\xC3\xAB</m_Name>\n"
              "\t<mbFullscreen>0</mbFullscreen>\n"
              "\t<mfSoundVolume>0.5</mfSoundVolume>\n"
              "\t<mfMusicVolume>1</mfMusicVolume>\n"
              "\t<m_customCursor>0</m_customCursor>\n"
              "\t<mTrophies class_id=\"1\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>0</count>\n"
              "\t\t<item_version>1</item_version>\n"
              "\t</mTrophies>\n"
              "\t<m_completedGames class_id=\"2\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>1</count>\n"
              "\t\t<item_version>0</item_version>\n"
              "\t\t<item>Hotel</item>\n"
              "\t</m_completedGames>\n"
              "\t<m_Vars class_id=\"3\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t<count>2</count>\n"
              "\t\t<item_version>0</item_version>\n"
              "\t\t<item class_id=\"4\" tracking_level=\"0\" version=\"0\">\n"
              "\t\t\t<first>1.mfMusicVolume</first>\n"
              "\t\t\t<second>0.25</second>\n"
              "\t\t</item>\n"
              "\t\t<item>\n"
              "\t\t\t<first>Level</first>\n"
              "\t\t\t<second>3 &amp; &lt;4&gt;</second>\n"
              "\t\t</item>\n"
              "\t</m_Vars>\n"
              "</profile>\n"
              "</boost_serialization>\n");
    env.manager->LoadGlobalConfiguration();
    std::wstring listed;
    // The index is a position in the list and not the number in the file name: Profile_02.xml is
    // the only file, so it is entry 0.
    ASSERT_TRUE(env.manager->GetProfileName(0, listed));
    EXPECT_EQ(listed, L"Zo\u00EB");
    const boost::shared_ptr<PlayerProfile> p = Load(env, "Profile_02");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->m_Name, L"Zo\u00EB");
    EXPECT_EQ(p->mfActiveTime, 93.5f);
    EXPECT_EQ(p->miPoints, 4200);
    EXPECT_EQ(p->msCurLocation, "Hall");
    EXPECT_EQ(p->GetMusicVolume(), 0.25f);  // from the values
    EXPECT_EQ(p->GetSoundVolume(), 1.0f);   // no copy: default, not the field's 0.5
    // Both flags are 0 in their fields but have no copy among the values, so the default true
    // applies to each.
    EXPECT_TRUE(p->mbFullscreen);
    EXPECT_TRUE(p->GetCustomCursor());
    EXPECT_EQ(p->m_completedGames, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(p->GetWString("Level", L""), L"3 & <4>");
}

// Damaged files fail to load and lose nothing; how they are listed depends on
// how far they can be read. A file that cannot even be listed is kept aside,
// which frees its number; a listed one is never replaced by a new profile.
TEST(ProfileFile, DamagedFilesAreUnreadableListedAsFarAsTheyGoAndKept) {
    // Taken from an environment of its own, which is gone before the cases start, so that each
    // case sees only the file it writes itself.
    std::string valid;
    {
        ProfileTestEnvironment env;
        env.manager->LoadGlobalConfiguration();
        ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
        valid = env.Read("Profile_01.xml");
    }
    // Moves one intact line behind its neighbour. Every element is still present and well formed,
    // but the archive reads them in a fixed order and checks each name, so the load has to fail.
    // The leading name element is untouched, and the file is still listed as Anna.
    const std::string swapped =
        ReplaceOnce(ReplaceOnce(valid, "\t<mfActiveTime>0.000000000e+00</mfActiveTime>\n", ""),
                    "\t<miPoints>0</miPoints>\n",
                    "\t<miPoints>0</miPoints>\n\t<mfActiveTime>0.000000000e+00</mfActiveTime>\n");
    // Each row damages the valid document in one way. The listed name comes from the leading name
    // element: files where the header already fails are listed under their file name, and those
    // with a readable name under Anna. The cut of 23 bytes removes exactly the closing tag, 22
    // characters, and its line end. For the newer version only the first match may be replaced,
    // since the profile element's own version attribute fits the same pattern.
    struct Case {
        const char* what;
        std::string content;
        const wchar_t* listedAs;  // null: not listed
        const char* reason = nullptr;  // a part of the line on stderr, where it matters
    } cases[] = {
        {"empty", "", L"Profile_01.xml"},
        {"no xml", "hello", L"Profile_01.xml"},
        {"other archive", ReplaceOnce(valid, "serialization::archive", "something::else"), L"Profile_01.xml"},
        {"newer version", std::regex_replace(valid, std::regex("version=\"[0-9]+\">"), "version=\"999\">",
                                             std::regex_constants::format_first_only),
         L"Profile_01.xml"},
        {"no name", ReplaceOnce(valid, "<name>Anna</name>\n", ""), nullptr},
        {"fields swapped", swapped, L"Anna"},
        {"bad number", ReplaceOnce(valid, "<miPoints>0</miPoints>", "<miPoints>abc</miPoints>"), L"Anna",
         "a value cannot be read as its type"},
        {"cut short", valid.substr(0, valid.size() / 2), L"Anna", "the file ends before the profile does"},
        {"count too high", ReplaceOnce(valid, "<count>4</count>", "<count>5</count>"), L"Anna"},
        {"closing tag cut off", valid.substr(0, valid.size() - 23), L"Anna"},
        // The archive sizes a collection by its count first: 3.2 GB from 2 KB.
        {"count of a hundred million", ReplaceOnce(valid, "<count>0</count>", "<count> 100000000</count>"), L"Anna"},
        {"text after the closing tag", valid + "<x/>", L"Anna"},
        {"header only, ends in >>",
         "<?xml version=\"1.0\"?><!DOCTYPE><boost_serialization signature=\"s\" version=\"8\">>", nullptr},
        {"larger than 4 MB", valid + std::string(4 << 20, ' '), nullptr},
        // A name cannot be dropped alone; a file holding what XML cannot hold is damaged.
        {"control character in the name", ReplaceOnce(valid, "<m_Name>Anna</m_Name>", "<m_Name>An\x01na</m_Name>"),
         L"Anna", "its name or location holds a control character"},
        // Loaded, it was saved raw: a file no XML reader takes.
        {"control character in the location",
         ReplaceOnce(valid, "<msCurLocation>None</msCurLocation>", "<msCurLocation>No\x05ne</msCurLocation>"), L"Anna",
         "its name or location holds a control character"},
    };
    for (const Case& c : cases) {
        // A fresh environment for every row, so a file kept aside or a profile created by one row
        // cannot affect the next.
        ProfileTestEnvironment env;
        env.Write("Profile_01.xml", c.content);
        env.manager->LoadGlobalConfiguration();
        // Starts with a real object instead of null, so the address comparison below can show that
        // a failed load leaves the caller's pointer as it was.
        boost::shared_ptr<PlayerProfile> out(new PlayerProfile());
        const PlayerProfile* before = out.get();
        // Capturing starts only after the configuration is loaded, so the text belongs to
        // LoadProfile alone and not to the listing of the files before it.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(env.manager->LoadProfile(out, "Profile_01")) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        if (c.reason) {
            EXPECT_NE(said.find(std::string("\"Profile_01.xml\" cannot be read: ") + c.reason), std::string::npos)
                << c.what << ": " << said;
        }
        // The archive's stream error used to carry the text of a stale errno.
        EXPECT_EQ(said.find("No such file"), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(out.get(), before) << c.what;
        // A listed file has to be the only entry, so the count as well as the name is checked. A
        // null name means the list stays empty.
        if (c.listedAs) {
            std::wstring listed;
            EXPECT_EQ(env.manager->GetProfileCount(), 1) << c.what;
            EXPECT_TRUE(env.manager->GetProfileName(0, listed)) << c.what;
            EXPECT_EQ(listed, c.listedAs) << c.what;
        } else {
            EXPECT_EQ(env.manager->GetProfileCount(), 0) << c.what;
        }
        // Creating a profile is the moment when a damaged file could be overwritten. A listed file
        // still occupies number 01, so the new profile has to go to Profile_02.xml; a file that
        // was moved aside has freed the number, and the new profile takes Profile_01.xml.
        ASSERT_TRUE(env.manager->CreateProfile(L"New")) << c.what;
        EXPECT_TRUE(env.manager->HasProfileName(L"New")) << c.what;
        // Wherever the damaged file ended up, its bytes have to be the ones written at the start
        // of the row.
        EXPECT_EQ(env.Read(c.listedAs ? "Profile_01.xml" : "Profile_01.xml.unreadable"), c.content) << c.what;
        EXPECT_TRUE(std::filesystem::exists(env.Path(c.listedAs ? "Profile_02.xml" : "Profile_01.xml"))) << c.what;
    }
}

// XML holds no control character but tab, line feed and carriage return. The
// archive writes a narrow text cut at its first NUL and other control bytes raw,
// so a key holding one was saved cut (colliding with another key) into a file
// that is no XML. Such values and completed games are dropped when the file
// loads, with a line each; the rest saves and reads back as loaded.
TEST(ProfileFile, ControlCharactersAreDroppedAtLoadAndTheRestReadsBackAsLoaded) {
    std::string valid;
    {
        ProfileTestEnvironment env;
        env.manager->LoadGlobalConfiguration();
        boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
        p->m_Name = L"Anna";
        p->msFilePath = "Profile_01";
        p->m_completedGames = {"Hotel", "Shop"};
        // With "Level" below and the four settings copies this makes six values, which is the
        // "<count>6</count>" that withPairs looks for.
        p->SetWString("1.CustomCursors", L"1");
        p->SetWString("Level", L"3");
        ASSERT_TRUE(env.manager->SaveProfile(p));
        valid = env.Read("Profile_01.xml");
    }
    // Writes a pair without class attributes, as the archive does for every item after the first.
    // "Level" sorts behind the keys that start with "1.", so its pair is a bare one and this text
    // matches it exactly.
    const auto item = [](const std::string& key, const std::string& value) {
        return "\t\t<item>\n\t\t\t<first>" + key + "</first>\n\t\t\t<second>" + value + "</second>\n\t\t</item>\n";
    };
    // Two more pairs in the document, after the one of "Level".
    const auto withPairs = [&](const std::string& pairs) {
        // The count has to grow along with the pairs, from 6 to 8. Otherwise the file would be
        // refused for its structure before any control character mattered.
        const std::string level = item("Level", "3");
        return ReplaceOnce(ReplaceOnce(valid, "<count>6</count>", "<count>8</count>"), level, level + pairs);
    };
    // Keys with a NUL are built with an explicit length, because a plain literal would end at the
    // first NUL. The first one has 23 bytes: the digit, 0x0F, seven NULs and the 14 characters of
    // ".CustomCursors".
    const struct {
        const char* what;
        std::string content;
        std::vector<std::string> dropped;  // as the line shows them
        size_t games;
    } cases[] = {
        // The fuzzer's find; and a key that, cut at its NUL, was another's name.
        {"NUL in a key",
         withPairs(item(std::string("1\x0f\0\0\0\0\0\0\0.CustomCursors", 23), "0") +
                   item(std::string("Level\0x", 7), "9")),
         {"1\\x0F\\x00\\x00\\x00\\x00\\x00\\x00\\x00.CustomCursors", "Level\\x00x"}, 2},
        {"character references", withPairs(item("a&#0;b", "0") + item("a&#x1f;", "0")), {"a\\x00b", "a\\x1F"}, 2},
        {"control byte in a value", withPairs(item("b", "x\x02y") + item("c", "&#27;")), {"b", "c"}, 2},
        {"control byte in a completed game", ReplaceOnce(valid, "<item>Shop</item>", "<item>Sh\x03op</item>"),
         {"Sh\\x03op"}, 1},
    };
    for (const auto& c : cases) {
        ProfileTestEnvironment env;
        env.Write("Profile_01.xml", c.content);
        env.manager->LoadGlobalConfiguration();
        boost::shared_ptr<PlayerProfile> loaded;
        testing::internal::CaptureStderr();
        // Unlike a damaged name or location, a control character in a value or a completed game
        // must not cost the player the whole profile, so the load has to succeed here.
        ASSERT_TRUE(env.manager->LoadProfile(loaded, "Profile_01")) << c.what;
        const std::string said = testing::internal::GetCapturedStderr();
        for (const std::string& dropped : c.dropped)
            EXPECT_NE(said.find("\"" + dropped + "\" holds a control character, which a profile file cannot hold; "
                                "it is dropped\n"),
                      std::string::npos)
                << c.what << ": " << said;
        // One line end per dropped entry, so the load may say nothing else, and no entry may be
        // reported twice.
        EXPECT_EQ(static_cast<size_t>(std::count(said.begin(), said.end(), '\n')), c.dropped.size()) << said;
        // What the file held that XML can hold is all there.
        EXPECT_EQ(loaded->GetWString("Level", L""), L"3") << c.what;
        EXPECT_EQ(loaded->GetWString("1.CustomCursors", L""), L"1") << c.what;
        // Eight pairs minus the two dropped ones, or the original six in the row that damages a
        // completed game.
        EXPECT_EQ(loaded->m_Vars.size(), 6u) << c.what;
        EXPECT_EQ(loaded->m_completedGames.size(), c.games) << c.what;

        ASSERT_TRUE(env.manager->SaveProfile(loaded)) << c.what;
        const std::string saved = env.Read("Profile_01.xml");
        // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative and
        // count as less than 0x20.
        for (const char byte : saved)
            EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
                << c.what << ": byte " << static_cast<int>(byte);
        // The second load has to be silent. A message here would mean that something the first
        // load should have dropped was saved after all.
        testing::internal::CaptureStderr();
        const boost::shared_ptr<PlayerProfile> back = Load(env, "Profile_01");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.what;
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->m_Vars, loaded->m_Vars) << c.what;
        EXPECT_EQ(back->m_completedGames, loaded->m_completedGames) << c.what;
    }
}

// Every character below U+0020 but tab, line feed and carriage return is one
// XML cannot hold. In each place a profile keeps text, written raw or as a
// character reference, each such character is refused: in the name or the
// location the file is unreadable and kept as it is; a value (key or text) or
// a completed game holding one is dropped with a line. The three XML holds
// load as written, save, and read back the same.
TEST(ProfileFile, EveryControlCharacterXmlCannotHoldIsRefusedInEveryPlaceAndTheThreeItCanAreKept) {
    std::string valid;
    {
        ProfileTestEnvironment env;
        env.manager->LoadGlobalConfiguration();
        boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
        p->m_Name = L"Anna";
        p->msFilePath = "Profile_01";
        p->m_completedGames = {"Hotel", "Shop"};
        p->SetWString("Level", L"3");
        ASSERT_TRUE(env.manager->SaveProfile(p));
        valid = env.Read("Profile_01.xml");
    }
    // The kinds of text a profile keeps. The first two make the file unreadable when they hold a
    // forbidden character, the other three lose only the entry concerned.
    enum Place { kName, kLocation, kKey, kValue, kGame };
    // before and after joined together have to occur in the valid file. For the name they give
    // "<m_Name>Anna</m_Name>", and character 9 written as a reference turns that into
    // "<m_Name>An&#9;na</m_Name>". The value row includes its key, so that the change hits the
    // pair of "Level" and not another one.
    const struct {
        Place place;
        const char* what;
        const char* before;  // the text in the file, cut where the character goes
        const char* after;
    } places[] = {
        {kName, "name", "<m_Name>An", "na</m_Name>"},
        {kLocation, "location", "<msCurLocation>No", "ne</msCurLocation>"},
        {kKey, "key", "<first>Le", "vel</first>"},
        {kValue, "value", "<first>Level</first>\n\t\t\t<second>", "3</second>"},
        {kGame, "completed game", "<item>Sh", "op</item>"},
    };
    // 32 characters, two ways to write each and five places make 320 files, each in its own
    // environment.
    for (int code = 0; code < 0x20; ++code) {
        const bool xmlHoldsIt = code == 0x09 || code == 0x0A || code == 0x0D;
        for (const bool reference : {false, true}) {
            // The raw form is built from a count and a character, so that character 0 gives a
            // string of one NUL and not an empty one.
            const std::string written = reference ? "&#" + std::to_string(code) + ";" : std::string(1, char(code));
            for (const auto& place : places) {
                const std::string where = std::string(place.what) + ", character " + std::to_string(code) +
                                          (reference ? " as a reference" : " raw");
                const std::string cut = std::string(place.before) + place.after;
                const std::string content = ReplaceOnce(valid, cut, place.before + written + place.after);
                ProfileTestEnvironment env;
                env.Write("Profile_01.xml", content);
                env.manager->LoadGlobalConfiguration();
                boost::shared_ptr<PlayerProfile> loaded;
                testing::internal::CaptureStderr();
                const bool read = env.manager->LoadProfile(loaded, "Profile_01");
                const std::string said = testing::internal::GetCapturedStderr();
                // Nothing was loaded, so there is nothing to save or read back. The file has to
                // stay under its own name with its bytes unchanged.
                if (!xmlHoldsIt && (place.place == kName || place.place == kLocation)) {
                    EXPECT_FALSE(read) << where;
                    EXPECT_NE(said.find("its name or location holds a control character"), std::string::npos)
                        << where << ": " << said;
                    EXPECT_EQ(env.Read("Profile_01.xml"), content) << where;
                    continue;
                }
                ASSERT_TRUE(read) << where << ": " << said;
                ASSERT_TRUE(loaded) << where;
                if (!xmlHoldsIt) {
                    EXPECT_NE(said.find("holds a control character, which a profile file cannot hold; it is dropped\n"),
                              std::string::npos)
                        << where << ": " << said;
                    EXPECT_EQ(static_cast<size_t>(std::count(said.begin(), said.end(), '\n')), 1u)
                        << where << ": " << said;
                    // A bad key and a bad value both remove the whole pair, so "Level" is gone in
                    // either case. It stays only when the damage is in a completed game, and then
                    // the list of games shrinks from two to one.
                    EXPECT_EQ(loaded->m_Vars.count("Level"), place.place == kGame ? 1u : 0u) << where;
                    EXPECT_EQ(loaded->m_completedGames.size(), place.place == kGame ? 1u : 2u) << where;
                } else {
                    EXPECT_EQ(said, "") << where;
                    // Only the place under test may hold the character; the others must still have
                    // their original text. The carriage return has to come back as itself too,
                    // although XML readers commonly turn a raw one into a line feed.
                    const std::string c(1, char(code));
                    const std::wstring w(1, wchar_t(code));
                    EXPECT_EQ(loaded->m_Name, place.place == kName ? L"An" + w + L"na" : L"Anna") << where;
                    EXPECT_EQ(loaded->msCurLocation, place.place == kLocation ? "No" + c + "ne" : "None") << where;
                    EXPECT_EQ(loaded->GetWString(place.place == kKey ? "Le" + c + "vel" : "Level", L""),
                              place.place == kValue ? w + L"3" : L"3")
                        << where;
                    // The altered game is the second of the two, hence back().
                    EXPECT_EQ(loaded->m_completedGames.back(), place.place == kGame ? "Sh" + c + "op" : "Shop")
                        << where;
                }
                // Reached both by profiles that lost an entry and by those that kept their
                // character. From here on the same rule holds for both: the saved file has only
                // bytes XML allows, loads without a message and gives the same content.
                ASSERT_TRUE(env.manager->SaveProfile(loaded)) << where;
                const std::string saved = env.Read("Profile_01.xml");
                for (const char byte : saved)
                    EXPECT_FALSE(static_cast<unsigned char>(byte) < 0x20 && byte != '\t' && byte != '\n' &&
                                 byte != '\r')
                        << where << ": byte " << static_cast<int>(byte);
                testing::internal::CaptureStderr();
                const boost::shared_ptr<PlayerProfile> back = Load(env, "Profile_01");
                EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << where;
                ASSERT_TRUE(back) << where;
                EXPECT_EQ(back->m_Name, loaded->m_Name) << where;
                EXPECT_EQ(back->msCurLocation, loaded->msCurLocation) << where;
                EXPECT_EQ(back->m_Vars, loaded->m_Vars) << where;
                EXPECT_EQ(back->m_completedGames, loaded->m_completedGames) << where;
            }
        }
    }
}

// One bad setting costs only that setting. The file around it is sound, so the remaining values
// have to be read, and the settings file must not be moved aside as unreadable.
TEST(ProfileFile, DamagedSettingValueFallsBackToItsDefault) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    env.manager->SetInt("1.MasterVolume", 40);
    ASSERT_TRUE(env.manager->SaveConfiguration());
    ASSERT_TRUE(env.manager->CreateProfile(L"Anna"));
    // Both files hold the settings copies in the same layout, so the same two edits fit either.
    // The key is part of the searched text because several settings have the value 1.
    for (const char* file : {"globalcfg.xml", "Profile_01.xml"}) {
        std::string text = env.Read(file);
        text = ReplaceOnce(text, "<first>1.mfSoundVolume</first>\n\t\t\t<second>1</second>",
                           "<first>1.mfSoundVolume</first>\n\t\t\t<second>x</second>");
        text = ReplaceOnce(text, "<first>1.mbFullscreen</first>\n\t\t\t<second>1</second>",
                           "<first>1.mbFullscreen</first>\n\t\t\t<second>yes</second>");
        env.Write(file, text);
    }

    // A new manager is needed because the first one still has the undamaged settings in memory.
    ProfileManager restarted(1);
    testing::internal::CaptureStderr();
    restarted.LoadGlobalConfiguration();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("1.mfSoundVolume"), std::string::npos) << said;
    int volume = 0;
    EXPECT_TRUE(restarted.GetInt("1.MasterVolume", volume, 100));  // the store itself was read
    EXPECT_EQ(volume, 40);
    EXPECT_FALSE(std::filesystem::exists(env.Path("globalcfg.xml.unreadable")));

    // Captured only to keep the expected messages out of the test output; the text is not checked.
    testing::internal::CaptureStderr();
    const boost::shared_ptr<PlayerProfile> p = Load(env, "Profile_01");
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetSoundVolume(), 1.0f);
    EXPECT_TRUE(p->mbFullscreen);
    // The next save repairs the copies.
    ASSERT_TRUE(env.manager->SaveProfile(p));
    const boost::shared_ptr<PlayerProfile> saved = Load(env, "Profile_01");
    ASSERT_TRUE(saved);
    // The loaded profile carried the default 1, and saving wrote it over the unreadable "x".
    EXPECT_EQ(saved->GetWString("1.mfSoundVolume", L""), L"1");
}

// An edited or damaged file's volume of 7.5 read "750%" in the settings and
// played that loud: a volume is brought into 0 to 1 when read, with a line, and
// the next save writes it so. Both places a file keeps a volume are read: the
// settings copies among the values, and the fields (alone without key naming).
TEST(ProfileFile, VolumesOutsideZeroToOneAreBroughtIntoRangeOnReading) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    // Remembered because the rows below replace the instance. The shared pointer that follows
    // holds no object, but its deleter still runs when the test ends, even when an ASSERT returns
    // early, and puts this instance back.
    System* const platform = System::Instance();
    // A row that fails leaves the platform object as the next rows and tests need it.
    const std::shared_ptr<void> putBack(nullptr, [platform](void*) { System::SetInstance(platform); });
    // The limits themselves are valid, so 0 has to pass without a message. 1.0000001 is read as
    // the next float above 1 and must be reported even though the result is 1. "nan" compares
    // false with either limit, so a plain range comparison would not catch it; it is expected to
    // give 1.
    const struct {
        const char* text;
        float read;
        bool asField;  // the archive reads no "nan" into a field
    } rows[] = {{"7.5", 1.0f, true},  {"-2", 0.0f, true}, {"1.0000001", 1.0f, true},
                {"nan", 1.0f, false}, {"0.25", 0.25f, true}, {"0", 0.0f, true}};
    for (const bool inValues : {true, false}) {
        for (const auto& r : rows) {
            if (!inValues && !r.asField) continue;
            SCOPED_TRACE(testing::Message() << r.text << (inValues ? " among the values" : " in the fields"));
            // Without a platform object no settings copies are written, and the fields decide.
            // That makes it possible to test the two places a volume is kept separately.
            System::SetInstance(inValues ? platform : nullptr);
            boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
            p->m_Name = L"Anna";
            // WriteProfile takes the file name as an argument, so this profile needs no path of
            // its own.
            ASSERT_TRUE(env.manager->WriteProfile(p, "Profile_01"));
            std::string text = env.Read("Profile_01.xml");
            // Edits both volumes in the same way. Among the values a volume of 1 is stored as the
            // short text "1", while the field has the archive's long form "1.000000000e+00", so
            // each place needs its own search text.
            for (const std::string volume : {"mfMusicVolume", "mfSoundVolume"}) {
                const std::string copy = "<first>1." + volume + "</first>\n\t\t\t<second>";
                if (inValues) text = ReplaceOnce(text, copy + "1<", copy + r.text + "<");
                else text = ReplaceOnce(text, "<" + volume + ">1.000000000e+00<", "<" + volume + ">" + r.text + "<");
            }
            env.Write("Profile_01.xml", text);
            testing::internal::CaptureStderr();
            const boost::shared_ptr<PlayerProfile> back = Load(env, "Profile_01");
            const std::string said = testing::internal::GetCapturedStderr();
            ASSERT_TRUE(back);
            EXPECT_EQ(back->GetMusicVolume(), r.read);
            EXPECT_EQ(back->GetSoundVolume(), r.read);
            // Only the texts 0.25 and 0 lie inside the range; each of the other rows has to
            // produce the message.
            const bool outside = std::string(r.text) != "0.25" && std::string(r.text) != "0";
            EXPECT_EQ(said.find("lies outside 0 to 1") != std::string::npos, outside) << said;
            // Saved as read.
            ASSERT_TRUE(env.manager->SaveProfile(back));
            // The corrected volume has to survive the way through the file, so it is read once
            // more instead of being checked in memory.
            const boost::shared_ptr<PlayerProfile> saved = Load(env, "Profile_01");
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->GetMusicVolume(), r.read);
        }
    }
    System::SetInstance(platform);
}

// The settings copies need the program's key naming; without a profile manager
// in the platform object the fields stand on their own.
TEST(ProfileFile, WithoutProgramWideManagerTheFieldsStand) {
    ProfileTestEnvironment env;
    // Takes the profile manager away from the code that mirrors the settings. env.manager itself
    // is still there, so reading and writing files go on working.
    System::SetInstance(nullptr);
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    p->SetSoundVolume(0.5f);
    p->mbFullscreen = false;
    ASSERT_TRUE(env.manager->WriteProfile(p, "Profile_01"));
    // Writing added no copies, unlike in the round trip test, where a save fills in four.
    EXPECT_TRUE(p->m_Vars.empty());
    const boost::shared_ptr<PlayerProfile> back = Load(env, "Profile_01");
    ASSERT_TRUE(back);
    // Compare the file from the other writer, where a field of 0.5 without a copy was ignored.
    // Here the field counts, because no copies can be looked up at all.
    EXPECT_EQ(back->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(back->mbFullscreen);
    // A profile without a file name is not written as ".xml".
    EXPECT_FALSE(env.manager->SaveProfile(boost::shared_ptr<PlayerProfile>(new PlayerProfile())));
    EXPECT_FALSE(std::filesystem::exists(env.Path(".xml")));
}

// The settings file has to be moved away before the next save, since that save writes to the same
// name and would destroy what was left of the old settings.
TEST(ProfileFile, UnreadableSettingsFileIsKeptAside) {
    ProfileTestEnvironment env;
    env.Write("globalcfg.xml", "<?xml broken");
    testing::internal::CaptureStderr();
    env.manager->LoadGlobalConfiguration();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("kept as"), std::string::npos);
    int volume = 0;
    // The store starts out empty, so the lookup reports false and hands out the default.
    EXPECT_FALSE(env.manager->GetInt("1.MasterVolume", volume, 100));
    EXPECT_EQ(volume, 100);
    env.manager->SetInt("1.MasterVolume", 10);
    ASSERT_TRUE(env.manager->SaveConfiguration());
    // Checked after the save, because the save is what could have overwritten the damaged content.
    EXPECT_EQ(env.Read("globalcfg.xml.unreadable"), "<?xml broken");
    EXPECT_NE(env.Read("globalcfg.xml").find("<first>1.MasterVolume</first>"), std::string::npos);

    // A missing file is no damage: nothing to keep.
    std::filesystem::remove(env.Path("globalcfg.xml"));
    std::filesystem::remove(env.Path("globalcfg.xml.unreadable"));
    // Neither file exists now, as on a first start. The new manager must not create an empty file
    // to keep aside.
    ProfileManager fresh(1);
    fresh.LoadGlobalConfiguration();
    EXPECT_FALSE(std::filesystem::exists(env.Path("globalcfg.xml.unreadable")));
}

// A file cut at any byte (a full disk, a copy broken off) never ends the
// program: the settings store falls back to its defaults and keeps the file
// aside; a profile cut anywhere is no loadable profile.
TEST(ProfileFile, EveryTruncationIsUnreadableAndNothingIsLost) {
    std::string profile, settings;
    {
        ProfileTestEnvironment env;
        env.manager->LoadGlobalConfiguration();
        env.manager->SetInt("1.MasterVolume", 40);
        ASSERT_TRUE(env.manager->SaveConfiguration());
        // The name contains a letter of two bytes in UTF-8 and characters that are escaped in XML,
        // so that some of the cuts fall in the middle of a character or of an entity.
        ASSERT_TRUE(env.manager->CreateProfile(L"Ånna & <Bo>"));
        profile = env.Read("Profile_01.xml");
        settings = env.Read("globalcfg.xml");
    }
    // Shared by all cuts, unlike in the tests above, so each round has to remove what it leaves
    // behind.
    ProfileTestEnvironment env;
    // n is the number of bytes kept and runs from 0 to one less than the full size. The last round
    // lacks only the final line end, and it is the only one that has to load.
    for (size_t n = 0; n < profile.size(); ++n) {
        const std::string cut = profile.substr(0, n);
        env.Write("Profile_01.xml", cut);
        boost::shared_ptr<PlayerProfile> out;
        testing::internal::CaptureStderr();
        // The file changes behind the manager's back in every round, so the list has to be built
        // again before loading.
        env.manager->ScanProfiles();
        const bool loaded = env.manager->LoadProfile(out, "Profile_01");
        testing::internal::GetCapturedStderr();
        // Only the line end after the closing tag may go.
        EXPECT_EQ(loaded, n + 1 == profile.size()) << n << " bytes";
        // Whether the file stays or is moved depends on how much of it the listing could read. In
        // both cases its bytes must be preserved.
        const bool keptAside = std::filesystem::exists(env.Path("Profile_01.xml.unreadable"));
        EXPECT_EQ(env.Read(keptAside ? "Profile_01.xml.unreadable" : "Profile_01.xml"), cut) << n << " bytes";
        // If it stayed, the next file moved aside would get a name with a number added and the
        // check above would read an old one. Removing a file that does not exist is no error.
        std::filesystem::remove(env.Path("Profile_01.xml.unreadable"));
    }
    std::filesystem::remove(env.Path("Profile_01.xml"));
    for (size_t n = 0; n < settings.size(); ++n) {
        env.Write("globalcfg.xml", settings.substr(0, n));
        // A new manager for every cut, so that no value from an earlier round can answer the query
        // below.
        ProfileManager restarted(1);
        testing::internal::CaptureStderr();
        restarted.LoadGlobalConfiguration();
        const std::string said = testing::internal::GetCapturedStderr();
        int volume = 0;
        // The result is ignored on purpose: volume receives the default 100 when the value is
        // absent, and that is what is compared.
        restarted.GetInt("1.MasterVolume", volume, 100);
        // Only the final line end is missing, so the settings are complete and nothing is moved
        // aside.
        if (n + 1 == settings.size()) {
            EXPECT_EQ(volume, 40);
            continue;
        }
        // This includes the cut at 0 bytes: an empty settings file counts as damaged and is kept,
        // whereas a missing one is simply a first start.
        EXPECT_EQ(volume, 100) << n << " bytes";
        EXPECT_NE(said.find("kept as"), std::string::npos) << n << " bytes: " << said;
        EXPECT_EQ(env.Read("globalcfg.xml.unreadable"), settings.substr(0, n)) << n << " bytes";
        std::filesystem::remove(env.Path("globalcfg.xml.unreadable"));
    }
}

// A second damaged settings file does not replace the first one kept aside.
TEST(ProfileFile, FilesKeptAsideAreNeverReplaced) {
    ProfileTestEnvironment env;
    env.Write("globalcfg.xml.unreadable", "first");
    env.Write("globalcfg.xml", "second");
    testing::internal::CaptureStderr();
    env.manager->LoadGlobalConfiguration();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(env.Read("globalcfg.xml.unreadable"), "first");
    // The name is already taken, so the second file gets a number added instead of replacing the
    // first.
    EXPECT_EQ(env.Read("globalcfg.xml.unreadable.2"), "second");
    // The file is moved and not copied, which leaves the original name free for the next save.
    EXPECT_FALSE(std::filesystem::exists(env.Path("globalcfg.xml")));
}

// A save killed between writing and renaming leaves a hidden temporary file;
// the next start removes those of our files, and nothing else.
TEST(ProfileFile, StaleTemporaryFilesOfInterruptedSavesGoAtStart) {
    ProfileTestEnvironment env;
    // Old enough that no running save can still be writing the file. The age is what separates a
    // leftover from a save in progress, perhaps by another instance of the program.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // To be removed, a name needs the leading dot, one of the program's own file names and ".tmp-"
    // followed by six letters or digits. "abc12" is too short and "abc12!" has a wrong character.
    // Profile_10 still counts as one of the program's files, Profile_11 does not.
    struct Entry {
        const char* name;
        bool old;
        bool removed;
    } const entries[] = {
        {".globalcfg.xml.tmp-a1B2c3", true, true},
        {".Profile_01.xml.tmp-XyZ789", true, true},
        {".Profile_10.xml.tmp-000000", true, true},
        {".Profile_01.xml.tmp-abc123", false, false},   // a save running right now
        {".Profile_11.xml.tmp-abc123", true, false},    // no file of ours
        {".globalcfg.xml.tmp-abc12", true, false},      // not the writer's naming
        {".globalcfg.xml.tmp-abc12!", true, false},
        {"globalcfg.xml.tmp-abc123", true, false},
        {".notes.txt.tmp-abc123", true, false},
    };
    for (const Entry& e : entries) {
        env.Write(e.name, "partial");
        // Has to come after the write, which sets the time to now. The entry that is not old keeps
        // that time and so looks like a save in progress.
        if (e.old) std::filesystem::last_write_time(env.Path(e.name), old);
    }
    // "folder" has six letters, so the name fits the pattern, but a directory is not a temporary
    // file and has to stay.
    std::filesystem::create_directory(env.Path(".Profile_02.xml.tmp-folder"));
    testing::internal::CaptureStderr();
    env.manager->LoadGlobalConfiguration();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const Entry& e : entries) {
        EXPECT_EQ(std::filesystem::exists(env.Path(e.name)), !e.removed) << e.name;
        // Each removal is named on stderr and a kept file is not mentioned. The search looks for
        // part of the text, so a new row that is kept must not have a name contained in one that
        // is removed.
        EXPECT_EQ(said.find(e.name) != std::string::npos, e.removed) << e.name;
    }
    EXPECT_TRUE(std::filesystem::is_directory(env.Path(".Profile_02.xml.tmp-folder")));
}

}  // namespace
}  // namespace Kelm
