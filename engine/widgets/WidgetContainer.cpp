/*
 * Keeps the widget tree: child order, manager links, dirty marks, and the update, draw and
 * hit-test walks. Flags and the manager pointer travel down from parent to child, while dirty
 * marks climb to the root, where overlapping siblings are marked as well. Walks that call into
 * children go through a ChildCursor registered with the container, and UnlinkChild adjusts the
 * registered cursors before a node disappears. Adding, removing and reordering therefore have to
 * go through UnlinkChild and InsertWidgetSorted, which keep both the cursors and the z-order
 * valid.
 */
#include "engine/widgets/WidgetContainer.h"

#include <iterator>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/Widget.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

namespace {
// Counts colour-change passes over containers with children.
int gSysColorChangedCount = 0;
}  // namespace

// ---- ChildCursor ----

WidgetContainer::ChildCursor::ChildCursor(WidgetContainer& owner, bool frontToBack)
    : mOwner(owner), mFrontToBack(frontToBack), mPos(owner.mWidgets.end()), mNextCursor(owner.mCursors) {
    // Becomes the head of the owner's cursor list, so nested walks stack up. The owner must
    // outlive the cursor, whose destructor goes through that list again.
    owner.mCursors = this;
}

WidgetContainer::ChildCursor::~ChildCursor() {
    // Walking the links themselves, not the cursors, lets the head and a middle entry be removed
    // in the same way.
    for (ChildCursor** link = &mOwner.mCursors; *link != nullptr; link = &(*link)->mNextCursor) {
        if (*link == this) {
            *link = mNextCursor;
            break;
        }
    }
}

// The end iterator marks the finish in both directions. If B removes itself while a walk over A,
// B, C stands on it, UnlinkChild has already moved the position to C, and mMoved keeps this call
// from stepping past C.
Widget* WidgetContainer::ChildCursor::Next() {
    WidgetList& list = mOwner.mWidgets;
    if (!mStarted) {
        mStarted = true;
        mPos = mFrontToBack ? (list.empty() ? list.end() : std::prev(list.end())) : list.begin();
    } else if (!mMoved && mPos != list.end()) {
        if (!mFrontToBack)
            ++mPos;
        else
            mPos = (mPos == list.begin()) ? list.end() : std::prev(mPos);
    }
    mMoved = false;
    return mPos == list.end() ? nullptr : *mPos;
}

// ---- WidgetContainer ----

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer() {
    // Children outlive a container that goes first: they must not point back at it.
    for (Widget* child : mWidgets) child->mParent = nullptr;
}

TRect<int> WidgetContainer::GetRect() {
    // The position is cut towards zero, so a widget at -0.5 reports 0.
    return TRect<int>(static_cast<int>(mX), static_cast<int>(mY), mWidth, mHeight);
}

bool WidgetContainer::Intersects(WidgetContainer* other) { return GetRect().Intersects(other->GetRect()); }

WidgetContainer::WidgetList::iterator WidgetContainer::FindChild(Widget* widget) {
    for (auto it = mWidgets.begin(); it != mWidgets.end(); ++it)
        if (*it == widget) return it;
    return mWidgets.end();
}

bool WidgetContainer::HasWidget(Widget* widget) { return FindChild(widget) != mWidgets.end(); }

void WidgetContainer::UnlinkChild(WidgetList::iterator it) {
    // Cursors must move before the erase, which invalidates only the iterator to this node. If the
    // neighbour they move to is removed as well, they move on once more. A cursor that has not
    // started holds no child yet and is left alone.
    for (ChildCursor* c = mCursors; c != nullptr; c = c->mNextCursor) {
        if (!c->mStarted || c->mPos != it) continue;
        if (!c->mFrontToBack)
            c->mPos = std::next(it);
        else
            c->mPos = (it == mWidgets.begin()) ? mWidgets.end() : std::prev(it);
        c->mMoved = true;
    }
    mWidgets.erase(it);
}

// Expects the list to be sorted already. The search runs forward over smaller z-orders and inserts
// directly before an equal one, or else backs up over greater ones. In a list with z-orders 0, 0,
// 5, a new 0 goes before both zeros with the hint at the beginning, and between the second 0 and
// the 5 with the hint at the end.
void WidgetContainer::InsertWidgetSorted(WidgetList::iterator hint, Widget* widget) {
    const int z = widget->mZOrder;
    WidgetList::iterator it = hint;
    while (it != mWidgets.end() && (*it)->mZOrder < z) ++it;
    if (it != mWidgets.end() && (it == mWidgets.begin() || (*it)->mZOrder == z)) {
        mWidgets.insert(it, widget);
        return;
    }
    // Backward over the widgets with a greater z-order.
    while (it != mWidgets.begin()) {
        WidgetList::iterator before = std::prev(it);
        if ((*before)->mZOrder <= z) break;
        it = before;
    }
    mWidgets.insert(it, widget);
}

void WidgetContainer::AddWidget(Widget* widget) {
    if (widget == nullptr || HasWidget(widget)) return;
    // A widget lives in one container only; otherwise its destruction would leave
    // the other holding a dead pointer.
    if (widget->mParent != nullptr) widget->mParent->RemoveWidget(widget);
    // The end hint places the newcomer in front of siblings with the same z-order.
    InsertWidgetSorted(mWidgets.end(), widget);
    // Manager and parent are both set before AddedToManager, so the hook can use them.
    widget->mWidgetManager = mWidgetManager;
    widget->mParent = this;
    if (mWidgetManager != nullptr) {
        widget->AddedToManager(mWidgetManager);
        widget->SetDirtyFull();
        mWidgetManager->RecheckMouse();
    }
    SetDirty();
}

void WidgetContainer::RemoveWidget(Widget* widget) {
    // The search compares pointers only, so null or a widget that is no child is ignored without
    // being dereferenced.
    if (FindChild(widget) == mWidgets.end()) return;
    if (WidgetManager* manager = widget->mWidgetManager) {
        manager->DisableWidget(widget);
        widget->RemovedFromManager(manager);
        // Sent while mParent is still set, so the mark reaches this container; afterwards it would
        // stay on the widget alone.
        widget->SetDirty();
        widget->mWidgetManager = nullptr;
    }
    // The handlers above may have moved or removed it already.
    WidgetList::iterator it = FindChild(widget);
    if (it == mWidgets.end()) return;
    widget->mParent = nullptr;
    UnlinkChild(it);
}

void WidgetContainer::DisableWidget(Widget* /*widget*/) {}

void WidgetContainer::RemoveAllWidgets(bool destroy, bool recurse) {
    // Takes the front child afresh each time, because the removal hooks may change the list. An
    // override of RemoveWidget must really take the child out, or this loop does not end.
    while (!mWidgets.empty()) {
        Widget* child = mWidgets.front();
        RemoveWidget(child);
        // Comes before the delete, while the child still knows its own children. With destroy but
        // without recurse, the grandchildren survive with no parent. Destroy requires children
        // allocated with new.
        if (recurse) child->RemoveAllWidgets(destroy, recurse);
        if (destroy) delete child;
    }
}

void WidgetContainer::SetFocus(Widget* /*widget*/) {}

namespace {
// 0 neither met, 1 a met first, 2 b met first.
int FindFirst(const WidgetContainer::WidgetList& list, Widget* a, Widget* b) {
    for (Widget* w : list) {
        if (w == a) return 1;
        if (w == b) return 2;
        if (int found = FindFirst(w->GetWidgets(), a, b)) return found;
    }
    return 0;
}
}  // namespace

// An ancestor counts as below its descendants. The result is also true when only a is in the tree,
// and false when neither is.
bool WidgetContainer::IsBelow(Widget* a, Widget* b) { return FindFirst(mWidgets, a, b) == 1; }

void WidgetContainer::SetAllDirty() {
    SetDirty();
    ChildCursor cursor(*this, false);
    while (Widget* child = cursor.Next()) {
        // Set first so that the child's own SetDirty, which comes back to this container, stops at
        // once in SetDirtyWithOverlaps and does no overlap tests for each child.
        child->mDirty = true;
        child->SetAllDirty();
    }
}

void WidgetContainer::Reorder(Widget* widget, bool hintAtEnd, Widget* hintWidget, bool afterHint) {
    WidgetList::iterator it = FindChild(widget);
    if (it == mWidgets.end()) return;
    // Unlinking comes before the hint is taken, so the hint can never be the erased node. A widget
    // given as its own reference is no longer found and gets the end hint.
    UnlinkChild(it);
    WidgetList::iterator hint = hintAtEnd ? mWidgets.end() : mWidgets.begin();
    if (hintWidget != nullptr) {
        hint = FindChild(hintWidget);
        if (afterHint && hint != mWidgets.end()) ++hint;
    }
    InsertWidgetSorted(hint, widget);
    widget->OrderChanged();
}

// Z-order still rules: a widget with z-order 0 goes in front of the other zeros but stays behind a
// 5. SetZOrder only stores the number, so a child takes its new place when one of these calls
// reorders it.
void WidgetContainer::BringToFront(Widget* widget) { Reorder(widget, true, nullptr, false); }

void WidgetContainer::BringToBack(Widget* widget) { Reorder(widget, false, nullptr, false); }

void WidgetContainer::PutBehind(Widget* widget, Widget* reference) {
    // A reference that is no child leaves the hint at the end.
    Reorder(widget, true, reference, false);
}

void WidgetContainer::PutInfront(Widget* widget, Widget* reference) { Reorder(widget, true, reference, true); }

// Each level is truncated separately, as in the hit test: a child at 0.6 in a parent at 0.6 gives
// 0, not 1.
TPoint<int> WidgetContainer::GetAbsPos() {
    TPoint<int> p(static_cast<int>(mX), static_cast<int>(mY));
    if (mParent != nullptr) {
        const TPoint<int> q = mParent->GetAbsPos();
        p.x += q.x;
        p.y += q.y;
    }
    return p;
}

void WidgetContainer::SetDirtyWithOverlaps(Widget* child) {
    // This test ends the recursion; without it two overlapping siblings could mark each other
    // forever.
    if (child->mDirty) return;
    SetDirty();
    child->mDirty = true;
    // Only the root compares siblings. At deeper levels the mark has already been passed up by
    // SetDirty.
    if (mParent != nullptr) return;
    // What lies behind shows through a child with alpha, so both directions need marking. An
    // opaque child affects only the siblings drawn after it.
    if (child->mHasAlpha) {
        SetDirtyFull(child);
        return;
    }
    WidgetList::iterator it = FindChild(child);
    if (it == mWidgets.end()) return;
    for (++it; it != mWidgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) SetDirtyWithOverlaps(sibling);
    }
}

void WidgetContainer::SetDirty() {
    // The cast holds because AddWidget sets mParent, and it accepts only Widgets. With a parent,
    // the parent sets this node's mDirty.
    if (mParent != nullptr)
        mParent->SetDirtyWithOverlaps(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::SetDirtyFull(Widget* child) {
    SetDirtyFull();
    child->mDirty = true;
    if (mParent != nullptr) return;
    WidgetList::iterator at = FindChild(child);
    if (at == mWidgets.end()) return;
    // The child's area clipped to this container: its first and last pixel.
    const TRect<int> area = child->GetRect().Intersection(TRect<int>(0, 0, mWidth, mHeight));
    // The last pixel is needed because HitTest leaves the right and bottom edges open: x 10 with
    // width 20 ends at 29. For a rectangular sibling, hitting these two opposite corners means it
    // covers the whole area.
    const int left = area.x, top = area.y;
    const int right = area.x + area.width - 1, bottom = area.y + area.height - 1;
    // Behind the child, front-most first, down to an opaque sibling that covers it.
    for (WidgetList::iterator it = at; it != mWidgets.begin();) {
        --it;
        Widget* sibling = *it;
        if (!sibling->mVisible) continue;
        // Nothing behind such a sibling can show in this area, so the search stops after marking
        // it.
        if (!sibling->mHasAlpha && !sibling->mHasTransparencies && sibling->HitTest(left, top) &&
            sibling->HitTest(right, bottom)) {
            sibling->SetDirty();
            break;
        }
        if (sibling->Intersects(child)) SetDirtyWithOverlaps(sibling);
    }
    // Every visible overlapping sibling in front is marked, with no early stop, since redrawing
    // the child would paint over it.
    for (WidgetList::iterator it = std::next(at); it != mWidgets.end(); ++it) {
        Widget* sibling = *it;
        if (sibling->mVisible && sibling->Intersects(child)) SetDirtyWithOverlaps(sibling);
    }
}

void WidgetContainer::SetDirtyFull() {
    if (mParent != nullptr)
        mParent->SetDirtyFull(static_cast<Widget*>(this));
    else
        mDirty = true;
}

void WidgetContainer::AddedToManager(WidgetManager* manager) {
    ChildCursor cursor(*this, false);
    while (Widget* child = cursor.Next()) {
        // The pointer is set before the hook runs. An override that does not call this version
        // leaves its descendants without a manager.
        child->mWidgetManager = manager;
        child->AddedToManager(manager);
    }
    SetDirty();
}

void WidgetContainer::RemovedFromManager(WidgetManager* manager) {
    {
        ChildCursor cursor(*this, false);
        while (Widget* child = cursor.Next()) {
            manager->DisableWidget(child);
            child->RemovedFromManager(manager);
            // Cleared last, the reverse of adding, so the child's hook still has its manager.
            child->mWidgetManager = nullptr;
        }
    }
    manager->ForgetContainer(this);
    std::vector<Widget*> added;
    // Swapped out first, so a nested call during the removals finds an empty list and does not
    // remove the same widgets again.
    added.swap(mManagerAddedWidgets);
    for (Widget* w : added) manager->RemoveWidget(w);
}

void WidgetContainer::UpdateStep() { ++mUpdateCount; }

void WidgetContainer::UpdateAll(int flags) {
    flags = ApplyFlags(flags);
    if (IsBitSet(flags, kFlagAlwaysDirty)) SetDirty();
    if (mWidgetManager == nullptr) return;
    // A node steps at most once per manager update count, even if the walk reaches it twice within
    // one count.
    if (IsBitSet(flags, kFlagUpdate) && mLastWMUpdateCount != mWidgetManager->mUpdateCount) {
        mLastWMUpdateCount = mWidgetManager->mUpdateCount;
        UpdateStep();
    }
    ChildCursor cursor(*this, false);
    // A disabled child is skipped together with everything below it.
    while (Widget* child = cursor.Next())
        if (!child->mDisabled) child->UpdateAll(flags);
}

void WidgetContainer::Update(float /*step*/) {}

// Unlike UpdateAll, this has no once-per-count guard and needs no manager: each call updates the
// node again.
void WidgetContainer::UpdateAllF(int flags, float step) {
    flags = ApplyFlags(flags);
    if (IsBitSet(flags, kFlagUpdate)) Update(step);
    ChildCursor cursor(*this, false);
    while (Widget* child = cursor.Next())
        if (!child->mDisabled) child->UpdateAllF(flags, step);
}

void WidgetContainer::Draw(Graphics* /*g*/) {}

void WidgetContainer::DrawAll(int flags, Graphics* g) {
    // Overlays queued below this node's threshold are flushed before the node draws.
    if (mWidgetManager != nullptr && mWidgetManager->mLowestOverlayPriority < mOverlayThreshold)
        mWidgetManager->FlushOverlays(mOverlayThreshold);
    flags = ApplyFlags(flags);
    // Without the draw flag only this node's own drawing is left out. Its children are still
    // walked, and a child's add mask can switch the flag back on.
    if (IsBitSet(flags, kFlagDraw)) Draw(g);
    ChildCursor cursor(*this, false);
    while (Widget* child = cursor.Next()) {
        if (!child->mVisible) continue;
        // Each child gets its own copy, so its translation does not add up with that of the next
        // sibling.
        Graphics childGraphics(*g);
        childGraphics.Translate(child->mX, child->mY);
        child->DrawAll(flags, &childGraphics);
        // Cleared so that the next change is passed on again, since SetDirtyWithOverlaps ignores a
        // child that is already dirty. The node on which the walk starts keeps its own flag.
        child->mDirty = false;
    }
}

void WidgetContainer::SysColorChangedAll() {
    SysColorChanged();
    if (mWidgets.empty()) return;
    ++gSysColorChangedCount;
    ChildCursor cursor(*this, false);
    while (Widget* child = cursor.Next()) child->SysColorChangedAll();
}

void WidgetContainer::SysColorChanged() {}

void WidgetContainer::SetTransform(const KelmMatrix3& transform) { mTransform = transform; }

void WidgetContainer::AddWidgetToManager(Widget* widget, WidgetManager* manager) {
    if (widget == nullptr || manager == nullptr) return;
    // Remembered so that RemovedFromManager can take the widget out again.
    mManagerAddedWidgets.push_back(widget);
    manager->AddWidget(widget);
}

Widget* WidgetContainer::GetWidgetAtHelper(int x, int y, int flags, int& localX, int& localY) {
    // Searches from the front-most child back, the reverse of drawing. No cursor guards this loop,
    // so the hit-test hooks must not change the child list.
    for (WidgetList::reverse_iterator it = mWidgets.rbegin(); it != mWidgets.rend(); ++it) {
        Widget* child = *it;
        const int childFlags = child->ApplyFlags(flags);
        // This and the next three tests skip the child's whole subtree, so the point falls through
        // to siblings behind it.
        if (!IsBitSet(childFlags, kFlagAllowMouse)) continue;
        if (!child->mVisible && !child->mHitTestableWhileHidden) continue;
        if (child->mDisabled) continue;
        if (mExclusiveMouse && !child->mMouseUnderExclusiveParent) continue;
        const int cx = static_cast<int>(child->mX), cy = static_cast<int>(child->mY);
        // Descendants are drawn over the child, so they are tried first, with the unmapped point.
        // They can be found even when the child itself has mMouseVisible off.
        if (Widget* found = child->GetWidgetAtHelper(x - cx, y - cy, childFlags, localX, localY)) return found;
        int mx = x, my = y;
        child->MapMousePos(mx, my);
        // The inside test uses this container's coordinates, the visibility test the child's own.
        // For a child at (10, 20), an unmapped point (15, 27) becomes (5, 7). The outputs are
        // written only on a hit.
        if (child->mMouseVisible && child->IsPointInside(mx, my) && child->IsPointVisible(mx - cx, my - cy)) {
            localX = mx - cx;
            localY = my - cy;
            return child;
        }
    }
    return nullptr;
}

}  // namespace Kelm
