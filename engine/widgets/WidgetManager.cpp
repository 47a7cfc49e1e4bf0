/*
 * Turns mouse, key and window events into calls on single widgets, and runs the update and drawing
 * of the top-level ones. Three pointers steer the events: mOverWidget follows the pointer,
 * mCapturedWidget takes the mouse while a button pressed on it is held, and mFocusWidget takes the
 * keys and the wheel. A handler may remove widgets or move the focus, so such a pointer is cleared
 * before the old widget is told, and several paths read it again before going on. DrawScreen
 * publishes its context in mCurrentGraphics, draws the dirty widgets and then flushes the overlays
 * queued through AddOverlay.
 */
#include "engine/widgets/WidgetManager.h"

#include <memory>

#include "engine/graphics/Graphics.h"
#include "engine/widgets/InputManager.h"
#include "engine/core/Services.h"
#include "engine/widgets/Widget.h"

namespace Kelm {

namespace {

bool IsCtrlDown() {
    boost::shared_ptr<InputManager> input = GetInputManager();
    return input && input->IsCtrlDown();
}

// Clears a pointer slot on any way out, so a drawing context on the stack is never
// left behind in it.
struct ClearOnExit {
    Graphics*& slot;
    ~ClearOnExit() { slot = nullptr; }
};

}  // namespace

// As the root of the tree, the manager is its own mWidgetManager; SetFocus compares a widget's
// mWidgetManager with this.
WidgetManager::WidgetManager(WidgetViewHost* application) : mApplication(application) { mWidgetManager = this; }

// The loop ends because RemoveWidget takes the front widget out of mWidgets. Inside a destructor
// the call resolves to this class's own override.
WidgetManager::~WidgetManager() {
    // Widgets may outlive the manager: they leave it, and stop pointing at it.
    while (!mWidgets.empty()) RemoveWidget(mWidgets.front());
}

// Double clicks share the bit of their button: -1 and -2 both give the right bit, 3 the middle
// one, 1 and 2 the left.
int WidgetManager::ButtonBitOf(int code) {
    if (code < 0) return kRightBit;
    if (code == kMiddleClick) return kMiddleBit;
    return kLeftBit;
}

// ---- Frame ----

void WidgetManager::Resize(const TRect<int>& dest, const TRect<int>& source) {
    // The margin at x is counted on both sides: a destination at x 100 with width 800 gives a
    // manager width of 1000. DrawScreen later shifts the drawing back by the same x and y.
    mWidth = dest.width + 2 * dest.x;
    mHeight = dest.height + 2 * dest.y;
    mMouseDestRect = dest;
    mMouseSourceRect = source;
}

bool WidgetManager::UpdateFrame() {
    // The input methods stamp mLastInputUpdateCount with this counter, so the difference tells how
    // many updates have passed since the last input. UpdateFrameF leaves the counter alone.
    ++mUpdateCount;
    mLastWMUpdateCount = mUpdateCount;
    UpdateAll(mDefaultFlags);
    return mDirty;
}

bool WidgetManager::UpdateFrameF(float step) {
    UpdateAllF(mDefaultFlags, step);
    return mDirty;
}

bool WidgetManager::DrawScreen() {
    const int flags = ApplyFlags(mDefaultFlags);
    // Overlays still queued from before this frame are dropped; the flush at the end draws those
    // added from here on.
    mOverlays.clear();
    mLowestOverlayPriority = INT_MAX;
    Graphics g;
    mCurrentGraphics = &g;
    // Declared after g, so it is destroyed first: the slot is already null when the context goes
    // away.
    ClearOnExit clear{mCurrentGraphics};

    bool anyDirty = false;
    for (Widget* w : mWidgets) anyDirty = anyDirty || w->mDirty;
    bool drawn = false;
    if (anyDirty) {
        Graphics screen(g);
        screen.Translate(static_cast<float>(-mMouseDestRect.x), static_cast<float>(-mMouseDestRect.y));
        ChildCursor cursor(*this, false);
        while (Widget* w = cursor.Next()) {
            if (!w->mDirty || !w->mVisible) continue;
            // A fresh copy per widget keeps one widget's translation from adding to the next
            // one's.
            Graphics wg(screen);
            wg.Translate(w->mX, w->mY);
            w->DrawAll(flags, &wg);
            w->mDirty = false;
            drawn = true;
        }
    }
    FlushOverlays(INT_MAX);
    return drawn;
}

void WidgetManager::AddOverlay(Widget* widget, int priority) {
    mOverlays.push_back(Overlay{widget, priority});
    if (priority < mLowestOverlayPriority) mLowestOverlayPriority = priority;
}

// Each pass draws the overlays of one priority, then looks for the lowest one left. With
// priorities 1, 1 and 3 and a limit of 2, both 1s are drawn and the 3 stays queued for a later
// call. With an empty queue nothing is drawn, so a null base is never dereferenced.
void WidgetManager::FlushOverlays(int limit) {
    // Outside DrawScreen the overlays draw into a fresh context.
    std::unique_ptr<Graphics> fallback;
    if (mCurrentGraphics == nullptr && !mOverlays.empty()) fallback.reset(new Graphics());
    Graphics* base = mCurrentGraphics != nullptr ? mCurrentGraphics : fallback.get();
    for (;;) {
        // Kept in a local because AddOverlay may lower the member during the pass. An overlay
        // added with this same priority is still reached by the loop below; one with another
        // priority waits for a later pass.
        const int current = mLowestOverlayPriority;
        // By index: an overlay may ask for another one while it draws.
        for (size_t i = 0; i < mOverlays.size(); ++i) {
            Widget* w = mOverlays[i].mWidget;
            if (w == nullptr || mOverlays[i].mPriority != current) continue;
            // The slot is emptied before the call, so a flush started from inside DrawOverlay
            // can't draw the same overlay twice. No reference into the vector is held either,
            // since AddOverlay may reallocate it.
            mOverlays[i].mWidget = nullptr;
            Graphics g(*base);
            g.Translate(static_cast<float>(-mMouseDestRect.x), static_cast<float>(-mMouseDestRect.y));
            g.Translate(w->mX, w->mY);
            w->DrawOverlay(&g, current);
        }
        bool pending = false;
        int lowest = INT_MAX;
        for (const Overlay& o : mOverlays) {
            if (o.mWidget == nullptr) continue;
            pending = true;
            if (o.mPriority < lowest) lowest = o.mPriority;
        }
        if (!pending) {
            mOverlays.clear();
            mLowestOverlayPriority = INT_MAX;
            return;
        }
        mLowestOverlayPriority = lowest;
        if (lowest >= limit) return;
    }
}

// ---- Window focus ----

void WidgetManager::GotFocus() {
    if (mHasFocus) return;
    mHasFocus = true;
    if (mFocusWidget != nullptr) mFocusWidget->GotFocus();
}

void WidgetManager::LostFocus() {
    if (!mHasFocus) return;
    // Only the mask of physical presses is reset here; the mask that belongs to the capture is
    // ended by ReleaseCaptureOnDeactivate.
    mActualDownButtons = 0;
    mHasFocus = false;
    if (mFocusWidget != nullptr) mFocusWidget->LostFocus();
}

void WidgetManager::ReleaseCaptureOnDeactivate() {
    if (mCapturedWidget == nullptr || mDownButtons == 0) return;
    Widget* w = mCapturedWidget;
    const int mask = mDownButtons;
    // The state is cleared before the widget hears of the release, so its handler already sees no
    // capture and no held button. The mask is saved first because DoMouseUps needs it.
    mDownButtons = 0;
    mCapturedWidget = nullptr;
    DoMouseUps(w, mask);
}

// ---- Mouse ----

void WidgetManager::EnterWidget(Widget* w) {
    w->mIsOver = true;
    w->MouseEnter();
    if (w->GetWantsFinger()) w->ShowFinger(true);
}

void WidgetManager::LeaveWidget(Widget* w) {
    w->mIsOver = false;
    w->MouseLeave();
    if (w->GetWantsFinger()) w->ShowFinger(false);
}

// Sends one MouseUp per bit in the order left, right, middle: mask 5 gives a left and then a
// middle release. A double click is released with the single click code, since the mask doesn't
// record which it was. Callers clear mDownButtons themselves.
void WidgetManager::DoMouseUps(Widget* w, int mask) {
    static const int kBits[3] = {kLeftBit, kRightBit, kMiddleBit};
    static const int kCodes[3] = {kLeftClick, kRightClick, kMiddleClick};
    for (int i = 0; i < 3; ++i) {
        if ((mask & kBits[i]) == 0) continue;
        w->mIsDown = false;
        w->MouseUp(mLastMouseX - static_cast<int>(w->mX), mLastMouseY - static_cast<int>(w->mY), kCodes[i]);
    }
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int& localX, int& localY) {
    localX = 0;
    localY = 0;
    Widget* w = GetWidgetAtHelper(x, y, ApplyFlags(mDefaultFlags), localX, localY);
    // A disabled widget gives null instead of a search for one behind it, so it still shields what
    // it covers. The local coordinates may be filled in even then.
    return (w != nullptr && w->mDisabled) ? nullptr : w;
}

Widget* WidgetManager::GetWidgetAt(int x, int y) {
    int lx, ly;
    return GetWidgetAt(x, y, lx, ly);
}

void WidgetManager::MousePosition(int x, int y) {
    // Without this test RecheckMouse, which repeats the last position, would send MouseMove to a
    // widget under a resting mouse.
    const bool moved = x != mLastMouseX || y != mLastMouseY;
    mLastMouseX = x;
    mLastMouseY = y;
    int lx, ly;
    Widget* w = GetWidgetAt(x, y, lx, ly);
    if (w != mOverWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        if (old != nullptr) LeaveWidget(old);
        mOverWidget = w;
        if (w != nullptr) {
            EnterWidget(w);
            // The enter handler may have removed it.
            if (mOverWidget == w) w->MouseMove(lx, ly);
        }
    } else if (w != nullptr && moved) {
        w->MouseMove(lx, ly);
    }
}

bool WidgetManager::MouseMove(int x, int y) {
    mLastInputUpdateCount = mUpdateCount;
    // Any held button counts, even one pressed over empty space. Then there is no captured widget,
    // and widgets passed over get no enter event until the release.
    if (mDownButtons != 0) {
        DragMouse(x, y);
    } else {
        mMouseIn = true;
        MousePosition(x, y);
    }
    return true;
}

// While a button is held, just the captured widget can be the over widget. Dragging from A onto B
// sends A a MouseDrag and then a MouseLeave, and B nothing; coming back sends A a MouseEnter.
void WidgetManager::DragMouse(int x, int y) {
    mMouseIn = true;
    mLastMouseX = x;
    mLastMouseY = y;
    if (mOverWidget != nullptr && mOverWidget != mCapturedWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    if (mCapturedWidget != nullptr) {
        const TPoint<int> abs = mCapturedWidget->GetAbsPos();
        mCapturedWidget->MouseDrag(x - abs.x, y - abs.y);
    }
    // Looked up after MouseDrag, because that handler may have moved the widget or ended the
    // capture.
    Widget* under = GetWidgetAt(x, y);
    if (under != mCapturedWidget) {
        if (mOverWidget != nullptr) {
            Widget* old = mOverWidget;
            mOverWidget = nullptr;
            LeaveWidget(old);
        }
    } else if (mOverWidget == nullptr && mCapturedWidget != nullptr) {
        mOverWidget = mCapturedWidget;
        EnterWidget(mCapturedWidget);
    }
}

bool WidgetManager::MouseDown(int x, int y, int code) {
    mLastInputUpdateCount = mUpdateCount;
    const int bit = ButtonBitOf(code);
    mActualDownButtons |= bit;
    if (bit == kRightBit) ++mRightPresses;
    // Just the single right click is announced to the children, while the press count above also
    // includes the right double click.
    if (code == kRightClick) {
        ChildCursor cursor(*this, true);
        while (Widget* w = cursor.Next()) w->RightButtonPressed();
    }
    // Hover is brought up to date first, so a widget gets MouseEnter before its MouseDown even if
    // no move came before the press.
    MousePosition(x, y);
    // A press outside the popup closes it before the lookup below, so the same press reaches
    // whatever lay under or beside it.
    if (mPopupWidget != nullptr && !mPopupWidget->HitTest(x, y)) {
        Widget* popup = mPopupWidget;
        mPopupWidget = nullptr;
        if (popup->GetParent() != nullptr) popup->GetParent()->RemoveWidget(popup);
    }
    int lx, ly;
    Widget* w = GetWidgetAt(x, y, lx, ly);
    // Pressing a second button over another widget ends the first hold. With left held on A and
    // right pressed on B, A gets a left MouseUp, the mask goes from 1 to 0 to 2, and B takes the
    // capture. On the same widget the bits simply add up.
    if (mCapturedWidget != nullptr && mCapturedWidget != w) {
        Widget* old = mCapturedWidget;
        const int mask = mDownButtons;
        mDownButtons = 0;
        DoMouseUps(old, mask);
    }
    mDownButtons |= bit;
    mLastDownButtonId = (bit == kLeftBit) ? 1 : (bit == kRightBit ? -1 : 2);
    mCapturedWidget = w;
    if (w != nullptr) {
        if (w->WantsFocus()) SetFocus(w);
        // The focus handlers may have removed it.
        if (mCapturedWidget == w) {
            w->mIsDown = true;
            w->MouseDown(lx, ly, code);
        }
    }
    return true;
}

bool WidgetManager::MouseUp(int x, int y, int code) {
    mLastInputUpdateCount = mUpdateCount;
    const int bit = ButtonBitOf(code);
    mActualDownButtons &= ~bit;
    if (mCapturedWidget != nullptr && (mDownButtons & bit) != 0) {
        mDownButtons &= ~bit;
        Widget* w = mCapturedWidget;
        // The capture lasts until the last held button is up, and ends before the handler runs.
        if (mDownButtons == 0) mCapturedWidget = nullptr;
        w->mIsDown = false;
        // Relative to the widget's own position only (a drag uses the absolute one).
        w->MouseUp(x - static_cast<int>(w->mX), y - static_cast<int>(w->mY), code);
    } else {
        mDownButtons &= ~bit;
    }
    // Hover was frozen during the hold; this enters the widget now under the pointer.
    MousePosition(x, y);
    return true;
}

// Without a capture the last position is replayed, unless the mouse has left the window and that
// position is stale. With a capture only a leave can result; the next DragMouse handles a return.
void WidgetManager::RecheckMouse() {
    if (mCapturedWidget == nullptr) {
        if (mMouseIn) MousePosition(mLastMouseX, mLastMouseY);
        return;
    }
    if (mOverWidget != nullptr && GetWidgetAt(mLastMouseX, mLastMouseY) != mCapturedWidget) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
}

bool WidgetManager::MouseWheel(float amount) {
    mLastInputUpdateCount = mUpdateCount;
    if (mFocusWidget != nullptr) mFocusWidget->MouseWheel(amount);
    return true;
}

bool WidgetManager::MouseExit(int /*x*/, int /*y*/) {
    mLastInputUpdateCount = mUpdateCount;
    mMouseIn = false;
    if (mOverWidget != nullptr) {
        Widget* old = mOverWidget;
        mOverWidget = nullptr;
        LeaveWidget(old);
    }
    return true;
}

bool WidgetManager::Gesture(const KelmVector2& position, const KelmVector2& /*size*/,
                            const KelmVector2& /*offset*/) {
    mLastInputUpdateCount = mUpdateCount;
    mGesturePosition = position;
    return true;
}

// ---- Focus and keys ----

void WidgetManager::SetFocus(Widget* widget) {
    if (widget == mFocusWidget) return;
    Widget* old = mFocusWidget;
    mFocusWidget = nullptr;
    if (old != nullptr) old->LostFocus();
    // Checked after LostFocus, whose handler may have removed the new widget. A widget of another
    // manager is refused too, which leaves nothing focused.
    if (widget != nullptr && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        // Without window focus the widget is just remembered; the manager's GotFocus tells it
        // later.
        if (mHasFocus) widget->GotFocus();
    }
}

bool WidgetManager::KeyDown(int key) {
    mLastInputUpdateCount = mUpdateCount;
    if (mFocusWidget != nullptr) mFocusWidget->KeyDown(key);
    return true;
}

bool WidgetManager::KeyUp(int key) {
    mLastInputUpdateCount = mUpdateCount;
    // The character of Control+Tab goes to mCtrlTabWidget in KeyChar, so its release is kept from
    // the focus widget. KeyDown makes no such exception.
    if (key == InputManager::kKeyTab && IsCtrlDown()) return true;
    if (mFocusWidget != nullptr) mFocusWidget->KeyUp(key);
    return true;
}

bool WidgetManager::KeyChar(wchar_t c) {
    mLastInputUpdateCount = mUpdateCount;
    if (c == L'\t' && IsCtrlDown()) {
        if (mCtrlTabWidget != nullptr) mCtrlTabWidget->KeyChar(c);
        return true;
    }
    if (mFocusWidget != nullptr) mFocusWidget->KeyChar(c);
    return true;
}

// ---- Detaching ----

void WidgetManager::RemoveWidget(Widget* widget) {
    // The capture is dropped without a MouseUp, unlike in DisableWidget, and before the base class
    // detaches the widget.
    if (widget == mCapturedWidget) mCapturedWidget = nullptr;
    WidgetContainer::RemoveWidget(widget);
}

// The widget hears MouseLeave, then MouseUp for the held buttons, then LostFocus. Each role is
// given up before its event, so a nested call for the same widget finds nothing left to do.
void WidgetManager::DisableWidget(Widget* widget) {
    if (widget == mOverWidget) {
        mOverWidget = nullptr;
        LeaveWidget(widget);
    }
    if (widget == mCapturedWidget) {
        mCapturedWidget = nullptr;
        const int mask = mDownButtons;
        mDownButtons = 0;
        DoMouseUps(widget, mask);
    }
    if (widget == mFocusWidget) {
        mFocusWidget = nullptr;
        widget->LostFocus();
    }
}

void WidgetManager::ForgetContainer(WidgetContainer* container) {
    if (mPopupWidget != nullptr && static_cast<WidgetContainer*>(mPopupWidget) == container) mPopupWidget = nullptr;
    if (mCtrlTabWidget != nullptr && static_cast<WidgetContainer*>(mCtrlTabWidget) == container)
        mCtrlTabWidget = nullptr;
    // Entries are blanked, not erased, because FlushOverlays may be walking this vector by index;
    // it skips null entries.
    for (Overlay& o : mOverlays)
        if (o.mWidget != nullptr && static_cast<WidgetContainer*>(o.mWidget) == container) o.mWidget = nullptr;
}

}  // namespace Kelm
