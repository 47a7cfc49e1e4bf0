#pragma once
// The base of everything the player sees and clicks: screens, buttons, edit
// fields. Adds visibility, enabled state, mouse and keyboard state, colours,
// insets, a click callback, Tab navigation, the hooks the widget manager calls for
// input, and the resource groups a screen needs. Draws nothing itself.
//
// Mouse coordinates a widget receives are relative to its own position; HitTest,
// IsPointInside and GetInsetRect work in its parent's coordinates.
#include <map>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/core/Color.h"
#include "engine/widgets/IZoomManager.h"
#include "engine/widgets/WidgetContainer.h"

namespace Kelm {

class Image;
class cResInstance;

class Widget : public WidgetContainer {
public:
    // Mouse buttons as OnMouseDown and OnMouseUp see them.
    enum Button { kLeftButton = 0, kRightButton = 1, kMiddleButton = 2 };

    Widget();
    ~Widget() override;

    void UpdateStep() override;
    // Resets the drawing state: white, normal blending, filtering, clamp, the
    // default font.
    void Draw(Graphics* g) override;
    // Installs the widget's own view first when it asks for one.
    void DrawAll(int flags, Graphics* g) override;

    virtual void OnScreenCovered(const boost::shared_ptr<Widget>& /*newScreen*/) {}
    virtual void OnScreenActivated() {}
    virtual void RightButtonPressed() {}
    virtual void OrderChanged() {}
    virtual void SetVisible(bool visible);
    virtual void SetColors(const int (*colors)[4], int count);
    virtual void SetColors(const int (*colors)[3], int count);
    // Grows the list with opaque black up to the index.
    virtual void SetColor(int index, const Color& color);
    virtual Color GetColor(int index, const Color& fallback);
    virtual const Color& GetColor(int index);
    virtual void SetDisabled(bool disabled);
    virtual void ShowFinger(bool on);
    virtual void Resize(const TRect<int>& rect);
    virtual void Resize(float x, float y, int width, int height);
    virtual void Move(float x, float y);
    virtual bool WantsFocus() { return mWantsFocus; }
    virtual void DrawOverlay(Graphics* g, int priority);
    virtual void DrawOverlay(Graphics* /*g*/) {}
    virtual void GotFocus() { mHasFocus = true; }
    virtual void LostFocus() { mHasFocus = false; }
    virtual void KeyChar(wchar_t /*c*/) {}
    // Tab moves the focus to the Tab-next widget, Shift+Tab to the Tab-previous.
    virtual void KeyDown(int key);
    virtual void KeyUp(int /*key*/) {}
    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int /*x*/, int /*y*/) {}
    // A left press (button 0) calls the click callback.
    virtual void OnMouseDown(int x, int y, int button, int clicks);
    // Click codes: 1 left, 2 left double, -1 right, -2 right double, 3 middle.
    virtual void MouseDown(int x, int y, int code);
    virtual void OnMouseUp(int /*x*/, int /*y*/, int /*button*/, int /*clicks*/) {}
    virtual void MouseUp(int x, int y, int code);
    virtual void BeforeMouseUp(int /*x*/, int /*y*/) {}
    virtual void MouseDrag(int /*x*/, int /*y*/) {}
    virtual void MouseWheel(float /*amount*/) {}
    virtual bool IsPointVisible(int /*x*/, int /*y*/) { return true; }
    virtual void SetWantsFinger(bool on) { mWantsFinger = on; }
    virtual bool GetWantsFinger() { return mWantsFinger; }
    void SetFingerOnHover(bool on) { SetWantsFinger(on); }
    bool GetFingerOnHover() { return GetWantsFinger(); }
    virtual void GestureMove(int /*a*/, int /*b*/) {}
    virtual int GetNumDigits(int n);
    // The strip holds the digits 0 to 9 side by side.
    virtual void WriteNumberFromStrip(Graphics* g, int n, int x, int y, Image* strip, int spacing);
    virtual bool HitTest(int x, int y);
    virtual TRect<int> GetInsetRect();
    virtual bool IsPointInside(int x, int y);
    // With zoom on, maps the point to where the widget is drawn.
    virtual void MapMousePos(int& x, int& y);
    virtual ZoomLayout GetViewSettings();
    virtual bool UsesOwnViewSettings() { return false; }
    // Screens name their groups and atlas sets here.
    virtual void GetResourceGroups(std::vector<std::string>& /*groups*/, std::vector<std::string>& /*atlasSets*/) {}
    // Groups needed only until the screen first shows.
    virtual void GetTransientResourceGroups(std::vector<std::string>& /*groups*/,
                                            std::vector<std::string>& /*atlasSets*/) {}

    void SetUseZoom(bool on) { mUseZoom = on; }
    void SetHitTestableWhileHidden(bool on) { mHitTestableWhileHidden = on; }
    void DrawOverlayLater(int priority);
    // Queues the groups that are not loaded and starts the background loader.
    void LoadResourceGroups();
    // Drops every held group; true when one of them was loaded.
    bool ReleaseResourceGroups();
    void ReleaseTransientGroups();
    size_t GetHeldGroupCount() const { return mResourceGroups.size(); }

    void SetSelf(const boost::shared_ptr<Widget>& self) { mSelf = self; }
    boost::shared_ptr<Widget> GetSelf() const { return mSelf.lock(); }
    bool IsVisible() const { return mVisible; }
    bool IsDisabled() const { return mDisabled; }
    bool HasFocus() const { return mHasFocus; }
    bool IsDown() const { return mIsDown; }
    bool IsOver() const { return mIsOver; }
    void SetMouseVisible(bool on) { mMouseVisible = on; }
    void SetMouseUnderExclusiveParent(bool on) { mMouseUnderExclusiveParent = on; }
    void SetHasTransparencies(bool on) { mHasTransparencies = on; }
    void SetWantsFocus(bool on) { mWantsFocus = on; }
    void SetClickCallback(const boost::function<void(Widget*)>& callback) { mClickCallback = callback; }
    void SetTabPrevious(Widget* widget) { mTabPrevious = widget; }
    void SetTabNext(Widget* widget) { mTabNext = widget; }
    void SetInsets(int left, int top, int right, int bottom) {
        mInsetLeft = left;
        mInsetTop = top;
        mInsetRight = right;
        mInsetBottom = bottom;
    }
    size_t GetColorCount() const { return mColors.size(); }

protected:
    friend class WidgetContainer;
    friend class WidgetManager;

    bool mWantsFinger = false;
    boost::weak_ptr<Widget> mSelf;
    bool mVisible = true;
    bool mMouseVisible = true;
    bool mDisabled = false;
    bool mMouseUnderExclusiveParent = false;
    bool mHasFocus = false;
    bool mIsDown = false;
    bool mIsOver = false;
    bool mHasTransparencies = false;
    std::vector<Color> mColors;
    int mInsetLeft = 0;
    int mInsetTop = 0;
    int mInsetRight = 0;
    int mInsetBottom = 0;
    bool mWantsFocus = false;
    boost::function<void(Widget*)> mClickCallback;
    Widget* mTabPrevious = nullptr;
    Widget* mTabNext = nullptr;
    bool mHitTestableWhileHidden = false;
    bool mUseZoom = false;
    std::map<std::string, boost::shared_ptr<cResInstance>> mResourceGroups;
    bool mFirstLoad = true;
};

}  // namespace Kelm
