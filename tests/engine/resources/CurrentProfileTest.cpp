#include "engine/resources/CurrentProfile.h"

#include <gtest/gtest.h>

#include "engine/resources/PlayerProfile.h"
#include "engine/resources/ProfileManager.h"
#include "tests/support/ProfileTestSupport.h"

namespace Kelm {
namespace {

namespace fs = std::filesystem;
using testing_support::ProfileTestEnvironment;

// Stands in for the application and the cursor manager.
struct FakeApplication {
    std::vector<boost::shared_ptr<PlayerProfile>> applied;
    float music = 0.25f, sfx = 0.5f;
    bool cursors = false;

    CurrentProfileHooks Hooks() {
        CurrentProfileHooks hooks;
        hooks.applyProfileSettings = [this](const boost::shared_ptr<PlayerProfile>& p) { applied.push_back(p); };
        hooks.getMusicVolume = [this] { return music; };
        hooks.getSfxVolume = [this] { return sfx; };
        hooks.areCursorsEnabled = [this] { return cursors; };
        return hooks;
    }
};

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
    a.reset();
    SetCurrentPlayerProfile(b);
    EXPECT_EQ(copy->m_Name, L"A");  // still usable after another selection
    SetCurrentPlayerProfile(boost::shared_ptr<PlayerProfile>());
    EXPECT_FALSE(GetCurrentPlayerProfile());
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

    ASSERT_TRUE(SaveCurrentProfile());
    EXPECT_EQ(anna->GetMusicVolume(), 0.25f);
    EXPECT_EQ(anna->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(anna->GetCustomCursor());

    ProfileManager restarted(1);
    restarted.LoadGlobalConfiguration();
    std::wstring remembered;
    ASSERT_TRUE(restarted.LoadCurrentProfilePath(remembered));
    EXPECT_EQ(remembered, L"Anna");
    boost::shared_ptr<PlayerProfile> back;
    ASSERT_TRUE(restarted.LoadProfileByName(back, L"Anna"));
    EXPECT_EQ(back->GetMusicVolume(), 0.25f);
    EXPECT_EQ(back->GetSoundVolume(), 0.5f);
    EXPECT_FALSE(back->GetCustomCursor());

    // Without the hooks the profile keeps its own values.
    SetCurrentProfileHooks(CurrentProfileHooks());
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
    ASSERT_TRUE(fs::exists(env.Path("globalcfg.xml")));
    EXPECT_EQ(env.Read("globalcfg.xml").find("CurrentProfilePath"), std::string::npos);

    // A profile whose file cannot be replaced.
    const boost::shared_ptr<PlayerProfile> anna = CreateAndLoad(env, L"Anna");
    SetCurrentPlayerProfile(anna);
    fs::remove(env.Path("Profile_01.xml"));
    fs::create_directory(env.Path("Profile_01.xml"));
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
    p->msFilePath = "Profile_01";
    SetCurrentPlayerProfile(p);
    System none;
    System::SetInstance(&none);
    EXPECT_FALSE(SaveCurrentProfile());
    EXPECT_EQ(p->GetSoundVolume(), 0.5f);  // the live settings were still taken over
    EXPECT_TRUE(env.Files().empty());
}

TEST(CurrentProfile, ReleaseDropsTheProfileSilently) {
    ProfileTestEnvironment env;
    FakeApplication app;
    SetCurrentProfileHooks(app.Hooks());
    boost::shared_ptr<PlayerProfile> p(new PlayerProfile());
    SetCurrentPlayerProfile(p);
    app.applied.clear();
    ReleaseGamesBaseGlobals();
    EXPECT_FALSE(GetCurrentPlayerProfile());
    EXPECT_TRUE(app.applied.empty());
    EXPECT_EQ(p.use_count(), 1);
    // The hooks went with it: the application is gone by now.
    SetCurrentPlayerProfile(p);
    EXPECT_TRUE(app.applied.empty());
}

}  // namespace
}  // namespace Kelm
