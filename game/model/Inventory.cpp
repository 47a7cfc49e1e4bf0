/*
 * Keeps a row of slots and answers questions about its items in two steps: a Select method
 * collects the matching occupied slots into a new vector, then that vector is counted, tested for
 * being empty, or passed to ClearFirst or ClearAll. The slots are shared pointers, so clearing a
 * collected slot changes the row itself. Init has to run before items are added, because without
 * slots AddItem returns false.
 */
#include "game/model/Inventory.h"

#include "game/model/Item.h"

namespace {

// With groups 5 (bits 1 and 4) and mask 6 (bits 2 and 4) the common part is 4: not the whole mask,
// so false when all is set, but not 0, so true otherwise.
bool InGroups(int32_t groups, int32_t mask, bool all) { return all ? (groups & mask) == mask : (groups & mask) != 0; }

}  // namespace

TInventoryBase::~TInventoryBase() {
    // Only this class's hook runs from here on, which shows nothing.
    RemoveItemsInGroups(7, false);
}

void TInventoryBase::Init(const boost::shared_ptr<TInventoryBase>& self, const boost::shared_ptr<IGame>& game,
                          int count) {
    mSelf = self;
    mGame = game;
    for (int i = 0; i < count; ++i) {
        const TSlotPtr slot(new TSlot);
        // The index is the slot's position in mSlots, so a second call would number on from the
        // last slot instead of starting again at 0.
        slot->index = static_cast<int32_t>(mSlots.size());
        mSlots.push_back(slot);
    }
}

void TInventoryBase::SetSlotItem(const TSlotPtr& slot, const TItemPtr& item) {
    // The hook gets slot->item by reference as the previous item, so it has to run before the
    // assignment. An item already in the slot is replaced without a check.
    OnSlotChanged(slot->index, slot->item, item);
    slot->item = item;
}

void TInventoryBase::ClearSlot(const TSlotPtr& slot) {
    OnSlotChanged(slot->index, slot->item, TItemPtr());
    slot->item.reset();
}

TInventoryBase::TSlotPtr TInventoryBase::FindFreeSlot() const {
    for (const TSlotPtr& slot : mSlots)
        if (!slot->item) return slot;
    return TSlotPtr();
}

std::vector<TInventoryBase::TSlotPtr> TInventoryBase::SelectByKind(int32_t kind) const {
    std::vector<TSlotPtr> out;
    for (const TSlotPtr& slot : mSlots)
        if (slot->item && slot->item->GetKind() == kind) out.push_back(slot);
    return out;
}

std::vector<TInventoryBase::TSlotPtr> TInventoryBase::SelectByItem(const TItemPtr& item) const {
    std::vector<TSlotPtr> out;
    // Pointers are compared, so two items of one kind stay distinct. Occupied slots alone are
    // looked at, so an empty item matches nothing and RemoveItem does nothing for it.
    for (const TSlotPtr& slot : mSlots)
        if (slot->item && slot->item == item) out.push_back(slot);
    return out;
}

std::vector<TInventoryBase::TSlotPtr> TInventoryBase::SelectByGroups(int32_t mask, bool all) const {
    std::vector<TSlotPtr> out;
    for (const TSlotPtr& slot : mSlots)
        if (slot->item && InGroups(slot->item->GetGroups(), mask, all)) out.push_back(slot);
    return out;
}

void TInventoryBase::ClearFirst(const std::vector<TSlotPtr>& slots) {
    if (!slots.empty()) ClearSlot(slots.front());
}

void TInventoryBase::ClearAll(const std::vector<TSlotPtr>& slots) {
    for (const TSlotPtr& slot : slots) ClearSlot(slot);
}

bool TInventoryBase::AddItem(const TItemPtr& item) {
    const TSlotPtr slot = FindFreeSlot();
    // An empty item is refused because a slot holding one would still count as free.
    if (!slot || !item) return false;
    SetSlotItem(slot, item);
    return true;
}

void TInventoryBase::RemoveItem(const TItemPtr& item) { ClearFirst(SelectByItem(item)); }

void TInventoryBase::RemoveItemOfKind(int32_t kind) { ClearFirst(SelectByKind(kind)); }

void TInventoryBase::RemoveItemsInGroups(int32_t mask, bool all) { ClearAll(SelectByGroups(mask, all)); }

void TInventoryBase::RemoveAllOfItem(const TItemPtr& item) { ClearAll(SelectByItem(item)); }

void TInventoryBase::RemoveAllOfKind(int32_t kind) { ClearAll(SelectByKind(kind)); }

void TInventoryBase::RemoveItemsInGroupsExceptItem(const TItemPtr& item, int32_t mask, bool all) {
    // The selection is a finished copy of the slot list, so clearing slots while walking it does
    // not disturb the loop. An empty item spares nothing.
    for (const TSlotPtr& slot : SelectByGroups(mask, all))
        if (slot->item != item) ClearSlot(slot);
}

void TInventoryBase::RemoveItemsInGroupsExceptKind(int32_t kind, int32_t mask, bool all) {
    // No null test is needed here, as SelectByGroups returns occupied slots and each is visited
    // once.
    for (const TSlotPtr& slot : SelectByGroups(mask, all))
        if (slot->item->GetKind() != kind) ClearSlot(slot);
}

bool TInventoryBase::HasItemsInGroups(int32_t mask, bool all) { return !SelectByGroups(mask, all).empty(); }

bool TInventoryBase::HasItem(const TItemPtr& item) { return !SelectByItem(item).empty(); }

bool TInventoryBase::HasItemOfKind(int32_t kind) { return !SelectByKind(kind).empty(); }

bool TInventoryBase::HasAnyItem() { return HasItemsInGroups(7, false); }

int TInventoryBase::CountItemsInGroups(int32_t mask, bool all) {
    return static_cast<int>(SelectByGroups(mask, all).size());
}

int TInventoryBase::CountItem(const TItemPtr& item) { return static_cast<int>(SelectByItem(item).size()); }

int TInventoryBase::CountItemsOfKind(int32_t kind) { return static_cast<int>(SelectByKind(kind).size()); }
