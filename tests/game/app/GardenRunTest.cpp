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
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/NavigationGraph.h"
#include "engine/scene/Scene.h"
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
        // How stars are earned shows on the days that brought none, and only there.
        EXPECT_EQ(summary && Shown(summary, "Panel.Stats.StarsHint"), starsCounted.back() == "0")
            << "stars " << starsCounted.back();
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

// A player with the stars for the whole garden opens it from the start-up
// pair and buys every kind of every item with the mouse, page after page, as
// the shop offers them: each bought kind stands drawn in the garden in place
// of the item's other kind, its item's slot wears the star, a slot without an
// item shows nothing, and the fountain and the swing open the walk points
// beside them.
class GardenShelvesRun : public GardenRun {
protected:
    void Open(int stars) {
        Kelm::SeedGameRand(49);
        StartGame("Quister Lodes", "dataQX", "screen=ID_BOARDING_HOUSE_GAME", 100, [this, stars]() {
            app->SetTimeScale(2.5f);
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Gardener"));
            app->GetCurrentGameProfile()->SetSpecialPointCount(stars);
        });
        // The tutorial's question over the garden: Yes, the tutorial is followed.
        ASSERT_TRUE(Reach(EMenuId::ID_SKIP_TUTORIAL_DIALOG, Frames(60))) << "the top screen is " << Top();
        ClickButton("YesButton");
        ASSERT_TRUE(Reach(EMenuId::ID_BOARDING_HOUSE_GAME, Frames(10))) << "the top screen is " << Top();
        garden = boost::dynamic_pointer_cast<TBoardingHouseGame>(app->GetMenuManager()->GetTopScreen());
        ASSERT_TRUE(garden);
        house = garden->GetBoardingHouse();
        ASSERT_TRUE(house);
    }
    boost::shared_ptr<Kelm::Clip> GardenObject(const std::string& path) {
        return garden->GetScene()->GetRoot()->FindChild(path);
    }
    // Drawn: the clip and all above it shown, in a group the scene shows, and
    // the picture in it shown (a picture hidden in the file stays hidden).
    bool Drawn(const std::string& path) {
        const boost::shared_ptr<Kelm::Clip> clip = GardenObject(path);
        if (!gamerun::IsDrawn(clip) || (clip->GetGroupMask() & garden->GetScene()->GetActiveGroups()) == 0) return false;
        for (const boost::shared_ptr<Kelm::Clip>& child : clip->GetChildren())
            if (const auto picture = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(child->GetContent()))
                return picture->IsVisible();
        return false;
    }
    bool WalkPointOpen(const char* node) {
        const auto& graph = garden->GetScene()->GetGraphs().front();
        return (graph->FindNode(node)->groupMask & garden->GetScene()->GetActiveGroups()) != 0;
    }
    // The pointer off every button, where no hover previews a kind.
    void PointerAway() {
        MouseMove(60.0f, 140.0f, 0);
        Step();
    }
    // Each item slot of the page shown: a star exactly on the bought items, none
    // on a slot past the last item.
    void ExpectStarsOnPage() {
        for (size_t k = 0; k < house->GetItemSlots().size(); ++k) {
            const size_t i = house->GetScroll() + k;
            const bool bought = i < house->GetItems().size() && house->GetItems()[i]->mConfig->GetLevel() >= 0;
            EXPECT_EQ(gamerun::IsDrawn(house->GetItemSlots()[k]->mCheckClip), bought)
                << "page " << house->GetScroll() << ", slot " << k;
        }
    }
    boost::shared_ptr<TBoardingHouseGame> garden;
    boost::shared_ptr<TBoardingHouseImpl> house;
};

TEST_F(GardenShelvesRun, EveryKindOfEveryItemIsBoughtPageByPageWithTheMouse) {
    Open(68);  // the price of every kind
    if (HasFatalFailure()) return;
    const std::string front = "BandBack.BandFront.", back = "BandBack.";
    const struct Purchase {
        const char* item;
        int kind, page, price;
        std::string shown, other;
    } purchases[] = {
        // The first page: the tutorial asks for the bench first.
        {"ItemBench", 0, 0, 3, front + "Bench.Wood", front + "Bench.Painted"},
        {"ItemLamp", 0, 0, 2, front + "Lamp.Old", front + "Lamp.Bright"},
        {"ItemTable", 0, 0, 5, front + "Table.Round", front + "Table.Long"},
        // The second page opens once the first is bought.
        {"ItemFountain", 0, 3, 10, back + "Fountain.Small", back + "Fountain.Grand"},
        {"ItemSwing", 0, 3, 6, back + "Swing.Rope", back + "Swing.Garden"},
        {"ItemFountain", 1, 3, 15, back + "Fountain.Grand", back + "Fountain.Small"},
        {"ItemSwing", 1, 3, 9, back + "Swing.Garden", back + "Swing.Rope"},
        // Back to the first page for the other kinds.
        {"ItemBench", 1, 0, 6, front + "Bench.Painted", front + "Bench.Wood"},
        {"ItemLamp", 1, 0, 4, front + "Lamp.Bright", front + "Lamp.Old"},
        {"ItemTable", 1, 0, 8, front + "Table.Long", front + "Table.Round"},
    };
    EXPECT_FALSE(WalkPointOpen("FountainSide"));
    EXPECT_FALSE(WalkPointOpen("SwingSide"));
    for (const Purchase& buy : purchases) {
        const std::string kind = std::string(buy.item) + "Kind0" + std::to_string(buy.kind) + "Button";
        SCOPED_TRACE(kind);
        if (house->GetScroll() != buy.page) {
            ClickButton(buy.page > house->GetScroll() ? "ScrollRightButton" : "ScrollLeftButton");
            PointerAway();
        }
        ASSERT_EQ(house->GetScroll(), buy.page);
        ExpectStarsOnPage();
        const TButtonPtr itemButton = garden->FindButton(std::string(buy.item) + "Button");
        ASSERT_TRUE(itemButton && Visible(garden, itemButton->mName));
        ASSERT_TRUE(itemButton->IsEnabled()) << "the item wears its padlock";
        ClickButton(itemButton->mName);
        ASSERT_TRUE(FramesUntil([&] { return Visible(garden, kind); }, Frames(5)));
        const int before = house->GetPoints();
        ClickButton(kind);
        PointerAway();
        EXPECT_EQ(house->GetState(), TBoardingHouseImpl::kStateItemPanel);
        EXPECT_EQ(before - house->GetPoints(), buy.price);
        EXPECT_TRUE(Drawn(buy.shown));
        EXPECT_FALSE(Drawn(buy.other));
    }
    EXPECT_EQ(house->GetPoints(), 0);
    EXPECT_EQ(house->GetProgressTextId(), "BH_PROGRESS_TEXT_FINAL");
    EXPECT_TRUE(WalkPointOpen("FountainSide"));
    EXPECT_TRUE(WalkPointOpen("SwingSide"));
    ExpectStarsOnPage();
    for (const char* kind : {"Bench.Painted", "Lamp.Bright", "Table.Long"}) EXPECT_TRUE(Drawn(front + kind)) << kind;
    for (const char* kind : {"Fountain.Grand", "Swing.Garden"}) EXPECT_TRUE(Drawn(back + kind)) << kind;
    // The second page: two items and an empty slot.
    ClickButton("ScrollRightButton");
    PointerAway();
    ASSERT_EQ(house->GetScroll(), 3);
    EXPECT_FALSE(house->GetItemSlots()[2]->mButton);
    ExpectStarsOnPage();
}

}  // namespace
