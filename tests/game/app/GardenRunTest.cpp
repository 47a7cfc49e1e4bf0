// Title 1 played by a new player from the main menu until the garden opens:
// the first level's days won one after another by the scripted person-like
// player, room stars bought in the upgrade shop whenever it opens after a
// briefing, and the boarding house reached through a summary's Continue once
// the banked stars are enough; there one thing is bought. Everything is done
// with the mouse at the places drawn (buttons where their widgets stand), on
// the shipped data, with a fixed frame time (100 ms of clock at time scale
// 2.5: a quarter second of play a frame).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/core/TextUtils.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/framework/MenuBase.h"
#include "game/framework/MenuManager.h"
#include "game/hotel/Hotel.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/GameProfile.h"
#include "game/model/ProfileManager.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/app/HotelPlayer.h"
#include "tests/game/app/InProcessGame.h"

namespace {

class GardenRun : public gamerun::HotelPlayer {
protected:
    void Start() {
        Kelm::SeedGameRand(49);
        StartGame("Quister Lodes", "dataQX", std::string(), 100, [this]() {
            app->SetTimeScale(2.5f);
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Newcomer"));
            const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
            ASSERT_TRUE(profile);
            profile->SetDifficultySelected(true);
        });
    }
    bool Visible(const boost::shared_ptr<TMenuBase>& screen, const std::string& name) {
        const TButtonPtr button = screen ? screen->FindButton(name) : TButtonPtr();
        return button && button->mWidget && button->IsShown();
    }
    // The upgrade shop as a person uses it: the room star buttons that do not
    // wear the locked look are pressed, cheapest step first, while any is left;
    // then Back. Answers how many steps were bought.
    int BuyRoomStars() {
        int bought = 0;
        for (int round = 0; round < 12; ++round) {
            const boost::shared_ptr<TMenuBase> shop = Panel(EMenuId::ID_UPGRADE_DIALOG);
            if (!shop) break;
            if (Visible(shop, "TutorialSkipButton")) {
                ClickButton("TutorialSkipButton");
                Step();
                continue;
            }
            std::string cheapest;
            int price = 0;
            const boost::shared_ptr<TConfig> config = Hotel() ? Hotel()->GetConfig() : boost::shared_ptr<TConfig>();
            for (const auto& record : config->upgradeConfigs) {
                if (record.first.compare(0, 9, "HotelRoom") != 0 || !Visible(shop, record.first)) continue;
                const TButtonPtr button = shop->FindButton(record.first);
                const boost::shared_ptr<TUpgrade> next = record.second->GetNextUpgrade();
                if (button->mChecked || !button->IsEnabled() || !next) continue;  // drawn locked or all bought
                if (cheapest.empty() || next->price < price) {
                    cheapest = record.first;
                    price = next->price;
                }
            }
            if (cheapest.empty()) break;
            ClickButton(cheapest);
            Step();
            ++bought;
        }
        if (Panel(EMenuId::ID_UPGRADE_DIALOG)) ClickButton("BackButton");
        return bought;
    }
    // From the briefing to the summary: the briefing closed by its button, the
    // tutorial question answered No, the shop visited when it opens, the day
    // played. True when the summary shows the win.
    bool WinTheDay(int& starsBought) {
        if (!Reach(EMenuId::ID_BREIFING, Frames(60))) {
            ADD_FAILURE() << "no briefing; the top screen is " << Top();
            return false;
        }
        ClickButton("CloseButton");
        for (int frame = 0; frame < Frames(10); ++frame) {
            if (!Step()) return false;
            if (Panel(EMenuId::ID_SKIP_TUTORIAL_DIALOG)) {
                Step();
                ClickButton("NoButton");
            } else if (Panel(EMenuId::ID_UPGRADE_DIALOG)) {
                Step();
                starsBought += BuyRoomStars();
            } else if (Top() == EMenuId::ID_HOTEL_GAME && Hotel() && Hotel()->GetState() == EHotelState::PLAYING &&
                       frame > 4) {
                break;
            }
        }
        if (!PlayLikeAPerson(Frames(600))) {
            ADD_FAILURE() << "no summary; the top screen is " << Top();
            return false;
        }
        const boost::shared_ptr<TMenuBase> summary = Panel(EMenuId::ID_SUMMARY);
        starsCounted.push_back(Kelm::NarrowString(PanelText(summary, "Panel.Stats.StartsCollected.Value")));
        const bool won = summary && Shown(summary, "Panel.WinImage");
        if (!won)
            ADD_FAILURE() << "lost with " << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Score.Value")) << " of "
                          << Kelm::NarrowString(PanelText(summary, "Panel.Stats.Goal.Value"));
        return won;
    }
    // Continue on the summary and through what follows (a cutscene's buttons
    // pressed, a question answered No) until the next briefing or the garden.
    bool ContinueToBriefingOrGarden() {
        ClickButton("ContinueButton");
        for (int frame = 0; frame < Frames(120); ++frame) {
            if (!Step()) return false;
            if (Panel(EMenuId::ID_BREIFING) || Panel(EMenuId::ID_BOARDING_HOUSE_GAME)) return true;
            if (Panel(EMenuId::ID_CONFIRM_DIALOG)) {
                ClickButton("NoButton");
                continue;
            }
            if (const boost::shared_ptr<TMenuBase> cutscene = Panel(EMenuId::ID_CUTSCENE)) {
                for (const char* name : {"SkipButton", "NextButton", "PlayButton"})
                    if (Visible(cutscene, name)) {
                        ClickButton(name);
                        break;
                    }
            }
        }
        ADD_FAILURE() << "neither a briefing nor the garden; the top screen is " << Top();
        return false;
    }
    std::vector<std::string> starsCounted;  // the summaries' "stars collected", day by day
};

// Won days, stars bought when the shop opens, and the garden through Continue
// by about the fourth day; then the garden's first bench is bought with the stars.
TEST_F(GardenRun, ANewPlayerEarnsStarsAndReachesTheGardenThroughASummary) {
    Start();
    WalkPastTheFirstCutscene();
    if (HasFatalFailure()) return;

    int starsBought = 0, days = 0;
    const int kDays = 6;  // the garden is meant to open by about the fourth day
    while (days < kDays && !Panel(EMenuId::ID_BOARDING_HOUSE_GAME)) {
        ASSERT_TRUE(WinTheDay(starsBought)) << "day " << days + 1;
        ++days;
        ASSERT_TRUE(ContinueToBriefingOrGarden()) << "after day " << days;
    }
    std::string counted;
    for (const std::string& stars : starsCounted) counted += stars + " ";
    ASSERT_TRUE(Panel(EMenuId::ID_BOARDING_HOUSE_GAME))
        << "the garden is still closed after " << days << " days; stars per day: " << counted << ", steps bought "
        << starsBought;
    EXPECT_GE(starsBought, 1);
    EXPECT_GE(days, 2);  // never before a star was bought
    const boost::shared_ptr<TGameProfile> profile = app->GetCurrentGameProfile();
    EXPECT_GE(profile->GetSpecialPointCount(), 3) << counted;
    std::printf("garden after %d days; stars per day: %s; star steps bought: %d\n", days, counted.c_str(), starsBought);

    // In the garden: the first kind's button, then its first look, bought with the stars.
    const boost::shared_ptr<TBoardingHouseGame> garden =
        boost::dynamic_pointer_cast<TBoardingHouseGame>(app->GetMenuManager()->GetTopScreen());
    ASSERT_TRUE(garden);
    const boost::shared_ptr<TBoardingHouseImpl> house = garden->GetBoardingHouse();
    ASSERT_TRUE(house);
    for (int frame = 0; frame < Frames(20) && !Visible(garden, "ItemBenchButton"); ++frame) {
        ASSERT_TRUE(Step());
        if (Visible(garden, "TutorialSkipButton")) ClickButton("TutorialSkipButton");
    }
    const int before = house->GetPoints();
    ClickButton("ItemBenchButton");
    ASSERT_TRUE(FramesUntil([&] { return Visible(garden, "ItemBenchKind00Button"); }, Frames(5)));
    ClickButton("ItemBenchKind00Button");
    Step();
    EXPECT_LT(house->GetPoints(), before);
    const auto& items = house->GetItems();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0]->mConfig->name, "ItemBench");
    EXPECT_EQ(items[0]->mConfig->GetLevel(), 0);
}

}  // namespace
