#pragma once
// A place in a scene where the player puts an item: an active object that
// holds at most one item, accepts by a condition and an optional filter, and
// tells bound handlers when the right item arrives (done) and on every put
// and take (change). A wrong item is kept, but the put answers false.
// Main thread only.
#include <string>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/adventure/ActiveObject.h"
#include "engine/adventure/ItemContainer.h"

namespace Kelm {

class ItemCondition;

class ItemSlot : public ActiveObject, public ItemContainer {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, ItemSlot& object, const unsigned int version);
public:
    typedef boost::function<void(ItemSlot&, boost::shared_ptr<Item>&, bool)> SlotHandler;
    typedef boost::function<bool(const boost::shared_ptr<Item>&)> AcceptFilter;

    ItemSlot() = default;
    ItemSlot(const char* name, const char* parentPath, const boost::shared_ptr<Scene>& scene)
        : ActiveObject(name, parentPath, scene) {}
    // A slot in a shared pointer with its self pointer set, owned by the game.
    static boost::shared_ptr<ItemSlot> Create(const char* name, const char* parentPath,
                                              const boost::shared_ptr<Scene>& scene, TakeUseGamesBase* owner);

    TClipContent* Clone() override { return nullptr; }
    void MoveTo(float x, float y) override;
    void DrawObject(Graphics* g) override;
    eUseResult Use(boost::shared_ptr<Item>& item) override;
    virtual boost::shared_ptr<Item> TakeItem();

    bool AddItem(boost::shared_ptr<Item>& item) override;
    boost::shared_ptr<Item> TakeItem(int handle) override;
    bool RemoveItem(int handle) override;
    bool HasItem(int handle) override;
    void SetHidden(bool hidden) override;

    // Registered as "ItemSlot::mLockSlot".
    void mLockSlot(bool locked) { mLocked = locked; }
    boost::weak_ptr<ItemContainer> GetContainerRef() const;

    void SetAcceptCondition(const boost::shared_ptr<ItemCondition>& c) { mAcceptCondition = c; }
    void SetDoneCondition(const boost::shared_ptr<ItemCondition>& c) { mDoneCondition = c; }
    void SetAcceptFilter(const AcceptFilter& f) { mAcceptFilter = f; }
    void SetDoneHandler(const SlotHandler& h) { mDoneHandler = h; }
    void SetChangeHandler(const SlotHandler& h) { mChangeHandler = h; }
    void SetSwap(bool on) { mSwap = on; }
    void SetCarryItem(bool on) { mCarryItem = on; }
    void SetSpawnParticle(bool on) { mSpawnParticle = on; }
    void SetOffset(float x, float y) { mOffsetX = x; mOffsetY = y; }
    void SetParticleId(const std::string& id) { mParticleId = id; }
    // A put that a handler refuses reports failure.
    void SetRefused() { mRefused = true; }
    bool IsLocked() const { return mLocked; }
    bool IsDone() const { return mDone; }
    const boost::shared_ptr<Item>& GetItem() const { return mItem; }

private:
    boost::shared_ptr<ItemCondition> mAcceptCondition;
    boost::shared_ptr<ItemCondition> mDoneCondition;
    AcceptFilter mAcceptFilter;
    bool mLocked = false;
    bool mRefused = false;
    boost::shared_ptr<Item> mItem;
    bool mDone = false;
    bool mSwap = false;
    bool mCarryItem = false;
    bool mSpawnParticle = true;
    float mOffsetX = 0.0f;
    float mOffsetY = 0.0f;
    SlotHandler mDoneHandler;
    SlotHandler mChangeHandler;
    std::string mParticleId;
};

}  // namespace Kelm
