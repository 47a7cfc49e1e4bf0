#pragma once
// What holds items: the inventory and the item slots. Items name their holder
// through a weak pointer to this interface.
#include <boost/shared_ptr.hpp>

namespace Kelm {

class Graphics;
class Item;

class ItemContainer {
public:
    virtual ~ItemContainer() = default;
    // Takes the item in.
    virtual bool AddItem(boost::shared_ptr<Item>& item) = 0;
    // Hands the held item of that table index out onto the cursor.
    virtual boost::shared_ptr<Item> TakeItem(int handle) = 0;
    // Drops the held item of that index without changing its state.
    virtual bool RemoveItem(int handle) = 0;
    virtual bool HasItem(int handle) = 0;
    virtual void DrawItems(Graphics* /*g*/) {}
    virtual void SetHidden(bool /*hidden*/) {}
    virtual void OnItemEnter(Item* /*item*/) {}
    virtual void OnItemLeave(Item* /*item*/) {}
};

}  // namespace Kelm
