// A hotel level played as a person plays it: title 1 started with the pair
// "screen=ID_HOTEL_GAME level=0 stage=0" on the real data, a fixed frame time
// (100 ms of clock, run 2.5 times as fast: a quarter second of play a frame,
// so that a whole level takes a few hundred frames) and a seeded generator, driven only by mouse events posted through SDL
// at the places the screen shows (read from the layouts and the level scene).
// The level's own code is never called.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameRand.h"
#include "engine/resources/CurrentProfile.h"
#include "engine/resources/PlayerProfile.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/framework/MenuBase.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

// Seconds of play in frames of the fixed step.
int Frames(float seconds) { return static_cast<int>(seconds * 4.0f); }

class HotelPlaythrough : public gamerun::InProcessGame {
protected:
    void SetUp() override {
        Kelm::SeedGameRand(35);
        StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=0", 100, [this]() {
            app->SetTimeScale(2.5f);
            // A player, there before the level starts, as the first start's dialog makes one.
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
        });
    }

    static bool Shown(const boost::shared_ptr<TMenuBase>& panel, const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = panel->GetLayoutScene()->GetObject("_root." + path);
        return clip && clip->IsVisible();
    }
    static std::wstring Stored(const std::string& key) {
        std::wstring value;
        const boost::shared_ptr<Kelm::PlayerProfile> p = Kelm::GetCurrentPlayerProfile();
        if (p) p->GetValue("1." + key, value, L"<absent>");
        return value;
    }
};

TEST_F(HotelPlaythrough, OnlyClosingTheBriefingLosesTheLevelAndRetryReplaysIt) {
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
    Step();  // the panel's buttons join the widget tree
    ClickButton("CloseButton");
    // The level runs its 150 seconds and three more, then its end waits 2.5 s.
    const boost::shared_ptr<TMenuBase> summary = [&] {
        FramesUntil([&] { return Panel(EMenuId::ID_SUMMARY) != nullptr; }, Frames(200));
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
