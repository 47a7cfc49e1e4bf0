/*
 * Keeps an inventory's picture in step with its contents and state. Create builds the object, and
 * SetUp counts the slots, hides the states and hands the count to the base. After that, state and
 * direction together choose which child of the clip shows, falling back from the exact direction
 * to the bare state name. Slot changes go to every state clip, hidden ones too, so a change of
 * state needs no work on the items.
 */
#include "game/model/Chest.h"

#include <boost/bind/bind.hpp>

#include "engine/core/StringUtils.h"
#include "engine/scene/Clip.h"
#include "game/model/ImageAnimation.h"
#include "game/model/Item.h"
#include "game/model/SceneText.h"

using Kelm::Clip;

std::string ChestStateName(EChestState::TYPE state) {
    switch (state) {
    case EChestState::kIdle: return "Idle";
    case EChestState::kMove: return "Move";
    case EChestState::kEat: return "Eat";
    default: return std::string();
    }
}

boost::shared_ptr<TChest> TChest::Create(const boost::shared_ptr<IGame>& game, const TClipPtr& clip) {
    const boost::shared_ptr<TChest> chest(new TChest);
    chest->SetUp(chest, game, clip);
    return chest;
}

void TChest::SetUp(const boost::shared_ptr<TChest>& self, const boost::shared_ptr<IGame>& game,
                   const TClipPtr& clip) {
    // The first state clip with "Slots" sets the count; without a clip or any "Slots" it stays 0.
    int count = 0;
    if (clip) {
        for (const TClipPtr& state : clip->GetChildren()) {
            if (const TClipPtr slots = state->FindChild("Slots")) {
                count = slots->GetChildCount();
                break;
            }
        }
    }
    mClip = clip;
    mState = EChestState::kNone;
    mDirection = 1;
    if (mClip) {
        // kNone has an empty name, so no clip matches and this call only hides the states.
        ShowStateClip(EChestState::kNone, mDirection);
        mClip->SetVisible(false);
        for (const TClipPtr& state : mClip->GetChildren()) StartVariantCycling(state);
    }
    Init(self, game, count);
}

TChest::TClipPtr TChest::GetStateClip(EChestState::TYPE state, int32_t direction) const {
    const std::string name = ChestStateName(state);
    if (name.empty() || !mClip) return TClipPtr();
    // Names run from most exact to plainest. For kMove with direction 6 (2 left plus 4 up) they
    // are "MoveUpLeft", then "MoveLeft" (6 & ~12 is 2), then "MoveUp" (6 & ~3 is 4), then "Move".
    std::vector<std::string> names{name + DirectionName(direction)};
    if (direction & 3) names.push_back(name + DirectionName(direction & ~12));
    if (direction & 12) names.push_back(name + DirectionName(direction & ~3));
    names.push_back(name);
    for (const std::string& candidate : names)
        if (const TClipPtr clip = mClip->FindChild(candidate)) return clip;
    return TClipPtr();
}

void TChest::ShowStateClip(EChestState::TYPE state, int32_t direction) {
    if (!mClip) return;
    for (const TClipPtr& child : mClip->GetChildren()) child->SetVisible(false);
    if (const TClipPtr shown = GetStateClip(state, direction)) shown->SetVisible(true);
}

void TChest::SetState(EChestState::TYPE state) {
    ShowStateClip(state, mDirection);
    mState = state;
}

void TChest::SetDirection(int32_t direction) {
    mDirection = direction;
    ShowStateClip(mState, mDirection);
}

void TChest::StartEating() {
    if (mState == EChestState::kEat) return;
    // Taken before mState changes, because the completion restores it; the return above keeps kEat
    // from being stored as the state to go back to.
    const EChestState::TYPE previous = mState;
    ShowStateClip(EChestState::kEat, mDirection);
    mState = EChestState::kEat;
    const TClipPtr eat = GetStateClip(mState, mDirection);
    const boost::weak_ptr<TChest> self = boost::static_pointer_cast<TChest>(mSelf.lock());
    // The chest may be gone when the clip ends: the completion holds it weakly.
    PlayImageOnce(eat ? FindImageObject(eat, false) : TClipPtr(), boost::bind(&TChest::EatingEnded, self, previous));
}

void TChest::EatingEnded(const boost::weak_ptr<TChest>& chest, EChestState::TYPE previous) {
    if (const boost::shared_ptr<TChest> c = chest.lock()) c->SetState(previous);
}

void TChest::OnSlotChanged(int32_t index, const TItemPtr& previous, const TItemPtr& next) {
    if (!mClip) return;
    const std::string name = Kelm::FormatString("Slot%02d", index);
    // Old copies go first: new ones get the same name "Item", so a lookup made after adding could
    // find the wrong one.
    if (previous && previous->GetItemClip()) {
        for (const TClipPtr& state : mClip->GetChildren()) {
            const TClipPtr slot = state->FindChild("Slots." + name);
            const TClipPtr shown = slot ? slot->FindChild("Item") : TClipPtr();
            if (shown) slot->RemoveChildClip(shown);
        }
    }
    if (next && next->GetItemClip()) {
        for (const TClipPtr& state : mClip->GetChildren()) {
            const TClipPtr slot = state->FindChild("Slots." + name);
            if (!slot) continue;
            const TClipPtr copy = slot->AddChildCopy(next->GetItemClip());
            // The next change of this slot finds the copy by this name to remove it.
            if (copy) copy->SetName("Item");
        }
    }
}
