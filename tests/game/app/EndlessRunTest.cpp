// Endless play in each hotel the endless grid offers, walked by mouse on the
// real data: Endless on the main menu, the hotel's button on the grid, Play,
// the briefing's button. The briefing introduces the endless day under the
// hotel's number (no day's), guests come, and a player who serves nobody
// loses heart after heart until the day ends with its summary. The later
// hotels had no endless record: their briefing was empty, no guest came, no
// heart was lost and the day never ended.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TextUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "tests/game/app/InProcessGame.h"

namespace {

typedef boost::shared_ptr<Kelm::Clip> ClipPtr;

class EndlessRun : public gamerun::InProcessGame, public testing::WithParamInterface<int> {
protected:
    // A player who has opened every hotel, on the main menu.
    void StartOnTheMainMenu() {
        StartGame("Quister Lodes", "dataQX", std::string(), 100, [this]() {
            app->SetTimeScale(8.0f);  // 0.8 s of play a frame: the day lasts minutes
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Tester"));
            const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
            ASSERT_TRUE(profile);
            profile->SetDifficultySelected(true);
            profile->SetAllTutorialsState(true, true);
            profile->SetLevel(4);
        });
        ASSERT_TRUE(SpaceUntil(EMenuId::ID_MAIN, true));
        Step();
    }
    boost::shared_ptr<Kelm::Scene> SceneOf(int row) {
        for (const TMenuManager::Entry& entry : app->GetMenuManager()->GetStack())
            if (entry.index == row && entry.screen) return entry.screen->GetLayoutScene();
        return boost::shared_ptr<Kelm::Scene>();
    }
    // Walks the shown clips of a screen's scene.
    void Look(int row, const std::function<void(const ClipPtr&)>& each) {
        std::function<void(const ClipPtr&)> walk = [&](const ClipPtr& clip) {
            if (!clip || !clip->IsVisible()) return;
            each(clip);
            for (const ClipPtr& child : clip->GetChildren()) walk(child);
        };
        if (const boost::shared_ptr<Kelm::Scene> scene = SceneOf(row)) walk(scene->GetRoot());
    }
    std::vector<std::wstring> Texts(int row) {
        std::vector<std::wstring> texts;
        Look(row, [&](const ClipPtr& clip) {
            if (const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()))
                if (!text->GetWideText().empty()) texts.push_back(text->GetWideText());
        });
        return texts;
    }
    // The pictures drawn whose id begins so.
    int Drawn(int row, const std::string& prefix) {
        int n = 0;
        Look(row, [&](const ClipPtr& clip) {
            const auto image = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(clip->GetContent());
            if (image && image->GetImageId().compare(0, prefix.size(), prefix) == 0) ++n;
        });
        return n;
    }
    static bool Contains(const std::vector<std::wstring>& texts, const std::wstring& part) {
        for (const std::wstring& t : texts)
            if (t.find(part) != std::wstring::npos) return true;
        return false;
    }
};

TEST_P(EndlessRun, BriefsSendsGuestsAndEndsWhenTheHeartsAreGone) {
    const int level = GetParam();
    StartOnTheMainMenu();
    if (HasFatalFailure()) return;
    ClickButton("NewEndlessButton");
    ASSERT_TRUE(Reach(EMenuId::ID_SELECT_LEVEL));
    ClickButton("Level0" + std::to_string(level) + "Button");
    Step();
    ClickButton("PlayButton");
    ASSERT_TRUE(Reach(EMenuId::ID_BREIFING, Frames(60)));
    EXPECT_EQ(app->mCurrentLevel, level);
    EXPECT_EQ(app->mCurrentStage, 10);

    // The briefing introduces the endless day, under the hotel's own number.
    const std::vector<std::wstring> briefing = Texts(EMenuId::ID_BREIFING);
    EXPECT_TRUE(Contains(briefing, L"endless day")) << "no endless briefing";
    EXPECT_TRUE(Contains(briefing, L"heart"));
    EXPECT_TRUE(Contains(briefing, L"hotel " + std::to_wstring(level + 1)));
    EXPECT_FALSE(Contains(briefing, L"Day ")) << "the hotel's number is no day's";
    EXPECT_EQ(Drawn(EMenuId::ID_BREIFING, "IMAGE_MENU_BRIEFING_0" + std::to_string(level)), 1);
    ClickButton("CloseButton");
    ASSERT_TRUE(FramesUntil([&] { return Top() == EMenuId::ID_HOTEL_GAME; }, Frames(5)));

    // Guests come; nobody serves them, so each leaves unhappy and takes a heart.
    const int hearts = Drawn(EMenuId::ID_HOTEL_GAME, "IMAGE_HUD_HEART");
    EXPECT_GE(hearts, 3);
    EXPECT_TRUE(FramesUntil([&] { return Drawn(EMenuId::ID_HOTEL_GAME, "IMAGE_GUEST") > 0; }, Frames(10)))
        << "no guest came";
    int fewest = hearts;
    const bool ended = FramesUntil([&] {
        if (Top() == EMenuId::ID_HOTEL_GAME) fewest = std::min(fewest, Drawn(EMenuId::ID_HOTEL_GAME, "IMAGE_HUD_HEART"));
        return Panel(EMenuId::ID_SUMMARY) != nullptr;
    }, Frames(900));
    EXPECT_LT(fewest, hearts) << "no heart was lost";
    ASSERT_TRUE(ended) << "the endless day did not end";
    Step();
    EXPECT_TRUE(Contains(Texts(EMenuId::ID_SUMMARY), L"hotel " + std::to_wstring(level + 1)));

    // The bar behind the summary shows the points the player holds now, the
    // day's counted once: the day's end added its points to the total and the
    // bar added them again (-960 beside a day of -480).
    const boost::shared_ptr<Kelm::Scene> hotel = SceneOf(EMenuId::ID_HOTEL_GAME);
    ASSERT_TRUE(hotel);
    const ClipPtr count = hotel->GetObject("_root.HUD.PointCount");
    ASSERT_TRUE(count);
    std::vector<std::wstring> shown;
    Look(EMenuId::ID_HOTEL_GAME, [&](const ClipPtr& clip) {
        if (clip != count && clip->GetParent() != count) return;
        if (const auto text = boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()))
            shown.push_back(text->GetWideText());
    });
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), std::to_wstring(app->GetCurrentGameProfile()->GetPointCount()));
}

// Every hotel the endless grid offers a player who has opened them all: the
// lodge and the harbour wing, and the later three, which had no endless day
// (three suites, so that ctest runs them side by side).
const auto kHotelName = [](const testing::TestParamInfo<int>& info) { return "Hotel" + std::to_string(info.param); };
INSTANTIATE_TEST_SUITE_P(FirstHotels, EndlessRun, testing::Values(0, 1), kHotelName);
INSTANTIATE_TEST_SUITE_P(Garden, EndlessRun, testing::Values(2), kHotelName);
INSTANTIATE_TEST_SUITE_P(LastHotels, EndlessRun, testing::Values(3, 4), kHotelName);

}  // namespace
