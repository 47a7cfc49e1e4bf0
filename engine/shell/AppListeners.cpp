/*
 * Forwards input events to the widget manager and turns Alt+Enter into a full-screen request. Each
 * forwarding handler locks the weak manager pointer for its own call, so events arriving after the
 * manager is gone are dropped. MouseMove stores the position that the button, double-click and
 * leave handlers reuse, as those events carry none; a press before the first move is therefore
 * reported at (0, 0).
 */
#include "engine/shell/AppListeners.h"

#include "engine/widgets/IZoomManager.h"
#include "engine/shell/KelmAppBase.h"
#include "engine/shell/System.h"
#include "engine/widgets/WidgetManager.h"

namespace Kelm {

void WidgManInputListener::KeyDown(int key) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock()) m->KeyDown(key);
}

void WidgManInputListener::KeyUp(int key) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock()) m->KeyUp(key);
}

void WidgManInputListener::KeyChar(int character) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock()) m->KeyChar(static_cast<wchar_t>(character));
}

void WidgManInputListener::MouseMove(float x, float y, float screenX, float screenY) {
    // Stored even without a manager, and kept as floats; the cut to whole numbers happens at each
    // use, so 12.9 is sent as 12.
    mX = x;
    mY = y;
    mScreenX = screenX;
    mScreenY = screenY;
    if (boost::shared_ptr<WidgetManager> m = mManager.lock()) m->MouseMove(static_cast<int>(x), static_cast<int>(y));
}

void WidgManInputListener::Down(int code) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock())
        m->MouseDown(static_cast<int>(mX), static_cast<int>(mY), code);
}

void WidgManInputListener::Up(int code) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock())
        m->MouseUp(static_cast<int>(mX), static_cast<int>(mY), code);
}

void WidgManInputListener::LeftButtonDown() { Down(WidgetManager::kLeftClick); }
void WidgManInputListener::LeftButtonUp() { Up(WidgetManager::kLeftClick); }
void WidgManInputListener::MiddleButtonDown() { Down(WidgetManager::kMiddleClick); }
void WidgManInputListener::MiddleButtonUp() { Up(WidgetManager::kMiddleClick); }
void WidgManInputListener::RightButtonDown() { Down(WidgetManager::kRightClick); }
void WidgManInputListener::RightButtonUp() { Up(WidgetManager::kRightClick); }
// A double click reaches the manager as a press with its own code.
void WidgManInputListener::LeftDoubleClick() { Down(WidgetManager::kLeftDoubleClick); }
void WidgManInputListener::RightDoubleClick() { Down(WidgetManager::kRightDoubleClick); }

void WidgManInputListener::MouseWheel(float notches) {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock()) m->MouseWheel(notches);
}

void WidgManInputListener::MouseLeave() {
    if (boost::shared_ptr<WidgetManager> m = mManager.lock())
        m->MouseExit(static_cast<int>(mX), static_cast<int>(mY));
}

void WidgManInputListener::ExtraEvent1(float x, float y, float width, float height, float dx, float dy) {
    boost::shared_ptr<WidgetManager> m = mManager.lock();
    const boost::shared_ptr<IZoomManager> zoom = GetZoomManager();
    if (!m || !zoom) return;
    // Both corners are mapped and then subtracted, because a width cannot be mapped as if it were
    // a point: the mapping may also shift.
    const KelmVector2 p = zoom->WindowToLogical(x, y);
    const KelmVector2 q = zoom->WindowToLogical(x + width, y + height);
    const KelmVector2 size(q.x - p.x, q.y - p.y);
    // The far corner before the movement. p plus size is q again, so the offset is q minus this
    // point: at two window pixels per logical unit, a dx of 10 gives an offset of 5.
    const KelmVector2 moved = zoom->WindowToLogical(x + width - dx, y + height - dy);
    const KelmVector2 offset(p.x + size.x - moved.x, p.y + size.y - moved.y);
    m->Gesture(p, size, offset);
}

void KelmAppInputListener::KeyDown(int key) {
    // The key is recorded before the listeners hear of it, so Alt must already be
    // down when Enter goes down.
    if (key != InputManager::kKeyEnter || mApplication == nullptr) return;
    const InputManager* input = GetManager();
    if (input != nullptr && input->IsAltDown()) mApplication->ToggleFullScreenRequest();
}

}  // namespace Kelm
