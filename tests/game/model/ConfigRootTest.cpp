// The configuration root: which record each type name makes and where it is
// filed in the hotel and the boarding house, the upgrade levels through the
// player profile, both titles' demo level files, and the record corpus.
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/resources/ProfileManager.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "game/model/Config.h"
#include "game/model/RunValues.h"
#include "game/model/TrophyManager.h"
#include "tests/fuzz/ConfigFileEntries.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/CorpusReplay.h"
#include "tests/support/FakeGame.h"
#include "tests/support/ProfileTestSupport.h"

using Kelm::testing_support::FakeGame;
using Kelm::testing_support::MakeConfiguredGame;
using Kelm::testing_support::SceneFromText;

namespace {

// One set of variables for both titles, so the tests differ only in the root that files them. It
// mixes good records with ones neither root files: elevators without a number, a level without
// Customers, a lower-case "clientCfg", the short name "Ab" and a plain var instead of a struct.
// "Level01Cfg" and "Level1Cfg" compete for one key. Only Elevator01 and Room03 carry upgrade
// steps, which decides what lands in upgradeConfigs.
const char* const kFilingVariables =
    "<struct name='Elevator01Cfg' Upgrades='5, (value = 2)'/>"
    "<struct name='Elevator7Cfg'/>"
    "<struct name='ElevatorCfg'/>"
    "<struct name='ElevatorXCfg'/>"
    "<struct name='Level01Cfg' Time='60' Customers='1, Client01'/>"
    "<struct name='Level1Cfg' Time='90' Customers='1, Client01'/>"
    "<struct name='Level2Cfg' Time='90'/>"
    "<struct name='CharacterXCfg' Speed='2'/>"
    "<struct name='Client01Cfg' Template='GuestA' Requests='1, Drink'/>"
    "<struct name='CatCfg'/>"
    "<struct name='HotelRoom02Cfg' Color='green'/>"
    "<struct name='Room03Cfg' Upgrades='1, (value = 1)'/>"
    "<struct name='ItemLampCfg'/>"
    "<struct name='VisitorAnnCfg' Template='Ann'/>"
    "<struct name='clientCfg' Template='GuestA' Requests='1, Drink'/>"
    "<struct name='Ab'/>"
    "<var name='PlainCfg' value='1'/>";

// True when the key exists and its record is a Record or derived from it. The end check comes
// first, so a missing key gives false and is never dereferenced. Since derived records pass too,
// telling a base record from a derived one takes an EXPECT_FALSE on the derived type, as done for
// Room03.
template <class Record, class Map>
bool FiledAs(const Map& map, const typename Map::key_type& key) {
    const auto it = map.find(key);
    return it != map.end() && boost::dynamic_pointer_cast<Record>(it->second);
}

// A std::map is walked in key order, so the expected lists must be written sorted, whatever the
// order of the variables.
std::vector<std::string> ConfigNames(const std::map<std::string, boost::shared_ptr<TBaseConfig> >& map) {
    std::vector<std::string> keys;
    for (const auto& entry : map) keys.push_back(entry.first);
    return keys;
}

}  // namespace

TEST(ConfigRoot, FilingInTheHotel) {
    const auto game = MakeConfiguredGame<THotelConfig>(SceneFromText("", kFilingVariables));
    const TConfig& root = *game->config;
    // Keys drop the Cfg ending, and a level's number is written with two digits after an
    // underscore. Comparing the whole list also proves that the unusable records were not filed
    // under some other key.
    EXPECT_EQ((std::vector<std::string>{"Cat", "CharacterX", "Client01", "Elevator01", "Elevator7", "HotelRoom02", "ItemLamp", "Level_01",
                                        "Room03"}),
              ConfigNames(root.allConfigs));
    // Elevators are found by number, so "01" and "7" become 1 and 7. The count of two below shows
    // that "ElevatorCfg" and "ElevatorXCfg" did not slip in under some default number.
    EXPECT_TRUE(root.FindElevatorConfig(1));
    EXPECT_TRUE(root.FindElevatorConfig(7));
    EXPECT_EQ(2u, root.elevatorConfigs.size());
    // Both "Level01Cfg" and "Level1Cfg" lead to this key. The first one filed stays, so the time
    // below is 60 and not the 90 of the second.
    ASSERT_TRUE(root.FindConfig("Level_01"));
    EXPECT_FLOAT_EQ(60.0f, root.levelConfigs.at("Level_01")->time);  // "Level01" sorts before "Level1"
    // In its own map a character loses the "Character" prefix, while allConfigs keeps
    // "CharacterX". The cat has no such prefix and is filed as "Cat" in both.
    EXPECT_TRUE(FiledAs<TCharacterConfig>(root.characterConfigs, "X"));
    EXPECT_TRUE(root.FindCustomerConfig("Client01"));
    EXPECT_TRUE(FiledAs<THotelCatIntruderConfig>(root.characterConfigs, "Cat"));
    EXPECT_FALSE(root.FindCustomerConfig("Cat"));  // a character, not a customer
    EXPECT_TRUE(FiledAs<THotelRoomConfig>(root.roomConfigs, "HotelRoom02"));
    EXPECT_TRUE(root.FindRoomConfig("Room03"));
    // The hotel makes its special room record from "HotelRoom02Cfg" but a different type from the
    // plain "Room03Cfg", though both are filed in roomConfigs.
    EXPECT_FALSE(FiledAs<THotelRoomConfig>(root.roomConfigs, "Room03"));
    EXPECT_TRUE(root.FindItemConfig("Lamp"));
    EXPECT_FALSE(root.FindCharacterConfig("VisitorAnn"));
    // Upgrade records: only those with steps, except the boarding house's items.
    EXPECT_EQ(2u, root.upgradeConfigs.size());
    EXPECT_TRUE(root.upgradeConfigs.count("Elevator01"));
    EXPECT_TRUE(root.upgradeConfigs.count("Room03"));
}

TEST(ConfigRoot, FilingInTheBoardingHouse) {
    const auto game = MakeConfiguredGame<TBoardingHouseConfig>(SceneFromText("", kFilingVariables));
    const TConfig& root = *game->config;
    // The hotel's customer, cat and "HotelRoom02" are not records of this title, and the visitor,
    // which the hotel passed over, now appears.
    EXPECT_EQ((std::vector<std::string>{"CharacterX", "Elevator01", "Elevator7", "ItemLamp", "Level_01", "Room03",
                                        "VisitorAnn"}),
              ConfigNames(root.allConfigs));
    EXPECT_TRUE(FiledAs<TBoardingHouseVisitorConfig>(root.characterConfigs, "VisitorAnn"));
    // This title files its items as upgrade records instead, so "ItemLamp" is found in
    // upgradeConfigs and keeps its prefix there.
    EXPECT_TRUE(root.itemConfigs.empty());
    EXPECT_TRUE(FiledAs<TBoardingHouseItemConfig>(root.upgradeConfigs, "ItemLamp"));  // even without steps
    EXPECT_TRUE(FiledAs<TRoomConfig>(root.roomConfigs, "Room03"));
    EXPECT_FALSE(root.FindCustomerConfig("Client01"));
}

TEST(ConfigRoot, CurrentLevelFollowsTheStage) {
    const auto game = MakeConfiguredGame<THotelConfig>(SceneFromText("", kFilingVariables));
    EXPECT_EQ(nullptr, game->config->GetCurrentLevelConfig());  // stage 0: no Level_00
    // Installed after the configuration was built: the current level is worked out at each call
    // from the stage of the moment, so stage 1 now gives "Level_01".
    SetRunValuesSource([](const boost::shared_ptr<TApplication>&) {
        TRunValues run;
        run.currentStage = 1;
        return run;
    });
    EXPECT_EQ(game->config->levelConfigs.at("Level_01"), game->config->GetCurrentLevelConfig());
    SetRunValuesSource(TRunValuesSource());

    // A game without a scene still gets a root. It reports the problem on stderr, holds no records
    // and counts as loaded.
    const boost::shared_ptr<FakeGame> screenless(new FakeGame(boost::shared_ptr<Kelm::Scene>()));
    testing::internal::CaptureStderr();
    const boost::shared_ptr<THotelConfig> empty = THotelConfig::Create(screenless);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Config:"));
    EXPECT_TRUE(empty->allConfigs.empty());
    EXPECT_TRUE(empty->loaded);
}

namespace {

// Upgrades lists a price and a value in turn. The first price decides the reset level: the
// elevator's -1 makes it start at level 0, while the positive first prices of the other two make
// them start at -1, nothing bought. Upgrades are stored under the level's name in the profile,
// GlobalUpgrades under "Common", so "CharacterPlayer" is shared by the levels.
const char* const kUpgradeVariables =
    "<struct name='Elevator00Cfg' Upgrades='-1, (value = 1), 100, (value = 2), 200, (value = 3)'/>"
    "<struct name='CharacterPlayerCfg' GlobalUpgrades='50, (value = 2), 80, (value = 3)'/>"
    "<struct name='ItemLampCfg' Upgrades='10, (value = 1)'/>";

// A run at level 3; endless as asked.
void RunAtLevel3(bool endless) {
    // The flag is captured by value because the source is called long after this function has
    // returned. TearDown removes the source again.
    SetRunValuesSource([endless](const boost::shared_ptr<TApplication>&) {
        TRunValues run;
        run.currentLevel = 3;
        run.endless = endless;
        return run;
    });
}

// The fallback text "(none)" tells a key that was never written from one that holds a level such
// as 0.
std::wstring StoredConfigText(const char* key) {
    std::wstring text;
    Kelm::GetCurrentPlayerProfile()->GetValue(key, text, L"(none)");
    return text;
}

// A trophy that counts how often the game profile's save step writes it.
class CountingTrophy : public ITrophy {
public:
    // The counter is borrowed, not owned. It belongs to the fixture, which reads and clears it
    // through TakeTrophyWrites.
    explicit CountingTrophy(int* writes) : mWrites(writes) {}
    void ReadFromProfile() override {}
    void WriteToProfile() override { ++*mWrites; }

private:
    int* mWrites;
};

// The game's application with its profile manager (no profile yet) and one
// counting trophy, and an owner that hands the fake game's screen to it.
class UpgradeLevels : public ::testing::Test {
protected:
    void SetUp() override {
        env.manager->LoadGlobalConfiguration();  // the settings, as the platform reads them
        app = gametest::TestApplication::Make();
        ASSERT_TRUE(app);
        app->CreateManagers();
        const boost::shared_ptr<TTrophyManager> trophies = app->GetTrophyManager();
        // Attach comes before RunScript because the script's Trophy entry is turned into an object
        // by the factory given here. That factory ignores the trophy's details and returns a
        // counter.
        trophies->Attach(
            trophies, app, [](const std::string&) { return 0; },
            [this](lua_State*, const boost::shared_ptr<TApplication>&, const boost::shared_ptr<TTrophyInfo>&) {
                return boost::shared_ptr<ITrophy>(new CountingTrophy(&trophyWrites));
            });
        ASSERT_EQ("", trophies->RunScript("Trophy{ ID = 'A', Name = 'a', GainedDescription = 'g', "
                                          "NotGainedDescription = 'n', Kind = 'Normal', Hidden = false, "
                                          "Progress = { Type = 'Simple' } }\n"));
        // Exactly one trophy must exist, since the tests read the number of writes as the number
        // of saves. A second trophy would double each count.
        ASSERT_EQ(1u, trophies->GetTrophies().size());
        owner.reset(new gametest::ApplicationOwner);
        // The owner gets a raw pointer and does not keep the application alive; the fixture's app
        // member does.
        owner->application = app.get();
    }
    void TearDown() override { SetRunValuesSource(TRunValuesSource()); }

    // Builds a new game on each call. The configuration reads its levels from the profile and run
    // values of that moment, so both must be set up before calling this.
    boost::shared_ptr<FakeGame> Game() {
        return MakeConfiguredGame<THotelConfig>(SceneFromText("", kUpgradeVariables), owner);
    }
    // The trophy writes since the last call: the game profile's own save step
    // runs only when the game's profile manager saves, not the engine's bare save.
    int TakeTrophyWrites() {
        // Reading also clears the count, so each call covers just the time since the one before.
        const int writes = trophyWrites;
        trophyWrites = 0;
        return writes;
    }

    // Declared first and so destroyed last: members go in reverse order, which keeps the profile
    // environment in place while the owner and the application are taken down. For the same reason
    // app stands before owner, which points to it.
    Kelm::testing_support::ProfileTestEnvironment env;
    gametest::FakeCalendar calendar;
    boost::shared_ptr<gametest::TestApplication> app;
    boost::shared_ptr<gametest::ApplicationOwner> owner;
    int trophyWrites = 0;
};

TEST_F(UpgradeLevels, ComeFromAndGoBackToTheProfileThroughTheGamesProfileManager) {
    ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Ann"));
    const boost::shared_ptr<Kelm::PlayerProfile> profile = Kelm::GetCurrentPlayerProfile();
    // The run is at level 3, so Elevator00 and ItemLamp are looked up under "Level_03" and the
    // global "CharacterPlayer" under "Common". The "Level_02" entry is there to show that another
    // level's value is neither read nor changed.
    profile->SetValue("1.Common.CharacterPlayer", L"1");
    profile->SetValue("1.Level_03.Elevator00", L"2");
    profile->SetValue("1.Level_03.ItemLamp", L"0x1");  // no decimal integer: the reset level
    profile->SetValue("1.Level_02.ItemLamp", L"0");    // another level's
    RunAtLevel3(false);
    {
        const auto game = Game();
        const auto& records = game->config->upgradeConfigs;
        EXPECT_EQ("Level_03", game->config->levelName);
        EXPECT_EQ(1, records.at("CharacterPlayer")->GetLevel());
        EXPECT_EQ(2, records.at("Elevator00")->GetLevel());
        EXPECT_EQ(-1, records.at("ItemLamp")->GetLevel());
        records.at("ItemLamp")->SetLevel(0);  // bought in the shop
        // Drops the writes counted while the game was being built, so that the next count covers
        // SaveUpgradeLevels alone.
        TakeTrophyWrites();
        game->config->SaveUpgradeLevels();
        EXPECT_EQ(1, TakeTrophyWrites()) << "saved through the game's profile manager";
        // The purchase replaces the unusable "0x1": level 0 is the first step bought, one above
        // the reset level of -1.
        EXPECT_EQ(L"0", StoredConfigText("1.Level_03.ItemLamp"));
        // Not followed by a save call. The value reaches the profile only because the
        // configuration saves when the block ends and the game is destroyed.
        records.at("Elevator00")->SetLevel(1);
    }  // the root saves when it goes, and so does the game screen
    EXPECT_EQ(2, TakeTrophyWrites()) << "saved through the game's profile manager";
    EXPECT_EQ(L"1", StoredConfigText("1.Level_03.Elevator00"));
    EXPECT_EQ(L"1", StoredConfigText("1.Common.CharacterPlayer"));
    EXPECT_EQ(L"0", StoredConfigText("1.Level_02.ItemLamp"));
    // The levels must go under the run's own level; an entry for "Level_00" would mean that the
    // stage number or a default had been used for the key.
    EXPECT_EQ(L"(none)", StoredConfigText("1.Level_00.Elevator00"));
    EXPECT_NE(std::string::npos, env.Read(Kelm::ProfileXmlFileName(0)).find("Level_03.Elevator00"))
        << "written to the profile file";

    // Endless: every record at its reset level, nothing written, the profile
    // saved all the same (on reading and on leaving).
    RunAtLevel3(true);
    {
        const auto game = Game();
        EXPECT_EQ(1, TakeTrophyWrites());
        const auto& records = game->config->upgradeConfigs;
        EXPECT_TRUE(game->config->endless);
        // The profile holds 1 for this elevator after the first part of the test, so 0 proves that
        // an endless run starts from the reset level and ignores the stored one.
        EXPECT_EQ(0, records.at("Elevator00")->GetLevel());
        EXPECT_EQ(-1, records.at("CharacterPlayer")->GetLevel());
        records.at("CharacterPlayer")->SetLevel(1);
        records.at("Elevator00")->SetLevel(2);
    }
    EXPECT_EQ(2, TakeTrophyWrites());  // the root's save and the screen's
    // Both levels were changed to other values than the stored ones before the game went, so
    // finding the old 1 here proves that an endless run's levels are not written back.
    EXPECT_EQ(L"1", StoredConfigText("1.Level_03.Elevator00"));
    EXPECT_EQ(L"1", StoredConfigText("1.Common.CharacterPlayer"));
}

TEST_F(UpgradeLevels, WithoutAProfileNothingIsReadOrWritten) {
    RunAtLevel3(false);
    // Selecting the empty name leaves no current profile. The ASSERT below confirms it, as the
    // rest of the test would prove nothing with one still selected.
    app->GetProfileManager()->SelectProfile(L"");
    ASSERT_FALSE(app->GetProfileManager()->GetCurrentProfile());
    {
        const auto game = Game();
        // A reset would have given 0, because this elevator's first price is -1. The value -1
        // therefore shows that the record was not touched at all.
        EXPECT_EQ(-1, game->config->upgradeConfigs.at("Elevator00")->level);  // not even reset
        EXPECT_EQ("", game->config->levelName);
        // The profile appears while the game is alive. Since the levels were not read from it,
        // saving them on destruction would put one profile's state into another, and the check
        // after the block makes sure that nothing was written.
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Late"));  // a profile chosen later is left alone
        game->config->upgradeConfigs.at("Elevator00")->SetLevel(1);
    }
    EXPECT_EQ(L"(none)", StoredConfigText("1.Level_03.Elevator00"));
}

}  // namespace

TEST(ConfigRoot, AScreenWithoutTheGamesApplicationReadsNoLevels) {
    Kelm::testing_support::ProfileTestEnvironment env;
    ASSERT_TRUE(Kelm::CreateAndSelectProfile(L"Ann"));  // an engine profile, but no game application
    // Level 2 is stored under the key a run at level 0 would use, so a configuration that read the
    // engine's profile would show it. The record stays at -1, which is not its reset level of 0
    // either.
    Kelm::GetCurrentPlayerProfile()->SetValue("1.Level_00.Elevator00", L"2");
    const auto game = MakeConfiguredGame<THotelConfig>(SceneFromText("", kUpgradeVariables));
    EXPECT_EQ(-1, game->config->upgradeConfigs.at("Elevator00")->level);
}

TEST(ConfigRoot, DemoLevelFilesOfBothTitles) {
    // Title 1's level merges its ten stage records and its endless record, the hand's chest record, three
    // upgrades, the servant's record and the guests with the cat and the chore.
    const struct {
        const char* folder;
        size_t records;
    } titles[] = {{"data", 15}, {"dataQX", 31}};
    for (const auto& title : titles) {
        const char* folder = title.folder;
        SCOPED_TRACE(folder);
        // Inside the data folder, where merged files are found as the game finds them.
        const Kelm::testfiles::ScopedCurrentFolder inData(std::string(KELM_SOURCE_DIR) + "/" + folder);
        const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
        ASSERT_TRUE(scene->Load("properties/level/Level_00.xml"));
        testing::internal::CaptureStderr();
        const auto game = MakeConfiguredGame<THotelConfig>(scene);
        // The titles' own files must load without a single complaint; any report on stderr fails
        // the test.
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        const TConfig& root = *game->config;

        // Collects the names of the records that were filed, to be held against the names in the
        // scene. A Cfg variable that was refused silently is found this way, though stderr stayed
        // empty.
        std::set<std::string> filed;
        Kelm::fuzz::AddFiledNames(root, filed);
        size_t records = 0;
        for (const auto& entry : scene->GetVariables()) {
            // The size test must come first: for a name shorter than three characters, size() - 3
            // would wrap around to a huge position and compare would throw.
            if (entry.first.size() < 3 || entry.first.compare(entry.first.size() - 3, 3, "Cfg") != 0) continue;
            ++records;
            EXPECT_TRUE(filed.count(entry.first)) << entry.first << " not accepted";
        }
        // The fixed count keeps the loop honest: if a merged file were not found, fewer variables
        // would be visited and each of them could still pass.
        EXPECT_EQ(title.records, records);

        // No run values source is set here, so the stage is 0 and the level in question is
        // "Level_00".
        const boost::shared_ptr<TLevelConfig> level = root.GetCurrentLevelConfig();
        ASSERT_TRUE(level);
        // The schedule refers to customers by name only, and reading a level does not check those
        // names, so a misspelt one would show up here.
        for (const std::string& name : level->customerNames) EXPECT_TRUE(root.FindCustomerConfig(name)) << name;
        for (const char* intruder : {"Huckster01", "Granny01", "Cat"}) EXPECT_TRUE(root.FindCharacterConfig(intruder));
        for (int room = 1; room <= 4; ++room) {
            // Two digits are needed: room 3 is "HotelRoom03", and a room name with a single digit
            // is refused.
            const auto record = root.FindRoomConfig(Kelm::FormatString("HotelRoom%02d", room));
            ASSERT_TRUE(record);
            EXPECT_EQ(room, record->roomIndex);
        }

        // The elevator's first step is free and shown; the shoes wait for it.
        const boost::shared_ptr<TElevatorConfig> elevator = root.FindElevatorConfig(0);
        ASSERT_TRUE(elevator);
        const boost::shared_ptr<TUpgradeConfig> shoes = root.upgradeConfigs.at("CharacterPlayer");
        EXPECT_TRUE(shoes->global);
        // Both records are put to their reset level first, so the checks below do not depend on
        // what building the game left in them.
        elevator->ResetLevel();
        shoes->ResetLevel();
        EXPECT_EQ(0, elevator->GetLevel());
        // The elevator stands at level 0 after the reset because its first step is free, so the
        // next price is already that of the second step.
        EXPECT_EQ(300, elevator->GetNextUpgradeValue());
        EXPECT_TRUE(elevator->IsAvailable(game));
        EXPECT_TRUE(shoes->IsAvailable(game));
        // Applies the current level to the scene. The lift below is looked up in the same scene
        // the game was built on, so the change is visible there.
        elevator->ApplyToObject(game);
        EXPECT_TRUE(scene->GetObject("_root.ElevatorShaft00.Elevator.Lift00")->IsVisible());
        // Takes even the free step away. The shoes' own level has not changed, so their becoming
        // unavailable comes from the elevator alone.
        elevator->SetLevel(-1);
        EXPECT_FALSE(shoes->IsAvailable(game));
    }
}

TEST(ConfigRoot, CorpusReplay) {
    Kelm::testfiles::ReplayCorpus("config", &Kelm::fuzz::ReadConfigFile, "Config:");
}

// A stage number that cannot be used gets the default and one line naming the
// file it came from (a merged one), the record, the key and the default.
TEST(ConfigRoot, UnusableStageNumbersAreReportedWithTheirFile) {
    // The level file holds no records itself and merges them from "stages.xml". A report that
    // named "level.xml" would send the reader to the wrong file.
    const Kelm::testfiles::fs::path folder = Kelm::testfiles::FreshFolder("stage_numbers");
    Kelm::testfiles::WriteBytes(folder / "level.xml",
                                "<scene><root/><variables><merge scene='stages.xml'/></variables></scene>");
    Kelm::testfiles::WriteBytes(
        folder / "stages.xml",
        "<scene><root/><variables>"
        "<struct name='Level00Cfg' Time='-5' GoalPoints='nan' ExpertPoints='1e999' HardGoalPoints='inf'"
        " HardExpertPoints='-1' HardPatienceModifier='-inf' Customers='1, Client01'/>"
        "<struct name='Level01Cfg' Time='0' GoalPoints='250' HardPatienceModifier='-5' Customers='1, Client01'/>"
        "</variables></scene>");
    const Kelm::testfiles::ScopedCurrentFolder inFolder(folder.string());
    const boost::shared_ptr<Kelm::Scene> scene = Kelm::Scene::Create();
    ASSERT_TRUE(scene->Load("level.xml"));
    testing::internal::CaptureStderr();
    const auto game = MakeConfiguredGame<THotelConfig>(scene);
    const std::string said = testing::internal::GetCapturedStderr();

    // HardGoalPoints falls back on the goal points in use. Those were refused as well and became
    // 5000, so 5000 is named here too; with a good GoalPoints of 250 it would be 250.
    const char* const lines[] = {
        "Config: stages.xml: Level00Cfg: \"Time\" \"-5\" is negative; 180 is used\n",
        "Config: stages.xml: Level00Cfg: \"GoalPoints\" \"nan\" is no finite number; 5000 is used\n",
        "Config: stages.xml: Level00Cfg: \"ExpertPoints\" \"1e999\" is out of range; 7000 is used\n",
        "Config: stages.xml: Level00Cfg: \"HardGoalPoints\" \"inf\" is no finite number; 5000 is used\n",
        "Config: stages.xml: Level00Cfg: \"HardExpertPoints\" \"-1\" is negative; 7000 is used\n",
        "Config: stages.xml: Level00Cfg: \"HardPatienceModifier\" \"-inf\" is no finite number; 0 is used\n",
    };
    std::string expected;
    for (const char* line : lines) expected += line;
    // The whole output is compared, not searched, so the order of the lines counts and an extra
    // line fails the test, including one about "Level01Cfg".
    EXPECT_EQ(expected, said);

    const TConfig& root = *game->config;
    // Six unusable numbers do not refuse the record. It is still filed, with a default in place of
    // each.
    const boost::shared_ptr<TLevelConfig> bad = root.levelConfigs.at("Level_00");
    EXPECT_EQ(180.0f, bad->time);
    EXPECT_EQ(5000.0f, bad->goalPoints);
    EXPECT_EQ(7000.0f, bad->expertPoints);
    EXPECT_EQ(5000.0f, bad->hardGoalPoints);
    EXPECT_EQ(7000.0f, bad->hardExpertPoints);
    EXPECT_EQ(0.0f, bad->hardPatienceModifier);
    // Zero and a negative modifier are values, not faults.
    const boost::shared_ptr<TLevelConfig> good = root.levelConfigs.at("Level_01");
    // A time of 0 must stay 0 and not be taken for a missing key, which would give 180.
    EXPECT_EQ(0.0f, good->time);
    EXPECT_EQ(250.0f, good->goalPoints);
    // HardGoalPoints is not given in this record, so it follows the 250 of GoalPoints.
    EXPECT_EQ(250.0f, good->hardGoalPoints);
    EXPECT_EQ(-5.0f, good->hardPatienceModifier);
}
