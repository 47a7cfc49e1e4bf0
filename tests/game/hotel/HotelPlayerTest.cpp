// The hotel player: its chests and which one is current, the hand actions with
// their sounds, the waypoint stop while the level holds its queue, and the
// special action's sequence.
#include "game/hotel/HotelPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Clip.h"
#include "engine/scene/NavigationGraph.h"
#include "game/model/Config.h"
#include "game/model/ConfigRecords.h"
#include "game/model/Item.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/hotel/HotelLevelFixture.h"

namespace {

using hotel_test::HotelLevel;
using hotel_test::PlayerClip;

// Three nodes in a row, 100 apart, and the player on the first.
const char kWalk[] =
    "<graph name='Hotel'>"
    "<node name='A' id='StartDef' transx='100' transy='500'><neighbour name='B' weight='100'/></node>"
    "<node name='B' id='BDef' transx='200' transy='500'><neighbour name='A' weight='100'/>"
    "<neighbour name='C' weight='100'/></node>"
    "<node name='C' id='CDef' transx='300' transy='500'><neighbour name='B' weight='100'/></node>"
    "</graph>";

struct PlayerLevel : HotelLevel {
    explicit PlayerLevel(const std::string& player = PlayerClip(), const std::string& variables = "")
        : HotelLevel("<clip name='Characters'>" + player + "</clip>" + kWalk, "",
                     "<struct name='CharacterPlayerCfg' Speed='100'/>" + variables) {}
    THotelPlayer& Player() { return *hotel->GetHotelPlayer(); }
    boost::shared_ptr<TItem> Item(int kind, int group = 2) {
        const boost::shared_ptr<TItem> item(new TItem);
        item->Load(item, hotel, boost::shared_ptr<TItemSource>(), "Thing", kind, group, 0, nullptr, nullptr);
        return item;
    }
};

TEST(HotelPlayer, CurrentChestFollowsTheChestUpgradeStep) {
    const struct {
        const char* record;
        int level;  // set on the record after set-up; -2 leaves it
        int current;
    } rows[] = {
        {"", -2, 0},
        {"<struct name='ItemChestCfg'/>", -1, 0},
        {"<struct name='ItemChestCfg'/>", 1, 1},
        {"<struct name='ItemChestCfg'/>", 2, 2},
        {"<struct name='ItemChestCfg'/>", 3, 2},  // beyond the last chest
    };
    for (const auto& row : rows) {
        PlayerLevel level(PlayerClip(), row.record);
        ASSERT_TRUE(level.hotel);
        if (row.level != -2) {
            const boost::shared_ptr<TItemConfig> chest = level.hotel->GetConfig()->FindItemConfig("Chest");
            ASSERT_TRUE(chest);
            for (int i = 0; i < 4; ++i) chest->steps.push_back(MakeUpgrade(10, -1, "", "", "", nullptr, nullptr));
            chest->SetLevel(row.level);
        }
        level.Player().Update(0.0f);
        const auto& chests = level.Player().GetChests();
        ASSERT_EQ(chests.size(), 3u);
        EXPECT_EQ(level.Player().GetCurrentChest(), chests[row.current]) << row.level;
        for (size_t i = 0; i < chests.size(); ++i)
            EXPECT_EQ(chests[i]->GetClip()->IsVisible(), static_cast<int>(i) == row.current) << row.level << " " << i;
        EXPECT_EQ(chests[0]->GetState(), EChestState::kIdle);
    }
}

// A larger tray bought while the hands are full (the shop keeps the day as it
// stands) takes over what the old one carried; it was left on the hidden tray.
TEST(HotelPlayer, ALargerTrayTakesOverWhatTheOldOneCarried) {
    PlayerLevel level(PlayerClip(3, 2), "<struct name='ItemChestCfg'/>");
    ASSERT_TRUE(level.hotel);
    THotelPlayer& player = level.Player();
    const boost::shared_ptr<TItemConfig> chest = level.hotel->GetConfig()->FindItemConfig("Chest");
    ASSERT_TRUE(chest);
    for (int i = 0; i < 2; ++i) chest->steps.push_back(MakeUpgrade(10, -1, "", "", "", nullptr, nullptr));
    const boost::shared_ptr<TItem> luggage = level.Item(0);
    ASSERT_TRUE(player.PickUpKind(2));
    ASSERT_TRUE(player.PickUpItem(luggage));
    const auto& chests = player.GetChests();
    ASSERT_EQ(player.GetCurrentChest(), chests[0]);

    chest->SetLevel(1);
    player.Update(0.0f);
    ASSERT_EQ(player.GetCurrentChest(), chests[1]);
    EXPECT_TRUE(player.HasKind(2));
    EXPECT_TRUE(player.HasItem(luggage));
    EXPECT_FALSE(chests[0]->HasAnyItem()) << "the hidden tray kept a thing";
}

TEST(HotelPlayer, HandActionsFillAndEmptyTheCurrentChest) {
    PlayerLevel level;
    ASSERT_TRUE(level.hotel);
    THotelPlayer& player = level.Player();
    std::vector<std::string>& sounds = level.sounds->sounds;

    EXPECT_FALSE(player.HasAnyItem());
    ASSERT_TRUE(player.PickUpKind(2));
    ASSERT_TRUE(player.PickUpKind(15));  // the cat has a sound of its own first
    EXPECT_EQ(sounds, (std::vector<std::string>{"SOUND_QX_PICKUP_DEFAULT", "SOUND_QX_PICKUP_CAT",
                                                "SOUND_QX_PICKUP_DEFAULT"}));
    const boost::shared_ptr<TItem> luggage = level.Item(0);
    ASSERT_TRUE(player.PickUpItem(luggage));
    EXPECT_TRUE(player.HasKind(2) && player.HasKind(15) && player.HasItem(luggage));
    EXPECT_FALSE(player.HasFreeSlot());

    // Full: no sound, no item, no answer but false.
    sounds.clear();
    EXPECT_FALSE(player.PickUpKind(3));
    EXPECT_FALSE(player.PickUpItem(level.Item(4)));
    EXPECT_TRUE(sounds.empty());
    EXPECT_FALSE(player.HasKind(3));

    // The trash keeps luggage and laundry, and sounds even with nothing to throw.
    player.RemoveKind(15);
    ASSERT_TRUE(player.AddItem(level.Item(9, 1)));
    player.TrashItems();
    EXPECT_EQ(sounds.back(), "SOUND_QX_ACTION_TRASH");
    EXPECT_FALSE(player.HasKind(2));
    EXPECT_TRUE(player.HasItem(luggage));
    EXPECT_TRUE(player.HasKind(9));
    EXPECT_TRUE(player.HasAnyItem());
    player.RemoveItem(luggage);
    EXPECT_FALSE(player.HasAnyItem());  // laundry alone is no goods
    player.TrashItems();
    EXPECT_EQ(player.CountKind(9), 1);

    ASSERT_TRUE(player.AddKind(10));
    ASSERT_TRUE(player.AddKind(10));
    EXPECT_EQ(player.CountKind(10), 2);
    player.RemoveAllOfKind(10);
    EXPECT_EQ(player.CountKind(10), 0);
    player.RemoveKind(7);  // not carried: nothing changes
    EXPECT_EQ(player.CountKind(9), 1);
}

TEST(HotelPlayer, WithoutChestsItWalksAndTakesNothing) {
    testing::internal::CaptureStderr();
    PlayerLevel level("<clip name='Player'><clip name='AnimIdle'/><clip name='AnimWalk'/></clip>");
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(level.hotel);
    EXPECT_NE(err.find("Inventory"), std::string::npos) << err;
    THotelPlayer& player = level.Player();
    EXPECT_FALSE(player.GetCurrentChest());
    EXPECT_FALSE(player.PickUpKind(2));
    EXPECT_FALSE(player.AddKind(2));
    EXPECT_FALSE(player.HasFreeSlot() || player.HasAnyItem() || player.HasKind(2));
    player.TrashItems();
    bool arrived = false;
    player.WalkToNode(level.hotel->FindNode("CDef"), [&] { arrived = true; });
    for (int i = 0; i < 40 && !arrived; ++i) player.Update(0.1f);
    EXPECT_TRUE(arrived);
}

TEST(HotelPlayer, HeldQueueStopsTheWalkAtTheNextNode) {
    PlayerLevel level;
    ASSERT_TRUE(level.hotel);
    THotelPlayer& player = level.Player();
    bool arrived = false;
    player.WalkToNode(level.hotel->FindNode("CDef"), [&] { arrived = true; });
    player.Update(0.5f);  // half-way to B
    ASSERT_TRUE(player.IsMoving());
    level.hotel->SetActionsHeld(true);
    player.Update(0.1f);
    EXPECT_TRUE(level.hotel->IsActionsHeld());  // still moving in this frame
    for (int i = 0; i < 10; ++i) player.Update(0.1f);
    EXPECT_FALSE(arrived);
    EXPECT_FALSE(player.IsMoving());
    EXPECT_EQ(player.GetCurrentNode(), level.hotel->FindNode("BDef"));
    EXPECT_EQ(player.GetClip()->GetWorldPosition(), Kelm::KelmVector2(200, 500));
    EXPECT_FALSE(level.hotel->IsActionsHeld());
}

// Without pictures each animation ends at once, so the whole sequence runs in the call.
struct ActionLog : THotelPlayer {
    // Each change of action once (a change of direction calls this too).
    void OnActionChanged() override {
        if (actions.empty() || actions.back() != GetAction()) actions.push_back(GetAction());
        THotelPlayer::OnActionChanged();
    }
    std::vector<int> actions;
};

TEST(HotelPlayer, SpecialActionPlaysSpecialThenIdleThenDone) {
    PlayerLevel level;
    ASSERT_TRUE(level.hotel);
    const boost::shared_ptr<ActionLog> player(new ActionLog);
    ASSERT_TRUE(player->Init(player, level.hotel, level.Player().GetClip()));
    player->PlaceAtNode(level.hotel->FindNode("BDef"));
    player->actions.clear();
    std::vector<int> atDone;
    player->PlaySpecialAction(level.hotel->FindNode("StartDef"), [&] { atDone = player->actions; });
    EXPECT_EQ(atDone, (std::vector<int>{13, 1}));
    EXPECT_EQ(player->GetDirection(), 2);  // facing the node on its left
}

}  // namespace
