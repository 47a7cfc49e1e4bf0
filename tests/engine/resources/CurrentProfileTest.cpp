/*
 * Exercises the functions that select, save, create, delete and set aside the current player
 * profile, against real files in a test folder. The selection and the hooks are shared state
 * behind free functions, while the profile manager is reached through the installed System
 * instance; a test takes the manager away by installing an empty System. FakeApplication plays
 * both directions of the hooks: it supplies the live volumes and cursor flag that a save reads,
 * and it records each profile that a selection announces. Where persistence matters, results are
 * checked in the files or by loading the profile again, not on the object in hand.
 */
#include "engine/resources/CurrentProfile.h"

#include <gtest/gtest.h>

#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "engine/core/TextUtils.h"
#include "tests/support/ProfileTestSupport.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;
using testing_support::ProfileTestEnvironment;

// Stands in for the application and the cursor manager.
struct FakeApplication {
    // One entry per announcement, in order, empty pointers included. Each entry shares ownership,
    // so a recorded profile stays alive until the list is cleared.
    std::vector<boost::shared_ptr<PlayerProfile>> applied;
    // Both values are exact in binary, so they can be compared with EXPECT_EQ after a trip through
    // the file.
    float music = 0.25f, sfx = 0.5f;
    bool cursors = false;

    // The lambdas hold a plain pointer to this object and read its fields when called. The object
    // must therefore stay in place for as long as the hooks may be used.
    CurrentProfileHooks Hooks() {
        CurrentProfileHooks hooks;
        hooks.applyProfileSettings = [this](const boost::shared_ptr<PlayerProfile>& p) { applied.push_back(p); };
        hooks.getMusicVolume = [this] { return music; };
        hooks.getSfxVolume = [this] { return sfx; };
        hooks.areCursorsEnabled = [this] { return cursors; };
        return hooks;
    }
};

// Goes through the manager directly, so nothing is selected and no hook is called. The checks are
// EXPECT because ASSERT cannot be used in a function that returns a value; after a failure the
// result may be empty.
boost::shared_ptr<PlayerProfile> CreateAndLoad(ProfileTestEnvironment& env, const std::wstring& name) {
    boost::shared_ptr<PlayerProfile> p;
    EXPECT_TRUE(env.manager->CreateProfile(name));
    EXPECT_TRUE(env.manager->LoadProfileByName(p, name));
    return p;
}

TEST(CurrentProfile, SelectionNotifiesTheApplicationAndCopiesShareOwnership) {
    ProfileTestEnvironment env;
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    boost::shared_ptr<PlayerProfile> a(new PlayerProfile()), b(new PlayerProfile());
    a->m_Name = L"A";

    EXPECT_FALSE(GetCurrentPlayerProfile());
    SetCurrentPlayerProfile(a);
    const boost::shared_ptr<PlayerProfile> copy = GetCurrentPlayerProfile();
    EXPECT_EQ(copy, a);
    // From here the profile is owned by the selection, the copy and the recorded announcement. The
    // next selection gives up only its own share.
    a.reset();
    SetCurrentPlayerProfile(b);
    EXPECT_EQ(copy->m_Name, L"A");  // still usable after another selection
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    EXPECT_FALSE(GetCurrentPlayerProfile());
    // Three selections, three announcements: the first profile, the second one and the empty
    // pointer.
    ASSERT_EQ(app.applied.size(), 3u);
    EXPECT_EQ(app.applied[0], copy);
    EXPECT_EQ(app.applied[1], b);
    EXPECT_FALSE(app.applied[2]);  // an empty selection is announced too
}

TEST(CurrentProfile, SaveCopiesTheLiveSettingsAndWritesSettingsAndProfile) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    const boost::shared_ptr<PlayerProfile> anna = CreateAndLoad(env, L"Anna");
    SetCurrentPlayerProfile(anna);

    // The save first pulls 0.25, 0.5 and false from the hooks into the profile object, then
    // writes; the next three checks look at the object, the later ones at the files.
    ASSERT_TRUE(SaveCurrentProfile());
    EXPECT_EQ(anna->GetMusicVolume(), 0.25f);
    EXPECT_EQ(anna->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(anna->GetCustomCursor());

    // A second manager knows only what is on disk, so it shows what a restarted game would find.
    ProfileManager restarted(1);
    restarted.LoadGlobalConfiguration();
    std::wstring remembered;
    ASSERT_TRUE(restarted.LoadCurrentProfilePath(remembered));
    // The call yields the player's name, although the settings file holds the file name without
    // its extension, Profile_01.
    EXPECT_EQ(remembered, L"Anna");
    boost::shared_ptr<PlayerProfile> back;
    ASSERT_TRUE(restarted.LoadProfileByName(back, L"Anna"));
    EXPECT_EQ(back->GetMusicVolume(), 0.25f);
    EXPECT_EQ(back->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(back->GetCustomCursor());

    // Without the hooks the profile keeps its own values.
    SetCurrentProfileHooks(CurrentProfileHooks());
    // 0.75 differs from the 0.25 of the hooks, so finding it in the file proves that the save did
    // not overwrite it.
    anna->SetMusicVolume(0.75f);
    ASSERT_TRUE(SaveCurrentProfile());
    ASSERT_TRUE(restarted.LoadProfileByName(back, L"Anna"));
    EXPECT_EQ(back->GetMusicVolume(), 0.75f);
}

TEST(CurrentProfile, SettingsAreWrittenEvenWhenTheProfileIsNot) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    env.manager->SetInt("1.MasterVolume", 33);

    // No current profile: the settings are written, nothing is remembered.
    EXPECT_FALSE(SaveCurrentProfile());
    // The false result speaks for the profile only; the settings file is there all the same.
    ASSERT_TRUE(fs::exists(env.Path("globalcfg.xml")));
    EXPECT_EQ(env.Read("globalcfg.xml").find("CurrentProfilePath"), std::string::npos);

    // A profile whose file cannot be replaced.
    const boost::shared_ptr<PlayerProfile> anna = CreateAndLoad(env, L"Anna");
    SetCurrentPlayerProfile(anna);
    fs::remove(env.Path("Profile_01.xml"));
    // A directory under the profile's file name makes the write fail.
    fs::create_directory(env.Path("Profile_01.xml"));
    // Removing the settings file first means that its content below can only come from the failing
    // save.
    fs::remove(env.Path("globalcfg.xml"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SaveCurrentProfile());
    testing::internal::GetCapturedStderr();
    EXPECT_NE(env.Read("globalcfg.xml").find("<second>Profile_01</second>"), std::string::npos);
}

TEST(CurrentProfile, SaveWithoutProfileManagerFails) {
    ProfileTestEnvironment env;
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    // This profile was not created by a manager, so its file name is set by hand.
    p->msFilePath = "Profile_01";
    SetCurrentPlayerProfile(p);
    System none;
    System::SetInstance(&none);
    // An instance without a manager has nothing to write with, so the save reports failure and the
    // folder stays empty.
    EXPECT_FALSE(SaveCurrentProfile());
    EXPECT_EQ(p->GetSoundVolume(), 0.5f);  // the live settings were still taken over
    EXPECT_TRUE(env.Files().empty());
}

TEST(CurrentProfile, SelectAndCreateReadFromTheFiles) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());

    ASSERT_TRUE(CreateAndSelectProfile(L"Anna"));
    const boost::shared_ptr<PlayerProfile> anna = GetCurrentPlayerProfile();
    ASSERT_TRUE(anna);
    EXPECT_EQ(anna->m_Name, L"Anna");
    EXPECT_EQ(anna->msFilePath, "Profile_01");
    // Creating and selecting in one call announces the profile once, not once per step.
    ASSERT_EQ(app.applied.size(), 1u);
    EXPECT_EQ(app.applied[0], anna);

    // The stored values come back with the player, not those of the object in hand.
    anna->SetMusicVolume(0.125f);
    // 0.125 goes to the file, while the 0.9 set next stays in memory only. Coming back to Anna by
    // way of Bert must therefore give a new object with 0.125.
    ASSERT_TRUE(env.manager->SaveProfile(anna));
    anna->SetMusicVolume(0.9f);
    ASSERT_TRUE(CreateAndSelectProfile(L"Bert"));
    ASSERT_TRUE(LoadAndSelectProfile(L"Anna"));
    EXPECT_NE(GetCurrentPlayerProfile(), anna);
    ASSERT_TRUE(GetCurrentPlayerProfile());
    EXPECT_EQ(GetCurrentPlayerProfile()->GetMusicVolume(), 0.125f);

    // Failures leave the current profile in place and tell nobody.
    const boost::shared_ptr<PlayerProfile> before = GetCurrentPlayerProfile();
    const size_t told = app.applied.size();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadAndSelectProfile(L"anna"));  // names are exact
    EXPECT_FALSE(LoadAndSelectProfile(L"Nobody"));
    // Two players of one name are refused: the second would never be reachable.
    EXPECT_FALSE(CreateAndSelectProfile(L"Bert"));
    // Bert was created second and so owns Profile_02. Damaging the file now shows that a load
    // reads the disk again and does not rely on what was read before.
    env.Write("Profile_02.xml", env.DamagedProfile(L"Bert"));
    EXPECT_FALSE(LoadAndSelectProfile(L"Bert"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetCurrentPlayerProfile(), before);
    EXPECT_EQ(app.applied.size(), told);
    // The refused second Bert added nothing, and the damaged one still counts.
    EXPECT_EQ(env.manager->GetProfileCount(), 2);

    // All ten files taken.
    for (int i = 2; i < kMaxProfiles; ++i) ASSERT_TRUE(CreateAndSelectProfile(L"P" + std::to_wstring(i)));
    // Anna, Bert and the eight players P2 to P9 fill the ten places; the damaged Bert still
    // occupies his. The last selection, P9, must survive the refused eleventh.
    const boost::shared_ptr<PlayerProfile> last = GetCurrentPlayerProfile();
    EXPECT_FALSE(CreateAndSelectProfile(L"Eleventh"));
    EXPECT_EQ(GetCurrentPlayerProfile(), last);
}

TEST(CurrentProfile, CreateWhoseReadBackFailsSelectsNothing) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    // A name that is written but comes back as another one: the file exists, the
    // name is not found on reading back.
    const std::wstring odd = std::wstring(L"Ann") + wchar_t(0xD800);
    // The odd name ends in a lone surrogate, which has no valid UTF encoding, so it cannot come
    // back unchanged.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(CreateAndSelectProfile(odd));
    testing::internal::GetCapturedStderr();
    std::wstring listed;
    ASSERT_TRUE(env.manager->GetProfileName(0, listed));  // the file was written
    EXPECT_NE(listed, odd);
    EXPECT_FALSE(GetCurrentPlayerProfile());
    // The announcement comes only after a successful read back, so the application hears nothing
    // of the half-finished creation.
    EXPECT_TRUE(app.applied.empty());
}

TEST(CurrentProfile, DeleteDropsOnlyTheProfileOfExactlyThatName) {
    struct Row {
        const wchar_t* deleted;
        bool stored;        // a stored profile of that name exists
        bool result;
        bool currentStays;
    } rows[] = {
        {L"Anna", true, true, false},
        {L"Anna", false, false, false},  // nothing stored under the name: still dropped
        {L"Bert", true, true, true},
        {L"anna", false, false, true},   // only the letter case differs
        {L"Anna ", false, false, true},
    };
    // Each row starts from a new environment, since a deletion changes both the files and the
    // selection.
    for (const Row& r : rows) {
        ProfileTestEnvironment env;
        env.manager->LoadGlobalConfiguration();
        FakeApplication app;
        SetCurrentProfileHooks(app.Hooks());
        // The order matters: Bert gets Profile_01, Anna gets Profile_02 and is left as the current
        // profile.
        ASSERT_TRUE(CreateAndSelectProfile(L"Bert"));
        ASSERT_TRUE(CreateAndSelectProfile(L"Anna"));
        env.Write("Profile_01.locsave", "notebook");
        env.Write("Profile_02.locsave", "notebook");
        if (!r.stored && std::wstring(r.deleted) == L"Anna") {
            // Deleting through the manager removes the files but leaves the selection alone, which
            // gives a current profile with nothing stored under its name.
            ASSERT_TRUE(env.manager->DeleteProfile(L"Anna", ".locsave"));
        }
        const boost::shared_ptr<PlayerProfile> anna = GetCurrentPlayerProfile();
        app.applied.clear();

        EXPECT_EQ(DeletePlayerProfile(r.deleted), r.result) << NarrowString(r.deleted);
        EXPECT_EQ(GetCurrentPlayerProfile() == anna, r.currentStays) << NarrowString(r.deleted);
        EXPECT_TRUE(app.applied.empty());  // nobody is told, nothing is saved
        // For the names that match nobody this value goes unused, because their result is false.
        const std::string file = std::wstring(r.deleted) == L"Bert" ? "Profile_01" : "Profile_02";
        if (r.result) {
            EXPECT_FALSE(fs::exists(env.Path(file + ".xml")));
            EXPECT_FALSE(fs::exists(env.Path(file + ".locsave")));
        }
        // Bert's file must survive every row except the one that deletes him.
        EXPECT_TRUE(fs::exists(env.Path("Profile_01.xml")) || std::wstring(r.deleted) == L"Bert");
    }
}

TEST(CurrentProfile, EveryFunctionFailsQuietlyWithoutAProfileManager) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(CreateAndSelectProfile(L"Anna"));
    const boost::shared_ptr<PlayerProfile> anna = GetCurrentPlayerProfile();
    System none;
    // The selection lives outside System, so Anna stays current after the manager has gone.
    System::SetInstance(&none);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadAndSelectProfile(L"Anna"));
    EXPECT_FALSE(CreateAndSelectProfile(L"Bert"));
    EXPECT_EQ(GetCurrentPlayerProfile(), anna);
    EXPECT_FALSE(DeletePlayerProfile(L"Bert"));
    EXPECT_EQ(GetCurrentPlayerProfile(), anna);
    EXPECT_FALSE(DeletePlayerProfile(L"Anna"));  // still drops the current profile
    EXPECT_FALSE(GetCurrentPlayerProfile());
    // A missing manager is reported by the return value alone, with no message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Dropping the current profile does not touch its file.
    EXPECT_TRUE(fs::exists(env.Path("Profile_01.xml")));
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.xml")));
}

// The game's start-up: every listed profile is loaded, and those that fail (or come
// back under another name) are deleted. Damaged players must survive it.
TEST(CurrentProfile, StartUpPassKeepsDamagedProfilesAndTheirCompanions) {
    ProfileTestEnvironment env;
    env.manager->LoadGlobalConfiguration();
    ASSERT_TRUE(CreateAndSelectProfile(L"Anna"));
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    const std::string garbage = "\x01\x02 not a profile at all";
    const std::string damaged = env.DamagedProfile(L"Bert");
    env.Write("Profile_02.xml", garbage);
    env.Write("Profile_02.locsave", "garbage's notebook");
    env.Write("Profile_03.xml", damaged);
    env.Write("Profile_03.locsave", "Bert's notebook");
    // The first name for a kept file is already taken for Profile_03, which forces the numbered
    // one.
    env.Write("Profile_03.xml.unreadable", "kept earlier");

    testing::internal::CaptureStderr();
    // The old manager is dropped and a new one built over the same folder, as at a new start of
    // the game. Capturing begins earlier so that messages from reading the folder are caught too.
    env.manager.reset();
    System system;
    boost::shared_ptr<ProfileManager> manager(new ProfileManager(1));
    system.mProfileManager = manager;
    System::SetInstance(&system);
    manager->LoadGlobalConfiguration();
    std::vector<std::wstring> names, failed;
    std::wstring name;
    // The names are collected before anything is deleted, because a deletion would shift the
    // indices. The loop ends when the index passes the last profile.
    for (int i = 0; manager->GetProfileName(i, name); ++i) names.push_back(name);
    for (const std::wstring& n : names) {
        // The name is compared only after a successful load, so the current profile is there to be
        // read.
        if (!LoadAndSelectProfile(n) || GetCurrentPlayerProfile()->m_Name != n) failed.push_back(n);
        SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    }
    for (const std::wstring& n : failed) EXPECT_TRUE(DeletePlayerProfile(n)) << NarrowString(n);
    const std::string err = testing::internal::GetCapturedStderr();

    // The garbage gives no player name and is listed by its file name; Bert's name can still be
    // read from his damaged file.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Anna", L"Profile_02.xml", L"Bert"}));
    EXPECT_EQ(failed, (std::vector<std::wstring>{L"Profile_02.xml", L"Bert"}));
    EXPECT_EQ(manager->GetProfileCount(), 1);
    EXPECT_EQ(env.Read("Profile_02.xml.unreadable"), garbage);
    EXPECT_EQ(env.Read("Profile_02.locsave.unreadable"), "garbage's notebook");
    EXPECT_EQ(env.Read("Profile_03.xml.unreadable"), "kept earlier");
    // Profile_03.xml.unreadable existed already, so the damaged file takes the ending .2. Its
    // companion is numbered by itself and gets the plain ending, which was free.
    EXPECT_EQ(env.Read("Profile_03.xml.unreadable.2"), damaged);
    EXPECT_EQ(env.Read("Profile_03.locsave.unreadable"), "Bert's notebook");
    EXPECT_FALSE(fs::exists(env.Path("Profile_02.xml")));
    EXPECT_FALSE(fs::exists(env.Path("Profile_03.xml")));
    EXPECT_NE(err.find("kept as"), std::string::npos) << err;
    // A new player takes the freed file; the kept ones stay as they are.
    ASSERT_TRUE(CreateAndSelectProfile(L"Carl"));
    ASSERT_TRUE(GetCurrentPlayerProfile());
    EXPECT_EQ(GetCurrentPlayerProfile()->msFilePath, "Profile_02");
    EXPECT_EQ(env.Read("Profile_02.xml.unreadable"), garbage);
    // A listed profile whose file has gone meanwhile: its companion goes too.
    ASSERT_TRUE(manager->GetProfileName(0, name));
    fs::remove(env.Path("Profile_01.xml"));
    env.Write("Profile_01.locsave", "stale");
    EXPECT_TRUE(DeletePlayerProfile(name));
    EXPECT_FALSE(fs::exists(env.Path("Profile_01.locsave")));
    // With no profile file left to keep, the companion is deleted outright and not set aside.
    EXPECT_FALSE(fs::exists(env.Path("Profile_01.locsave.unreadable")));
    // The local System is destroyed on return, so the installed pointer must not outlive it.
    System::SetInstance(nullptr);
}

TEST(CurrentProfile, ReleaseDropsTheProfileSilently) {
    ProfileTestEnvironment env;
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    SetCurrentPlayerProfile(p);
    // The recorded announcement holds a share too. Without this the count below would be 2 even
    // after a correct release.
    app.applied.clear();
    ReleaseGamesBaseGlobals();
    EXPECT_FALSE(GetCurrentPlayerProfile());
    EXPECT_TRUE(app.applied.empty());
    EXPECT_EQ(p.use_count(), 1);
    // The hooks went with it: the application is gone by now.
    SetCurrentPlayerProfile(p);
    // Selecting still works after the release, but no hook is left to announce it.
    EXPECT_TRUE(app.applied.empty());
}


// The game sets aside every profile that failed to load, even one whose file
// reads (a newer one, a name that does not match): bytes and companion survive,
// and an earlier file kept aside is never replaced.
TEST(CurrentProfile, SetAsideKeepsEvenAReadableProfileAndNeverOverwrites) {
    ProfileTestEnvironment env;
    ASSERT_TRUE(env.manager->CreateProfile(L"Ann"));
    boost::shared_ptr<PlayerProfile> ann;
    ASSERT_TRUE(env.manager->LoadProfileByName(ann, L"Ann"));
    SetCurrentPlayerProfile(ann);
    // Taken before the move, so the kept copy can be compared byte for byte.
    const std::string bytes = env.Read("Profile_01.xml");
    env.Write("Profile_01.locsave", "notebook");
    env.Write("Profile_01.xml.unreadable", "earlier");

    EXPECT_TRUE(SetPlayerProfileAside(L"Ann"));
    EXPECT_FALSE(GetCurrentPlayerProfile());
    // A profile set aside leaves the list as a deleted one does, though its bytes remain in the
    // folder.
    EXPECT_EQ(env.manager->GetProfileCount(), 0);
    EXPECT_EQ(env.Read("Profile_01.xml.unreadable"), "earlier");
    EXPECT_EQ(env.Read("Profile_01.xml.unreadable.2"), bytes);
    EXPECT_EQ(env.Read("Profile_01.locsave.unreadable"), "notebook");
    EXPECT_FALSE(SetPlayerProfileAside(L"Ann"));  // no longer listed
}

}  // namespace
}  // namespace Kelm
