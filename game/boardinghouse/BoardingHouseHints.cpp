// Hints, previews and highlights while the pointer rests on a shop slot, and the
// scene's group mask that the bought kinds switch on.
#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Color.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "game/boardinghouse/BoardingHouseGame.h"
#include "game/boardinghouse/BoardingHouseImpl.h"
#include "game/model/Config.h"
#include "game/model/SceneText.h"

namespace {

// ShowHintPanel uses these values as indexes into its kArrows name table, so the two must keep the
// same order.
enum { kArrowBottom = 0, kArrowLeft = 1, kArrowRight = 2 };
const float kHoverScale = 1.07f;

bool IsHovered(const TButtonPtr& button) { return button && button->mWidget && button->mWidget->IsOver(); }

void ShowIf(const TObjectPtr& clip, bool visible) {
    if (clip) clip->SetVisible(visible);
}

}  // namespace

// The range starts inverted, so the first real price replaces both ends. Prices -1, 30 and 50 give
// (30, 50), and a single price of 30 gives (30, 30). UpdateItemHover tells a span, one price and
// no price apart by comparing the two ends.
std::pair<int, int> TBoardingHouseImpl::GetPriceRange(const ItemPtr& item) {
    std::pair<int, int> range(INT_MAX, INT_MIN);
    if (!item) return range;
    for (const boost::shared_ptr<TUpgrade>& step : item->mConfig->steps) {
        if (step->price < 0) continue;
        range.first = std::min(range.first, static_cast<int>(step->price));
        range.second = std::max(range.second, static_cast<int>(step->price));
    }
    return range;
}

void TBoardingHouseImpl::SetPriceText(const std::string& text, const TClipPtr& price) {
    if (!price) return;
    const TClipPtr textClip = price->FindChild("Text");
    const TClipPtr star = price->FindChild("Star");
    SetObjectTextWidened(text, textClip);
    if (!star) return;
    if (!textClip) {
        star->SetVisible(false);
        return;
    }
    // The text must be set before this, because the star's place comes from its width. The text is
    // taken as centred on its position: at x 100 and 40 wide, the star goes to x 80, its left end.
    const Kelm::KelmVector2 at = textClip->GetLocalPosition();
    star->SetLocalPosition(at.x - GetTextWidth(textClip) / 2, at.y);
    star->SetVisible(true);
}

void TBoardingHouseImpl::HideHintPanel() {
    if (!mItemHintPanel) return;
    // The empty step takes the pulsing copies away together with the hint. Repeating this every
    // frame costs little, as HighlightStep returns at once when nothing is highlighted.
    HighlightStep(boost::shared_ptr<TUpgrade>());
    mItemHintPanel->SetVisible(false);
}

// The anchor is the world point that the chosen arrow's tip should touch. A priceLevel of 0, 1 or
// 2 picks the normal, medium or high price clip; the title has only two looks, so levels 0 and 1
// share one.
void TBoardingHouseImpl::ShowHintPanel(const std::string& titleId, const std::string& hintId,
                                       const Kelm::KelmVector2& anchor, const std::string& priceText, int priceLevel,
                                       int arrow) {
    ShowIf(mItemHintPanel, false);
    ShowIf(mItemTapHintPanel, false);
    if (!mItemHintPanel) return;
    const TClipPtr& panel = mItemHintPanel;
    panel->SetVisible(true);
    const TClipPtr title = panel->FindChild("Title.Text"), titleHigh = panel->FindChild("TitleHigh.Text");
    ShowIf(title, priceLevel != 2);
    SetObjectText(titleId, title);
    ShowIf(titleHigh, priceLevel == 2);
    SetObjectText(titleId, titleHigh);
    SetObjectText(hintId, panel->FindChild("Hint.Text"));
    static const char* const kPrices[3] = {"Price", "PriceMedium", "PriceHigh"};
    for (int level = 0; level < 3; ++level) {
        const TClipPtr price = panel->FindChild(kPrices[level]);
        if (!price) continue;
        price->SetVisible(level == priceLevel);
        SetPriceText(priceText, price);
    }
    static const char* const kArrows[3] = {"BottomArrow", "LeftArrow", "RightArrow"};
    TClipPtr pivot;
    for (int which = 0; which < 3; ++which) {
        const TClipPtr shown = panel->FindChild(kArrows[which]);
        if (!shown) continue;
        shown->SetVisible(which == arrow);
        if (which == arrow) {
            // If the chosen arrow has no "Pivot" child, pivot stays empty and the panel's own
            // origin is put on the anchor instead.
            if (const TClipPtr p = shown->FindChild("Pivot")) pivot = p;
        }
    }
    if (pivot) {
        // Moves the panel by the distance from the pivot to the anchor. With the panel at (200,
        // 100), the pivot at (200, 150) and the anchor at (300, 80), the panel goes to (300, 30)
        // and its pivot lands on the anchor.
        const Kelm::KelmVector2 at = panel->GetWorldPosition() - pivot->GetWorldPosition() + anchor;
        panel->SetWorldPosition(at.x, at.y);
    } else {
        panel->SetWorldPosition(anchor.x, anchor.y);
    }
}

void TBoardingHouseImpl::ApplyAllRecords() {
    if (!mConfig) return;
    const boost::shared_ptr<IGame> self = GetSelf();
    for (const auto& entry : mConfig->upgradeConfigs) entry.second->ApplyToObject(self);
}

void TBoardingHouseImpl::UpdateItemHover() {
    ItemSlotPtr hovered;
    ItemPtr item;
    // The first hovered slot wins. Slot k shows item miScroll + k, so with a scroll of 8 slot 2
    // stands for item 10; past the end ItemAt gives an empty item, which counts as no hover.
    for (size_t k = 0; k < mItemSlots.size() && !hovered; ++k) {
        if (!IsHovered(mItemSlots[k]->mButton)) continue;
        hovered = mItemSlots[k];
        item = ItemAt(miScroll + static_cast<int>(k));
    }
    // Every slot goes back to normal size each frame, so the slot the pointer has left needs no
    // remembering.
    for (const ItemSlotPtr& slot : mItemSlots) slot->mClip->SetScale(1.0f, 1.0f);
    if (!hovered || !item) {
        HideHintPanel();
    } else if (mItemHintPanel) {
        const std::pair<int, int> range = GetPriceRange(item);
        const int points = GetPoints();
        std::string text;
        int level = 0;
        // For prices 30 to 50, 20 points give level 2 (nothing affordable), 40 give 1 (some) and
        // 50 give 0 (all). With no price at all the ends stay inverted, neither branch runs, and
        // the text is empty at level 0.
        if (range.first < range.second) {
            text = std::to_string(range.first) + " - " + std::to_string(range.second);
            level = points < range.first ? 2 : points >= range.second ? 0 : 1;
        } else if (range.first == range.second) {
            text = std::to_string(range.first);
            level = points < range.first ? 2 : 0;
        }
        Kelm::KelmVector2 anchor = hovered->mClip->GetWorldPosition();
        anchor.y -= hovered->mButton->mWidget->GetHeight() / 2.0f;
        ShowHintPanel(item->mConfig->title, item->mConfig->hint, anchor, text, level, kArrowBottom);
        hovered->mClip->SetScale(kHoverScale, kHoverScale);
    }
    if (!mConfig) return;
    const boost::shared_ptr<IGame> self = GetSelf();
    for (const auto& entry : mConfig->upgradeConfigs) {
        entry.second->ApplyToObject(self);
        if (!item || entry.second != item->mConfig) continue;
        // Only a record with nothing bought previews its first kind. The test for empty steps must
        // come before front().
        if (item->mConfig->GetCurrentUpgrade() || item->mConfig->steps.empty()) continue;
        item->mConfig->steps.front()->Apply(self);
        HighlightStep(item->mConfig->steps.front());
    }
}

// Runs on entering the buy panel and then every frame. With no slot under the pointer it still
// calls ShowBuyHint, whose empty case hides the hint and applies the records without a preview.
void TBoardingHouseImpl::UpdateBuyHover() {
    BuyItemSlotPtr hovered;
    for (const BuyItemSlotPtr& slot : mBuySlots) {
        if (IsHovered(slot->mButton)) {
            hovered = slot;
            break;
        }
    }
    ShowBuyHint(hovered);
}

void TBoardingHouseImpl::ShowBuyHint(const BuyItemSlotPtr& slot) {
    if (mBuyPanel && mSelectedItem)
        mBuyPanel->SetWorldPosition(static_cast<float>(mSelectedItem->mConfig->x),
                                    static_cast<float>(mSelectedItem->mConfig->y));
    // A slot that lacks a step, a record or a button is treated as if nothing were hovered.
    const bool showsKind = slot && slot->mStep && slot->mConfig && slot->mButton;
    if (showsKind && mBuyPanel) {
        // With "Right" the hint stands at the last slot that has a button, and by default at the
        // first slot, so it stays put while the pointer moves along the row. Only "Bottom" follows
        // the hovered slot.
        const std::string& align = slot->mConfig->hintAlign;
        TButtonPtr at;
        int arrow = kArrowLeft;
        if (align == "Right") {
            for (auto it = mBuySlots.rbegin(); it != mBuySlots.rend() && !at; ++it) at = (*it)->mButton;
            arrow = kArrowRight;
        } else if (align == "Bottom") {
            at = slot->mButton;
            arrow = kArrowBottom;
        } else {
            at = mBuySlots.front()->mButton;
        }
        Kelm::KelmVector2 anchor;
        if (at && at->GetClip() && at->mWidget) {
            const Kelm::KelmVector2 p = at->GetClip()->GetWorldPosition();
            const float w = static_cast<float>(at->mWidget->GetWidth()), h = static_cast<float>(at->mWidget->GetHeight());
            // The button's position is taken as its corner. At (100, 200) and 60 by 40 in size,
            // the anchor is (160, 220) for the right arrow, (130, 200) for the bottom one and
            // (100, 220) for the left one.
            anchor = arrow == kArrowRight    ? Kelm::KelmVector2(p.x + w, p.y + h / 2)
                     : arrow == kArrowBottom ? Kelm::KelmVector2(p.x + w / 2, p.y)
                                             : Kelm::KelmVector2(p.x, p.y + h / 2);
        }
        // A free kind's negative value is no price: it shows, and costs, 0.
        const int price = std::max(0, static_cast<int>(slot->mStep->price));
        ShowHintPanel(slot->mStep->title, slot->mStep->hint, anchor, std::to_string(price),
                      GetPoints() < price ? 2 : 0, arrow);
    } else {
        HideHintPanel();
    }
    // This must come before the preview below, or the records would be applied over it.
    ApplyAllRecords();
    for (const BuyItemSlotPtr& each : mBuySlots) each->mClip->SetScale(1.0f, 1.0f);
    if (!showsKind) return;
    const boost::shared_ptr<IGame> self = GetSelf();
    // The record's other kinds are reverted, so a bought kind does not show together with the one
    // being previewed.
    for (const boost::shared_ptr<TUpgrade>& step : slot->mConfig->steps) {
        if (step == slot->mStep) {
            step->Apply(self);
            HighlightStep(step);
        } else {
            step->Revert(self);
        }
    }
    slot->mClip->SetScale(kHoverScale, kHoverScale);
}

void TBoardingHouseImpl::HighlightStep(const boost::shared_ptr<TUpgrade>& step) {
    // The hover code calls this every frame; without this return the copies would be rebuilt and
    // the pulse would restart each time.
    if (step == mHighlightedStep) return;
    mHighlightedStep = step;
    // The copies are children of scene clips, so clearing the list alone would leave them in the
    // scene.
    for (const TClipPtr& copy : mHighlights) {
        if (const TClipPtr parent = copy->GetParent()) parent->RemoveChild(copy);
    }
    mHighlights.clear();
    mfHighlightTime = 0.0f;
    if (!step) return;
    const boost::shared_ptr<Kelm::Scene> scene = GetScene();
    const TClipPtr root = scene ? scene->GetRoot() : TClipPtr();
    const int mask = scene ? scene->GetActiveGroups() : -1;
    if (root && step->clipSet) {
        for (const std::string& path : step->clipSet->clips) {
            const TClipPtr object = root->FindChild(path);
            // Objects whose groups are switched off get no copy. With active groups 5, an object
            // in group 2 is skipped, since 2 & 5 is 0.
            if (!object || (object->GetGroupMask() & mask) == 0) continue;
            const TClipPtr copy = object->CloneClip();
            if (!copy) continue;
            copy->SetName("__" + object->GetName() + "Highlighted");
            if (const TClipPtr parent = object->GetParent()) parent->InsertChildAfter(object, copy);
            SetImageAdditiveRecursive(copy, true);
            mHighlights.push_back(copy);
        }
    }
    // Colours the new copies at once, without moving time on: at time 0 the alpha is 0.25 * 255,
    // cut to 63.
    UpdateHighlight(0.0f);
}

void TBoardingHouseImpl::UpdateHighlight(float dt) {
    const float t = mfHighlightTime;
    mfHighlightTime = t + dt;
    // The sine is squeezed into 0 to 0.5, one full pulse per unit of time: alpha 63 at time 0,
    // about 127 at 0.25 and about 0 at 0.75.
    const float a = (std::sin(t * 3.1415f * 2.0f) * 0.5f + 0.5f) * 0.5f;
    const Kelm::Color colour(255, 255, 255, static_cast<int>(a * 255.0f));
    for (const TClipPtr& copy : mHighlights) SetColorRecursive(copy, colour);
}

void TBoardingHouseImpl::UpdateGroupMask() {
    // Bit 1 is on whatever is bought; masks 2 and 4 from two bought kinds make 7. A mask of -1
    // means the kind switches no group, and has to be left out because its set bits would turn on
    // every group.
    int mask = 1;
    if (mConfig) {
        for (const auto& entry : mConfig->upgradeConfigs) {
            const boost::shared_ptr<TUpgrade> current = entry.second->GetCurrentUpgrade();
            if (current && current->groupMask != -1) mask |= current->groupMask;
        }
    }
    if (const boost::shared_ptr<Kelm::Scene> scene = GetScene()) scene->SetActiveGroups(mask);
}
