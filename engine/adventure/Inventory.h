#pragma once
// The player's item strip: twelve cells, each holding a stack of items of one
// name (only the top item is drawn and reacts), drawn through the GUI graphics
// over the scene as the content of a clip that places it. Items dropped onto
// the strip float where they were dropped, in the cell reserved for them.
// Main thread only.
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/adventure/ItemContainer.h"
#include "engine/scene/ClipContent.h"

namespace Kelm {

class Item;

class Inventory : public TUpdatable, public ItemContainer {
    // The archive record (engine/persist) reads and writes the fields.
    template <class Archive>
    friend void serialize(Archive& ar, Inventory& object, const unsigned int version);
public:
    static constexpr int kCellCount = 12;

    struct sGroup {
        std::vector<boost::shared_ptr<Item>> items;  // the first is the top item
        std::string name;                            // empty: a free cell
    };
    struct sFloating {
        boost::shared_ptr<Item> item;
        int32_t cell = 0;
    };

    Inventory() = default;
    // Made in a shared pointer with its self reference set.
    static boost::shared_ptr<Inventory> Create();
    ~Inventory() override;

    TClipContent* Clone() override { return nullptr; }
    void Render(Graphics* g, const KelmMatrix3& m) override;
    void SetWorldTransform(const KelmMatrix3& world) override;
    virtual bool AddItemDirect(boost::shared_ptr<Item>& item);
    virtual void Clear();

    bool AddItem(boost::shared_ptr<Item>& item) override;
    boost::shared_ptr<Item> TakeItem(int handle) override;
    bool RemoveItem(int handle) override;
    bool HasItem(int handle) override;
    void DrawItems(Graphics* g) override;
    void OnItemEnter(Item* item) override;

    // Registered as "Inventory::mSetActive": reaches the covered items too.
    void mSetActive(bool active);
    int FindCell(const Item& item) const;
    int PutInCell(const boost::shared_ptr<Item>& item, int cell);
    void LayoutCells();
    void RemoveFromCell(int cell, size_t position);
    bool RemoveFloating(int handle);
    void AttachSlots(int cell, const boost::shared_ptr<Inventory>& self);

    void SetSelf(const boost::weak_ptr<Inventory>& self) { mSelf = self; }
    void SetBlocked(bool on) { mBlocked = on; }
    bool IsActive() const { return mActive; }
    float GetCellWidth() const { return mCellWidth; }
    void SetCellWidth(float w) { mCellWidth = w; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    const sGroup& GetCell(int i) const { return mCells[i]; }
    const std::vector<sFloating>& GetFloating() const { return mFloating; }
    // The cell holding the item of that table index, -1 when none does.
    int FindItemCell(int handle) const;

private:
    boost::weak_ptr<ItemContainer> ContainerRef() const;

    boost::weak_ptr<Inventory> mSelf;
    float mCellWidth = 60.0f;
    bool mBlocked = false;
    bool mActive = true;
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mPanelWidth = 720;
    int32_t mPanelHeight = 64;
    sGroup mCells[kCellCount];
    std::vector<sFloating> mFloating;
};

}  // namespace Kelm
