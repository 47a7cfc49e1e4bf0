// The level's side of the upgrade shop over a small scene: whether the points
// buy anything now, the briefing leading into the shop, the endless HUD's shop
// button, and what leaving the shop puts back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneVar.h"
#include "game/framework/Button.h"
#include "game/hotel/Hotel.h"
#include "game/model/Config.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/hotel/HotelLevelFixture.h"
#include "tests/game/model/ConfigScenes.h"
#include "tests/support/FakeGame.h"

namespace {

using Kelm::testing_support::FakeScreen;
using Kelm::testing_support::SceneFromText;

// A plant of two steps, a sofa that needs the plant, and a record whose clip
// the level lacks (never available, however cheap).
const std::string kRoot = "<clip name='Characters'>" + hotel_test::PlayerClip() +
                          "</clip><clip name='HUD'/>"
                          "<clip name='Lobby'><clip name='Plant1'/><clip name='Plant2'/><clip name='Sofa'/></clip>";
const char kVariables[] =
    "<struct name='Level00Cfg' Time='60' Customers='500, Nobody'/>"
    "<struct name='ItemPlantCfg' Upgrades='100, (clip = Lobby.Plant1), 200, (clip = Lobby.Plant2)'/>"
    "<struct name='ItemSofaCfg' Dependency='ItemPlant' Upgrades='50, (clip = Lobby.Sofa)'/>"
    "<struct name='ItemGhostCfg' Upgrades='1, (clip = Lobby.Missing)'/>";

struct ShopLevel {
    boost::shared_ptr<Kelm::Scene> scene = SceneFromText(kRoot, kVariables);
    hotel_test::SoundScreen* sounds = new hotel_test::SoundScreen(scene);
    boost::shared_ptr<TGameBase> screen{sounds};
    boost::shared_ptr<THotelImpl> hotel;

    ShopLevel() {
        scene->SetActiveGroups(1);
        hotel = THotelImpl::Create(screen);
    }
    boost::shared_ptr<TUpgradeConfig> Record(const std::string& name) {
        return hotel->GetConfig()->upgradeConfigs.at(name);
    }
    // Whether the clip shows; a missing one fails the test and counts as hidden.
    bool Shown(const std::string& path) {
        const auto clip = scene->GetRoot()->FindChild(path);
        if (!clip) ADD_FAILURE() << "no " << path;
        return clip && clip->IsVisible();
    }
    // Frames until the state changes, at most the frame delay and one more.
    void RunOverlay() {
        const EHotelState::TYPE from = hotel->GetState();
        for (int i = 0; i < 8 && hotel->GetState() == from; ++i) hotel->Update(0.0f);
    }
};

TEST(HotelShop, CanBuyAnyUpgradeNeedsAnAvailableNextStepWithinThePoints) {
    struct Case {
        int plant, sofa, points;
        bool expected;
        const char* why;
    } const cases[] = {
        {-1, -1, 99, false, "the sofa needs the plant; the missing clip's record is never offered"},
        {-1, -1, 100, true, "points equal to the price buy"},
        {0, -1, 50, true, "the sofa once the plant is bought"},
        {0, -1, 49, false, "neither the plant's second step nor the sofa"},
        {1, 0, 100000, false, "every step bought"},
    };
    for (const Case& c : cases) {
        ShopLevel level;
        ASSERT_TRUE(level.hotel);
        level.Record("ItemPlant")->SetLevel(c.plant);
        level.Record("ItemSofa")->SetLevel(c.sofa);
        level.hotel->GetHotelPlayer()->SetUnbankedPoints(c.points);
        EXPECT_EQ(level.hotel->CanBuyAnyUpgrade(), c.expected) << c.why;
    }
}

// A free first step is every player's own start; without a player (the start
// pair on a first run) it stays unbought, and still it is no purchase that
// opens the shop.
TEST(HotelShop, AFreeFirstStepIsNoPurchase) {
    const std::string variables = std::string(kVariables) +
                                  "<struct name='ItemLampCfg' Upgrades='-1, (clip = Lobby.Plant1), 250, (clip = Lobby.Plant2)'/>";
    const boost::shared_ptr<Kelm::Scene> scene = SceneFromText(kRoot, variables);
    scene->SetActiveGroups(1);
    const boost::shared_ptr<TGameBase> screen(new FakeScreen(scene));
    const boost::shared_ptr<THotelImpl> hotel = THotelImpl::Create(screen);
    ASSERT_TRUE(hotel);
    EXPECT_EQ(hotel->GetConfig()->upgradeConfigs.at("ItemLamp")->GetLevel(), -1);
    EXPECT_FALSE(hotel->CanBuyAnyUpgrade());
    hotel->GetHotelPlayer()->SetUnbankedPoints(250);
    hotel->GetConfig()->upgradeConfigs.at("ItemLamp")->SetLevel(0);
    EXPECT_TRUE(hotel->CanBuyAnyUpgrade());  // its second step is a purchase
}

TEST(HotelShop, TheBriefingLeadsIntoTheShopWhenSomethingIsAffordable) {
    for (const bool affordable : {false, true}) {
        ShopLevel level;
        ASSERT_TRUE(level.hotel);
        EXPECT_FALSE(level.Shown("Lobby.Plant1"));  // unbought steps stay hidden in the level
        level.hotel->GetHotelPlayer()->SetUnbankedPoints(affordable ? 100 : 0);
        level.RunOverlay();
        EXPECT_EQ(level.hotel->GetState(), affordable ? EHotelState::SHOP : EHotelState::PLAYING);
        EXPECT_EQ(level.Shown("HUD"), !affordable);
    }
}

TEST(HotelShop, LeavingTheShopShowsWhatWasBoughtAndPlays) {
    ShopLevel level;
    ASSERT_TRUE(level.hotel);
    level.hotel->GetHotelPlayer()->SetUnbankedPoints(100);
    level.RunOverlay();
    ASSERT_EQ(level.hotel->GetState(), EHotelState::SHOP);
    level.screen->SetDisabled(true);  // the shop over the level
    for (int i = 0; i < 10; ++i) level.hotel->Update(0.0f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::SHOP);  // stays while the shop lies over it
    // A purchase in the shop, and the preview it left on another record.
    level.Record("ItemPlant")->SetLevel(0);
    ASSERT_TRUE(level.scene->GetRoot()->FindChild("Lobby.Sofa")) << "no Lobby.Sofa";
    level.scene->GetRoot()->FindChild("Lobby.Sofa")->SetVisible(true);
    level.screen->SetDisabled(false);
    level.hotel->Update(0.0f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    EXPECT_TRUE(level.Shown("Lobby.Plant1"));
    EXPECT_FALSE(level.Shown("Lobby.Plant2"));
    EXPECT_FALSE(level.Shown("Lobby.Sofa"));
    EXPECT_TRUE(level.Shown("HUD"));
}

TEST(HotelShop, TheShopButtonOpensTheShopDuringPlay) {
    ShopLevel level;
    ASSERT_TRUE(level.hotel);
    level.RunOverlay();
    ASSERT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    boost::shared_ptr<Kelm::sVar> description(new Kelm::sVar);
    description->SetSubValue("unused", "");
    level.hotel->OnScreenButton(level.screen->CreateButton("OtherButton", -1, -1, description));
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    // Goods and laundry in the hands: the shop is a pause in the day, so they
    // are still held after it (they were thrown away on entering, unasked).
    THotelPlayer& player = *level.hotel->GetHotelPlayer();
    ASSERT_TRUE(player.AddKind(2));
    ASSERT_TRUE(player.AddKind(9));
    ASSERT_TRUE(player.AddKind(10));
    level.sounds->sounds.clear();
    level.hotel->OnScreenButton(level.screen->CreateButton("ShopButton", -1, -1, description));
    EXPECT_EQ(level.hotel->GetState(), EHotelState::SHOP);
    EXPECT_FALSE(level.Shown("HUD"));
    EXPECT_TRUE(player.HasKind(2));
    EXPECT_TRUE(player.HasKind(9));
    EXPECT_TRUE(player.HasKind(10));
    EXPECT_TRUE(level.sounds->sounds.empty());
    level.screen->SetDisabled(false);
    for (int i = 0; i < 8; ++i) level.hotel->Update(0.0f);
    EXPECT_EQ(level.hotel->GetState(), EHotelState::PLAYING);
    EXPECT_TRUE(player.HasKind(2) && player.HasKind(9) && player.HasKind(10));
}

}  // namespace
