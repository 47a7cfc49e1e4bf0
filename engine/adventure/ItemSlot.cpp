/*
 * Puts an item into a slot and takes it out again. Use lets ActiveObject answer first and
 * otherwise goes to AddItem, which checks, stores, judges and then calls the handlers; TakeItem
 * undoes this and puts the item on the cursor. Slot and item point at each other, the item weakly,
 * so both links change together.
 */
#include "engine/adventure/ItemSlot.h"

#include "engine/adventure/Item.h"
#include "engine/adventure/ItemCondition.h"
#include "engine/scene/Transform.h"

namespace Kelm {

boost::shared_ptr<ItemSlot> ItemSlot::Create(const char* name, const char* parentPath,
                                             const boost::shared_ptr<Scene>& scene, TakeUseGamesBase* owner) {
    boost::shared_ptr<ItemSlot> slot(new ItemSlot(name, parentPath, scene));
    slot->SetSelfPointer(slot);
    slot->SetOwner(owner);
    return slot;
}

boost::weak_ptr<ItemContainer> ItemSlot::GetContainerRef() const {
    const boost::shared_ptr<BaseObject> self = mSelf.lock();
    if (!self) return boost::weak_ptr<ItemContainer>();
    // Shares ownership with the self pointer but points at the ItemContainer base, so an item's
    // link expires with the slot.
    return boost::shared_ptr<ItemContainer>(self, const_cast<ItemSlot*>(this));
}

void ItemSlot::MoveTo(float x, float y) {
    ActiveObject::MoveTo(x, y);
    if (mCarryItem && mItem) mItem->MoveTo(x, y);
}

void ItemSlot::DrawObject(Graphics* g) {
    if (!mDrawn || !mActive || !mShown) return;
    ActiveObject::DrawObject(g);
    if (mItem) mItem->RenderInContainer(g);
}

eUseResult ItemSlot::Use(boost::shared_ptr<Item>& item) {
    const eUseResult r = ActiveObject::Use(item);
    if (r != kUseNotHandled) return r;
    return AddItem(item) ? kUseDone : kUseRefused;
}

bool ItemSlot::AddItem(boost::shared_ptr<Item>& item) {
    if (!mActive) return false;
    if (!item || item->IsInContainer() || mLocked) return false;
    // Cleared before the handlers run, so a SetRefused from one of them counts for this put alone.
    mRefused = false;
    if (mAcceptFilter && !mAcceptFilter(item)) return false;
    if (mAcceptCondition && !mAcceptCondition->Test(item)) return false;
    if (mItem && !mSwap) return false;

    const boost::shared_ptr<Item> incoming = item;
    item.reset();
    // Must come before TakeItem: dropping the new item turns custom cursors on, and taking the old
    // one turns them off again for the item now held.
    incoming->SetState(Item::kInSlot);
    // With swap the caller now holds the previous item, on the cursor.
    if (mItem) item = TakeItem();
    mItem = incoming;
    mItem->SetContainer(GetContainerRef());
    mItem->StopFrontEffect();
    if (mCarryItem) {
        const KelmVector2 at = mTransform->GetWorldTranslation();
        mItem->MoveTo(at.x + mOffsetX, at.y + mOffsetY);
    }
    // Without a done condition any accepted item is right.
    mDone = mDoneCondition ? mDoneCondition->Test(mItem) : true;
    if (mDone && mDoneHandler) {
        if (mSpawnParticle) mItem->SpawnParticle(mParticleId.c_str(), true);
        boost::shared_ptr<Item> held = mItem;
        mDoneHandler(*this, held, true);
    }
    // The done handler may have emptied the slot, hence the second look at mItem.
    if (mChangeHandler && mItem) {
        boost::shared_ptr<Item> held = mItem;
        mChangeHandler(*this, held, true);
    }
    return mDone && !mRefused;
}

boost::shared_ptr<Item> ItemSlot::TakeItem() {
    if (!mActive || mLocked || !mItem) return boost::shared_ptr<Item>();
    boost::shared_ptr<Item> item = mItem;
    item->SetState(Item::kOnCursor);
    item->ClearContainer();
    mItem.reset();
    // The slot is already empty here, while mDone still describes the item just taken.
    if (mDone && mDoneHandler) mDoneHandler(*this, item, false);
    if (mChangeHandler) mChangeHandler(*this, item, false);
    return item;
}

boost::shared_ptr<Item> ItemSlot::TakeItem(int handle) {
    if (mActive && !mLocked && mItem && mItem->GetTableIndex() == handle) return TakeItem();
    return boost::shared_ptr<Item>();
}

// Works on a locked or inactive slot too, and calls no handler.
bool ItemSlot::RemoveItem(int handle) {
    if (!mItem || mItem->GetTableIndex() != handle) return false;
    mItem->ClearContainer();
    mItem.reset();
    return true;
}

bool ItemSlot::HasItem(int handle) { return mItem && mItem->GetTableIndex() == handle; }

void ItemSlot::SetHidden(bool hidden) {
    BaseObject::SetHidden(hidden);
    if (mItem) mItem->SetHidden(hidden);
}

}  // namespace Kelm
