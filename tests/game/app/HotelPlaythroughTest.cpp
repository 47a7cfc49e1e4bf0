// A hotel level played as a person plays it: title 1 started with the pair
// "screen=ID_HOTEL_GAME level=0 stage=0" on the real data, a fixed frame time
// (100 ms of clock, run 2.5 times as fast: a quarter second of play a frame,
// so that a whole level takes some hundreds of frames) and a seeded generator,
// driven only by mouse events posted through SDL at the places the screen
// shows (read from the layouts and the level scene). The level's own code is
// never called.
//
// The person's play (guests to free rooms, luggage, the wishes the bubbles
// show, laundry) is `gamerun::HotelPlayer`'s. Run A: served, won, Continue
// banks it; run B: left alone, lost, Retry replays it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class HotelPlaythrough : public gamerun::HotelPlayer {
protected:
    void SetUp() override {
        Kelm::SeedGameRand(35);
        StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=0", 100, [this]() {
            app->SetTimeScale(2.5f);
            // A player, there before the level starts, as the first start's dialog makes one.
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            // Tutorials answered "no" (the first stage's tutorial is HotelTutorialRunTest's).
            app->GetCurrentGameProfile()->SetAllTutorialsState(true, true);
        });
    }
};

TEST_F(HotelPlaythrough, APersonServingTheGuestsWinsTheStageAndContinueBanksIt) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
    Step();
    ClickButton("CloseButton");
    // The stage's goal as the briefing named it: the level file's first stage record.
    int goal = 0;
    const boost::shared_ptr<Kelm::sVar> stage = HotelScene() ? HotelScene()->GetVariable("Level00Cfg") : boost::shared_ptr<Kelm::sVar>();
    ASSERT_TRUE(stage && stage->GetInt("GoalPoints", goal, 0) && goal > 0);

    // The shift runs its 150 seconds and on while guests are still in.
    ASSERT_TRUE(PlayLikeAPerson(Frames(300)));
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    EXPECT_TRUE(Shown(summary, "Panel.WinImage"));
    EXPECT_FALSE(Shown(summary, "Panel.FailImage"));
    EXPECT_TRUE(Shown(summary, "Panel.WinButtons"));
    const std::wstring stars = PanelText(summary, "Panel.Stats.StartsCollected.Value");
    ASSERT_FALSE(stars.empty());
    // A day without a star says beside the count how stars are earned; the
    // count alone read "0" day after day with nothing on screen to say why.
    EXPECT_EQ(Shown(summary, "Panel.Stats.StarsHint"), stars == L"0");
    if (stars == L"0")
        EXPECT_NE(PanelText(summary, "Panel.Stats.StarsHint").find(L"rooms with stars"), std::wstring::npos)
            << Kelm::NarrowString(PanelText(summary, "Panel.Stats.StarsHint"));
    Step();
    ClickButton("ContinueButton");
    Step();
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"1");
    EXPECT_EQ(Stored("Level0Stage"), L"1");
    const std::wstring points = Stored("Level_00.PointCount");
    EXPECT_GE(std::wcstol(points.c_str(), nullptr, 10), goal) << points;
    EXPECT_EQ(Stored("SpecialPointCount"), stars);
    EXPECT_EQ(app->mCurrentStage, 1);  // Continue goes on with the next stage
}

// The same play on the null renderer ("-null_renderer"): nothing is drawn, but
// the pictures keep their files' sizes, so the briefing's button has a place to
// click and the guests an area to take.
class HeadlessHotelPlaythrough : public HotelPlaythrough {
protected:
    HeadlessHotelPlaythrough() { headless = true; }
};

TEST_F(HeadlessHotelPlaythrough, TheBriefingClosesAndServingTheGuestsWinsTheStage) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
    Step();
    TButtonPtr close;
    {  // the briefing itself is not held: closing it must end it
        const boost::shared_ptr<TMenuBase> briefing = app->GetMenuManager()->GetTopScreen();
        ASSERT_TRUE(briefing) << "no screen on top";
        close = briefing->FindButton("CloseButton");
    }
    ASSERT_TRUE(close && close->mWidget);
    EXPECT_GT(close->mWidget->GetWidth(), 1);
    EXPECT_GT(close->mWidget->GetHeight(), 1);
    ClickButton("CloseButton");
    EXPECT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, 4));

    ASSERT_TRUE(PlayLikeAPerson(Frames(300)));
    const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
    EXPECT_TRUE(Shown(summary, "Panel.WinImage"));
    EXPECT_FALSE(Shown(summary, "Panel.FailImage"));
}

TEST_F(HotelPlaythrough, OnlyClosingTheBriefingLosesTheLevelAndRetryReplaysIt) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
    Step();  // the panel's buttons join the widget tree
    ClickButton("CloseButton");
    // The level runs its 150 seconds and on until the guests left waiting at
    // the desk have given up and gone (five hearts, 320 s, from the last
    // arrival at 70 s); then its end waits 2.5 s.
    const boost::shared_ptr<TMenuBase> summary = [&] {
        FramesUntil([&] { return Panel(EMenuId::ID_SUMMARY) != nullptr; }, Frames(420));
        return Panel(EMenuId::ID_SUMMARY);
    }();
    ASSERT_TRUE(summary);
    EXPECT_TRUE(Shown(summary, "Panel.FailImage"));
    EXPECT_FALSE(Shown(summary, "Panel.WinImage"));
    EXPECT_TRUE(Shown(summary, "Panel.FailButtons"));
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"<absent>");
    EXPECT_EQ(Stored("Level0Stage"), L"<absent>");
    const std::wstring points = Stored("Level_00.PointCount");
    EXPECT_TRUE(points == L"<absent>" || points == L"0") << points;

    // Retry plays the stage again from its briefing.
    Step();
    ClickButton("Retry2Button");
    EXPECT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
    EXPECT_EQ(app->mCurrentStage, 0);
    EXPECT_EQ(Stored("Level0Stage0Complete"), L"<absent>");
}

}  // namespace
