// Title 1's campaign run in-process on its real data with a fixed frame time
// (100 ms of clock at time scale 2.5: a quarter second of play a frame, the
// step the hotel playthrough uses): the first stage of every level opens with
// the start-up pair, takes its briefing away and plays half a minute without
// a line on stderr; a fresh player wins the first stage by play and goes on
// through the screens after it; the last stages of the garden wing and of the
// campaign end at their goal, which raises the level or rolls the credits.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Command.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/hotel/Hotel.h"
#include "game/hotel/HotelGame.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/TrophyManager.h"
#include "tests/game/app/HotelPlayer.h"
#include "tests/game/app/InProcessGame.h"

namespace {

class FirstStageRun : public gamerun::InProcessGame, public ::testing::WithParamInterface<int> {};

TEST_P(FirstStageRun, LoadsAndPlaysHalfAMinuteWithoutAComplaint) {
    const int level = GetParam();
    Kelm::SeedGameRand(49);
    testing::internal::CaptureStderr();
    StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=" + std::to_string(level) + " stage=0", 100, [this]() {
        app->SetTimeScale(2.5f);
        ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
        // Tutorials answered "no" (the first stage's tutorial is HotelTutorialRunTest's).
        app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
    });
    const bool briefing = FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60));
    if (briefing) {
        Step();
        ClickButton("CloseButton");
    }
    // The first guests arrive, walk to the desk, wait and give up unserved.
    for (int frame = 0; frame < Frames(30); ++frame) Step();
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(briefing);
    EXPECT_EQ(said, "");
    const boost::shared_ptr<THotelGame> hotel = boost::dynamic_pointer_cast<THotelGame>(app->GetMenuManager()->GetTopScreen());
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->GetLevelName(), "Level_0" + std::to_string(level));
    // Guests came in: the stage record's customers reached the scene.
    bool guest = false;
    if (const boost::shared_ptr<Kelm::Clip> characters = hotel->GetLayoutScene()->GetObject("_root.Characters"))
        for (const boost::shared_ptr<Kelm::Clip>& child : characters->GetChildren())
            guest = guest || child->GetName().compare(0, 8, "Customer") == 0;
    EXPECT_TRUE(guest);
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, FirstStageRun, ::testing::Values(0, 1, 2, 3, 4));

class CampaignRun : public gamerun::HotelPlayer {
protected:
    // The stage opened with the start-up pair for a player whose profile is at it.
    void StartAt(int level, int stage, unsigned seed = 49) {
        Kelm::SeedGameRand(seed);
        StartGame("Quister Lodes", "dataQX",
                  "screen=ID_HOTEL_GAME level=" + std::to_string(level) + " stage=" + std::to_string(stage), 100,
                  [this, level, stage]() {
                      app->SetTimeScale(2.5f);
                      ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
                      // Tutorials answered "no" (the first stage's tutorial is HotelTutorialRunTest's).
                      app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
                      const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
                      ASSERT_TRUE(profile);
                      profile->SetDifficultySelected(true);
                      profile->SetLevel(level);
                      profile->SetLevelStage(level, stage);
                  });
    }
    // The briefing closed, the stage played by a person until its summary; true when won.
    bool WinTheStage() {
        if (!FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60))) return false;
        Step();
        ClickButton("CloseButton");
        // The last stages' days run about 300 s of play and end once the last guest has gone.
        if (!PlayLikeAPerson(Frames(600))) {
            ADD_FAILURE() << "no summary; the top screen is " << Top();
            return false;
        }
        const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
        const bool won = summary && Shown(summary, "Panel.WinImage");
        if (!won)
            ADD_FAILURE() << "lost with " << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Score.Value")) << " of "
                          << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Goal.Value"));
        return won;
    }
    // The game screen, wherever it stands in the stack.
    boost::shared_ptr<THotelGame> HotelScreen() {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (const auto game = boost::dynamic_pointer_cast<THotelGame>(entry.screen)) return game;
        return boost::shared_ptr<THotelGame>();
    }
    // What a day ended by EndTheDayAt saw: the guests of the day by the time
    // its clock was run out (present, served or lost).
    struct ScoredDay {
        int guestsMet = -1;
    };
    // A result reached without waiting on the scripted player's skill: the
    // briefing is closed by its button and the scripted player plays the day;
    // after the seconds given of play (none: before the first guest) the clock
    // is run out, and the player goes on until the hotel is quiet (its guests
    // served or gone, their laundry taken), which is when the level's end rule
    // ends the day. Then, before the summary decides, what the score lacks of
    // the goal (or of the expert goal), less the shortfall, is earned through
    // the level's own scoring (what a served request awards), so the end rule,
    // the summary and the profile decide as after a day played. Both steps
    // ride on the level's command list, inside its frame. True once the
    // summary shows.
    bool EndTheDayAt(bool expert, float seconds, int shortfall = 0) {
        if (!FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60))) {
            ADD_FAILURE() << "no briefing; the top screen is " << Top();
            return false;
        }
        Step();
        ClickButton("CloseButton");
        if (!FramesUntil([&] { return Hotel() && Hotel()->GetState() == EHotelState::PLAYING; }, Frames(10))) {
            ADD_FAILURE() << "the day did not start; the top screen is " << Top();
            return false;
        }
        const boost::shared_ptr<THotelImpl> hotel = Hotel();
        const boost::weak_ptr<THotelImpl> weak = hotel;
        const std::shared_ptr<bool> scored = std::make_shared<bool>(false);
        day = ScoredDay();
        ScoredDay* seen = &day;
        hotel->GetCommandList()->AddCommandDt(
            [weak, expert, seconds, shortfall, scored, seen](float) {
                const boost::shared_ptr<THotelImpl> level = weak.lock();
                if (!level || *scored || level->GetState() != EHotelState::PLAYING) return;
                const int score = level->GetBankedPoints() + level->GetHotelPlayer()->GetUnbankedPoints();
                if (seen->guestsMet < 0 && level->GetTimePlayed() >= seconds) {
                    // The clock run out: the watch past its end and no guest
                    // still to come (in play both hold once the day's time is up).
                    level->SetTimeLeft(-3.5f);
                    for (const boost::shared_ptr<THotelImpl::TCustomerInfo>& entry : level->GetCustomerSchedule())
                        entry->spawned = true;
                    seen->guestsMet = static_cast<int>(level->GetCustomers().size()) + level->GetCustomersServed() +
                                      level->GetCustomersLost();
                }
                if (seen->guestsMet < 0 || !level->IsEndScheduled()) return;
                const int target = static_cast<int>(expert ? level->GetExpertPoints() : level->GetGoalPoints());
                level->AwardPoints(target - shortfall - score);
                *scored = true;
            },
            3600.0f, 0.0f);
        // After the clock the guests still in take up to a few minutes of play.
        if (!PlayLikeAPerson(Frames(600))) {
            ADD_FAILURE() << "no summary; the top screen is " << Top() << ", " << hotel->GetCustomers().size()
                          << " guests in";
            return false;
        }
        if (!*scored) ADD_FAILURE() << "the day ended before its clock was run out";
        return *scored;
    }
    ScoredDay day;
    // Continue on the summary, then the screens that follow: a cutscene's
    // buttons are pressed as a player moves on, a question on the way (the
    // offer to rate the game after the first level) is answered No; the rows
    // met are returned in order.
    std::vector<int> ContinueUntil(const std::function<bool()>& done, int frames = Frames(120)) {
        Step();
        ClickButton("ContinueButton");
        std::vector<int> met;
        // As FramesUntil: frames while a background batch loads (the cutscene's,
        // the next level's) do not count, so a loaded machine cannot end the wait.
        LoadWatch watch;
        for (int frame = 0; frame < frames && !done() && !watch.Stuck();) {
            if (watch.Loading())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            else
                ++frame;
            if (!Step()) break;
            const int top = Top();
            if (met.empty() || met.back() != top) met.push_back(top);
            if (top == EMenuId::ID_CONFIRM_DIALOG) {
                ClickButton("NoButton");
                continue;
            }
            if (const boost::shared_ptr<TMenuBase> cutscene = Panel(EMenuId::ID_CUTSCENE)) {
                for (const char* name : {"SkipButton", "NextButton", "PlayButton"}) {
                    const TButtonPtr button = cutscene->FindButton(name);
                    if (button && button->mWidget && button->mWidget->IsVisible()) {
                        ClickButton(name);
                        break;
                    }
                }
            }
        }
        return met;
    }
    static bool Met(const std::vector<int>& rows, int row) { return std::find(rows.begin(), rows.end(), row) != rows.end(); }
};

TEST_F(CampaignRun, AFreshPlayerWinsTheFirstStageAndGoesOnThroughTheScreensAfterIt) {
    StartAt(0, 0);
    ASSERT_TRUE(WinTheStage());
    // The first level's post-level cutscene, then the next stage's briefing
    // (or the boarding house first, when the stage's stars open it).
    const std::vector<int> met = ContinueUntil([&] {
        return Panel(EMenuId::ID_BREIFING) != nullptr || Panel(EMenuId::ID_BOARDING_HOUSE_GAME) != nullptr;
    });
    EXPECT_TRUE(Met(met, EMenuId::ID_CUTSCENE));
    EXPECT_TRUE(Panel(EMenuId::ID_BREIFING) || Panel(EMenuId::ID_BOARDING_HOUSE_GAME)) << Top();
    EXPECT_EQ(app->mCurrentLevel, 0);
    EXPECT_EQ(app->mCurrentStage, 1);
    EXPECT_EQ(Stored("Level0Stage"), L"1");
}

// A stage won at or over its expert goal: the summary offers the expert mode;
// the offer pressed where it is drawn opens the question, which Escape does not
// answer. No records that the player was asked and leaves the mode off; the
// offer pressed again and Yes turns the mode on.
// The result does not wait on the scripted player's skill (it reaches 220 of
// the first stage's 400): the day's clock is run out before the first guest is
// due and the expert goal's points are earned through the level's own scoring.
TEST_F(CampaignRun, AnExpertResultOffersTheExpertModeNoAndYesAnswerIt) {
    StartAt(0, 0);
    ASSERT_TRUE(EndTheDayAt(true, 0.0f));
    EXPECT_EQ(day.guestsMet, 0) << "a guest came before the clock was run out";
    EXPECT_TRUE(app->GetCurrentGameProfile()->IsStageExpert(0, 0));
    // Title 1 answers every trophy id of its script with -1: no trophy is kept,
    // so none is earned by this result or any other.
    ASSERT_TRUE(app->GetTrophyManager());
    EXPECT_TRUE(app->GetTrophyManager()->GetTrophies().empty());
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    ASSERT_TRUE(summary);
    ASSERT_TRUE(Shown(summary, "Panel.MotivationTextExpert"))
        << "no expert result: " << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Score.Value")) << " of "
        << Kelm::NarrowString(PanelText(summary, "Panel.Stats.ExpertGoal.Value"));
    const TButtonPtr offer = summary->FindButton("TryExpertButton");
    ASSERT_TRUE(offer && offer->mWidget && offer->mWidget->IsVisible());
    // A player who never chose a difficulty (the start-up pair skipped the question).
    app->GetCurrentGameProfile()->SetDifficultySelected(false);
    EXPECT_EQ(Stored("ExpertMode"), L"<absent>");
    EXPECT_EQ(Stored("ExpertInRowAsked"), L"<absent>");
    const auto ask = [&] {
        Step();
        ClickButton("TryExpertButton");
        return FramesUntil([&] { return Panel(EMenuId::ID_TRY_EXPERT_MODE_DIALOG) != nullptr; }, Frames(5));
    };
    ASSERT_TRUE(ask()) << Top();
    // The question stands over the summary; Escape does not answer it.
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(Top(), EMenuId::ID_TRY_EXPERT_MODE_DIALOG);
    EXPECT_EQ(Stored("ExpertInRowAsked"), L"<absent>");
    ClickButton("NoButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_SUMMARY; }, Frames(5))) << Top();
    EXPECT_EQ(Stored("ExpertMode"), L"<absent>");
    EXPECT_EQ(Stored("DifficultySelected"), L"1");
    EXPECT_EQ(Stored("ExpertInRowAsked"), L"1");
    ASSERT_TRUE(ask()) << Top();
    ClickButton("YesButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_SUMMARY; }, Frames(5))) << Top();
    EXPECT_EQ(Stored("ExpertMode"), L"1");
    EXPECT_TRUE(app->IsExpertMode());
}

// A profile seeded at the garden wing's last stage: a win there raises the
// level to the tower wing, and Continue plays the wing's closing cutscene,
// which leads on to the tower wing's first stage (its briefing; the boarding
// house first when the profile holds the stars that open it, and this one
// holds none).
// The win is scored, not played: a played day ends wherever its score falls
// (whether the last stages can be won by play is the LastStage check's
// question, below), so the scripted player plays the first half minute
// (guests arrive and are served), then the clock is run out and the goal's
// missing points are earned through the level's scoring; the day ends exactly
// at the goal, which wins, and one point short, which loses.
// These runs use the null renderer: the hotel plays the same undrawn.
TEST_F(CampaignRun, WinningTheLastStageOfTheGardenWingOpensTheTowerWing) {
    headless = true;
    StartAt(2, 9);
    ASSERT_TRUE(EndTheDayAt(false, 30.0f));
    EXPECT_GT(day.guestsMet, 0);
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    // A score at the goal wins.
    EXPECT_EQ(PanelText(summary, "Panel.Stats.Score.Value"), PanelText(summary, "Panel.Stats.Goal.Value"));
    ASSERT_TRUE(Shown(summary, "Panel.WinImage"))
        << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Score.Value")) << " of "
        << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Goal.Value"));
    EXPECT_EQ(Stored("Level"), L"3");
    EXPECT_EQ(Stored("Level2Stage9Complete"), L"1");
    ASSERT_LT(app->GetCurrentGameProfile()->GetSpecialPointCount(), 3);
    const std::vector<int> met = ContinueUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; });
    EXPECT_TRUE(Met(met, EMenuId::ID_CUTSCENE));
    ASSERT_TRUE(Panel(EMenuId::ID_BREIFING)) << Top();
    EXPECT_EQ(app->mCurrentLevel, 3);
    EXPECT_EQ(app->mCurrentStage, 0);
    ASSERT_TRUE(HotelScreen());
    EXPECT_EQ(HotelScreen()->GetLevelName(), "Level_03");
}

// One point short of the goal the same day is lost: the level stays, the
// stage is not complete, and the summary offers a retry instead.
TEST_F(CampaignRun, TheLastStageOfTheGardenWingLostOnePointShortRaisesNothing) {
    headless = true;
    StartAt(2, 9);
    ASSERT_TRUE(EndTheDayAt(false, 30.0f, 1));
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    EXPECT_TRUE(Shown(summary, "Panel.FailImage"));
    EXPECT_FALSE(Shown(summary, "Panel.WinImage"));
    EXPECT_TRUE(Shown(summary, "Panel.FailButtons"));
    EXPECT_EQ(Stored("Level"), L"2");
    EXPECT_EQ(Stored("Level2Stage9Complete"), L"<absent>");
    EXPECT_EQ(app->GetCurrentGameProfile()->GetLevel(), 2);
}

// The campaign's last stage: its closing cutscene ends with the credits over
// the screen the stage's end made next, the main menu (the boarding house
// when the profile holds its stars; this one holds none), and the credits'
// Back button leads there. The win is scored, not played, as above; the
// LastStage check asks whether the day can be won by play.
TEST_F(CampaignRun, WinningTheLastStageOfTheCampaignRollsTheCredits) {
    headless = true;
    StartAt(4, 9);
    ASSERT_TRUE(EndTheDayAt(false, 30.0f));
    EXPECT_GT(day.guestsMet, 0);
    ASSERT_TRUE(Shown(Panel(EMenuId::ID_SUMMARY), "Panel.WinImage"));
    EXPECT_EQ(Stored("Level"), L"4");
    EXPECT_EQ(Stored("Level4Stage9Complete"), L"1");
    ASSERT_LT(app->GetCurrentGameProfile()->GetSpecialPointCount(), 3);
    const std::vector<int> met = ContinueUntil([&] { return Panel(EMenuId::ID_CREDITS) != nullptr; });
    EXPECT_TRUE(Met(met, EMenuId::ID_CUTSCENE));
    ASSERT_TRUE(Panel(EMenuId::ID_CREDITS)) << Top();
    const std::vector<TMenuManager::Entry>& stack = app->GetMenuManager()->GetStack();
    ASSERT_GE(stack.size(), 2u);
    EXPECT_EQ(stack[stack.size() - 2].index, EMenuId::ID_MAIN);
    EXPECT_EQ(app->mCurrentLevel, 4);
    EXPECT_EQ(app->mCurrentStage, 9);
    Step();
    ClickButton("BackButton");
    EXPECT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_MAIN; }, Frames(5))) << Top();
}

// The scripted player on the last stage of each level with the shipped stage
// tables: the level's hardest day can be won by steady play. Each case plays a
// whole day (about 300 s of play, 1,200 frames) on the null renderer, a few
// seconds of CPU plain. Run them all after a change to the tables or to the player:
//   tests/game/app/play_last_stages.sh
// plays every level on the seeds 49 and 1 to 7 and prints a table of the
// scores (HOTEL_PLAYER_SEED and HOTEL_PLAYER_STAGE play one case on another
// seed or stage; one seed swings a score by 200 points: compare over eight).
class LastStage : public CampaignRun, public ::testing::WithParamInterface<int> {
protected:
    LastStage() { headless = true; }
    static int FromEnvironment(const char* name, int otherwise) {
        const char* value = std::getenv(name);
        return value && *value ? std::atoi(value) : otherwise;
    }
    void PlayTheLastStage() {
        const int seed = FromEnvironment("HOTEL_PLAYER_SEED", 49), stage = FromEnvironment("HOTEL_PLAYER_STAGE", 9);
        StartAt(GetParam(), stage, static_cast<unsigned>(seed));
        ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
        Step();
        ClickButton("CloseButton");
        // The longest day (356 s) and the service after its last arrival.
        ASSERT_TRUE(PlayLikeAPerson(Frames(600))) << "no summary; the top screen is " << Top();
        const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
        const bool won = Shown(summary, "Panel.WinImage");
        // One line for the table of tests/game/app/play_last_stages.sh.
        std::printf("stage result: level %d stage %d seed %d %s %s of %s served %s lost %s\n", GetParam(), stage, seed,
                    won ? "won" : "lost", Kelm::NarrowString(PanelText(summary, "Panel.Stats.Score.Value")).c_str(),
                    Kelm::NarrowString(PanelText(summary, "Panel.Stats.Goal.Value")).c_str(),
                    Kelm::NarrowString(PanelText(summary, "Panel.Stats.CustomersHealed.Value")).c_str(),
                    Kelm::NarrowString(PanelText(summary, "Panel.Stats.CustomersMoved.Value")).c_str());
        EXPECT_TRUE(won);
    }

public:
    static std::string LevelName(const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); }
};

// The last stages won on most of the eight seeds, played on seed 49, the
// seed of every campaign run (score of goal; seeds 49 and 1 to 7):
// - the lodge, 600: 990, 900, 920, 900, 990, 900, 990, 900 (all won, mean
//   936; seed 49 with nine guests served of ten, none lost);
// - the harbour wing, 700: 810, 810, 910, 900, 790, 900, 910, 810 (all won,
//   mean 855; seed 49 with nine guests served of ten, none lost);
// - the garden wing, 520: 610, 590, 530, 630, 520, 490, 660, 690 (seven won,
//   mean 590; seed 49 serves eight of eleven, loses one);
// - the tower wing, 580: 760, 730, 530, 560, 830, 700, 890, 680 (six won,
//   mean 710; seed 49 serves seven, loses two);
// - the grand house, 620: 710, 750, 550, 560, 630, 870, 670, 720 (six won,
//   mean 682; seed 49 serves eight of twelve, loses two).
TEST_P(LastStage, TheScriptedPlayerWinsIt) { PlayTheLastStage(); }

INSTANTIATE_TEST_SUITE_P(EveryLevel, LastStage, ::testing::Values(0, 1, 2, 3, 4), LastStage::LevelName);

}  // namespace
