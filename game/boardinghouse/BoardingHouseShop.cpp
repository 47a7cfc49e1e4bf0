// The boarding-house shop: pages of items, the kinds of one item, buying and
// the reset.
#include <algorithm>

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "engine/scene/SceneVar.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/framework/MenuManager.h"
#include "game/model/Application.h"
#include "game/model/Config.h"
#include "game/model/GameProfile.h"

namespace {

// A kind's price; a negative value marks a free first kind, which costs nothing.
int PriceOf(const boost::shared_ptr<TUpgrade>& step) { return step && step->price > 0 ? step->price : 0; }

}  // namespace

// The points are kept in the profile, not in this class; without a profile the balance reads as 0.
int TBoardingHouseImpl::GetPoints() const {
    const boost::shared_ptr<TGameProfile> profile = GetProfile();
    return profile ? profile->GetSpecialPointCount() : 0;
}

void TBoardingHouseImpl::SetPoints(int points) {
    if (const boost::shared_ptr<TGameProfile> profile = GetProfile()) profile->SetSpecialPointCount(points);
}

// An item's level is the index of its chosen kind, as BuyItem stores it, so 0 already means
// bought. A null item counts as not bought.
bool TBoardingHouseImpl::IsBought(const ItemPtr& item) { return item && item->mConfig->GetLevel() >= 0; }

// The check image serves as the look of something too expensive, not as a toggle: RefreshItemPanel
// and FillBuySlots check the button when the points fall short. An enabled button stays clickable
// in that look.
TButtonPtr TBoardingHouseImpl::CreateButtonFromDescription(const std::string& name, const std::string& icon,
                                                           const TClipPtr& clip) {
    const boost::shared_ptr<TBoardingHouseGame> screen = mScreen.lock();
    // Without its clip the button would be made at the scene's root instead.
    if (!screen || !clip) return TButtonPtr();
    const boost::shared_ptr<Kelm::sVar> vars(new Kelm::sVar());
    vars->SetSubValue("name", name);
    vars->SetSubValue("clip", clip->GetPath());
    vars->SetSubValue("align", "left");
    vars->SetSubValue("valign", "top");
    vars->SetSubValue("normal", icon);
    vars->SetSubValue("check", icon + "_DISABLED");
    vars->SetSubValue("disabled", "IMAGE_BH_ICON_LOCK");
    vars->SetSubValue("click", "SND_COMMON_CLICK");
    vars->SetSubValue("enter", "SND_COMMON_CLICK");
    return screen->CreateButtonFromVar(vars);
}

// Takes the button out of both the scene and the screen. Item buttons are named after their
// record, and a screen makes no second button under a name it already has, so the old one must go
// before its replacement is made.
void TBoardingHouseImpl::DiscardButton(const TButtonPtr& button) {
    if (!button) return;
    if (const TClipPtr clip = button->GetClip()) {
        if (const TClipPtr parent = clip->GetParent()) parent->RemoveChild(clip);
    }
    if (const boost::shared_ptr<TBoardingHouseGame> screen = mScreen.lock()) screen->RemoveButton(button);
}

// Shows the icon of the current kind, or of the first kind while nothing is bought. An item
// without kinds gets no button, so callers must accept an empty result.
TButtonPtr TBoardingHouseImpl::CreateItemButton(const ItemSlotPtr& slot, const ItemPtr& item) {
    const boost::shared_ptr<TBoardingHouseItemConfig>& record = item->mConfig;
    if (record->steps.empty()) return TButtonPtr();
    boost::shared_ptr<TUpgrade> shown = record->GetCurrentUpgrade();
    if (!shown) shown = record->steps.front();
    const TButtonPtr button = CreateButtonFromDescription(record->name + "Button", shown->icon, slot->mButtonClip);
    if (button) button->SetEnabled(record->IsAvailable(GetSelf()));
    return button;
}

// Rebuilds the visible page from miScroll, the index of its first item. Call it after any change
// to the scroll position, the levels or the points, because the buttons keep the state they were
// built with.
void TBoardingHouseImpl::RefreshItemPanel() {
    const int points = GetPoints();
    bool lockedBefore = false;
    // One unbought item on an earlier page locks the whole page shown.
    for (int i = 0; i < miScroll && i < static_cast<int>(mItems.size()); ++i)
        if (!IsBought(mItems[i])) lockedBefore = true;
    for (size_t k = 0; k < mItemSlots.size(); ++k) {
        const ItemSlotPtr& slot = mItemSlots[k];
        if (slot->mButton) DiscardButton(slot->mButton);
        slot->mButton.reset();
        const ItemPtr item = ItemAt(miScroll + static_cast<int>(k));
        if (!item) {
            // A slot past the last item holds nothing: no star left over from
            // the item that stood there on the page shown before.
            if (slot->mCheckClip) slot->mCheckClip->SetVisible(false);
            continue;
        }
        slot->mButton = CreateItemButton(slot, item);
        if (slot->mButton) {
            // This comes after CreateItemButton has applied the item's own availability, so the
            // page lock wins. It also precedes SetChecked, which picks its image by the enabled
            // state.
            if (lockedBefore) slot->mButton->SetEnabled(false);
            if (points < GetPriceRange(item).first) slot->mButton->SetChecked(true);
        }
        if (slot->mCheckClip) slot->mCheckClip->SetVisible(IsBought(item));
    }
    const int count = static_cast<int>(mItems.size());
    const int pageSize = static_cast<int>(mItemSlots.size());
    if (mScrollLeftButton) mScrollLeftButton->SetEnabled(miScroll > 0);
    // The player can look one page beyond the open one: there lockedBefore is true, which disables
    // its items and this arrow. With 10 items and 4 slots the arrow is also off at scroll 8, since
    // 12 is past the end.
    if (mScrollRightButton) mScrollRightButton->SetEnabled(!lockedBefore && miScroll + pageSize < count);
}

// Keeps miScroll on the start of a page within the list. With 10 items and 4 slots, scrolling
// right from 8 gives 12, which falls back to 4 * (9 / 4) = 8; scrolling left from 0 gives -4,
// which becomes 0.
void TBoardingHouseImpl::ScrollItems(int delta) {
    const int pageSize = static_cast<int>(mItemSlots.size());
    if (pageSize == 0 || delta == 0) return;
    const int count = static_cast<int>(mItems.size());
    miScroll = pageSize * ((delta + miScroll) / pageSize);
    if (miScroll < 0) miScroll = 0;
    if (miScroll >= count) miScroll = count > 0 ? pageSize * ((count - 1) / pageSize) : 0;
    RefreshItemPanel();
}

// Counts full pages from the start and stops at the first one with a gap. A short last page is not
// counted: 10 items in pages of 4 give at most 2.
int TBoardingHouseImpl::CountCompletedPages() const {
    const int pageSize = static_cast<int>(mItemSlots.size());
    if (pageSize == 0) return 0;
    int pages = 0;
    bool allSoFar = true;
    for (size_t i = 0; i < mItems.size(); ++i) {
        allSoFar = allSoFar && IsBought(mItems[i]);
        if (static_cast<int>(i % pageSize) != pageSize - 1) continue;
        if (!allSoFar) break;
        ++pages;
    }
    return pages;
}

// The number of completed pages is also the index of the first open one. The cap matters when the
// last page is full: 8 bought items in pages of 4 give 2 completed pages, but the last index is 1,
// so the scroll stays at 4.
void TBoardingHouseImpl::ScrollToFirstOpenPage() {
    const int pageSize = static_cast<int>(mItemSlots.size());
    const int count = static_cast<int>(mItems.size());
    miScroll = (pageSize == 0 || count == 0) ? 0 : pageSize * std::min((count - 1) / pageSize, CountCompletedPages());
    RefreshItemPanel();
}

// Judges the page at the current miScroll. Slots past the last item are skipped, so a short last
// page can be complete here although CountCompletedPages leaves it out.
bool TBoardingHouseImpl::IsPageBought() const {
    for (size_t k = 0; k < mItemSlots.size(); ++k) {
        const ItemPtr item = ItemAt(miScroll + static_cast<int>(k));
        if (item && !IsBought(item)) return false;
    }
    return true;
}

void TBoardingHouseImpl::OnItemPanelButton(const TButtonPtr& button) {
    if (!PassesTutorialGate(button)) return;
    const int pageSize = static_cast<int>(mItemSlots.size());
    if (button->mName == "PlayButton") {
        const boost::shared_ptr<TApplication> app = GetApplication();
        const boost::shared_ptr<TMenuManager> menus = app ? app->GetMenuManager() : boost::shared_ptr<TMenuManager>();
        if (menus) menus->ShowScreen(EMenuId::ID_NEXT);
        return;
    }
    if (button->mName == "ScrollLeftButton") return ScrollItems(-pageSize);
    if (button->mName == "ScrollRightButton") return ScrollItems(pageSize);
    if (button->mName == "ResetButton") return ResetPurchases();
    // Slot k holds item miScroll + k, the same mapping RefreshItemPanel used to build the buttons.
    for (size_t k = 0; k < mItemSlots.size(); ++k) {
        if (mItemSlots[k]->mButton != button) continue;
        mSelectedItem = ItemAt(miScroll + static_cast<int>(k));
        // FillBuySlots reads mSelectedItem, so it is set before the buy panel is entered.
        if (mSelectedItem) SetState(kStateBuyPanel);
        return;
    }
}

// Clears the levels and reverts each kind, not just the chosen one. The panel and the bar are
// redrawn afterwards because both read the levels.
void TBoardingHouseImpl::ResetPurchases() {
    const boost::shared_ptr<IGame> self = GetSelf();
    if (mConfig) {
        for (const auto& entry : mConfig->upgradeConfigs) {
            entry.second->ResetLevel();
            for (const boost::shared_ptr<TUpgrade>& step : entry.second->steps) step->Revert(self);
        }
    }
    RefreshItemPanel();
    UpdateProgressBar();
    if (mConfig) mConfig->SaveUpgradeLevels();
}

// Gives each kind of the selected item one slot and hides the slots left over. BuyItem later
// relies on the miStep, mConfig and mStep stored here to know what a button sells.
void TBoardingHouseImpl::FillBuySlots() {
    const int points = GetPoints();
    const boost::shared_ptr<TBoardingHouseItemConfig> record =
        mSelectedItem ? mSelectedItem->mConfig : boost::shared_ptr<TBoardingHouseItemConfig>();
    for (size_t j = 0; j < mBuySlots.size(); ++j) {
        const BuyItemSlotPtr& slot = mBuySlots[j];
        if (!record || j >= record->steps.size()) {
            slot->mClip->SetVisible(false);
            continue;
        }
        const boost::shared_ptr<TUpgrade>& step = record->steps[j];
        slot->mClip->SetVisible(true);
        slot->miStep = static_cast<int>(j);
        slot->mButton = CreateButtonFromDescription(Kelm::FormatString("%sKind%02dButton", record->name.c_str(),
                                                                 static_cast<int>(j)),
                                                    step->icon, slot->mButtonClip);
        slot->mConfig = record;
        slot->mStep = step;
        // PriceOf turns a negative price into 0, so a free kind is affordable with no points at
        // all.
        const bool tooDear = points < PriceOf(step);
        if (slot->mButton && tooDear) slot->mButton->SetChecked(true);
        if (slot->mCheckClip) slot->mCheckClip->SetVisible(static_cast<int>(j) == record->GetLevel());
        if (slot->mEnabled) slot->mEnabled->SetVisible(!tooDear);
        if (slot->mDisabled) slot->mDisabled->SetVisible(tooDear);
    }
}

// Sells the kind behind the button, then updates the room, the points, the panels and the saved
// levels in that order. Another kind of an owned item costs its full price: with 100 points and a
// price of 30, 70 remain.
void TBoardingHouseImpl::BuyItem(const TButtonPtr& button) {
    if (!PassesTutorialGate(button)) return;
    if (button->mName == "BackButton") return SetState(kStateItemPanel);
    // Taken before the level changes, so that completing a page can be told apart from swapping a
    // kind on a finished one.
    const bool pageBought = IsPageBought();
    for (const BuyItemSlotPtr& slot : mBuySlots) {
        if (!slot->mButton || slot->mButton != button) continue;
        const boost::shared_ptr<TBoardingHouseItemConfig> record = slot->mConfig;
        int points = GetPoints();
        const int price = PriceOf(slot->mStep);
        // The kind already in place is refused as well, so it cannot be paid for twice.
        if (!record || record->GetLevel() == slot->miStep || points < price) {
            PlaySound("SOUND_BH_DENY_BUY");
            return;
        }
        record->SetLevel(slot->miStep);
        record->ApplyToObject(GetSelf());
        // Must be read before ScrollToFirstOpenPage, which may move miScroll to another page.
        const bool pageBoughtNow = IsPageBought();
        UpdateGroupMask();
        points -= price;
        SetPoints(points);
        PlaySound("SOUND_BH_BUY");
        SetState(kStateItemPanel);
        UpdateMinimumPrice();
        // After a swap on a finished page the player stays on that page.
        if (!pageBought) ScrollToFirstOpenPage();
        // UpdateProgressBar overwrites the flag, so the old value is saved to notice the change.
        const bool allBoughtBefore = mbAllBought;
        UpdateProgressBar();
        // Follows UpdateProgressBar so that the celebration text matches the new progress.
        if (!pageBought && pageBoughtNow) CelebratePage();
        if (mbAllBought != allBoughtBefore) CelebrateAllBought();
        if (mConfig) mConfig->SaveUpgradeLevels();
        return;
    }
}
