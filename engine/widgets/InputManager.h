#pragma once
// The single point through which keyboard and mouse input reaches the engine.
// The main loop hands the platform input manager each queued window message on
// the main thread; it becomes an engine input event in logical coordinates, the
// queryable state is updated, and every registered listener receives the event
// in registration order.
//
// Key codes are Windows virtual-key codes (13 Enter, 16 Shift, 17 Ctrl, 18 Alt,
// 37..40 arrows); characters are UTF-16 code units; the wheel amount is in
// notches (120 wheel units = 1.0, positive away from the user).
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/core/Geometry.h"

namespace Kelm {

class InputManager;
class IZoomManager;
class Widget;

// Every operation does nothing by default; a listener overrides what it needs.
// The button events carry no position: a listener that needs it keeps the last
// MouseMove values.
class InputListenerInterface {
public:
    virtual ~InputListenerInterface() = default;
    virtual void KeyDown(int /*key*/) {}
    virtual void KeyUp(int /*key*/) {}
    virtual void KeyChar(int /*character*/) {}
    virtual void MouseMove(float /*x*/, float /*y*/, float /*screenX*/, float /*screenY*/) {}
    virtual void LeftButtonDown() {}
    virtual void LeftButtonUp() {}
    virtual void MiddleButtonDown() {}
    virtual void MiddleButtonUp() {}
    virtual void RightButtonDown() {}
    virtual void RightButtonUp() {}
    virtual void LeftDoubleClick() {}
    virtual void MiddleDoubleClick() {}
    virtual void RightDoubleClick() {}
    virtual void MouseWheel(float /*notches*/) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void ExtraEvent1(float /*x*/, float /*y*/, float /*width*/, float /*height*/, float /*dx*/, float /*dy*/) {}
    virtual void ExtraEvent2(float, float, float, float) {}
    virtual void ExtraEvent3(float, float) {}
    virtual void ExtraEvent4(float) {}
    virtual void ExtraEvent5(float) {}

    // The manager this listener was registered with (not owned); null before.
    InputManager* GetManager() const { return mManager; }

private:
    friend class InputManager;
    InputManager* mManager = nullptr;
};

class InputManager {
public:
    enum { kKeyTab = 9, kKeyEnter = 13, kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18 };

    InputManager() = default;
    InputManager(const InputManager&) = delete;
    InputManager& operator=(const InputManager&) = delete;

    // Events: each updates the state, then reaches every listener, first
    // registered first.
    virtual void KeyDown(int key);
    virtual void KeyUp(int key);
    virtual void KeyChar(int character);
    virtual void MouseMove(float x, float y, float screenX, float screenY);
    virtual void LeftButtonDown();
    virtual void LeftButtonUp();
    virtual void MiddleButtonDown();
    virtual void MiddleButtonUp();
    virtual void RightButtonDown();
    virtual void RightButtonUp();
    virtual void LeftDoubleClick();
    virtual void MiddleDoubleClick();
    virtual void RightDoubleClick();
    virtual void MouseWheel(float notches);
    virtual void MouseEnter();
    virtual void MouseLeave();
    virtual void ExtraEvent1(float x, float y, float width, float height, float dx, float dy);
    virtual void ExtraEvent2(float a, float b, float c, float d);
    virtual void ExtraEvent3(float a, float b);
    virtual void ExtraEvent4(float a);
    virtual void ExtraEvent5(float a);

    virtual ~InputManager() = default;

    // Once per frame before the update; the platform manager polls the cursor.
    virtual void PollInput() {}

    // Moves the logical mouse position (through the zoom manager) and sends
    // MouseMove; a call at the current position does nothing.
    virtual void SetMousePosition(float x, float y);
    virtual KelmVector2 GetMousePosition() const { return KelmVector2(mMouseX, mMouseY); }
    virtual KelmVector2 GetScreenMousePosition() const { return KelmVector2(mScreenX, mScreenY); }

    virtual void LockMouse();
    virtual void UnlockMouse();
    virtual bool IsKeyDown(int key) const;
    // Lets go of everything: unlocks the mouse, then ReleaseAllKeysAndButtons.
    virtual void ReleaseInput();
    virtual bool IsMouseInWindow() const { return mMouseInWindow; }
    virtual bool IsAltDown() const { return IsKeyDown(18); }
    virtual bool IsCtrlDown() const { return IsKeyDown(17); }
    virtual bool IsShiftDown() const { return IsKeyDown(16); }
    // KeyUp for every held key in the order they went down, then the up event of
    // each pressed button: left, middle, right.
    virtual void ReleaseAllKeysAndButtons();
    virtual bool IsAnyButtonDown() const { return mLeftDown || mMiddleDown || mRightDown; }

    // An edit widget announces when it takes and loses the keyboard focus;
    // nothing needs to happen for that here.
    virtual void BeginTextInput(Widget* /*widget*/) {}
    virtual void EndTextInput() {}

    // Appends the listener (dispatch follows registration order); listeners stay
    // until the manager goes.
    void AddListener(const boost::shared_ptr<InputListenerInterface>& listener);

    bool IsMouseLocked() const { return mMouseLocked; }
    const std::vector<int>& GetHeldKeys() const { return mHeldKeys; }

protected:
    // Sets the mouse-in-window flag; MouseEnter or MouseLeave when it changes.
    void SetMouseInWindow(bool inside);

private:
    template <typename Call>
    void Dispatch(Call call);

    std::vector<boost::shared_ptr<InputListenerInterface>> mListeners;
    float mMouseX = 0, mMouseY = 0;
    float mScreenX = 0, mScreenY = 0;
    bool mMouseLocked = false;
    bool mMouseInWindow = false;
    std::vector<int> mHeldKeys;
    bool mLeftDown = false, mMiddleDown = false, mRightDown = false;
};

// The zoom manager's keys: the arrow keys pan the view by 5 logical units and
// +/- change the zoom factor by 0.05.
class ZoomInputListener : public InputListenerInterface {
public:
    explicit ZoomInputListener(IZoomManager* zoomManager) : mZoomManager(zoomManager) {}
    void KeyDown(int key) override;

private:
    IZoomManager* mZoomManager;
};

}  // namespace Kelm
