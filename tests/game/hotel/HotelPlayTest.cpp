// The hotel level inside the game's application: endless play (tutorial
// skipped, the health row and its end rule), the anchor buttons, the in-game
// menu on a lost focus, the summary panel closed without a choice, and the
// names of another level.
#include "game/hotel/Hotel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/shell/System.h"
#include "engine/widgets/WidgetManager.h"
#include "game/framework/MenuIds.h"
#include "game/framework/MenuManager.h"
#include "game/framework/ScreenTable.h"
#include "game/hotel/HotelGame.h"
#include "game/model/Patience.h"
#include "game/model/Tutorial.h"
#include "tests/game/framework/MenuTestSupport.h"
#include "tests/game/hotel/AppHotelLevel.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/game/model/GameAppTestSupport.h"
#include "tests/support/ProfileTestSupport.h"

namespace {

using Kelm::testing_support::SceneFromText;

using gametest::ApplicationOwner;

// MakeLevel puts this in front of every root, so the roots below hold just the clips their own
// test is about, and an empty root still gives a level with a player.
const char kPlayer[] = "<clip name='Characters'><clip name='Player'/></clip>";
// Two health slots, a tutorial of one step, the end-of-shift sign.
const char kEndlessRoot[] =
    "<clip name='HUD'><clip name='Health'><clip name='S0'><clip name='Icon'/></clip>"
    "<clip name='S1'><clip name='Icon'/></clip></clip></clip>"
    "<clip name='Tutorial'><clip name='Welcome'><clip name='Next'/></clip></clip>"
    "<clip name='EndOfShift'/>";
// The level record, and the tutorial's two buttons.
const char kEmptyLevel[] =
    "<struct name='Level00Cfg' Time='10' GoalPoints='1' ExpertPoints='2'/>"
    "<struct name='TutorialNextButton' text='#Next'/><struct name='TutorialSkipButton' text='#Skip'/>";

// A shelf "DrinkDef" with its button and its node.
const char kShelfRoot[] = "<clip name='Shelf'/>";
// The clip value names the one clip of kShelfRoot, and the record's name is also the id of the
// node that AddShelfNode adds. That shared name links a press on the button to a place to walk to.
const char kShelfVariables[] = "<struct name='DrinkDef' clip='Shelf' width='20' height='20'/>";

// Adds a graph of one node to a scene that is already loaded, so it has to run before the shelf's
// button is pressed. The node's id equals the definition's name, and its group mask has the low
// sixteen bits set, so it shares a bit with both walk masks used with it, 1 and 2.
void AddShelfNode(Kelm::Scene& scene) {
    const boost::shared_ptr<Kelm::NavigationGraph> graph(new Kelm::NavigationGraph("Hotel"));
    const boost::shared_ptr<Kelm::TGraphNode> node(new Kelm::TGraphNode);
    node->id = "DrinkDef";
    node->name = "Floor00Drink";
    node->groupMask = 0xFFFF;
    graph->AddNode(node);
    scene.AddGraph(graph);
}

// Builds levels from scene text on top of the base fixture. The tests differ in the root, the
// variables and the walk mask they pass in.
class HotelPlay : public hoteltest::AppHotelLevelTest {
protected:
    // The active groups are set before the level is built over the scene, because set-up already
    // depends on them: the anchor buttons differ between masks 1 and 2. The result may be null, so
    // callers assert it first.
    boost::shared_ptr<THotelImpl> MakeLevel(const std::string& root, const std::string& variables, int walkMask) {
        const boost::shared_ptr<Kelm::Scene> made = SceneFromText(std::string(kPlayer) + root, variables);
        made->SetActiveGroups(walkMask);
        return MakeLevelOver(made);
    }
};

TEST_F(HotelPlay, EndlessSkipsTheTutorialAndEndsOnlyAtHealthZero) {
    ASSERT_TRUE(app);
    // Set before the level is made: the tutorial must already be finished and the health row
    // present when MakeLevel returns, with no frame run in between.
    app->mbEndlessMode = true;
    const boost::shared_ptr<THotelImpl> hotel = MakeLevel(kEndlessRoot, kEmptyLevel, 1024);
    ASSERT_TRUE(hotel);
    ASSERT_TRUE(hotel->GetTutorial());
    EXPECT_TRUE(hotel->GetTutorial()->IsFinished());
    const boost::shared_ptr<TPatience> health = hotel->GetHealth();
    ASSERT_TRUE(health);
    EXPECT_EQ(health->GetSlotCount(), 2);
    EXPECT_TRUE(scene->GetObject("_root.HUD.Health")->IsVisible());

    // An empty hotel with nobody scheduled would end a normal level at once.
    StartPlay(*hotel);
    // Ten points against a goal of 1, and a clock ten seconds past zero. Neither the score nor the
    // time may end an endless level or show the end-of-shift sign.
    hotel->GetHotelPlayer()->SetUnbankedPoints(10);
    hotel->SetTimeLeft(-10.0f);
    for (int i = 0; i < 5; ++i) hotel->Update(0.1f);
    EXPECT_FALSE(hotel->IsEndScheduled());
    EXPECT_FALSE(hotel->IsGoalReached());
    EXPECT_FALSE(scene->GetObject("_root.EndOfShift")->IsVisible());

    // One is the lowest level above zero, so this pins the boundary: at 1 play goes on, and at 0
    // the next frame schedules the end.
    health->SetLevel(1);
    hotel->Update(0.1f);
    EXPECT_FALSE(hotel->IsEndScheduled());
    health->SetLevel(0);
    hotel->Update(0.1f);
    EXPECT_TRUE(hotel->IsEndScheduled());
    // The end is scheduled with a delay, not carried out at once. These 24 frames add about 2.4
    // seconds and the level still plays; the 0.2 second frame after them reaches about 2.6 and
    // changes the state. Stepping across the limit, not onto it, keeps float rounding out of the
    // result.
    for (int i = 0; i < 24; ++i) hotel->Update(0.1f);
    EXPECT_EQ(hotel->GetState(), EHotelState::PLAYING);
    hotel->Update(0.2f);
    EXPECT_EQ(hotel->GetState(), EHotelState::LEVEL_END);
}

TEST_F(HotelPlay, ANormalLevelHidesTheHealthRowAndKeepsItsTutorial) {
    ASSERT_TRUE(app);
    const boost::shared_ptr<THotelImpl> hotel = MakeLevel(kEndlessRoot, kEmptyLevel, 1);
    ASSERT_TRUE(hotel);
    // The scene has the same health clips as in the endless test, yet no health object is made and
    // the row is hidden.
    EXPECT_FALSE(hotel->GetHealth());
    EXPECT_FALSE(scene->GetObject("_root.HUD.Health")->IsVisible());
    ASSERT_TRUE(hotel->GetTutorial());
    EXPECT_FALSE(hotel->GetTutorial()->IsFinished());
    // Without a tutorial in the scene the level has none.
    EXPECT_FALSE(MakeLevel("", kEmptyLevel, 1)->GetTutorial());
}

TEST_F(HotelPlay, TheClockWaitsWhileATutorialStepIsCurrent) {
    ASSERT_TRUE(app);
    const boost::shared_ptr<THotelImpl> hotel = MakeLevel(kEndlessRoot, kEmptyLevel, 1);
    ASSERT_TRUE(hotel);
    // Entering play starts the tutorial on its step.
    StartPlay(*hotel);
    const boost::shared_ptr<TTutorial> tutorial = hotel->GetTutorial();
    ASSERT_TRUE(tutorial && tutorial->IsActive());
    // Both clocks are read after play has started, so the half second of frames below would show
    // up in either one if it ran.
    const float left = hotel->GetTimeLeft(), played = hotel->GetTimePlayed();
    for (int i = 0; i < 5; ++i) hotel->Update(0.1f);
    EXPECT_FLOAT_EQ(hotel->GetTimeLeft(), left);
    EXPECT_FLOAT_EQ(hotel->GetTimePlayed(), played);
    // Past its last step the clock runs again.
    tutorial->OnNextButton();
    ASSERT_FALSE(tutorial->IsActive());
    hotel->Update(0.1f);
    EXPECT_FLOAT_EQ(hotel->GetTimeLeft(), left - 0.1f);
    EXPECT_FLOAT_EQ(hotel->GetTimePlayed(), played + 0.1f);
}

TEST_F(HotelPlay, AnchorButtonsForDefinitionsOfTheStageLeaveWithTheLevel) {
    ASSERT_TRUE(app);
    const std::string root = "<clip name='Room03'/><clip name='Room04'/><clip name='Shelf'/><clip name='Spot'/>";
    // The last two entries must not become buttons: StartDef has the right ending but is a plain
    // variable, not a record, and SpotDefinition is a record whose name doesn't end in Def.
    // Room04Def alone carries a group, so it depends on the walk mask.
    const std::string variables = std::string(kEmptyLevel) +
                                  "<struct name='Room03Def' clip='Room03' width='40' height='30'/>"
                                  "<struct name='Room04Def' clip='Room04' width='40' height='30' group='10'/>"
                                  "<struct name='DrinkDef' clip='Shelf' width='20' height='20'/>"
                                  "<var name='StartDef' value='no record'/>"
                                  "<struct name='SpotDefinition' clip='Spot' width='5' height='5'/>";
    // The expected names are in alphabetical order, not in the order of the records, which list
    // the rooms before the shelf. Room04Def appears with mask 2 and is left out with mask 1.
    struct Case {
        int walkMask;
        std::vector<std::wstring> names;
    } const cases[] = {{1, {L"DrinkDef", L"Room03Def"}}, {2, {L"DrinkDef", L"Room03Def", L"Room04Def"}}};
    for (const Case& c : cases) {
        // Not const, unlike in the other tests, because the level is destroyed below while the
        // screen lives on.
        boost::shared_ptr<THotelImpl> hotel = MakeLevel(root, variables, c.walkMask);
        ASSERT_TRUE(hotel);
        std::vector<std::wstring> names;
        for (const auto& entry : hotel->GetAnchorButtons()) {
            names.push_back(entry.first);
            ASSERT_TRUE(entry.second);
            // The level and the screen must hold the same button object, found on the screen by
            // the button's own name.
            EXPECT_EQ(screen->FindButton(entry.second->mName), entry.second);
        }
        EXPECT_EQ(names, c.names) << c.walkMask;
        // A press on the shelf's button queues the walk to the shelf's node.
        AddShelfNode(*scene);
        const boost::shared_ptr<TButton> shelf = screen->FindButton("DrinkDef");
        ASSERT_TRUE(shelf && shelf->mWidget);
        // The point 5, 5 lies inside the shelf's 20 by 20 box.
        shelf->mWidget->OnMouseDown(5, 5, Kelm::Widget::kLeftButton, 1);
        shelf->mWidget->OnMouseUp(5, 5, Kelm::Widget::kLeftButton, 1);
        ASSERT_EQ(hotel->GetActions()->size(), 1u);
        EXPECT_EQ(hotel->GetActions()->front()->mName, "DrinkDef");
        // The level takes its buttons away; a press on a kept widget reaches nothing.
        hotel.reset();
        EXPECT_FALSE(screen->FindButton("Room03Def"));
        EXPECT_FALSE(screen->FindButton("DrinkDef"));
        // The local pointer keeps the button and its widget alive after the level is gone. There
        // is nothing to compare here: the press only has to get through without touching the
        // destroyed level.
        shelf->mWidget->OnMouseDown(5, 5, Kelm::Widget::kLeftButton, 1);
    }
}

// Each change of the right button stops a queue that holds actions, with the
// clearing sound; an empty queue has nothing to stop and stays quiet.
TEST_F(HotelPlay, RightPressAndReleaseEachStopTheQueue) {
    ASSERT_TRUE(app);
    // The System instance is shared by the whole process, so the application is taken out of it
    // again at the end of the test.
    Kelm::System::Instance()->mApplication = app;
    const boost::shared_ptr<THotelImpl> hotel =
        MakeLevel(kShelfRoot, std::string(kEmptyLevel) + kShelfVariables, 1);
    ASSERT_TRUE(hotel);
    AddShelfNode(*scene);
    StartPlay(*hotel);
    const boost::shared_ptr<TButton> shelf = screen->FindButton("DrinkDef");
    ASSERT_TRUE(shelf && shelf->mWidget);
    // The left button going down is enough to queue the walk, so no release is sent.
    const auto press = [&shelf]() { shelf->mWidget->OnMouseDown(5, 5, Kelm::Widget::kLeftButton, 1); };
    Kelm::WidgetManager& widgets = *app->GetWidgetManager();

    // Press and release each get a frame of their own. With both before a single Update, the level
    // could not be shown to react to each change separately.
    widgets.MouseDown(500, 500, Kelm::WidgetManager::kRightClick);
    hotel->Update(0.01f);
    widgets.MouseUp(500, 500, Kelm::WidgetManager::kRightClick);
    hotel->Update(0.01f);
    // Counts over all sounds the screen has gathered since the start, so later expectations are
    // running totals, not sounds per step.
    const auto cleared = [this] {
        return std::count(screen->sounds.begin(), screen->sounds.end(), "SOUND_QX_EVENT_CLEAR_ACTIONS");
    };
    EXPECT_EQ(cleared(), 0) << "empty queue";

    press();
    ASSERT_EQ(hotel->GetActions()->size(), 1u);
    widgets.MouseDown(500, 500, Kelm::WidgetManager::kRightClick);
    hotel->Update(0.01f);
    EXPECT_TRUE(hotel->GetActions()->empty()) << "press";
    EXPECT_EQ(cleared(), 1);
    // A frame with the right button still down lets the press pass. The action queued next can
    // then only be removed by the release.
    hotel->Update(0.01f);
    press();
    widgets.MouseUp(500, 500, Kelm::WidgetManager::kRightClick);
    hotel->Update(0.01f);
    EXPECT_TRUE(hotel->GetActions()->empty()) << "release";
    // Without a change of the button the queue stays.
    press();
    hotel->Update(0.01f);
    EXPECT_EQ(hotel->GetActions()->size(), 1u) << "unchanged";
    Kelm::System::Instance()->mApplication.reset();
}

TEST_F(HotelPlay, LevelThreeNamesItsFileAndGroup) {
    ASSERT_TRUE(app);
    // The level number is set before Create, since the file name and the resource group are both
    // built from it: 3 gives Level_03.
    app->mCurrentLevel = 3;
    // The clip Level03Only occurs in this file alone, so finding it in the layout scene proves
    // that the level's own file was read.
    Kelm::testfiles::WriteBytes(std::filesystem::current_path() / "properties" / "level" / "Level_03.xml",
                                "<scene><root><clip name='Characters'><clip name='Player'/></clip>"
                                "<clip name='Level03Only'/></root></scene>");
    // The factory returns a general screen type; the cast gives null if the created screen is not
    // a hotel game, which the assertion catches.
    const boost::shared_ptr<THotelGame> game =
        boost::dynamic_pointer_cast<THotelGame>(THotelGame::Create(owner, std::string()));
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetLevelName(), "Level_03");
    std::vector<std::string> groups, atlases;
    game->GetResourceGroups(groups, atlases);
    // Its own group only: what the levels share comes with the application's groups.
    EXPECT_EQ(groups, (std::vector<std::string>{"Level_03"}));
    EXPECT_EQ(atlases, groups);
    // The layout scene and the hotel are looked at only after this call, which reads the file
    // written above.
    game->LoadLayout();
    EXPECT_TRUE(game->GetLayoutScene()->GetObject("_root.Level03Only"));
    EXPECT_TRUE(game->GetHotel());
}

// The hotel screen as row 16 of the application's menu manager, put back afterwards.
class HotelInMenus : public HotelPlay {
protected:
    // The screen table outlives a test, so the constructor keeps the row's factory and the
    // destructor puts it back, even when an assertion has ended the test early.
    HotelInMenus() : saved(FindScreenDescriptor(EMenuId::ID_HOTEL_GAME)->factory) {}
    ~HotelInMenus() override { SetScreenFactory(EMenuId::ID_HOTEL_GAME, saved); }

    // Leaves the briefing panel open on top of the game screen. A test that wants to reach play
    // first closes it with ID_BACK.
    boost::shared_ptr<THotelImpl> ShowLevel() {
        app->CreateManagers();
        const boost::shared_ptr<THotelImpl> hotel = MakeLevel("", kEmptyLevel, 1);
        const boost::shared_ptr<TMenuBase> shown = screen;
        // The factory hands out the screen the level was just built on. A newly created screen
        // would have no connection to the hotel the test holds.
        SetScreenFactory(EMenuId::ID_HOTEL_GAME,
                         [shown](const boost::shared_ptr<IMenuOwner>&, const std::string&) { return shown; });
        Menus()->ShowScreen(EMenuId::ID_HOTEL_GAME);
        // The briefing's first frame opens its panel.
        if (hotel) hotel->Update(0.0f);
        EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME, EMenuId::ID_BREIFING}));
        return hotel;
    }
    boost::shared_ptr<TMenuManager> Menus() const { return app->GetMenuManager(); }
    // Listed from bottom to top, so the last index is the screen in front.
    std::vector<int> Stack() const {
        std::vector<int> indices;
        for (const TMenuManager::Entry& entry : Menus()->GetStack()) indices.push_back(entry.index);
        return indices;
    }

    ScreenFactory saved;
};

TEST_F(HotelInMenus, LostFocusOpensTheInGameMenuOverPlayOrTheShop) {
    ASSERT_TRUE(app);
    const boost::shared_ptr<THotelImpl> hotel = ShowLevel();
    ASSERT_TRUE(hotel);
    const std::vector<int> game{EMenuId::ID_HOTEL_GAME};
    const std::vector<int> menu{EMenuId::ID_HOTEL_GAME, EMenuId::ID_IN_GAME};
    // The briefing opened its panel; taken away, the level plays.
    Menus()->OpenScreenOnTop(EMenuId::ID_BACK);
    ASSERT_EQ(Stack(), game);
    // The panel is gone but the level is still in its briefing state, so it is the state, not the
    // stack, that keeps the menu away.
    hotel->OnFocusLost();
    EXPECT_EQ(Stack(), game) << "briefing";
    StartPlay(*hotel);
    hotel->OnFocusLost();
    EXPECT_EQ(Stack(), menu) << "play";
    // A second loss of focus must not put another menu on top of the first.
    hotel->OnFocusLost();
    EXPECT_EQ(Stack(), menu) << "once";
    Menus()->OpenScreenOnTop(EMenuId::ID_BACK);
    // A screen already covering the level: its own business.
    screen->SetDisabled(true);
    hotel->OnFocusLost();
    EXPECT_EQ(Stack(), game) << "covered";
    screen->SetDisabled(false);
    // Entering the shop opens its dialog within the call; no frame is needed before the check.
    hotel->SetState(EHotelState::SHOP);
    ASSERT_EQ(Stack().back(), EMenuId::ID_UPGRADE_DIALOG);
    // A disabled screen blocked the menu during play, but in the shop it is the normal condition,
    // as the dialog covers the level. The menu must open here all the same.
    screen->SetDisabled(true);
    hotel->OnFocusLost();
    EXPECT_EQ(Stack().back(), EMenuId::ID_IN_GAME) << "shop";
}

TEST_F(HotelInMenus, SummaryClosedWithoutAChoiceLeadsToTheMainMenu) {
    ASSERT_TRUE(app);
    const boost::shared_ptr<THotelImpl> hotel = ShowLevel();
    ASSERT_TRUE(hotel);
    Menus()->OpenScreenOnTop(EMenuId::ID_BACK);
    StartPlay(*hotel);
    // Sets the end state directly, without playing up to it; the next frame opens the summary
    // panel.
    hotel->SetState(EHotelState::LEVEL_END);
    hotel->Update(0.1f);
    EXPECT_EQ(Stack(), (std::vector<int>{EMenuId::ID_HOTEL_GAME, EMenuId::ID_SUMMARY}));
    // Stands for the panel covering the game. While the screen stays disabled, ten frames must
    // leave the summary where it is.
    screen->SetDisabled(true);
    for (int i = 0; i < 10; ++i) hotel->Update(0.1f);
    EXPECT_EQ(Stack().back(), EMenuId::ID_SUMMARY);
    // Closed: the game screen is enabled again and the next frame shows screen 0.
    Menus()->OpenScreenOnTop(EMenuId::ID_BACK);
    screen->SetDisabled(false);
    hotel->Update(0.1f);
    // The whole stack is compared: the main menu replaces the game screen instead of opening on
    // top of it.
    EXPECT_EQ(Stack(), std::vector<int>{EMenuId::ID_MAIN});
}

}  // namespace
