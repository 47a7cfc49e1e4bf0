#pragma once
// Overlay screens of the adventure layer: a screen owns a few widgets of its
// owner's widget container and switches them on and off with itself; a fading
// screen fades in and out; a fading scene screen shows a whole scene and hides on
// a press anywhere or after a delay. Screens are held by name in a registry.
// Main thread only.
#include <map>
#include <string>
#include <vector>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace Kelm {

class ButtonEx;
class Graphics;
class Scene;
class ScreenRegistry;
class Widget;
class WidgetContainer;

class cScreen {
public:
    cScreen() = default;
    virtual ~cScreen();
    cScreen(const cScreen&) = delete;
    cScreen& operator=(const cScreen&) = delete;

    // Brings every widget of the screen to the front of the owner's container, in order.
    virtual void RaiseWidgets();
    virtual void Show() { SetActive(true); }
    virtual void Hide() { SetActive(false); }
    // Run when the screen is added to a registry (and again for a known name).
    virtual void Init() {}
    virtual void Draw(Graphics* /*g*/) {}
    virtual void Update(float /*dt*/) {}

    // Enables the widgets while active, disables them while not; onHidden runs
    // once when the screen becomes inactive.
    void SetActive(bool active);
    bool IsActive() const { return active; }

    std::vector<boost::shared_ptr<Widget>> widgets;
    ScreenRegistry* owner = nullptr;  // not owned
    boost::function<void()> onHidden;

protected:
    bool active = true;
};

class cFadingScreen : public cScreen {
public:
    enum class FadeStep { kNone, kFadeIn, kFadeOut };

    // Starts the fade-in unless already active.
    void Show() override;
    // Starts the fade-out; the screen stays active until it ends.
    void Hide() override;
    void Update(float dt) override;

    void FadeInStep(float dt);
    void FadeOutStep(float dt);

    FadeStep fadeStep = FadeStep::kNone;
    float fadeValue = 1.0f;
    float fadeInSpeed = 2.0f;   // units per second: a whole fade takes half a second
    float fadeOutSpeed = 2.0f;
};

class cFadingSceneScreen : public cFadingScreen {
public:
    cFadingSceneScreen() = default;
    // Restarts the hide timer, then fades in.
    void Show() override;
    // Makes the full-screen button that hides the screen on a press (once: a
    // second Init reuses it), then leaves the screen hidden.
    void Init() override;
    void Draw(Graphics* g) override;
    // Fades, counts the hide delay down, passes the fade to the scene's root
    // clip and updates the scene.
    void Update(float dt) override;

    // A button of the owner's, appended to the widgets; empty without an owner.
    boost::shared_ptr<ButtonEx> CreateWidget();

    boost::shared_ptr<Scene> scene;
    float hideDelay = 10000.0f;
    float hideTimer = 10000.0f;
    unsigned int color = 0xFFFFFFFFu;

private:
    boost::shared_ptr<ButtonEx> mHideButton;
};

class ScreenRegistry {
public:
    // What GamesBase::CreateButton does: a button for the three image ids (none
    // may be null) and the button id, already added to the owner's widgets.
    typedef boost::function<boost::shared_ptr<ButtonEx>(const char*, const char*, const char*, int)> ButtonFactory;

    // The container and the factory belong to the owner, which outlives the registry.
    ScreenRegistry(WidgetContainer* container, const ButtonFactory& createButton);
    // Takes the screens' widgets out of the container.
    ~ScreenRegistry();
    ScreenRegistry(const ScreenRegistry&) = delete;
    ScreenRegistry& operator=(const ScreenRegistry&) = delete;

    // A known name: that screen's Init runs again and it is returned (the
    // argument is not kept). Otherwise the argument is registered and initialised.
    boost::shared_ptr<cScreen> AddScreen(const std::string& name, const boost::shared_ptr<cScreen>& screen);
    // Empty for an unknown name.
    boost::shared_ptr<cScreen> GetScreen(const std::string& name) const;
    void RaiseAll();
    void UpdateAll(float dt);
    void DrawAll(Graphics* g);

    WidgetContainer* GetWidgetContainer() const { return mContainer; }
    boost::shared_ptr<ButtonEx> CreateButton(const char* image, const char* overImage, const char* downImage, int id);

private:
    WidgetContainer* mContainer;  // not owned
    ButtonFactory mCreateButton;
    std::vector<boost::shared_ptr<cScreen>> mScreens;
    std::map<std::string, boost::shared_ptr<cScreen>> mByName;
};

}  // namespace Kelm
