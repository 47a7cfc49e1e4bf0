#include "game/model/ProfileManager.h"

#include <gtest/gtest.h>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "game/model/ProfileValues.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/WriteFailureSupport.h"

namespace {

using gametest::Stored;
using Kelm::testing_support::ProfileTestEnvironment;

std::string RememberedPath(ProfileTestEnvironment& env) {
    std::string path;
    env.manager->GetString("CurrentProfilePath", path, "<none>");
    return path;
}

class ProfileManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.manager->LoadGlobalConfiguration();  // the settings, as the platform reads them
        app = gametest::TestApplication::Make();
        ASSERT_TRUE(app);
    }

    // Profiles made by the engine: files without any game value.
    void MakeEngineProfiles(std::initializer_list<const wchar_t*> names) {
        for (const wchar_t* name : names) ASSERT_TRUE(env.manager->CreateProfile(name));
    }

    boost::shared_ptr<TProfileManager> Load() {
        boost::shared_ptr<TProfileManager> m = TProfileManager::Create(app, &TGameProfile::Create);
        m->Load();
        return m;
    }

    static std::wstring CurrentName(const boost::shared_ptr<TProfileManager>& m) {
        return m->GetCurrentProfile() ? m->GetCurrentProfile()->GetName() : L"<none>";
    }

    ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<gametest::TestApplication> app;
};

TEST_F(ProfileManagerTest, ADamagedProfileIsSetAsideAndTheOthersAreListed) {
    MakeEngineProfiles({L"Ann", L"Bert", L"Cleo"});
    const std::string damaged = env.DamagedProfile(L"Bert");
    env.Write("Profile_02.xml", damaged);
    env.Write("Profile_02.locsave", "notebook");

    const boost::shared_ptr<TProfileManager> m = Load();
    ASSERT_EQ(m->GetProfileCount(), 2);
    ASSERT_TRUE(m->GetProfileInfo(0));
    EXPECT_EQ(m->GetProfileInfo(0)->GetName(), L"Ann");
    ASSERT_TRUE(m->GetProfileInfo(1));
    EXPECT_EQ(m->GetProfileInfo(1)->GetName(), L"Cleo");
    EXPECT_FALSE(m->GetProfileInfo(2));
    EXPECT_FALSE(m->GetProfileInfo(-1));
    ASSERT_EQ(m->GetFailedNames().size(), 1u);
    EXPECT_EQ(m->GetFailedNames()[0], L"Bert");
    // The player's bytes stay on disk, with the companion.
    EXPECT_EQ(env.Read("Profile_02.xml.unreadable"), damaged);
    EXPECT_EQ(env.Read("Profile_02.locsave.unreadable"), "notebook");
    EXPECT_FALSE(std::filesystem::exists(env.Path("Profile_02.xml")));
    // Nothing remembered: the first of the list, with fresh game values.
    EXPECT_EQ(CurrentName(m), L"Ann");
    ASSERT_TRUE(Kelm::GetCurrentPlayerProfile());
    EXPECT_EQ(Kelm::GetCurrentPlayerProfile()->m_Name, L"Ann");
    EXPECT_EQ(Stored("CreationTime"), L"1700000000");
    EXPECT_EQ(RememberedPath(env), "Profile_01");
}

// Damaged files holding a good player's name were hidden behind it: neither
// named nor set aside, and stderr said nothing. Each is tried, named by the name
// it holds and set aside; the good player plays on. The notice then read "Ann /
// Ann", the name of a player still listed, twice: a damaged name that a listed
// player or another damaged file has is told apart by its file.
TEST_F(ProfileManagerTest, DamagedFilesHoldingAGoodPlayersNameAreNamedByTheirFileAndSetAside) {
    MakeEngineProfiles({L"Ann"});
    const std::string good = env.Read("Profile_01.xml");
    const std::string cutShort = good.substr(0, good.size() / 2 + 40);
    const std::string junk = env.DamagedProfile(L"Ann");
    env.Write("Profile_02.xml", cutShort);
    env.Write("Profile_03.xml", junk);
    env.Write("Profile_04.xml", env.DamagedProfile(L"Dora"));
    env.Write("Profile_05.xml", env.DamagedProfile(L"Dora"));
    env.Write("Profile_06.xml", env.DamagedProfile(L"Emil"));

    testing::internal::CaptureStderr();
    const boost::shared_ptr<TProfileManager> m = Load();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(m->GetProfileCount(), 1);
    ASSERT_TRUE(m->GetProfileInfo(0));
    EXPECT_EQ(m->GetProfileInfo(0)->GetName(), L"Ann");
    EXPECT_EQ(m->GetFailedNames(),
              (std::vector<std::wstring>{L"Ann (Profile_02.xml)", L"Ann (Profile_03.xml)", L"Dora (Profile_04.xml)",
                                         L"Dora (Profile_05.xml)", L"Emil"}));
    EXPECT_EQ(env.Read("Profile_02.xml.unreadable"), cutShort);
    EXPECT_EQ(env.Read("Profile_03.xml.unreadable"), junk);
    EXPECT_EQ(env.Read("Profile_01.xml").find("<name>Ann</name>") != std::string::npos, true);
    for (const char* file : {"\"Profile_02.xml\" cannot be read", "\"Profile_03.xml\" cannot be read",
                             "\"Profile_02.xml\" did not load; kept as", "\"Profile_03.xml\" did not load; kept as"})
        EXPECT_NE(said.find(file), std::string::npos) << file << "\n" << said;
    EXPECT_EQ(CurrentName(m), L"Ann");
}

// In a folder that refuses the rename (another user's, a read-only disk) a
// damaged file stayed listed: start-up set it aside, listed afresh, met it again
// and called itself until the stack gave out, never drawing a frame. Start-up
// now ends: the good player is listed and current, the damaged one is named
// once in the notice and told once on stderr, and both files are as they were.
TEST_F(ProfileManagerTest, ADamagedFileInAFolderThatRefusesTheRenameIsNamedOnceAndLeftAsItIs) {
    MakeEngineProfiles({L"Ann", L"Bert"});
    const std::string ann = env.Read("Profile_01.xml");
    const std::string cut = env.Read("Profile_02.xml").substr(0, 400);
    env.Write("Profile_02.xml", cut);
    const std::vector<std::string> files = env.Files();

    testing::internal::CaptureStderr();
    boost::shared_ptr<TProfileManager> m;
    {
        const std::filesystem::path top = env.folder.parent_path().parent_path().parent_path();
        Kelm::testing_support::UnwritableFolder readOnly(env.folder, top);
        env.manager->LoadGlobalConfiguration();  // as the platform starts
        m = Load();
        ASSERT_EQ(m->GetProfileCount(), 1);
        ASSERT_TRUE(m->GetProfileInfo(0));
        EXPECT_EQ(m->GetProfileInfo(0)->GetName(), L"Ann");
        // Named by its file too: it stays where it is for the player to find.
        EXPECT_EQ(m->GetFailedNames(), (std::vector<std::wstring>{L"Bert (Profile_02.xml)"}));
        EXPECT_EQ(m->GetFailedLeftInPlace(), (std::vector<bool>{true}));
        EXPECT_EQ(CurrentName(m), L"Ann");
        m->CloseCurrentProfile();
    }
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(env.Files(), files);
    EXPECT_EQ(env.Read("Profile_01.xml"), ann);
    EXPECT_EQ(env.Read("Profile_02.xml"), cut);
    const std::string file = "\"Profile_02.xml\"";
    size_t lines = 0;
    for (size_t at = said.find(file); at != std::string::npos; at = said.find(file, at + 1)) ++lines;
    // Why it did not load, and that it stays where it is.
    EXPECT_EQ(lines, 2u) << said;
    EXPECT_NE(said.find(file + " did not load and could not be kept aside; left in place"), std::string::npos) << said;
}

// A folder in a player file's place was named nowhere. The notice names every
// damaged file: those set aside first, then those left in place, each of these
// by its file (a folder, whose name nobody can read, by its file alone).
TEST_F(ProfileManagerTest, FilesLeftInPlaceAreNamedLastAndByTheirFile) {
    MakeEngineProfiles({L"Ann", L"Bert", L"Cleo"});
    env.Write("Profile_02.xml", env.DamagedProfile(L"Bert"));
    std::filesystem::create_directory(env.Path("Profile_04.xml"));
    // Every name to keep Cleo's damaged file under is taken: it stays.
    env.Write("Profile_03.xml", env.DamagedProfile(L"Cleo"));
    env.Write("Profile_03.xml.unreadable", "earlier");
    for (int n = 2; n <= 100; ++n) env.Write("Profile_03.xml.unreadable." + std::to_string(n), "earlier");
    env.manager->ListAfresh();
    const boost::shared_ptr<TProfileManager> m = Load();
    EXPECT_EQ(m->GetFailedNames(),
              (std::vector<std::wstring>{L"Bert", L"Cleo (Profile_03.xml)", L"Profile_04.xml"}));
    EXPECT_EQ(m->GetFailedLeftInPlace(), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(m->GetProfileCount(), 1);
    EXPECT_TRUE(std::filesystem::is_directory(env.Path("Profile_04.xml")));
    // Listed again later in the run, nothing is named twice.
    m->LoadProfileList();
    EXPECT_TRUE(m->GetFailedNames().empty());
}

// Files that failed to load were named before files whose name did not even
// read, whatever their numbers: under one heading Profile_08.xml stood before
// Profile_07.xml. Each heading names its files in their numbers' order, as the
// players' list stands (the names' zero-padded numbers make it their string
// order too; the names they hold, "Al" before "Bea", would not be), those set
// aside first, whichever of them came to light first.
TEST_F(ProfileManagerTest, EachHeadingOfTheNoticeNamesItsFilesInTheirNumbersOrder) {
    MakeEngineProfiles({L"Tess"});
    const std::string nameCut = [&] {
        const std::string whole = env.DamagedProfile(L"Xaver");
        return whole.substr(0, whole.find("<name>") + 8);
    }();
    const auto everyNameAsideTaken = [&](const std::string& file) {
        env.Write(file + ".unreadable", "earlier");
        for (int n = 2; n <= 100; ++n) env.Write(file + ".unreadable." + std::to_string(n), "earlier");
    };
    // Left in place: one that failed to load, a folder, one whose name does not read.
    env.Write("Profile_04.xml", env.DamagedProfile(L"Zoe"));
    everyNameAsideTaken("Profile_04.xml");
    std::filesystem::create_directory(env.Path("Profile_06.xml"));
    env.Write("Profile_09.xml", nameCut);
    everyNameAsideTaken("Profile_09.xml");
    // Set aside: one whose name does not read, then two that fail to load.
    env.Write("Profile_07.xml", nameCut);
    env.Write("Profile_08.xml", env.DamagedProfile(L"Bea"));
    env.Write("Profile_10.xml", env.DamagedProfile(L"Al"));
    env.manager->ListAfresh();
    const boost::shared_ptr<TProfileManager> m = Load();
    EXPECT_EQ(m->GetFailedNames(), (std::vector<std::wstring>{L"Profile_07.xml", L"Bea", L"Al", L"Zoe (Profile_04.xml)",
                                                              L"Profile_06.xml", L"Profile_09.xml"}));
    EXPECT_EQ(m->GetFailedLeftInPlace(), (std::vector<bool>{false, false, false, true, true, true}));
    ASSERT_EQ(m->GetProfileCount(), 1);
    EXPECT_EQ(m->GetProfileInfo(0)->GetName(), L"Tess");
    for (const char* aside : {"Profile_07.xml", "Profile_08.xml", "Profile_10.xml"})
        EXPECT_FALSE(std::filesystem::exists(env.Path(aside))) << aside;
}

TEST_F(ProfileManagerTest, StartUpSelectsTheRememberedProfileElseTheFirstElseNone) {
    {
        const boost::shared_ptr<TProfileManager> m = Load();
        EXPECT_EQ(m->GetProfileCount(), 0);
        EXPECT_FALSE(m->GetCurrentProfile());
    }
    MakeEngineProfiles({L"Ann", L"Bert"});
    ASSERT_TRUE(Kelm::LoadAndSelectProfile(L"Bert"));
    env.manager->StoreCurrentProfilePath();
    Kelm::SetCurrentPlayerProfile(boost::shared_ptr<Kelm::PlayerProfile>());
    EXPECT_EQ(CurrentName(Load()), L"Bert");

    std::filesystem::remove(env.Path("Profile_02.xml"));  // the remembered file went
    env.manager->LoadGlobalConfiguration();
    const boost::shared_ptr<TProfileManager> m = Load();
    EXPECT_EQ(CurrentName(m), L"Ann");
    EXPECT_TRUE(m->GetFailedNames().empty());
}

TEST_F(ProfileManagerTest, SelectingSwitchesProfilesAndKeepsTheirValues) {
    MakeEngineProfiles({L"Ann", L"Bert"});
    const boost::shared_ptr<TProfileManager> m = Load();
    const boost::shared_ptr<TProfile> ann = m->GetCurrentProfile();
    ASSERT_TRUE(ann);
    ann->GetGameProfile()->SetLevel(4);
    calendar.now += 30;

    // The current one again: nothing is saved or reloaded.
    EXPECT_EQ(m->SelectProfile(L"Ann"), ann);
    EXPECT_EQ(Stored("PlayingTime"), L"0");

    ASSERT_TRUE(m->SelectProfile(L"Bert"));
    EXPECT_EQ(RememberedPath(env), "Profile_02");
    // A summary keeps what its getters read while its profile was current.
    ASSERT_TRUE(m->FindProfileInfo(L"Ann"));
    EXPECT_EQ(m->FindProfileInfo(L"Ann")->GetPlayingTime(), 0);
    EXPECT_FALSE(m->FindProfileInfo(L"Nobody"));

    ASSERT_TRUE(m->SelectProfile(L"Ann"));
    EXPECT_EQ(m->GetCurrentProfile()->GetGameProfile()->GetLevel(), 4);
    EXPECT_EQ(Stored("PlayingTime"), L"30");
    ASSERT_TRUE(m->FindProfileInfo(L"Ann"));
    EXPECT_EQ(m->FindProfileInfo(L"Ann")->GetPlayingTime(), 30);
    ASSERT_TRUE(m->FindProfileInfo(L"Ann"));
    EXPECT_EQ(m->FindProfileInfo(L"Ann")->GetCurrentLevel(), -1);  // never written by the game
}

TEST_F(ProfileManagerTest, AFailedSelectionLeavesNoProfileAndForgetsThePath) {
    MakeEngineProfiles({L"Ann", L"________DUMMY_PROFILE______"});
    const boost::shared_ptr<TProfileManager> m = Load();
    ASSERT_EQ(CurrentName(m), L"Ann");

    EXPECT_FALSE(m->SelectProfile(L"Nobody"));
    EXPECT_FALSE(m->GetCurrentProfile());
    EXPECT_FALSE(Kelm::GetCurrentPlayerProfile());
    env.manager->LoadGlobalConfiguration();  // what is on disk
    EXPECT_EQ(RememberedPath(env), "");
    // No stand-in profile was made and deleted: a real one of its name survives.
    EXPECT_TRUE(std::filesystem::exists(env.Path("Profile_02.xml")));
    EXPECT_EQ(env.manager->GetProfileCount(), 2);
}

TEST_F(ProfileManagerTest, CreateDeleteAndClose) {
    MakeEngineProfiles({L"Ann"});
    const boost::shared_ptr<TProfileManager> m = Load();
    const boost::shared_ptr<TProfile> cleo = m->CreateProfile(L"Cleo");
    ASSERT_TRUE(cleo);
    EXPECT_EQ(m->GetProfileCount(), 2);
    ASSERT_TRUE(m->GetProfileInfo(1));
    EXPECT_EQ(m->GetProfileInfo(1)->GetName(), L"Cleo");
    ASSERT_TRUE(m->GetProfileInfo(1));
    EXPECT_EQ(m->GetProfileInfo(1)->GetCreationTime(), 1700000000);
    EXPECT_NE(env.Read("Profile_02.xml").find("1.CreationTime"), std::string::npos);  // written at once

    // A name already taken is refused; the previous profile is current again.
    EXPECT_FALSE(m->CreateProfile(L"Ann"));
    EXPECT_EQ(CurrentName(m), L"Cleo");

    m->DeleteCurrentProfile();
    EXPECT_FALSE(m->GetCurrentProfile());
    EXPECT_FALSE(Kelm::GetCurrentPlayerProfile());
    EXPECT_EQ(m->GetProfileCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(env.Path("Profile_02.xml")));

    ASSERT_TRUE(m->SelectProfile(L"Ann"));
    calendar.now += 12;
    m->CloseCurrentProfile();
    EXPECT_FALSE(m->GetCurrentProfile());
    EXPECT_NE(env.Read("Profile_01.xml").find("12</"), std::string::npos);  // playing time saved
}

}  // namespace
