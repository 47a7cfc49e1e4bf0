/*
 * Turns every input event into a state change, where it has one, followed by a call to each
 * listener. Locking the mouse holds back moves, buttons and the wheel, while keys, enter and leave
 * and the extra events still pass. SetMousePosition works out the screen point and sends the move
 * through MouseMove. ZoomInputListener, at the end, is a listener that turns key presses into zoom
 * manager calls.
 */
#include "engine/widgets/InputManager.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/widgets/ZoomManager.h"

namespace Kelm {

template <typename Call>
void InputManager::Dispatch(Call call) {
    // By index: a listener may register another while being called.
    for (size_t i = 0; i < mListeners.size(); ++i) {
        // A copy, so the listener stays valid if the call registers another and the vector
        // reallocates. The size is read again on each turn, so the new listener receives this same
        // event too.
        const boost::shared_ptr<InputListenerInterface> listener = mListeners[i];
        call(*listener);
    }
}

void InputManager::AddListener(const boost::shared_ptr<InputListenerInterface>& listener) {
    if (!listener) return;
    // A null pointer is ignored, but duplicates are not filtered: a listener added twice gets each
    // event twice.
    listener->mManager = this;
    mListeners.push_back(listener);
}

void InputManager::KeyDown(int key) {
    // Auto-repeat sends more KeyDown events while the key keeps one entry.
    if (std::find(mHeldKeys.begin(), mHeldKeys.end(), key) == mHeldKeys.end()) mHeldKeys.push_back(key);
    Dispatch([key](InputListenerInterface& l) { l.KeyDown(key); });
}

void InputManager::KeyUp(int key) {
    // Removed before the dispatch, so IsKeyDown is already false inside a listener's KeyUp. A key
    // that was not held is still dispatched.
    mHeldKeys.erase(std::remove(mHeldKeys.begin(), mHeldKeys.end(), key), mHeldKeys.end());
    Dispatch([key](InputListenerInterface& l) { l.KeyUp(key); });
}

void InputManager::KeyChar(int character) {
    Dispatch([character](InputListenerInterface& l) { l.KeyChar(character); });
}

void InputManager::MouseMove(float x, float y, float screenX, float screenY) {
    // Moves during a lock are dropped, not queued.
    if (mMouseLocked) return;
    Dispatch([=](InputListenerInterface& l) { l.MouseMove(x, y, screenX, screenY); });
}

// Button states change even while the mouse is locked; only the dispatch stops.
#define KELM_BUTTON_EVENT(Name, state, value)                              \
    void InputManager::Name() {                                            \
        state = value;                                                     \
        if (mMouseLocked) return;                                          \
        Dispatch([](InputListenerInterface& l) { l.Name(); });             \
    }

// A double click sets the same flag as a press, so IsAnyButtonDown holds until the button's up
// event. Listeners get only the double click call from it, not a button down as well.
KELM_BUTTON_EVENT(LeftButtonDown, mLeftDown, true)
KELM_BUTTON_EVENT(LeftButtonUp, mLeftDown, false)
KELM_BUTTON_EVENT(MiddleButtonDown, mMiddleDown, true)
KELM_BUTTON_EVENT(MiddleButtonUp, mMiddleDown, false)
KELM_BUTTON_EVENT(RightButtonDown, mRightDown, true)
KELM_BUTTON_EVENT(RightButtonUp, mRightDown, false)
KELM_BUTTON_EVENT(LeftDoubleClick, mLeftDown, true)
KELM_BUTTON_EVENT(MiddleDoubleClick, mMiddleDown, true)
KELM_BUTTON_EVENT(RightDoubleClick, mRightDown, true)

#undef KELM_BUTTON_EVENT

void InputManager::MouseWheel(float notches) {
    if (mMouseLocked) return;
    Dispatch([notches](InputListenerInterface& l) { l.MouseWheel(notches); });
}

void InputManager::MouseEnter() {
    Dispatch([](InputListenerInterface& l) { l.MouseEnter(); });
}

void InputManager::MouseLeave() {
    Dispatch([](InputListenerInterface& l) { l.MouseLeave(); });
}

// The extra events are passed on unchanged; they touch no state and ignore the lock.
void InputManager::ExtraEvent1(float x, float y, float width, float height, float dx, float dy) {
    Dispatch([=](InputListenerInterface& l) { l.ExtraEvent1(x, y, width, height, dx, dy); });
}

void InputManager::ExtraEvent2(float a, float b, float c, float d) {
    Dispatch([=](InputListenerInterface& l) { l.ExtraEvent2(a, b, c, d); });
}

void InputManager::ExtraEvent3(float a, float b) {
    Dispatch([=](InputListenerInterface& l) { l.ExtraEvent3(a, b); });
}

void InputManager::ExtraEvent4(float a) {
    Dispatch([=](InputListenerInterface& l) { l.ExtraEvent4(a); });
}

void InputManager::ExtraEvent5(float a) {
    Dispatch([=](InputListenerInterface& l) { l.ExtraEvent5(a); });
}

void InputManager::SetMousePosition(float x, float y) {
    if (x == mMouseX && y == mMouseY) return;
    // Stored before MouseMove tests the lock, so GetMousePosition follows the mouse even while no
    // moves are sent.
    mMouseX = x;
    mMouseY = y;
    // The zoom manager derives the window and screen points from the logical one.
    if (const boost::shared_ptr<IZoomManager> zoom = GetZoomManager()) {
        // Must come before the screen position is read, which otherwise would still belong to the
        // previous point.
        zoom->SetMouseFromLogical(x, y);
        const KelmVector2 screen = zoom->GetScreenMousePosition();
        mScreenX = screen.x;
        mScreenY = screen.y;
    } else {
        // Without a zoom manager, screen and logical coordinates are taken as the same.
        mScreenX = x;
        mScreenY = y;
    }
    MouseMove(x, y, mScreenX, mScreenY);
}

void InputManager::LockMouse() { mMouseLocked = true; }

void InputManager::UnlockMouse() {
    mMouseLocked = false;
    SetMousePosition(mMouseX, mMouseY);
}

bool InputManager::IsKeyDown(int key) const {
    return std::find(mHeldKeys.begin(), mHeldKeys.end(), key) != mHeldKeys.end();
}

void InputManager::ReleaseInput() {
    // Unlocking comes first, because the button up methods skip their dispatch while locked and
    // listeners would miss the releases.
    if (mMouseLocked) UnlockMouse();
    ReleaseAllKeysAndButtons();
}

void InputManager::ReleaseAllKeysAndButtons() {
    // KeyUp erases from mHeldKeys, so the loop has to run over a copy.
    const std::vector<int> held = mHeldKeys;
    for (int key : held) KeyUp(key);
    // Drops keys that a listener pressed again during the loop; these get no KeyUp.
    mHeldKeys.clear();
    // Each up method clears its own flag, so a second call releases nothing more.
    if (mLeftDown) LeftButtonUp();
    if (mMiddleDown) MiddleButtonUp();
    if (mRightDown) RightButtonUp();
}

void InputManager::SetMouseInWindow(bool inside) {
    // Only a change is reported, and the flag is stored first so that a listener asking
    // IsMouseInWindow gets the new value.
    if (inside == mMouseInWindow) return;
    mMouseInWindow = inside;
    if (inside) MouseEnter();
    else MouseLeave();
}

// Auto-repeat also arrives as KeyDown, so a held key keeps moving or zooming the view.
void ZoomInputListener::KeyDown(int key) {
    if (!mZoomManager) return;
    IZoomManager& zoom = *mZoomManager;
    const KelmVector2 centre = zoom.GetCenter();
    // The zoom step is the float 0.05 widened to a double.
    const double zoomStep = static_cast<double>(0.05f);
    switch (key) {
        case 37: zoom.SetCenter(centre.x - 5.0f, centre.y); break;
        case 38: zoom.SetCenter(centre.x, centre.y - 5.0f); break;
        case 39: zoom.SetCenter(centre.x + 5.0f, centre.y); break;
        case 40: zoom.SetCenter(centre.x, centre.y + 5.0f); break;
        case 43: case 61: case 107: case 187: zoom.SetZoom(zoom.GetZoom() + zoomStep); break;
        case 45: case 95: case 109: case 189: zoom.SetZoom(zoom.GetZoom() - zoomStep); break;
        // Other keys leave here without the cost of Recompute.
        default: return;
    }
    // Applies the new centre or zoom factor to the view once, after whichever case ran.
    zoom.Recompute();
}

}  // namespace Kelm
