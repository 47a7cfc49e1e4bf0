#pragma once
// The root of the widget tree. It decides which widget is under the mouse (over),
// which keeps receiving the mouse while a button pressed on it is held
// (captured), which has the keyboard focus, and in which order widgets are
// updated and drawn. Input arrives in logical screen coordinates; each widget
// receives coordinates relative to its own position.
//
// Sections: frame (update, draw, overlays); mouse; focus and keys; detaching.
#include <climits>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Rect.h"
#include "engine/widgets/WidgetContainer.h"

namespace Kelm {

// What the widget tree asks of the application above it (the screen manager
// implements it).
class WidgetViewHost {
public:
    // Installs a widget's own view before the widget tree draws it.
    virtual void ApplyWidgetView(Widget* widget) = 0;

protected:
    ~WidgetViewHost() = default;
};

class WidgetManager : public WidgetContainer {
public:
    // Click codes of MouseDown and MouseUp.
    enum ClickCode { kLeftClick = 1, kLeftDoubleClick = 2, kMiddleClick = 3, kRightClick = -1, kRightDoubleClick = -2 };
    // Button bits of the held and down masks.
    enum ButtonBit { kLeftBit = 1, kRightBit = 2, kMiddleBit = 4 };

    explicit WidgetManager(WidgetViewHost* application);
    ~WidgetManager() override;

    void RemoveWidget(Widget* widget) override;
    // The widget loses over, capture and focus, with their events.
    void DisableWidget(Widget* widget) override;
    void SetFocus(Widget* widget) override;

    // ---- Frame ----
    // The drawing is shifted by the destination's x and y.
    void Resize(const TRect<int>& dest, const TRect<int>& source);
    bool UpdateFrame();
    bool UpdateFrameF(float step);
    // Draws the dirty, visible top-level widgets back to front, then the overlays;
    // true when a widget was drawn.
    bool DrawScreen();
    void AddOverlay(Widget* widget, int priority);
    // Draws pending overlays in ascending priority (equal ones in the order they
    // were added) while the lowest is below the limit.
    void FlushOverlays(int limit);

    // ---- Window focus ----
    void GotFocus();
    void LostFocus();
    void ReleaseCaptureOnDeactivate();

    // ---- Mouse ----
    bool IsRightButtonDown() const { return (mActualDownButtons & kRightBit) != 0; }
    // Right presses so far, counted as they arrive: a press released before
    // the next frame (a touchpad's tap) leaves the held bit as it was, and a
    // caller that looks once a frame compares this count with the last it saw.
    unsigned GetRightPressCount() const { return mRightPresses; }
    // A widget that appeared or disappeared under a resting mouse gets its event.
    void RecheckMouse();
    // The widget under a logical point and the point in its own coordinates.
    Widget* GetWidgetAt(int x, int y, int& localX, int& localY);
    Widget* GetWidgetAt(int x, int y);
    void MousePosition(int x, int y);
    bool MouseMove(int x, int y);
    bool MouseDown(int x, int y, int code);
    bool MouseUp(int x, int y, int code);
    bool MouseWheel(float amount);
    bool MouseExit(int x, int y);
    bool Gesture(const KelmVector2& position, const KelmVector2& size, const KelmVector2& offset);

    // ---- Keys ----
    bool KeyDown(int key);
    bool KeyUp(int key);
    bool KeyChar(wchar_t c);

    // Called for every container leaving the manager: it stops being the popup or
    // the Control+Tab widget and its pending overlays are dropped.
    void ForgetContainer(WidgetContainer* container);

    WidgetViewHost* GetApplication() const { return mApplication; }
    Graphics* GetCurrentGraphics() const { return mCurrentGraphics; }
    Widget* GetFocusWidget() const { return mFocusWidget; }
    Widget* GetOverWidget() const { return mOverWidget; }
    Widget* GetCapturedWidget() const { return mCapturedWidget; }
    Widget* GetPopupWidget() const { return mPopupWidget; }
    void SetPopupWidget(Widget* widget) { mPopupWidget = widget; }
    void SetCtrlTabWidget(Widget* widget) { mCtrlTabWidget = widget; }
    bool HasWindowFocus() const { return mHasFocus; }
    bool IsMouseInWindow() const { return mMouseIn; }
    int GetLastMouseX() const { return mLastMouseX; }
    int GetLastMouseY() const { return mLastMouseY; }
    int GetHeldButtons() const { return mDownButtons; }
    int GetDownButtons() const { return mActualDownButtons; }
    int GetLastDownButton() const { return mLastDownButtonId; }
    int GetLastInputUpdateCount() const { return mLastInputUpdateCount; }
    int GetDefaultFlags() const { return mDefaultFlags; }
    const KelmVector2& GetGesturePosition() const { return mGesturePosition; }

private:
    friend class WidgetContainer;
    friend class Widget;

    struct Overlay {
        Widget* mWidget;
        int mPriority;
    };

    static int ButtonBitOf(int code);
    void EnterWidget(Widget* widget);
    void LeaveWidget(Widget* widget);
    void DragMouse(int x, int y);
    // Releases the held buttons of the mask on the widget, at the last position.
    void DoMouseUps(Widget* widget, int mask);

    Widget* mCtrlTabWidget = nullptr;
    Graphics* mCurrentGraphics = nullptr;
    WidgetViewHost* mApplication;
    Widget* mPopupWidget = nullptr;
    std::vector<Overlay> mOverlays;
    int mLowestOverlayPriority = INT_MAX;
    bool mHasFocus = true;
    Widget* mFocusWidget = nullptr;
    Widget* mCapturedWidget = nullptr;
    Widget* mOverWidget = nullptr;
    TRect<int> mMouseDestRect;
    TRect<int> mMouseSourceRect;
    bool mMouseIn = false;
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    int mDownButtons = 0;        // held on the captured widget
    int mActualDownButtons = 0;  // every press and release
    int mLastInputUpdateCount = 0;
    unsigned mRightPresses = 0;
    int mLastDownButtonId = 0;   // 1 left, -1 right, 2 middle
    int mDefaultFlags = kDefaultFlags;
    KelmVector2 mGesturePosition{-1.0f, -1.0f};
};

}  // namespace Kelm
