#pragma once
// The base of every node of the widget tree: an ordered list of child widgets
// (back-most first, sorted by z-order), dirty bookkeeping, the update and draw
// walks and the hit test. Containers do not own their children; a widget that is
// destroyed removes itself from its parent.
//
// The walks carry a flag word (kFlag...): a node's word is its parent's with the
// node's add mask OR-ed in and its remove mask cleared.
#include <list>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"
#include "engine/core/KelmMatrix3.h"

namespace Kelm {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    enum Flags {
        kFlagUpdate = 1,       // the update walks step and update the node
        kFlagAlwaysDirty = 2,  // the update walk sets the node dirty every frame
        kFlagDraw = 4,         // the draw walk draws the node
        kFlagClip = 8,         // carried only
        kFlagAllowMouse = 16,  // hit testing may return the node
        kFlagAllowFocus = 32,  // carried only
        kDefaultFlags = kFlagUpdate | kFlagDraw | kFlagClip | kFlagAllowMouse | kFlagAllowFocus,
    };

    using WidgetList = std::list<Widget*>;

    WidgetContainer();
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // (x, y truncated, width, height).
    virtual TRect<int> GetRect();
    // The rectangles overlap; right and bottom edges are open.
    virtual bool Intersects(WidgetContainer* other);
    virtual void AddWidget(Widget* widget);
    virtual void RemoveWidget(Widget* widget);
    virtual bool HasWidget(Widget* widget);
    virtual void DisableWidget(Widget* widget);
    virtual void RemoveAllWidgets(bool destroy, bool recurse);
    virtual void SetFocus(Widget* widget);
    // Depth first, children in list order, each before its own children: true
    // when a is met before b.
    virtual bool IsBelow(Widget* a, Widget* b);
    virtual void SetAllDirty();
    virtual void BringToFront(Widget* widget);
    virtual void BringToBack(Widget* widget);
    virtual void PutBehind(Widget* widget, Widget* reference);
    virtual void PutInfront(Widget* widget, Widget* reference);
    virtual TPoint<int> GetAbsPos();
    virtual void SetDirtyWithOverlaps(Widget* child);
    virtual void SetDirty();
    virtual void SetDirtyFull(Widget* child);
    virtual void SetDirtyFull();
    virtual void AddedToManager(WidgetManager* manager);
    virtual void RemovedFromManager(WidgetManager* manager);
    virtual void UpdateStep();
    virtual void UpdateAll(int flags);
    virtual void Update(float step);
    virtual void UpdateAllF(int flags, float step);
    virtual void Draw(Graphics* g);
    virtual void DrawAll(int flags, Graphics* g);
    virtual void SysColorChangedAll();
    virtual void SysColorChanged();
    virtual void SetTransform(const KelmMatrix3& transform);

    // Adds the widget to the manager directly; it leaves the manager when this
    // container does.
    void AddWidgetToManager(Widget* widget, WidgetManager* manager);
    // Inserts among the children sorted by z-order; the hint decides the place
    // among widgets of the same z-order.
    void InsertWidgetSorted(WidgetList::iterator hint, Widget* widget);

    const WidgetList& GetWidgets() const { return mWidgets; }
    WidgetManager* GetWidgetManager() const { return mWidgetManager; }
    WidgetContainer* GetParent() const { return mParent; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    bool IsDirty() const { return mDirty; }
    void SetZOrder(int z) { mZOrder = z; }
    int GetZOrder() const { return mZOrder; }
    void SetFlagMasks(int add, int remove) {
        mFlagsAdd = add;
        mFlagsRemove = remove;
    }
    int ApplyFlags(int flags) const { return (flags | mFlagsAdd) & ~mFlagsRemove; }
    void SetHasAlpha(bool on) { mHasAlpha = on; }
    void SetExclusiveMouse(bool on) { mExclusiveMouse = on; }
    void SetOverlayThreshold(int priority) { mOverlayThreshold = priority; }
    const KelmMatrix3& GetTransform() const { return mTransform; }
    int GetUpdateCount() const { return mUpdateCount; }

protected:
    friend class WidgetManager;
    friend class Widget;

    // A position in the children list held by a running walk. Removing or
    // reordering the node it stands on moves it on (towards the walk's end) and
    // marks it moved, so a child may remove itself or a sibling, or reorder them,
    // from inside the walk.
    struct ChildCursor {
        ChildCursor(WidgetContainer& owner, bool frontToBack);
        ~ChildCursor();
        ChildCursor(const ChildCursor&) = delete;
        ChildCursor& operator=(const ChildCursor&) = delete;
        // The next child to visit; null at the end.
        Widget* Next();

        WidgetContainer& mOwner;
        bool mFrontToBack;
        bool mStarted = false;
        bool mMoved = false;
        WidgetList::iterator mPos;
        ChildCursor* mNextCursor = nullptr;
    };

    // Unlinks the child's node, moving every walk that stands on it.
    void UnlinkChild(WidgetList::iterator it);
    WidgetList::iterator FindChild(Widget* widget);
    void Reorder(Widget* widget, bool hintAtEnd, Widget* hintWidget, bool afterHint);
    // The hit test below this node, in this node's coordinates.
    Widget* GetWidgetAtHelper(int x, int y, int flags, int& localX, int& localY);
    static bool IsBitSet(int flags, int bit) { return (flags & bit) != 0; }

    std::vector<Widget*> mManagerAddedWidgets;
    WidgetList mWidgets;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    ChildCursor* mCursors = nullptr;  // the running walks over the children
    bool mExclusiveMouse = false;
    int mLastWMUpdateCount = 0;
    int mUpdateCount = 0;
    bool mDirty = false;
    float mX = 0.0f;
    float mY = 0.0f;
    KelmMatrix3 mTransform;
    int mWidth = 0;
    int mHeight = 0;
    bool mHasAlpha = false;
    int mFlagsAdd = 0;
    int mFlagsRemove = 0;
    int mOverlayThreshold = 0;
    int mZOrder = 0;
};

}  // namespace Kelm
