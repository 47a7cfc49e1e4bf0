// The briefing and the level-end summary over a level inside the application:
// what they show, what the level end writes into the profile, and where
// Continue, Retry and Map lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "game/menus/MenuCutscene.h"
#include "game/model/ProfileManager.h"
#include "tests/game/hotel/HotelAppTestSupport.h"

namespace {

using gametest::Stored;
using hoteltest::Events;
using hoteltest::HotelAppTest;
using hoteltest::LevelFile;

// A level record of that stage with goal 5000 and expert goal 7000; the only
// guest never comes, so the level ends on its own soon after play starts.
std::string StageRecord(int level, int stage) {
    // With two-digit numbers the three ids take 89 characters plus the terminator, within the 96.
    // snprintf would cut anything longer without an error, leaving a broken record.
    char ids[96];
    std::snprintf(ids, sizeof ids,
                  "BriefingText='LEVEL_%02d_%02d_BRIEFING' WinText='LEVEL_%02d_%02d_WIN' LoseText='LEVEL_%02d_%02d_LOSE'",
                  level, stage, level, stage, level, stage);
    char name[32];
    // The record is named after the stage, in spite of the word Level: level 1 stage 4 gives
    // Level04Cfg. The level's own number goes into the file that Begin writes.
    std::snprintf(name, sizeof name, "Level%02dCfg", stage);
    return std::string("<struct name='") + name + "' Time='100' GoalPoints='5000' ExpertPoints='7000' " +
           "Customers='500, Nobody' " + ids + "/>";
}

// The text sits one clip deeper, so the tests can read the value by its path and separately check
// whether the surrounding clip is shown.
std::string ValueObject(const std::string& name) {
    return "<clip name='" + name + "'><text name='Value' sText=''/></clip>";
}

const char kLargeEffect[] = "<clip name='LargePointEffect'><clip name='Line00'><clip name='Text'/></clip></clip>";

// Both pictures start hidden, so a visible one was turned on by the briefing. Two are needed to
// see that it picks the right one.
const char kBriefing[] =
    "<scene><root><clip name='Panel'><text name='LevelStageText' sText=''/><text name='BriefingText' sText=''/>"
    "<clip name='BriefingImages'><clip name='Level00Stage00' visible='false'/>"
    "<clip name='Level01Stage04' visible='false'/></clip>"
    "<clip name='GoalPanel'><clip name='Goal'><text name='Value' sText=''/></clip>"
    "<clip name='ExpertGoal'><text name='Value' sText=''/></clip></clip><clip name='CloseClip'/></clip></root>"
    "<variables><struct name='CloseButton' clip='Panel.CloseClip' text='#Close' next='ID_BACK'/></variables></scene>";

std::string SummaryLayout() {
    std::string stats;
    for (const char* name : {"CustomersHealed", "CustomersMoved", "StartsCollected", "BestCombo", "LostPoints", "Score",
                             "Goal", "ExpertGoal"})
        stats += ValueObject(name);
    // Images, buttons and the expert text start hidden and the plain motivation text visible, so
    // an expert win has to switch both texts. The Retry buttons name their next screen here;
    // Continue and Map name none, as their target is decided when they are pressed.
    return "<scene><root><clip name='Panel'><text name='LevelStageText' sText=''/>"
           "<clip name='WinImage' visible='false'/><clip name='FailImage' visible='false'/>"
           "<clip name='WinButtons' visible='false'><clip name='Continue'/><clip name='Retry'/><clip name='Map'/></clip>"
           "<clip name='FailButtons' visible='false'><clip name='Retry2'/><clip name='Continue2'/></clip>"
           "<text name='MotivationText' sText=''/><text name='MotivationTextExpert' sText='EXPERT' visible='false'/>"
           "<clip name='Stats'>" +
           stats +
           "</clip></clip></root><variables>"
           "<struct name='ContinueButton' clip='Panel.WinButtons.Continue' text='#Continue'/>"
           "<struct name='RetryButton' clip='Panel.WinButtons.Retry' text='#Retry' next='ID_HOTEL_GAME'/>"
           "<struct name='MapButton' clip='Panel.WinButtons.Map' text='#Map'/>"
           "<struct name='Retry2Button' clip='Panel.FailButtons.Retry2' text='#Retry' next='ID_HOTEL_GAME'/>"
           "<struct name='Continue2Button' clip='Panel.FailButtons.Continue2' text='#Continue'/>"
           "</variables></scene>";
}

// A test calls Begin, then PlayToTheEnd, which leaves the loaded summary in the summary member.
// Panel and the button presses work on that member, so they have to come after it.
class HotelPanelsTest : public HotelAppTest {
protected:
    HotelPanelsTest() {
        WriteLayout(EMenuId::ID_BREIFING, kBriefing);
        WriteLayout(EMenuId::ID_SUMMARY, SummaryLayout());
        // Where a finished level is left for between cases.
        WriteLayout(EMenuId::ID_SELECT_LEVEL, "<scene><root/></scene>");
        MakeHotelApplication();
    }

    // The level of that number with a record for the stage, started, its
    // briefing loaded.
    void Begin(int level, int stage, bool endless = false) {
        // The following stage gets a record too, because Continue goes on to it: after level 0
        // stage 0 the same file has to serve stage 1.
        WriteLevel(LevelFile(StageRecord(level, stage) + StageRecord(level, stage + 1),
                             "<clip name='LargePointEffects'/>", kLargeEffect),
                   level);
        StartLevel(level, stage, endless);
        WaitForBriefing();
    }
    void WaitForBriefing() {
        // The wait is limited to ten frames, so a briefing that never appears fails the check
        // below instead of hanging the test. Top is tested for null before its layout is asked
        // for.
        for (int i = 0; i < 10 && !(Top() && Top()->IsLayoutLoaded() && Stack().back() == EMenuId::ID_BREIFING); ++i)
            Frame();
        ASSERT_EQ(Stack().back(), EMenuId::ID_BREIFING);
    }
    // Closes the briefing and plays until the summary has loaded, the level
    // holding those points at its end.
    void PlayToTheEnd(int points, bool endless = false) {
        Press(*Top(), "CloseButton");
        for (int i = 0; i < 20 && Hotel()->GetState() != EHotelState::PLAYING; ++i) Frame();
        ASSERT_EQ(Hotel()->GetState(), EHotelState::PLAYING);
        // Set only once play has begun; these are the points that the level end then compares with
        // the goals.
        Hotel()->GetHotelPlayer()->SetUnbankedPoints(points);
        // Endless play ends by its health; here the end comes at once.
        if (endless) Hotel()->SetState(EHotelState::LEVEL_END);
        // 400 frames of 0.05 make at most 20 seconds of game time. An endless level is already at
        // its end here and skips the loop.
        for (int i = 0; i < 400 && Hotel()->GetState() != EHotelState::LEVEL_END; ++i) Frame(0.05f);
        ASSERT_EQ(Hotel()->GetState(), EHotelState::LEVEL_END);
        // Cleared after play but before the summary comes up, so Count sees only what the level's
        // end causes and not the sounds of play.
        Events().clear();
        for (int i = 0; i < 10 && !(Stack().back() == EMenuId::ID_SUMMARY && Top()->IsLayoutLoaded()); ++i) Frame();
        ASSERT_EQ(Stack().back(), EMenuId::ID_SUMMARY);
        // Kept because Top changes as soon as a button leads elsewhere, while the tests still use
        // this panel.
        summary = Top();
    }
    boost::shared_ptr<Kelm::Scene> Panel() const { return summary->GetLayoutScene(); }
    int Count(const std::string& event) const {
        int n = 0;
        // Whole strings are compared, so for a particle its position is part of the match.
        for (const std::string& e : Events()) n += e == event;
        return n;
    }

    boost::shared_ptr<TMenuBase> summary;
};

TEST_F(HotelPanelsTest, TheBriefingNamesLevelStageTextPictureAndGoals) {
    Begin(1, 4);
    const boost::shared_ptr<Kelm::Scene> briefing = Top()->GetLayoutScene();
    // Levels and stages count from 0 and a level has ten stages, so level 1 stage 4 is 1 * 10 + 4
    // + 1 = 15.
    EXPECT_EQ(TextAt(briefing, "Panel.LevelStageText"), L"Level 15");
    EXPECT_EQ(boost::dynamic_pointer_cast<Kelm::TRenderableString>(Object(briefing, "Panel.BriefingText")->GetContent())
                  ->GetText(),
              "LEVEL_01_04_BRIEFING");
    EXPECT_TRUE(Shown(briefing, "Panel.BriefingImages.Level01Stage04"));
    EXPECT_FALSE(Shown(briefing, "Panel.BriefingImages.Level00Stage00"));
    EXPECT_EQ(TextAt(briefing, "Panel.GoalPanel.Goal.Value"), L"5000");
    EXPECT_EQ(TextAt(briefing, "Panel.GoalPanel.ExpertGoal.Value"), L"7000");
    EXPECT_TRUE(Shown(briefing, "Panel.GoalPanel"));

    // Endless play shows the level's own number and no goals, but its stage's
    // picture all the same (an empty frame looks broken; the game's endless
    // stage is 10, whose picture is the level's first). The number is the
    // hotel's, so it goes with the endless heading's word, not a day's.
    Begin(1, 4, true);
    const boost::shared_ptr<Kelm::Scene> endless = Top()->GetLayoutScene();
    // Endless play counts only the level: 1 + 1 = 2, with the stage left out.
    EXPECT_EQ(TextAt(endless, "Panel.LevelStageText"), L"Endless hotel 2");
    EXPECT_FALSE(Shown(endless, "Panel.GoalPanel"));
    EXPECT_TRUE(Shown(endless, "Panel.BriefingImages.Level01Stage04"));
}

TEST_F(HotelPanelsTest, TheLevelEndDecidesShowsAndWritesTheProfile) {
    // The points sit on the borders: 4999 is one short of the goal, while 5000 and 7000 meet the
    // goal and the expert goal exactly, and meeting is enough. The endless row lies above both and
    // still does not count as won.
    struct Row {
        int points;
        bool endless;
        bool won, expert;
        const char* motivation;  // the text id, empty when the expert text shows
    } const rows[] = {
        {4999, false, false, false, "LEVEL_00_00_LOSE"},
        {5000, false, true, false, "LEVEL_00_00_WIN"},
        {7000, false, true, true, ""},
        {9000, true, false, false, "LEVEL_00_00_LOSE"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.points) + (row.endless ? " endless" : ""));
        Begin(0, 0, row.endless);
        PlayToTheEnd(row.points, row.endless);

        EXPECT_EQ(TextAt(Panel(), "Panel.LevelStageText"), row.endless ? L"Endless hotel 1" : L"Level 1");
        EXPECT_EQ(Shown(Panel(), "Panel.WinImage"), row.won);
        // Endless play shows neither image, yet it gets the fail buttons below, because those
        // depend only on the level not being won.
        EXPECT_EQ(Shown(Panel(), "Panel.FailImage"), !row.won && !row.endless);
        EXPECT_EQ(Shown(Panel(), "Panel.WinButtons"), row.won);
        EXPECT_EQ(Shown(Panel(), "Panel.FailButtons"), !row.won);
        EXPECT_EQ(Shown(Panel(), "Panel.MotivationText"), !row.expert);
        EXPECT_EQ(Shown(Panel(), "Panel.MotivationTextExpert"), row.expert);
        if (!row.expert) {
            EXPECT_EQ(boost::dynamic_pointer_cast<Kelm::TRenderableString>(
                          Object(Panel(), "Panel.MotivationText")->GetContent())
                          ->GetText(),
                      row.motivation);
        }
        EXPECT_EQ(TextAt(Panel(), "Panel.Stats.Score.Value"), std::to_wstring(row.points));
        // The goals are filled in for endless play as well; there only the clip around them is
        // hidden.
        EXPECT_EQ(TextAt(Panel(), "Panel.Stats.Goal.Value"), L"5000");
        EXPECT_EQ(TextAt(Panel(), "Panel.Stats.ExpertGoal.Value"), L"7000");
        EXPECT_EQ(TextAt(Panel(), "Panel.Stats.CustomersHealed.Value"), L"0");
        EXPECT_EQ(Shown(Panel(), "Panel.Stats.Goal"), !row.endless);

        // One of the two sounds comes each time, and endless play gets the losing one.
        EXPECT_EQ(Count("sound SOUND_QX_EVENT_WIN"), row.won ? 1 : 0);
        EXPECT_EQ(Count("sound SOUND_QX_EVENT_LOSE"), row.won ? 0 : 1);
        EXPECT_EQ(Count("particle PARTICLE_W_GOAL_REACHED 512 0"), row.won ? 1 : 0);
        EXPECT_EQ(Count("particle PARTICLE_W_FIREWORKS 240 200"), row.expert ? 1 : 0);
        EXPECT_EQ(Count("particle PARTICLE_W_FIREWORKS 876 200"), row.expert ? 1 : 0);
        EXPECT_EQ(Count("sound SOUND_QX_FIREWORKS"), row.expert ? 1 : 0);
        // The expert goal's large point effect.
        EXPECT_EQ(Hotel()->GetPointEffects().size(), row.expert ? 1u : 0u);
        if (row.expert) {
            EXPECT_EQ(Hotel()->GetPointEffects()[0]->GetLineCount(), 1);
        }

        // "<absent>" means that the key was never written, which is not the same as a stored 0.
        // Level0Stage holds the stage reached, so winning stage 0 stores 1.
        EXPECT_EQ(Stored("Level0Stage0Complete"), row.won ? L"1" : L"<absent>");
        EXPECT_EQ(Stored("Level0Stage"), row.won ? L"1" : L"<absent>");
        EXPECT_EQ(Stored("Level_00.Stage0.Expert"), row.expert ? L"1" : L"<absent>");
        // Endless points go under a key of their own, whatever their size. In normal play only a
        // win brings points into the level's total.
        if (row.endless) {
            EXPECT_EQ(Stored("Level_00.Endless.PointCount"), std::to_wstring(row.points));
        } else {
            EXPECT_EQ(Stored("Level_00.PointCount"), row.won ? std::to_wstring(row.points) : L"0");
        }

        // Later frames decide and write nothing again.
        Frames(20);
        EXPECT_EQ(Count("sound SOUND_QX_EVENT_WIN") + Count("sound SOUND_QX_EVENT_LOSE"), 1);
        const std::vector<int> stack = Stack();
        // The summary must be in the stack once; opening it again on a later frame would put a
        // second one on top.
        EXPECT_EQ(std::count(stack.begin(), stack.end(), EMenuId::ID_SUMMARY), 1);

        // The next row starts with a fresh profile, once this level is gone.
        app->GetMenuManager()->ShowScreen(EMenuId::ID_SELECT_LEVEL);
        Frames(2);
        // The names stay distinct because no two rows share their points; the endless flag is not
        // part of them.
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Row" + std::to_wstring(row.points)));
        // The member still refers to the previous row's profile, so it is fetched again before the
        // next level is played.
        profile = app->GetCurrentGameProfile();
    }
}

TEST_F(HotelPanelsTest, WinningTheLastStageRaisesTheLevelUpToTheLast) {
    for (const int level : {2, 4}) {
        SCOPED_TRACE(level);
        // The profile starts at the level being played, so a rise to the next one shows.
        profile->SetLevel(level);
        Begin(level, 9);
        PlayToTheEnd(5000);
        // Level 2 won at its last stage opens level 3. Level 4 is the last, so there the number
        // stays.
        EXPECT_EQ(profile->GetLevel(), level == 2 ? 3 : 4);
        // After stage 9 the level has no next stage to store, so only the completion mark is
        // written.
        EXPECT_EQ(Stored("Level" + std::to_string(level) + "Stage"), L"<absent>");
        EXPECT_EQ(Stored("Level" + std::to_string(level) + "Stage9Complete"), L"1");
    }
}

TEST_F(HotelPanelsTest, ContinueLeadsToTheNextStageLevelOrTheEnd) {
    // The first three columns are the state when Continue is pressed, the others the state after
    // it. Stage 9 of level 1 goes over to level 2 stage 0, whereas stage 9 of level 4 has nothing
    // after it and stays. The pending screen also counts: with ID_MAIN pending the main menu is
    // shown, and the level selection becomes the next pending one.
    struct Row {
        int level, stage, pending;
        int level2, stage2, pending2, shown;
    } const rows[] = {
        {0, 0, EMenuId::ID_HOTEL_GAME, 0, 1, EMenuId::ID_HOTEL_GAME, EMenuId::ID_HOTEL_GAME},
        {1, 9, EMenuId::ID_HOTEL_GAME, 2, 0, EMenuId::ID_HOTEL_GAME, EMenuId::ID_SELECT_LEVEL},
        {1, 9, EMenuId::ID_MAIN, 2, 0, EMenuId::ID_SELECT_LEVEL, EMenuId::ID_MAIN},
        {4, 9, EMenuId::ID_BOARDING_HOUSE_GAME, 4, 9, EMenuId::ID_BOARDING_HOUSE_GAME, EMenuId::ID_BOARDING_HOUSE_GAME},
        {4, 9, EMenuId::ID_SELECT_LEVEL, 4, 9, EMenuId::ID_MAIN, EMenuId::ID_MAIN},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.level) + "/" + std::to_string(row.stage) + " pending " +
                     std::to_string(row.pending));
        Begin(row.level, row.stage);
        // 5000 points are a win, which is what brings up the buttons that ContinueButton belongs
        // to.
        PlayToTheEnd(5000);
        app->mNextScreen = row.pending;
        // Set beforehand so that clearing it can be seen: only the rows at the end of the last
        // level turn it off.
        app->mbNewGameStarted = true;
        Press(*summary, "ContinueButton");
        EXPECT_EQ(app->mCurrentLevel, row.level2);
        EXPECT_EQ(app->mCurrentStage, row.stage2);
        EXPECT_EQ(app->mNextScreen, row.pending2);
        EXPECT_EQ(app->mbNewGameStarted, row.level != 4);
        EXPECT_EQ(Stack().back(), row.shown);
    }
}

TEST_F(HotelPanelsTest, EnoughStarsLeadToTheBoardingHouse) {
    // Before the first visit three stars are needed: two are not enough, although they exceed the
    // stored minimum of 0. After a visit the stored minimum decides, so with 5 three stars fail
    // and five pass.
    struct Row {
        bool visited;
        int minimum, stars;
        bool boardingHouse;
    } const rows[] = {{false, 0, 3, true}, {false, 0, 2, false}, {true, 5, 3, false}, {true, 5, 5, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.visited) + " " + std::to_string(row.minimum) + " " + std::to_string(row.stars));
        Begin(0, 0);
        if (row.visited) profile->SetSpecialStageVisited();
        profile->SetSpecialStageMinimumPoints(row.minimum);
        profile->SetSpecialPointCount(row.stars);
        PlayToTheEnd(5000);
        // The hotel game is made the pending screen, so a change to the boarding house can only
        // come from the stars.
        app->mNextScreen = EMenuId::ID_HOTEL_GAME;
        Press(*summary, "ContinueButton");
        EXPECT_EQ(app->mNextScreen, row.boardingHouse ? EMenuId::ID_BOARDING_HOUSE_GAME : EMenuId::ID_HOTEL_GAME);
        EXPECT_EQ(Stack().back(), app->mNextScreen);
    }
}

TEST_F(HotelPanelsTest, APostLevelCutscenePlaysFirstWhenThereIsACutsceneScreen) {
    // The file name carries the level and stage just finished, not the ones that Continue moves on
    // to.
    Write("properties/cutscene/PostCutscene_00_00.xml", "<scene><root/></scene>");
    Begin(0, 0);
    PlayToTheEnd(5000);
    Press(*summary, "ContinueButton");
    const boost::shared_ptr<TMenuCutscene> cutscene = boost::dynamic_pointer_cast<TMenuCutscene>(Top());
    ASSERT_TRUE(cutscene);
    EXPECT_EQ(cutscene->GetKind(), TMenuCutsceneBase::kPostLevel);
    EXPECT_NE(cutscene->GetCutscenePath().find("PostCutscene_00_00.xml"), std::string::npos);
    // The stage has already moved on while the cutscene plays, and the pending screen says where
    // to go after it.
    EXPECT_EQ(app->mCurrentStage, 1);
    EXPECT_EQ(app->mNextScreen, EMenuId::ID_HOTEL_GAME);

    // A row that makes no cutscene screen: the path is dropped, the level goes on.
    SetScreenFactory(EMenuId::ID_CUTSCENE, &TMenuBase::Create);
    Begin(0, 1);
    PlayToTheEnd(5000);
    // Written only after play has ended, which is early enough because the file is looked for when
    // Continue is pressed.
    Write("properties/cutscene/PostCutscene_00_01.xml", "<scene><root/></scene>");
    Press(*summary, "ContinueButton");
    EXPECT_EQ(Stack().back(), EMenuId::ID_HOTEL_GAME);
    EXPECT_EQ(app->mCurrentStage, 2);
    // Puts the usual screens back in place of the factory set above.
    RegisterMenuScreens();
}

TEST_F(HotelPanelsTest, RetryReplaysTheStageWithoutItsCutsceneAndMapLeaves) {
    Begin(0, 0);
    // 100 points lose the level, which brings up the fail buttons and with them Retry2Button.
    PlayToTheEnd(100);
    // The stage has a cutscene before it; the replay goes without it.
    Write("properties/cutscene/Cutscene_00_00.xml", "<scene><root/></scene>");
    // Held, so that the replay's logic cannot take its place in memory.
    const boost::shared_ptr<THotelImpl> before = Hotel();
    Press(*summary, "Retry2Button");
    // The flag and the stack are checked separately: the cutscene counts as played, and three
    // frames later its screen has not been opened.
    EXPECT_TRUE(app->mbCutscenePlayed);
    Frames(3);
    const std::vector<int> stack = Stack();
    EXPECT_EQ(std::count(stack.begin(), stack.end(), EMenuId::ID_CUTSCENE), 0);
    ASSERT_TRUE(Hotel());
    EXPECT_NE(Hotel(), before);
    EXPECT_EQ(app->mCurrentLevel, 0);
    EXPECT_EQ(app->mCurrentStage, 0);
    EXPECT_EQ(Hotel()->GetState(), EHotelState::BRIEFING);

    WaitForBriefing();
    // The replay has to be won, because MapButton is one of the win buttons.
    PlayToTheEnd(5000);
    Press(*summary, "MapButton");
    EXPECT_TRUE(app->mbKeepLevelSelection);
    EXPECT_EQ(Stack().back(), EMenuId::ID_SELECT_LEVEL);
    // Map leaves the stage as it was although it was won; only Continue moves it on.
    EXPECT_EQ(app->mCurrentStage, 0);
}

TEST_F(HotelPanelsTest, WithoutAProfileOrALayoutTheLevelEndStillShowsItsPanel) {
    // The markup breaks off inside its tags, so it cannot be parsed. PlayToTheEnd still gets
    // through, because its wait stops after ten frames and its last check asks only for the
    // screen.
    WriteLayout(EMenuId::ID_SUMMARY, "<scene><root><clip name='Panel'>");
    Begin(0, 0);
    testing::internal::CaptureStderr();
    PlayToTheEnd(5000);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("MenuSummary.xml"), std::string::npos) << err;
    EXPECT_EQ(Count("sound SOUND_QX_EVENT_WIN"), 1);
    // The result is stored even though the panel has no layout, so saving does not depend on what
    // can be shown.
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"1");

    // No current profile: the panel shows, nothing is written.
    WriteLayout(EMenuId::ID_SUMMARY, SummaryLayout());
    app->GetMenuManager()->ShowScreen(EMenuId::ID_SELECT_LEVEL);
    Frames(2);
    // Done only after the level has been left, so that the next one runs without a profile from
    // its start.
    app->GetProfileManager()->DeleteCurrentProfile();
    ASSERT_FALSE(app->GetCurrentGameProfile());
    Begin(0, 1);
    PlayToTheEnd(5000);
    EXPECT_TRUE(Shown(Panel(), "Panel.WinImage"));
    Press(*summary, "ContinueButton");
    // Continue moves from stage 1 to stage 2 without a profile, since the application itself holds
    // the current stage.
    EXPECT_EQ(app->mCurrentStage, 2);
}

}  // namespace
