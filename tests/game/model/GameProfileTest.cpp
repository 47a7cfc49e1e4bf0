/*
 * Checks how game values are kept as text in the engine's current player profile, first through
 * the typed setters and getters, then through a game profile that builds its keys from levels,
 * stages and modes. A setter writes text under the "1." prefix, Stored reads that raw text, and a
 * getter converts it back or gives a default. All of them go through the one current profile, so a
 * test has to select it before using them. Playing times come out exact because the calendar only
 * moves when a test moves it.
 */
#include "game/model/GameProfile.h"

#include <gtest/gtest.h>

#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "game/model/ProfileValues.h"
#include "tests/game/model/GameAppTestSupport.h"

namespace {

using gametest::Stored;
using Kelm::testing_support::ProfileTestEnvironment;

// A current player profile of the engine, without files.
boost::shared_ptr<Kelm::PlayerProfile> SelectBlankProfile(const std::wstring& name = L"Ann") {
    boost::shared_ptr<Kelm::PlayerProfile> p(new Kelm::PlayerProfile());
    p->m_Name = name;
    // The caller gets the same object that becomes current, so a test can plant raw text in it and
    // read it back through the typed getters.
    Kelm::SetCurrentPlayerProfile(p);
    return p;
}

TEST(ProfileValues, TextFormsUnderThePrefixIndependentOfTheLocale) {
    ProfileTestEnvironment env;
    const boost::shared_ptr<Kelm::PlayerProfile> p = SelectBlankProfile();
    // Nine significant digits are enough to bring any float back unchanged, hence 0.1f is stored
    // as 0.100000001 and not as 0.1.
    SetProfileFloat("F1", 0.1f);
    SetProfileFloat("F2", 1200.0f);
    SetProfileFloat("F3", 0.00001f);
    SetProfileInt("I", -42);
    // 9000000000 does not fit 32 bits, so it shows that neither writing nor reading goes through a
    // plain int.
    SetProfileInt64("T", 9000000000LL);
    SetProfileBool("B", true);
    EXPECT_EQ(Stored("F1"), L"0.100000001");
    EXPECT_EQ(Stored("F2"), L"1200");
    EXPECT_EQ(Stored("F3"), L"9.99999975e-06");
    EXPECT_EQ(Stored("I"), L"-42");
    EXPECT_EQ(Stored("T"), L"9000000000");
    EXPECT_EQ(Stored("B"), L"1");
    EXPECT_TRUE(p->HasValue("1.I"));
    EXPECT_FALSE(p->HasValue("I"));

    EXPECT_EQ(GetProfileFloat("F1", 5.0f), 0.1f);  // read back to the same float
    EXPECT_EQ(GetProfileInt("I", 0), -42);
    EXPECT_EQ(GetProfileInt64("T", 0), 9000000000LL);
    EXPECT_TRUE(GetProfileBool("B", false));
}

TEST(ProfileValues, TextsThatDoNotConvertInFullGiveTheDefault) {
    ProfileTestEnvironment env;
    const boost::shared_ptr<Kelm::PlayerProfile> p = SelectBlankProfile();
    const struct {
        const wchar_t* text;
    } rows[] = {{L"true"}, {L"12x"}, {L""}, {L" 12"}, {L"1.5"}, {L"99999999999"}, {L"\x0661"}};
    for (const auto& r : rows) {
        // A text counts only when all of it converts: "12x" gives the default 7, not 12. The other
        // rows cover a word, an empty text, a leading blank, a fraction, a number too large for 32
        // bits and a digit outside ASCII.
        p->SetValue("1.K", r.text);
        EXPECT_EQ(GetProfileInt("K", 7), 7) << "int from \"" << Kelm::NarrowString(r.text) << "\"";
    }
    p->SetValue("1.K", L"true");
    // Asked with both defaults, since a single call could not tell a converted value from the
    // default.
    EXPECT_TRUE(GetProfileBool("K", true));
    EXPECT_FALSE(GetProfileBool("K", false));
    p->SetValue("1.K", L"0");
    EXPECT_FALSE(GetProfileBool("K", true));
    p->SetValue("1.K", L"12x");
    EXPECT_EQ(GetProfileFloat("K", 2.5f), 2.5f);
    EXPECT_EQ(GetProfileInt64("Missing", -3), -3);
    // The old content shows that a failed lookup empties the output instead of leaving it as it
    // was.
    std::wstring value = L"stale";
    EXPECT_FALSE(GetProfileValue("Missing", value));
    EXPECT_EQ(value, L"");

    // Without a current profile: defaults, and setters do nothing.
    Kelm::SetCurrentPlayerProfile(boost::shared_ptr<Kelm::PlayerProfile>());
    // With no current profile there is nowhere to write, so the 1 is lost and the next read gives
    // its default 9.
    SetProfileInt("K", 1);
    EXPECT_EQ(GetProfileInt("K", 9), 9);
    EXPECT_FALSE(HasProfileValue("K"));
}

// Gives each test an application, a blank current player profile and a game profile named "Ann" on
// top of it. The game profile is not activated here, so playing time runs only once a test calls
// Activate.
class GameProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = gametest::TestApplication::Make();
        ASSERT_TRUE(app);
        player = SelectBlankProfile();
        profile = TGameProfile::Create(app, L"Ann")->GetGameProfile();
        ASSERT_TRUE(profile);
    }

    // Declared first, so the environment is set up before the clock, application and profiles and
    // torn down after them.
    ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<gametest::TestApplication> app;
    boost::shared_ptr<Kelm::PlayerProfile> player;
    boost::shared_ptr<TGameProfile> profile;
};

TEST_F(GameProfileTest, KeysAreBuiltFromLevelsStagesIdsAndTheEndlessMode) {
    profile->SetLevelPointCount(1500, 3);
    profile->SetLevelPointCount(7, 123);
    app->mbEndlessMode = true;
    EXPECT_EQ(profile->GetLevelPointCount(3), 0);  // the endless count is its own
    profile->SetLevelPointCount(900, 3);
    profile->SetSpecialPointCount(5);
    app->mbEndlessMode = false;
    // GetPointCount takes its level from the application: level 3 with the endless mode off reads
    // 1500, not the 900 stored for endless play.
    app->mCurrentLevel = 3;
    EXPECT_EQ(profile->GetPointCount(), 1500);
    profile->SetStageComplete(3, 2);
    profile->SetStageExpert(3, 2);
    profile->SetLevelStage(3, 4);
    profile->SetTutorialState("a.b", true, false);
    profile->SetExpertMode(true);

    // Keys with "Level_" pad the number to two digits and leave 123 whole, while
    // "Level3Stage2Complete" and "Level3Stage" take it without padding. Changing either form would
    // lose touch with values already stored.
    EXPECT_EQ(Stored("Level_03.PointCount"), L"1500");
    EXPECT_EQ(Stored("Level_123.PointCount"), L"7");
    EXPECT_EQ(Stored("Level_03.Endless.PointCount"), L"900");
    EXPECT_EQ(Stored("Endless.SpecialPointCount"), L"5");
    EXPECT_EQ(Stored("SpecialPointCount"), L"<absent>");
    EXPECT_EQ(Stored("Level3Stage2Complete"), L"1");
    EXPECT_EQ(Stored("Level_03.Stage2.Expert"), L"1");
    EXPECT_EQ(Stored("Level3Stage"), L"4");
    EXPECT_EQ(Stored("Tutorial.Id.a.b.Skip"), L"1");
    EXPECT_EQ(Stored("Tutorial.Id.a.b.Asked"), L"0");
    EXPECT_EQ(Stored("ExpertMode"), L"1");
    EXPECT_TRUE(profile->IsStageExpert(3, 2));
    EXPECT_FALSE(profile->IsStageExpert(3, 1));
    EXPECT_TRUE(profile->IsTutorialSkipped("a.b"));
    EXPECT_FALSE(profile->IsTutorialAsked("a.b"));

    player->SetValue("1.ExpertMode", L"true");  // edited by hand: not a stored bool
    EXPECT_FALSE(profile->IsExpertMode());
}

TEST_F(GameProfileTest, NewValuesAndPlayingTimeFollowTheActivePeriods) {
    app->mbEndlessMode = true;
    app->mCurrentLevel = 2;
    profile->InitNewValues();
    EXPECT_EQ(Stored("CreationTime"), L"1700000000");
    EXPECT_EQ(Stored("LastSaveTime"), L"1700000000");
    EXPECT_EQ(Stored("PlayingTime"), L"0");
    EXPECT_EQ(Stored("Level_02.Endless.PointCount"), L"0");
    EXPECT_EQ(Stored("Endless.SpecialPointCount"), L"0");
    EXPECT_EQ(Stored("Progress"), L"0");

    profile->Activate();
    calendar.now += 40;
    // The stored sum is still 0 here; the getter adds the 40 seconds since Activate to it.
    EXPECT_EQ(profile->GetPlayingTime(), 40.0);  // the running period counts
    profile->OnSave();
    profile->OnSave();
    EXPECT_EQ(Stored("PlayingTime"), L"0");  // saves do not add it
    calendar.now += 25;
    // Deactivate adds the whole period, 40 + 25 = 65. Had the two saves added their 40 as well,
    // those seconds would be counted more than once.
    profile->Deactivate();
    EXPECT_EQ(Stored("PlayingTime"), L"65");
    EXPECT_EQ(Stored("LastSaveTime"), L"1700000000");

    profile->Activate();
    calendar.now += 10;
    profile->Deactivate();
    // A second period adds to the stored sum, 65 + 10, rather than replacing it.
    EXPECT_EQ(Stored("PlayingTime"), L"75");

    // A stored sum beyond 32 bits reads as 0 there (the running period still adds).
    player->SetValue("1.PlayingTime", L"5000000000");
    profile->Activate();
    calendar.now += 3;
    EXPECT_EQ(profile->GetPlayingTime(), 3.0);
}

TEST_F(GameProfileTest, APlainProfileIsNoGameProfile) {
    boost::shared_ptr<TProfile> plain(new TProfile);
    plain->Init(plain, app, L"Plain");
    EXPECT_FALSE(plain->GetGameProfile());
    EXPECT_EQ(plain->GetApplication(), app);
    // The test drops its pointer and the application is gone, so a profile does not keep its
    // application alive and callers must expect an empty pointer.
    app.reset();
    EXPECT_FALSE(plain->GetApplication());
}

}  // namespace
