// The way into a hotel level and back as a player walks it: title 1 run
// in-process on its real data with a fixed frame time, driven only by SDL key
// and mouse events at the places the screens show. A fresh user folder goes
// through the name, the difficulty, the level grid and the level's cutscene
// into the hotel; Retry, from the in-game menu or from the level's end, plays
// the stage again without its cutscene; a profile further on starts the stage
// the grid offers, in a later level's own hotel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameRand.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/hotel/HotelGame.h"
#include "game/menus/MenuCutscene.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

// Seconds of play in frames of the fixed step (100 ms of clock, run 2.5 times as fast).
class LevelFlowRun : public gamerun::InProcessGame {
protected:
    // Title 1 from its intro; the function runs before the first frame.
    void Start(const std::function<void()>& beforeFirstFrame = std::function<void()>()) {
        Kelm::SeedGameRand(37);
        StartGame("Quister Lodes", "dataQX", std::string(), 100, [this, beforeFirstFrame]() {
            app->SetTimeScale(2.5f);
            if (beforeFirstFrame) beforeFirstFrame();
        });
    }
    // A player made before the first frame, with the difficulty answered and
    // points banked in the level.
    void StartWithPlayer(int level, int stage, int points = 0) {
        Start([this, level, stage, points]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            // Tutorials answered "no" (the first stage's tutorial is HotelTutorialRunTest's).
            app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
            const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
            ASSERT_TRUE(profile);
            profile->SetDifficultySelected(true);
            profile->SetLevel(level);
            profile->SetLevelStage(level, stage);
            profile->SetLevelPointCount(points, level);
        });
    }

    // Main menu, New Game, then the grid with its layout.
    void OpenTheGrid() {
        ASSERT_TRUE(Reach(EMenuId::ID_MAIN, Frames(60)));
        ClickButton("NewGameButton");
        ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
    }
    // Frames until the hotel's briefing is up; false when the cutscene showed
    // on the way (a retry must not play it).
    bool BriefingWithoutCutscene() {
        bool cutscene = false;
        const bool briefing = FramesUntil(
            [&] {
                cutscene = cutscene || Top() == EMenuId::ID_CUTSCENE;
                return Panel(EMenuId::ID_BREIFING) != nullptr;
            },
            Frames(30));
        EXPECT_FALSE(cutscene);
        return briefing && !cutscene;
    }
    // The grid's check buttons as "e" (enabled), "c" (checked) or "-" per index.
    std::string Grid(const char* prefix, int count) {
        std::string marks;
        const boost::shared_ptr<TMenuBase> grid = Panel(EMenuId::ID_SELECT_LEVEL);
        for (int i = 0; i < count && grid; ++i) {
            const TButtonPtr button = grid->FindButton(prefix + std::to_string(i) + "Button");
            marks += !button ? "?" : button->mChecked ? "c" : button->IsEnabled() ? "e" : "-";
        }
        return marks;
    }
    boost::shared_ptr<TMenuCutscene> Cutscene() {
        return boost::dynamic_pointer_cast<TMenuCutscene>(Panel(EMenuId::ID_CUTSCENE));
    }
};

TEST_F(LevelFlowRun, AFreshPlayerWalksIntoTheFirstStageAndRetryLeavesOutTheCutscene) {
    Start();
    ASSERT_TRUE(StepUntil([&] { return Top() == EMenuId::ID_INTRO; }));
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_CREATE_PROFILE));
    ASSERT_TRUE(Reach(EMenuId::ID_CREATE_PROFILE));
    Type("Ann");
    Press(SDLK_RETURN, SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Reach(EMenuId::ID_CHOOSE_DIFFICULTY_DIALOG));
    ClickButton("NormalButton");
    OpenTheGrid();
    // A new profile: only the first level and its first stage, both checked.
    EXPECT_EQ(Grid("Level0", 5), "c----");
    EXPECT_EQ(Grid("Stage0", 10), "c---------");
    EXPECT_EQ(app->mNextScreen, EMenuId::ID_HOTEL_GAME);

    ClickButton("PlayButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CUTSCENE));
    boost::shared_ptr<TMenuCutscene> cutscene = Cutscene();
    ASSERT_TRUE(cutscene);
    EXPECT_EQ(cutscene->GetCutscenePath(), "properties\\cutscene\\Cutscene_00_00.xml");
    EXPECT_EQ(cutscene->GetKind(), TMenuCutsceneBase::kPreLevel);
    EXPECT_EQ(cutscene->GetSlideCount(), 3);
    // The first slide moves on by itself; Previous goes back, Escape leaves.
    EXPECT_TRUE(FramesUntil([&] { return cutscene->GetCurrentIndex() == 1; }, Frames(30)));
    ClickButton("PreviousButton");
    EXPECT_EQ(cutscene->GetCurrentIndex(), 0);
    cutscene.reset();
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(EMenuId::ID_BREIFING));
    EXPECT_EQ(app->mCurrentLevel, 0);
    EXPECT_EQ(app->mCurrentStage, 0);
    ClickButton("CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, Frames(5)));

    // Escape: the in-game menu mutes the level until it closes.
    const boost::shared_ptr<TMenuBase> level = app->GetMenuManager()->GetTopScreen();
    const int mutes = app->GetMuteCount();
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(EMenuId::ID_IN_GAME));
    EXPECT_EQ(app->GetMuteCount(), mutes + 1);
    TButtonPtr retry;
    {  // the menu itself is not held: closing it must end it (and its mute)
        const boost::shared_ptr<TMenuBase> inGame = Panel(EMenuId::ID_IN_GAME);
        ASSERT_TRUE(inGame) << "no in-game menu";
        retry = inGame->FindButton("RetryButton");
    }
    ASSERT_TRUE(retry);
    EXPECT_TRUE(retry->IsEnabled());
    ClickButton("RetryButton");
    ASSERT_TRUE(BriefingWithoutCutscene());
    EXPECT_EQ(app->GetMuteCount(), mutes);
    EXPECT_NE(app->GetMenuManager()->GetStack().front().screen, level);
    EXPECT_EQ(app->mCurrentLevel, 0);
    EXPECT_EQ(app->mCurrentStage, 0);
}

TEST_F(LevelFlowRun, RetryAtTheLevelsEndLeavesOutTheCutscene) {
    StartWithPlayer(0, 0);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN));
    OpenTheGrid();
    ClickButton("PlayButton");
    ASSERT_TRUE(Reach(EMenuId::ID_CUTSCENE));
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Reach(EMenuId::ID_BREIFING));
    ClickButton("CloseButton");
    // The level runs its 150 seconds and on until the guests left waiting at
    // the desk have given up and gone (five hearts, 320 s, from the last
    // arrival at 70 s); then its end waits 2.5 s.
    ASSERT_TRUE(Reach(EMenuId::ID_SUMMARY, Frames(420)));
    ClickButton("Retry2Button");
    ASSERT_TRUE(BriefingWithoutCutscene());
    EXPECT_EQ(app->mCurrentLevel, 0);
    EXPECT_EQ(app->mCurrentStage, 0);
}

TEST_F(LevelFlowRun, PlayStartsTheStageTheGridOffersInThatLevelsOwnHotel) {
    // "1.Level" 2 and "1.Level2Stage" 3: the grid's third level, stage 24.
    StartWithPlayer(2, 3, 500);
    ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN));
    OpenTheGrid();
    EXPECT_EQ(Grid("Level0", 5), "eec--");
    EXPECT_EQ(Grid("Stage0", 10), "eeec------");
    {  // the grid is not held past this check
        const boost::shared_ptr<TMenuBase> grid = Panel(EMenuId::ID_SELECT_LEVEL);
        ASSERT_TRUE(grid) << "no level grid";
        const TButtonPtr stage03 = grid->FindButton("Stage03Button");
        ASSERT_TRUE(stage03) << "no Stage03Button";
        EXPECT_EQ(stage03->GetWideText(), L"24");
    }

    // The third level's own hotel, loaded without a complaint.
    testing::internal::CaptureStderr();
    ClickButton("PlayButton");
    EXPECT_EQ(app->mCurrentLevel, 2);
    EXPECT_EQ(app->mCurrentStage, 3);
    const bool inLevel = FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(30));
    for (int i = 0; i < 4; ++i) Step();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(inLevel) << Top();
    // The hotel under its briefing names the third level and plays stage index 3's part of it.
    boost::shared_ptr<THotelGame> hotel;
    for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
        if (entry.index == EMenuId::ID_HOTEL_GAME) hotel = boost::dynamic_pointer_cast<THotelGame>(entry.screen);
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->GetLevelName(), "Level_02");
    EXPECT_EQ(hotel->GetLayoutScene()->GetWalkMask(), 1 << 3);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(hotel->GetLayoutScene()->GetObject("_root.Room05"));
    // A level not yet started banks nothing and asks nothing of the player.
    const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
    EXPECT_EQ(profile->GetLevelPointCount(2), 500);
    EXPECT_EQ(profile->GetRateMyAppStage(), 0);
    EXPECT_EQ(err.find("RATE_"), std::string::npos) << err;
}

}  // namespace
