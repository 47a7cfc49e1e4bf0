// The upgrade shop's hint, by mouse on the lodge's real data: a player with
// points meets the shop before the third day and rests the pointer on each
// listed upgrade in turn, at the middle of its drawn button. The hint panel
// that shows names that upgrade's next step and stands beside its button's
// own row, right of it; it stood one row lower, beside the next button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameRand.h"
#include "engine/io/TextTable.h"
#include "engine/scene/Clip.h"
#include "engine/scene/ImageRenderable.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextRenderable.h"
#include "engine/widgets/ButtonEx.h"
#include "game/framework/MenuManager.h"
#include "game/menus/MenuUpgradeDialog.h"
#include "game/model/Config.h"
#include "game/model/GameProfile.h"
#include "game/model/IGame.h"
#include "game/model/ProfileManager.h"
#include "game/model/SceneText.h"
#include "game/model/Tutorial.h"
#include "game/model/UpgradeConfig.h"
#include "tests/game/app/HotelPlayer.h"

namespace {

class ShopHintRun : public gamerun::HotelPlayer {
protected:
    boost::shared_ptr<TMenuUpgradeDialog> OpenTheShop(int stage) {
        Kelm::SeedGameRand(49);
        StartGame("Quister Lodes", "dataQX", "screen=ID_HOTEL_GAME level=0 stage=" + std::to_string(stage), 100, [this]() {
            ASSERT_TRUE(app->GetProfileManager()->CreateProfile(L"Buyer"));
            ASSERT_TRUE(app->GetCurrentGameProfile());
            app->GetCurrentGameProfile()->SetDifficultySelected(true);
            app->GetCurrentGameProfile()->SetLevelPointCount(5000, 0);
        });
        EXPECT_TRUE(FramesUntil([&] { return Panel(EMenuId::ID_BREIFING) != nullptr; }, Frames(60)));
        Step();
        ClickButton("CloseButton");
        Step();
        // The tutorial question comes over the shop where the day has a tutorial.
        FramesUntil([&] { return Panel(EMenuId::ID_UPGRADE_DIALOG) || Panel(EMenuId::ID_SKIP_TUTORIAL_DIALOG); },
                    Frames(10));
        if (Panel(EMenuId::ID_SKIP_TUTORIAL_DIALOG)) {
            Step();
            ClickButton("NoButton");
        }
        if (!Reach(EMenuId::ID_UPGRADE_DIALOG, Frames(10))) return boost::shared_ptr<TMenuUpgradeDialog>();
        return boost::dynamic_pointer_cast<TMenuUpgradeDialog>(Panel(EMenuId::ID_UPGRADE_DIALOG));
    }
    static std::wstring TextOf(const ClipPtr& clip) {
        const auto text = clip ? boost::dynamic_pointer_cast<Kelm::TRenderableString>(clip->GetContent()) : nullptr;
        return text ? text->GetWideText() : L"<none>";
    }
};

TEST_F(ShopHintRun, EachHintStandsBesideItsOwnButton) {
    const boost::shared_ptr<TMenuUpgradeDialog> shop = OpenTheShop(2);
    ASSERT_TRUE(shop) << "no shop before the third day";
    if (shop->GetTutorial() && shop->GetTutorial()->IsActive()) {
        ClickButton("TutorialSkipButton");
        Step();
    }
    const ClipPtr root = shop->GetLayoutScene()->GetRoot();
    // The buttons a person sees: records that describe no button picture
    // (the porter's shoes, the lift) get an unseen one at the list's corner.
    std::vector<TButtonPtr> buttons;
    for (const TButtonPtr& button : shop->GetUpgradeButtons())
        if (!button->mNormalImage.empty()) buttons.push_back(button);
    ASSERT_GE(buttons.size(), 3u) << "the lodge lists too few upgrades to tell rows apart";

    for (const TButtonPtr& button : buttons) {
        SCOPED_TRACE(button->mName);
        ASSERT_TRUE(button->mWidget && button->IsShown());
        const Kelm::TPoint<int> at = button->mWidget->GetAbsPos();
        const int w = button->mWidget->GetWidth(), h = button->mWidget->GetHeight();
        MouseMove(at.x + w / 2.0f, at.y + h / 2.0f, 0);
        Step();

        ClipPtr panel;
        for (const char* name : {"UpgradeEnabled", "UpgradeDisabled"})
            if (const ClipPtr p = root->FindChild(name))
                if (p->IsVisible()) panel = p;
        ASSERT_TRUE(panel) << "no hint under the pointer";
        const boost::shared_ptr<TUpgradeConfig> record = app->GetCurrentGame()->GetConfig()->upgradeConfigs.at(button->mName);
        ASSERT_TRUE(record && record->GetNextUpgrade());
        std::wstring title;
        Kelm::LookupText(record->GetNextUpgrade()->title, title);
        EXPECT_EQ(TextOf(panel->FindChild("Title")), title);

        // The panel's size is its first child's picture; its origin is its top left.
        const auto back = boost::dynamic_pointer_cast<Kelm::TImageExRenderable>(panel->GetChildren().front()->GetContent());
        ASSERT_TRUE(back);
        const Kelm::KelmVector2 top = panel->GetWorldPosition();
        EXPECT_GE(top.x, at.x + w) << "the hint covers its button";
        EXPECT_LE(top.x, at.x + w + 10) << "the hint stands away from its button";
        // Its top edge lies in the button's row: level with the button, not beside another.
        EXPECT_GE(top.y, at.y);
        EXPECT_LT(top.y, at.y + h) << "the hint stands below its button's row";
        for (const TButtonPtr& other : buttons)
            if (other != button && other->mWidget) {
                const int oy = other->mWidget->GetAbsPos().y;
                EXPECT_FALSE(top.y >= oy && top.y < oy + other->mWidget->GetHeight())
                    << "the hint stands beside " << other->mName;
            }
        EXPECT_GT(top.y + back->GetHeight(), at.y + h / 2.0f);
    }
}

}  // namespace
