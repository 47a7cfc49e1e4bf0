// Level selection: the grid the profile gives (enabled and checked buttons,
// arrows, stage numbers, expert buttons and badges, the default stage), the
// clicks that move the selection or start a level, and the map's path segments.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>

#include "engine/scene/Clip.h"
#include "engine/scene/TimeAnimation.h"
#include "game/menus/MenuSelectLevel.h"
#include "tests/game/menus/MenusTestSupport.h"

namespace {

using Kelm::Clip;

// A check button on its own clip; stage buttons carry a text for their number.
std::string CheckButton(const std::string& name, bool text) {
    return "<struct name=\"" + name + "\" clip=\"" + name + "Clip\" normal=\"IMAGE_ONE\" check=\"IMAGE_BORDER\"" +
           " disabled=\"IMAGE_CORNER\" check_disabled=\"IMAGE_CORNER\" uncheck_disabled=\"IMAGE_CORNER\"" +
           (text ? " text=\"#0\"" : "") + "/>";
}

// A path segment whose timeline has a "play" entry at 5 (or none) and runs to 40.
std::string Segment(int n, bool playEntry) {
    const std::string id = "dots" + std::to_string(n);
    return "<clip name=\"PIVOT_path_" + std::to_string(n) + "\"><Animation name=\"path_" + std::to_string(n) +
           "\"><clip name=\"PIVOT_" + id + "\"><clip name=\"" + id + "\"/></clip><Timelines><Timeline Id=\"" + id +
           "\"><KeyFrame><Time value=\"0\"/><Opacity value=\"0\"/></KeyFrame><KeyFrame><Time value=\"40\"/>"
           "<Opacity value=\"1\"/></KeyFrame></Timeline><NamedFrames>" +
           (playEntry ? "<NamedFrame Name=\"play\" Time=\"5\" Command=\"play\"/>" : "") +
           "<NamedFrame Name=\"end\" Time=\"40\" Command=\"stop\"/></NamedFrames></Timelines></Animation></clip>";
}

// The grid of the demo layouts, with levels 0 to `levels` - 1 and the map's
// segments 0 to 4 (segment 3 without a "play" entry).
std::string Layout(int levels = 5) {
    std::ostringstream root, vars;
    for (int j = 0; j < levels; ++j) {
        const std::string name = "Level0" + std::to_string(j) + "Button";
        root << "<clip name=\"" << name << "Clip\"/>";
        vars << CheckButton(name, false);
    }
    for (int n = 0; n < 10; ++n)
        for (const char* kind : {"Button", "ExpertButton"}) {
            const std::string name = "Stage0" + std::to_string(n) + kind;
            root << "<clip name=\"" << name << "Clip\"/>";
            vars << CheckButton(name, true);
        }
    root << "<clip name=\"ExpertLevel\">";
    for (int j = 0; j < 5; ++j) root << "<clip name=\"0" << j << "\"/>";
    root << "</clip><clip name=\"Arrows\"><clip name=\"Disabled\">";
    for (int k = 0; k < 4; ++k) root << "<clip name=\"arrow_" << k << "_disabled\"/>";
    root << "</clip><clip name=\"Enabled\">";
    for (int k = 0; k < 4; ++k) root << "<clip name=\"arrow_" << k << "_enabled\"/>";
    root << "</clip></clip><clip name=\"PIVOT_Animation\"><Animation name=\"Animation\">";
    for (int n = 0; n < 5; ++n) root << Segment(n, n != 3);
    root << "</Animation></clip><clip name=\"PlayClip\"/><clip name=\"BackClip\"/><clip name=\"LevelBackClip\"/>";
    vars << "<struct name=\"PlayButton\" clip=\"PlayClip\" normal=\"IMAGE_ONE\"/>"
         << "<struct name=\"BackButton\" clip=\"BackClip\" normal=\"IMAGE_ONE\"/>"
         << CheckButton("LevelBackButton", false) << CheckButton("Stage1Button", false);
    return "<scene><root>" + root.str() + "</root><variables>" + vars.str() + "</variables></scene>";
}

class SelectLevelTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        LoadImages();
        MakeApplication();
    }

    boost::shared_ptr<TMenuSelectLevel> Open(const std::string& layout = Layout()) {
        Write("select.xml", layout);
        const boost::shared_ptr<TMenuSelectLevel> s =
            boost::dynamic_pointer_cast<TMenuSelectLevel>(TMenuSelectLevel::Create(app, "select.xml"));
        EXPECT_TRUE(s) << "no level selection screen";
        if (s) s->LoadLayout();
        return s;
    }

    static std::string Level(int j) { return "Level0" + std::to_string(j) + "Button"; }
    static std::string Stage(int n, bool expert = false) {
        return "Stage0" + std::to_string(n) + (expert ? "ExpertButton" : "Button");
    }
    // One letter per level or stage: '-' missing or hidden, 'x' disabled, 'o'
    // enabled, '*' enabled and checked (a checked disabled one 'X').
    static std::string Row(const TMenuSelectLevel& s, int count, const std::function<std::string(int)>& name) {
        std::string out;
        for (int i = 0; i < count; ++i) {
            const TButtonPtr b = s.FindButton(name(i));
            if (!b || !b->IsShown()) out += '-';
            else out += b->IsEnabled() ? (b->mChecked ? '*' : 'o') : (b->mChecked ? 'X' : 'x');
        }
        return out;
    }
    std::string Levels(const TMenuSelectLevel& s) const { return Row(s, 5, &Level); }
    std::string Stages(const TMenuSelectLevel& s, bool expert = false) const {
        return Row(s, 10, [expert](int n) { return Stage(n, expert); });
    }
    // One letter per arrow: 'e' enabled shown, 'd' disabled shown, '-' neither.
    std::string Arrows(const TMenuSelectLevel& s) const {
        std::string out;
        for (int k = 0; k < 4; ++k) {
            const auto shown = [&](const std::string& path) {
                const Clip::Ptr c = s.GetLayoutScene()->GetObject(path);
                return c && c->IsVisible();
            };
            const std::string n = std::to_string(k);
            const bool e = shown("_root.Arrows.Enabled.arrow_" + n + "_enabled");
            const bool d = shown("_root.Arrows.Disabled.arrow_" + n + "_disabled");
            out += e ? (d ? '?' : 'e') : d ? 'd' : '-';
        }
        return out;
    }
    std::string Badges(const TMenuSelectLevel& s) const {
        std::string out;
        for (int j = 0; j < 5; ++j)
            out += s.GetLayoutScene()->GetObject("_root.ExpertLevel.0" + std::to_string(j))->IsVisible() ? 'B' : '-';
        return out;
    }
    static void Click(TMenuSelectLevel& s, const std::string& name) {
        const TButtonPtr b = s.FindButton(name);
        ASSERT_TRUE(b) << name;
        if (b->IsCheckBox()) {
            b->ToggleChecked();
            s.OnCheckBoxClick(b);
        } else {
            s.OnButtonClick(b);
        }
    }
    boost::shared_ptr<Kelm::TTimeAnimation> SegmentTimeline(const TMenuSelectLevel& s, int n) const {
        const std::string p = std::to_string(n);
        return Kelm::GetObjectTimeline(s.GetLayoutScene(), "_root.PIVOT_Animation.Animation.PIVOT_path_" + p + ".path_" + p);
    }
};

TEST_F(SelectLevelTest, TheProfileDecidesTheGrid) {
    struct Case {
        const char* what;
        int level;            // GetLevel
        int stage;            // the stage progress of every level
        int expertLevel;      // the level whose stages below expertStages reached the expert goal
        int expertStages;
        bool endless;
        const char* levels;
        const char* stages;
        const char* expert;
        const char* arrows;
        const char* badges;
        int currentStage;
        const char* numbers;  // the first and last stage button's text
    } cases[] = {
        {"new profile", 0, 0, 0, 0, false, "*xxxx", "*xxxxxxxxx", "----------", "dddd", "-----", 0, "1 10"},
        {"level 2, stage 3", 2, 3, 0, 0, false, "oo*xx", "ooo*xxxxxx", "----------", "eedd", "-----", 3, "21 30"},
        {"level 3, stage 9", 3, 9, 0, 0, false, "ooo*x", "ooooooooo*", "----------", "eeed", "-----", 9, "31 40"},
        {"level 4, stage 12", 4, 12, 0, 0, false, "oooo*", "ooooooooo*", "----------", "eeee", "-----", 9, "41 50"},
        {"negative stage", 2, -1, 0, 0, false, "oo*xx", "Xxxxxxxxxx", "----------", "eedd", "-----", 0, "21 30"},
        {"three expert stages", 2, 5, 2, 3, false, "oo*xx", "---oo*xxxx", "ooo-------", "eedd", "-----", 5,
         "21 30"},
        {"a whole expert level", 2, 9, 1, 10, false, "oo*xx", "ooooooooo*", "----------", "eedd", "-B---", 9,
         "21 30"},
        {"the default stage is expert", 2, 3, 2, 4, false, "oo*xx", "----xxxxxx", "ooo*------", "eedd", "-----", 3,
         "21 30"},
        {"endless", 2, 3, 1, 10, true, "oo*xx", "----------", "----------", "eedd", "-----", 3, "21 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        profile->SetLevel(c.level);
        for (int j = 0; j < 5; ++j) profile->SetLevelStage(j, c.stage);
        for (int n = 0; n < c.expertStages; ++n) profile->SetStageExpert(c.expertLevel, n);
        app->mbEndlessMode = c.endless;
        app->mCurrentLevel = app->mCurrentStage = 0;
        const boost::shared_ptr<TMenuSelectLevel> s = Open();
        ASSERT_TRUE(s);
        EXPECT_EQ(Levels(*s), c.levels);
        EXPECT_EQ(Stages(*s), c.stages);
        EXPECT_EQ(Stages(*s, true), c.expert);
        EXPECT_EQ(Arrows(*s), c.arrows);
        EXPECT_EQ(Badges(*s), c.badges);
        EXPECT_EQ(app->mCurrentLevel, c.level);
        EXPECT_EQ(app->mCurrentStage, c.currentStage);
        // The number on the plain button, or on the expert one that stands in for it.
        const auto number = [&s](int n) {
            const TButtonPtr expert = s->FindButton(Stage(n, true));
            return (expert->IsShown() ? expert : s->FindButton(Stage(n)))->GetText();
        };
        const std::string numbers = number(0) + " " + number(9);
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(app->mNextScreen, EMenuId::ID_HOTEL_GAME);
        // A fresh profile for the next case.
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"P" + std::to_wstring(&c - cases)));
        profile = app->GetCurrentGameProfile();
    }
}

TEST_F(SelectLevelTest, KeepingTheSelectionAfterALevelEnd) {
    profile->SetLevel(3);
    profile->SetLevelStage(1, 6);
    app->mCurrentLevel = 1;
    app->mCurrentStage = 4;
    app->mbKeepLevelSelection = true;
    // A screen made anew: no button was checked before.
    const boost::shared_ptr<TMenuSelectLevel> s = Open();
    ASSERT_TRUE(s);
    EXPECT_EQ(Levels(*s), "o*oox");
    EXPECT_EQ(Stages(*s), "oooo*ooxxx");
    EXPECT_EQ(app->mCurrentLevel, 1);
    EXPECT_EQ(app->mCurrentStage, 4);
    EXPECT_FALSE(app->mbKeepLevelSelection);

    // Uncovered again later: the grid is the profile's furthest again.
    s->SetDisabled(false);  // not loaded through a manager: nothing happens
    EXPECT_EQ(app->mCurrentLevel, 1);
    s->SetupLevels();
    EXPECT_EQ(app->mCurrentLevel, 3);
}

TEST_F(SelectLevelTest, WithoutAProfileTheGridIsANewProfilesAndNothingIsWritten) {
    app->GetProfileManager()->DeleteCurrentProfile();
    ASSERT_FALSE(app->GetCurrentGameProfile());
    const boost::shared_ptr<TMenuSelectLevel> s = Open();
    ASSERT_TRUE(s);
    EXPECT_EQ(Levels(*s), "*xxxx");
    EXPECT_EQ(Stages(*s), "*xxxxxxxxx");
    EXPECT_FALSE(Kelm::GetCurrentPlayerProfile());
}

TEST_F(SelectLevelTest, MissingLevelButtonsAreSkipped) {
    profile->SetLevel(4);  // beyond the buttons the layout has
    const boost::shared_ptr<TMenuSelectLevel> s = Open(Layout(2));
    ASSERT_TRUE(s);
    EXPECT_EQ(Levels(*s), "o*---");
    EXPECT_EQ(app->mCurrentLevel, 1);
}

TEST_F(SelectLevelTest, ClickingLevelsAndStages) {
    profile->SetLevel(2);
    profile->SetLevelStage(0, 9);
    profile->SetLevelStage(1, 2);
    profile->SetLevelStage(2, 0);
    const boost::shared_ptr<TMenuSelectLevel> s = Open();
    ASSERT_TRUE(s);
    ASSERT_EQ(Levels(*s), "oo*xx");

    Click(*s, Level(1));
    EXPECT_EQ(Levels(*s), "o*oxx");
    EXPECT_EQ(Stages(*s), "oo*xxxxxxx");
    EXPECT_EQ(s->FindButton(Stage(0))->GetText(), "11");
    EXPECT_EQ(app->mCurrentLevel, 1);
    EXPECT_EQ(app->mCurrentStage, 2);

    // The selected level clicked again stays checked; the default stage comes back.
    Click(*s, Stage(1));  // starts the level: leaves for the game
    EXPECT_EQ(app->mCurrentStage, 1);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME}));
    Click(*s, Level(1));
    EXPECT_EQ(Levels(*s), "o*oxx");
    EXPECT_EQ(app->mCurrentStage, 2);

    // Names without an index change nothing.
    Click(*s, "LevelBackButton");
    Click(*s, "Stage1Button");
    EXPECT_EQ(app->mCurrentLevel, 1);
    EXPECT_EQ(app->mCurrentStage, 2);
    EXPECT_EQ(Levels(*s), "o*oxx");
    EXPECT_EQ(Stages(*s), "oo*xxxxxxx");

    // In endless mode a level click leaves the stage buttons hidden.
    app->mbEndlessMode = true;
    s->SetupLevels();
    Click(*s, Level(0));
    EXPECT_EQ(Stages(*s), "----------");
    EXPECT_EQ(app->mCurrentLevel, 0);
}

TEST_F(SelectLevelTest, PlayStartsTheChosenStageThroughThePendingScreen) {
    struct Case {
        const char* title;
        bool endless;
        int stage;
        std::vector<int> stack;
    } cases[] = {
        {"Quister Lodes", false, 3, {EMenuId::ID_SELECT_LEVEL, EMenuId::ID_HOTEL_GAME}},
        {"Quister Lodes", true, 10, {EMenuId::ID_SELECT_LEVEL, EMenuId::ID_HOTEL_GAME}},
        {"Morvane Tovin", false, 3, {EMenuId::ID_SELECT_LEVEL}},  // title 0 asks for no game screen
    };
    std::filesystem::create_directories("properties/menu");
    Write("properties/menu/MenuSelectLevel.xml", Layout());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + (c.endless ? " endless" : ""));
        MakeApplication(c.title, L"P" + std::to_wstring(&c - cases));
        profile->SetLevel(2);
        profile->SetLevelStage(2, 3);
        app->mbEndlessMode = c.endless;
        app->mbCutscenePlayed = true;
        app->GetMenuManager()->ShowScreen(EMenuId::ID_SELECT_LEVEL);
        const boost::shared_ptr<TMenuSelectLevel> s =
            boost::dynamic_pointer_cast<TMenuSelectLevel>(app->GetMenuManager()->GetTopScreen());
        ASSERT_TRUE(s);
        s->LoadLayout();
        EXPECT_EQ(app->mNextScreen, c.title[0] == 'Q' ? EMenuId::ID_HOTEL_GAME : EMenuId::ID_NONE);
        Click(*s, "PlayButton");
        EXPECT_EQ(app->mCurrentLevel, 2);
        EXPECT_EQ(app->mCurrentStage, c.stage);
        EXPECT_FALSE(app->mbCutscenePlayed);
        EXPECT_EQ(Stack(), c.stack);
    }
}

TEST_F(SelectLevelTest, BackAndEscapeReturnToTheMainMenuOnceTheManagerIsInitialised) {
    for (bool initialised : {false, true}) {
        app->GetMenuManager()->SetInitialised(initialised);
        app->GetMenuManager()->ShowScreen(EMenuId::ID_SELECT_LEVEL);
        const boost::shared_ptr<TMenuBase> s = app->GetMenuManager()->GetTopScreen();
        s->OnKey(27);
        EXPECT_EQ(Stack().back(), initialised ? EMenuId::ID_MAIN : EMenuId::ID_SELECT_LEVEL);
    }
    app->GetMenuManager()->ShowScreen(EMenuId::ID_SELECT_LEVEL);
    const boost::shared_ptr<TMenuSelectLevel> s = Open();
    ASSERT_TRUE(s);
    Click(*s, "BackButton");
    EXPECT_EQ(Stack().back(), EMenuId::ID_MAIN);
}

TEST_F(SelectLevelTest, ThePathAnimatesToThePickedLevel) {
    profile->SetLevel(4);
    app->mbKeepLevelSelection = true;  // opens on level 0
    app->mCurrentLevel = 0;
    const boost::shared_ptr<TMenuSelectLevel> s = Open();
    ASSERT_TRUE(s);
    ASSERT_EQ(app->mCurrentLevel, 0);
    for (int n = 0; n < 5; ++n) {
        // The segments' timelines stay the same objects throughout: checked once here.
        ASSERT_TRUE(SegmentTimeline(*s, n)) << "no timeline for map segment " << n;
        SegmentTimeline(*s, n)->SetCurrentFrame(0);
        SegmentTimeline(*s, n)->StopRecursive();
    }
    // Frame and playing state of each segment, "f12>" playing, "f0." stopped.
    const auto state = [&]() {
        std::string out;
        for (int n = 0; n < 5; ++n) {
            const auto t = SegmentTimeline(*s, n);
            out += "f" + std::to_string(t->GetCurrentFrame()) + (t->IsPlaying() ? ">" : ".") + " ";
        }
        return out;
    };

    // Nothing under way: segments 1 and 2 play on from their own "play" entry.
    Click(*s, Level(2));
    EXPECT_EQ(state(), "f0. f5> f5> f0. f0. ");
    SegmentTimeline(*s, 1)->AdvanceFrames(6);
    SegmentTimeline(*s, 2)->AdvanceFrames(6);
    EXPECT_EQ(state(), "f0. f11> f11> f0. f0. ");

    // Onwards from level 2 while segment 2 plays: the later ones start at its frame.
    Click(*s, Level(4));
    EXPECT_EQ(state(), "f0. f11> f11> f11> f11> ");

    // Back to level 1: the segments beyond it are rewound and stopped.
    Click(*s, Level(1));
    EXPECT_EQ(state(), "f0. f11> f0. f0. f0. ");

    // Re-clicking the selected level does not touch the map.
    Click(*s, Level(1));
    EXPECT_EQ(state(), "f0. f11> f0. f0. f0. ");

    // From stopped segments with one lacking a "play" entry: frame 0 for that one.
    SegmentTimeline(*s, 1)->StopRecursive();
    Click(*s, Level(3));
    EXPECT_EQ(state(), "f0. f11. f5> f0> f0. ");
}

}  // namespace
