#pragma once
// The base of every screen and dialog: a widget that loads a layout scene the
// first time it enters the widget tree, turns the layout's "...Button" variables
// into buttons (Button.h), receives their notifications as their listener and
// hands them to the handlers that screens override. A click follows the
// button's "dialog" and "next" targets through the screen manager.
//
// Sections: creation; widget overrides; buttons; handlers; button notifications.
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include "engine/widgets/ButtonListener.h"
#include "engine/widgets/Widget.h"
#include "game/framework/Button.h"

namespace Kelm {
class ButtonWidget;
class Graphics;
class Scene;
class WidgetManager;
class sVar;
}  // namespace Kelm

class IMenuOwner;
class TApplication;

class TMenuBase : public Kelm::Widget, public Kelm::ButtonListener {
public:
    typedef std::vector<TButtonPtr> ButtonList;

    // ---- Creation ----

    // The plain screen that shows a layout; empty when Init fails.
    static boost::shared_ptr<TMenuBase> Create(const boost::shared_ptr<IMenuOwner>& owner, const std::string& layout);
    TMenuBase();
    ~TMenuBase() override;

    // ---- Widget overrides ----

    // The first time: loads the layout, then the on-layout-loaded callback; every
    // time: the button widgets join the manager.
    void AddedToManager(Kelm::WidgetManager* manager) override;
    void RemovedFromManager(Kelm::WidgetManager* manager) override;
    void UpdateStep() override;
    void Update(float step) override;
    void Draw(Kelm::Graphics* g) override;
    void SetVisible(bool visible) override;
    void KeyDown(int key) override;
    void KeyUp(int key) override;

    // ---- Own operations ----

    boost::shared_ptr<IMenuOwner> GetApplication() const { return mApplication.lock(); }
    // The game's application, sharing the owner's life; empty for another owner
    // or once it is gone.
    boost::shared_ptr<TApplication> GetOwnerApplication() const;
    const boost::shared_ptr<Kelm::Scene>& GetScene() const { return mLayoutScene; }
    const boost::shared_ptr<Kelm::Scene>& GetLayoutScene() const { return mLayoutScene; }
    // Empty before Init and once nothing owns the screen.
    boost::shared_ptr<TMenuBase> GetSelf() const { return mSelfMenu.lock(); }
    void Show();
    void Hide();
    virtual void DrawDebugOverlay(Kelm::Graphics* /*g*/) {}

    // Null when no button is made (Button.h lists the keys and the refusals).
    virtual TButtonPtr CreateButton(const std::string& name, int unusedX, int unusedY,
                                    const boost::shared_ptr<Kelm::sVar>& vars);
    // The name is the variable's "name" key.
    virtual TButtonPtr CreateButtonFromVar(const boost::shared_ptr<Kelm::sVar>& vars);
    // The layout scene's variable of that name.
    virtual TButtonPtr CreateButtonByName(const std::string& name, int unusedX, int unusedY);
    TButtonPtr CreateButtonByName(const std::string& name) { return CreateButtonByName(name, -1, -1); }
    virtual void RemoveButton(const TButtonPtr& button);
    void RemoveButtonByName(const std::string& name) { RemoveButton(FindButton(name)); }
    Kelm::ButtonWidget* GetButtonWidget(const std::string& name) const;
    TButtonPtr FindButtonById(int id) const;
    TButtonPtr FindButton(const std::string& name) const;
    ButtonList& GetButtons() { return mButtons; }
    bool IsLayoutLoaded() const { return mLayoutLoaded; }
    // Replaces an earlier one; runs once, right after the layout has loaded.
    void SetOnLayoutLoaded(const boost::function<void()>& callback) { mOnLayoutLoaded = callback; }
    const std::string& GetLayoutPath() const { return mLayoutPath; }
    const TButtonPtr& GetSliderInDrag() const { return mSliderInDrag; }

    virtual bool Init(const boost::shared_ptr<TMenuBase>& self, const boost::shared_ptr<IMenuOwner>& owner,
                      const std::string& layout);
    // A failed load leaves the scene empty and makes no button.
    virtual void LoadLayout();
    virtual void SetLayoutPath(const std::string& path) { mLayoutPath = path; }
    // Every variable whose name ends in "Button", in name order.
    virtual void CreateLayoutButtons();

    // ---- Handlers screens override ----

    virtual void OnButtonClick(const TButtonPtr& /*button*/) {}
    // The check state is already toggled.
    virtual void OnCheckBoxClick(const TButtonPtr& /*button*/) {}
    virtual void OnSliderGrab(const TButtonPtr& /*button*/) {}
    virtual void OnSliderMove(const TButtonPtr& /*button*/) {}
    virtual void OnSliderRelease(const TButtonPtr& /*button*/) {}
    virtual void OnButtonEnter(const TButtonPtr& /*button*/) {}
    virtual void OnButtonLeave(const TButtonPtr& /*button*/) {}
    virtual void OnKey(int /*key*/) {}
    virtual void OnKeyUp(int /*key*/) {}

    // ---- Button notifications (mouse button 0 only) ----

    using Kelm::ButtonListener::ButtonPress;
    void ButtonPress(int id, int button, int clicks) override;
    void ButtonDepress(int id, int button) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;
    void ButtonMouseDrag(int id, int x, int y) override;

protected:
    // A button's widget shows while the screen is in a manager and visible and
    // its clip is shown.
    void UpdateButtonVisibility();
    // The mouse in the coordinates of the clip's parent.
    Kelm::KelmVector2 MouseInParentOf(const boost::shared_ptr<Kelm::Clip>& clip) const;
    void PlaySound(const std::string& soundId) const;
    void ReleaseSlider();

    boost::weak_ptr<TMenuBase> mSelfMenu;
    boost::weak_ptr<IMenuOwner> mApplication;
    boost::shared_ptr<Kelm::Scene> mLayoutScene;
    ButtonList mButtons;
    TButtonPtr mSliderInDrag;
    int mNextButtonId = 1;
    std::string mLayoutPath;
    bool mLayoutLoaded = false;
    boost::function<void()> mOnLayoutLoaded;
};
