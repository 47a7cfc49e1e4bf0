// The shop over an endless day, by mouse on the lodge's real data: a person
// plays until a round is under way (things on the tray, the porter walking,
// errands waiting), presses the HUD's Shop where it shows and leaves the shop by
// its Back button. The shop emptied the queue and the tray and put the porter
// and the servant back at their start places, without a cross or a word: the
// round was simply gone. The Shop button is checked to look as it acts: grey
// and inert while nothing is affordable.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/widgets/ButtonEx.h"
#include "game/framework/Button.h"
#include "game/hotel/HotelPlayer.h"
#include "game/model/SceneText.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class EndlessShopRun : public gamerun::HotelPlayer {
protected:
    TButtonPtr ShopButton() {
        const boost::shared_ptr<TMenuBase> game = Panel(EMenuId::ID_HOTEL_GAME);
        return game ? game->FindButton("ShopButton") : TButtonPtr();
    }
    // The picture the HUD draws for the button now.
    std::string ShopPicture() {
        const TButtonPtr shop = ShopButton();
        if (!shop || !shop->mWidget) return std::string();
        return shop->IsEnabled() ? shop->mWidget->GetNormalImage() : shop->mDisabledImage;
    }
};

TEST_F(EndlessShopRun, TheShopKeepsTheQueuedRoundAndTheButtonLooksAsItActs) {
    StartEndless(0, 35);
    const boost::shared_ptr<THotelImpl> hotel = Hotel();
    ASSERT_TRUE(hotel);
    const boost::shared_ptr<THotelPlayer> porter = hotel->GetHotelPlayer();
    ASSERT_TRUE(ShopButton());

    // Nothing affordable: the button is drawn grey and a click on it opens nothing.
    Step();
    EXPECT_EQ(ShopPicture(), "IMAGE_HUD_SHOP_DISABLED");
    ClickButton("ShopButton");
    Step();
    EXPECT_EQ(hotel->GetState(), EHotelState::PLAYING) << "a greyed Shop opened the shop";

    // Played as a person until a round is under way: things on the tray, the
    // porter walking, more errands waiting behind the one he walks for.
    for (int frame = 0; frame < Frames(150); ++frame) {
        ASSERT_FALSE(PlayLikeAPerson(1)) << "the day ended first";
        if (hotel->GetActions()->size() >= 2 && !Hand().empty() && porter->IsMoving() && !porter->IsRidingElevator())
            break;
    }
    ASSERT_GE(hotel->GetActions()->size(), 2u) << "no round under way";

    // Points made today: the button lights up.
    porter->SetUnbankedPoints(1000);
    Step();
    EXPECT_EQ(ShopPicture(), "IMAGE_HUD_SHOP");
    ClickButton("ShopButton");
    ASSERT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_UPGRADE_DIALOG) != nullptr; }, Frames(5)));
    const size_t queued = hotel->GetActions()->size();
    const std::multiset<std::string> tray = Hand();
    // The frames of the click may have ended one errand, not the round.
    ASSERT_GE(queued, 1u) << "the shop emptied the queue";
    ASSERT_FALSE(tray.empty()) << "the shop emptied the tray";
    const int iconsBefore = static_cast<int>(ErrandIcons().size());
    const Kelm::KelmVector2 walkingAt = porter->GetClip()->GetAbsolutePosition();
    for (int i = 0; i < 8; ++i) Step();
    // While the shop is open nothing of the day moves.
    EXPECT_EQ(porter->GetClip()->GetAbsolutePosition().x, walkingAt.x);
    EXPECT_EQ(porter->GetClip()->GetAbsolutePosition().y, walkingAt.y);
    ClickButton("BackButton");
    ASSERT_TRUE(FramesUntil([&] { return hotel->GetState() == EHotelState::PLAYING; }, Frames(5)));

    // Back in the day: the round stands as it was, the tray holds what it
    // held, the porter is where he was.
    EXPECT_EQ(hotel->GetActions()->size(), queued) << "the shop emptied the queue";
    EXPECT_EQ(static_cast<int>(ErrandIcons().size()), iconsBefore);
    EXPECT_EQ(Hand(), tray) << "the shop emptied the tray";
    EXPECT_NEAR(porter->GetClip()->GetAbsolutePosition().x, walkingAt.x, 40.0f) << "the porter was put back at the start";

    // And it runs to its end, each errand served, none refused.
    bool refused = false;
    EXPECT_TRUE(FramesUntil([&] {
        refused = refused || porter->GetAction() == kActionDeny;
        return hotel->GetActions()->empty();
    }, Frames(90))) << hotel->GetActions()->size() << " errands left";
    EXPECT_FALSE(refused) << "an errand of the round was refused after the shop";
}

}  // namespace
