// Play opens the second screen: its group loads on the loader thread while the
// loading screen shows the progress, the game music plays there, and Escape or
// Back return to the title screen and its music, letting go of the group.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/graphics/Image.h"
#include "engine/demo/StandInGameScreen.h"
#include "engine/demo/StandInLoadingScreen.h"
#include "engine/demo/StandInResources.h"
#include "engine/demo/StandInScreen.h"
#include "engine/demo/StandInWalkers.h"
#include "engine/animation/Path.h"
#include "engine/scene/Clip.h"
#include "tests/engine/demo/StandInRunSupport.h"

namespace Kelm {
namespace test {
namespace {

class GameScreenRun : public StandInRun {
protected:
    // Clicks Play and follows the loading screen until the game screen is on
    // top; what the loading screen showed in every frame goes into shown.
    void OpenGameScreen(std::vector<float>& shown) {
        StandInScreen* title = Top<StandInScreen>(*app);
        ASSERT_NE(title, nullptr);
        testing::internal::CaptureStderr();
        ClickCentreOf(title->GetButton(StandInScreen::kPlayButton));
        ASSERT_NE(Top<StandInLoadingScreen>(*app), nullptr) << "the loading screen covers the screen that loads";
        // Below it, the game screen waits hidden for its group.
        const StandInApplication::ScreenList& stack = app->GetScreens();
        ASSERT_EQ(stack.size(), 3u);
        EXPECT_NE(dynamic_cast<StandInGameScreen*>(stack[1].get()), nullptr);
        EXPECT_FALSE(stack[1]->IsVisible());
        const bool arrived = StepUntil([&] {
            if (StandInLoadingScreen* loading = Top<StandInLoadingScreen>(*app)) {
                const float progress = loading->GetShownProgress();
                // Never ahead of what has really loaded.
                if (!loading->IsLoadingDone()) {
                    EXPECT_LE(progress, app->GetLoadingProgress() + 1e-6f);
                }
                shown.push_back(progress);
            }
            return Top<StandInGameScreen>(*app) != nullptr;
        });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(arrived) << "the game screen never came";
    }
};

TEST_F(GameScreenRun, PlayLoadsTheGameScreenBehindTheLoadingScreenAndEscapeReturns) {
    std::vector<float> shown;
    OpenGameScreen(shown);
    if (HasFatalFailure()) return;

    // The bar rose step by step to full and the screen left only then.
    ASSERT_FALSE(shown.empty());
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](float p) { return p > 0.0f && p < 1.0f; }));
    EXPECT_EQ(shown.back(), 1.0f);
    EXPECT_EQ(app->GetScreenCount(), 2) << "the loading screen is gone";

    // Everything the screen draws was loaded by the batch.
    ResourceManager& rm = *system.mResourceManager;
    EXPECT_TRUE(GroupLoaded(kGroupGameScreen));
    for (int n = 0; n <= kGameTileCount; ++n) {
        const std::string id = n == 0 ? std::string(kImageGameBackdrop) : GameTileId(n);
        const ResourceManager::ImageRes* record = rm.FindImageRes(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_TRUE(record->mReady.load()) << id;
    }
    EXPECT_EQ(music->GetCurrentSet().name, kMusicSetGame);

    // Escape: back to the title screen and its music; the group is let go.
    Press(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    ASSERT_NE(Top<StandInScreen>(*app), nullptr);
    EXPECT_EQ(app->GetScreenCount(), 1);
    EXPECT_EQ(music->GetCurrentSet().name, kMusicSetMenu);
    EXPECT_FALSE(GroupLoaded(kGroupGameScreen));
    EXPECT_TRUE(GroupLoaded(kGroupTitleScreen));
}

TEST_F(GameScreenRun, TheGroupLoadsAgainEachTimeAndBackReturns) {
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<float> shown;
        OpenGameScreen(shown);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(GroupLoaded(kGroupGameScreen));
        // The start-up groups outlive the first background batch: the title
        // screen holds its own, the application "Init".
        EXPECT_TRUE(GroupLoaded(kGroupInit));
        EXPECT_NE(system.mResourceManager->FindFont(kFontDefault), nullptr);

        const int clicks = sounds->GetBusyChannelCount();
        ClickCentreOf(Top<StandInGameScreen>(*app)->GetBackButton());
        EXPECT_EQ(sounds->GetBusyChannelCount(), clicks + 1) << "Back clicks";
        ASSERT_NE(Top<StandInScreen>(*app), nullptr);
        EXPECT_FALSE(GroupLoaded(kGroupGameScreen));
    }
}

TEST_F(GameScreenRun, ThreeMarkersWalkTheirPaths) {
    std::vector<float> shown;
    OpenGameScreen(shown);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Top<StandInGameScreen>(*app)) << "no stand-in game screen on top";
    StandInWalkers& walkers = Top<StandInGameScreen>(*app)->GetWalkers();
    EXPECT_EQ(walkers.GetCurve().GetSegmentCount(), 2) << "the curve comes from the scene file";
    const char* names[] = {"Curve", "Spiral", "Slide"};
    KelmVector2 start[3];
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(walkers.GetRoot()->FindChild(names[i])) << "no walker " << names[i];
        start[i] = walkers.GetRoot()->FindChild(names[i])->GetTranslation();
    }
    const bool allMoved = StepUntil([&] {
        for (int i = 0; i < 3; ++i)
            if (walkers.GetRoot()->FindChild(names[i])->GetTranslation() == start[i]) return false;
        return true;
    });
    EXPECT_TRUE(allMoved);
}

}  // namespace
}  // namespace test
}  // namespace Kelm
