#pragma once
// The input listeners the application registers at start-up, after the zoom
// manager's: the widget manager's (everything the widget tree needs) and the
// application's own (Alt+Enter).
#include <boost/weak_ptr.hpp>

#include "engine/widgets/InputManager.h"

namespace Kelm {

class KelmAppBase;
class WidgetManager;

// Hands input to the widget manager while it exists. Button events use the last
// mouse position, each coordinate truncated toward zero.
class WidgManInputListener : public InputListenerInterface {
public:
    explicit WidgManInputListener(const boost::weak_ptr<WidgetManager>& manager) : mManager(manager) {}

    void KeyDown(int key) override;
    void KeyUp(int key) override;
    void KeyChar(int character) override;
    void MouseMove(float x, float y, float screenX, float screenY) override;
    void LeftButtonDown() override;
    void LeftButtonUp() override;
    void MiddleButtonDown() override;
    void MiddleButtonUp() override;
    void RightButtonDown() override;
    void RightButtonUp() override;
    void LeftDoubleClick() override;
    void RightDoubleClick() override;
    void MouseWheel(float notches) override;
    void MouseLeave() override;
    // A gesture in window coordinates, handed on in logical ones.
    void ExtraEvent1(float x, float y, float width, float height, float dx, float dy) override;

private:
    void Down(int code);
    void Up(int code);

    boost::weak_ptr<WidgetManager> mManager;
    float mX = 0, mY = 0, mScreenX = 0, mScreenY = 0;
};

// Alt+Enter flips the application's full-screen request; the main loop follows.
class KelmAppInputListener : public InputListenerInterface {
public:
    explicit KelmAppInputListener(KelmAppBase* application) : mApplication(application) {}
    void KeyDown(int key) override;

private:
    KelmAppBase* mApplication;  // not owned; outlives the input manager's events
};

}  // namespace Kelm
