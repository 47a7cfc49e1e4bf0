/*
 * Runs overlay screens from registration to removal. The registry sets a screen's owner and then
 * calls Init, in which a scene screen gets its button from the owner's factory; after that the
 * registry updates and draws the screens in the order they were added. For fading screens Show and
 * Hide only choose a fade step and Update carries it out, so a screen being hidden stays active,
 * with its widgets enabled, until the fade-out ends. SetActive then disables the widgets and runs
 * onHidden.
 */
#include "engine/adventure/Screens.h"

#include "engine/graphics/ScreenInfo.h"
#include "engine/scene/Clip.h"
#include "engine/scene/Scene.h"
#include "engine/widgets/ButtonEx.h"
#include "engine/widgets/WidgetContainer.h"

namespace Kelm {

namespace {
// Steps of a frame's dt add up to a little less than the whole fade in float: a
// fade of half a second in five frames of 0.1 s ends on the fifth.
const float kFadeEndSlack = 1e-5f;
}  // namespace

cScreen::~cScreen() = default;

void cScreen::RaiseWidgets() {
    // The owner is null before AddScreen and after the registry is gone; raising then does
    // nothing.
    WidgetContainer* container = owner ? owner->GetWidgetContainer() : nullptr;
    if (!container) return;
    for (const boost::shared_ptr<Widget>& w : widgets)
        if (w) container->BringToFront(w.get());
}

void cScreen::SetActive(bool a) {
    // Without this test, repeated calls with false would run an onHidden set in the meantime
    // although nothing was hidden.
    if (a == active) return;
    active = a;
    for (const boost::shared_ptr<Widget>& w : widgets)
        if (w) w->SetDisabled(!active);
    if (!active && onHidden) {
        // Cleared before the call, which may set a new one.
        const boost::function<void()> hidden = onHidden;
        onHidden.clear();
        hidden();
    }
}

void cFadingScreen::Show() {
    if (active) return;
    SetActive(true);
    fadeStep = FadeStep::kFadeIn;
}

void cFadingScreen::Hide() {
    if (active) fadeStep = FadeStep::kFadeOut;
}

void cFadingScreen::Update(float dt) {
    if (fadeStep == FadeStep::kFadeIn) FadeInStep(dt);
    else if (fadeStep == FadeStep::kFadeOut) FadeOutStep(dt);
}

void cFadingScreen::FadeInStep(float dt) {
    fadeValue += fadeInSpeed * dt;
    if (fadeValue >= 1.0f - kFadeEndSlack) {
        // Clamping keeps the alpha within its byte: a long frame taking 0.9 to 1.1 would give 280
        // instead of 255.
        fadeValue = 1.0f;
        fadeStep = FadeStep::kNone;
    }
}

void cFadingScreen::FadeOutStep(float dt) {
    fadeValue -= fadeOutSpeed * dt;
    if (fadeValue <= kFadeEndSlack) {
        fadeValue = 0.0f;
        // The step is cleared before SetActive because onHidden may call Show; clearing it
        // afterwards would wipe out the new fade-in.
        fadeStep = FadeStep::kNone;
        SetActive(false);
    }
}

void cFadingSceneScreen::Show() {
    hideTimer = hideDelay;
    cFadingScreen::Show();
}

boost::shared_ptr<ButtonEx> cFadingSceneScreen::CreateWidget() {
    if (!owner) return boost::shared_ptr<ButtonEx>();
    const boost::shared_ptr<ButtonEx> button = owner->CreateButton(nullptr, nullptr, nullptr, 0);
    if (button) widgets.push_back(button);
    return button;
}

void cFadingSceneScreen::Init() {
    // Init runs again for every registration of a known name: one button, made
    // once, or each run would leave another full-screen button catching clicks.
    if (!mHideButton) {
        mHideButton = CreateWidget();
        // The callback holds a bare this, so the button must not deliver presses once the screen
        // is gone.
        if (mHideButton) mHideButton->SetLeftPressCallback([this] { Hide(); });
    }
    if (mHideButton) {
        int width = 0, height = 0;
        ScreenInfo info;
        if (GetScreenInfo(info)) {
            width = info.width;
            // The button covers the screen size if it is known, otherwise the container's
            // rectangle; with neither it gets a size of 0 by 0.
            height = info.height;
        } else if (owner && owner->GetWidgetContainer()) {
            const TRect<int> r = owner->GetWidgetContainer()->GetRect();
            width = r.width;
            height = r.height;
        }
        mHideButton->ResizeButton(0, 0, width, height);
        mHideButton->SetVisible(false);
        // The button is never drawn but must still receive the press, hence hidden yet
        // hit-testable.
        mHideButton->SetHitTestableWhileHidden(true);
        mHideButton->SetMouseVisible(true);
    }
    // Screens are constructed active, so the first Init really switches off and runs an onHidden
    // that is already set. A later Init of a shown screen cuts it off without a fade.
    SetActive(false);
    // SetActive does nothing for a screen that is already inactive.
    for (const boost::shared_ptr<Widget>& w : widgets)
        if (w) w->SetDisabled(true);
    // The field starts at 1; from 0 the next Show fades in from fully transparent.
    fadeValue = 0.0f;
    fadeStep = FadeStep::kNone;
}

void cFadingSceneScreen::Draw(Graphics* g) {
    if (active && scene) scene->Draw(g);
}

void cFadingSceneScreen::Update(float dt) {
    cFadingScreen::Update(dt);
    // A negative timer means stopped, so a negative hideDelay leaves the screen up until a press.
    // The fade-in counts towards the delay, and a Hide from here takes its first fade step in the
    // next Update.
    if (hideTimer >= 0.0f) {
        hideTimer -= dt;
        if (hideTimer <= 0.0f) Hide();
    }
    // The fade becomes the alpha of a white tint: 0.5 gives 127, so the root clip gets 0x7FFFFFFF.
    const unsigned int alpha = static_cast<unsigned int>(fadeValue * 255.0f);
    const unsigned int argb = (alpha << 24) | 0xFFFFFFu;
    if (scene) {
        color = argb;
        if (scene->GetRoot()) scene->GetRoot()->SetColorARGB(static_cast<int>(argb));
        // The scene advances even while the screen is inactive; only drawing depends on active.
        scene->Update(dt);
    }
}

ScreenRegistry::ScreenRegistry(WidgetContainer* container, const ButtonFactory& createButton)
    : mContainer(container), mCreateButton(createButton) {}

// Screens are shared and may outlive the registry, so their widgets leave the container and their
// owner is cleared, which RaiseWidgets and CreateWidget test for.
ScreenRegistry::~ScreenRegistry() {
    for (const boost::shared_ptr<cScreen>& screen : mScreens) {
        if (mContainer)
            for (const boost::shared_ptr<Widget>& w : screen->widgets)
                if (w && mContainer->HasWidget(w.get())) mContainer->RemoveWidget(w.get());
        screen->owner = nullptr;
    }
}

boost::shared_ptr<cScreen> ScreenRegistry::AddScreen(const std::string& name, const boost::shared_ptr<cScreen>& screen) {
    const auto known = mByName.find(name);
    if (known != mByName.end()) {
        known->second->Init();
        return known->second;
    }
    if (!screen) return screen;
    // The owner must be set before Init, which creates widgets through it.
    screen->owner = this;
    mScreens.push_back(screen);
    mByName[name] = screen;
    screen->Init();
    return screen;
}

boost::shared_ptr<cScreen> ScreenRegistry::GetScreen(const std::string& name) const {
    const auto it = mByName.find(name);
    return it == mByName.end() ? boost::shared_ptr<cScreen>() : it->second;
}

void ScreenRegistry::RaiseAll() {
    // Raising in the order added leaves the widgets of the last screen in front.
    for (const boost::shared_ptr<cScreen>& screen : mScreens) screen->RaiseWidgets();
}

void ScreenRegistry::UpdateAll(float dt) {
    for (const boost::shared_ptr<cScreen>& screen : mScreens) screen->Update(dt);
}

void ScreenRegistry::DrawAll(Graphics* g) {
    for (const boost::shared_ptr<cScreen>& screen : mScreens) screen->Draw(g);
}

boost::shared_ptr<ButtonEx> ScreenRegistry::CreateButton(const char* image, const char* overImage,
                                                         const char* downImage, int id) {
    return mCreateButton ? mCreateButton(image, overImage, downImage, id) : boost::shared_ptr<ButtonEx>();
}

}  // namespace Kelm
