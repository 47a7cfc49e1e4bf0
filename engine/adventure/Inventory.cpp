/*
 * Stores items in a row of named stacks and keeps dropped ones in a separate floating list.
 * AddItemDirect puts an item straight into a stack, while AddItem lists it as floating and
 * reserves a cell by name. TakeItem searches the stacks alone; RemoveItem and HasItem search the
 * floating items too. Both ways of adding give the item a weak reference to this container, which
 * is empty unless the self reference was set, as Create does. Switching the strip off or blocking
 * it stops adding and taking, but not removal.
 */
#include "engine/adventure/Inventory.h"

#include <cmath>

#include "engine/adventure/Item.h"
#include "engine/core/KelmMatrix3.h"
#include "engine/core/Services.h"
#include "engine/graphics/GuiGraphics.h"
#include "engine/scene/Transform.h"
#include "engine/adventure/TakeUseGamesBase.h"
#include "engine/widgets/IZoomManager.h"

namespace Kelm {

namespace {
// Items sit this far below the strip's top; a drop counts on the strip above this depth.
const float kItemDrop = 24.0f;
const float kStripDepth = 48.0f;
}  // namespace

boost::shared_ptr<Inventory> Inventory::Create() {
    boost::shared_ptr<Inventory> inventory(new Inventory);
    inventory->SetSelf(inventory);
    return inventory;
}

// A virtual call from a destructor reaches this class's own Clear, not an override in a derived
// class.
Inventory::~Inventory() { Clear(); }

boost::weak_ptr<ItemContainer> Inventory::ContainerRef() const {
    return boost::weak_ptr<ItemContainer>(boost::shared_ptr<ItemContainer>(mSelf.lock()));
}

void Inventory::SetWorldTransform(const KelmMatrix3& world) {
    mX = world.m20;
    mY = world.m21;
    LayoutCells();
}

void Inventory::mSetActive(bool active) {
    for (sFloating& f : mFloating)
        if (f.item) f.item->mSetActive(active);
    for (sGroup& cell : mCells)
        for (const boost::shared_ptr<Item>& item : cell.items)
            if (item) item->mSetActive(active);
    mActive = active;
}

// A cell of the same name comes first, then the first unnamed one. When all twelve carry other
// names, the answer is the last cell, index 11, so the result is a valid index in every case.
int Inventory::FindCell(const Item& item) const {
    for (int i = 0; i < kCellCount; ++i)
        if (mCells[i].name == item.GetName()) return i;
    for (int i = 0; i < kCellCount; ++i)
        if (mCells[i].name.empty()) return i;
    return kCellCount - 1;
}

int Inventory::PutInCell(const boost::shared_ptr<Item>& item, int cell) {
    if (cell < 0 || cell >= kCellCount) cell = kCellCount - 1;
    // Only the top item of a stack reacts to the mouse.
    if (!mCells[cell].items.empty()) item->mSetActive(false);
    mCells[cell].items.push_back(item);
    return cell;
}

// Centres the top item in its cell: with mX 100 and a width of 60, cell 2 gives 100 + 120 + 30 =
// 250. Covered items keep their old position until they come to the front and this runs again.
void Inventory::LayoutCells() {
    for (int i = 0; i < kCellCount; ++i)
        if (!mCells[i].items.empty())
            mCells[i].items.front()->MoveWithEffects(mX + i * mCellWidth + mCellWidth * 0.5f, mY + kItemDrop);
}

bool Inventory::AddItemDirect(boost::shared_ptr<Item>& item) {
    if (!mActive || mBlocked) return false;
    if (!item || item->GetState() == Item::kInInventory) return false;
    int c = FindCell(*item);
    mCells[c].name = item->GetName();
    c = PutInCell(item, c);
    LayoutCells();
    item->SetContainer(ContainerRef());
    item->SetState(Item::kInInventory);
    // LayoutCells moves just the front item, so an item that joins an existing stack has to be
    // placed here.
    item->MoveWithEffects(mCellWidth * 0.5f + mX + mCellWidth * c, mY + kItemDrop);
    item->SetInTransit(false);
    item->SetHoverTextSuppressed(false);
    item->StopFrontEffect();
    item->FitWidgetToIcon();
    return true;
}

bool Inventory::AddItem(boost::shared_ptr<Item>& item) {
    if (!mActive || mBlocked) return false;
    if (!item || item->GetState() == Item::kInInventory) return false;
    KelmVector2 at = item->GetTransform()->GetWorldTranslation();
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) at = zoom->UnmapPoint(at.x, at.y);
    const float dx = at.x - mX;
    const float dy = at.y - mY;
    int c;
    // With the default width of 60 the strip is 720 wide, and a drop 130 from its left edge hits
    // cell 2. The cell is kept if it has the item's name or an empty stack; otherwise FindCell
    // chooses.
    if (dx >= 0.0f && dx < kCellCount * mCellWidth && dy >= 0.0f && dy < kStripDepth) {
        c = static_cast<int>(dx / mCellWidth);
        if (c < 0) c = 0;
        if (c >= kCellCount) c = kCellCount - 1;
        if (mCells[c].name != item->GetName() && !mCells[c].items.empty()) c = FindCell(*item);
    } else {
        c = FindCell(*item);
    }
    // Named while the item still floats, so that FindCell sends later items of this name here and
    // does not hand the cell out as free.
    mCells[c].name = item->GetName();
    sFloating entry;
    entry.item = item;
    entry.cell = c;
    mFloating.push_back(entry);
    item->SetContainer(ContainerRef());
    item->SetInTransit(true);
    item->SetState(Item::kInInventory);
    item->SetFiltering(true);
    item->FitWidgetToIcon();
    return true;
}

int Inventory::FindItemCell(int handle) const {
    for (int i = 0; i < kCellCount; ++i)
        for (const boost::shared_ptr<Item>& item : mCells[i].items)
            if (item && item->GetTableIndex() == handle) return i;
    return -1;
}

boost::shared_ptr<Item> Inventory::TakeItem(int handle) {
    if (!mActive || mBlocked) return boost::shared_ptr<Item>();
    for (int i = 0; i < kCellCount; ++i) {
        std::vector<boost::shared_ptr<Item>>& stack = mCells[i].items;
        for (size_t p = 0; p < stack.size(); ++p) {
            if (!stack[p] || stack[p]->GetTableIndex() != handle) continue;
            // A copy of the pointer, not a reference: RemoveFromCell erases the stack's own entry
            // before the item is returned.
            const boost::shared_ptr<Item> item = stack[p];
            item->SetState(Item::kOnCursor);
            item->mSetActive(true);
            RemoveFromCell(i, p);
            LayoutCells();
            return item;
        }
    }
    return boost::shared_ptr<Item>();
}

// The next item in the stack becomes active, and a cell that loses its last item loses its name
// and is free again. Callers run LayoutCells afterwards to move the new front item into place.
void Inventory::RemoveFromCell(int cell, size_t position) {
    if (cell < 0 || cell >= kCellCount || position >= mCells[cell].items.size()) return;
    std::vector<boost::shared_ptr<Item>>& stack = mCells[cell].items;
    if (stack[position]) stack[position]->ClearContainer();
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(position));
    if (!stack.empty())
        stack.front()->mSetActive(true);
    else
        mCells[cell].name.clear();
}

bool Inventory::RemoveFloating(int handle) {
    for (size_t i = 0; i < mFloating.size(); ++i) {
        if (!mFloating[i].item || mFloating[i].item->GetTableIndex() != handle) continue;
        mFloating[i].item->ClearContainer();
        mFloating.erase(mFloating.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

// Unlike TakeItem, this works on an inactive or blocked strip and leaves the item's state as it
// was.
bool Inventory::RemoveItem(int handle) {
    const int cell = FindItemCell(handle);
    if (cell < 0) return RemoveFloating(handle);
    std::vector<boost::shared_ptr<Item>>& stack = mCells[cell].items;
    for (size_t p = 0; p < stack.size(); ++p)
        if (stack[p] && stack[p]->GetTableIndex() == handle) {
            RemoveFromCell(cell, p);
            break;
        }
    LayoutCells();
    return true;
}

bool Inventory::HasItem(int handle) {
    if (FindItemCell(handle) >= 0) return true;
    for (const sFloating& f : mFloating)
        if (f.item && f.item->GetTableIndex() == handle) return true;
    return false;
}

void Inventory::Clear() {
    for (sFloating& f : mFloating)
        if (f.item) f.item->ClearContainer();
    for (sGroup& cell : mCells) {
        for (const boost::shared_ptr<Item>& item : cell.items)
            if (item) item->ClearContainer();
        // A kept name still reserves its cell in FindCell, so an item of that name returns to its
        // old place.
        cell.items.clear();  // the names stay
    }
    mFloating.clear();
}

void Inventory::AttachSlots(int cell, const boost::shared_ptr<Inventory>& self) {
    if (cell < 0 || cell >= kCellCount) return;
    const boost::weak_ptr<ItemContainer> ref{boost::shared_ptr<ItemContainer>(self)};
    for (const boost::shared_ptr<Item>& item : mCells[cell].items)
        if (item) item->SetContainer(ref);
}

void Inventory::Render(Graphics* g, const KelmMatrix3& /*m*/) {
    if (!mActive) return;
    DrawItems(g ? GuiGraphics::GetInstance(*g) : nullptr);
}

// Floating items are drawn first, so the stacked ones appear over them. mActive is tested in
// Render, not here.
void Inventory::DrawItems(Graphics* g) {
    for (const sFloating& f : mFloating)
        if (f.item) f.item->RenderInContainer(g);
    for (const sGroup& cell : mCells)
        if (!cell.items.empty()) cell.items.front()->RenderInContainer(g);
}

void Inventory::OnItemEnter(Item* item) {
    if (!mActive || !item || !item->IsInteractive()) return;
    // The application's sound, played through the item's game (the same managers).
    if (TakeUseGamesBase* owner = item->GetOwner()) owner->PlaySound("SND_COMMON_GUI_OVER", 0, 1.0, 0, 0.0f, 0);
}

}  // namespace Kelm
