#pragma once
// A fixed row of slots, each holding at most one item. Items are told apart by
// identity, by kind and by group bits; every change of a slot goes through
// SetSlotItem or ClearSlot, whose hook sees the slot before the change.
#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

class IGame;
class TItem;

class IInventory {
public:
    typedef boost::shared_ptr<TItem> TItemPtr;

    virtual ~IInventory() {}
    // Into the first free slot; false (and no change) when full or for no item.
    virtual bool AddItem(const TItemPtr& item) = 0;
    // The first slot holding it.
    virtual void RemoveItem(const TItemPtr& item) = 0;
    virtual void RemoveItemOfKind(int32_t kind) = 0;
    // all: items holding every bit of the mask (mask 0: every item); else items
    // sharing a bit with it (mask 0: none).
    virtual void RemoveItemsInGroups(int32_t mask, bool all) = 0;
    virtual void RemoveAllOfItem(const TItemPtr& item) = 0;
    virtual void RemoveAllOfKind(int32_t kind) = 0;
    virtual void RemoveItemsInGroupsExceptItem(const TItemPtr& item, int32_t mask, bool all) = 0;
    virtual void RemoveItemsInGroupsExceptKind(int32_t kind, int32_t mask, bool all) = 0;
    virtual bool HasItemsInGroups(int32_t mask, bool all) = 0;
    virtual bool HasItem(const TItemPtr& item) = 0;
    virtual bool HasItemOfKind(int32_t kind) = 0;
    // An item of group 1, 2 or 4.
    virtual bool HasAnyItem() = 0;
    virtual int GetSlotCount() = 0;
    virtual bool HasFreeSlot() = 0;
    virtual int CountItemsInGroups(int32_t mask, bool all) = 0;
    virtual int CountItem(const TItemPtr& item) = 0;
    virtual int CountItemsOfKind(int32_t kind) = 0;

    // The names the hotel's entities use.
    int CountKind(int32_t kind) { return CountItemsOfKind(kind); }
    bool HasGroup(int32_t mask, bool all) { return HasItemsInGroups(mask, all); }
    bool HasKind(int32_t kind) { return HasItemOfKind(kind); }
    void RemoveKind(int32_t kind) { RemoveItemOfKind(kind); }
    void RemoveGroupExceptKind(int32_t kind, int32_t mask, bool all) {
        RemoveItemsInGroupsExceptKind(kind, mask, all);
    }
};

class TInventoryBase : public IInventory {
public:
    class TSlot {
    public:
        int32_t index = 0;
        TItemPtr item;
    };
    typedef boost::shared_ptr<TSlot> TSlotPtr;

    // Empties the slots of groups 1, 2 and 4 (the subclass's hook is gone by then).
    ~TInventoryBase() override;

    bool AddItem(const TItemPtr& item) override;
    void RemoveItem(const TItemPtr& item) override;
    void RemoveItemOfKind(int32_t kind) override;
    void RemoveItemsInGroups(int32_t mask, bool all) override;
    void RemoveAllOfItem(const TItemPtr& item) override;
    void RemoveAllOfKind(int32_t kind) override;
    void RemoveItemsInGroupsExceptItem(const TItemPtr& item, int32_t mask, bool all) override;
    void RemoveItemsInGroupsExceptKind(int32_t kind, int32_t mask, bool all) override;
    bool HasItemsInGroups(int32_t mask, bool all) override;
    bool HasItem(const TItemPtr& item) override;
    bool HasItemOfKind(int32_t kind) override;
    bool HasAnyItem() override;
    int GetSlotCount() override { return static_cast<int>(mSlots.size()); }
    bool HasFreeSlot() override { return static_cast<bool>(FindFreeSlot()); }
    int CountItemsInGroups(int32_t mask, bool all) override;
    int CountItem(const TItemPtr& item) override;
    int CountItemsOfKind(int32_t kind) override;

    virtual boost::shared_ptr<IGame> GetGame() { return mGame.lock(); }
    // Called before the slot changes: the index, its item now, the item to come.
    virtual void OnSlotChanged(int32_t /*index*/, const TItemPtr& /*previous*/, const TItemPtr& /*next*/) {}
    // Once, by the subclass's set-up: count empty slots numbered from 0.
    virtual void Init(const boost::shared_ptr<TInventoryBase>& self, const boost::shared_ptr<IGame>& game,
                      int count);

    void SetSlotItem(const TSlotPtr& slot, const TItemPtr& item);
    void ClearSlot(const TSlotPtr& slot);
    // The first slot without an item; empty when all are taken.
    TSlotPtr FindFreeSlot() const;
    const std::vector<TSlotPtr>& GetSlots() const { return mSlots; }

protected:
    std::vector<TSlotPtr> SelectByKind(int32_t kind) const;
    std::vector<TSlotPtr> SelectByItem(const TItemPtr& item) const;
    std::vector<TSlotPtr> SelectByGroups(int32_t mask, bool all) const;
    void ClearFirst(const std::vector<TSlotPtr>& slots);
    void ClearAll(const std::vector<TSlotPtr>& slots);

    boost::weak_ptr<TInventoryBase> mSelf;
    boost::weak_ptr<IGame> mGame;
    std::vector<TSlotPtr> mSlots;
};
