// Configuration records: names, step lists, levels, applying the current
// step to a scene and the shops' availability test.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/Clip.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"

namespace {

// Feeds configuration records with key and value texts and checks what they make of them, from
// parsing to the effect on a scene. The parsing and level tests build a Kelm::sVar in memory and
// hand it to Read; the later ones let MakeConfiguredGame fill upgradeConfigs from a scene's text,
// or use a clip set directly. The level links these parts: it picks the current step, which
// decides the clips shown, and a dependency's level decides whether another record is available.
// ResetLevel or SetLevel therefore comes before the calls that rely on a level.
boost::shared_ptr<Kelm::sVar> UpgradeVar(const std::vector<std::pair<std::string, std::string> >& values) {
    boost::shared_ptr<Kelm::sVar> var(new Kelm::sVar());
    for (const auto& v : values) var->SetSubValue(v.first, v.second);
    return var;
}

}  // namespace

// The suffix is case-sensitive, must stand at the very end and is cut off once: "CfgXCfg" leaves
// "CfgX". "Cfg" alone is accepted and leaves an empty name, so an empty name does not mean that
// Read failed.
TEST(ConfigRecord, NameMustEndInCfg) {
    const struct {
        const char* name;
        bool accepted;
        const char* left;
    } cases[] = {
        {"Elevator00Cfg", true, "Elevator00"}, {"Cfg", true, ""},       {"aCfgb", false, ""},
        {"CfgXCfg", true, "CfgX"},             {"Elevatorcfg", false, ""}, {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBaseConfig record;
        EXPECT_EQ(c.accepted, record.Read(UpgradeVar({{"name", c.name}})));
        if (c.accepted) {
            EXPECT_EQ(c.left, record.name);
        }
    }
    TBaseConfig nameless;
    // A missing "name" key is refused just like the empty name in the table, which does set the
    // key.
    EXPECT_FALSE(nameless.Read(UpgradeVar({})));
}

TEST(ConfigRecord, StepLists) {
    struct Step {
        int price;
        int group;
        std::vector<float> values;
        std::vector<std::string> clips;
    };
    // A list alternates a price and a parenthesised body, split at commas outside the parentheses.
    // In "5(value = 1, clip = x), 6, (clip = y)" no such comma follows the 5, so that piece gives
    // no step and reading resumes at 6. A price with a blank in it, "1 0", loses its step but not
    // the one after. Group digits are binary: 0110 is 4 + 2 = 6, and a step without a usable group
    // gets -1.
    const struct Case {
        const char* name;
        const char* list;
        std::vector<Step> steps;
    } cases[] = {
        {"two steps", " -1, (value = 1.5, clip = a.b, group = 0110) , 200,(value=2)",
         {{-1, 6, {1.5f}, {"a.b"}}, {200, -1, {2.0f}, {}}}},
        {"no closing parenthesis", "10, (value = 1", {}},
        {"no opening parenthesis", "10, value = 3)", {{10, -1, {3.0f}, {}}}},
        {"blank in price", "1 0, (value = 1), 20, (value = 2)", {{20, -1, {2.0f}, {}}}},
        {"comma inside parentheses only", "5(value = 1, clip = x), 6, (clip = y)", {{6, -1, {}, {"y"}}}},
        {"bad value skipped, step stays", "7, (value = fast, value = 2, clip = c)", {{7, -1, {2.0f}, {"c"}}}},
        {"bad group, odd pieces", "8, (group = 012, nothing, other = 1)", {{8, -1, {}, {}}}},
        // The group is the scene text's bit mask: no digit gives -1, and only the
        // last 32 digits are read (the "x" before them is not).
        {"group without digits", "3, (group = - -)", {{3, -1, {}, {}}}},
        {"group of 33 characters", "4, (group = x10000000000000000000000000000001)",
         {{4, static_cast<int>(0x80000001u), {}, {}}}},
        {"text after the last step", "9, (value = 1) trailing", {{9, -1, {1.0f}, {}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TUpgradeConfig record;
        // Read reports a refused value on stderr, so the capture has to surround the call.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(record.Read(UpgradeVar({{"name", "XCfg"}, {"Upgrades", c.list}, {"Dependency", "Other"}})));
        const std::string err = testing::internal::GetCapturedStderr();
        // The dependency is read even when the list yields no step, as in "no closing
        // parenthesis"; only a record without a list skips it.
        EXPECT_EQ("Other", record.dependency);
        EXPECT_FALSE(record.global);
        // The loop below indexes the record's steps by the expected count, so a difference in size
        // must end the test here.
        ASSERT_EQ(c.steps.size(), record.steps.size());
        for (size_t i = 0; i < c.steps.size(); ++i) {
            EXPECT_EQ(c.steps[i].price, record.steps[i]->price);
            EXPECT_EQ(c.steps[i].group, record.steps[i]->groupMask);
            EXPECT_EQ(c.steps[i].values, record.steps[i]->GetValueSet()->values);
            EXPECT_EQ(c.steps[i].clips, record.steps[i]->GetClipSet()->clips);
        }
        // The row is picked by the start of its name, so renaming it in the table would silently
        // drop these two checks. The message has to hold both the record's full name and the
        // refused text.
        if (std::string(c.name).find("bad value") == 0) {
            EXPECT_NE(std::string::npos, err.find("XCfg")) << err;
            EXPECT_NE(std::string::npos, err.find("fast")) << err;
        }
    }
}

TEST(ConfigRecord, GlobalListWinsAndTextsOfTheLastKey) {
    TUpgradeConfig record;
    ASSERT_TRUE(record.Read(UpgradeVar({{"name", "LampCfg"},
                                 {"GlobalUpgrades", "1, (title = a, title = b, hint = h, icon = i)"},
                                 {"Upgrades", "2, (value = 1), 3, (value = 2)"},
                                 {"Title", "Lamp"}})));
    EXPECT_TRUE(record.global);
    EXPECT_EQ("Lamp", record.title);
    // One step, not two or three: with both keys present the "Upgrades" list is neither used nor
    // appended.
    ASSERT_EQ(1u, record.steps.size());
    EXPECT_EQ("b", record.steps[0]->title);
    EXPECT_EQ("h", record.steps[0]->hint);
    EXPECT_EQ("i", record.steps[0]->icon);

    TUpgradeConfig plain;  // no list: accepted, the other keys not read
    ASSERT_TRUE(plain.Read(UpgradeVar({{"name", "PlainCfg"}, {"Dependency", "Lamp"}})));
    EXPECT_TRUE(plain.steps.empty());
    EXPECT_EQ("", plain.dependency);
}

// A level is an index into the steps, and -1 means none is owned. ResetLevel gives 0 when the
// first price is -1, a step owned from the start. The next price is that of the step after the
// level: 100 at level 0, and -1 at level 2, where no step follows.
TEST(ConfigRecord, Levels) {
    TUpgradeConfig free;
    ASSERT_TRUE(free.Read(UpgradeVar({{"name", "ElevatorCfg"}, {"Upgrades", "-1, (value = 1), 100, (value = 1.5), 300, (value = 2)"}})));
    free.ResetLevel();
    EXPECT_EQ(0, free.GetLevel());
    EXPECT_EQ(100, free.GetNextUpgradeValue());
    EXPECT_FLOAT_EQ(1.0f, free.GetCurrentValue());
    free.SetLevel(2);
    EXPECT_FLOAT_EQ(2.0f, free.GetCurrentValue());
    EXPECT_EQ(-1, free.GetNextUpgradeValue());
    EXPECT_FALSE(free.GetNextUpgrade());
    // 3 is the first index past the three steps. Levels out of range become -1 instead of being
    // clamped to the nearest step.
    for (int outside : {3, -2, 1000}) {
        free.SetLevel(outside);
        EXPECT_EQ(-1, free.GetLevel());
        EXPECT_FALSE(free.GetCurrentUpgrade());
        // Without a current step the value is still 1, although GetCurrentUpgrade gives null.
        EXPECT_FLOAT_EQ(1.0f, free.GetCurrentValue());
        EXPECT_EQ(free.steps[0], free.GetNextUpgrade());  // nothing owned: the first step is next
    }

    TUpgradeConfig bought;
    // A price of 0 is not the same as -1: the step costs nothing but still has to be bought, so
    // the reset level stays -1.
    ASSERT_TRUE(bought.Read(UpgradeVar({{"name", "ElevatorCfg"}, {"Upgrades", "0, (value = 3)"}})));
    bought.ResetLevel();
    EXPECT_EQ(-1, bought.GetLevel());
    EXPECT_EQ(0, bought.GetNextUpgradeValue());
    // This record was never read, so its step list is empty and even index 0 would be out of
    // range.
    TUpgradeConfig none;
    none.ResetLevel();
    EXPECT_EQ(-1, none.GetLevel());
    EXPECT_EQ(-1, none.GetNextUpgradeValue());
}

namespace {

using Kelm::testing_support::FakeGame;
using Kelm::testing_support::MakeConfiguredGame;
using Kelm::testing_support::SceneFromText;

// A missing clip fails the test as well as returning false; otherwise a mistyped path would
// satisfy an EXPECT_FALSE on the result.
bool Shown(const boost::shared_ptr<Kelm::Scene>& scene, const char* path) {
    const boost::shared_ptr<Kelm::Clip> clip = scene->GetRoot()->FindChild(path);
    EXPECT_TRUE(clip) << path;
    return clip && clip->IsVisible();
}

}  // namespace

TEST(ConfigRecord, ApplyToObjectShowsOnlyTheCurrentStep) {
    const boost::shared_ptr<Kelm::Scene> scene =
        SceneFromText("<clip name='Lift'><clip name='A'/><clip name='B' visible='false'/><clip name='C'/></clip>",
                      "<struct name='Elevator00Cfg' Upgrades='-1, (clip = Lift.A), 10, (clip = Lift.B, clip = Lift.C), "
                      "20, (clip = Lift.Gone)'/>");
    const boost::shared_ptr<FakeGame> game = MakeConfiguredGame<THotelConfig>(scene);
    // Records are keyed by the name without its "Cfg" suffix.
    const boost::shared_ptr<TUpgradeConfig> lift = game->config->upgradeConfigs.at("Elevator00");
    lift->ResetLevel();
    lift->ApplyToObject(game);
    EXPECT_TRUE(Shown(scene, "Lift.A"));
    EXPECT_FALSE(Shown(scene, "Lift.B"));
    // C starts out visible, so this shows that applying a step hides the clips of the others, not
    // merely that it leaves them alone.
    EXPECT_FALSE(Shown(scene, "Lift.C"));
    lift->SetLevel(1);
    lift->ApplyToObject(game);
    EXPECT_FALSE(Shown(scene, "Lift.A"));
    EXPECT_TRUE(Shown(scene, "Lift.B"));
    EXPECT_TRUE(Shown(scene, "Lift.C"));
    lift->SetLevel(2);  // its only clip is missing: everything hidden, nothing else happens
    lift->ApplyToObject(game);
    EXPECT_FALSE(Shown(scene, "Lift.A") || Shown(scene, "Lift.B") || Shown(scene, "Lift.C"));
    lift->SetLevel(0);
    lift->ApplyToObject(boost::shared_ptr<IGame>());  // no game: nothing changes
    // Lift.A belongs to level 0, so it would be visible now had the call done anything.
    EXPECT_FALSE(Shown(scene, "Lift.A"));
}

// After each move, rename or change of scene, the set must act on the clip its path leads to now,
// not on one found earlier. Each clip is first put in the state opposite to the one a wrong lookup
// would give it, so a stale hit shows.
TEST(ConfigRecord, AClipKeptBetweenCallsStillAnswersItsPath) {
    const boost::shared_ptr<Kelm::Scene> scene =
        SceneFromText("<clip name='Hall'><clip name='Lamp' visible='false'/></clip><clip name='Cellar'/>", "");
    const boost::shared_ptr<FakeGame> game(new FakeGame(scene));
    const boost::shared_ptr<TClipSet> set = MakeClipSet({"Hall.Lamp"});
    const Kelm::Clip::Ptr hall = scene->GetObject("_root.Hall");
    const Kelm::Clip::Ptr first = scene->GetObject("_root.Hall.Lamp");
    set->Apply(game);
    EXPECT_TRUE(first->IsVisible());
    // Moved elsewhere: the clip now at the path is the one shown.
    hall->RemoveChildClip(first);
    scene->GetObject("_root.Cellar")->AttachChild(first);
    first->SetVisible(false);
    // No clip is at Hall.Lamp at this point, so there is nothing to show, and the moved clip must
    // stay hidden.
    set->Apply(game);
    EXPECT_FALSE(first->IsVisible());
    const Kelm::Clip::Ptr second = hall->AddChild(boost::shared_ptr<Kelm::TClipContent>(), "Lamp");
    second->SetVisible(false);
    set->Apply(game);
    EXPECT_TRUE(second->IsVisible());
    EXPECT_FALSE(first->IsVisible());
    // Renamed: no longer the path's.
    second->SetName("OldLamp");
    // Revert hides the clips of the set, as the other scene shows below; here the path leads
    // nowhere, so the renamed clip keeps its visibility.
    set->Revert(game);
    EXPECT_TRUE(second->IsVisible());
    // The same set over another scene finds that scene's clip.
    const boost::shared_ptr<Kelm::Scene> other = SceneFromText("<clip name='Hall'><clip name='Lamp'/></clip>", "");
    const boost::shared_ptr<FakeGame> otherGame(new FakeGame(other));
    set->Revert(otherGame);
    EXPECT_FALSE(other->GetObject("_root.Hall.Lamp")->IsVisible());
    // A changed path list is looked up afresh.
    set->clips = {"Cellar.Lamp"};
    set->Apply(game);
    EXPECT_TRUE(first->IsVisible());
}

TEST(ConfigRecord, Availability) {
    const boost::shared_ptr<Kelm::Scene> scene = SceneFromText(
        "<clip name='Shelf'><clip name='A'/></clip>",
        "<struct name='ItemBaseCfg' Upgrades='-1, (clip = Shelf.A)'/>"
        "<struct name='ItemOnBaseCfg' Dependency='ItemBase' Upgrades='5, (clip = Shelf.A)'/>"
        "<struct name='ItemOnNothingCfg' Dependency='ItemNowhere' Upgrades='5, (clip = Shelf.A)'/>"
        "<struct name='ItemMissingClipCfg' Upgrades='5, (clip = Shelf.A), 6, (clip = Shelf.B)'/>"
        "<struct name='ItemGroupCfg' Upgrades='5, (clip = Shelf.A, group = 10)'/>"
        "<struct name='ItemLoopACfg' Dependency='ItemLoopB' Upgrades='5, (clip = Shelf.A)'/>"
        "<struct name='ItemLoopBCfg' Dependency='ItemLoopA' Upgrades='-1, (clip = Shelf.A)'/>"
        "<struct name='ItemSelfCfg' Dependency='ItemSelf' Upgrades='-1, (clip = Shelf.A)'/>");
    const boost::shared_ptr<FakeGame> game = MakeConfiguredGame<THotelConfig>(scene);
    const auto& records = game->config->upgradeConfigs;
    // Levels must be set before availability is asked: ItemOnBase passes only because ItemBase,
    // with a first price of -1, resets to level 0.
    for (const auto& entry : records) entry.second->ResetLevel();
    const auto available = [&](const char* name) { return records.at(name)->IsAvailable(game); };

    // ItemMissingClip fails although the clip of its first step exists, as a later step names
    // Shelf.B. ItemLoopA and ItemSelf depend on records that are at level 0 after the reset, so it
    // is the loop that rules them out, not an unbought dependency.
    const struct {
        const char* name;
        bool available;
    } cases[] = {
        {"ItemBase", true},         {"ItemOnBase", true},  {"ItemOnNothing", false}, {"ItemMissingClip", false},
        {"ItemGroup", true},        {"ItemLoopA", false},  {"ItemLoopB", false},     {"ItemSelf", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.available, available(c.name)) << c.name;
    }

    records.at("ItemBase")->SetLevel(-1);  // nothing of the dependency bought
    EXPECT_FALSE(available("ItemOnBase"));
    // A record's own level does not count against it; only that of its dependency does.
    EXPECT_TRUE(available("ItemBase"));

    // Group text 10 is binary 2, and one shared bit is enough: 6 is 4 + 2 and matches, 1 and 4 do
    // not, and -1 has every bit set.
    const struct {
        int mask;
        bool available;
    } masks[] = {{-1, true}, {1, false}, {2, true}, {4, false}, {6, true}};
    for (const auto& m : masks) {
        scene->SetActiveGroups(m.mask);
        EXPECT_EQ(m.available, available("ItemGroup")) << m.mask;
    }

    EXPECT_FALSE(records.at("ItemBase")->IsAvailable(boost::shared_ptr<IGame>()));
    // This game has the same scene, with the clip that ItemBase needs, but was not given a
    // configuration, and that alone makes the answer false.
    const boost::shared_ptr<FakeGame> unconfigured(new FakeGame(scene));
    EXPECT_FALSE(records.at("ItemBase")->IsAvailable(unconfigured));
}
